// The effect factory: one table from opcode to class, and the constructors
// and Copy of every class.

#include "effects/GameEffectClasses.h"

#include <cstring>

// Every class's constructors and Copy; bDice is the class's fixed answer
// for words 0x1C and 0x20 of the 48-byte form.
#define OSTREL_DEFINE_EFFECT(Name, nOpcode, bDice)                                                            \
    Name::Name() : CGameEffect(uint16_t(nOpcode)) {}                                                          \
    Name::Name(const CItemEffectRecord& record, const CPoint& ptSource, int32_t nSourceId, int32_t nTargetX,  \
               int32_t nTargetY)                                                                              \
        : CGameEffect(record, ptSource, nSourceId, CPoint(nTargetX, nTargetY), bDice, -1)                     \
    {                                                                                                         \
    }                                                                                                         \
    CGameEffect* Name::Copy() const { return CopyAs<Name>(); }

#define OSTREL_DEFINE_PLAIN_EFFECT(Name, nOpcode) OSTREL_DEFINE_EFFECT(Name, nOpcode, false)
OSTREL_PLAIN_EFFECT_CLASSES(OSTREL_DEFINE_PLAIN_EFFECT)
OSTREL_APPLYING_EFFECT_CLASSES(OSTREL_DEFINE_PLAIN_EFFECT)
#undef OSTREL_DEFINE_PLAIN_EFFECT

OSTREL_DEFINE_EFFECT(CGameEffectAC, 0, false)
OSTREL_DEFINE_EFFECT(CGameEffectDamage, 12, true)
OSTREL_DEFINE_EFFECT(CGameEffectHeal, 17, true)
OSTREL_DEFINE_EFFECT(CGameEffectHitPoints, 18, true)
OSTREL_DEFINE_EFFECT(CGameEffect187, 187, false)
OSTREL_DEFINE_EFFECT(CGameEffect322, 322, false)

namespace {

using CMaker = CGameEffect* (*)(const CItemEffectRecord&, const CPoint&, int32_t, const CPoint&);

template <class T>
CGameEffect* Make(const CItemEffectRecord& record, const CPoint& ptSource, int32_t nSourceId, const CPoint& ptTarget)
{
    return new T(record, ptSource, nSourceId, ptTarget.x, ptTarget.y);
}

constexpr uint16_t kOpcodeCount = 324;

// Opcode to class; null where an opcode has none (61 and 318).
constexpr CMaker kMakers[kOpcodeCount] = {
    Make<CGameEffectAC>, Make<CGameEffectAttackNo>, Make<CGameEffectAwaken>, Make<CGameEffectBerserk>,
    Make<CGameEffectCalm>, Make<CGameEffectCharm>, Make<CGameEffectCHR>, Make<CGameEffectColorChange>,
    Make<CGameEffectColorGlowSolid>, Make<CGameEffectColorGlowPulse>, Make<CGameEffectCON>, Make<CGameEffectCurePoison>,
    Make<CGameEffectDamage>, Make<CGameEffectDeath>, Make<CGameEffectDefrost>, Make<CGameEffectDEX>,
    Make<CGameEffectHaste>, Make<CGameEffectHeal>, Make<CGameEffectHitPoints>, Make<CGameEffectINT>,
    Make<CGameEffectInvisible>, Make<CGameEffectLore>, Make<CGameEffectLuck>, Make<CGameEffectMorale>,
    Make<CGameEffectPanic>, Make<CGameEffectPoison>, Make<CGameEffectRemoveCurse>, Make<CGameEffectResistAcid>,
    Make<CGameEffectResistCold>, Make<CGameEffectResistElectricity>, Make<CGameEffectResistFire>, Make<CGameEffectResistMagic>,
    Make<CGameEffectResurrect>, Make<CGameEffectSaveVsDeath>, Make<CGameEffectSaveVsWands>, Make<CGameEffectSaveVsPoly>,
    Make<CGameEffectSaveVsBreath>, Make<CGameEffectSaveVsSpell>, Make<CGameEffectSilence>, Make<CGameEffectSleep>,
    Make<CGameEffectSlow>, Make<CGameEffectSparkle>, Make<CGameEffectSpellMemorizationMage>, Make<CGameEffectStoneToFlesh>,
    Make<CGameEffectSTR>, Make<CGameEffectStun>, Make<CGameEffectUnstun>, Make<CGameEffectVisible>,
    Make<CGameEffectVocalize>, Make<CGameEffectWIS>, Make<CGameEffectSingleColorPulseAll>, Make<CGameEffectColorTintSolid>,
    Make<CGameEffectColorLightSolid>, Make<CGameEffectAnimationChange>, Make<CGameEffectTHAC0>, Make<CGameEffectSlay>,
    Make<CGameEffectAlignmentReversal>, Make<CGameEffectAlignmentChange>, Make<CGameEffectDispelEffects>, Make<CGameEffectSkillStealth>,
    Make<CGameEffectCastingFailure>, nullptr, Make<CGameEffectSpellMemorizationCleric>, Make<CGameEffectInfravision>,
    Make<CGameEffectInfravisionOff>, Make<CGameEffectBlur>, Make<CGameEffectTranslucent>, Make<CGameEffectSummon>,
    Make<CGameEffectUnsummon>, Make<CGameEffectNonDetection>, Make<CGameEffectEndNonDetection>, Make<CGameEffectSexChange>,
    Make<CGameEffectAIChange>, Make<CGameEffectDamageMod>, Make<CGameEffectBlindness>, Make<CGameEffectCureBlindess>,
    Make<CGameEffectFeeblemindedness>, Make<CGameEffectCureFeeblemindedness>, Make<CGameEffectDisease>, Make<CGameEffectCureDisease>,
    Make<CGameEffectDeafness>, Make<CGameEffectCureDeafness>, Make<CGameEffectSetAIScript>, Make<CGameEffectImmunityToProjectile>,
    Make<CGameEffectResistMagicFire>, Make<CGameEffectResistMagicCold>, Make<CGameEffectResistSlashing>, Make<CGameEffectResistCrushing>,
    Make<CGameEffectResistPiercing>, Make<CGameEffectResistMissile>, Make<CGameEffectSkillLockpicking>, Make<CGameEffectSkillTraps>,
    Make<CGameEffectSkillPickpocket>, Make<CGameEffectFatigue>, Make<CGameEffectIntoxication>, Make<CGameEffectSkillTracking>,
    Make<CGameEffectLevel>, Make<CGameEffectSTRExtra>, Make<CGameEffectRegeneration>, Make<CGameEffectDurationMod>,
    Make<CGameEffectProtectionFromCreature>, Make<CGameEffectImmunityToEffect>, Make<CGameEffectImmunityToSpellLevel>, Make<CGameEffectName>,
    Make<CGameEffectXP>, Make<CGameEffectGold>, Make<CGameEffectMoraleBreak>, Make<CGameEffectPortrait>,
    Make<CGameEffectReputation>, Make<CGameEffectHoldCreature>, Make<CGameEffectNone>, Make<CGameEffectCreateWeapon>,
    Make<CGameEffectDestroyWeapon>, Make<CGameEffectNone>, Make<CGameEffectNone>, Make<CGameEffectDetectAlignment>,
    Make<CGameEffectVisible>, Make<CGameEffectShowArea>, Make<CGameEffectNone>, Make<CGameEffectMirrorImage>,
    Make<CGameEffectImmunityToWeapon>, Make<CGameEffectNone>, Make<CGameEffectCreateItem>, Make<CGameEffectDestroyItem>,
    Make<CGameEffectTeleport>, Make<CGameEffectKnock>, Make<CGameEffectMovementRate>, Make<CGameEffectRandomSummon>,
    Make<CGameEffectConfusion>, Make<CGameEffectNonCumulativeAid>, Make<CGameEffectNonCumulativeBless>, Make<CGameEffectNonCumulativeChant>,
    Make<CGameEffectNonCumulativeDrawUponHolyMight>, Make<CGameEffectNonCumulativeLuck>, Make<CGameEffectPetrification>, Make<CGameEffectPolymorph>,
    Make<CGameEffectForceVisible>, Make<CGameEffectNonCumulativeChantBad>, Make<CGameEffectSetSequence>, Make<CGameEffectDisplayString>,
    Make<CGameEffectCastingGlow>, Make<CGameEffectVisualSpellHit>, Make<CGameEffectPortraitIcon>, Make<CGameEffectReplaceItem>,
    Make<CGameEffectDisableButton>, Make<CGameEffectDisableSpellType>, Make<CGameEffectCastSpell>, Make<CGameEffectLearnSpell>,
    Make<CGameEffectCastSpellPoint>, Make<CGameEffectKnock>, Make<CGameEffectKnock>, Make<CGameEffectReplaceSelf>,
    Make<CGameEffectPlayMovie>, Make<CGameEffectSanctuary>, Make<CGameEffect154>, Make<CGameEffect155>,
    Make<CGameEffect156>, Make<CGameEffect157>, Make<CGameEffect158>, Make<CGameEffect159>,
    Make<CGameEffect160>, Make<CGameEffect161>, Make<CGameEffect162>, Make<CGameEffect163>,
    Make<CGameEffect164>, Make<CGameEffect165>, Make<CGameEffect166>, Make<CGameEffect167>,
    Make<CGameEffect168>, Make<CGameEffect169>, Make<CGameEffect170>, Make<CGameEffect171>,
    Make<CGameEffect172>, Make<CGameEffect173>, Make<CGameEffect174>, Make<CGameEffect175>,
    Make<CGameEffectMovementRate>, Make<CGameEffect177>, Make<CGameEffect178>, Make<CGameEffect179>,
    Make<CGameEffect180>, Make<CGameEffect181>, Make<CGameEffect182>, Make<CGameEffect183>,
    Make<CGameEffect184>, Make<CGameEffect175>, Make<CGameEffect186>, Make<CGameEffect187>,
    Make<CGameEffect188>, Make<CGameEffect189>, Make<CGameEffect190>, Make<CGameEffect191>,
    Make<CGameEffect192>, Make<CGameEffect193>, Make<CGameEffect194>, Make<CGameEffect195>,
    Make<CGameEffect196>, Make<CGameEffect197>, Make<CGameEffect198>, Make<CGameEffect199>,
    Make<CGameEffect200>, Make<CGameEffect201>, Make<CGameEffect202>, Make<CGameEffect203>,
    Make<CGameEffect204>, Make<CGameEffect205>, Make<CGameEffect206>, Make<CGameEffect207>,
    Make<CGameEffect208>, Make<CGameEffect209>, Make<CGameEffect210>, Make<CGameEffect211>,
    Make<CGameEffect212>, Make<CGameEffect213>, Make<CGameEffect214>, Make<CGameEffect215>,
    Make<CGameEffect216>, Make<CGameEffect217>, Make<CGameEffect218>, Make<CGameEffect219>,
    Make<CGameEffect220>, Make<CGameEffect221>, Make<CGameEffect222>, Make<CGameEffect223>,
    Make<CGameEffect224>, Make<CGameEffect225>, Make<CGameEffect226>, Make<CGameEffect227>,
    Make<CGameEffect228>, Make<CGameEffect229>, Make<CGameEffect230>, Make<CGameEffect231>,
    Make<CGameEffect232>, Make<CGameEffect233>, Make<CGameEffect234>, Make<CGameEffect235>,
    Make<CGameEffect236>, Make<CGameEffect237>, Make<CGameEffect238>, Make<CGameEffect239>,
    Make<CGameEffect240>, Make<CGameEffectCharm>, Make<CGameEffect242>, Make<CGameEffect243>,
    Make<CGameEffect244>, Make<CGameEffect245>, Make<CGameEffect246>, Make<CGameEffect247>,
    Make<CGameEffect248>, Make<CGameEffect249>, Make<CGameEffect250>, Make<CGameEffect251>,
    Make<CGameEffect252>, Make<CGameEffect253>, Make<CGameEffect254>, Make<CGameEffectCreateItem>,
    Make<CGameEffect256>, Make<CGameEffect257>, Make<CGameEffect258>, Make<CGameEffect259>,
    Make<CGameEffect260>, Make<CGameEffect261>, Make<CGameEffect262>, Make<CGameEffect263>,
    Make<CGameEffect264>, Make<CGameEffect265>, Make<CGameEffect266>, Make<CGameEffect267>,
    Make<CGameEffect268>, Make<CGameEffect269>, Make<CGameEffect270>, Make<CGameEffect271>,
    Make<CGameEffect272>, Make<CGameEffect273>, Make<CGameEffect274>, Make<CGameEffect275>,
    Make<CGameEffect276>, Make<CGameEffect277>, Make<CGameEffect278>, Make<CGameEffect279>,
    Make<CGameEffect280>, Make<CGameEffect281>, Make<CGameEffect282>, Make<CGameEffect283>,
    Make<CGameEffect284>, Make<CGameEffect285>, Make<CGameEffect286>, Make<CGameEffect287>,
    Make<CGameEffect288>, Make<CGameEffect289>, Make<CGameEffect290>, Make<CGameEffect291>,
    Make<CGameEffect292>, Make<CGameEffect293>, Make<CGameEffect294>, Make<CGameEffect295>,
    Make<CGameEffect296>, Make<CGameEffect297>, Make<CGameEffect298>, Make<CGameEffect299>,
    Make<CGameEffect300>, Make<CGameEffect301>, Make<CGameEffect302>, Make<CGameEffect303>,
    Make<CGameEffect304>, Make<CGameEffect305>, Make<CGameEffect306>, Make<CGameEffect307>,
    Make<CGameEffect308>, Make<CGameEffect309>, Make<CGameEffect310>, Make<CGameEffect311>,
    Make<CGameEffect312>, Make<CGameEffectNone>, Make<CGameEffect314>, Make<CGameEffect315>,
    Make<CGameEffect316>, Make<CGameEffectHaste>, nullptr, Make<CGameEffect319>,
    Make<CGameEffect320>, Make<CGameEffect321>, Make<CGameEffect322>, Make<CGameEffect323>,
};

}  // namespace

CGameEffect* CGameEffect::DecodeEffect(const CItemEffectRecord& record, const CPoint& ptSource, int32_t nSourceId,
                                       const CPoint& ptTarget, int32_t nSecondObjectId)
{
    const uint16_t nOpcode = record.m_nOpcode;
    if (nOpcode >= kOpcodeCount || kMakers[nOpcode] == nullptr)
        return nullptr;
    CGameEffect* pEffect;
    if (record.m_nDiceSize == 0xFFFFFFFFu) {
        // Read as 0 without writing the caller's record, which may be item
        // or spell data mapped read-only.
        CItemEffectRecord fixed;
        memcpy(&fixed, &record, sizeof fixed);
        fixed.m_nDiceSize = 0;
        pEffect = kMakers[nOpcode](fixed, ptSource, nSourceId, ptTarget);
    } else {
        pEffect = kMakers[nOpcode](record, ptSource, nSourceId, ptTarget);
    }
    pEffect->m_nSecondObjectId = nSecondObjectId;
    return pEffect;
}

// The effect factory: one switch from opcode to class, and the constructors
// and Copy of every class.

#include "effects/GameEffectClasses.h"

#include <cstddef>
#include <cstring>

#include "resource/GameResources.h"

namespace {

// Whether a class reads words 0x1C and 0x20 of the 48-byte form as dice
// (its UsesDice answers 1) rather than as the level range.
template <class T>
constexpr bool kDiceWords = false;
template <>
constexpr bool kDiceWords<CGameEffectDamage> = true;
template <>
constexpr bool kDiceWords<CGameEffectHeal> = true;
template <>
constexpr bool kDiceWords<CGameEffectHitPoints> = true;

}  // namespace

// Every class's constructors and Copy.
#define OSTREL_DEFINE_EFFECT(Name, nOpcode)                                                                   \
    Name::Name() : CGameEffect(uint16_t(nOpcode)) {}                                                          \
    Name::Name(const CItemEffectRecord& record, const CPoint& ptSource, int32_t nSourceId, int32_t nTargetX,  \
               int32_t nTargetY)                                                                              \
        : CGameEffect(record, ptSource, nSourceId, CPoint(nTargetX, nTargetY), kDiceWords<Name>, -1)          \
    {                                                                                                         \
    }                                                                                                         \
    CGameEffect* Name::Copy() const { return CopyAs<Name>(); }

OSTREL_PLAIN_EFFECT_CLASSES(OSTREL_DEFINE_EFFECT)
OSTREL_APPLYING_EFFECT_CLASSES(OSTREL_DEFINE_EFFECT)
OSTREL_DEFINE_EFFECT(CGameEffectAC, 0)
OSTREL_DEFINE_EFFECT(CGameEffectDamage, 12)
OSTREL_DEFINE_EFFECT(CGameEffectDeath, 13)
OSTREL_DEFINE_EFFECT(CGameEffectHeal, 17)
OSTREL_DEFINE_EFFECT(CGameEffectHitPoints, 18)
OSTREL_DEFINE_EFFECT(CGameEffectResurrect, 32)
OSTREL_DEFINE_EFFECT(CGameEffect187, 187)
OSTREL_DEFINE_EFFECT(CGameEffect233, 233)
OSTREL_DEFINE_EFFECT(CGameEffect322, 322)
// The effects that end a condition, dispel and slay.
OSTREL_CONDITION_EFFECT_CLASSES(OSTREL_DEFINE_EFFECT)
// Haste, poison, thawing, invisibility, morale and panic.
OSTREL_DEFINE_EFFECT(CGameEffectHaste, 16)
OSTREL_DEFINE_EFFECT(CGameEffectPoison, 25)
OSTREL_DEFINE_EFFECT(CGameEffectDefrost, 14)
OSTREL_DEFINE_EFFECT(CGameEffectInvisible, 20)
OSTREL_DEFINE_EFFECT(CGameEffectMorale, 23)
OSTREL_DEFINE_EFFECT(CGameEffectPanic, 24)
// The states effects put a creature in, and stone to flesh.
OSTREL_STATE_EFFECT_CLASSES(OSTREL_DEFINE_EFFECT)
// The effects that attacks give and take.
OSTREL_DEFINE_EFFECT(CGameEffect160, 160)
OSTREL_DEFINE_EFFECT(CGameEffect246, 246)
// Charm and the colour effects.
OSTREL_DEFINE_EFFECT(CGameEffectCharm, 5)
OSTREL_DEFINE_EFFECT(CGameEffectColorChange, 7)
OSTREL_DEFINE_EFFECT(CGameEffectColorGlowSolid, 8)
OSTREL_DEFINE_EFFECT(CGameEffectColorGlowPulse, 9)
OSTREL_DEFINE_EFFECT(CGameEffectSingleColorPulseAll, 50)
OSTREL_DEFINE_EFFECT(CGameEffectColorTintSolid, 51)
OSTREL_DEFINE_EFFECT(CGameEffectColorLightSolid, 52)
// Summoning and unsummoning.
OSTREL_DEFINE_EFFECT(CGameEffectSummon, 67)
OSTREL_DEFINE_EFFECT(CGameEffectUnsummon, 68)

// The wild surge's effects.
OSTREL_DEFINE_EFFECT(CGameEffect215, 215)
OSTREL_SURGE_EFFECT_CLASSES(OSTREL_DEFINE_EFFECT)

// Opcode to class, one case each (none for 61 and 318). A switch rather
// than a table of making functions: its cases lie together and each only
// takes a block and sets the class, where a call through a table reached
// 309 functions scattered over the program, one more jump to foresee for
// every effect made. The record is filled afterwards, the same for all.
struct CEffectFactory {
    static CGameEffect* Make(uint16_t nOpcode, bool& bDice)
    {
        switch (nOpcode) {
#define OSTREL_OPCODE(nOpcode, Name) \
    case nOpcode:                    \
        bDice = kDiceWords<Name>;    \
        return new Name(CGameEffect::CUnfilled{});
        OSTREL_OPCODE(0, CGameEffectAC) OSTREL_OPCODE(1, CGameEffectAttackNo) OSTREL_OPCODE(2, CGameEffectAwaken)
        OSTREL_OPCODE(3, CGameEffectBerserk) OSTREL_OPCODE(4, CGameEffectCalm) OSTREL_OPCODE(5, CGameEffectCharm)
        OSTREL_OPCODE(6, CGameEffectCHR) OSTREL_OPCODE(7, CGameEffectColorChange) OSTREL_OPCODE(8, CGameEffectColorGlowSolid)
        OSTREL_OPCODE(9, CGameEffectColorGlowPulse) OSTREL_OPCODE(10, CGameEffectCON) OSTREL_OPCODE(11, CGameEffectCurePoison)
        OSTREL_OPCODE(12, CGameEffectDamage) OSTREL_OPCODE(13, CGameEffectDeath) OSTREL_OPCODE(14, CGameEffectDefrost)
        OSTREL_OPCODE(15, CGameEffectDEX) OSTREL_OPCODE(16, CGameEffectHaste) OSTREL_OPCODE(17, CGameEffectHeal)
        OSTREL_OPCODE(18, CGameEffectHitPoints) OSTREL_OPCODE(19, CGameEffectINT) OSTREL_OPCODE(20, CGameEffectInvisible)
        OSTREL_OPCODE(21, CGameEffectLore) OSTREL_OPCODE(22, CGameEffectLuck) OSTREL_OPCODE(23, CGameEffectMorale)
        OSTREL_OPCODE(24, CGameEffectPanic) OSTREL_OPCODE(25, CGameEffectPoison) OSTREL_OPCODE(26, CGameEffectRemoveCurse)
        OSTREL_OPCODE(27, CGameEffectResistAcid) OSTREL_OPCODE(28, CGameEffectResistCold) OSTREL_OPCODE(29, CGameEffectResistElectricity)
        OSTREL_OPCODE(30, CGameEffectResistFire) OSTREL_OPCODE(31, CGameEffectResistMagic) OSTREL_OPCODE(32, CGameEffectResurrect)
        OSTREL_OPCODE(33, CGameEffectSaveVsDeath) OSTREL_OPCODE(34, CGameEffectSaveVsWands) OSTREL_OPCODE(35, CGameEffectSaveVsPoly)
        OSTREL_OPCODE(36, CGameEffectSaveVsBreath) OSTREL_OPCODE(37, CGameEffectSaveVsSpell) OSTREL_OPCODE(38, CGameEffectSilence)
        OSTREL_OPCODE(39, CGameEffectSleep) OSTREL_OPCODE(40, CGameEffectSlow) OSTREL_OPCODE(41, CGameEffectSparkle)
        OSTREL_OPCODE(42, CGameEffectSpellMemorizationMage) OSTREL_OPCODE(43, CGameEffectStoneToFlesh) OSTREL_OPCODE(44, CGameEffectSTR)
        OSTREL_OPCODE(45, CGameEffectStun) OSTREL_OPCODE(46, CGameEffectUnstun) OSTREL_OPCODE(47, CGameEffectVisible)
        OSTREL_OPCODE(48, CGameEffectVocalize) OSTREL_OPCODE(49, CGameEffectWIS) OSTREL_OPCODE(50, CGameEffectSingleColorPulseAll)
        OSTREL_OPCODE(51, CGameEffectColorTintSolid) OSTREL_OPCODE(52, CGameEffectColorLightSolid) OSTREL_OPCODE(53, CGameEffectAnimationChange)
        OSTREL_OPCODE(54, CGameEffectTHAC0) OSTREL_OPCODE(55, CGameEffectSlay) OSTREL_OPCODE(56, CGameEffectAlignmentReversal)
        OSTREL_OPCODE(57, CGameEffectAlignmentChange) OSTREL_OPCODE(58, CGameEffectDispelEffects) OSTREL_OPCODE(59, CGameEffectSkillStealth)
        OSTREL_OPCODE(60, CGameEffectCastingFailure) OSTREL_OPCODE(62, CGameEffectSpellMemorizationCleric) OSTREL_OPCODE(63, CGameEffectInfravision)
        OSTREL_OPCODE(64, CGameEffectInfravisionOff) OSTREL_OPCODE(65, CGameEffectBlur) OSTREL_OPCODE(66, CGameEffectTranslucent)
        OSTREL_OPCODE(67, CGameEffectSummon) OSTREL_OPCODE(68, CGameEffectUnsummon) OSTREL_OPCODE(69, CGameEffectNonDetection)
        OSTREL_OPCODE(70, CGameEffectEndNonDetection) OSTREL_OPCODE(71, CGameEffectSexChange) OSTREL_OPCODE(72, CGameEffectAIChange)
        OSTREL_OPCODE(73, CGameEffectDamageMod) OSTREL_OPCODE(74, CGameEffectBlindness) OSTREL_OPCODE(75, CGameEffectCureBlindess)
        OSTREL_OPCODE(76, CGameEffectFeeblemindedness) OSTREL_OPCODE(77, CGameEffectCureFeeblemindedness) OSTREL_OPCODE(78, CGameEffectDisease)
        OSTREL_OPCODE(79, CGameEffectCureDisease) OSTREL_OPCODE(80, CGameEffectDeafness) OSTREL_OPCODE(81, CGameEffectCureDeafness)
        OSTREL_OPCODE(82, CGameEffectSetAIScript) OSTREL_OPCODE(83, CGameEffectImmunityToProjectile) OSTREL_OPCODE(84, CGameEffectResistMagicFire)
        OSTREL_OPCODE(85, CGameEffectResistMagicCold) OSTREL_OPCODE(86, CGameEffectResistSlashing) OSTREL_OPCODE(87, CGameEffectResistCrushing)
        OSTREL_OPCODE(88, CGameEffectResistPiercing) OSTREL_OPCODE(89, CGameEffectResistMissile) OSTREL_OPCODE(90, CGameEffectSkillLockpicking)
        OSTREL_OPCODE(91, CGameEffectSkillTraps) OSTREL_OPCODE(92, CGameEffectSkillPickpocket) OSTREL_OPCODE(93, CGameEffectFatigue)
        OSTREL_OPCODE(94, CGameEffectIntoxication) OSTREL_OPCODE(95, CGameEffectSkillTracking) OSTREL_OPCODE(96, CGameEffectLevel)
        OSTREL_OPCODE(97, CGameEffectSTRExtra) OSTREL_OPCODE(98, CGameEffectRegeneration) OSTREL_OPCODE(99, CGameEffectDurationMod)
        OSTREL_OPCODE(100, CGameEffectProtectionFromCreature) OSTREL_OPCODE(101, CGameEffectImmunityToEffect) OSTREL_OPCODE(102, CGameEffectImmunityToSpellLevel)
        OSTREL_OPCODE(103, CGameEffectName) OSTREL_OPCODE(104, CGameEffectXP) OSTREL_OPCODE(105, CGameEffectGold)
        OSTREL_OPCODE(106, CGameEffectMoraleBreak) OSTREL_OPCODE(107, CGameEffectPortrait) OSTREL_OPCODE(108, CGameEffectReputation)
        OSTREL_OPCODE(109, CGameEffectHoldCreature) OSTREL_OPCODE(110, CGameEffectNone) OSTREL_OPCODE(111, CGameEffectCreateWeapon)
        OSTREL_OPCODE(112, CGameEffectDestroyWeapon) OSTREL_OPCODE(113, CGameEffectNone) OSTREL_OPCODE(114, CGameEffectNone)
        OSTREL_OPCODE(115, CGameEffectDetectAlignment) OSTREL_OPCODE(116, CGameEffectVisible) OSTREL_OPCODE(117, CGameEffectShowArea)
        OSTREL_OPCODE(118, CGameEffectNone) OSTREL_OPCODE(119, CGameEffectMirrorImage) OSTREL_OPCODE(120, CGameEffectImmunityToWeapon)
        OSTREL_OPCODE(121, CGameEffectNone) OSTREL_OPCODE(122, CGameEffectCreateItem) OSTREL_OPCODE(123, CGameEffectDestroyItem)
        OSTREL_OPCODE(124, CGameEffectTeleport) OSTREL_OPCODE(125, CGameEffectKnock) OSTREL_OPCODE(126, CGameEffectMovementRate)
        OSTREL_OPCODE(127, CGameEffectRandomSummon) OSTREL_OPCODE(128, CGameEffectConfusion) OSTREL_OPCODE(129, CGameEffectNonCumulativeAid)
        OSTREL_OPCODE(130, CGameEffectNonCumulativeBless) OSTREL_OPCODE(131, CGameEffectNonCumulativeChant) OSTREL_OPCODE(132, CGameEffectNonCumulativeDrawUponHolyMight)
        OSTREL_OPCODE(133, CGameEffectNonCumulativeLuck) OSTREL_OPCODE(134, CGameEffectPetrification) OSTREL_OPCODE(135, CGameEffectPolymorph)
        OSTREL_OPCODE(136, CGameEffectForceVisible) OSTREL_OPCODE(137, CGameEffectNonCumulativeChantBad) OSTREL_OPCODE(138, CGameEffectSetSequence)
        OSTREL_OPCODE(139, CGameEffectDisplayString) OSTREL_OPCODE(140, CGameEffectCastingGlow) OSTREL_OPCODE(141, CGameEffectVisualSpellHit)
        OSTREL_OPCODE(142, CGameEffectPortraitIcon) OSTREL_OPCODE(143, CGameEffectReplaceItem) OSTREL_OPCODE(144, CGameEffectDisableButton)
        OSTREL_OPCODE(145, CGameEffectDisableSpellType) OSTREL_OPCODE(146, CGameEffectCastSpell) OSTREL_OPCODE(147, CGameEffectLearnSpell)
        OSTREL_OPCODE(148, CGameEffectCastSpellPoint) OSTREL_OPCODE(149, CGameEffectKnock) OSTREL_OPCODE(150, CGameEffectKnock)
        OSTREL_OPCODE(151, CGameEffectReplaceSelf) OSTREL_OPCODE(152, CGameEffectPlayMovie) OSTREL_OPCODE(153, CGameEffectSanctuary)
        OSTREL_OPCODE(154, CGameEffect154) OSTREL_OPCODE(155, CGameEffect155) OSTREL_OPCODE(156, CGameEffect156)
        OSTREL_OPCODE(157, CGameEffect157) OSTREL_OPCODE(158, CGameEffect158) OSTREL_OPCODE(159, CGameEffect159)
        OSTREL_OPCODE(160, CGameEffect160) OSTREL_OPCODE(161, CGameEffect161) OSTREL_OPCODE(162, CGameEffect162)
        OSTREL_OPCODE(163, CGameEffect163) OSTREL_OPCODE(164, CGameEffect164) OSTREL_OPCODE(165, CGameEffect165)
        OSTREL_OPCODE(166, CGameEffect166) OSTREL_OPCODE(167, CGameEffect167) OSTREL_OPCODE(168, CGameEffect168)
        OSTREL_OPCODE(169, CGameEffect169) OSTREL_OPCODE(170, CGameEffect170) OSTREL_OPCODE(171, CGameEffect171)
        OSTREL_OPCODE(172, CGameEffect172) OSTREL_OPCODE(173, CGameEffect173) OSTREL_OPCODE(174, CGameEffect174)
        OSTREL_OPCODE(175, CGameEffect175) OSTREL_OPCODE(176, CGameEffectMovementRate) OSTREL_OPCODE(177, CGameEffect177)
        OSTREL_OPCODE(178, CGameEffect178) OSTREL_OPCODE(179, CGameEffect179) OSTREL_OPCODE(180, CGameEffect180)
        OSTREL_OPCODE(181, CGameEffect181) OSTREL_OPCODE(182, CGameEffect182) OSTREL_OPCODE(183, CGameEffect183)
        OSTREL_OPCODE(184, CGameEffect184) OSTREL_OPCODE(185, CGameEffect175) OSTREL_OPCODE(186, CGameEffect186)
        OSTREL_OPCODE(187, CGameEffect187) OSTREL_OPCODE(188, CGameEffect188) OSTREL_OPCODE(189, CGameEffect189)
        OSTREL_OPCODE(190, CGameEffect190) OSTREL_OPCODE(191, CGameEffect191) OSTREL_OPCODE(192, CGameEffect192)
        OSTREL_OPCODE(193, CGameEffect193) OSTREL_OPCODE(194, CGameEffect194) OSTREL_OPCODE(195, CGameEffect195)
        OSTREL_OPCODE(196, CGameEffect196) OSTREL_OPCODE(197, CGameEffect197) OSTREL_OPCODE(198, CGameEffect198)
        OSTREL_OPCODE(199, CGameEffect199) OSTREL_OPCODE(200, CGameEffect200) OSTREL_OPCODE(201, CGameEffect201)
        OSTREL_OPCODE(202, CGameEffect202) OSTREL_OPCODE(203, CGameEffect203) OSTREL_OPCODE(204, CGameEffect204)
        OSTREL_OPCODE(205, CGameEffect205) OSTREL_OPCODE(206, CGameEffect206) OSTREL_OPCODE(207, CGameEffect207)
        OSTREL_OPCODE(208, CGameEffect208) OSTREL_OPCODE(209, CGameEffect209) OSTREL_OPCODE(210, CGameEffect210)
        OSTREL_OPCODE(211, CGameEffect211) OSTREL_OPCODE(212, CGameEffect212) OSTREL_OPCODE(213, CGameEffect213)
        OSTREL_OPCODE(214, CGameEffect214) OSTREL_OPCODE(215, CGameEffect215) OSTREL_OPCODE(216, CGameEffect216)
        OSTREL_OPCODE(217, CGameEffect217) OSTREL_OPCODE(218, CGameEffect218) OSTREL_OPCODE(219, CGameEffect219)
        OSTREL_OPCODE(220, CGameEffect220) OSTREL_OPCODE(221, CGameEffect221) OSTREL_OPCODE(222, CGameEffect222)
        OSTREL_OPCODE(223, CGameEffect223) OSTREL_OPCODE(224, CGameEffect224) OSTREL_OPCODE(225, CGameEffect225)
        OSTREL_OPCODE(226, CGameEffect226) OSTREL_OPCODE(227, CGameEffect227) OSTREL_OPCODE(228, CGameEffect228)
        OSTREL_OPCODE(229, CGameEffect229) OSTREL_OPCODE(230, CGameEffect230) OSTREL_OPCODE(231, CGameEffect231)
        OSTREL_OPCODE(232, CGameEffect232) OSTREL_OPCODE(233, CGameEffect233) OSTREL_OPCODE(234, CGameEffect234)
        OSTREL_OPCODE(235, CGameEffect235) OSTREL_OPCODE(236, CGameEffect236) OSTREL_OPCODE(237, CGameEffect237)
        OSTREL_OPCODE(238, CGameEffect238) OSTREL_OPCODE(239, CGameEffect239) OSTREL_OPCODE(240, CGameEffect240)
        OSTREL_OPCODE(241, CGameEffectCharm) OSTREL_OPCODE(242, CGameEffect242) OSTREL_OPCODE(243, CGameEffect243)
        OSTREL_OPCODE(244, CGameEffect244) OSTREL_OPCODE(245, CGameEffect245) OSTREL_OPCODE(246, CGameEffect246)
        OSTREL_OPCODE(247, CGameEffect247) OSTREL_OPCODE(248, CGameEffect248) OSTREL_OPCODE(249, CGameEffect249)
        OSTREL_OPCODE(250, CGameEffect250) OSTREL_OPCODE(251, CGameEffect251) OSTREL_OPCODE(252, CGameEffect252)
        OSTREL_OPCODE(253, CGameEffect253) OSTREL_OPCODE(254, CGameEffect254) OSTREL_OPCODE(255, CGameEffectCreateItem)
        OSTREL_OPCODE(256, CGameEffect256) OSTREL_OPCODE(257, CGameEffect257) OSTREL_OPCODE(258, CGameEffect258)
        OSTREL_OPCODE(259, CGameEffect259) OSTREL_OPCODE(260, CGameEffect260) OSTREL_OPCODE(261, CGameEffect261)
        OSTREL_OPCODE(262, CGameEffect262) OSTREL_OPCODE(263, CGameEffect263) OSTREL_OPCODE(264, CGameEffect264)
        OSTREL_OPCODE(265, CGameEffect265) OSTREL_OPCODE(266, CGameEffect266) OSTREL_OPCODE(267, CGameEffect267)
        OSTREL_OPCODE(268, CGameEffect268) OSTREL_OPCODE(269, CGameEffect269) OSTREL_OPCODE(270, CGameEffect270)
        OSTREL_OPCODE(271, CGameEffect271) OSTREL_OPCODE(272, CGameEffect272) OSTREL_OPCODE(273, CGameEffect273)
        OSTREL_OPCODE(274, CGameEffect274) OSTREL_OPCODE(275, CGameEffect275) OSTREL_OPCODE(276, CGameEffect276)
        OSTREL_OPCODE(277, CGameEffect277) OSTREL_OPCODE(278, CGameEffect278) OSTREL_OPCODE(279, CGameEffect279)
        OSTREL_OPCODE(280, CGameEffect280) OSTREL_OPCODE(281, CGameEffect281) OSTREL_OPCODE(282, CGameEffect282)
        OSTREL_OPCODE(283, CGameEffect283) OSTREL_OPCODE(284, CGameEffect284) OSTREL_OPCODE(285, CGameEffect285)
        OSTREL_OPCODE(286, CGameEffect286) OSTREL_OPCODE(287, CGameEffect287) OSTREL_OPCODE(288, CGameEffect288)
        OSTREL_OPCODE(289, CGameEffect289) OSTREL_OPCODE(290, CGameEffect290) OSTREL_OPCODE(291, CGameEffect291)
        OSTREL_OPCODE(292, CGameEffect292) OSTREL_OPCODE(293, CGameEffect293) OSTREL_OPCODE(294, CGameEffect294)
        OSTREL_OPCODE(295, CGameEffect295) OSTREL_OPCODE(296, CGameEffect296) OSTREL_OPCODE(297, CGameEffect297)
        OSTREL_OPCODE(298, CGameEffect298) OSTREL_OPCODE(299, CGameEffect299) OSTREL_OPCODE(300, CGameEffect300)
        OSTREL_OPCODE(301, CGameEffect301) OSTREL_OPCODE(302, CGameEffect302) OSTREL_OPCODE(303, CGameEffect303)
        OSTREL_OPCODE(304, CGameEffect304) OSTREL_OPCODE(305, CGameEffect305) OSTREL_OPCODE(306, CGameEffect306)
        OSTREL_OPCODE(307, CGameEffect307) OSTREL_OPCODE(308, CGameEffect308) OSTREL_OPCODE(309, CGameEffect309)
        OSTREL_OPCODE(310, CGameEffect310) OSTREL_OPCODE(311, CGameEffect311) OSTREL_OPCODE(312, CGameEffect312)
        OSTREL_OPCODE(313, CGameEffectNone) OSTREL_OPCODE(314, CGameEffect314) OSTREL_OPCODE(315, CGameEffect315)
        OSTREL_OPCODE(316, CGameEffect316) OSTREL_OPCODE(317, CGameEffectHaste) OSTREL_OPCODE(319, CGameEffect319)
        OSTREL_OPCODE(320, CGameEffect320) OSTREL_OPCODE(321, CGameEffect321) OSTREL_OPCODE(322, CGameEffect322)
        OSTREL_OPCODE(323, CGameEffect323)
#undef OSTREL_OPCODE
        default:
            return nullptr;
        }
    }
};

CGameEffect* CGameEffect::DecodeEffect(const CItemEffectRecord& record, const CPoint& ptSource, int32_t nSourceId,
                                       const CPoint& ptTarget, int32_t nSecondObjectId)
{
    bool bDice = false;
    CGameEffect* pEffect = CEffectFactory::Make(record.m_nOpcode, bDice);
    if (pEffect == nullptr)
        return nullptr;
    pEffect->Fill(record, ptSource, nSourceId, ptTarget, bDice, nSecondObjectId);
    if (record.m_nDiceSize == 0xFFFFFFFFu) {
        // Read as 0 in the effect alone: the caller's record may be item or
        // spell data mapped read-only.
        if (bDice)
            pEffect->m_record.m_nDiceSize = 0;
        else
            pEffect->m_record.m_nMinLevel = 0;
    }
    return pEffect;
}

CGameEffect* CGameEffect::DecodeEffectFromBody(const CEffectRecord& body)
{
    return DecodeEffectFromBytes(reinterpret_cast<const uint8_t*>(&body));
}

CGameEffect* CGameEffect::DecodeEffectFromBytes(const uint8_t* pBody)
{
    bool bDice = false;
    uint32_t nOpcode;
    memcpy(&nOpcode, pBody + offsetof(CEffectRecord, m_nOpcode), sizeof nOpcode);
    CGameEffect* pEffect = CEffectFactory::Make(uint16_t(nOpcode), bDice);
    if (pEffect == nullptr)
        return nullptr;
    // The effect an empty record of the opcode makes, with the body copied
    // over it: the body replaces every field of the record but the reserved
    // ones, which a fresh record has clear, so the record is not filled
    // first only to be overwritten.
    pEffect->m_nSourceId = -1;
    pEffect->m_nSecondObjectId = -1;
    pEffect->m_nInitialDuration = 0;
    pEffect->m_record.m_nReserved = 0;
    memset(pEffect->m_record.m_reserved, 0, sizeof pEffect->m_record.m_reserved);
    pEffect->CopyFromBytes(pBody);
    return pEffect;
}
template <>
CGameEffect* CResHelper<RES_TYPE_EFF>::CreateEffect() const
{
    // Only the effect-file class checks that the whole record is there.
    auto* pFile = dynamic_cast<CResEFF*>(m_pRes);
    if (pFile == nullptr || Demand() == nullptr)
        return nullptr;
    return CGameEffect::DecodeEffectFromBytes(pFile->GetEffectRecord());
}

// Level drain and the identity effects.
OSTREL_DEFINE_EFFECT(CGameEffectLevel, 96)
OSTREL_DEFINE_EFFECT(CGameEffectAnimationChange, 53)
OSTREL_DEFINE_EFFECT(CGameEffectSexChange, 71)
OSTREL_DEFINE_EFFECT(CGameEffectPortrait, 107)
OSTREL_IDENTITY_EFFECT_CLASSES(OSTREL_DEFINE_EFFECT)
// Action-button locks.
OSTREL_DEFINE_EFFECT(CGameEffectDisableButton, 144)
// Knock, the statistic setters and the later statistic effects.
OSTREL_DEFINE_EFFECT(CGameEffectKnock, 125)
OSTREL_STAT_SETTER_CLASSES(OSTREL_DEFINE_EFFECT)
OSTREL_STAT_MEMBER_CLASSES(OSTREL_DEFINE_EFFECT)
// The periodic makers.
OSTREL_DEFINE_EFFECT(CGameEffect272, 272)
OSTREL_DEFINE_EFFECT(CGameEffect235, 235)
// The overlays and the absorbing counters.
OSTREL_OVERLAY_EFFECT_CLASSES(OSTREL_DEFINE_EFFECT)
OSTREL_DEFINE_EFFECT(CGameEffect218, 218)
OSTREL_DEFINE_EFFECT(CGameEffect314, 314)
// The statistic and state effects.
OSTREL_STAT_STATE_CLASSES(OSTREL_DEFINE_EFFECT)
// Removing effects, draining and restoring.
OSTREL_REMOVAL_EFFECT_CLASSES(OSTREL_DEFINE_EFFECT)
// Spell protections and turning.
OSTREL_PROTECTION_EFFECT_CLASSES(OSTREL_DEFINE_EFFECT)
OSTREL_DEFINE_EFFECT(CGameEffect200, 200)
OSTREL_DEFINE_EFFECT(CGameEffect201, 201)
// Conditions ended and magic removed.
OSTREL_MAGIC_REMOVAL_EFFECT_CLASSES(OSTREL_DEFINE_EFFECT)
// Hit-point thresholds and timed removal from play.
OSTREL_THRESHOLD_EFFECT_CLASSES(OSTREL_DEFINE_EFFECT)
OSTREL_DEFINE_EFFECT(CGameEffect210, 210)
OSTREL_DEFINE_EFFECT(CGameEffect213, 213)
OSTREL_DEFINE_EFFECT(CGameEffect217, 217)
// Items, spells, forms and drained levels.
OSTREL_ITEM_EFFECT_CLASSES(OSTREL_DEFINE_EFFECT)
OSTREL_SPELL_EFFECT_CLASSES(OSTREL_DEFINE_EFFECT)
OSTREL_DEFINE_EFFECT(CGameEffectPetrification, 134)
OSTREL_DEFINE_EFFECT(CGameEffectPolymorph, 135)
OSTREL_DEFINE_EFFECT(CGameEffect216, 216)
// Effects keyed to a kind of creature or item.
OSTREL_KIND_KEYED_EFFECT_CLASSES(OSTREL_DEFINE_EFFECT)
OSTREL_DEFINE_EFFECT(CGameEffect175, 175)
OSTREL_DEFINE_EFFECT(CGameEffect177, 177)
OSTREL_DEFINE_EFFECT(CGameEffect283, 283)
OSTREL_EFFECT_FILE_LIST_CLASSES(OSTREL_DEFINE_EFFECT)
// Movies, sounds, spells, moves and time stop.
OSTREL_WORLD_EFFECT_CLASSES(OSTREL_DEFINE_EFFECT)
// Effects that test a creature's kind or act on it in one stroke.
OSTREL_ONE_STROKE_EFFECT_CLASSES(OSTREL_DEFINE_EFFECT)
OSTREL_DEFINE_EFFECT(CGameEffectRandomSummon, 127)
OSTREL_DEFINE_EFFECT(CGameEffect196, 196)

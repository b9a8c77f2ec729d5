// The damage effect: every loss of hit points, from weapon blows to spells,
// with its dice, resistances, difficulty, drain, sounds, visuals, feedback
// line and the death or stunned sleep it may end in.

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <strings.h>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffectClasses.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameActionsLocal.h"
#include "sound/Sound.h"
#include "ui/GameCursor.h"

namespace {

// Damage types: the upper half of the second parameter.
constexpr uint32_t kDamageCrushing = 0x0;
constexpr uint32_t kDamageAcid = 0x10000;
constexpr uint32_t kDamageCold = 0x20000;
constexpr uint32_t kDamageElectricity = 0x40000;
constexpr uint32_t kDamageFire = 0x80000;
constexpr uint32_t kDamagePiercing = 0x100000;
constexpr uint32_t kDamagePoison = 0x200000;
constexpr uint32_t kDamageMagic = 0x400000;
constexpr uint32_t kDamageMissile = 0x800000;
constexpr uint32_t kDamageSlashing = 0x1000000;
constexpr uint32_t kDamageMagicFire = 0x2000000;
constexpr uint32_t kDamageMagicCold = 0x4000000;
constexpr uint32_t kDamageStunning = 0x8000000;

// How the visual of a type shows.
constexpr int8_t kDamageNoVisual = 0;
constexpr int8_t kDamageHitVisual = -1;  // the hit effect; 1..3 are blood kinds

// What a damage type does. A death limit of INT_MIN gives the first kind
// at any hit points.
struct CDamageKind {
    uint32_t nType;
    int16_t nResistStat;      // the target's statistic that resists it
    const char* pszHitSound;  // the hit sound, null none
    bool bArmourLetter;       // the hit sound takes the armour's letter
    const char* pszSound;     // the sound on the effect itself, null none
    int8_t nVisual;           // kDamageNoVisual, kDamageHitVisual or a blood kind
    int32_t nDeathLimit;      // at or above: nDeathAbove; below: nDeathBelow
    uint32_t nDeathAbove;
    uint32_t nDeathBelow;
    uint32_t nTextColor;      // colour of the damage line
};

constexpr uint32_t kDamageTextColor = 0xBED7D7;  // every type without a colour of its own
constexpr CDamageKind kDamageKinds[] = {
    {kDamageCrushing, 22, "HIT_03", true, nullptr, kDamageHitVisual, -8, 4, 8, kDamageTextColor},
    {kDamageAcid, 17, nullptr, false, nullptr, kDamageNoVisual, -5, 4, 0, 0x19BBA8},
    {kDamageCold, 15, "HIT_06", false, "HIT_06", 3, -5, 4, 32, 0xFFBF00},
    {kDamageElectricity, 16, "HIT_05", false, "HIT_05", 2, -5, 4, 256, 0xFFF97D},
    {kDamageFire, 14, nullptr, false, "FIRE", 1, -5, 4, 1, 0x2A9C},
    {kDamagePiercing, 23, "HIT_01", true, nullptr, kDamageHitVisual, -8, 4, 8, kDamageTextColor},
    {kDamagePoison, 74, nullptr, false, nullptr, kDamageNoVisual, INT_MIN, 4, 4, 0x76E4C7},
    {kDamageMagic, 73, "HIT_07", false, "HIT_07", kDamageNoVisual, INT_MIN, 4, 4, 0xD7FF},
    {kDamageMissile, 24, "HIT_04", true, nullptr, kDamageHitVisual, INT_MIN, 4, 4, kDamageTextColor},
    {kDamageSlashing, 21, "HIT_02", true, nullptr, kDamageHitVisual, -8, 4, 8, kDamageTextColor},
    {kDamageMagicFire, 19, nullptr, false, "FIRE", 1, -5, 4, 1, 0x2A9C},
    {kDamageMagicCold, 20, "HIT_06", false, "HIT_06", 3, -5, 4, 32, 0xFFBF00},
    {kDamageStunning, 22, "HIT_03A", false, nullptr, kDamageNoVisual, INT_MIN, 0, 0, kDamageTextColor},
};
// Any other type: not resisted, silent, and a death of kind 0.
constexpr CDamageKind kDamageOther = {0xFFFFFFFF, 0, nullptr, false, nullptr, kDamageNoVisual, INT_MIN, 0, 0,
                                      kDamageTextColor};

const CDamageKind& DamageKindOf(uint32_t nType)
{
    for (const CDamageKind& kind : kDamageKinds)
        if (kind.nType == nType)
            return kind;
    return kDamageOther;
}

constexpr uint32_t kDamageTypeMask = 0xFFFF0000;
constexpr uint32_t kDamageModeMask = 0xFFFF;
constexpr uint32_t kSpecialDrain = 1;
constexpr uint32_t kSpecialReflect = 2;
constexpr uint32_t kSpecialFist = 4;
constexpr uint32_t kSaveNoImages = 0x1000000;      // mirror images do not take the blow
constexpr uint32_t kSaveNoDifficulty = 0x2000000;  // party members take it unscaled
constexpr uint32_t kPermanentStone = 0x80;
constexpr uint32_t kPermanentFrozen = 0x40;
constexpr uint32_t kDeathStoneShatters = 64;
constexpr uint32_t kDeathFrozenShatters = 128;
constexpr int16_t kStatMinimumHitPoints = 83;
constexpr int16_t kStatStoneSkins = 88;
constexpr int16_t kStatIronSkins = 199;
constexpr uint16_t kOpcodeHitPoints = 18;
constexpr uint16_t kOpcodeSleep = 39;
constexpr uint16_t kOpcodeMirrorImages = 159;
constexpr uint16_t kOpcodeStoneSkin = 218;
constexpr uint16_t kOpcodeIronSkin = 314;
constexpr uint16_t kTriggerDamaged = 204;
constexpr uint16_t kTriggerAttacker = 32;
constexpr uint16_t kTriggerStruck = 2;
constexpr uint8_t kSoundHurt = 12;
constexpr uint8_t kSoundDying = 14;
constexpr uint32_t kPauseWounded = 8;
constexpr uint8_t kVisualImages = 3;          // the effect-visual kind of the mirror images
constexpr int32_t kDamageCursorTooltip = 101;  // the pointer over a creature showing its tooltip
constexpr int16_t kPoisonCryDelay = 100;
constexpr int32_t kMostDice = 255;
constexpr int32_t kDamageLowPercent = 30;
constexpr uint8_t kFriendlySideLimit = 30;
constexpr uint32_t kTextDetailedDamage = 0x2;
constexpr uint32_t kTextEffects = 0x8;
constexpr uint32_t kStrrefDamageTaken = 3805;
constexpr uint32_t kStrrefNoDamage = 74271;
constexpr int32_t kDamageSoundChannel = 14;
constexpr int kDamageArmourSlot = 1;

CGameObject* ResolveDamageObject(int32_t nId)
{
    CGameObject* pObject = nullptr;
    return CObjectTable::GetObject(nId, pObject) == 0 ? pObject : nullptr;
}

int16_t ToHitPoints(int64_t n)
{
    return int16_t(std::clamp<int64_t>(n, INT16_MIN, INT16_MAX));
}

uint32_t EffectTextLevel()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetOptions().m_nEffectTextLevel : 0;
}

// The sequences a blow does not interrupt: damage, dying, dead, asleep.
bool KeepsSequence(int16_t nSequence)
{
    return nSequence == CGameSprite::kSeqDamage || nSequence == CGameSprite::kSeqDie ||
           nSequence == CGameSprite::kSeqDead || nSequence == CGameSprite::kSeqSleep;
}

// An effect of the opcode from a 48-byte record of timing 0 that lasts
// nDuration seconds, made by the target at its position.
CGameEffect* MakeFollowUp(uint16_t nOpcode, uint32_t nDuration, uint32_t nParam1, const CGameSprite& maker,
                          const CPoint& ptTarget, const CPoint& ptSource, int32_t nSourceId, int32_t nSecondId)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nDuration = nDuration;
    record.m_nParam1 = nParam1;
    CGameEffect* pEffect = CGameEffect::DecodeEffect(record, ptSource, nSourceId, ptTarget, nSecondId);
    if (pEffect == nullptr)
        return nullptr;
    pEffect->SetSourcePoint(maker.GetPosition());
    pEffect->SetSourceId(maker.GetId(), -1);
    pEffect->SetTargetPoint(ptTarget.x, ptTarget.y);
    return pEffect;
}

}  // namespace

int32_t CGameEffectDamage::ApplyEffect(CGameSprite& target)
{
    if (target.GetReloadedFlag())
        return 1;

    // Whom the blow strikes, and who receives a drain the other way.
    CGameSprite* pTarget = &target;
    CGameSprite* pDrainReceiver = nullptr;
    CGameObject* pSource = nullptr;
    switch (GetRecord().m_nSpecial) {
    case kSpecialDrain:
        if ((pSource = ResolveDamageObject(GetSourceId())) == nullptr)
            return 0;
        break;
    case kSpecialReflect: {
        CGameSprite* pStruck = game_actions::ResolveSprite(GetSourceId());
        if (pStruck == nullptr)
            return 0;
        pSource = pStruck;
        pDrainReceiver = &target;
        pTarget = pStruck;
        break;
    }
    case kSpecialFist: {
        CGameSprite* pFighter = game_actions::ResolveSprite(GetSourceId());
        if (pFighter == nullptr || pFighter->GetEquipment().m_selectedWeapon != CGameSpriteEquipment::kFistSlot)
            return 0;
        pSource = pFighter;
        break;
    }
    default:
        break;
    }
    CGameSprite& t = *pTarget;
    // Every road from here ends the effect.
    SetDone(true);

    t.RequestColorEffectsReset(1);
    const int16_t nBefore = t.GetHitPoints();
    if (t.GetAnimation().QueryDamageMode())
        return 1;

    CVisGame* pGame = Game();
    const bool bSequence = pGame != nullptr && pGame->GetGameMode().m_nSequenceCountdown > 0;
    CScreenWorld* pWorld = WorldScreen();
    if ((bSequence || (pWorld != nullptr && pWorld->IsActionHeld())) &&
        strncasecmp(GetParentResRef(), "SPIN823", 8) == 0)
        return 1;

    uint16_t nDirection = 0;
    if (GetSourceId() == -1) {
        nDirection = t.GetDirectionTo(GetSourcePoint());
    } else if (CGameObject* pFrom = pSource != nullptr ? pSource : ResolveDamageObject(GetSourceId())) {
        nDirection = t.GetDirectionTo(pFrom->GetPosition());
    }

    const uint32_t dwPermanent = t.GetBaseStats().m_generalState;
    if ((dwPermanent & (kPermanentStone | kPermanentFrozen)) != 0) {
        auto* pDeath = new CGameEffectDeath();
        pDeath->SetSourcePoint(GetSourcePoint());
        pDeath->SetSourceId(GetSourceId(), GetSecondObjectId());
        pDeath->SetParam2((dwPermanent & kPermanentStone) != 0 ? kDeathStoneShatters : kDeathFrozenShatters);
        t.AddEffect(pDeath, 1, 1, 1);
        return 1;
    }
    if (t.GetHitPoints() <= -10 || (dwPermanent & CGameSprite::kStateDead) != 0)
        return 1;

    // The dice: the damaged creature's luck keeps each die low.
    const CEffectRecord& record = GetRecord();
    const int32_t nLuck = t.GetTempStats().m_luck;
    const int32_t nSize = int32_t(std::min<uint32_t>(record.m_nDiceSize, INT32_MAX));
    int64_t nAmount = int32_t(GetParam1());
    for (int32_t n = 0; n < std::min<int64_t>(record.m_nDiceCount, kMostDice); n++)
        nAmount += RandomInRange(nSize, -nLuck) + 1;
    const bool bHadDamage = nAmount != 0;
    const int16_t nSequence = int16_t(t.GetCurrentSequence());

    const uint32_t nType = GetParam2() & kDamageTypeMask;
    const uint32_t nMode = GetParam2() & kDamageModeMask;
    const CDamageKind& kind = DamageKindOf(nType);
    const bool bParty = IsInParty(t.GetId());
    const int32_t nMax = t.GetTempStats().m_maxHitPoints;
    int64_t nResisted = 0;
    if (nMode == 0) {
        if (kind.nResistStat != 0)
            nResisted = int64_t(int16_t(t.GetDerivedStats().GetStat(kind.nResistStat))) * nAmount / 100;
        nAmount -= nResisted;
        if (bParty && (record.m_nSaveType & kSaveNoDifficulty) == 0 && pGame != nullptr) {
            const CGameOptions& options = pGame->GetOptions();
            const int64_t nPercent =
                g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetNetwork().IsSessionOpen()
                    ? options.m_nMPDifficultyMultiplier
                    : options.m_nDifficultyMultiplier;
            nAmount = nAmount * nPercent / 100 + nAmount;
            if (nAmount > nMax && nMax < 14)
                nAmount = nMax - 1;
        }
    }
    nAmount = std::clamp<int64_t>(nAmount, INT32_MIN, INT32_MAX);
    SetParam1(uint32_t(int32_t(nAmount)));

    // The blow breaks a cast and the hold of whatever keeps it linked.
    t.SetCastDisrupted(true);
    if (t.GetLinkedObjectId() != -1) {
        if (CGameObject* pLinked = ResolveDamageObject(t.GetLinkedObjectId())) {
            t.SetLinkedObjectId(-1);
            if (CGameSprite* pHolder = game_actions::AsSprite(pLinked))
                pHolder->RequestClearActions(1);
        }
        t.SetStateMessagePending();
    }

    if (nType != kDamagePoison) {
        if (bHadDamage)
            PostSpriteMessage(new CMessagePlaySoundSetEntry(kSoundHurt, 1, 1, t.GetId(), t.GetId()));
    } else if (t.GetPoisonSoundDelay() < 1) {
        t.SetPoisonSoundDelay(kPoisonCryDelay);
        PostSpriteMessage(new CMessagePlaySoundSetEntry(kSoundHurt, 1, 1, t.GetId(), t.GetId()));
    }

    // Hit points in 32 bits and back into the record's 16: a blow beyond
    // what they hold leaves the creature at the lowest value, never healed.
    const int64_t nHitPoints = t.GetHitPoints();
    switch (nMode) {
    case 0:
        if (bHadDamage)
            DisplayDamage(t, int32_t(std::clamp<int64_t>(nResisted, INT32_MIN, INT32_MAX)));
        if (nAmount > 0)
            PostSpriteMessage(
                new CMessageAddTrigger(CScriptTrigger(kTriggerDamaged, int32_t(nAmount)), t.GetId(), t.GetId()));
        t.SetHitPoints(ToHitPoints(nHitPoints - nAmount));
        break;
    case 1:
        t.SetHitPoints(ToHitPoints(std::min<int64_t>(nAmount, nMax)));
        break;
    case 2:
        t.SetHitPoints(ToHitPoints(nHitPoints * nAmount / 100));
        break;
    case 3:
        t.SetHitPoints(ToHitPoints(nHitPoints - int64_t(nMax) * nAmount / 100));
        break;
    default:
        break;
    }

    const int32_t nLost = int32_t(nBefore) - t.GetHitPoints();
    if (record.m_nSpecial == kSpecialDrain || record.m_nSpecial == kSpecialReflect) {
        // The lost hit points go to the other side for the effect's duration.
        CGameEffect* pDrain = MakeFollowUp(kOpcodeHitPoints, record.m_nDuration, uint32_t(nLost), t,
                                           GetTargetPoint(), GetSourcePoint(), GetSourceId(), GetSecondObjectId());
        if (pDrain != nullptr) {
            if (record.m_nSpecial == kSpecialDrain)
                PostSpriteMessage(new CMessageAddEffect(pDrain, GetSourceId(), GetSourceId()));
            else
                PostSpriteMessage(new CMessageAddEffect(pDrain, t.GetId(), pDrainReceiver->GetId()));
        }
    }

    t.SetHitFlash(true);
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr &&
        g_pOstrelMesoth->GetCursor()->GetCursorNumber() == kDamageCursorTooltip && t.GetArea() != nullptr &&
        t.GetArea()->GetObjectUnderCursor() == t.GetId() && bParty)
        t.UpdateTooltip();

    PlayHitSound(nType, t);
    if (kind.pszSound != nullptr)
        PlaySoundAtTarget(kind.pszSound, t);
    if (kind.nVisual == kDamageHitVisual)
        t.SpawnHitEffect(0, nDirection, nLost < 6 ? 5 : 4);
    else if (kind.nVisual != kDamageNoVisual)
        t.PlayBloodEffect(uint8_t(kind.nVisual), 0, uint8_t(std::clamp(3 * nLost, 0, 255)));

    if (!KeepsSequence(nSequence))
        t.SetSequence(CGameSprite::kSeqDamage);

    const int32_t nFloor = t.GetTempStats().GetStat(kStatMinimumHitPoints);
    if (nFloor > 0 && t.GetHitPoints() < 1)
        t.SetHitPoints(int16_t(nFloor));

    const int32_t nPercentMax = std::max(nMax, 1);
    int32_t nAfter = t.GetHitPoints();
    if (nAfter < 1) {
        if (bParty && nAfter > -20)
            t.SetHitPoints(0), nAfter = 0;
        CGameEffect* pEnd = nullptr;
        if (nType == kDamageStunning) {
            // Knocked out, not killed: asleep a while, with one hit point.
            pEnd = MakeFollowUp(kOpcodeSleep, uint32_t((1 - nAfter) * 15), 0, t, GetTargetPoint(), CPoint(-1, -1),
                                -1, -1);
            t.SetHitPoints(1), nAfter = 1;
        } else {
            auto* pDeath = new CGameEffectDeath();
            pDeath->SetSourcePoint(GetSourcePoint());
            pDeath->SetSourceId(GetSourceId(), GetSecondObjectId());
            pDeath->SetParam2(nAfter >= kind.nDeathLimit ? kind.nDeathAbove : kind.nDeathBelow);
            pEnd = pDeath;
        }
        if (pEnd != nullptr)
            t.AddEffect(pEnd, 1, 1, 1);
        if (nAfter < 1)
            return 1;
    }

    const int32_t nPercentBefore = int32_t(nBefore) * 100 / nPercentMax;
    const int32_t nPercent = nAfter * 100 / nPercentMax;
    const bool bLow = nPercent > 0 && nPercent < kDamageLowPercent;
    if (bLow && (nPercentBefore > kDamageLowPercent || RandomRange(10) == 0)) {
        PostSpriteMessage(new CMessagePlaySoundSetEntry(kSoundDying, 1, 0, t.GetId(), t.GetId()));
        t.AutoPause(kPauseWounded);
    }
    return 1;
}

void CGameEffectDamage::OnAddSpecific(CGameSprite& target)
{
    CGameObject* pSource = ResolveDamageObject(GetSourceId());
    if (pSource == nullptr)
        return;
    const CObjectSpecifier who = pSource->GetAIType();
    PostSpriteMessage(new CMessageAddTrigger(CScriptTrigger(kTriggerAttacker, who, int32_t(GetParam2() >> 16)),
                                             GetSourceId(), target.GetId()));
    PostSpriteMessage(
        new CMessageAddTrigger(CScriptTrigger(kTriggerStruck, who, 0), GetSourceId(), target.GetId()));
    if (who.GetEnemyAlly() <= kFriendlySideLimit && (target.IsInDialog() || target.GetDialogState() != 0))
        PostSpriteMessage(new CMessageInterruptDialog(0, GetSourceId(), target.GetId()));
}

bool CGameEffectDamage::CheckSave(CGameSprite& target, uint8_t* pDeath, uint8_t* pWands, uint8_t* pPoly,
                                  uint8_t* pBreath, uint8_t* pSpell, uint8_t* pMagicResist)
{
    const uint32_t nType = GetParam2() & kDamageTypeMask;
    const int32_t nImages = target.GetMirrorImages();
    if (nImages > 0 && (GetRecord().m_nSaveType & kSaveNoImages) == 0 && nType != kDamagePoison &&
        RandomInRange(nImages + 1, target.GetTempStats().m_luck) != 0) {
        // An image took the blow and vanished.
        PostSpriteMessage(
            new CMessageSetEffectVisual(kVisualImages, uint8_t(nImages - 1), target.GetId(), target.GetId()));
        target.GetTimedEffectList().ModifyParameter1(kOpcodeMirrorImages, nImages - 1, false);
        target.GetEquippedEffectList().ModifyParameter1(kOpcodeMirrorImages, nImages - 1, false);
        target.SetStateMessagePending();
        return false;
    }
    const bool bWeapon = nType == kDamageCrushing || nType == kDamagePiercing || nType == kDamageMissile ||
                         nType == kDamageSlashing || nType == kDamageStunning;
    if (bWeapon) {
        // A skin takes the blow and wears down by one.
        uint16_t nSkinOpcode = 0;
        int32_t nLeft = 0;
        if (const int32_t nStone = target.GetDerivedStats().GetStat(kStatStoneSkins); nStone > 0) {
            nSkinOpcode = kOpcodeStoneSkin, nLeft = nStone - 1;
        } else if (target.GetActiveStats().GetStat(kStatIronSkins) > 0) {
            nSkinOpcode = kOpcodeIronSkin, nLeft = target.GetDerivedStats().GetStat(kStatIronSkins) - 1;
        }
        if (nSkinOpcode != 0) {
            target.GetTimedEffectList().ModifyParameter1(nSkinOpcode, nLeft, false);
            target.GetEquippedEffectList().ModifyParameter1(nSkinOpcode, nLeft, false);
            target.SetStateMessagePending();
            return false;
        }
    }
    return CGameEffect::CheckSave(target, pDeath, pWands, pPoly, pBreath, pSpell, pMagicResist);
}

void CGameEffectDamage::DisplayString(CGameSprite& target)
{
    const uint32_t nLevel = EffectTextLevel();
    if ((nLevel & kTextEffects) != 0 && (nLevel & kTextDetailedDamage) == 0)
        CGameEffect::DisplayString(target);
}

void CGameEffectDamage::DisplayDamage(CGameSprite& target, int32_t nResisted)
{
    const int32_t nAmount = int32_t(GetParam1());
    if ((EffectTextLevel() & kTextDetailedDamage) == 0 && nAmount > 0)
        return;
    if (g_pOstrelMesoth == nullptr)
        return;
    CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
    const int32_t nSourceId = GetSourceId();
    const bool bOtherSource = nSourceId != -1 && nSourceId != target.GetId();
    CGameSprite* pSource = game_actions::ResolveSprite(nSourceId);
    const CString strTarget = target.GetName();
    CString strName = strTarget;
    CString strSourceName = pSource != nullptr ? pSource->GetName() : CString();
    int32_t nStrref = -1;
    bool bCreatureSource = false;
    if (nAmount < 1) {
        if (!bOtherSource || pSource == nullptr || strSourceName.IsEmpty())
            return;
        tlk.SetToken("DAMAGEE", strTarget);
        strName = strSourceName;
        nStrref = int32_t(kStrrefNoDamage);
    } else {
        nStrref = GetEffectTextStrref();
        if (nStrref == -1)
            return;
        if (bOtherSource) {
            tlk.SetToken("DAMAGEE", strTarget);
            CString strAmount;
            strAmount.Format("%d", nAmount);
            tlk.SetToken("AMOUNT", strAmount);
            if (pSource != nullptr && !strSourceName.IsEmpty()) {
                tlk.SetToken("DAMAGER", strSourceName);
                nStrref = int32_t(kStrrefDamageTaken);
                bCreatureSource = true;
            }
        }
    }
    CTlkString fetched;
    tlk.Fetch(uint32_t(nStrref), fetched);
    const uint32_t nNameColor = target.GetNameColor();
    const uint32_t nTextColor = DamageKindOf(GetParam2() & kDamageTypeMask).nTextColor;

    if (const CSound* pSound = GetSound(); pSound != nullptr && pSound->GetCResRef().IsValid())
        PlaySoundAtTarget(pSound->GetCResRef().GetResRefStr(), target);

    if (fetched.m_szText.IsEmpty())
        return;
    CString strText;
    if (nAmount < 1) {
        strText = fetched.m_szText;
    } else if (bCreatureSource) {
        strName.Empty();
        if (nResisted > 0)
            strText.Format("%s (%d - %d)", static_cast<const char*>(fetched.m_szText), nAmount + nResisted,
                           nResisted);
        else
            strText = fetched.m_szText;
    } else {
        strName = strTarget;
        strText.Format("%s (%d)", static_cast<const char*>(fetched.m_szText), nAmount);
    }
    PostSpriteMessage(
        new CMessageDisplayTextStrings(strName, strText, nNameColor, nTextColor, -1, target.GetId(), target.GetId()));
}

CResRef CGameEffectDamage::GetHitSound(uint32_t nType, CGameSprite& target)
{
    const CDamageKind& kind = DamageKindOf(nType);
    CResRef name;
    if (kind.pszHitSound == nullptr)
        return name;
    CString strName(kind.pszHitSound);
    if (kind.bArmourLetter) {
        // Worn armour of code "2A", "3A" or "4A" sounds B, C or D.
        char chLetter = 'A';
        const CItem* pArmour = target.GetEquipment().m_items[kDamageArmourSlot];
        if (pArmour != nullptr) {
            const uint32_t nCode = pArmour->GetAnimationCode();
            const char chFirst = char(nCode >> 8), chSecond = char(nCode & 0xFF);
            if (chSecond == 'A' && chFirst >= '2' && chFirst <= '4')
                chLetter = char('B' + (chFirst - '2'));
        }
        const char szLetter[2] = {chLetter, 0};
        strName += szLetter;
    }
    name = strName;
    return name;
}

void CGameEffectDamage::PlayHitSound(uint32_t nType, CGameSprite& target)
{
    const CResRef name = GetHitSound(nType, target);
    if (!name.IsValid())
        return;
    PostSpriteMessage(new CMessagePlaySound(name, 0, target.GetId(), target.GetId()));
    // Fire and forget: the sound plays on after this object is gone.
    CSound sound;
    sound.SetResRef(name);
    sound.SetChannel(kDamageSoundChannel, target.GetArea());
    if (!sound.IsLooping())
        sound.SetFireAndForget(1);
    const CPoint pt = target.GetPosition();
    sound.PlayAt(pt.x, pt.y, 0, false);
}

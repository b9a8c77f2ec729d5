// The two rolls of an attack: whether the blow lands, and what it deals.
// Both add up terms from the two creatures' statistics, the weapon's
// ability and the rule tables, and keep nothing between calls; every draw
// comes from the one random source, so a seeded game replays them.

#include <algorithm>
#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffectClasses.h"
#include "foundation/ByteOrder.h"
#include "foundation/Numeric.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"

namespace {

// Item categories that train no proficiency.
constexpr uint16_t kRollsUntrainedCategories[] = {5, 14, 31};
constexpr uint16_t kRollsShieldCategory = 12;
constexpr int kRollsHeadSlot = 6;

// Fields of an item ability read by the rolls.
constexpr int kRollsAltDiceSides = 0x03, kRollsAltDiceCount = 0x11, kRollsAltDamageBonus = 0x13,
              kRollsToHitBonus = 0x14, kRollsDiceSides = 0x16, kRollsDiceCount = 0x18, kRollsDamageBonus = 0x1A,
              kRollsDamageType = 0x1C, kRollsAbilityFlags = 0x26;
constexpr int16_t kRollsAlwaysHits = 32767;
// Ability flags that let strength add to the damage.
constexpr uint32_t kRollsStrengthFlags = 0x1 | 0x4;

// State bits of the first statistics word.
constexpr uint32_t kRollsStateHitAutomatically = 0x20;
constexpr uint32_t kRollsStateSeemsInvisible = 0x400000;

// Statistics by id.
constexpr int16_t kRollsArmorClass = 2, kRollsACCrushing = 3, kRollsACMissile = 4, kRollsACPiercing = 5,
                  kRollsACSlashing = 6, kRollsThac0 = 7, kRollsResistSlashing = 21, kRollsResistCrushing = 22,
                  kRollsResistPiercing = 23, kRollsLuck = 32, kRollsStrength = 36, kRollsStrengthExtra = 37,
                  kRollsDexterity = 40, kRollsHatedRace = 49, kRollsDamageMod = 50, kRollsBackstab = 56,
                  kRollsToHitMain = 84, kRollsToHitOff = 85, kRollsDamageMain = 86, kRollsDamageOff = 87,
                  kRollsChanceSet = 142, kRollsChanceUsed = 143, kRollsChanceBlocked = 144, kRollsDieFloor = 145,
                  kRollsCriticalRange = 146, kRollsToHitMod = 151, kRollsNoBackstab = 175,
                  kRollsBackstabAnywhere = 192;

// Classes: the two that hate a race, and the one that fights bare-handed.
constexpr uint8_t kRollsRanger = 12, kRollsCleric18 = 18, kRollsFistFighter = 20;
constexpr uint8_t kRollsLastFriendly = 30;
constexpr uint32_t kRollsKitNoBackstab = 0x40000000;
constexpr uint32_t kRollsUsableNoBackstab = 0x400000;
constexpr uint32_t kRollsRecordAltDice = 0x2000;

// Feedback kinds.
constexpr uint16_t kRollsFbBackstab = 1, kRollsFbCritical = 2, kRollsFbCriticalMiss = 3, kRollsFbRollLine = 4,
                   kRollsFbWeaponNoBackstab = 28, kRollsFbHelmet = 40, kRollsFbNoBackstab = 64;

// Damage kinds, the upper half of the damage effect's second parameter.
constexpr uint32_t kRollsCrushing = 0, kRollsPiercing = 0x100000, kRollsSlashing = 0x1000000,
                   kRollsMissile = 0x800000, kRollsNonLethal = 0x8000000;

constexpr uint8_t kRollsNoAbility[CItem::kAbilitySize] = {};

const uint8_t* RollsAbilityOrNone(const CItem* pItem, int nAbility)
{
    const uint8_t* pAbility = pItem != nullptr ? pItem->GetAbility(nAbility) : nullptr;
    return pAbility != nullptr ? pAbility : kRollsNoAbility;
}

// The item a creature holds in its selected weapon slot, null for none.
const CItem* RollsSelectedWeapon(CGameSprite& sprite)
{
    const CGameSpriteEquipment& equipment = sprite.GetEquipment();
    return equipment.m_selectedWeapon < CGameSpriteEquipment::kSlots ? equipment.m_items[equipment.m_selectedWeapon]
                                                                       : nullptr;
}

// The off hand takes part only with a weapon in it: a shield strikes no
// blow of its own.
bool RollsOffHandCounts(CGameSprite& sprite, bool bOffHand)
{
    const CItem* pOff = sprite.GetEquipment().m_items[CGameSpriteEquipment::kOffHandSlot];
    return bOffHand && pOff != nullptr && pOff->GetItemType() != kRollsShieldCategory;
}

// Close combat: anything but a shot or a launcher, from a weapon or from a
// fighter who needs none.
bool RollsFightsInMelee(CGameSprite& sprite, const uint8_t* pAbility)
{
    const uint8_t nType = pAbility[0];
    if (nType == CGameSprite::kAbilityRanged || nType == CGameSprite::kAbilityLauncher)
        return false;
    return sprite.GetEquipment().m_selectedWeapon != CGameSpriteEquipment::kFistSlot ||
           sprite.GetAIType().GetClass() == kRollsFistFighter;
}

bool RollsBareHanded(CGameSprite& sprite)
{
    return sprite.GetEquipment().m_selectedWeapon == CGameSpriteEquipment::kFistSlot &&
           sprite.GetAIType().GetClass() != kRollsFistFighter;
}

bool RollsHatesRace(CGameSprite& attacker, uint8_t nRace)
{
    const uint8_t nClass = attacker.GetAIType().GetClass();
    return (nClass == kRollsRanger || nClass == kRollsCleric18) &&
           int32_t(nRace) == attacker.GetActiveStats().GetStat(kRollsHatedRace);
}

// Dice of one ability against the target: the alternative dice for a
// target whose record asks for them and an ability that has them.
struct CRollsDice {
    int32_t nCount = 0;
    int32_t nSides = 0;
    int32_t nBonus = 0;
};

CRollsDice RollsDiceOf(const uint8_t* pAbility, const CGameSprite* pTarget)
{
    CRollsDice dice;
    if (pTarget != nullptr && (pTarget->GetFlags() & kRollsRecordAltDice) != 0 && pAbility[kRollsAltDiceSides] != 0) {
        dice.nCount = pAbility[kRollsAltDiceCount];
        dice.nSides = pAbility[kRollsAltDiceSides];
        dice.nBonus = pAbility[kRollsAltDamageBonus];
    } else {
        dice.nCount = pAbility[kRollsDiceCount];
        dice.nSides = pAbility[kRollsDiceSides];
        dice.nBonus = ReadLE16(pAbility + kRollsDamageBonus);
    }
    return dice;
}

// Each die lies in [floor + 1, sides]: good luck raises its lowest face.
int32_t RollsSumDice(const CRollsDice& dice, int32_t nFloor)
{
    int32_t nSum = 0;
    for (int32_t i = 0; i < dice.nCount; i++)
        nSum += 1 + RandomInRange(dice.nSides, nFloor);
    return nSum + dice.nBonus;
}

// The armour class that counts against the damage type: the mixed types
// meet the better of their two armours.
int32_t RollsSpecialArmor(const CDerivedStats& target, uint16_t nDamageType)
{
    const int32_t nCrushing = target.GetStat(kRollsACCrushing), nMissile = target.GetStat(kRollsACMissile),
                  nPiercing = target.GetStat(kRollsACPiercing), nSlashing = target.GetStat(kRollsACSlashing);
    switch (nDamageType) {
    case 1: return nPiercing;
    case 2: return nCrushing;
    case 3: return nSlashing;
    case 4: return nMissile;
    case 5: return nCrushing;
    case 6: return std::max(nPiercing, nCrushing);
    case 7: return std::max(nPiercing, nSlashing);
    case 8: return std::max(nCrushing, nSlashing);
    default: return 0;
    }
}

// The damage kind of the effect by the ability's damage type. Without a
// target the mixed types take their first kind.
uint32_t RollsDamageKind(uint16_t nDamageType, const CGameSprite* pTarget)
{
    const CDerivedStats* pStats = pTarget != nullptr ? &pTarget->GetActiveStats() : nullptr;
    switch (nDamageType) {
    case 1: return kRollsPiercing;
    case 2: return kRollsCrushing;
    case 3: return kRollsSlashing;
    case 4: return kRollsMissile;
    case 5: return kRollsNonLethal;
    case 6:
        return pStats != nullptr && pStats->GetStat(kRollsResistPiercing) > pStats->GetStat(kRollsResistCrushing)
                   ? kRollsCrushing
                   : kRollsPiercing;
    case 7:
        return pStats != nullptr && pStats->GetStat(kRollsResistPiercing) > pStats->GetStat(kRollsResistSlashing)
                   ? kRollsSlashing
                   : kRollsPiercing;
    case 8:
        return pStats == nullptr || pStats->GetStat(kRollsResistCrushing) > pStats->GetStat(kRollsResistSlashing)
                   ? kRollsCrushing
                   : kRollsSlashing;
    default: return kRollsCrushing;
    }
}

// Whether the attacker stands behind the target: the target faces within
// two of the sixteen directions of the attacker's line to it.
bool RollsIsBehind(int16_t nTargetFacing, int16_t nDirectionToTarget)
{
    const int32_t nDiff = std::abs(int32_t(nTargetFacing) - int32_t(nDirectionToTarget)) & 15;
    return std::min(nDiff, 16 - nDiff) <= 2;
}

}  // namespace

int32_t CGameSprite::GetProficiencyLevelForItem(const CItem* pItem, const CDerivedStats* pStats)
{
    if (pItem == nullptr)
        return 0;
    const uint8_t nStat = pItem->GetProficiencyType();
    if (nStat == 0) {
        for (uint16_t nCategory : kRollsUntrainedCategories) {
            if (pItem->GetItemType() == nCategory)
                return 0;
        }
        return 1;
    }
    if (nStat < kProficiencyFirst || nStat > kProficiencyLast)
        return 0;
    if (pStats != nullptr)
        return pStats->GetStat(int16_t(nStat)) & 7;
    return GetProficiency(int16_t(nStat));
}

int32_t CGameSprite::GetAttackSizeTerm(const CGameSprite& target) const
{
    // Each personal space counts from the centre cell outward. A space of 0
    // would give a negative reach, which as a byte would be a huge one.
    const int32_t a = int32_t(GetPersonalSpace()) - 1;
    const int32_t b = int32_t(target.GetPersonalSpace()) - 1;
    const int32_t nTerm = (a >> 1) + (b >> 1) - 1;
    return std::clamp(nTerm, 0, 255);
}

// A lucky hit may stir the attacker's fighting spirit: opcode 246 for a
// little while, when its statistics allow one and none is under way.
static void RollsFightingSpiritChance(CGameSprite& attacker)
{
    const CDerivedStats& stats = attacker.GetActiveStats();
    if (stats.GetStat(kRollsChanceSet) == 0 || stats.GetStat(kRollsChanceUsed) != 0 ||
        stats.GetStat(kRollsChanceBlocked) != 0)
        return;
    if (RandomInRange(100, -stats.GetStat(kRollsLuck)) != 0)
        return;
    auto* pEffect = new CGameEffect246();
    pEffect->SetTiming(CGameEffect::kTimingEndTime);
    pEffect->SetDuration(45);
    pEffect->SetParam2(1);
    attacker.AddEffect(pEffect, 1, 1, 1);
}

// A target caught without a weapon ready is easier to strike: bare-handed,
// an empty slot, or a shot or launcher that serves no close fight.
static int32_t RollsOpeningToHit(CGameSprite& target)
{
    const CItem* pHeld = RollsSelectedWeapon(target);
    if (RollsBareHanded(target) || pHeld == nullptr)
        return 4;
    const uint8_t* pAbility = pHeld->GetAbility(target.GetEquipment().m_selectedWeaponAbility);
    const bool bUnready = pAbility == nullptr || pAbility[0] == CGameSprite::kAbilityRanged ||
                          pAbility[0] == CGameSprite::kAbilityLauncher;
    return bUnready ? 4 : 0;
}

// A shot is hard from close by and harder the farther it flies, measured
// in search-map cells squared less the reach of the two bodies.
static int32_t RollsRangePenalty(const CGameSprite& attacker, const CGameSprite& target)
{
    const CPoint from = PixelToSearchCell(attacker.GetPosition()), to = PixelToSearchCell(target.GetPosition());
    const int32_t dx = to.x - from.x, dy = to.y - from.y;
    const int32_t d = dx * dx + dy * dy - attacker.GetAttackSizeTerm(target);
    if (d < 4 * 4)
        return -8;
    if (d > 64 * 64)
        return -5;
    return d > 32 * 32 ? -2 : 0;
}

// Targets that are struck without a roll: those in state 0x20, and those
// the game-wide halt holds (not its exempt object, nor one whose
// statistic frees it).
static bool RollsHitsUnrolled(const CGameSprite& target)
{
    const CDerivedStats& stats = target.GetActiveStats();
    if ((stats.m_generalState & kRollsStateHitAutomatically) != 0)
        return true;
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr && pGame->GetHaltCountdown() != 0 && pGame->GetHaltExemptId() != target.GetId() &&
           stats.GetStat(CGameSprite::kStatKeepsColours) == 0;
}

// A critical hit, unless something on the target's head stops it; a party
// member's critical on the screen shakes it, here only, when the player
// asks for that.
static void RollsCriticalHit(CGameSprite& attacker, CGameSprite& target, int32_t& bCritical)
{
    bCritical = 1;
    if (target.GetEquipment().m_items[kRollsHeadSlot] != nullptr) {
        bCritical = 0;
        attacker.FeedBack(kRollsFbHelmet, 0, 0, 0, 0, 0, CString());
        return;
    }
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame != nullptr && pGame->GetOptions().m_bCriticalHitScreenShake != 0 &&
        attacker.GetArea() == pGame->GetVisibleArea() && attacker.IsVisibleOnScreen(true) &&
        IsInParty(attacker.GetId())) {
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(
            new CMessageScreenShake(5, 10, uint8_t(-10), 0, attacker.GetId(), attacker.GetId()), true);
    }
    attacker.FeedBack(kRollsFbCritical, 0, 0, 0, 0, 0, CString());
}

bool CGameSprite::RollToHit(CGameSprite* pTarget, CItem* pWeapon, int16_t nAbility, int32_t& bCritical, bool bOffHand)
{
    if (pTarget == nullptr)
        return false;
    const CDerivedStats& stats = GetActiveStats();
    const CDerivedStats& target = pTarget->GetActiveStats();
    const bool bOff = RollsOffHandCounts(*this, bOffHand);
    int32_t nNeeded = stats.GetStat(kRollsThac0) - target.GetStat(kRollsArmorClass);
    const int32_t nRoll = RandomRange(20) + 1;
    int32_t nTotal = std::clamp(nRoll + stats.GetStat(kRollsLuck), 1, 20);
    const uint8_t* pAbility = RollsAbilityOrNone(pWeapon, nAbility);
    const uint8_t nType = pAbility[0];

    if (int16_t(ReadLE16(pAbility + kRollsToHitBonus)) == kRollsAlwaysHits) {
        RollsFightingSpiritChance(*this);
        return true;
    }
    nTotal += RollsSpecialArmor(target, ReadLE16(pAbility + kRollsDamageType));
    nTotal += stats.GetStat(kRollsToHitMod);
    if (RollsFightsInMelee(*this, pAbility))
        nTotal += RollsOpeningToHit(*pTarget);
    if ((stats.m_generalState & kStateBerserk) != 0)
        nTotal += 2;
    nTotal += stats.GetStat(bOff ? kRollsToHitOff : kRollsToHitMain);
    if (nType != kAbilityRanged && (stats.m_generalState & kStateInvisible) != 0) {
        nTotal += 4;
        // The unseen backstabber's victim does not dodge: its dexterity's
        // share of the armour class no longer counts.
        if (stats.GetStat(kRollsBackstab) > 1)
            nNeeded += ReadRuleCell("DEXMOD", 2, target.GetStat(kRollsDexterity));
    }
    if (!CanSeeInvisible() && (target.m_generalState & (kStateInvisible | kRollsStateSeemsInvisible)) != 0)
        nTotal -= 4;
    if (RollsHitsUnrolled(*pTarget)) {
        RollsFightingSpiritChance(*this);
        return true;
    }
    if (nType == kAbilityRanged)
        nTotal += RollsRangePenalty(*this, *pTarget);
    if (RollsHatesRace(*this, pTarget->GetAIType().GetRace()))
        nTotal += 4;
    nTotal += CDerivedStats::GetSelectiveBonus(stats.m_toHitBonuses, pTarget->GetAIType());
    nTotal -= CDerivedStats::GetSelectiveBonus(target.m_saveBonuses, GetAIType());

    bool bHit = nTotal >= nNeeded;
    if (nRoll >= 20 - stats.GetStat(kRollsCriticalRange)) {
        bHit = true;
        RollsCriticalHit(*this, *pTarget, bCritical);
    } else if (nRoll == 1) {
        bHit = false;
        FeedBack(kRollsFbCriticalMiss, 0, 0, 0, 0, 0, CString());
    }
    // The line shows the total rolled, not the number it had to reach.
    FeedBack(kRollsFbRollLine, nTotal, bHit ? 1 : 0, nRoll, 0, bOff ? 1 : 0, CString());
    if (bHit)
        RollsFightingSpiritChance(*this);
    return bHit;
}

// What a backstab multiplies the damage by: 1 when the attacker is not
// placed for one or something refuses it (the refusals with their lines).
// Party-side backstabbers must stand behind their victim; others, and
// those whose statistic frees them, strike from anywhere.
static int32_t RollsBackstabMultiplier(CGameSprite& attacker, const CGameSprite* pTarget, const CItem* pWeapon,
                                       int16_t nTargetFacing, int16_t nDirectionToTarget)
{
    const CDerivedStats& stats = attacker.GetActiveStats();
    const bool bPlaced = attacker.GetAIType().GetEnemyAlly() > kRollsLastFriendly ||
                         stats.GetStat(kRollsBackstabAnywhere) != 0 || RollsIsBehind(nTargetFacing, nDirectionToTarget);
    if (!bPlaced)
        return 1;
    if (pTarget != nullptr && ((pTarget->GetKit() & kRollsKitNoBackstab) != 0 ||
                               pTarget->GetActiveStats().GetStat(kRollsNoBackstab) != 0)) {
        attacker.FeedBack(kRollsFbNoBackstab, 0, 0, 0, 0, 0, CString());
        return 1;
    }
    if (pWeapon != nullptr && (pWeapon->GetUsability() & kRollsUsableNoBackstab) != 0) {
        attacker.FeedBack(kRollsFbWeaponNoBackstab, 0, 0, 0, 0, 0, CString());
        return 1;
    }
    attacker.FeedBack(kRollsFbBackstab, 0, 0, 0, 0, 0, CString());
    return std::max(stats.GetStat(kRollsBackstab), 1);
}

// The terms of weapon damage that come once, after a backstab: berserk,
// strength for the abilities that ask for it, and the hated race.
static int32_t RollsLaterDamageTerms(CGameSprite& attacker, const uint8_t* pAbility, const uint8_t* pLauncherAbility,
                                     const CObjectSpecifier& targetType)
{
    const CDerivedStats& stats = attacker.GetActiveStats();
    int32_t nTerms = (stats.m_generalState & CGameSprite::kStateBerserk) != 0 ? 2 : 0;
    const uint32_t nFlags = ReadLE32(pAbility + kRollsAbilityFlags) |
                            (pLauncherAbility != nullptr ? ReadLE32(pLauncherAbility + kRollsAbilityFlags) : 0);
    if ((nFlags & kRollsStrengthFlags) != 0) {
        nTerms += ReadRuleCell("STRMOD", 1, stats.GetStat(kRollsStrength)) +
                  ReadRuleCell("STRMODEX", 1, stats.GetStat(kRollsStrengthExtra));
    }
    if (RollsHatesRace(attacker, targetType.GetRace()))
        nTerms += 4;
    return nTerms;
}

CGameEffectDamage* CGameSprite::RollDamage(CItem* pWeapon, CItem* pLauncher, int16_t nAbility, bool bCritical,
                                           const CObjectSpecifier& targetType, int16_t nTargetFacing,
                                           int16_t nDirectionToTarget, CGameSprite* pTarget, bool bOffHand)
{
    const CDerivedStats& stats = GetActiveStats();
    const bool bOff = RollsOffHandCounts(*this, bOffHand);
    const uint8_t* pAbility = RollsAbilityOrNone(pWeapon, nAbility);
    const uint8_t* pLauncherAbility = pLauncher != nullptr ? RollsAbilityOrNone(pLauncher, 0) : nullptr;
    const int32_t nFloor = stats.GetStat(kRollsLuck) + stats.GetStat(kRollsDieFloor);

    const CRollsDice dice = RollsDiceOf(pAbility, pTarget);
    const int32_t nMinimum = dice.nCount != 0 ? 1 : 0;
    int32_t nDamage = RollsSumDice(dice, nFloor);
    bool bWeaponDamage = (dice.nCount != 0 && dice.nSides != 0) || dice.nBonus != 0;
    if (pLauncherAbility != nullptr) {
        nDamage += RollsSumDice(RollsDiceOf(pLauncherAbility, pTarget), nFloor);
        bWeaponDamage = true;
    }
    if (bWeaponDamage) {
        nDamage += stats.GetStat(kRollsDamageMod);
        nDamage += stats.GetStat(bOff ? kRollsDamageOff : kRollsDamageMain);
    }
    // Unlike the to-hit roll, a target holding a ranged weapon gives nothing.
    if (pTarget != nullptr && RollsFightsInMelee(*this, pAbility)) {
        if ((dice.nCount != 0 && RollsBareHanded(*pTarget)) || RollsSelectedWeapon(*pTarget) == nullptr)
            nDamage += 4;
    }
    if (bWeaponDamage && pAbility[0] != kAbilityRanged &&
        ((stats.m_generalState & kStateInvisible) != 0 || stats.GetStat(kRollsBackstabAnywhere) != 0) &&
        stats.GetStat(kRollsBackstab) > 1)
        nDamage *= RollsBackstabMultiplier(*this, pTarget, pWeapon, nTargetFacing, nDirectionToTarget);
    if (bWeaponDamage)
        nDamage += RollsLaterDamageTerms(*this, pAbility, pLauncherAbility, targetType);
    nDamage += CDerivedStats::GetSelectiveBonus(stats.m_damageBonuses, targetType);
    // The minimum comes before the doubling: a critical hit deals 2 at least.
    nDamage = std::max(nDamage, nMinimum);
    if (bCritical)
        nDamage *= 2;

    auto* pDamage = new CGameEffectDamage();
    pDamage->SetParam1(uint32_t(nDamage));
    pDamage->SetParam2(RollsDamageKind(ReadLE16(pAbility + kRollsDamageType), pTarget));
    pDamage->SetSourcePoint(GetPosition());
    pDamage->SetSourceId(GetId(), pTarget != nullptr ? pTarget->GetId() : -1);
    return pDamage;
}

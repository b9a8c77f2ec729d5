// The character record screen's breakdowns of a creature's hit points,
// armour class, to-hit and damage, and the damage range and to-hit numbers
// shown beside them. Each line is a label (a talk-table text or an item's
// name) and one contribution; a contribution of 0 writes no line. To-hit
// contributions and the armour class of items are shown as what they do
// to a number where lower is better: a bonus of 2 reads "-2".
//
// Nothing here changes the creature except GetMainHandThac0, which takes
// up the fist when the selected weapon slot is empty.

#include <cstdarg>
#include <cstdint>

#include "app/OstrelMesoth.h"
#include "creature/DerivedStats.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "foundation/CString.h"
#include "game/GameRules.h"
#include "game/GameServices.h"
#include "game/VisGame.h"

namespace {

// Talk-table labels of the lines.
constexpr uint32_t kRecordTextCurrentHP = 17184, kRecordTextMaximumHP = 17378, kRecordTextHitPoints = 10342,
                   kRecordTextClassDice = 12136, kRecordTextBonus = 10315, kRecordTextDexterity = 1151,
                   kRecordTextBaseAC = 17183, kRecordTextStyleAC = 10339, kRecordTextMissile = 10340,
                   kRecordTextBaseToHit = 61932, kRecordTextToHit = 10332, kRecordTextStrength = 14042,
                   kRecordTextStrengthExtra = 14090, kRecordTextDexterityMissile = 14024,
                   kRecordTextProficiency = 8442, kRecordTextMainHand = 56911, kRecordTextOffHand = 56910,
                   kRecordTextDiceJoin = 74263, kRecordTextStrengthDamage = 1145, kRecordTextAttacks = 9458;

// Fields of a 56-byte item ability.
constexpr int kRecordTextAbilityType = 0x00, kRecordTextToHitAt = 0x14, kRecordTextDiceSidesAt = 0x16,
              kRecordTextDiceCountAt = 0x18, kRecordTextDamageBonusAt = 0x1A, kRecordTextFlagsAt = 0x26;
// Ability flags that let strength count: to hit (0x1, 0x8) and to damage (0x1, 0x4).
constexpr uint32_t kRecordTextStrengthToHit = 0x1 | 0x8, kRecordTextStrengthToDamage = 0x1 | 0x4;
constexpr uint8_t kRecordTextNoAbility[CItem::kAbilitySize] = {};

constexpr uint16_t kRecordTextFistCategory = 28, kRecordTextShieldCategory = 12;
constexpr uint32_t kRecordTextHasted = 0x8000;

// Equipping effects that the texts list: armour class (opcode 0, with the
// base value set by mode 16) and damage (opcode 73), both while equipped.
constexpr uint16_t kRecordTextACOpcode = 0, kRecordTextDamageOpcode = 73, kRecordTextAttacksOpcode = 1;
constexpr uint32_t kRecordTextSetsBase = 16, kRecordTextAttacksSet = 3;
constexpr uint16_t kRecordTextWhileEquipped = 2;

// Statistics by id.
constexpr int16_t kRecordTextMaxHPStat = 1, kRecordTextACStat = 2, kRecordTextThac0Stat = 7,
                  kRecordTextAttacksStat = 8, kRecordTextLevelStat = 34, kRecordTextStrengthStat = 36,
                  kRecordTextStrengthExtraStat = 37, kRecordTextDexterityStat = 40, kRecordTextConStat = 41,
                  kRecordTextDamageStat = 50, kRecordTextMissileToHitStat = 72, kRecordTextMainToHitStat = 84,
                  kRecordTextOffToHitStat = 85, kRecordTextMainDamageStat = 86, kRecordTextOffDamageStat = 87,
                  kRecordTextToHitModStat = 151, kRecordTextMissileDamageStat = 168, kRecordTextFistToHitStat = 170,
                  kRecordTextFistDamageStat = 171;

// The inventory slots the texts look at, in order: the worn ones, the fist
// and the quivers, then the weapon slots.
constexpr uint8_t kRecordTextSlots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 35, 36, 37, 38};

void RecordTextAppend(CString& strText, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

void RecordTextAppend(CString& strText, const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    CString strLine;
    strLine.FormatV(pszFormat, args);
    va_end(args);
    strText += strLine;
}

// One line of a pair of formats, the first when nSign is above 0 and the
// second when it is below, showing nShown after one or two labels; nothing
// when nSign is 0. Every format of a pair takes its labels, then a number.
void RecordTextPair(CString& strText, int32_t nSign, int32_t nShown, const char* pszAbove, const char* pszBelow,
                    const CString& strFirst)
{
    if (nSign != 0)
        RecordTextAppend(strText, nSign > 0 ? pszAbove : pszBelow, static_cast<const char*>(strFirst), nShown);
}

void RecordTextPair(CString& strText, int32_t nSign, int32_t nShown, const char* pszAbove, const char* pszBelow,
                    const CString& strFirst, const CString& strSecond)
{
    if (nSign != 0)
        RecordTextAppend(strText, nSign > 0 ? pszAbove : pszBelow, static_cast<const char*>(strFirst),
                         static_cast<const char*>(strSecond), nShown);
}

CString RecordTextLabel(uint32_t nStrref)
{
    return FetchText(nStrref);
}

CString RecordTextName(const CItem* pItem)
{
    return pItem != nullptr ? FetchText(pItem->GetNameStrRef()) : CString();
}

// Ability n of the item; an item without it (or no item) has the empty one.
const uint8_t* RecordTextAbility(const CItem* pItem, int n)
{
    const uint8_t* pAbility = pItem != nullptr ? pItem->GetAbility(n) : nullptr;
    return pAbility != nullptr ? pAbility : kRecordTextNoAbility;
}

int32_t RecordTextToHitOf(const uint8_t* pAbility)
{
    return int16_t(ReadLE16(pAbility + kRecordTextToHitAt));
}

uint32_t RecordTextFlagsOf(const uint8_t* pAbility)
{
    return pAbility != nullptr ? ReadLE32(pAbility + kRecordTextFlagsAt) : 0;
}

bool RecordTextShootsOrLaunches(const uint8_t* pAbility)
{
    return pAbility[kRecordTextAbilityType] == CGameSprite::kAbilityRanged ||
           pAbility[kRecordTextAbilityType] == CGameSprite::kAbilityLauncher;
}

// The off hand's item: a shield strikes no blow and counts as none.
const CItem* RecordTextOffHandWeapon(const CGameSpriteEquipment& equipment)
{
    const CItem* pItem = equipment.m_items[CGameSpriteEquipment::kOffHandSlot];
    return pItem != nullptr && pItem->GetItemType() != kRecordTextShieldCategory ? pItem : nullptr;
}

const CItem* RecordTextSelectedWeapon(const CGameSpriteEquipment& equipment)
{
    return equipment.m_selectedWeapon < CGameSpriteEquipment::kSlots ? equipment.m_items[equipment.m_selectedWeapon]
                                                                       : nullptr;
}

// "n<join>m", with " + b" after it unless the bonus is 0.
void RecordTextDiceLine(CString& strText, const CString& strName, const uint8_t* pAbility)
{
    const CString strJoin = RecordTextLabel(kRecordTextDiceJoin);
    const int32_t nBonus = ReadLE16(pAbility + kRecordTextDamageBonusAt);
    if (nBonus != 0)
        RecordTextAppend(strText, "\n%s: %d%s%d + %d", static_cast<const char*>(strName),
                         pAbility[kRecordTextDiceCountAt], static_cast<const char*>(strJoin),
                         pAbility[kRecordTextDiceSidesAt], nBonus);
    else
        RecordTextAppend(strText, "\n%s: %d%s%d", static_cast<const char*>(strName), pAbility[kRecordTextDiceCountAt],
                         static_cast<const char*>(strJoin), pAbility[kRecordTextDiceSidesAt]);
}

int32_t RecordTextStrengthDamage(const CDerivedStats& stats)
{
    return ReadRuleCell("STRMOD", 1, stats.GetStat(kRecordTextStrengthStat)) +
           ReadRuleCell("STRMODEX", 1, stats.GetStat(kRecordTextStrengthExtraStat));
}

// The pieces of the text that are put together once the item loop is over.
struct CRecordTextParts {
    CString strItemAC;       // the items' armour-class lines
    CString strStyleAC;      // the fighting style's armour-class lines
    CString strItemDamage;   // the items' damage lines
    int32_t nItemAC = 0;     // what the items' armour-class lines add up to
    bool bBaseSetByItem = false;
};

}  // namespace

void CGameSprite::GetRecordInfoText(CString& strArmorClass, CString& strHitPoints, CString& strToHit,
                                    CString& strDamage)
{
    strArmorClass.Empty();
    strHitPoints.Empty();
    strToHit.Empty();
    strDamage.Empty();
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const CGameRules& rules = pGame->GetRules();
    const CDerivedStats& stats = GetActiveStats();
    const CDerivedStats& bonus = m_bonusStats;
    const CObjectSpecifier type = GetAIType();
    const uint8_t nClass = type.GetClass();

    // ---- Hit points ----
    RecordTextAppend(strHitPoints, "%s: %d", static_cast<const char*>(RecordTextLabel(kRecordTextCurrentHP)),
                     int32_t(m_baseStats.m_hitPoints));
    RecordTextAppend(strHitPoints, "\n%s: %d", static_cast<const char*>(RecordTextLabel(kRecordTextMaximumHP)),
                     stats.GetStat(kRecordTextMaxHPStat));
    const CString strHitPointsLabel = RecordTextLabel(kRecordTextHitPoints);
    if (bonus.GetStat(kRecordTextMaxHPStat) != 0)
        RecordTextAppend(strHitPoints, "\n%s: %d", static_cast<const char*>(strHitPointsLabel),
                         bonus.GetStat(kRecordTextMaxHPStat));
    uint8_t nFirst, nSecond;
    type.SplitMultiClass(GetFlags(), nFirst, nSecond);
    // A dual-classed creature's row is its current class's without a kit;
    // any other reads its kit from the record, where the kit is kept.
    const int32_t nLevel = stats.GetStat(kRecordTextLevelStat);
    const int32_t nDice = nClass != nFirst ? rules.GetClassHitDiceValue(nFirst, CGameRules::kNoKit, nLevel)
                                           : rules.GetClassHitDiceValue(nClass, GetKitRaw(), nLevel);
    if (nDice != 0)
        RecordTextAppend(strHitPoints, "\n%s %s: %+d", static_cast<const char*>(RecordTextLabel(kRecordTextClassDice)),
                         static_cast<const char*>(strHitPointsLabel), nDice);
    int32_t nConBonus = 0, nMinRoll = 0;
    rules.GetConHitPointBonus(nFirst != nSecond ? nFirst : nClass, uint8_t(stats.GetStat(kRecordTextConStat)),
                              nConBonus, nMinRoll);
    const CString strBonus = RecordTextLabel(kRecordTextBonus);
    if (nConBonus != 0)
        RecordTextAppend(strHitPoints, "\n%s %s: %+d", static_cast<const char*>(strBonus),
                         static_cast<const char*>(strHitPointsLabel), nConBonus);

    // ---- Armour class: dexterity first ----
    const int32_t nDexAC = ReadRuleCell("DEXMOD", 2, stats.GetStat(kRecordTextDexterityStat));
    RecordTextPair(strArmorClass, nDexAC, nDexAC, "\n%s: %+d", "\n%s: %d", RecordTextLabel(kRecordTextDexterity));

    // ---- To-hit: the base value and its bonus ----
    RecordTextAppend(strToHit, "%s: %d", static_cast<const char*>(RecordTextLabel(kRecordTextBaseToHit)),
                     int32_t(m_baseStats.m_thac0));
    const CString strToHitLabel = RecordTextLabel(kRecordTextToHit);
    if (bonus.GetStat(kRecordTextThac0Stat) != 0)
        RecordTextAppend(strToHit, "\n%s: %d", static_cast<const char*>(strToHitLabel),
                         bonus.GetStat(kRecordTextThac0Stat));

    // ---- The item loop ----
    CRecordTextParts parts;
    for (uint8_t nSlot : kRecordTextSlots) {
        const CItem* pItem = m_equipment.m_items[nSlot];
        if (pItem == nullptr)
            continue;
        const CString strName = RecordTextName(pItem);
        if (nSlot == m_equipment.m_selectedWeapon) {
            // The selected weapon's lines, to hit and to damage.
            const uint16_t nAbility = m_equipment.m_selectedWeaponAbility;
            const uint8_t* pAbility = RecordTextAbility(pItem, nAbility);
            int32_t nLauncherSlot = 0;
            const CItem* pLauncher = GetLauncher(pAbility, nLauncherSlot);
            const uint8_t* pLauncherAbility = pLauncher != nullptr ? pLauncher->GetAbility(0) : nullptr;
            const CString strLauncher = RecordTextName(pLauncher);
            const uint32_t dwFlags = RecordTextFlagsOf(pAbility) | RecordTextFlagsOf(pLauncherAbility);
            const bool bFist = pItem->GetItemType() == kRecordTextFistCategory;
            // Each to-hit term is shown negated; most add to the weapon's sum.
            int32_t nSum = 0;
            auto toHit = [&](int32_t v, const CString& strLabel, bool bAdd) {
                RecordTextPair(strToHit, v, -v, "\n%s: %d", "\n%s: %+d", strLabel);
                if (bAdd)
                    nSum += v;
            };
            if (bFist) {
                const int32_t v = stats.GetStat(kRecordTextFistToHitStat);
                RecordTextPair(strToHit, v, -v, "\n%s %s: %d", "\n%s %s: %+d", strName, strBonus);
                nSum += v;
            }
            if ((dwFlags & kRecordTextStrengthToHit) != 0) {
                toHit(ReadRuleCell("STRMOD", 0, stats.GetStat(kRecordTextStrengthStat)),
                      RecordTextLabel(kRecordTextStrength), true);
                toHit(ReadRuleCell("STRMODEX", 0, stats.GetStat(kRecordTextStrengthExtraStat)),
                      RecordTextLabel(kRecordTextStrengthExtra), true);
            }
            if (RecordTextShootsOrLaunches(pAbility)) {
                toHit(ReadRuleCell("DEXMOD", 1, stats.GetStat(kRecordTextDexterityStat)),
                      RecordTextLabel(kRecordTextDexterityMissile), true);
                toHit(stats.GetStat(kRecordTextMissileToHitStat), RecordTextLabel(kRecordTextMissile), true);
            }
            toHit(RecordTextToHitOf(pAbility), strName, true);
            toHit(bonus.GetStat(kRecordTextToHitModStat), strBonus, false);
            const int16_t nProficiency =
                int16_t(pLauncher != nullptr ? pLauncher->GetProficiencyType() : pItem->GetProficiencyType());
            const int32_t nProficiencyLevel = GetProficiency(nProficiency);
            const CString strProficiency = RecordTextLabel(kRecordTextProficiency);
            toHit(nProficiencyLevel == 0 ? -rules.GetZeroSkillThac0(nClass, GetKitRaw())
                                         : ReadRuleCell("WSPECIAL", 0, nProficiencyLevel),
                  strProficiency, true);
            CString strRace;
            rules.GetRaceName(strRace, type.GetRace());
            toHit(rules.GetRaceThac0Bonus(nProficiency, type.GetRace()), strRace, true);
            if (pLauncherAbility != nullptr)
                toHit(RecordTextToHitOf(pLauncherAbility), strLauncher, false);
            // What the rebuild gave the hand beyond the terms shown.
            const CItem* pOffHand = RecordTextOffHandWeapon(m_equipment);
            const int32_t nRest = stats.GetStat(kRecordTextMainToHitStat) - nSum;
            const uint8_t* pOffAbility = pOffHand != nullptr ? pOffHand->GetAbility(nAbility) : nullptr;
            int32_t nOffLevel = 0;
            if (pOffHand != nullptr) {
                RecordTextPair(strToHit, nRest, -nRest, "\n%s-%s: %d", "\n%s-%s: %+d",
                               RecordTextLabel(kRecordTextMainHand), strName);
                if (pOffAbility != nullptr) {
                    const int32_t nOffTotal = stats.GetStat(kRecordTextOffToHitStat);
                    RecordTextPair(strToHit, nOffTotal, -(nOffTotal - nSum), "\n%s-%s: %d", "\n%s-%s: %+d",
                                   RecordTextLabel(kRecordTextOffHand), RecordTextName(pOffHand));
                }
                nOffLevel = GetProficiency(int16_t(pOffHand->GetProficiencyType()));
            } else if (pLauncherAbility == nullptr) {
                RecordTextPair(strToHit, nRest, -nRest, "\n%s %s: %d", "\n%s %s: %+d", strName, strToHitLabel);
            }

            // Damage: each hand's dice, its bonus statistic and, when
            // trained, its proficiency's damage bonus.
            auto handDamage = [&](const CString& strHand, const uint8_t* pHandAbility, int16_t nBonusStat, int32_t nLevel) {
                RecordTextDiceLine(strDamage, strHand, pHandAbility);
                const int32_t nBonus = bonus.GetStat(nBonusStat);
                RecordTextPair(strDamage, nBonus, nBonus, "\n%s: %+d", "\n%s: %d", strBonus);
                if (nLevel != 0) {
                    const int32_t v = ReadRuleCell("WSPECIAL", 1, nLevel);
                    RecordTextPair(strDamage, v, v, "\n%s: %+d", "\n%s: %d", strProficiency);
                }
            };
            handDamage(strName, pAbility, kRecordTextMainDamageStat, nProficiencyLevel);
            if (pOffAbility != nullptr)
                handDamage(RecordTextName(pOffHand), pOffAbility, kRecordTextOffDamageStat, nOffLevel);
            if (pLauncherAbility != nullptr) {
                const int32_t nLauncherBonus = ReadLE16(pLauncherAbility + kRecordTextDamageBonusAt);
                if (nLauncherBonus != 0)
                    RecordTextAppend(strDamage, "\n%s: +%d", static_cast<const char*>(strLauncher), nLauncherBonus);
            }
            const int32_t nDamageMod = bonus.GetStat(kRecordTextDamageStat);
            RecordTextPair(strDamage, nDamageMod, nDamageMod, "\n%s: %+d", "\n%s: %d", strBonus);
            if (bFist) {
                const int32_t v = stats.GetStat(kRecordTextFistDamageStat);
                RecordTextPair(strDamage, v, v, "\n%s %s: %+d", "\n%s %s: %d", strName, strBonus);
            }
            if (pAbility[kRecordTextAbilityType] != kAbilityRanged) {
                int16_t nStyle = 0;
                const CItem* pSlot9 = m_equipment.m_items[CGameSpriteEquipment::kOffHandSlot];
                if ((pItem->GetFlags() & CItem::kTwoHanded) != 0)
                    nStyle = kStyleTwoHanded;
                else if (!bFist)
                    nStyle = pSlot9 == nullptr ? kStyleSingleWeapon
                             : pSlot9->GetItemType() == kRecordTextShieldCategory ? kStyleWeaponAndShield
                                                                                  : kStyleTwoWeapons;
                if (nStyle != 0) {
                    int32_t nRight = 0, nLeft = 0, nACBase = 0, nACMissile = 0;
                    rules.GetWeaponStyleBonus(nStyle, GetProficiency(nStyle), &nRight, &nLeft, nullptr, nullptr,
                                              &nACBase, &nACMissile, nullptr, nullptr);
                    const CString strStyle = RecordTextLabel(uint32_t(rules.FindWeaponProficiency(nStyle)));
                    RecordTextPair(strDamage, nRight, nRight, "\n%s: %+d", "\n%s: %d", strStyle);
                    RecordTextPair(strDamage, nLeft, nLeft, "\n%s: %+d", "\n%s: %+d", strStyle);
                    RecordTextPair(parts.strStyleAC, nACBase, nACBase, "\n%s\n%s: %+d", "\n%s\n%s: %+d", strStyle,
                                   RecordTextLabel(kRecordTextStyleAC));
                    RecordTextPair(parts.strStyleAC, nACMissile, nACMissile, "\n%s\n%s: %+d", "\n%s\n%s: %+d",
                                   strStyle, RecordTextLabel(kRecordTextMissile));
                }
            }
            if ((dwFlags & kRecordTextStrengthToDamage) != 0) {
                const int32_t v = RecordTextStrengthDamage(stats);
                RecordTextPair(strDamage, v, v, "\n%s: %+d", "\n%s: %d", RecordTextLabel(kRecordTextStrengthDamage));
            }
            if (RecordTextShootsOrLaunches(pAbility)) {
                const int32_t v = stats.GetStat(kRecordTextMissileDamageStat);
                RecordTextPair(strDamage, v, v, "\n%s: %+d", "\n%s: %d", RecordTextLabel(kRecordTextMissile));
            }
        }

        // Every listed item: what its equipping effects do while it is worn,
        // looked at through effects made for the look alone.
        const int32_t nEffects = pItem->GetEquippingEffectCount();
        for (int32_t n = 0; n < nEffects; n++) {
            CGameEffect* pEffect = pItem->CreateEquippingEffect(n);
            if (pEffect == nullptr)
                continue;
            const int32_t nParam1 = int32_t(pEffect->GetParam1());
            const uint32_t nParam2 = pEffect->GetParam2();
            if (pEffect->GetTimingMode() == kRecordTextWhileEquipped) {
                if (pEffect->GetOpcode() == kRecordTextACOpcode && nParam2 == 0) {
                    RecordTextPair(parts.strItemAC, nParam1, -nParam1, "\n%s: %d", "\n%s: %+d", strName);
                    parts.nItemAC -= nParam1;
                } else if (pEffect->GetOpcode() == kRecordTextACOpcode && nParam2 == kRecordTextSetsBase) {
                    CString strLine;
                    strLine.Format("\n%s\n%s: %d", static_cast<const char*>(strName),
                                   static_cast<const char*>(RecordTextLabel(kRecordTextBaseAC)), nParam1);
                    // In front of everything written so far, the items'
                    // lines included.
                    strArmorClass = strLine + strArmorClass + parts.strItemAC;
                    parts.strItemAC.Empty();
                    parts.bBaseSetByItem = true;
                } else if (pEffect->GetOpcode() == kRecordTextDamageOpcode && nParam2 == 0) {
                    RecordTextAppend(parts.strItemDamage, "\n%s: +%d", static_cast<const char*>(strName), nParam1);
                }
            }
            delete pEffect;
        }
    }

    // ---- Armour class: the items, the style, the bonus, the base ----
    strArmorClass += parts.strItemAC;
    strArmorClass += parts.strStyleAC;
    const int32_t nBonusAC = int16_t(bonus.GetStat(kRecordTextACStat)) - parts.nItemAC;
    RecordTextPair(strArmorClass, nBonusAC, nBonusAC, "\n%s: %+d", "\n%s: %d", strBonus);
    if (!parts.bBaseSetByItem) {
        CString strLine;
        strLine.Format("\n%s: %d", static_cast<const char*>(RecordTextLabel(kRecordTextBaseAC)),
                       int32_t(m_baseStats.m_armorClass));
        strArmorClass = strLine + strArmorClass;
    }

    // ---- Damage: the items' lines, then the attacks per round ----
    strDamage += parts.strItemDamage;
    RecordTextAppend(strDamage, "\n%s: ", static_cast<const char*>(RecordTextLabel(kRecordTextAttacks)));
    const int32_t a = stats.GetStat(kRecordTextAttacksStat);
    // Codes 6-10 stand for half an attack more than the code less 6.
    if ((stats.m_generalState & kRecordTextHasted) != 0 &&
        !m_equippedEffects.HasEffect(kRecordTextAttacksOpcode, kRecordTextAttacksSet))
        RecordTextAppend(strDamage, "%d", a <= 5 ? 2 * a : 2 * (a - 6) + 1);
    else if (a > 5)
        RecordTextAppend(strDamage, "%d/2", 2 * a - 11);
    else
        RecordTextAppend(strDamage, "%d", a);
}

namespace {

// The least and the most one blow of a hand deals.
struct CRecordTextRange {
    int32_t nMin = 0;
    int32_t nMax = 0;
};

}  // namespace

static CRecordTextRange RecordTextDamageRange(CGameSprite& sprite, bool bOffHand)
{
    const CGameSpriteEquipment& equipment = sprite.GetEquipment();
    const CDerivedStats& stats = sprite.GetActiveStats();
    const CItem* pWeapon = RecordTextSelectedWeapon(equipment);
    const uint16_t nAbility = equipment.m_selectedWeaponAbility;
    const uint8_t* pMain = RecordTextAbility(pWeapon, nAbility);
    const CItem* pSlot9 = equipment.m_items[CGameSpriteEquipment::kOffHandSlot];
    const CItem* pOffHand = RecordTextOffHandWeapon(equipment);
    const uint8_t* pOff = RecordTextAbility(pOffHand, nAbility);
    const uint16_t nCategory = pWeapon != nullptr ? pWeapon->GetItemType() : 0;
    CVisGame* pGame = Game();
    int32_t nMainSum = 0, nOffSum = 0;
    if (nCategory == kRecordTextFistCategory)
        nMainSum += stats.GetStat(kRecordTextFistDamageStat);
    if (pMain[kRecordTextAbilityType] != CGameSprite::kAbilityRanged && nCategory != kRecordTextFistCategory &&
        pGame != nullptr) {
        int16_t nStyle;
        if (pWeapon != nullptr && (pWeapon->GetFlags() & CItem::kTwoHanded) != 0)
            nStyle = CGameSprite::kStyleTwoHanded;
        else if (pSlot9 == nullptr ||
                 (pOffHand != nullptr && pWeapon == equipment.m_items[CGameSpriteEquipment::kCreatedWeaponSlot]))
            nStyle = CGameSprite::kStyleSingleWeapon;
        else if (pSlot9->GetItemType() == kRecordTextShieldCategory)
            nStyle = CGameSprite::kStyleWeaponAndShield;
        else
            nStyle = CGameSprite::kStyleTwoWeapons;
        int32_t nRight = 0, nLeft = 0;
        pGame->GetRules().GetWeaponStyleBonus(nStyle, sprite.GetProficiency(nStyle), &nRight, &nLeft, nullptr,
                                              nullptr, nullptr, nullptr, nullptr, nullptr);
        nMainSum += nRight;
        nOffSum += nLeft;
    }
    int32_t nLauncherSlot = 0;
    const CItem* pLauncher = sprite.GetLauncher(pMain, nLauncherSlot);
    const uint8_t* pLauncherAbility = pLauncher != nullptr ? pLauncher->GetAbility(0) : nullptr;
    if (pLauncher != nullptr) {
        if (pLauncherAbility != nullptr)
            nMainSum += ReadLE16(pLauncherAbility + kRecordTextDamageBonusAt);
        nMainSum += stats.GetStat(kRecordTextMissileDamageStat);
    }
    const CItem* pTrained = pLauncher != nullptr ? pLauncher : pWeapon;
    if (pTrained != nullptr)
        nMainSum += ReadRuleCell("WSPECIAL", 1, sprite.GetProficiency(int16_t(pTrained->GetProficiencyType())));
    if (pOffHand != nullptr)
        nOffSum += ReadRuleCell("WSPECIAL", 1, sprite.GetProficiency(int16_t(pOffHand->GetProficiencyType())));
    // Strength as the rebuild left it, not as it stood before.
    const int32_t nStrength = RecordTextStrengthDamage(sprite.GetDerivedStats());
    if (((RecordTextFlagsOf(pMain) | RecordTextFlagsOf(pLauncherAbility)) & kRecordTextStrengthToDamage) != 0)
        nMainSum += nStrength;
    if ((RecordTextFlagsOf(pOff) & kRecordTextStrengthToDamage) != 0)
        nOffSum += nStrength;
    const uint8_t* pHand = bOffHand ? pOff : pMain;
    const int32_t nRest = ReadLE16(pHand + kRecordTextDamageBonusAt) + (bOffHand ? nOffSum : nMainSum) +
                          stats.GetStat(kRecordTextDamageStat);
    CRecordTextRange range;
    range.nMin = pHand[kRecordTextDiceCountAt] + nRest;
    range.nMax = pHand[kRecordTextDiceCountAt] * pHand[kRecordTextDiceSidesAt] + nRest;
    return range;
}

int32_t CGameSprite::GetDamageRangeMin(bool bOffHand)
{
    return RecordTextDamageRange(*this, bOffHand).nMin;
}

int32_t CGameSprite::GetDamageRangeMax(bool bOffHand)
{
    return RecordTextDamageRange(*this, bOffHand).nMax;
}

int32_t CGameSprite::GetMainHandThac0()
{
    if (RecordTextSelectedWeapon(m_equipment) == nullptr)
        SelectWeaponAbility(CGameSpriteEquipment::kFistSlot, 0, 0, 1);
    const CDerivedStats& stats = GetActiveStats();
    return stats.GetStat(kRecordTextThac0Stat) - stats.GetStat(kRecordTextMainToHitStat) -
           stats.GetStat(kRecordTextToHitModStat);
}

int32_t CGameSprite::GetOffHandThac0()
{
    return m_pDerivedStats->GetStat(kRecordTextThac0Stat) - m_pDerivedStats->GetStat(kRecordTextOffToHitStat);
}

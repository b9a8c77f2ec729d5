// The weapons' and fighting style's share of the derived statistics: the
// last step of every rebuild, so it runs for every creature many times a
// second. Everything here reads the block being built (the active block is
// still the previous one), and the rule cells are read in place: tables by
// pointer, rows found by name only when the class, race or style changes.

#include <algorithm>
#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "foundation/ByteOrder.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "resource/2DArray.h"
#include "screens/chargen/ScreenCharGen.h"

namespace {

// Fields of an item ability.
constexpr int kWeaponBonusToHitField = 0x14;
constexpr int kWeaponBonusFlagsField = 0x26;
// A to-hit field of this value marks a weapon that never misses: it adds
// nothing here.
constexpr int16_t kWeaponBonusSureHit = 0x7FFF;
// Ability flags under which strength helps the aim.
constexpr uint32_t kWeaponBonusStrengthFlags = 0x1 | 0x8;

constexpr uint16_t kWeaponBonusShieldCategory = 12;
constexpr uint16_t kWeaponBonusUnarmedCategory = 28;
constexpr uint16_t kWeaponBonusOpcodeAttacks = 1;
constexpr uint32_t kWeaponBonusAttacksOverride = 3;
constexpr uint32_t kWeaponBonusStateSlowed = 0x80000000;
// Attacks codes: 1-5 whole attacks, 6-10 the half attacks 0.5-4.5.
constexpr int32_t kWeaponBonusMostWhole = 5;
constexpr int32_t kWeaponBonusFirstHalf = 6;
constexpr int32_t kWeaponBonusMostHalf = 10;

// Statistics by id, for the style's shares (the rest are read by field:
// attacks 8, strength 36 and 37, dexterity 40, missile aim 72, the hands'
// aim 84 and 85 and damage 86 and 87, slowing 155 and 185, melee 166 and
// 167, missile damage 168, the fist 170 and 171).
constexpr int16_t kWbArmorClass = 2, kWbACMissile = 4, kWbSpeed = 78, kWbToHitMain = 84, kWbToHitOff = 85,
                  kWbDamageMain = 86, kWbDamageOff = 87, kWbCriticalRange = 146;

// The tables read by number. They are members of the rules object, so a
// pointer found once serves for as long as that object lives at that place.
struct CWeaponBonusTables {
    const CGameRules* pRules = nullptr;
    const C2DArray* pDexmod = nullptr;
    const C2DArray* pStrmod = nullptr;
    const C2DArray* pStrmodex = nullptr;
    const C2DArray* pWspecial = nullptr;
    const C2DArray* pWspatck = nullptr;
};

const CWeaponBonusTables& WeaponBonusTables(const CGameRules& rules)
{
    static thread_local CWeaponBonusTables s_tables;
    if (s_tables.pRules != &rules) {
        s_tables.pRules = &rules;
        s_tables.pDexmod = rules.FindTable("DEXMOD");
        s_tables.pStrmod = rules.FindTable("STRMOD");
        s_tables.pStrmodex = rules.FindTable("STRMODEX");
        s_tables.pWspecial = rules.FindTable("WSPECIAL");
        s_tables.pWspatck = rules.FindTable("WSPATCK");
    }
    return s_tables;
}

int32_t WeaponBonusCell(const C2DArray* pTable, int nColumn, int nRow)
{
    return pTable != nullptr ? pTable->GetAtInt(CPoint(nColumn, nRow)) : 0;
}

int32_t WeaponBonusToHitField(const uint8_t* pAbility)
{
    return int16_t(ReadLE16(pAbility + kWeaponBonusToHitField));
}

// An attacks code moved by a change: c above 0 whole attacks more, c below
// 0 |c| - 0.5 more; never past 5 whole attacks or the last half code.
int32_t WeaponBonusAddAttacks(int32_t a, int32_t c)
{
    if (c > 0) {
        if (a < kWeaponBonusFirstHalf)
            return std::min(a + c, kWeaponBonusMostWhole);
        return a + c > kWeaponBonusMostHalf ? kWeaponBonusMostWhole : a + c;
    }
    if (c < 0) {
        if (a < kWeaponBonusFirstHalf)
            return a + 5 - c > kWeaponBonusMostHalf ? kWeaponBonusMostWhole : a + 5 - c;
        return std::min(a - kWeaponBonusFirstHalf - c, kWeaponBonusMostWhole);
    }
    return a;
}

bool WeaponBonusCharGenActive()
{
    if (g_pOstrelMesoth == nullptr)
        return false;
    const CEngine* pActive = g_pOstrelMesoth->GetActiveEngine();
    return pActive != nullptr && pActive == static_cast<const CEngine*>(g_pOstrelMesoth->GetCharGenScreen());
}

}  // namespace

[[gnu::hot]] void CGameSprite::ApplyWeaponBonuses()
{
    CGameSpriteEquipment& equipment = m_equipment;
    const auto selected = [&equipment]() -> CItem* {
        const uint8_t n = equipment.m_selectedWeapon;
        return n < CGameSpriteEquipment::kSlots ? equipment.m_items[n] : nullptr;
    };
    // An empty selected slot falls back to the fist. A fist slot that is
    // empty itself stays as it is: choosing it again would ask for another
    // rebuild on every rebuild.
    if (selected() == nullptr && equipment.m_selectedWeapon != CGameSpriteEquipment::kFistSlot)
        SelectWeaponAbility(CGameSpriteEquipment::kFistSlot, 0, 0, 1);
    m_eOverrideSearch = EOverrideSearch::kPending;
    CItem* pMain = selected();
    CItem* pSlot9 = equipment.m_items[CGameSpriteEquipment::kOffHandSlot];
    CItem* pOffHand =
        pSlot9 != nullptr && pSlot9->GetItemType() != kWeaponBonusShieldCategory ? pSlot9 : nullptr;

    // An empty hand adds nothing (most creatures carry no off-hand weapon).
    if (pMain != nullptr)
        ApplyHandWeaponBonuses(pMain, false);
    if (pOffHand != nullptr)
        ApplyHandWeaponBonuses(pOffHand, true);
    ApplySlowedAttacks();
    m_eOverrideSearch = EOverrideSearch::kEachCall;
    m_pAttacksOverride = nullptr;

    const int16_t nStyle = StyleOfWeaponsInHand();
    CVisGame* pGame = Game();
    if (nStyle == -1 || pGame == nullptr)
        return;
    const CGameRules& rules = pGame->GetRules();
    const int32_t nPoints = m_pDerivedStats->GetStat(nStyle) & 7;
    CWeaponRuleCache& cache = m_weaponRuleCache;
    if (cache.pStyleRules != &rules || cache.nStyle != nStyle || cache.nStylePoints != nPoints) {
        int32_t* v = cache.styleBonus;
        rules.GetWeaponStyleBonus(nStyle, nPoints, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
        cache.pStyleRules = &rules;
        cache.nStyle = nStyle;
        cache.nStylePoints = nPoints;
    }
    const int32_t* v = cache.styleBonus;
    CDerivedStats& stats = *m_pDerivedStats;
    const auto add = [&stats](int16_t nStat, int32_t n) {
        if (n != 0)
            stats.SetStat(nStat, stats.GetStat(nStat) + n);
    };
    add(kWbDamageMain, v[0]);
    add(kWbDamageOff, v[1]);
    add(kWbToHitMain, -v[2]);
    add(kWbToHitOff, -v[3]);
    add(kWbArmorClass, v[4]);
    add(kWbACMissile, v[5]);
    add(kWbSpeed, -v[6]);
    add(kWbCriticalRange, v[7]);
}

[[gnu::hot]] void CGameSprite::ApplyHandWeaponBonuses(CItem* pItem, bool bOffHand)
{
    if (pItem == nullptr)
        return;
    CDerivedStats& stats = *m_pDerivedStats;
    int32_t nToHit = 0, nDamage = 0, nAttacks = 0;
    const uint8_t* pAbility = pItem->GetAbility(m_equipment.m_selectedWeaponAbility);
    if (pAbility != nullptr) {
        CVisGame* pGame = Game();
        const CGameRules* pRules = pGame != nullptr ? &pGame->GetRules() : nullptr;
        const CWeaponBonusTables* pTables = pRules != nullptr ? &WeaponBonusTables(*pRules) : nullptr;
        const auto cell = [pTables](const C2DArray* CWeaponBonusTables::*pTable, int nColumn, int nRow) {
            return pTables != nullptr ? WeaponBonusCell(pTables->*pTable, nColumn, nRow) : 0;
        };
        const uint8_t nClass = m_typeAI.GetClass();
        CWeaponRuleCache& cache = m_weaponRuleCache;
        if (pRules != nullptr &&
            (cache.pClassRules != pRules || cache.nClass != nClass || cache.nKit != GetKitRaw())) {
            cache.pClassRules = pRules;
            cache.nClass = nClass;
            cache.nKit = GetKitRaw();
            cache.nZeroSkillThac0 = pRules->GetZeroSkillThac0(nClass, cache.nKit);
            cache.nUnarmedDivisor = pRules->GetUnarmedDivisor(nClass, cache.nKit);
            int32_t nGets = 0;
            if (const C2DArray* pClasses = pRules->FindTable("CLSWPBON"))
                CGameRules::Scan(pClasses->GetAt("GETS_PROF_APR", pRules->GetClassString(nClass, cache.nKit)), nGets);
            cache.nGetsProficiencyAttacks = nGets;
        }

        // The weapon's own aim, and its launcher's.
        if (WeaponBonusToHitField(pAbility) != kWeaponBonusSureHit)
            nToHit += WeaponBonusToHitField(pAbility);
        int32_t nLauncherSlot = 0;
        const CItem* pLauncher = GetLauncher(pAbility, nLauncherSlot);
        const uint8_t* pLauncherAbility = pLauncher != nullptr ? pLauncher->GetAbility(0) : nullptr;
        if (pLauncherAbility != nullptr)
            nToHit += WeaponBonusToHitField(pLauncherAbility);

        // Training: the better of the weapon's and the launcher's.
        int32_t p = GetProficiencyLevelForItem(pItem, &stats);
        if (pLauncher != nullptr)
            p = std::max(p, GetProficiencyLevelForItem(pLauncher, &stats));
        if (p == 0 && (IsInParty(GetId()) || WeaponBonusCharGenActive())) {
            nToHit -= pRules != nullptr ? cache.nZeroSkillThac0 : 0;
        } else {
            nToHit += cell(&CWeaponBonusTables::pWspecial, 0, p);
            nDamage += cell(&CWeaponBonusTables::pWspecial, 1, p);
            if (pRules != nullptr && cache.nGetsProficiencyAttacks == 1)
                nAttacks = cell(&CWeaponBonusTables::pWspatck, stats.GetWarriorLevel(nClass) - 1, p);
            if (pItem->GetItemType() == kWeaponBonusUnarmedCategory && pRules != nullptr && cache.nUnarmedDivisor > 0) {
                const int32_t nLevel = std::min<int32_t>(stats.GetAverageLevel(nClass), 20);
                const int32_t v = nLevel / cache.nUnarmedDivisor;
                nAttacks = v % 2 == 0 ? std::min(v / 2, 4) : -(v / 2 + 1);
            }
        }

        const uint8_t nType = pAbility[0];
        if (nType == kAbilityRanged || nType == kAbilityLauncher) {
            nToHit += cell(&CWeaponBonusTables::pDexmod, 1, stats.m_DEX) + stats.m_stat72;
            nDamage += int32_t(stats.m_stat168);
        } else {
            nToHit += int32_t(stats.m_stat166);
            nDamage += int32_t(stats.m_stat167);
        }
        const uint32_t nFlags = ReadLE32(pAbility + kWeaponBonusFlagsField) |
                                (pLauncherAbility != nullptr ? ReadLE32(pLauncherAbility + kWeaponBonusFlagsField) : 0);
        if ((nFlags & kWeaponBonusStrengthFlags) != 0) {
            nToHit += cell(&CWeaponBonusTables::pStrmod, 0, stats.m_STR) +
                      cell(&CWeaponBonusTables::pStrmodex, 0, stats.m_STRExtra);
        }
        if (m_equipment.m_selectedWeapon == CGameSpriteEquipment::kFistSlot) {
            nToHit += int32_t(stats.m_stat170);
            nDamage += int32_t(stats.m_stat171);
        }

        // The race's way with this kind of weapon.
        if (pRules != nullptr) {
            const int32_t nProficiency = (pLauncher != nullptr ? pLauncher : pItem)->GetProficiencyType();
            const uint8_t nRace = m_typeAI.GetRace();
            CWeaponRuleCache::CRace& race = cache.race[bOffHand ? 1 : 0];
            if (race.pRules != pRules || race.nRace != nRace || race.nProficiency != nProficiency) {
                race.pRules = pRules;
                race.nRace = nRace;
                race.nProficiency = nProficiency;
                race.nBonus = pRules->GetRaceThac0Bonus(nProficiency, nRace);
            }
            nToHit += race.nBonus;
        }

        if (bOffHand) {
            stats.m_stat85 = uint32_t(int32_t(stats.m_stat85) + nToHit);
            stats.m_stat87 = uint32_t(int32_t(stats.m_stat87) + nDamage);
            // The second weapon is one more attack, whatever the training.
            nAttacks = 1;
        } else {
            stats.m_stat84 = uint32_t(int32_t(stats.m_stat84) + nToHit);
            stats.m_stat86 = uint32_t(int32_t(stats.m_stat86) + nDamage);
        }
    }

    const int32_t a = stats.m_numberOfAttacks;
    if (a == 0)
        return;
    // A set number of attacks holds against every change of the weapons.
    if (const CGameEffect* pOverride = AttacksOverride()) {
        // Kept to the codes there are, as the override's own apply keeps it.
        stats.m_numberOfAttacks = int16_t(std::clamp(int32_t(pOverride->GetParam1()), 0, kWeaponBonusMostHalf));
        return;
    }
    stats.m_numberOfAttacks = int16_t(WeaponBonusAddAttacks(a, nAttacks));
}

[[gnu::hot]] void CGameSprite::ApplySlowedAttacks()
{
    CDerivedStats& stats = *m_pDerivedStats;
    const int32_t a = stats.m_numberOfAttacks;
    if ((stats.m_generalState & kWeaponBonusStateSlowed) == 0 || stats.m_stat155 != 0 || a == 0 ||
        AttacksOverride() != nullptr)
        return;
    // The slow halves the attacks, written again as a code: an odd n ends
    // in a half attack. Statistic 185 rounds the halving down.
    int32_t n;
    if (stats.m_stat185 == 0)
        n = a < kWeaponBonusFirstHalf ? a + 1 : a - 5;
    else
        n = a < kWeaponBonusFirstHalf ? a : a - 5;
    stats.m_numberOfAttacks = int16_t(n % 2 != 0 ? n / 2 + 6 : n / 2);
}

const CGameEffect* CGameSprite::AttacksOverride()
{
    if (m_eOverrideSearch == EOverrideSearch::kDone)
        return m_pAttacksOverride;
    const CGameEffect* pFound = m_equippedEffects.GetEffect(kWeaponBonusOpcodeAttacks, kWeaponBonusAttacksOverride);
    if (m_eOverrideSearch == EOverrideSearch::kPending) {
        m_pAttacksOverride = pFound;
        m_eOverrideSearch = EOverrideSearch::kDone;
    }
    return pFound;
}

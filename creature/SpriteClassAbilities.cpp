// Class abilities: what a creature's classes give it level by level, read
// from the class-ability tables (a column per level, a row per ability
// slot), and the upkeep that goes with a level change: the monk's fist, the
// class-bound innate abilities, the priest books and the special innate
// abilities of character generation.
//
// Nothing here is stored: the grants live on as known spells, memorised
// innate abilities and effects, and taking them back finds the same things
// again.
#include <cstring>
#include <memory>
#include <vector>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpellLink.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "foundation/Numeric.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "resource/2DArray.h"
#include "script/SpellRelease.h"

namespace {

constexpr uint8_t kClassAbilityMonk = 20;

// The level measures of a derived-statistics block.
enum class EAbilityLevelSource : uint8_t { Wizard, Warrior, Priest, Thief };

struct CClassAbilityPart {
    uint8_t nClassKey;
    EAbilityLevelSource source;
};

struct CClassAbilityParts {
    int nCount;
    CClassAbilityPart parts[3];
};

// The parts of class ids 1-20, in the order their grants come; any other
// id counts as a fighter.
CClassAbilityParts ClassAbilityPartsOf(uint8_t nClass)
{
    using E = EAbilityLevelSource;
    static constexpr CClassAbilityParts kParts[] = {
        {1, {{1, E::Wizard}}},
        {1, {{2, E::Warrior}}},
        {1, {{3, E::Priest}}},
        {1, {{4, E::Thief}}},
        {1, {{5, E::Thief}}},
        {1, {{6, E::Warrior}}},
        {2, {{1, E::Wizard}, {2, E::Warrior}}},
        {2, {{3, E::Priest}, {2, E::Warrior}}},
        {2, {{4, E::Thief}, {2, E::Warrior}}},
        {3, {{1, E::Wizard}, {4, E::Thief}, {2, E::Warrior}}},
        {1, {{11, E::Priest}}},
        {1, {{12, E::Warrior}}},
        {2, {{1, E::Wizard}, {4, E::Thief}}},
        {2, {{3, E::Priest}, {1, E::Wizard}}},
        {2, {{3, E::Priest}, {4, E::Thief}}},
        {2, {{11, E::Priest}, {2, E::Warrior}}},
        {3, {{3, E::Priest}, {2, E::Warrior}, {1, E::Wizard}}},
        {2, {{3, E::Priest}, {12, E::Warrior}}},
        {1, {{19, E::Wizard}}},
        {1, {{20, E::Thief}}},
    };
    if (nClass >= 1 && nClass <= 20)
        return kParts[nClass - 1];
    return {1, {{2, E::Warrior}}};
}

uint8_t ClassAbilityLevel(const CDerivedStats& stats, uint8_t nClass, EAbilityLevelSource source)
{
    switch (source) {
    case EAbilityLevelSource::Wizard: return uint8_t(stats.GetMageLevel(nClass));
    case EAbilityLevelSource::Warrior: return uint8_t(stats.GetWarriorLevel(nClass));
    case EAbilityLevelSource::Priest: return uint8_t(stats.GetPriestLevel(nClass));
    default: return uint8_t(stats.GetThiefLevel(nClass));
    }
}

// Each part's levels gained since the older block (negative when lost).
void ClassAbilityCounts(const CDerivedStats& now, const CDerivedStats& older, uint8_t nClass,
                        const CClassAbilityParts& parts, int16_t (&counts)[3])
{
    for (int i = 0; i < parts.nCount; i++)
        counts[i] = int16_t(ClassAbilityLevel(now, nClass, parts.parts[i].source) -
                            ClassAbilityLevel(older, nClass, parts.parts[i].source));
}

CResRef ClassAbilityName(const char* psz)
{
    CResRef name;
    name = psz;
    return name;
}

bool IsInnateNamed(const char (&entry)[8], const char* psz)
{
    const CResRef name = ClassAbilityName(psz);
    return memcmp(entry, name.GetBytes(), sizeof entry) == 0;
}

// The group (0-2) of a special innate ability, -1 for any other name.
int SpecialInnateGroup(const char (&entry)[8])
{
    static const char* const kGroups[3][4] = {
        {"SPIN101", "SPIN104", "SPIN200", "SPIN202"},
        {"SPIN102", "SPIN105", "SPIN201", "SPIN203"},
        {"SPIN103", "SPIN106", nullptr, nullptr},
    };
    for (int nGroup = 0; nGroup < 3; nGroup++) {
        for (const char* psz : kGroups[nGroup]) {
            if (psz != nullptr && IsInnateNamed(entry, psz))
                return nGroup;
        }
    }
    return -1;
}

// The share (percent) of the second choice of each group when the special
// innate abilities are drawn, by alignment.
int32_t SpecialInnateShare(uint8_t nAlignment)
{
    switch (nAlignment) {
    case 0x11: return 0;
    case 0x13: return 80;
    case 0x21: return 10;
    case 0x23: return 90;
    case 0x31: return 20;
    case 0x33: return 100;
    default: return 50;
    }
}

}  // namespace

// ---- Level changes

void CGameSprite::AddClassAbilities(const CDerivedStats& older, int32_t bFeedback)
{
    const uint8_t nClass = GetStoredAIType().GetClass();
    const CClassAbilityParts parts = ClassAbilityPartsOf(nClass);
    // The counts first: the grants must not see a block changed under them.
    int16_t counts[3];
    ClassAbilityCounts(GetActiveStats(), older, nClass, parts, counts);
    for (int i = 0; i < parts.nCount; i++)
        GrantClassAbilities(parts.parts[i].nClassKey, counts[i], bFeedback != 0);
}

void CGameSprite::RemoveClassAbilities(const CDerivedStats& older)
{
    const uint8_t nClass = GetStoredAIType().GetClass();
    const CClassAbilityParts parts = ClassAbilityPartsOf(nClass);
    int16_t counts[3];
    ClassAbilityCounts(GetActiveStats(), older, nClass, parts, counts);
    for (int i = 0; i < parts.nCount; i++)
        RevokeClassAbilities(parts.parts[i].nClassKey, counts[i]);
}

void CGameSprite::GrantClassAbilities(uint8_t nClassKey, int16_t nCount, bool bFeedback)
{
    WalkClassAbilities(nClassKey, nCount, true, bFeedback);
}

void CGameSprite::RevokeClassAbilities(uint8_t nClassKey, int16_t nCount)
{
    WalkClassAbilities(nClassKey, nCount, false, false);
}

const C2DArray* CGameSprite::GetClassAbilityTableFor(uint8_t nClassKey) const
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return nullptr;
    const CGameRules& rules = pGame->GetRules();
    if (nClassKey == 12 && (GetFlags() & kFlagFallenRanger) != 0)
        return rules.FindTable("CLABRN05");
    if (nClassKey == 6 && (GetFlags() & kFlagFallenPaladin) != 0)
        return rules.FindTable("CLABPA05");
    return rules.GetClassAbilityTable(nClassKey, GetKitRaw());
}

// Columns from (level - count) up to the part's level, every row of each
// top to bottom. A count of -1 starts at the first level; a count that
// starts beyond the level walks nothing.
void CGameSprite::WalkClassAbilities(uint8_t nClassKey, int16_t nCount, bool bGrant, bool bFeedback)
{
    if (const C2DArray* pTable = GetClassAbilityTableFor(nClassKey)) {
        const int32_t nLevel = GetActiveStats().GetClassLevel(GetAIType().GetClass(), nClassKey);
        const int32_t nFirst = nCount == -1 ? 0 : nLevel - nCount;
        const CString strDefault = pTable->GetDefault();
        const int32_t nRows = pTable->GetHeight();
        for (int32_t c = nFirst; c < nLevel && c < pTable->GetWidth(); c++) {
            for (int32_t r = 0; r < nRows; r++) {
                const CString strCell = pTable->GetAt(CPoint(c, r));
                if (strCell == strDefault || strCell.GetLength() < 3)
                    continue;
                const char* psz = strCell;
                const bool bCast = strncmp(psz, "AP_", 3) == 0;
                if (!bCast && strncmp(psz, "GA_", 3) != 0)
                    continue;
                const CResRef name = ClassAbilityName(psz + 3);
                if (bGrant && bCast)
                    CastSpell(name, this, false, -1, nullptr, true, false);
                else if (bGrant)
                    AddSpell(name, bFeedback);
                else if (bCast)
                    RemoveSpellEffects(name);
                else
                    RemoveSpell(name);
            }
        }
    }
    if (GetAIType().GetClass() == kClassAbilityMonk)
        UpdateMonkFist();
}

// The effects are made as the cast made them, aimed at the creature by
// itself, and each is found again by comparison.
void CGameSprite::RemoveSpellEffects(const CResRef& spell)
{
    CSpellLink link(spell);
    if (!link.IsValid())
        return;
    const int32_t nAbility = spell_release::ChooseAbility(link, GetCasterLevel(link, true));
    const uint8_t* pAbility = link.GetAbility(nAbility);
    if (pAbility == nullptr)
        return;
    const int32_t nEffects = ReadLE16(pAbility + CSpellLink::kAbilityEffectCount);
    for (int32_t n = 0; n < nEffects; n++) {
        std::unique_ptr<CGameEffect> pEffect(link.CreateAbilityEffect(nAbility, n, this));
        if (pEffect == nullptr)
            continue;
        pEffect->SetSourcePoint(GetPosition());
        pEffect->SetTargetPoint(GetPosition().x, GetPosition().y);
        pEffect->SetSourceId(GetId(), GetId());
        if (!m_timedEffects.RemoveMatchingEffect(*pEffect, *this, false))
            m_equippedEffects.RemoveMatchingEffect(*pEffect, *this, false);
    }
}

// ---- Upkeep of a level change

void CGameSprite::UpdateMonkFist()
{
    if (GetAIType().GetClass() != kClassAbilityMonk)
        return;
    constexpr int kFist = CGameSpriteEquipment::kFistSlot;
    CItem*& pFist = m_equipment.m_items[kFist];
    if (m_equipment.m_selectedWeapon == kFist && pFist != nullptr)
        pFist->Unequip(this, kFist, false, false);
    delete pFist;
    pFist = nullptr;
    const uint32_t nLevel = uint8_t(GetActiveStats().GetAverageLevel(kClassAbilityMonk));
    CResRef name;
    if (CVisGame* pGame = Game())
        name = pGame->GetRules().GetMonkFistItem(int32_t(nLevel));
    pFist = new CItem(name, 0, 0, 0, 0, 0);
    if (m_equipment.m_selectedWeapon == kFist)
        pFist->Equip(this, kFist, false);
    m_baseStats.m_acMissileMod = int16_t(-int32_t(nLevel / 3));
    m_baseStats.m_numberOfAttacks = 1;
}

void CGameSprite::UpdateInnateAvailability()
{
    const CObjectSpecifier& saved = GetStoredAIType();
    const bool bDruid = saved.MatchClass(11);
    const bool bRanger = saved.MatchClass(12);
    const bool bPaladin = saved.MatchClass(6);
    for (CMemorizedSpellList& level : m_memorizedSpellsInnate) {
        for (CMemorizedSpell& entry : level) {
            bool bUsable = true;
            if (IsInnateNamed(entry.m_resRef, "SPIN107") || IsInnateNamed(entry.m_resRef, "SPIN110") ||
                IsInnateNamed(entry.m_resRef, "SPIN111"))
                bUsable = bDruid;
            else if (IsInnateNamed(entry.m_resRef, "SPIN108"))
                bUsable = bRanger;
            else if (IsInnateNamed(entry.m_resRef, "SPIN109"))
                bUsable = bPaladin;
            entry.m_wFlags = uint16_t(bUsable ? entry.m_wFlags & ~2u : entry.m_wFlags | 2u);
        }
    }
}

void CGameSprite::LearnAllPriestSpells()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const CGameRules& rules = pGame->GetRules();
    const CObjectSpecifier& saved = GetStoredAIType();
    const bool bPriestLike = saved.MatchClass(3) || (saved.MatchClass(6) && (GetKit() & 0x10) == 0);
    const bool bNatureLike = saved.MatchClass(11) || saved.MatchClass(12);
    for (int nLevel = 1; nLevel <= CreatureRecord::kPriestLevels; nLevel++) {
        if (GetMemorizationInfo(0, nLevel - 1) == nullptr ||
            GetActiveStats().m_priestMemorization[nLevel - 1].m_wNumMemorizable == 0)
            continue;
        const int32_t nCount = rules.GetPriestSpellTableValue(nLevel);
        for (int32_t n = 0; n < nCount; n++) {
            const CResRef name = CGameRules::GetPriestSpellResref(nLevel, n);
            if (name.IsEmpty() || rules.IsHiddenSpell(name.GetResRefStr()) == 1)
                continue;
            const CSpellLink link(name);
            if (!link.IsValid())
                continue;
            const uint32_t nExclusion = link.GetExclusionFlags();
            if (CGameRules::IsAlignmentAllowed(int32_t(nExclusion), saved.GetAlignment()) == 0)
                continue;
            if ((bPriestLike && (nExclusion & 0x40000000) == 0) || (bNatureLike && (nExclusion & 0x80000000) == 0))
                AddKnownSpellPriest(name, uint16_t(nLevel - 1));
        }
    }
}

void CGameSprite::ResetInnateAbilities(bool bVariant)
{
    int counts[3] = {};
    std::vector<CResRef> kept;
    for (const CMemorizedSpellList& level : m_memorizedSpellsInnate) {
        for (const CMemorizedSpell& entry : level) {
            const int nGroup = SpecialInnateGroup(entry.m_resRef);
            bool bKeep;
            if (nGroup >= 0) {
                bKeep = counts[nGroup] < 2;
                counts[nGroup] += bKeep ? 1 : 0;
            } else {
                bKeep = (entry.m_resRef[2] == 'C' && entry.m_resRef[3] == 'L') ||
                        IsInnateNamed(entry.m_resRef, "SPPR731") || IsInnateNamed(entry.m_resRef, "SPPR732");
            }
            if (bKeep) {
                CResRef name;
                name.CopyResRef(reinterpret_cast<const uint8_t*>(entry.m_resRef));
                kept.push_back(name);
            }
        }
    }
    ClearSpellBookInnate();
    for (const CResRef& name : kept)
        AddSpell(name, true);
    if (counts[0] == 2 && counts[1] == 2 && counts[2] == 2)
        return;
    const int32_t p = SpecialInnateShare(GetAIType().GetAlignment());
    // The first name of each pair comes at r >= p, the second below it.
    static const char* const kDraws[2][3][2] = {
        {{"SPIN101", "SPIN104"}, {"SPIN102", "SPIN105"}, {"SPIN103", "SPIN106"}},
        {{"SPIN200", "SPIN202"}, {"SPIN201", "SPIN203"}, {"SPIN103", "SPIN106"}},
    };
    for (int nGroup = 0; nGroup < 3; nGroup++) {
        for (; counts[nGroup] < 2; counts[nGroup]++) {
            const int32_t r = RandomRange(100);
            AddSpell(ClassAbilityName(kDraws[bVariant ? 1 : 0][nGroup][r >= p ? 0 : 1]), true);
        }
    }
}

// Memorised copies spent by casts and given back, the level slots of
// casters who memorise every known spell of a level at once (class 19),
// lists cut down when a limit falls, and the display order of the lists.

#include <algorithm>
#include <cstring>
#include <map>

#include "creature/GameSprite.h"
#include "creature/SpellLink.h"

using namespace CreatureRecord;

namespace {

constexpr uint8_t kClassLevelSlots = 19;
constexpr uint16_t kSpellButton = 1;

bool SameName(const CMemorizedSpell& copy, const CResRef& spell)
{
    return memcmp(copy.m_resRef, spell.GetBytes(), sizeof(CResRef)) == 0;
}

CResRef MemorizedName(const CMemorizedSpell& copy)
{
    CResRef name;
    name.CopyResRef(reinterpret_cast<const uint8_t*>(copy.m_resRef));
    return name;
}

bool IsCastable(const CMemorizedSpell& copy) { return (copy.m_wFlags & CGameSprite::kCastable) != 0; }

}  // namespace

void CGameSprite::AdjustSpellButtons(const CResRef& spell, int32_t nDelta)
{
    AdjustQuickButtonCount(CAbilityId::OfSpell(spell), nDelta, false, false);
}

// ---- Spending and restoring one copy

void CGameSprite::SpendMemorizedSpell(const CSpellLink* pSpell, bool bRestore)
{
    if (pSpell == nullptr)
        return;
    const CResRef& spell = pSpell->GetResRef();
    const uint16_t nType = pSpell->GetType();
    // The level held to the book's levels; innate abilities have one list.
    const uint16_t nBook = nType == kPriestSpell ? kPriestBook : nType == kWizardSpell ? kWizardBook : kInnateBook;
    const int nLevel = nBook == kInnateBook ? 1 : std::clamp<int>(pSpell->GetLevel(), 1, LevelsOfKind(nBook));
    CMemorizedSpellList* pList = MemorizedList(nBook, nLevel - 1);
    // The copy nearest the tail whose name matches, as 8 characters with
    // case kept, and that is castable (spending) or spent (restoring).
    CMemorizedSpell* pCopy = nullptr;
    for (size_t i = pList->size(); i-- > 0 && pCopy == nullptr;) {
        CMemorizedSpell& copy = (*pList)[i];
        if (strncmp(copy.m_resRef, reinterpret_cast<const char*>(spell.GetBytes()), sizeof copy.m_resRef) == 0 &&
            IsCastable(copy) == !bRestore)
            pCopy = &copy;
    }
    bool bLevelSlot = false;
    if (pCopy != nullptr) {
        if (nBook == kWizardBook && GetAIType().GetClass() == kClassLevelSlots) {
            ChangeMageLevelSlot(nLevel, CResRef(), true, bRestore);
            bLevelSlot = true;
        } else if (bRestore) {
            pCopy->m_wFlags |= kCastable;
        } else {
            pCopy->m_wFlags &= uint16_t(~kCastable);
        }
    }
    // The buttons follow the cast even when no copy was there to spend.
    if (!bLevelSlot)
        AdjustSpellButtons(spell, bRestore ? 1 : -1);
    RestoreButtonBar(255);
}

// ---- Level slots

// One slot is one copy of each distinct spell of the level: the first
// copy of each name in the wanted state changes, the others stay.
void CGameSprite::ChangeMageLevelSlot(int32_t nLevel, const CResRef& spell, bool bLeaveOut, bool bRestore)
{
    if (nLevel < 1 || nLevel > kMageLevels)
        return;
    CMemorizedSpellList& list = m_memorizedSpellsMage[nLevel - 1];
    std::vector<CResRef> handled;
    for (CMemorizedSpell& copy : list) {
        const CResRef name = MemorizedName(copy);
        if (std::find(handled.begin(), handled.end(), name) != handled.end())
            continue;
        if (bLeaveOut && !spell.IsEmpty() && name == spell)
            continue;
        // A copy in the other state leaves its name open for a later copy.
        if (IsCastable(copy) == bRestore)
            continue;
        handled.push_back(name);
        copy.m_wFlags = bRestore ? uint16_t(copy.m_wFlags | kCastable) : uint16_t(copy.m_wFlags & ~kCastable);
        AdjustSpellButtons(name, bRestore ? 1 : -1);
    }
    if (!list.empty())
        RestoreButtonBar(255);
}

void CGameSprite::SpendMageLevelSlot(int32_t nLevel, const CResRef& spell, bool bLeaveOut)
{
    ChangeMageLevelSlot(nLevel, spell, bLeaveOut, false);
}

void CGameSprite::RestoreMageLevelSlot(int32_t nLevel, const CResRef& spell, bool bLeaveOut)
{
    ChangeMageLevelSlot(nLevel, spell, bLeaveOut, true);
}

uint8_t CGameSprite::CountCastableMage(int32_t nLevel, const CResRef& spell) const
{
    if (nLevel < 1 || nLevel > kMageLevels)
        return 0;
    CResRef name = spell;
    uint32_t nCount = 0;
    for (const CMemorizedSpell& copy : m_memorizedSpellsMage[nLevel - 1]) {
        if (!IsCastable(copy))
            continue;
        if (name.IsEmpty())
            name = MemorizedName(copy);
        nCount += SameName(copy, name) ? 1 : 0;
    }
    return uint8_t(std::min<uint32_t>(nCount, 255));
}

// ---- Trimming a level whose limit fell

void CGameSprite::TrimMemorized(uint16_t nKind, int nLevel, uint16_t nCount)
{
    CMemorizationInfo* pInfo = GetMemorizationInfo(nKind, nLevel);
    if (nCount == 0 || pInfo == nullptr)
        return;
    if (nKind == kWizardBook && GetAIType().GetClass() == kClassLevelSlots) {
        const uint16_t nLimit = m_pDerivedStats->m_wizardMemorization[nLevel].m_wNumMemorizableAfterEffects;
        for (uint16_t nSpent = 0; nSpent < nCount && CountCastableMage(nLevel + 1, CResRef()) > nLimit; nSpent++)
            SpendMageLevelSlot(nLevel + 1, CResRef(), true);
        return;
    }
    CMemorizedSpellList& list = *MemorizedList(nKind, nLevel);
    auto take = [&](size_t i) {
        list.erase(list.begin() + std::ptrdiff_t(i));
        if (pInfo->m_dwCount > 0)
            pInfo->m_dwCount--;
        nCount--;
    };
    // Spent copies go first, nearest the tail first.
    for (size_t i = list.size(); i-- > 0;) {
        if (IsCastable(list[i]))
            continue;
        take(i);
        if (nCount == 0)
            return;
    }
    // Then castable ones from the tail, each taking its use off the buttons.
    while (nCount != 0 && !list.empty()) {
        const CResRef name = MemorizedName(list.back());
        take(list.size() - 1);
        AdjustSpellButtons(name, -1);
    }
    RestoreButtonBar(255);
}

void CGameSprite::TrimMemorizedMage(int nLevel, uint16_t nCount)
{
    if (nLevel >= 0 && nLevel < kMageLevels)
        TrimMemorized(kWizardBook, nLevel, nCount);
}

void CGameSprite::TrimMemorizedPriest(int nLevel, uint16_t nCount)
{
    if (nLevel >= 0 && nLevel < kPriestLevels)
        TrimMemorized(kPriestBook, nLevel, nCount);
}

// ---- Display order

// Ascending displayed name, castable copies before spent ones of the same
// name, entries that compare equal in their old order; copies without a
// name are dropped.
void CGameSprite::SortMemorizedSpells()
{
    std::map<CResRef, CString, bool (*)(const CResRef&, const CResRef&)> names(
        [](const CResRef& a, const CResRef& b) { return memcmp(a.GetBytes(), b.GetBytes(), sizeof(CResRef)) < 0; });
    auto nameOf = [&names](const CResRef& spell) -> const CString& {
        auto it = names.find(spell);
        if (it == names.end())
            it = names.emplace(spell, GetSpellDisplayedName(spell)).first;
        return it->second;
    };
    struct CKeyed {
        CMemorizedSpell copy;
        const CString* pName;
    };
    auto sort = [this, &nameOf](uint16_t nKind) {
        for (int nLevel = 0; nLevel < LevelsOfKind(nKind); nLevel++) {
            CMemorizedSpellList& list = *MemorizedList(nKind, nLevel);
            std::vector<CKeyed> keyed;
            keyed.reserve(list.size());
            for (const CMemorizedSpell& copy : list) {
                if (copy.m_resRef[0] != 0)
                    keyed.push_back({copy, &nameOf(MemorizedName(copy))});
            }
            std::stable_sort(keyed.begin(), keyed.end(), [](const CKeyed& a, const CKeyed& b) {
                const int n = strcmp(static_cast<const char*>(*a.pName), static_cast<const char*>(*b.pName));
                return n != 0 ? n < 0 : IsCastable(a.copy) && !IsCastable(b.copy);
            });
            // The record goes on counting what the list holds.
            CMemorizationInfo* pInfo = GetMemorizationInfo(nKind, nLevel);
            const uint32_t nDropped = uint32_t(list.size() - keyed.size());
            if (pInfo != nullptr)
                pInfo->m_dwCount = pInfo->m_dwCount > nDropped ? pInfo->m_dwCount - nDropped : 0;
            list.clear();
            for (const CKeyed& entry : keyed)
                list.push_back(entry.copy);
        }
    };
    sort(kPriestBook);
    sort(kWizardBook);
    sort(kInnateBook);
}

int16_t CGameSprite::GetMinCasterLevel(int nSpellLevel, uint16_t nType)
{
    static constexpr int16_t kWizard[] = {1, 3, 5, 7, 9, 12, 14, 16};
    static constexpr int16_t kPriest[] = {1, 3, 5, 7, 9, 11, 14, 14};
    const bool bListed = nSpellLevel >= 1 && nSpellLevel <= 8;
    if (nType == kWizardSpell)
        return bListed ? kWizard[nSpellLevel - 1] : 18;
    if (nType == kPriestSpell)
        return bListed ? kPriest[nSpellLevel - 1] : 14;
    return 1;
}

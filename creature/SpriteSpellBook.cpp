// The creature's spell books: known spells, memorisation records and
// memorised copies by book (priest, wizard, innate) and level, the
// operations over a whole book, and the casting level a spell is cast at.
//
// Every family of operations (priest, wizard, innate) picks its list,
// record and type and hands them to one shared body.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "game/GameRules.h"
#include "game/VisGame.h"

using namespace CreatureRecord;

namespace {

constexpr uint32_t kWildMageKit = 0x80000000;
constexpr uint8_t kClassPaladin = 6;

}  // namespace

// ---- Lists by book and level

CKnownSpellList* CGameSprite::KnownList(uint16_t nKind, int nLevel)
{
    if (nLevel < 0 || nLevel >= LevelsOfKind(nKind))
        return nullptr;
    PlaceKnownSpells();
    CKnownBooks& books = KnownBooks();
    return nKind == 0   ? &books.m_knownSpellsPriest[nLevel]
           : nKind == 1 ? &books.m_knownSpellsMage[nLevel]
                        : &books.m_knownSpellsInnate[0];
}

CGameSprite::CKnownBooks& CGameSprite::KnownBooks() const
{
    if (m_pKnownBooks == nullptr)
        m_pKnownBooks = std::make_unique<CKnownBooks>();
    return *m_pKnownBooks;
}

const CGameSprite::CKnownBooks& CGameSprite::ReadKnownBooks() const
{
    static const CKnownBooks kNone;
    PlaceKnownSpells();
    return m_pKnownBooks != nullptr ? *m_pKnownBooks : kNone;
}

CMemorizedSpellList* CGameSprite::MemorizedList(uint16_t nKind, int nLevel)
{
    if (nLevel < 0 || nLevel >= LevelsOfKind(nKind))
        return nullptr;
    return nKind == 0   ? &m_memorizedSpellsPriest[nLevel]
           : nKind == 1 ? &m_memorizedSpellsMage[nLevel]
                        : &m_memorizedSpellsInnate[0];
}

std::unique_ptr<CMemorizationInfo>* CGameSprite::InfoSlot(uint16_t nKind, int nLevel)
{
    if (nLevel < 0 || nLevel >= LevelsOfKind(nKind))
        return nullptr;
    return nKind == 0   ? &m_memorizationInfoPriest[nLevel]
           : nKind == 1 ? &m_memorizationInfoMage[nLevel]
                        : &m_memorizationInfoInnate[0];
}

CMemorizationInfo* CGameSprite::GetMemorizationInfo(uint16_t nKind, int nLevel)
{
    std::unique_ptr<CMemorizationInfo>* pSlot = InfoSlot(nKind, nLevel);
    return pSlot != nullptr ? pSlot->get() : nullptr;
}

// The limit a level is memorised up to: for priest and wizard spells the
// record the statistics keep (effects raise it), for innate abilities the
// book's own record.
const CMemorizationInfo* CGameSprite::MemorizationLimit(uint16_t nKind, int nLevel)
{
    if (nKind == kInnateBook)
        return GetMemorizationInfo(kInnateBook, nLevel);
    if (nLevel < 0 || nLevel >= LevelsOfKind(nKind))
        return nullptr;
    const CDerivedStats& stats = GetActiveStats();
    return nKind == kPriestBook ? &stats.m_priestMemorization[nLevel] : &stats.m_wizardMemorization[nLevel];
}

// ---- Displayed names

CString CGameSprite::GetSpellDisplayedName(const CResRef& spell)
{
    // Without a link made and dropped for every spell a record names.
    CString strName;
    const uint32_t nStrref = CSpellLink::GenericNameOf(spell);
    if (g_pOstrelMesoth != nullptr && nStrref != uint32_t(-1))
        g_pOstrelMesoth->FetchString(strName, nStrref);
    return strName;
}

bool CGameSprite::SpellNameSortsBefore(const CString& strNew, const CString& strEntry)
{
    // Byte by byte, as the names' bytes stand.
    return strcmp(static_cast<const char*>(strNew), static_cast<const char*>(strEntry)) <= 0;
}

// The names of a known list, one per entry in the list's order. They are
// fetched when an entry is added; a list changed by other means (the
// record reader empties the lists) has its names fetched again.
CSpellNameList& CGameSprite::KnownNames(uint16_t nKind, int nLevel)
{
    const CKnownSpellList& list = *KnownList(nKind, nLevel);
    CKnownBooks& books = KnownBooks();
    CSpellNameList& names = nKind == kPriestBook   ? books.m_knownNamesPriest[nLevel]
                            : nKind == kWizardBook ? books.m_knownNamesMage[nLevel]
                                                   : books.m_knownNamesInnate[0];
    return MatchNames(names, list);
}

CSpellNameList& CGameSprite::MatchNames(CSpellNameList& names, const CKnownSpellList& list)
{
    if (names.size() != list.size()) {
        names.clear();
        names.reserve(list.size());
        for (const CKnownSpell& entry : list) {
            CResRef name;
            name.CopyResRef(reinterpret_cast<const uint8_t*>(entry.m_resRef));
            names.push_back(GetSpellDisplayedName(name));
        }
    }
    return names;
}

// ---- The shared bodies

template <class TEntry>
TEntry* CGameSprite::GetSpellListEntry(std::vector<TEntry, CSpellListAllocator<TEntry>>* pList, int nIndex)
{
    if (pList == nullptr || nIndex < 0 || size_t(nIndex) >= pList->size())
        return nullptr;
    return &(*pList)[size_t(nIndex)];
}

template <class TEntry>
int CGameSprite::FindSpellInList(const CResRef& spell, const std::vector<TEntry, CSpellListAllocator<TEntry>>* pList)
{
    if (pList == nullptr)
        return -1;
    for (size_t i = 0; i < pList->size(); i++) {
        if (memcmp((*pList)[i].m_resRef, spell.GetBytes(), sizeof(CResRef)) == 0)
            return int(i);
    }
    return -1;
}

// The list holds each name once, in ascending order of displayed name; a
// new spell goes before the first entry whose name does not sort before it.
void CGameSprite::AddKnownSpell(const CResRef& spell, uint16_t nLevel, uint16_t nKind)
{
    CKnownSpellList* pList = KnownList(nKind, nLevel);
    if (pList == nullptr)
        return;
    CKnownSpell entry{};
    spell.GetResRef(reinterpret_cast<uint8_t*>(entry.m_resRef));
    entry.m_wLevel = nLevel;
    entry.m_wType = nKind;
    InsertKnownSpell(*pList, KnownNames(nKind, nLevel), entry);
}

void CGameSprite::InsertKnownSpell(CKnownSpellList& list, CSpellNameList& names, const CKnownSpell& entry)
{
    if (entry.m_resRef[0] == 0)
        return;
    // The names compared as words: FindSpellInList's test without a call.
    uint64_t nName;
    memcpy(&nName, entry.m_resRef, sizeof nName);
    for (const CKnownSpell& known : list) {
        uint64_t nKnown;
        memcpy(&nKnown, known.m_resRef, sizeof nKnown);
        if (nKnown == nName)
            return;
    }
    CResRef spell;
    spell.CopyResRef(reinterpret_cast<const uint8_t*>(entry.m_resRef));
    const CString strName = GetSpellDisplayedName(spell);
    // An empty name sorts before every name: it goes first without a
    // comparison.
    size_t nAt = 0;
    if (!strName.IsEmpty())
        while (nAt < list.size() && !SpellNameSortsBefore(strName, names[nAt]))
            nAt++;
    // The entries after the place move up one by one: a few at most, where
    // the vector's own insert costs a general move of the tail.
    list.push_back(entry);
    for (size_t n = list.size() - 1; n > nAt; n--)
        list[n] = list[n - 1];
    list[nAt] = entry;
    // The names move up by assignment, which shares a text (and leaves the
    // empty text of a spell without a name alone) where the vector's own
    // insert would copy each moved name, an empty one included.
    // A name that already shares the text it would take (the one empty
    // text of every spell without a name) is left as it is, without a call.
    auto assign = [](CString& strTo, const CString& strFrom) {
        if (static_cast<const char*>(strTo) != static_cast<const char*>(strFrom))
            strTo = strFrom;
    };
    names.emplace_back();
    for (size_t n = names.size() - 1; n > nAt; n--)
        assign(names[n], names[n - 1]);
    assign(names[nAt], strName);
}

// Every known-spell list a creature has: priest, mage and innate levels.
constexpr size_t kSpellLists = kPriestLevels + kMageLevels + kInnateLevels;

void CGameSprite::PlacePendingKnownSpells() const
{
    // Taken out first, so that nothing below that asks for a list places
    // them again.
    CKnownSpellList pending;
    pending.swap(m_pendingKnownSpells);
    // Each list, and the list of its displayed names, takes its whole share
    // at once rather than growing spell by spell. A list's share sits at the
    // list's own place: priest levels, then wizard levels, then innate. The
    // place is worked out here from the spell's book and level, where asking
    // for the list and the level count cost a call each, twice a spell.
    struct CShare {
        size_t nCount;
        CSpellNameList* pNames;
    };
    // kSpellLists for a book or level there is no list of: the record's
    // check refuses those, and they would be skipped all the same.
    auto shareOf = [](const CKnownSpell& spell) {
        switch (spell.m_wType) {
        case kPriestBook:
            return spell.m_wLevel < kPriestLevels ? size_t(spell.m_wLevel) : kSpellLists;
        case kWizardBook:
            return spell.m_wLevel < kMageLevels ? kPriestLevels + size_t(spell.m_wLevel) : kSpellLists;
        case kInnateBook:
            return spell.m_wLevel < kInnateLevels ? kPriestLevels + kMageLevels : kSpellLists;
        default:
            return kSpellLists;
        }
    };
    CKnownBooks& books = KnownBooks();
    auto listOf = [&books](size_t nShare) -> CKnownSpellList& {
        return nShare < kPriestLevels                ? books.m_knownSpellsPriest[nShare]
               : nShare < kPriestLevels + kMageLevels ? books.m_knownSpellsMage[nShare - kPriestLevels]
                                                      : books.m_knownSpellsInnate[0];
    };
    auto namesOf = [&books](size_t nShare) -> CSpellNameList& {
        return nShare < kPriestLevels                ? books.m_knownNamesPriest[nShare]
               : nShare < kPriestLevels + kMageLevels ? books.m_knownNamesMage[nShare - kPriestLevels]
                                                      : books.m_knownNamesInnate[0];
    };
    CShare shares[kSpellLists] = {};
    for (const CKnownSpell& spell : pending) {
        const size_t nShare = shareOf(spell);
        if (nShare == kSpellLists)
            continue;
        CShare& share = shares[nShare];
        if (share.pNames == nullptr)
            share.pNames = &MatchNames(namesOf(nShare), listOf(nShare));
        share.nCount++;
    }
    for (size_t nShare = 0; nShare < kSpellLists; nShare++) {
        const CShare& share = shares[nShare];
        if (share.pNames == nullptr)
            continue;
        CKnownSpellList& list = listOf(nShare);
        list.reserve(list.size() + share.nCount);
        share.pNames->reserve(share.pNames->size() + share.nCount);
    }
    // Each spell goes to its book and level as AddKnownSpell puts it, the
    // list and its names found above rather than again for every spell.
    for (const CKnownSpell& spell : pending) {
        const size_t nShare = shareOf(spell);
        if (nShare != kSpellLists)
            InsertKnownSpell(listOf(nShare), *shares[nShare].pNames, spell);
    }
}

bool CGameSprite::RemoveKnownSpell(const CResRef& spell, uint16_t nLevel, uint16_t nKind)
{
    CKnownSpellList* pList = KnownList(nKind, nLevel);
    const int nIndex = FindSpellInList(spell, pList);
    if (nIndex == -1)
        return false;
    CSpellNameList& names = KnownNames(nKind, nLevel);
    pList->erase(pList->begin() + nIndex);
    names.erase(names.begin() + nIndex);
    return true;
}

bool CGameSprite::MemorizeSpell(uint16_t nKind, int nLevel, int nKnownIndex, int& nIndex)
{
    CMemorizationInfo* pInfo = GetMemorizationInfo(nKind, nLevel);
    if (pInfo == nullptr)
        return false;
    CMemorizedSpellList& list = *MemorizedList(nKind, nLevel);
    const CMemorizationInfo* pLimit = MemorizationLimit(nKind, nLevel);
    if (pLimit->m_wType != kInnateBook && list.size() >= pLimit->m_wNumMemorizable)
        return false;
    const CKnownSpell* pKnown = GetSpellListEntry(KnownList(nKind, nLevel), nKnownIndex);
    if (pKnown == nullptr)
        return false;
    CMemorizedSpell copy{};
    memcpy(copy.m_resRef, pKnown->m_resRef, sizeof copy.m_resRef);
    list.push_back(copy);
    nIndex = int(list.size()) - 1;
    pInfo->m_dwCount++;
    return true;
}

bool CGameSprite::UnmemorizeSpell(uint16_t nKind, int nLevel, int nIndex)
{
    CMemorizedSpellList* pList = MemorizedList(nKind, nLevel);
    if (GetSpellListEntry(pList, nIndex) == nullptr)
        return false;
    pList->erase(pList->begin() + nIndex);
    if (CMemorizationInfo* pInfo = GetMemorizationInfo(nKind, nLevel); pInfo != nullptr && pInfo->m_dwCount > 0)
        pInfo->m_dwCount--;
    return true;
}

void CGameSprite::SetMemorizationCount(uint16_t nLevel, uint16_t nCount, uint16_t nKind)
{
    std::unique_ptr<CMemorizationInfo>* pSlot = InfoSlot(nKind, nLevel);
    if (pSlot == nullptr)
        return;
    if (*pSlot == nullptr)
        *pSlot = std::make_unique<CMemorizationInfo>();
    (*pSlot)->m_wLevel = nLevel;
    (*pSlot)->m_wNumMemorizable = nCount;
    (*pSlot)->m_wNumMemorizableAfterEffects = nCount;
    (*pSlot)->m_wType = nKind;
}

// ---- The families

void CGameSprite::AddKnownSpellPriest(const CResRef& spell, uint16_t nLevel) { AddKnownSpell(spell, nLevel, kPriestBook); }
void CGameSprite::AddKnownSpellMage(const CResRef& spell, uint16_t nLevel) { AddKnownSpell(spell, nLevel, kWizardBook); }
void CGameSprite::AddKnownSpellInnate(const CResRef& spell, uint16_t nLevel) { AddKnownSpell(spell, nLevel, kInnateBook); }

bool CGameSprite::RemoveKnownSpellPriest(const CResRef& spell, uint16_t nLevel)
{
    return RemoveKnownSpell(spell, nLevel, kPriestBook);
}

bool CGameSprite::RemoveKnownSpellMage(const CResRef& spell, uint16_t nLevel)
{
    return RemoveKnownSpell(spell, nLevel, kWizardBook);
}

bool CGameSprite::RemoveKnownSpellInnate(const CResRef& spell, uint16_t nLevel)
{
    return RemoveKnownSpell(spell, nLevel, kInnateBook);
}

CKnownSpell* CGameSprite::GetKnownSpellPriest(int nLevel, int nIndex) { return GetSpellListEntry(KnownList(kPriestBook, nLevel), nIndex); }
CKnownSpell* CGameSprite::GetKnownSpellMage(int nLevel, int nIndex) { return GetSpellListEntry(KnownList(kWizardBook, nLevel), nIndex); }
CKnownSpell* CGameSprite::GetKnownSpellInnate(int nLevel, int nIndex) { return GetSpellListEntry(KnownList(kInnateBook, nLevel), nIndex); }

CMemorizedSpell* CGameSprite::GetMemorizedSpellPriest(int nLevel, int nIndex)
{
    return GetSpellListEntry(MemorizedList(kPriestBook, nLevel), nIndex);
}

CMemorizedSpell* CGameSprite::GetMemorizedSpellMage(int nLevel, int nIndex)
{
    return GetSpellListEntry(MemorizedList(kWizardBook, nLevel), nIndex);
}

CMemorizedSpell* CGameSprite::GetMemorizedSpellInnate(int nLevel, int nIndex)
{
    return GetSpellListEntry(MemorizedList(kInnateBook, nLevel), nIndex);
}

int CGameSprite::FindKnownSpellMage(const CResRef& spell, uint16_t nLevel)
{
    return FindSpellInList(spell, KnownList(kWizardBook, nLevel));
}

int CGameSprite::FindKnownSpellInnate(const CResRef& spell, uint16_t nLevel)
{
    return FindSpellInList(spell, KnownList(kInnateBook, nLevel));
}

bool CGameSprite::MemorizeSpellPriest(int nLevel, int nKnownIndex, int& nIndex)
{
    return MemorizeSpell(kPriestBook, nLevel, nKnownIndex, nIndex);
}

bool CGameSprite::MemorizeSpellMage(int nLevel, int nKnownIndex, int& nIndex)
{
    return MemorizeSpell(kWizardBook, nLevel, nKnownIndex, nIndex);
}

bool CGameSprite::MemorizeSpellInnate(int nLevel, int nKnownIndex, int& nIndex)
{
    return MemorizeSpell(kInnateBook, nLevel, nKnownIndex, nIndex);
}

bool CGameSprite::UnmemorizeSpellPriest(int nLevel, int nIndex) { return UnmemorizeSpell(kPriestBook, nLevel, nIndex); }
bool CGameSprite::UnmemorizeSpellMage(int nLevel, int nIndex) { return UnmemorizeSpell(kWizardBook, nLevel, nIndex); }
bool CGameSprite::UnmemorizeSpellInnate(int nLevel, int nIndex) { return UnmemorizeSpell(kInnateBook, nLevel, nIndex); }

void CGameSprite::UnmemorizeAllCopiesMage(int nLevel, const CResRef& spell)
{
    for (int nIndex; (nIndex = FindSpellInList(spell, MemorizedList(kWizardBook, nLevel))) != -1;)
        UnmemorizeSpell(kWizardBook, nLevel, nIndex);
}

void CGameSprite::SetMemorizationCountPriest(uint16_t nLevel, uint16_t nCount) { SetMemorizationCount(nLevel, nCount, kPriestBook); }
void CGameSprite::SetMemorizationCountMage(uint16_t nLevel, uint16_t nCount) { SetMemorizationCount(nLevel, nCount, kWizardBook); }
void CGameSprite::SetMemorizationCountInnate(uint16_t nLevel, uint16_t nCount) { SetMemorizationCount(nLevel, nCount, kInnateBook); }

// ---- Whole books

// Forgets the memorised copies of every level with a record. A count the
// list cannot match (a record that says more than the list holds) ends at
// the empty list: the count becomes 0.
void CGameSprite::ClearMemorized(uint16_t nKind)
{
    for (int nLevel = 0; nLevel < LevelsOfKind(nKind); nLevel++) {
        CMemorizationInfo* pInfo = GetMemorizationInfo(nKind, nLevel);
        if (pInfo == nullptr)
            continue;
        while (pInfo->m_dwCount != 0) {
            if (!UnmemorizeSpell(nKind, nLevel, 0)) {
                pInfo->m_dwCount = 0;
                break;
            }
        }
    }
}

void CGameSprite::ClearSpellBook(uint16_t nKind)
{
    ClearMemorized(nKind);
    for (int nLevel = 0; nLevel < LevelsOfKind(nKind); nLevel++) {
        CKnownSpellList& list = *KnownList(nKind, nLevel);
        while (!list.empty()) {
            CResRef name;
            name.CopyResRef(reinterpret_cast<const uint8_t*>(list.front().m_resRef));
            if (!RemoveKnownSpell(name, uint16_t(nLevel), nKind))
                list.erase(list.begin());  // cannot be: the name was just read from it
        }
    }
}

void CGameSprite::ClearMemorizedPriest() { ClearMemorized(kPriestBook); }
void CGameSprite::ClearMemorizedMage() { ClearMemorized(kWizardBook); }
void CGameSprite::ClearSpellBookPriest() { ClearSpellBook(kPriestBook); }
void CGameSprite::ClearSpellBookMage() { ClearSpellBook(kWizardBook); }
void CGameSprite::ClearSpellBookInnate() { ClearSpellBook(kInnateBook); }

// Copies 0..count-1 become castable; a copy missing below the count
// repairs the count (priest and wizard books), while the innate book only
// readies the copies it has.
void CGameSprite::RestoreMemorized(uint16_t nKind)
{
    for (int nLevel = 0; nLevel < LevelsOfKind(nKind); nLevel++) {
        CMemorizationInfo* pInfo = GetMemorizationInfo(nKind, nLevel);
        if (pInfo == nullptr)
            continue;
        CMemorizedSpellList* pList = MemorizedList(nKind, nLevel);
        for (uint32_t n = 0; n < pInfo->m_dwCount; n++) {
            CMemorizedSpell* pCopy = GetSpellListEntry(pList, int(n));
            if (pCopy == nullptr) {
                if (nKind != kInnateBook)
                    pInfo->m_dwCount = n;
                break;
            }
            pCopy->m_wFlags |= kCastable;
        }
    }
}

void CGameSprite::RestoreMemorizedPriest() { RestoreMemorized(kPriestBook); }
void CGameSprite::RestoreMemorizedMage() { RestoreMemorized(kWizardBook); }
void CGameSprite::RestoreMemorizedInnate() { RestoreMemorized(kInnateBook); }

bool CGameSprite::HasSpellReady(const CResRef& spell) const
{
    auto ready = [&spell](const CMemorizedSpellList* pLists, int nLevels) {
        for (int i = 0; i < nLevels; i++)
            for (const CMemorizedSpell& copy : pLists[i])
                if ((copy.m_wFlags & kCastable) != 0 && memcmp(copy.m_resRef, spell.GetBytes(), sizeof(CResRef)) == 0)
                    return true;
        return false;
    };
    return ready(m_memorizedSpellsPriest, kPriestLevels) || ready(m_memorizedSpellsMage, kMageLevels) ||
           ready(m_memorizedSpellsInnate, kInnateLevels);
}

// ---- Casting level

int16_t CGameSprite::GetCasterLevel(const CSpellLink* pSpell, bool bWildMagic) const
{
    if (pSpell == nullptr)
        return 1;
    const CDerivedStats& stats = GetActiveStats();
    const uint8_t nClass = GetAIType().GetClass();
    const uint16_t nType = pSpell->GetType();
    auto atLeastOne = [](int n) { return n < 2 ? 1 : n; };
    if (nType == kPriestSpell)
        return int16_t(atLeastOne(stats.GetDivineCasterLevel(nClass)));
    if (nType != kWizardSpell)
        return int16_t(atLeastOne(stats.GetAverageLevel(nClass)));
    int32_t nLevel = atLeastOne(stats.GetArcaneCasterLevel(nClass));
    if (!bWildMagic || (GetKit() & kWildMageKit) == 0)
        return int16_t(nLevel);
    // A wild mage's level swings by the table's cell for the first of this
    // round's two rolls of 0..19.
    const int nSpellLevel = pSpell->GetLevel();
    if (CVisGame* pGame = Game()) {
        int32_t nChange = 0;
        const C2DArray* pTable = pGame->GetRules().FindTable("LVLModWM");
        if (pTable != nullptr &&
            CGameRules::Scan(pTable->GetAt(CPoint(m_roundRolls[kRoundRolls - 2], nSpellLevel - 1)), nChange))
            nLevel += nChange;
    }
    return int16_t(std::max<int32_t>(nLevel, GetMinCasterLevel(nSpellLevel, kWizardSpell)));
}

[[gnu::hot]] int16_t CGameSprite::GetTurnUndeadLevel() const
{
    // The levels of the block being built: they come from the record.
    const uint8_t nClass = m_typeAI.GetClass();
    if (nClass == kClassPaladin)
        return int16_t(std::max(0, int(m_pDerivedStats->GetClassLevel(nClass, nClass)) - 2));
    return int16_t(std::max<int>(0, m_pDerivedStats->GetPriestLevel(nClass)));
}

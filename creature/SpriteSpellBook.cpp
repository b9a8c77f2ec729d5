// The creature's spell books: known spells, memorisation records and
// memorised copies by book (priest, wizard, innate) and level.

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"

using namespace CreatureRecord;

namespace {

// The name a spell is listed by: the talk-table text of its generic name;
// empty without a spell resource or a talk table.
CString DisplayedName(const CResRef& spell)
{
    CString strName;
    CSpellLink link(spell);
    const uint32_t nStrref = link.GetGenericName();
    if (g_pOstrelMesoth != nullptr && nStrref != uint32_t(-1))
        g_pOstrelMesoth->FetchString(strName, nStrref);
    return strName;
}

}  // namespace

std::vector<CKnownSpell>* CGameSprite::KnownList(uint16_t nKind, int nLevel)
{
    if (nLevel < 0 || nLevel >= LevelsOfKind(nKind))
        return nullptr;
    return nKind == 0 ? &m_knownSpellsPriest[nLevel] : nKind == 1 ? &m_knownSpellsMage[nLevel] : &m_knownSpellsInnate[0];
}

std::vector<CMemorizedSpell>* CGameSprite::MemorizedList(uint16_t nKind, int nLevel)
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

// The list holds each name once, in ascending order of displayed name; a
// new spell goes before the first entry whose name does not sort before it.
void CGameSprite::AddKnownSpell(const CResRef& spell, uint16_t nLevel, uint16_t nKind)
{
    std::vector<CKnownSpell>* pList = KnownList(nKind, nLevel);
    if (pList == nullptr || spell.IsEmpty())
        return;
    CKnownSpell entry{};
    spell.GetResRef(reinterpret_cast<uint8_t*>(entry.m_resRef));
    for (const CKnownSpell& known : *pList) {
        if (memcmp(known.m_resRef, entry.m_resRef, sizeof entry.m_resRef) == 0)
            return;
    }
    entry.m_wLevel = nLevel;
    entry.m_wType = nKind;
    const CString strName = DisplayedName(spell);
    // An empty name sorts before every other: it goes first, and the names
    // already listed need not be looked up.
    auto it = pList->begin();
    for (; strName.GetLength() != 0 && it != pList->end(); ++it) {
        CResRef other;
        other.CopyResRef(reinterpret_cast<const uint8_t*>(it->m_resRef));
        if (strcmp(static_cast<const char*>(strName), static_cast<const char*>(DisplayedName(other))) <= 0)
            break;
    }
    pList->insert(it, entry);
}

void CGameSprite::AddKnownSpellPriest(const CResRef& spell, uint16_t nLevel)
{
    AddKnownSpell(spell, nLevel, 0);
}

void CGameSprite::AddKnownSpellMage(const CResRef& spell, uint16_t nLevel)
{
    AddKnownSpell(spell, nLevel, 1);
}

void CGameSprite::AddKnownSpellInnate(const CResRef& spell, uint16_t nLevel)
{
    AddKnownSpell(spell, nLevel, 2);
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

void CGameSprite::SetMemorizationCountPriest(uint16_t nLevel, uint16_t nCount)
{
    SetMemorizationCount(nLevel, nCount, 0);
}

void CGameSprite::SetMemorizationCountMage(uint16_t nLevel, uint16_t nCount)
{
    SetMemorizationCount(nLevel, nCount, 1);
}

void CGameSprite::SetMemorizationCountInnate(uint16_t nLevel, uint16_t nCount)
{
    SetMemorizationCount(nLevel, nCount, 2);
}

namespace {

template <class T>
T* Entry(std::vector<T>* pList, int nIndex)
{
    if (pList == nullptr || nIndex < 0 || size_t(nIndex) >= pList->size())
        return nullptr;
    return &(*pList)[size_t(nIndex)];
}

}  // namespace

CKnownSpell* CGameSprite::GetKnownSpellPriest(int nLevel, int nIndex)
{
    return Entry(KnownList(0, nLevel), nIndex);
}

CKnownSpell* CGameSprite::GetKnownSpellMage(int nLevel, int nIndex)
{
    return Entry(KnownList(1, nLevel), nIndex);
}

CKnownSpell* CGameSprite::GetKnownSpellInnate(int nLevel, int nIndex)
{
    return Entry(KnownList(2, nLevel), nIndex);
}

CMemorizedSpell* CGameSprite::GetMemorizedSpellPriest(int nLevel, int nIndex)
{
    return Entry(MemorizedList(0, nLevel), nIndex);
}

CMemorizedSpell* CGameSprite::GetMemorizedSpellMage(int nLevel, int nIndex)
{
    return Entry(MemorizedList(1, nLevel), nIndex);
}

CMemorizedSpell* CGameSprite::GetMemorizedSpellInnate(int nLevel, int nIndex)
{
    return Entry(MemorizedList(2, nLevel), nIndex);
}

// The limit is the level's own record until the derived statistics keep
// the memorisation limits that effects raise.
bool CGameSprite::MemorizeSpell(uint16_t nKind, int nLevel, int nKnownIndex, int& nIndex)
{
    CMemorizationInfo* pInfo = GetMemorizationInfo(nKind, nLevel);
    std::vector<CMemorizedSpell>* pList = MemorizedList(nKind, nLevel);
    const CKnownSpell* pKnown = Entry(KnownList(nKind, nLevel), nKnownIndex);
    if (pInfo == nullptr || pKnown == nullptr ||
        (nKind != 2 && pList->size() >= pInfo->m_wNumMemorizableAfterEffects))
        return false;
    CMemorizedSpell copy{};
    memcpy(copy.m_resRef, pKnown->m_resRef, sizeof copy.m_resRef);
    pList->push_back(copy);
    nIndex = int(pList->size()) - 1;
    pInfo->m_dwCount++;
    return true;
}

bool CGameSprite::MemorizeSpellPriest(int nLevel, int nKnownIndex, int& nIndex)
{
    return MemorizeSpell(0, nLevel, nKnownIndex, nIndex);
}

bool CGameSprite::MemorizeSpellMage(int nLevel, int nKnownIndex, int& nIndex)
{
    return MemorizeSpell(1, nLevel, nKnownIndex, nIndex);
}

bool CGameSprite::MemorizeSpellInnate(int nLevel, int nKnownIndex, int& nIndex)
{
    return MemorizeSpell(2, nLevel, nKnownIndex, nIndex);
}

bool CGameSprite::HasSpellReady(const CResRef& spell) const
{
    constexpr uint16_t kCastable = 0x1;
    uint8_t name[8];
    spell.GetResRef(name);
    auto ready = [&name](const std::vector<CMemorizedSpell>* pLists, int nLevels) {
        for (int i = 0; i < nLevels; i++)
            for (const CMemorizedSpell& copy : pLists[i])
                if ((copy.m_wFlags & kCastable) != 0 && memcmp(copy.m_resRef, name, sizeof name) == 0)
                    return true;
        return false;
    };
    return ready(m_memorizedSpellsPriest, kPriestLevels) || ready(m_memorizedSpellsMage, kMageLevels) ||
           ready(m_memorizedSpellsInnate, kInnateLevels);
}

void CGameSprite::SortMemorizedSpells()
{
    // Names compare as resource names do: case aside, at most 8 characters.
    auto byName = [](const CMemorizedSpell& a, const CMemorizedSpell& b) {
        return strncasecmp(a.m_resRef, b.m_resRef, sizeof a.m_resRef) < 0;
    };
    auto sort = [&byName](std::vector<CMemorizedSpell>* pLists, int nLevels) {
        for (int i = 0; i < nLevels; i++)
            std::stable_sort(pLists[i].begin(), pLists[i].end(), byName);
    };
    sort(m_memorizedSpellsPriest, kPriestLevels);
    sort(m_memorizedSpellsMage, kMageLevels);
    sort(m_memorizedSpellsInnate, kInnateLevels);
}

// The list of spells a storing effect may take.

#include "screens/spells/StoredSpellChoice.h"

#include "resource/2DArray.h"
#include "resource/Res.h"

namespace stored_spell_choice {

namespace {

constexpr const char* kColumnEnd = "****";

}  // namespace

bool SameSpell(const CResRef& a, const CResRef& b) { return a == b.GetResRefStr(); }

bool IsExcluded(const C2DArray& exclusions, int32_t nLevel, const CResRef& spell)
{
    if (nLevel < 0 || nLevel >= exclusions.GetWidth())
        return false;
    const CString strSpell = spell.GetResRefStr();
    for (int32_t y = 0; y < exclusions.GetHeight(); y++) {
        const CString& strCell = exclusions.CellAt(CPoint(nLevel, y));
        if (strCell == kColumnEnd)
            return false;
        if (strCell.CompareNoCase(strSpell) == 0)
            return true;
    }
    return false;
}

void Add(CStoredSpellChoiceList& list, const CResRef& spell, const CResRef& source)
{
    for (CStoredSpellChoice& entry : list) {
        if (SameSpell(entry.m_spell, spell)) {
            if (entry.m_nCount < UINT16_MAX)
                entry.m_nCount++;
            return;
        }
    }
    list.push_back({spell, source, 1});
}

void Rebuild(CStoredSpellChoiceList& list, const std::vector<CResRef>& ready, int32_t nLevel,
             const C2DArray& exclusions)
{
    list.clear();
    for (const CResRef& spell : ready) {
        bool bListed = false;
        for (CStoredSpellChoice& entry : list) {
            if (SameSpell(entry.m_spell, spell)) {
                if (entry.m_nCount < UINT16_MAX)
                    entry.m_nCount++;
                bListed = true;
                break;
            }
        }
        if (bListed || IsExcluded(exclusions, nLevel, spell))
            continue;
        if (!ResourceExists(spell, RES_TYPE_2DA)) {
            list.push_back({spell, spell, 1});
            continue;
        }
        C2DArray table{C2DArray::CScratch{}};
        table.Load(spell);
        for (int32_t y = 0; y < table.GetHeight(); y++) {
            CResRef named;
            named = static_cast<const char*>(table.CellAt(CPoint(0, y)));
            if (!named.IsEmpty())
                Add(list, named, spell);
        }
    }
}

CChoicePage PageChoices(int32_t nEntries, int32_t nPosition)
{
    constexpr uint32_t kFirst = 11, kLast = 21;
    CChoicePage page;
    int32_t p = nPosition < 0 ? 0 : nPosition;
    page.bPrevious = p != 0;
    page.nFirst = p == 0 ? kFirst : kFirst + 1;
    // A page that would run short ends with the last entry; a list
    // shorter than the page never moves.
    const int32_t nShown = int32_t(kLast - page.nFirst);
    if (nEntries - nShown >= 0 && p >= nEntries - nShown)
        p = nEntries - nShown - 1 < 0 ? 0 : nEntries - nShown - 1;
    page.nPosition = p;
    page.nLast = kLast;
    if (int64_t(nEntries) - p > int64_t(kLast + 1 - page.nFirst)) {
        page.nLast = kLast - 1;
        page.bNext = true;
    }
    return page;
}

}  // namespace stored_spell_choice

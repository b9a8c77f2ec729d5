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

}  // namespace stored_spell_choice

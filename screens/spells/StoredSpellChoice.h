#pragma once

// The spells a storing effect lets the player pick: one entry per spell
// name with the count of ready copies behind it. A memorised spell named in
// the level's column of the exclusion table "CONTINGX" (before its first
// "****") is never offered; a memorised spell that has a text table of its
// own name stands for the spells of that table's first column.

#include <cstdint>
#include <vector>

#include "resource/ResRef.h"

class C2DArray;

struct CStoredSpellChoice {
    CResRef m_spell;       // the spell offered
    CResRef m_source;      // the memorised spell it is taken from
    uint16_t m_nCount = 0; // ready copies behind it
};

using CStoredSpellChoiceList = std::vector<CStoredSpellChoice>;

namespace stored_spell_choice {

// Spell names compare without regard to case.
bool SameSpell(const CResRef& a, const CResRef& b);
// Whether the column of the level names the spell before its first "****".
bool IsExcluded(const C2DArray& exclusions, int32_t nLevel, const CResRef& spell);
// Counts one more copy of an entry of that name, else appends one.
void Add(CStoredSpellChoiceList& list, const CResRef& spell, const CResRef& source);
// The list of the ready memorised spells of a level, in book order.
void Rebuild(CStoredSpellChoiceList& list, const std::vector<CResRef>& ready, int32_t nLevel,
             const C2DArray& exclusions);

// The rows of a condition or target table from row 0 until the first that
// is not valid (bound by the row numbers there are); a row whose name is -1
// is passed over. isRow reads a row's name and description.
template <class FIsRow, class FAdd>
void ForEachValidRow(FIsRow isRow, FAdd add)
{
    int32_t nName = 0, nDescription = 0;
    for (uint32_t nRow = 0; nRow < UINT16_MAX; nRow++) {
        if (!isRow(uint16_t(nRow), nName, nDescription))
            break;
        if (nName != -1)
            add(int32_t(nRow), nName);
    }
}

// Which of the spell buttons 11..21 show what for n entries from position
// p: the first and last button of entries, the position after its clamp,
// and the two arrows.
struct CChoicePage {
    uint32_t nFirst = 11;
    uint32_t nLast = 21;
    int32_t nPosition = 0;
    bool bPrevious = false;
    bool bNext = false;
};
CChoicePage PageChoices(int32_t nEntries, int32_t nPosition);

}  // namespace stored_spell_choice

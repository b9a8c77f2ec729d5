#pragma once

// The names of the spell effects that stay on a creature after their
// projectile is gone; the game keeps one table while the process runs.

#include "foundation/PtrList.h"

class CSpellEffectNameTable {
public:
    CSpellEffectNameTable() = default;
    CSpellEffectNameTable(const CSpellEffectNameTable&) = delete;
    CSpellEffectNameTable& operator=(const CSpellEffectNameTable&) = delete;

    CStringList& GetNames() { return m_names; }

private:
    CStringList m_names;  // effect names in the order they were added
};

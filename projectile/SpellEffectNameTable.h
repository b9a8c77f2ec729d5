#pragma once

// The names of the spell effects that stay on a creature after their
// projectile is gone; the game keeps one table while the process runs.

#include <cstdint>

#include "foundation/PtrList.h"

class CSpellEffectNameTable {
public:
    CSpellEffectNameTable() = default;
    CSpellEffectNameTable(const CSpellEffectNameTable&) = delete;
    CSpellEffectNameTable& operator=(const CSpellEffectNameTable&) = delete;

    CStringList& GetNames() { return m_names; }
    // The counter that visual effects compare with; a new game starts it at 0.
    uint32_t GetCounter() const { return m_nCounter; }
    void SetCounter(uint32_t n) { m_nCounter = n; }

private:
    CStringList m_names;     // effect names in the order they were added
    uint32_t m_nCounter = 0; // compared by the visual effects
};

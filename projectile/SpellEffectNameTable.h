#pragma once

// The visual effects that mark lasting spell states: nineteen VVC names,
// each with a draw level and one of two masks. A cell made from one of
// them carries the entry's values. The game keeps one table while the
// process runs, beside a counter that the visual effects compare with.
//
// An open-addressing hash table, 100 slots at start. The slot of a name:
// for each of its first 8 characters c at index i, v = (c mod 47) x
// weight[i] (weights 2, 3, 5, 7, 11, 13, 17, 19; characters taken unsigned),
// sum += v and product *= v mod size (sum from 0, product from 1); slot =
// (sum + product) mod size. Probing is linear and wraps; a full round grows
// the table to twice its size.

#include <cstdint>
#include <vector>

#include "resource/ResRef.h"

class CSpellEffectNameTable {
public:
    struct SEntry {
        CResRef resRef;          // the VVC; empty for a free slot
        uint32_t nDrawLevel = 0; // kept; no drawing rule reads it
        uint32_t dwFirstMask = 0;
        uint32_t dwSecondMask = 0;
    };

    // The nineteen entries in 100 slots.
    CSpellEffectNameTable();
    CSpellEffectNameTable(const CSpellEffectNameTable&) = delete;
    CSpellEffectNameTable& operator=(const CSpellEffectNameTable&) = delete;

    // Stores the entry in the free slot or the slot of the same name.
    void Insert(const SEntry& entry);
    // The entry of the name (compared without regard to case); null for none.
    const SEntry* Find(const CResRef& resRef) const;
    size_t GetSize() const { return m_slots.size(); }
    size_t Slot(const CResRef& resRef) const { return Hash(resRef, m_slots.size()); }

    // The counter that visual effects compare with; a new game starts it at 0.
    uint32_t GetCounter() const { return m_nCounter; }
    void SetCounter(uint32_t n) { m_nCounter = n; }

private:
    static size_t Hash(const CResRef& resRef, size_t nSize);
    // False when a full round found no slot.
    bool TryInsert(const SEntry& entry);

    std::vector<SEntry> m_slots;  // the hash table
    uint32_t m_nCounter = 0;      // compared by the visual effects
};

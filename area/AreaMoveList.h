#pragma once

// Moves of creatures into other areas that have not happened yet: the game
// keeps one list of moves whose target area is not loaded and one of moves
// that wait out a delay. A listed creature stands in no area and carries
// the in-transit flag (base flag 0x4000) until its move is done.

#include <cstdint>
#include <vector>

#include "foundation/Geometry.h"
#include "resource/ResRef.h"

class CGameArea;

// One pending move, 36 bytes in its stored form: u32 object id, 8-byte
// target area name, destination (two 32-bit values), the point it left
// (two 32-bit values), u8 facing, i32 delay in AI ticks.
struct CAreaMoveEntry {
    int32_t m_nId = -1;        // the creature
    CResRef m_area;            // where it goes
    CPoint m_ptDest;           // its point there
    CPoint m_ptFrom;           // where it stood when it left
    uint8_t m_nFacing = 0;     // facing on arrival, 0..15
    int32_t m_nDelay = 0;      // AI ticks still to wait
};

class CAreaMoveList {
public:
    static constexpr uint32_t kFlagInTransit = 0x4000;  // creature base flag

    // One entry per creature: a later move replaces the earlier.
    void AddMove(const CAreaMoveEntry& entry);
    // The listed creatures that still exist are written with the area's
    // own when it is next stored (CGameArea::SaveToResource), so a save
    // keeps the creatures that are on their way. The moves stay listed.
    void ApplyToArea(CGameArea* pArea) const;
    // Clears the in-transit flag of every listed creature that still exists.
    void ClearMoveFlags() const;
    // One tick of the delayed moves: every delay goes down by one, and a
    // move whose delay is over is taken off the list before it is carried
    // out (the creature may move again at once): into its area when that
    // is loaded, else it waits for the area on the game's other list. A
    // creature that no longer exists is forgotten.
    void Update();
    // Carries out the moves into the area (just built), taking them off.
    void CarryOutFor(CGameArea* pArea);
    const std::vector<CAreaMoveEntry>& GetEntries() const { return m_entries; }
    int GetCount() const { return int(m_entries.size()); }
    void RemoveAll() { m_entries.clear(); }

private:
    std::vector<CAreaMoveEntry> m_entries;  // in the order the moves were made
};

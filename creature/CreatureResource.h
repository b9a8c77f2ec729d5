#pragma once

#include <cstdint>

#include "foundation/CString.h"

class CGameSprite;

// What the constructor takes besides the record: the common caller's values
// by default; spawn points and rest interruptions give their own.
struct CCreaturePlacement {
    uint16_t m_bSpawned = 0;                 // made by a spawn point or a rest interruption
    int32_t m_nExpiryTime = -1;              // game time in ticks it lasts to; -1 always
    uint16_t m_nMoveRestriction = 0;         // the two distances of its spawn point
    uint16_t m_nMoveToObjectRestriction = 0;
    uint32_t m_dwSchedule = 0x7FFFFFFF;      // present at every hour
    int32_t m_nDestX = -1, m_nDestY = -1;    // its destination; (-1, -1) none
    uint16_t m_nFacing = 0;                  // 0..15
};

// A creature built from the creature resource of that name, its resource
// name set; null when the resource does not load or its record builds
// nothing. The object table holds it; the caller hands it to an area or
// deletes it.
CGameSprite* BuildCreatureFromResource(const CString& strName, const CCreaturePlacement& placement = {});

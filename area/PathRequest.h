#pragma once

// A path request: what a walker asks the path search for, and the path the
// search leaves in it. The owner makes it with new, fills it, queues it on
// one of the game's two pending lists (kind 0 on the first) and deletes it
// once its state is 2, 3 or 5. To give up a queued request the owner sets
// state 4 and forgets it: the path step (area/PathSearch.h) deletes it.

#include <cstdint>
#include <vector>

#include "foundation/Geometry.h"

class CAreaSearchMap;

class CPathRequest {
public:
    static constexpr uint32_t kCostTableSize = 16;
    enum EState : uint8_t { kWaiting = 0, kSearching = 1, kNothingToSearch = 2, kDone = 3, kGivenUp = 4, kFailed = 5 };

    // The defaults; the four node limits from the search's budget.
    CPathRequest();
    // What the walk asks for, copied: the walker, its map, costs, flags,
    // ids, goals and limits. State, delay, re-route and kind start again at
    // 0, the start cell at (-1, -1), and the copy has no result and no
    // path. An array that cannot be copied stays empty.
    CPathRequest(const CPathRequest& other);
    CPathRequest& operator=(const CPathRequest&) = delete;

    uint8_t m_nState = kWaiting;          // see EState
    uint8_t m_nDelay = 0;                 // ticks the owner waits before queuing it
    uint32_t m_bReRoute = 0;              // a way around an obstacle met while walking
    uint8_t m_nEnemyAlly = 2;             // walker's enemy-ally value; 15 or less: explored cells only
    uint32_t m_bWalkerOnMap = 1;          // the walker stands on the map; its footprint is lifted
    uint8_t m_nKind = 0;                  // 0 an ordinary walk (first list), 1 or 2 the second list
    CAreaSearchMap* m_pSearchMap = nullptr; // the area searched in; not owned
    uint8_t m_costs[kCostTableSize];      // terrain costs, all 255 when made
    uint32_t m_bSmoothing = 0;            // smooth the path (not for a re-route)
    uint32_t m_bFirstGoalOnly = 0;        // keep only the first goal that can be approached
    int32_t m_nWalkerId = -1;             // the walking object
    CPoint m_ptStartCell{-1, -1};         // start of a search of a non-zero kind
    std::vector<int32_t> m_groupIds;      // the other members of the walker's group
    std::vector<int32_t> m_targetIds;     // objects to walk to
    std::vector<CPoint> m_goals;          // points to walk to, pixels
    int32_t m_nLimitNormal = 0;           // node limits of kind 0...
    int32_t m_nLimitExtended = 0;
    int32_t m_nLimitNormalOther = 0;      // ...and of the other kinds
    int32_t m_nLimitExtendedOther = 0;
    uint32_t m_bYieldingPassable = 1;     // yielding occupants may be walked through
    int16_t m_nResult = 0;                // 1 goal reached, 0 partial, -1 no memory
    std::vector<uint32_t> m_path;         // node indexes, start first; its size is the path length
};

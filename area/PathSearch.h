#pragma once

#include <cstdint>

// Path searches run a step at a time, once per frame before the timer
// update, so that a long search never stalls a frame.

#include <cstdint>

// The game's path search, working in a node buffer that the game owns.
class CPathSearch {
public:
    static constexpr uint32_t kNodeBufferSize = 409600;

    explicit CPathSearch(uint8_t* pNodes) : m_pNodes(pNodes) {}
    CPathSearch(const CPathSearch&) = delete;
    CPathSearch& operator=(const CPathSearch&) = delete;

    uint8_t* GetNodes() const { return m_pNodes; }

private:
    uint8_t* m_pNodes;  // kNodeBufferSize bytes; the game's, not owned
};

// One step of the pending path searches.
void PathSearchStep();

// The full node budget every search shares ("Path Search Nodes"); the quit
// writes it back to the settings.
int32_t GetPathSearchNodes();

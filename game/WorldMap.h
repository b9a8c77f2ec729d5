#pragma once

// The world map ("WMAPV1.0"): pages with their areas and the travel links
// between them. The game keeps one; it is read and written with the game.
//
// Header (16 bytes): 0 signature "WMAPV1.0", 8 u32 pages, 12 u32 offset of
// the first page entry.

#include <cstdint>
#include <vector>

#include "resource/ResRef.h"

struct CWorldMapMapEntry {
    CResRef m_background;     // the page's background mosaic
    uint32_t m_nAreas = 0;    // areas of the page
    uint32_t m_nLinks = 0;    // links of the page
    CResRef m_iconCells;      // animation of the area icons
};

class CWorldMap {
public:
    CWorldMap() = default;
    CWorldMap(const CWorldMap&) = delete;
    CWorldMap& operator=(const CWorldMap&) = delete;

    uint32_t GetPageCount() const { return uint32_t(m_pages.size()); }

private:
    std::vector<CWorldMapMapEntry> m_pages;  // the map's pages
};

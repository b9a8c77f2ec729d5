// An area of the grid's size whose search map is the grid, loaded from
// memory: the area benchmarks need the map and sight, not an installation.
#pragma once

#include <cstdint>

#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "video/ResMediaVideo.h"

struct CGridArea {
    // The records of a are built with the area; the cells of its doors and
    // tiled objects are marked once the map is read.
    CGridArea(const char* pszName, const search_bitmap::Grid& grid, area_writer::Area a = area_writer::Area())
    {
        a.header.Ref(0x08, pszName).U16(0x10, uint16_t(grid.width * 16)).U16(0x12, uint16_t(grid.height * 12));
        area_writer::Bytes bytes = area_writer::Write(a);
        CResRef resRef;
        resRef = pszName;
        m_area.SetResRef(resRef);
        m_area.LoadFromData(bytes.data(), uint32_t(bytes.size()));
        search_bitmap::Bytes bmp = search_bitmap::Write(grid);
        m_bitmap.SetData(bmp.data(), uint32_t(bmp.size()), -1, true);
        m_area.GetSearchMap().LoadFromRes(&m_area, &m_bitmap);
        m_area.MarkObjectCells();
        m_area.GetVisibility().ResetMap(&m_area);
    }
    CResBitmap m_bitmap;  // declared first: the map reads it until the area goes
    CGameArea m_area{0};
};

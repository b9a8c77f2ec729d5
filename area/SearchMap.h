#pragma once

// The area's search map: for every cell of 16 x 12 pixels, which terrain
// lies there and whether doors or creatures stand on it, turned into a
// travel cost for a given walker. A pixel (x, y) lies in cell (x / 16,
// y / 12); the centre of cell (cx, cy) is the pixel (16 cx + 8, 12 cy + 6).
//
// The terrain comes from a bitmap named after the area with "SR" appended,
// one pixel a cell, rows addressed from the top:
//
//   depth   pixel value
//   4 bits  the terrain code 0..15
//   8 bits  high nibble the terrain code; low nibble a cost scale 0..15,
//           used only while the game option "Terrain Hugging" is on
//
// Other depths, and a bitmap that cannot be had, leave a 0 x 0 map whose
// every cell reads as terrain 0. A bitmap wider or taller than 320 cells
// (the path search's node grid) is cut to 320 with a log line naming it.
// Pixels outside the map read as terrain 0.
//
// A cost table is 16 bytes, one travel cost per terrain code; 255 is
// impassable. The map owns no cost table. Two codes mean something of
// their own: a door-marked cell counts as terrain 0, a walk-marked or
// occupied one as terrain 8. Scaled or penalised passable costs stay at or
// below 254.
//
// The live flag byte of a cell:
//
//   bits  mask  meaning
//   0     0x01  walk mark: counts as terrain 8 (doors with flag 0x200, tiles)
//   1-3   0x0E  yielding occupants 0..7, in steps of 2
//   4-6   0x70  blocking occupants 0..7, in steps of 16
//   7     0x80  door mark: counts as terrain 0
//
// Occupant counts saturate: removing from 0 leaves 0 and an eighth occupant
// leaves 7, so that a count never wraps into a cell blocked for good.
//
// Footprints of a personal space s, centred on the cell and clipped to the
// map, walked with dx outer and dy inner, each from -r to r:
//   occupancy  r = (s - 1) / 2, |dx| + |dy| <= s / 2 + 1 (3: 3 x 3 square,
//              5: 5 x 5 without corners, 7: 7 x 7 without three a corner)
//   clearance  r = (s - 2) / 2, |dx| + |dy| <= r + 1 (3: the centre only,
//              5: the 3 x 3 square, 0: no cell)

#include <cstdint>
#include <vector>

#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "video/VidBitmap.h"

class CGameArea;

class CAreaSearchMap : public CVidBitmap {
public:
    static constexpr int32_t kCellWidth = 16;   // pixels of a cell
    static constexpr int32_t kCellHeight = 12;
    static constexpr int32_t kMaxCells = 320;   // cells on each side at most
    static constexpr uint8_t kBlockedCost = 255;
    static constexpr uint8_t kMaxCost = 254;    // highest passable cost
    static constexpr uint8_t kTerrainDoor = 0;  // what a door-marked cell counts as
    static constexpr uint8_t kTerrainWalk = 8;  // what a walk-marked or occupied cell counts as
    // Cell flag bits.
    static constexpr uint8_t kWalkMark = 0x01;
    static constexpr uint8_t kYieldingMask = 0x0E;
    static constexpr uint8_t kYieldingStep = 0x02;
    static constexpr uint8_t kBlockingMask = 0x70;
    static constexpr uint8_t kBlockingStep = 0x10;
    static constexpr uint8_t kDoorMark = 0x80;

    CAreaSearchMap() = default;
    ~CAreaSearchMap();
    CAreaSearchMap(const CAreaSearchMap&) = delete;
    CAreaSearchMap& operator=(const CAreaSearchMap&) = delete;

    // ---- Loading ----
    // Binds the bitmap of that name, takes its size (cut to 320) and zeroes
    // the flags of every cell; the area answers the explored test.
    void Load(CGameArea* pArea, const CString& strName);
    // The same over a bitmap resource the caller made and keeps (fuzzing,
    // benchmarks); the map reads its pixels once, here.
    void LoadFromRes(CGameArea* pArea, CRes* pRes);
    // Frees the cell flags; the map answers as 0 x 0 from then on.
    void Unload();
    const CResRef& GetResRef() const { return m_name; }  // the bitmap's name, as given

    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    // y x width + x; callers pass cells inside the map.
    int32_t GetCellIndex(const CPoint& cell) const { return cell.y * m_nWidth + cell.x; }
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight; }
    static CPoint PixelToSearchCell(const CPoint& pt) { return CPoint{pt.x / kCellWidth, pt.y / kCellHeight}; }
    // The pixel at the centre of a cell.
    static CPoint CellCentre(const CPoint& cell)
    {
        return CPoint{cell.x * kCellWidth + kCellWidth / 2, cell.y * kCellHeight + kCellHeight / 2};
    }

    // The terrain code of a cell, 0 outside the map.
    uint8_t GetTerrainCode(const CPoint& cell) const;
    // The live flag byte of a cell, 0 outside the map.
    uint8_t GetCellFlags(const CPoint& cell) const;

    // ---- Costs ----
    // The cell's own cost with its door and walk marks (no scaling, no
    // occupants); nTerrain receives the code used. A door mark counts as
    // terrain 8 when bDoorAsWalk is non-zero, else as terrain 0.
    uint8_t GetCost(const CPoint& cell, const uint8_t* pCosts, uint16_t& nTerrain, uint8_t bDoorAsWalk) const;
    // The cost of standing on the cell with that footprint: 255 when any
    // clearance cell is impassable, else what IsPathClear finds, else the
    // centre's (scaled) cost.
    uint8_t GetCostWithPersonalSpace(const CPoint& cell, const uint8_t* pCosts, uint8_t nPersonalSpace,
                                     uint16_t& nTerrain, int32_t bYieldingBlocks) const;
    // Whether every clearance cell of that footprint is passable by its
    // terrain and its door and walk marks; occupants do not count.
    bool IsFootprintOpen(const CPoint& cell, const uint8_t* pCosts, uint8_t nPersonalSpace) const;
    // 0 when no clearance cell carries a door mark, a walk mark or an
    // occupant that counts (yielding ones only with bYieldingBlocks); else
    // entry 0 for a door mark, entry 8 otherwise, of the first found.
    uint8_t IsPathClear(const CPoint& cell, const uint8_t* pCosts, uint8_t nPersonalSpace,
                        int32_t bYieldingBlocks) const;
    // How tall a wall of that terrain stands for sight: 1 for 0, 2 for 10,
    // 3 for 13, else 0.
    static uint8_t GetBlockingLevel(uint16_t nTerrain);

    // ---- Occupancy and marks ----
    // One occupant more (or less) over the occupancy footprint; nothing for
    // a centre outside 0..319. The enemy-ally byte is not used.
    void AddObject(const CPoint& cell, uint8_t nEnemyAlly, uint8_t nPersonalSpace, int32_t bYielding);
    void RemoveObject(const CPoint& cell, uint8_t nEnemyAlly, uint8_t nPersonalSpace, int32_t bYielding);
    // Sets the walk mark (bWalkOnly) or the door mark of each listed cell;
    // cells outside the map are skipped (the lists come from area files).
    void MarkCells(const CPoint* pCells, uint16_t nCount, int32_t bWalkOnly);
    // Clears them; after door marks every party member recomputes its sight
    // at its next update.
    void MarkDoorCells(const CPoint* pCells, uint16_t nCount, int32_t bWalkOnly);
    // True when no listed cell has an occupant; cells outside count free.
    bool AreCellsFree(const CPoint* pCells, uint16_t nCount) const;

    // ---- One search ----
    // Remembers the walker and copies the live flags into pCopy (width x
    // height bytes, the caller's); valid until the search ends.
    void SetCostTable(const uint8_t* pCosts, uint8_t* pCopy, uint8_t nEnemyAlly, uint8_t nPersonalSpace);
    // The cost of stepping onto the cell for that walker, on the copy; 255
    // when impassable. A searcher of enemy-ally 15 or less may only step on
    // explored cells. Yielding occupants stop it unless bYieldingPassable,
    // which makes each cost 10 x the centre's cost instead.
    uint8_t IsReachable(CPoint cell, int32_t bYieldingPassable) const;
    // RemoveObject on the copy; nothing for a personal space 0.
    void RemoveObjectFromCopy(int32_t x, int32_t y, uint8_t nPersonalSpace, int32_t bYielding);
    // One occupant more on the four corners (x +- r, y +- r) of the copy,
    // r = (s - 1) / 2, those inside the map.
    void AddCornersToCopy(int32_t x, int32_t y, uint8_t nPersonalSpace, int32_t bYielding);

    // ---- Nearest open point ----
    // The nearest cell, in rings round (x, y), where the walker fits
    // (GetCostWithPersonalSpace below 255, yielding occupants blocking).
    // The even directions 0..14 search a half ring toward their side first
    // (0 south), then full rings; when nothing fits the answer is (x, y).
    CPoint& FindNearestOpenPoint(CPoint& out, int32_t x, int32_t y, const uint8_t* pCosts, uint8_t nPersonalSpace,
                                 int16_t nDirection) const;

private:
    // The terrain code and the base cost of a cell, scaled by the pixel's
    // cost scale when bScale and "Terrain Hugging" are on.
    uint8_t BaseCost(int32_t x, int32_t y, const uint8_t* pCosts, uint16_t& nTerrain, bool bScale) const;
    bool IsTerrainHugging() const;
    // Takes the size and pixels of the bound bitmap.
    void ReadBitmap(CGameArea* pArea);
    // Steps the occupant count of bYielding's kind over the footprint of
    // pFlags by +1 or -1, saturating at 0 and 7.
    void StepOccupants(uint8_t* pFlags, int32_t x, int32_t y, uint8_t nPersonalSpace, int32_t bYielding,
                       int32_t nStep) const;
    // The first mark of the clearance footprint that stops the walker, as
    // IsPathClear answers it.
    uint8_t FirstMark(const uint8_t* pFlags, int32_t x, int32_t y, const uint8_t* pCosts, uint8_t nPersonalSpace,
                      int32_t bYieldingBlocks) const;
    bool SearchRings(CPoint& out, int32_t x, int32_t y, const uint8_t* pCosts, uint8_t nPersonalSpace,
                     int16_t nDirection) const;

    CResRef m_name;                      // the bitmap's name given to Load
    std::vector<uint8_t> m_flags;        // live marks per cell, y x width + x; zeroed by Load
    std::vector<uint8_t> m_pixels;       // the bitmap's pixel of every cell, read once by Load
    uint8_t* m_pSearchCopy = nullptr;    // the flags one search works on; not owned
    const uint8_t* m_pCostTable = nullptr; // the searched walker's 16 costs; not owned
    int32_t m_nWidth = 0;                // cells
    int32_t m_nHeight = 0;               // cells
    CGameArea* m_pArea = nullptr;        // the owner, for the explored test; not owned
    uint8_t m_nSearcherEnemyAlly = 0;    // enemy-ally byte of the searched walker
    uint8_t m_nSearcherPersonalSpace = 0; // its personal space
    uint8_t m_bScaled = 0;               // 8-bit pixels: the low nibble is a cost scale
};

#pragma once

// The area's visibility map: for every cell of 32 x 32 pixels, which party
// viewers see it now and whether it was ever explored (the fog of war).
// The map has (area width / 32 + 1) x (area height / 32 + 1) cells of 16
// bits, index y x width + x:
//
//   bits   meaning
//   15     explored: set when a viewer first sees the cell, by ExploreAll or
//          from a saved game; cleared only by UnexploreAll
//   0..7   seen now by the viewer of slot 0..7
//   8..14  never set
//
// Fifteen viewer slots hold object ids (-1 free); slot k < 8 owns bit k,
// slots 8..14 have mask 0 and only explore. Sight follows ray trees of
// search-map cells, one per radius 1..23, built once: walls (cost 255 in
// the viewer's table) hide what lies behind them and are themselves seen;
// taller walls (terrain 10, 13) behind lower ones are seen too, with the
// cells above them.
//
// The saved form of the explored bits: (width x height + 7) / 8 bytes, bit
// k of byte j the explored bit of cell 8 j + k (least significant first).

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Geometry.h"

class CAreaSearchMap;
class CGameArea;

class CAreaVisibility {
public:
    static constexpr int32_t kCellSize = 32;     // pixels of a cell on each side
    static constexpr int32_t kViewerSlots = 15;
    static constexpr int32_t kMaxRadius = 23;    // sight radius, search-map cells
    static constexpr uint16_t kExplored = 0x8000;
    static constexpr uint16_t kVisibleBits = 0x7FFF;

    CAreaVisibility();
    ~CAreaVisibility();
    CAreaVisibility(const CAreaVisibility&) = delete;
    CAreaVisibility& operator=(const CAreaVisibility&) = delete;

    // ---- Lifecycle ----
    // Sizes the map from the area (its width and height in pixels), all
    // cells zero, all slots free; the area's outdoor bit decides how doors
    // count for sight (as walk marks outdoors, as terrain 0 indoors).
    void ResetMap(CGameArea* pArea);
    // Frees the cells and every slot.
    void Clear();
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }

    // ---- Viewers ----
    // Takes the first slot that is free or holds the id and reveals from
    // the position with its mask and radius min(range, 23); when all
    // fifteen hold other ids the viewer only explores. Always true.
    bool AddViewer(const CPoint& pt, int32_t nId, const uint8_t* pTerrain, uint8_t nRange, int32_t nUnused);
    // Nothing when the position is unchanged and bForce is 0, or for an
    // unknown id; else clears the viewer's bit round the old cell and
    // reveals from the new position.
    void UpdateViewer(const CPoint& ptOld, const CPoint& ptNew, int32_t nId, const uint8_t* pTerrain, uint8_t nRange,
                      int32_t nUnused, int32_t bForce);
    // Clears the viewer's bit round the position's cell; bRelease frees
    // its slot.
    void ClearViewer(const CPoint& pt, int32_t nId, int32_t nUnused, uint8_t nRange, int32_t nUnused2,
                     int32_t bRelease);
    // Marks what a viewer at the pixel position sees within the radius
    // (search-map cells, above 23 taken as 23) with the mask, and explores.
    void RevealFrom(const CPoint& pt, uint8_t nMask, const uint8_t* pTerrain, int32_t nRadius, int32_t nUnused);
    bool HasViewer(int32_t nId) const { return FindSlot(nId) >= 0; }
    int32_t GetViewer(int32_t nSlot) const { return nSlot >= 0 && nSlot < kViewerSlots ? m_viewers[nSlot] : -1; }
    // The mask of the id's slot; 255 when it holds none.
    uint8_t GetViewerMask(int32_t nId) const;

    // ---- Cells ----
    // The index of the cell holding a pixel point; -1 outside the map.
    // Both are asked for every object drawn, every frame: kept inline.
    int32_t PointToCell(const CPoint& pt) const
    {
        if (pt.x < 0 || pt.y < 0)
            return -1;
        const int32_t x = pt.x / kCellSize, y = pt.y / kCellSize;
        return x < m_nWidth && y < m_nHeight ? y * m_nWidth + x : -1;
    }
    // The value of a cell; 0 (unseen, unexplored) for an index outside.
    uint16_t GetCellValue(int32_t nIndex) const
    {
        return nIndex >= 0 && size_t(nIndex) < m_cells.size() ? m_cells[size_t(nIndex)] : 0;
    }
    static bool IsTileVisible(uint16_t nValue) { return (nValue & kVisibleBits) != 0; }
    static bool IsTileExplored(uint16_t nValue) { return (nValue & kExplored) != 0; }
    // The cell operations take indexes inside the map.
    void MarkCellSeen(int32_t nIndex, uint8_t nMask) { m_cells[size_t(nIndex)] |= uint16_t(nMask | kExplored); }
    void ClearCellBits(int32_t nIndex, uint8_t nMask) { m_cells[size_t(nIndex)] &= uint16_t(~nMask); }
    void SetCellExplored(int32_t nIndex) { m_cells[size_t(nIndex)] |= kExplored; }
    void ClearCellExplored(int32_t nIndex) { m_cells[size_t(nIndex)] &= uint16_t(~kExplored); }
    void ExploreAll();
    void UnexploreAll();

    // ---- Saved explored bits ----
    // Allocates the saved form with malloc (the caller frees it); size 0
    // and a null pointer when the allocation fails or the map is empty.
    void GetExploredBits(uint8_t*& pBits, uint32_t& nSize) const;
    // Explores every cell whose bit is set, reading at most nSize bytes;
    // never clears a bit.
    void SetExploredBits(const uint8_t* pBits, uint32_t nSize);
    // The allocator of GetExploredBits; tests put a failing one in.
    static void* (*s_pfnAllocate)(size_t nSize);

    // ---- Fog drawing ----
    // The fog is drawn in blocks of 2 x 2 cells: the top-left cell of block k.
    int32_t GetFogBlockCell(int32_t nBlock) const;
    // The corner code of cells i (bit 0), i + width (1), i + width + 1 (2),
    // i + 1 (3): high nibble the cells not visible, low nibble those not
    // explored. On the last row and column the missing cells copy bit 0.
    uint8_t GetFogCornerCode(int32_t nIndex) const;
    // The codes of block k's four cells (top-left, right, below,
    // below-right), those that exist; the others are left as they are.
    void GetFogBlockCodes(int32_t nBlock, uint8_t* pCodes) const;
    // Whether a quadrant of this corner code takes the opaque dark of
    // unexplored ground: none of its four corners explored.
    static bool IsDarkFogCode(uint8_t nCode) { return (nCode & 15) == 15; }
    // The quadrants of block k (bit n: quadrant n, as GetFogQuadrant counts
    // them) whose fog is that dark, which hides whatever was drawn under it.
    uint8_t GetDarkFogQuadrants(int32_t nBlock) const;
    // The small map's name for the block codes: the shade codes of the 2 x 2
    // cells under 64-pixel tile n (top-left, top-right, bottom-left,
    // bottom-right); the codes of cells beyond the map copy the first.
    void GetTileShades(int32_t nTile, uint8_t* pShades) const
    {
        pShades[0] = GetFogCornerCode(GetFogBlockCell(nTile));
        pShades[1] = pShades[2] = pShades[3] = pShades[0];
        GetFogBlockCodes(nTile, pShades);
    }
    // Draws the fog of one block over the rectangle (x, y, w, h), one code
    // per quadrant (top-left, top-right, bottom-left, bottom-right). It
    // reads no cell, so the tile layers draw their unexplored squares
    // through it too.
    static void DrawFogBlock(int32_t x, int32_t y, int32_t nUnused, const uint8_t* pCodes, int32_t nWidth,
                             int32_t nHeight, int32_t bDrawShade);
    // DrawFogBlock less the quadrants of one colour, which the caller may
    // draw later (GetFogQuadrant) and together: those whose four corners are
    // unexplored (low nibble 0x0F; bit n of the result for quadrant n), one
    // opaque colour that hides whatever the block drew there; and, with
    // bDrawShade, those explored and not seen at all four corners (0xF0; bit
    // 4 + n), one shade under which only what was drawn before shows. nColour
    // is GetFogColour's.
    static uint8_t DrawFogBlockTranslucent(int32_t x, int32_t y, const uint8_t* pCodes, int32_t nWidth,
                                           int32_t nHeight, int32_t bDrawShade, uint32_t nColour);
    // Quadrant n (top-left, top-right, bottom-left, bottom-right) of the
    // block (x, y, w, h) as DrawFogBlock divides it.
    static CRect GetFogQuadrant(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, int32_t n);
    // The fog's colour through the video mode's fade, without alpha: the
    // dark of unexplored ground is it with alpha 0xFF.
    static uint32_t GetFogColour();
    // The triangles of one fog quadrant with a corner mask (bits 0..3: top-
    // left, bottom-left, bottom-right, top-right get the opaque colour):
    // fills five points and colours, returns the 6 or 12 indexes used.
    static int32_t BuildFogQuadrant(const CRect& r, uint8_t nCorners, uint32_t nOpaque, uint32_t nClear,
                                    CPoint* pPoints, uint32_t* pColours, uint16_t* pIndexes);

    // The visibility cell (x, y) of a search-map cell.
    static void SearchCellToCell(int32_t sx, int32_t sy, int32_t& x, int32_t& y);

    // One node of a ray tree: an offset from the viewer's search cell.
    struct CRayNode {
        int32_t x = 0, y = 0;         // offset, (0, 0) while empty
        uint16_t children[3] = {};    // node indexes, 0 none
        uint16_t parent = 0;          // node index
    };
    // The tree of a radius 1..23: d x (d + 1) nodes, index y x d + x, d = 2r;
    // node 0 the root.
    const CRayNode* GetRayTree(int32_t nRadius) const { return RayTrees()[nRadius].get(); }

private:
    int32_t FindSlot(int32_t nId) const;
    static uint8_t SlotMask(int32_t nSlot) { return nSlot < 8 ? uint8_t(1 << nSlot) : 0; }
    void ClearSquare(const CPoint& pt, uint8_t nMask, int32_t nRadius);
    static std::unique_ptr<CRayNode[]> BuildRayTree(int32_t nRadius);
    // The trees of radii 1..23, the same for every area: built at the first
    // use, kept until exit.
    static const std::unique_ptr<CRayNode[]>* RayTrees();
    struct CWalk;
    void WalkQuadrant(CWalk& walk, uint16_t nNode);
    void MarkWall(CWalk& walk, int32_t x, int32_t y, uint8_t nLevel);

    std::vector<uint16_t> m_cells;           // cell values, y x width + x
    int32_t m_nWidth = 0;                    // cells
    int32_t m_nHeight = 0;                   // cells
    int32_t m_bOutdoor = 0;                  // bit 0 of the area's type word
    CAreaSearchMap* m_pSearchMap = nullptr;  // the area's search map; not owned
    CGameArea* m_pArea = nullptr;            // the owner; not owned
    int32_t m_viewers[kViewerSlots];         // object id per slot, -1 free
};

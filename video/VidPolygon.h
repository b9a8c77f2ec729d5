#pragma once

// Scan conversion of polygons into 32-bit pixel buffers. Walls standing in
// front of a composed frame are filled in as cut-outs (made opaque, half
// transparent or translucent), and shapes are filled into composed images.
// Also the geometric tests that clickable regions and walls need.
//
// Every fill is clipped to the clip rectangle: the pixel buffer starts at the
// clip's top-left corner and holds at least its height rows of pitch bytes,
// so nothing outside the clip is ever written.

#include <cstdint>

#include "foundation/Geometry.h"

// One polygon corner as the area files store it.
struct CVidPolygonVertex {
    uint16_t x;  // column
    uint16_t y;  // row
};
static_assert(sizeof(CVidPolygonVertex) == 4, "vertex lists are read as pairs of u16");

// Fill flags.
enum : uint32_t {
    POLYGON_FILL_COLOR = 1,    // pixels become the colour
    POLYGON_MIRROR_X = 4,      // spans are mirrored across the clip width
    POLYGON_MIRROR_Y = 8,      // rows are counted from the bottom of the clip
    POLYGON_FILL_ALPHA4F = 16, // pixels become the colour with alpha 0x4F (without flag 1)
    // neither 1 nor 16: each pixel's alpha is halved
};

class CVidPolygon;

// Changes pixels x0..x1 (inclusive, relative to the clip's left edge) of one
// row; nothing when x1 < x0. The clip is the inclusive clip rectangle; the
// mirrored forms change W - x1..W - x0 with W = clip.right - clip.left. The
// point is handed through for span functions that want it.
using PFN_FILL_SPAN = void (*)(CVidPolygon* pPolygon, uint32_t* pRow, int32_t x0, int32_t x1, uint32_t nColour,
                               const CRect& rClip, CPoint pt);

void FillSpanColor(CVidPolygon* pPolygon, uint32_t* pRow, int32_t x0, int32_t x1, uint32_t nColour,
                   const CRect& rClip, CPoint pt);
void FillSpanColorMirrored(CVidPolygon* pPolygon, uint32_t* pRow, int32_t x0, int32_t x1, uint32_t nColour,
                           const CRect& rClip, CPoint pt);
void FillSpanAlpha4F(CVidPolygon* pPolygon, uint32_t* pRow, int32_t x0, int32_t x1, uint32_t nColour,
                     const CRect& rClip, CPoint pt);
void FillSpanAlpha4FMirrored(CVidPolygon* pPolygon, uint32_t* pRow, int32_t x0, int32_t x1, uint32_t nColour,
                             const CRect& rClip, CPoint pt);
void FillSpanHalveAlpha(CVidPolygon* pPolygon, uint32_t* pRow, int32_t x0, int32_t x1, uint32_t nColour,
                        const CRect& rClip, CPoint pt);
void FillSpanHalveAlphaMirrored(CVidPolygon* pPolygon, uint32_t* pRow, int32_t x0, int32_t x1, uint32_t nColour,
                                const CRect& rClip, CPoint pt);

// The span function a flag word selects.
PFN_FILL_SPAN GetFillSpan(uint32_t nFlags);

// One non-horizontal edge during a fill. Top is the end with the smaller y.
struct CVidPolygonEdge {
    CVidPolygonEdge* pNext;  // next edge of the pending or active list
    int32_t x;               // column at the current row
    int32_t yTop;            // first row of the edge
    int32_t nDirection;      // +1 or -1: sign of bottom x - top x
    int32_t nStep;           // whole columns per row, signed
    int32_t nError;          // Bresenham error; starts at 1 - dy
    int32_t nErrorInc;       // |dx| mod dy
    int32_t nRowsLeft;       // starts at dy
    int32_t nErrorDec;       // dy
};

class CVidPolygon {
public:
    CVidPolygon();

    void SetVertices(const CVidPolygonVertex* pVertices, uint16_t nCount);
    void SetVertices16(const CVidPolygonVertex* pVertices, int16_t nCount);

    // Fills any simple polygon with the edge table. False for fewer than 3
    // vertices, no non-horizontal edge, or no memory for the edges.
    bool Fill(uint32_t* pPixels, int32_t nPitch, const CRect& rClip, uint32_t nColour, uint32_t nFlags, CPoint pt);
    // The convex fill: the same span modes, walking the left and right edges
    // down from the topmost vertex; right for polygons monotone in y, which
    // every convex one is. False for fewer than 3 vertices.
    bool FillDithered(uint32_t* pPixels, int32_t nPitch, const CRect& rClip, uint32_t nColour, uint32_t nFlags,
                      CPoint pt);
    // Emits the open outline (the closing edge is not drawn) as clipped lines
    // through the draw layer. False for fewer than 3 vertices.
    bool DrawOutline(const CRect& rClip, uint32_t nColour);

    // On the boundary counts as inside. One point: equality; two: on the segment's line at p.x.
    static bool IsPointInside(const CPoint* pPoints, int16_t nCount, CPoint pt);
    // Counts changes of direction along y and x over the closed vertex list:
    // more than two along y makes it neither monotone nor convex, more than
    // two along x makes it not convex.
    static void TestMonotone(const CPoint* pPoints, uint16_t nCount, bool& bConvex, bool& bMonotoneY);

    const CVidPolygonVertex* m_pVertices; // not owned
    int32_t m_nVertices;                  // -1 until vertices are set
    CVidPolygonEdge* m_pEdges;            // pending edges, during a fill
    CVidPolygonEdge* m_pActiveEdges;      // active edges, during a fill
    PFN_FILL_SPAN m_pfnSpan;              // span function of the current fill

private:
    struct SFillTarget;
    void DrawSpan(const SFillTarget& target, int32_t y, int32_t a, int32_t b);
};

// True when direction d lies within arc / 2 degrees of the reference r, or r is (0, 0).
bool IsAngleInArc(CPoint d, uint16_t nArc, CPoint r);

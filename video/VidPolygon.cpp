#include "video/VidPolygon.h"

#include "video/VidMode.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "video/DrawLayer.h"

// Where a fill lands: the buffer, the inclusive clip and the span function's
// arguments. Rows outside the clip are never addressed.
struct CVidPolygon::SFillTarget {
    uint8_t* pPixels;  // first pixel of the clip's top row
    int32_t nPitch;    // bytes from one row to the next
    CRect clip;        // inclusive on all four sides
    int32_t nWidth;    // W: clip.right - clip.left
    int32_t nHeight;   // H: clip.bottom - clip.top
    bool bFlip;        // rows counted from the clip's bottom
    uint32_t nColour;  // pixel handed to the span function
    CPoint pt;         // handed through

    SFillTarget(uint32_t* pBuffer, int32_t nRowPitch, const CRect& rClip, uint32_t nFillColour, uint32_t nFlags,
                CPoint ptPassed)
        : pPixels(reinterpret_cast<uint8_t*>(pBuffer)), nPitch(nRowPitch),
          clip(rClip.left, rClip.top, rClip.right - 1, rClip.bottom - 1), nWidth(clip.right - clip.left),
          nHeight(clip.bottom - clip.top), bFlip((nFlags & POLYGON_MIRROR_Y) != 0), nColour(nFillColour),
          pt(ptPassed)
    {
    }
};

// ---------------------------------------------------------------------------
// Span functions. Each clamps the span to 0..W itself, so a span function
// called directly can never write outside its row either.

namespace {

// Cuts x0..x1 (mirrored first when asked) to the row 0..W; false when empty.
bool SpanInRow(int32_t& x0, int32_t& x1, const CRect& rClip, bool bMirror)
{
    int32_t nWidth = rClip.right - rClip.left;
    if (bMirror) {
        int32_t nFirst = nWidth - x1;
        x1 = nWidth - x0;
        x0 = nFirst;
    }
    if (x0 < 0)
        x0 = 0;
    if (x1 > nWidth)
        x1 = nWidth;
    return x0 <= x1;
}

void SetSpan(uint32_t* pRow, int32_t x0, int32_t x1, const CRect& rClip, bool bMirror, uint32_t nPixel)
{
    if (SpanInRow(x0, x1, rClip, bMirror))
        std::fill(pRow + x0, pRow + x1 + 1, nPixel);
}

void HalveSpan(uint32_t* pRow, int32_t x0, int32_t x1, const CRect& rClip, bool bMirror)
{
    if (!SpanInRow(x0, x1, rClip, bMirror))
        return;
    for (int32_t x = x0; x <= x1; ++x)
        pRow[x] = (pRow[x] & 0x00FFFFFFu) | ((pRow[x] >> 1) & 0x7F000000u);
}

} // namespace

void FillSpanColor(CVidPolygon*, uint32_t* pRow, int32_t x0, int32_t x1, uint32_t nColour, const CRect& rClip, CPoint)
{
    SetSpan(pRow, x0, x1, rClip, false, nColour);
}

void FillSpanColorMirrored(CVidPolygon*, uint32_t* pRow, int32_t x0, int32_t x1, uint32_t nColour,
                           const CRect& rClip, CPoint)
{
    SetSpan(pRow, x0, x1, rClip, true, nColour);
}

void FillSpanAlpha4F(CVidPolygon*, uint32_t* pRow, int32_t x0, int32_t x1, uint32_t nColour, const CRect& rClip,
                     CPoint)
{
    SetSpan(pRow, x0, x1, rClip, false, nColour | 0x4F000000u);
}

void FillSpanAlpha4FMirrored(CVidPolygon*, uint32_t* pRow, int32_t x0, int32_t x1, uint32_t nColour,
                             const CRect& rClip, CPoint)
{
    SetSpan(pRow, x0, x1, rClip, true, nColour | 0x4F000000u);
}

void FillSpanHalveAlpha(CVidPolygon*, uint32_t* pRow, int32_t x0, int32_t x1, uint32_t, const CRect& rClip, CPoint)
{
    HalveSpan(pRow, x0, x1, rClip, false);
}

void FillSpanHalveAlphaMirrored(CVidPolygon*, uint32_t* pRow, int32_t x0, int32_t x1, uint32_t, const CRect& rClip,
                                CPoint)
{
    HalveSpan(pRow, x0, x1, rClip, true);
}

PFN_FILL_SPAN GetFillSpan(uint32_t nFlags)
{
    bool bMirror = (nFlags & POLYGON_MIRROR_X) != 0;
    if (nFlags & POLYGON_FILL_COLOR)
        return bMirror ? FillSpanColorMirrored : FillSpanColor;
    if (nFlags & POLYGON_FILL_ALPHA4F)
        return bMirror ? FillSpanAlpha4FMirrored : FillSpanAlpha4F;
    return bMirror ? FillSpanHalveAlphaMirrored : FillSpanHalveAlpha;
}

// ---------------------------------------------------------------------------
// Polygon

CVidPolygon::CVidPolygon()
    : m_pVertices(nullptr), m_nVertices(-1), m_pEdges(nullptr), m_pActiveEdges(nullptr), m_pfnSpan(FillSpanColor)
{
}

void CVidPolygon::SetVertices(const CVidPolygonVertex* pVertices, uint16_t nCount)
{
    m_pVertices = pVertices;
    m_nVertices = nCount;
}

void CVidPolygon::SetVertices16(const CVidPolygonVertex* pVertices, int16_t nCount)
{
    m_pVertices = pVertices;
    m_nVertices = nCount;
}

// Hands the span a..b of row y over, cut to the clip; rows outside the clip
// are skipped without forming a pointer to them.
void CVidPolygon::DrawSpan(const SFillTarget& t, int32_t y, int32_t a, int32_t b)
{
    if (y < t.clip.top || y > t.clip.bottom)
        return;
    int32_t nRow = t.bFlip ? t.nHeight + t.clip.top - y : y - t.clip.top;
    auto* pRow = reinterpret_cast<uint32_t*>(t.pPixels + std::ptrdiff_t(nRow) * t.nPitch);
    int32_t x0 = a <= t.clip.left ? 0 : a - t.clip.left;
    int32_t x1 = b >= t.clip.right ? t.nWidth : b - t.clip.left;
    m_pfnSpan(this, pRow, x0, x1, t.nColour, t.clip, t.pt);
}

namespace {

void InsertPending(CVidPolygonEdge*& pList, CVidPolygonEdge* pEdge)
{
    CVidPolygonEdge** pp = &pList;
    while (*pp != nullptr && ((*pp)->yTop < pEdge->yTop || ((*pp)->yTop == pEdge->yTop && (*pp)->x <= pEdge->x)))
        pp = &(*pp)->pNext;
    pEdge->pNext = *pp;
    *pp = pEdge;
}

void InsertActive(CVidPolygonEdge*& pList, CVidPolygonEdge* pEdge)
{
    CVidPolygonEdge** pp = &pList;
    while (*pp != nullptr && (*pp)->x < pEdge->x)
        pp = &(*pp)->pNext;
    pEdge->pNext = *pp;
    *pp = pEdge;
}

void BuildEdge(CVidPolygonEdge& e, const CVidPolygonVertex& v0, const CVidPolygonVertex& v1)
{
    const CVidPolygonVertex& top = v0.y < v1.y ? v0 : v1;
    const CVidPolygonVertex& bottom = v0.y < v1.y ? v1 : v0;
    int32_t dx = int32_t(bottom.x) - top.x;
    int32_t dy = int32_t(bottom.y) - top.y;
    e.pNext = nullptr;
    e.x = top.x;
    e.yTop = top.y;
    e.nDirection = dx < 0 ? -1 : 1;
    e.nStep = std::abs(dx) / dy * e.nDirection;
    e.nError = 1 - dy;
    e.nErrorInc = std::abs(dx) % dy;
    e.nRowsLeft = dy;
    e.nErrorDec = dy;
}

// Decrements and steps every active edge; edges that are done leave the list.
void AdvanceActive(CVidPolygonEdge*& pList, bool bPending)
{
    CVidPolygonEdge** pp = &pList;
    while (*pp != nullptr) {
        CVidPolygonEdge* e = *pp;
        --e->nRowsLeft;
        // Without pending edges the last edges also cover the bottom row.
        if (bPending ? e->nRowsLeft == 0 : e->nRowsLeft < 0) {
            *pp = e->pNext;
            continue;
        }
        e->x += e->nStep;
        e->nError += e->nErrorInc;
        if (e->nError >= 0) {
            e->x += e->nDirection;
            e->nError -= e->nErrorDec;
        }
        pp = &e->pNext;
    }
}

void SortActive(CVidPolygonEdge*& pList)
{
    bool bSwapped = true;
    while (bSwapped) {
        bSwapped = false;
        for (CVidPolygonEdge** pp = &pList; *pp != nullptr && (*pp)->pNext != nullptr; pp = &(*pp)->pNext) {
            CVidPolygonEdge* a = *pp;
            CVidPolygonEdge* b = a->pNext;
            if (b->x < a->x) {
                a->pNext = b->pNext;
                b->pNext = a;
                *pp = b;
                bSwapped = true;
            }
        }
    }
}

} // namespace

bool CVidPolygon::Fill(uint32_t* pPixels, int32_t nPitch, const CRect& rClip, uint32_t nColour, uint32_t nFlags,
                       CPoint pt)
{
    if (m_pVertices == nullptr || m_nVertices < 3)
        return false;
    SFillTarget target(pPixels, nPitch, rClip, nColour, nFlags, pt);
    m_pfnSpan = GetFillSpan(nFlags);

    // One allocation per fill; every edge record lives in it.
    CVidPolygonEdge* pStore = new (std::nothrow) CVidPolygonEdge[size_t(m_nVertices)];
    if (pStore == nullptr)
        return false;
    m_pEdges = nullptr;
    m_pActiveEdges = nullptr;
    int32_t nEdges = 0;
    for (int32_t i = 0; i < m_nVertices; ++i) {
        const CVidPolygonVertex& v0 = m_pVertices[i];
        const CVidPolygonVertex& v1 = m_pVertices[(i + 1) % m_nVertices];
        if (v0.y == v1.y)
            continue;
        BuildEdge(pStore[nEdges], v0, v1);
        InsertPending(m_pEdges, &pStore[nEdges]);
        ++nEdges;
    }
    if (nEdges == 0) {
        delete[] pStore;
        return false;
    }

    int32_t y = m_pEdges->yTop;
    while (m_pEdges != nullptr || m_pActiveEdges != nullptr) {
        while (m_pEdges != nullptr && m_pEdges->yTop == y) {
            CVidPolygonEdge* e = m_pEdges;
            m_pEdges = e->pNext;
            InsertActive(m_pActiveEdges, e);
        }
        for (CVidPolygonEdge* e = m_pActiveEdges; e != nullptr && e->pNext != nullptr; e = e->pNext->pNext)
            DrawSpan(target, y, e->x, e->pNext->x);
        AdvanceActive(m_pActiveEdges, m_pEdges != nullptr);
        SortActive(m_pActiveEdges);
        ++y;
    }
    delete[] pStore;
    return true;
}

namespace {

// One side of a convex fill: follows the vertex chain in one direction.
struct SConvexWalker {
    int32_t nTarget;    // vertex aimed at
    int32_t nStride;    // +1 forward, count - 1 backward
    int32_t x;          // column at the current row
    int32_t nDirection; // sign of dx
    int32_t nQuotient;  // |dx| / dy
    int32_t nRemainder; // |dx| mod dy
    int32_t nError;     // starts at remainder - dy
    int32_t nDy;        // rows of the current edge

    void Aim(const CVidPolygonVertex* pV, int32_t nFromY)
    {
        int32_t dx = int32_t(pV[nTarget].x) - x;
        nDy = int32_t(pV[nTarget].y) - nFromY;
        if (nDy <= 0) {
            // Only an upward edge is left (the bottom was reached, or the
            // polygon is not monotone): hold still.
            nDirection = nQuotient = nRemainder = nError = 0;
            nDy = 1;
            return;
        }
        nDirection = dx < 0 ? -1 : 1;
        nQuotient = std::abs(dx) / nDy;
        nRemainder = std::abs(dx) % nDy;
        nError = nRemainder - nDy;
    }

    // Arrives at the target: takes its x and aims past it, over any vertices
    // at the same row (the walker continues from the last of them).
    void Arrive(const CVidPolygonVertex* pV, int32_t nCount)
    {
        int32_t y = pV[nTarget].y;
        int32_t nNext = (nTarget + nStride) % nCount;
        for (int32_t n = 0; n < nCount && pV[nNext].y == y; ++n) {
            nTarget = nNext;
            nNext = (nTarget + nStride) % nCount;
        }
        x = pV[nTarget].x;
        nTarget = nNext;
        Aim(pV, y);
    }

    void Step()
    {
        x += nDirection * nQuotient;
        nError += nRemainder;
        if (nError > 0) {
            x += nDirection;
            nError -= nDy;
        }
    }
};

} // namespace

bool CVidPolygon::FillDithered(uint32_t* pPixels, int32_t nPitch, const CRect& rClip, uint32_t nColour,
                               uint32_t nFlags, CPoint pt)
{
    if (m_pVertices == nullptr || m_nVertices < 3)
        return false;
    SFillTarget target(pPixels, nPitch, rClip, nColour, nFlags, pt);
    m_pfnSpan = GetFillSpan(nFlags);

    const CVidPolygonVertex* pV = m_pVertices;
    int32_t nCount = m_nVertices;
    int32_t nTop = 0;
    int32_t yLast = pV[0].y;
    for (int32_t i = 1; i < nCount; ++i) {
        if (pV[i].y < pV[nTop].y)
            nTop = i;
        if (pV[i].y > yLast)
            yLast = pV[i].y;
    }
    int32_t yTop = pV[nTop].y;
    if (yTop == yLast)
        return true; // no height: nothing to fill
    SConvexWalker fwd{(nTop + 1) % nCount, 1, pV[nTop].x, 0, 0, 0, 0, 1};
    SConvexWalker bwd{(nTop + nCount - 1) % nCount, nCount - 1, pV[nTop].x, 0, 0, 0, 0, 1};
    fwd.Aim(pV, yTop);
    bwd.Aim(pV, yTop);
    for (int32_t y = yTop; y <= yLast; ++y) {
        if (y == pV[fwd.nTarget].y)
            fwd.Arrive(pV, nCount);
        if (y >= pV[bwd.nTarget].y)
            bwd.Arrive(pV, nCount);
        DrawSpan(target, y, fwd.x < bwd.x ? fwd.x : bwd.x, fwd.x < bwd.x ? bwd.x : fwd.x);
        fwd.Step();
        bwd.Step();
    }
    return true;
}

// ---------------------------------------------------------------------------
// Outline

bool CVidPolygon::DrawOutline(const CRect& rClip, uint32_t nColour)
{
    if (m_pVertices == nullptr || m_nVertices < 3)
        return false;
    DrawColor(nColour);
    DrawDisable(GL_BLEND);
    DrawDisable(GL_TEXTURE_2D);
    DrawMode(DRAW_LINES);
    for (int32_t i = 0; i + 1 < m_nVertices; ++i) {
        int32_t x1 = m_pVertices[i].x, y1 = m_pVertices[i].y;
        int32_t x2 = m_pVertices[i + 1].x, y2 = m_pVertices[i + 1].y;
        if (!CVidMode::ClipLine(x1, y1, x2, y2, rClip))
            continue;
        DrawVertex(int16_t(x1), int16_t(y1));
        DrawVertex(int16_t(x2), int16_t(y2));
    }
    DrawEnd();
    return true;
}

// ---------------------------------------------------------------------------
// Tests

namespace {

// Where the edge a -> b crosses column x, or false. A vertex lying on the
// column counts once, as the start of its edge, and not at all when both its
// neighbours are on the same side (a left or right tip). pC is null for none.
bool CrossingY(CPoint a, CPoint b, const CPoint* pC, int32_t x, int32_t& yOut)
{
    if (a.x == x) {
        if (pC != nullptr && ((b.x > x && pC->x > x) || (b.x < x && pC->x < x)))
            return false;
        yOut = a.y;
        return true;
    }
    if (b.x == x)
        return false;
    if ((a.x < x) == (b.x < x))
        return false;
    yOut = int32_t(a.y + int64_t(x - a.x) * (b.y - a.y) / (b.x - a.x));
    return true;
}

} // namespace

bool CVidPolygon::IsPointInside(const CPoint* pPoints, int16_t nCount, CPoint pt)
{
    if (pPoints == nullptr || nCount <= 0)
        return false;
    if (nCount == 1)
        return pPoints[0] == pt;
    int32_t y = 0;
    if (nCount == 2)
        return CrossingY(pPoints[0], pPoints[1], nullptr, pt.x, y) && y == pt.y;
    int32_t nAbove = 0;
    for (int32_t i = 0; i < nCount; ++i) {
        const CPoint& a = pPoints[i];
        const CPoint& b = pPoints[(i + 1) % nCount];
        const CPoint& c = pPoints[(i + nCount - 1) % nCount];
        // Vertices and vertical edges are boundary too; the crossings alone
        // would miss a point between a vertical edge's ends, or on a tip.
        if (a == pt || (a.x == pt.x && b.x == pt.x && pt.y >= std::min(a.y, b.y) && pt.y <= std::max(a.y, b.y)))
            return true;
        if (a.x == pt.x) {
            // A run of vertices along the column is one crossing, taken at
            // its first vertex and judged by the neighbours off the column
            // on either side of the run: counting each vertex of a vertical
            // edge would cross twice where the boundary passes once.
            if (c.x == pt.x)
                continue;
            int32_t nNext = (i + 1) % nCount;
            while (nNext != i && pPoints[nNext].x == pt.x)
                nNext = (nNext + 1) % nCount;
            if (nNext == i || !CrossingY(a, pPoints[nNext], &c, pt.x, y))
                continue;
        } else if (!CrossingY(a, b, &c, pt.x, y)) {
            continue;
        }
        if (y == pt.y)
            return true;
        if (y < pt.y)
            ++nAbove;
    }
    return (nAbove & 1) != 0;
}

namespace {

// Direction changes along one axis over the closed list, starting with the
// closing edge; -1 when every edge is flat along it.
int32_t CountTurns(const CPoint* pPoints, int32_t nCount, bool bY)
{
    int32_t nCurrent = 0;
    int32_t nTurns = 0;
    for (int32_t i = -1; i + 1 < nCount; ++i) {
        const CPoint& a = pPoints[i < 0 ? nCount - 1 : i];
        const CPoint& b = pPoints[i + 1];
        int32_t d = bY ? a.y - b.y : a.x - b.x;
        int32_t nSign = (d > 0) - (d < 0);
        if (nSign == 0)
            continue;
        if (nCurrent != 0 && nSign != nCurrent)
            ++nTurns;
        nCurrent = nSign;
    }
    return nCurrent == 0 ? -1 : nTurns;
}

} // namespace

void CVidPolygon::TestMonotone(const CPoint* pPoints, uint16_t nCount, bool& bConvex, bool& bMonotoneY)
{
    bConvex = true;
    bMonotoneY = true;
    if (pPoints == nullptr || nCount < 4)
        return;
    int32_t nTurnsY = CountTurns(pPoints, nCount, true);
    if (nTurnsY < 0)
        return;
    if (nTurnsY > 2) {
        bMonotoneY = false;
        bConvex = false;
        return;
    }
    if (CountTurns(pPoints, nCount, false) > 2)
        bConvex = false;
}

bool IsAngleInArc(CPoint d, uint16_t nArc, CPoint r)
{
    if (r.x == 0 && r.y == 0)
        return true;
    const double fDegrees = 180.0 / 3.1415926535;
    double a = std::atan2(double(d.y), double(d.x)) * fDegrees;
    double b = std::atan2(double(r.y), double(r.x)) * fDegrees;
    int32_t t = int32_t(std::trunc(a - b + 180.0));
    int32_t nDiff = ((t % 360) + 360) % 360 - 180;
    return std::abs(nDiff) <= nArc / 2;
}

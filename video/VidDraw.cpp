#include "video/VidDraw.h"

#include <algorithm>
#include <cmath>

#include "video/DrawLayer.h"
#include "video/VidMode.h"

namespace {

// Triangles and quads are emitted in this corner order: (left, top),
// (left, bottom), (right, top), (right, top), (left, bottom), (right, bottom).
void EmitQuad(const CRect& r, int32_t tl, int32_t tt, int32_t tr, int32_t tb, bool bTextured)
{
    const int32_t xs[6] = {r.left, r.left, r.right, r.right, r.left, r.right};
    const int32_t ys[6] = {r.top, r.bottom, r.top, r.top, r.bottom, r.bottom};
    const int32_t us[6] = {tl, tl, tr, tr, tl, tr};
    const int32_t vs[6] = {tt, tb, tt, tt, tb, tb};
    DrawMode(DRAW_TRIANGLES);
    for (int32_t i = 0; i < 6; ++i) {
        if (bTextured)
            DrawTexCoord(int16_t(us[i]), int16_t(vs[i]));
        DrawVertex(int16_t(xs[i]), int16_t(ys[i]));
    }
    DrawEnd();
}

void BlendSourceAlpha()
{
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA);
}

// One axis of a stretched rectangle: each destination end beyond the clip
// moves onto it, and its texture end moves by the cut scaled from
// destination to texture, truncated towards zero.
void CutSpanToClip(int32_t& d0, int32_t& d1, int32_t& t0, int32_t& t1, int32_t c0, int32_t c1)
{
    const int64_t nDest = int64_t(d1) - d0;
    const int64_t nTexture = int64_t(t1) - t0;
    auto scaled = [&](int64_t nCut) { return nDest != 0 ? int32_t(nCut * nTexture / nDest) : 0; };
    if (d0 < c0) {
        t0 += scaled(int64_t(c0) - d0);
        d0 = c0;
    }
    if (d1 > c1) {
        t1 -= scaled(int64_t(d1) - c1);
        d1 = c1;
    }
}

// The pattern byte at an index; steps past the pattern do not move.
uint8_t StepAt(const std::vector<uint8_t>& steps, int32_t i)
{
    return i >= 0 && size_t(i) < steps.size() ? steps[size_t(i)] : 0;
}

// Point-drawing bounds of the classic ellipse: the clip less its last
// column and row, right and bottom exclusive.
struct SPointClip {
    CRect r;
    void Emit(int32_t x, int32_t y) const
    {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            DrawVertex(int16_t(x), int16_t(y));
    }
};

// One arc of the classic ellipse: nSteps points from (x, y), the major
// coordinate moving by nMajor per step and the minor one by nMinor where the
// pattern (from index nFirst) says so. Returns the position after the last
// step.
CPoint DrawArc(const SPointClip& clip, CPoint pt, int32_t nSteps, bool bAlongX, int32_t nMajor, int32_t nMinor,
               const std::vector<uint8_t>& steps, int32_t nFirst, uint32_t nColour)
{
    DrawColor(nColour | 0xFF000000);
    DrawDisable(GL_TEXTURE_2D);
    DrawDisable(GL_BLEND);
    DrawMode(DRAW_POINTS);
    for (int32_t i = 0; i < nSteps; ++i) {
        clip.Emit(pt.x, pt.y);
        const int32_t nMinorStep = StepAt(steps, nFirst + i) * nMinor;
        if (bAlongX) {
            pt.x += nMajor;
            pt.y += nMinorStep;
        } else {
            pt.y += nMajor;
            pt.x += nMinorStep;
        }
    }
    DrawEnd();
    return pt;
}

} // namespace

CRect ClampToClip(const CRect& r, const CRect& rClip)
{
    return CRect(std::max(r.left, rClip.left), std::max(r.top, rClip.top), std::min(r.right, rClip.right),
                 std::min(r.bottom, rClip.bottom));
}

bool RectsMeet(const CRect& r, const CRect& rClip)
{
    return r.left <= rClip.right && r.top <= rClip.bottom && r.right >= rClip.left && r.bottom >= rClip.top;
}

void DrawRect(const CRect& r, const CRect& rClip)
{
    if (!RectsMeet(r, rClip))
        return;
    const CRect rDraw = ClampToClip(r, rClip);
    EmitQuad(rDraw, 0, 0, 0, 0, false);
}

void DrawFillRect(const CRect& r, const CRect& rClip, uint32_t nColour)
{
    if (!RectsMeet(r, rClip))
        return;
    DrawDisable(GL_TEXTURE_2D);
    BlendSourceAlpha();
    DrawColor(nColour);
    DrawRect(r, rClip);
    DrawDisable(GL_BLEND);
}

bool DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CRect& rClip, uint32_t nColour)
{
    if (!CVidMode::ClipLine(x1, y1, x2, y2, rClip))
        return false;
    DrawColor(nColour | 0xFF000000);
    DrawDisable(GL_BLEND);
    DrawDisable(GL_TEXTURE_2D);
    DrawMode(DRAW_LINES);
    DrawVertex(int16_t(x1), int16_t(y1));
    DrawVertex(int16_t(x2), int16_t(y2));
    DrawEnd();
    return true;
}

void DrawRectOutline(const CRect& r, const CRect& rClip, uint32_t nColour)
{
    DrawLine(r.left, r.top, r.left, r.bottom, rClip, nColour);
    DrawLine(r.left, r.bottom, r.right, r.bottom, rClip, nColour);
    DrawLine(r.right, r.bottom, r.right, r.top, rClip, nColour);
    DrawLine(r.right, r.top, r.left, r.top, rClip, nColour);
}

void DrawTexturedRectQuad(const CRect& rDest, int32_t tl, int32_t tt, int32_t tr, int32_t tb)
{
    EmitQuad(rDest, tl, tt, tr, tb, true);
}

void DrawTexturedRectClipped(int32_t x, int32_t y, CSize size, const CRect& rClip)
{
    DrawTexturedRect(x, y, size, rClip, CPoint(), 0);
}

void DrawTexturedRect(int32_t x, int32_t y, CSize size, const CRect& rClip, CPoint ptTexture, uint32_t dwFlags)
{
    const CRect rDraw = ClampToClip(CRect(x, y, x + size.cx, y + size.cy), rClip);
    // A rectangle wholly outside the clip would come out inverted.
    if (rDraw.Width() <= 0 || rDraw.Height() <= 0)
        return;
    int32_t tl = rDraw.left - x + ptTexture.x;
    int32_t tr = rDraw.right - x + ptTexture.x;
    int32_t tt = rDraw.top - y + ptTexture.y;
    int32_t tb = rDraw.bottom - y + ptTexture.y;
    if (dwFlags & VID_DRAW_MIRROR_Y) {
        tt = size.cy - tt;
        tb = size.cy - tb;
    }
    if (dwFlags & VID_DRAW_MIRROR_X) {
        tl = size.cx - tl;
        tr = size.cx - tr;
    }
    if (dwFlags & VID_DRAW_BORDER) {
        ++tl;
        ++tr;
        ++tt;
        ++tb;
    }
    EmitQuad(rDraw, tl, tt, tr, tb, true);
}

void DrawTexturedRectScaled(const CRect& rDest, const CRect& rTexture, const CRect& rClip)
{
    if (!RectsMeet(rDest, rClip))
        return;
    CRect r = rDest;
    CRect t = rTexture;
    CutSpanToClip(r.left, r.right, t.left, t.right, rClip.left, rClip.right);
    CutSpanToClip(r.top, r.bottom, t.top, t.bottom, rClip.top, rClip.bottom);
    DrawTexturedRectQuad(r, t.left, t.top, t.right, t.bottom);
}

void DrawIndexedTriangles(const uint32_t* pColours, const CPoint* pPoints, const uint16_t* pIndices,
                          int32_t nCount, int32_t x, int32_t y)
{
    const int32_t n = std::min(nCount, 512);
    DrawMode(DRAW_TRIANGLES);
    for (int32_t i = 0; i < n; ++i) {
        const uint16_t nIndex = pIndices[i];
        if (pColours != nullptr)
            DrawColor(pColours[nIndex]);
        DrawVertex(int16_t(pPoints[nIndex].x + x), int16_t(pPoints[nIndex].y + y));
    }
    DrawEnd();
}

void DrawTriangleFan(const CPoint* pPoints, int32_t nCount, uint32_t nColour, CPoint ptOffset)
{
    DrawDisable(GL_TEXTURE_2D);
    BlendSourceAlpha();
    DrawColor(nColour | 0x40000000);
    DrawMode(DRAW_TRIANGLES);
    auto emit = [&](const CPoint& pt) { DrawVertex(int16_t(pt.x - ptOffset.x), int16_t(pt.y - ptOffset.y)); };
    for (int32_t i = 2; i < nCount; ++i) {
        emit(pPoints[0]);
        emit(pPoints[i - 1]);
        emit(pPoints[i]);
    }
    DrawEnd();
}

int32_t GetEllipseSteps(int32_t a, int32_t b, std::vector<uint8_t>& steps)
{
    steps.clear();
    const int64_t aa = int64_t(a) * a;
    const int64_t bb = int64_t(b) * b;
    int64_t d = aa * 2 * b;
    int64_t e = (aa >> 2) - aa * b;
    int64_t x = 0;
    do {
        e = x + bb + e;
        if (e >= 0) {
            d -= 2 * aa;
            steps.push_back(1);
            e -= d;
        } else {
            steps.push_back(0);
        }
        x += 2 * bb;
    } while (x < d);
    return int32_t(steps.size());
}

void DrawEllipseRing(CPoint ptCentre, CSize radii, const CRect&, uint32_t nColour)
{
    constexpr int32_t kSteps = 18;
    constexpr double kStep = 20.0 * 3.14159265358979323846 / 180.0;
    CPoint points[3 * kSteps];
    uint32_t colours[3 * kSteps];
    uint16_t indices[12 * kSteps];
    int32_t nIndices = 0;
    auto triangle = [&](int32_t a, int32_t b, int32_t c) {
        indices[nIndices++] = uint16_t(a);
        indices[nIndices++] = uint16_t(b);
        indices[nIndices++] = uint16_t(c);
    };
    for (int32_t s = 0; s < kSteps; ++s) {
        const double t = 0.1 + s * kStep;
        const double fSin = std::sin(t), fCos = std::cos(t);
        for (int32_t k = 0; k < 3; ++k) {
            // Inner, middle and outer point: radii - 1, radii, radii + 1.
            const int32_t nGrow = k - 1;
            points[3 * s + k] = CPoint(int32_t((radii.cx + nGrow) * fSin), int32_t((radii.cy + nGrow) * fCos));
            colours[3 * s + k] = k == 1 ? (nColour | 0xFF000000) : nColour;
        }
        if (s > 0) {
            const int32_t b = 3 * s;
            triangle(b - 3, b - 2, b);
            triangle(b, b - 2, b + 1);
            triangle(b + 1, b - 2, b - 1);
            triangle(b + 1, b - 1, b + 2);
        }
    }
    const int32_t b = 3 * kSteps;
    triangle(b - 3, b - 2, 0);
    triangle(0, b - 2, 1);
    triangle(1, b - 2, b - 1);
    triangle(1, b - 1, 2);
    DrawDisable(GL_TEXTURE_2D);
    BlendSourceAlpha();
    DrawIndexedTriangles(colours, points, indices, nIndices, ptCentre.x, ptCentre.y);
    DrawDisable(GL_BLEND);
}

void DrawEllipseClassic(const CVidEllipse& e, const CRect& rClip, uint32_t nColour)
{
    const SPointClip clip{CRect(rClip.left, rClip.top, rClip.right - 1, rClip.bottom - 1)};
    const int32_t cx = e.x, cy = e.y;
    const int32_t a = e.nRadiusX + e.nExtraX;
    const int32_t b = e.nRadiusY + e.nExtraY;
    std::vector<uint8_t> steps;

    // Top and bottom arcs step along x; each ends in a tick line up or down
    // to the inset.
    int32_t n = GetEllipseSteps(e.nRadiusX, e.nRadiusY, steps) - 1;
    int32_t nArc = n - e.nGapX;
    for (int32_t nSide = -1; nSide <= 1; nSide += 2) {
        // nSide -1: upper arcs, moving down from cy - b; +1: lower, moving up.
        const int32_t yEdge = cy + nSide * b;
        const int32_t yTick = cy + nSide * (b - e.nInsetY);
        const int32_t nMinor = -nSide;
        CPoint pt = DrawArc(clip, CPoint(cx, yEdge), nArc, true, -1, nMinor, steps, 0, nColour);
        DrawLine(pt.x, pt.y, pt.x, yTick, rClip, nColour);
        pt = DrawArc(clip, CPoint(cx + 1, yEdge + nMinor * StepAt(steps, 0)), nArc - 1, true, 1, nMinor, steps, 1,
                     nColour);
        DrawLine(pt.x, pt.y, pt.x, yTick, rClip, nColour);
    }

    // Left and right arcs step along y; each ends in a tick line in to the inset.
    n = GetEllipseSteps(e.nRadiusY, e.nRadiusX, steps) - 1;
    nArc = n - e.nGapY;
    for (int32_t nSide = -1; nSide <= 1; nSide += 2) {
        const int32_t xEdge = cx + nSide * a;
        const int32_t xTick = cx + nSide * (a - e.nInsetX);
        const int32_t nMinor = -nSide;
        CPoint pt = DrawArc(clip, CPoint(xEdge, cy), nArc, false, -1, nMinor, steps, 0, nColour);
        DrawLine(pt.x, pt.y, xTick, pt.y, rClip, nColour);
        pt = DrawArc(clip, CPoint(xEdge + nMinor * StepAt(steps, 0), cy + 1), nArc - 1, false, 1, nMinor, steps, 1,
                     nColour);
        DrawLine(pt.x, pt.y, xTick, pt.y, rClip, nColour);
    }
}

void DrawPolylineLoop(const CPoint* pPoints, int32_t nCount, const CRect& rClip, uint32_t nColour,
                      CPoint ptOffset)
{
    for (int32_t i = 0; i < nCount; ++i) {
        const CPoint& p = pPoints[i];
        const CPoint& q = pPoints[(i + 1) % nCount];
        DrawLine(p.x - ptOffset.x, p.y - ptOffset.y, q.x - ptOffset.x, q.y - ptOffset.y, rClip, nColour);
    }
}

void DrawFadeOverlay(const CRect& r)
{
    const CVidMode& vidMode = GetPixelVidMode();
    // The fade counter runs from 0 (black) to the fade length (clear).
    const float fVisible = g_nFadeLength != 0 ? float(vidMode.m_nFade) / float(g_nFadeLength) : 1.0f;
    const uint32_t nAlpha = uint32_t(std::clamp((1.0f - fVisible) * 255.0f, 0.0f, 255.0f));
    DrawDisable(GL_TEXTURE_2D);
    BlendSourceAlpha();
    DrawColor(nAlpha << 24 | vidMode.ApplyColorCorrection(0));
    DrawRect(r, r);
    DrawDisable(GL_BLEND);
}

void DrawTextureFromScratch(int32_t x, int32_t y, const CRect& rTexture, CSize size, const CRect& rClip,
                            uint32_t dwFlags)
{
    if (!RectsMeet(CRect(x, y, x + rTexture.Width(), y + rTexture.Height()), rClip))
        return;
    DrawEnable(GL_BLEND);
    if (dwFlags & VID_DRAW_BLEND_MULTIPLY)
        DrawBlendFunc(DRAW_BF_DST_COLOR, DRAW_BF_ONE);
    else if (dwFlags & VID_DRAW_BLEND_INVERT)
        DrawBlendFunc(DRAW_BF_ONE_MINUS_DST_COLOR, DRAW_BF_ONE);
    else
        DrawBlendFunc(DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA);
    if (dwFlags & VID_DRAW_STRETCH) {
        const int32_t nBorder = (dwFlags & VID_DRAW_BORDER) ? 1 : 0;
        DrawTexturedRectQuad(rClip, rTexture.left + nBorder, rTexture.top + nBorder, rTexture.right + nBorder,
                             rTexture.bottom + nBorder);
    } else {
        DrawTexturedRect(x, y, size, rClip, CPoint(), dwFlags);
    }
    DrawDisable(GL_BLEND);
}

uint32_t* GetCanvasArea(const CRect& rDraw, CRect& rCanvas)
{
    uint32_t* pCanvas = DrawAllocScratch(0, 0, GL_NEAREST);
    const DrawScratchTexture& scratch = g_draw.scratch[0];
    rCanvas = CRect(0, 0, std::min(rDraw.Width(), scratch.nWidth - scratch.nAreaX),
                    std::min(rDraw.Height(), scratch.nHeight - 2 - scratch.nAreaY));
    return pCanvas;
}

void DrawSetWhite(uint32_t)
{
    DrawColor(0xFFFFFFFF);
}

#pragma once

// Drawing operations over the GL draw layer: clipped rectangles and lines,
// textured rectangles, triangles, two kinds of ellipse and the fade overlay.
// Coordinates are UI units; texture coordinates are texels of the bound
// texture (relative to the last reserved area for a scratch texture). Each
// operation only emits commands; none flushes.
//
// A rectangle and a clip rectangle "meet" when left <= clip right, top <=
// clip bottom, right >= clip left and bottom >= clip top: the edges count.

#include <cstdint>
#include <vector>

#include "foundation/Geometry.h"

// Draw flags that pass with every cell and bitmap draw. Bits 16 and up
// (colour effects and tones) belong to the images and palettes.
enum : uint32_t {
    VID_DRAW_BLEND_ALPHA = 0x1,        // set by the video mode's entry points; bitmaps blend with source alpha
    VID_DRAW_BLEND_INVERT = 0x8,       // blend (1 - destination colour, 1)
    VID_DRAW_MIRROR_X = 0x10,          // mirror left to right
    VID_DRAW_MIRROR_Y = 0x20,          // mirror top to bottom
    VID_DRAW_DECODE_ONLY = 0x40,       // compose into the canvas, draw nothing
    VID_DRAW_KEEP_TRANSPARENT = 0x100, // the decoder writes transparent pixels too
    VID_DRAW_BLEND_MULTIPLY = 0x200,   // blend (destination colour, 1); wins over 0x8
    VID_DRAW_BORDER = 0x4000,          // one-pixel border around the decoded image
    VID_DRAW_STRETCH = 0x8000,         // stretch the texture onto the destination rectangle
};

// The record of a point-drawn ellipse with gaps and ticks.
struct CVidEllipse {
    int32_t x;       // centre
    int32_t y;       //
    int16_t nRadiusX; // radii of the step pattern
    int16_t nRadiusY; //
    int16_t nInsetX;  // how far the tick lines reach in from the ends
    int16_t nInsetY;  //
    int16_t nExtraX;  // added to the radii where the arcs start
    int16_t nExtraY;  //
    int16_t nGapX;    // steps left out at the end of each arc
    int16_t nGapY;    //
};

// The rectangle cut to the clip; empty or inverted when they do not overlap.
CRect ClampToClip(const CRect& r, const CRect& rClip);
// True when the two rectangles meet (edges inclusive).
bool RectsMeet(const CRect& r, const CRect& rClip);

// The rectangle clamped to the clip as two triangles with the current
// texture, colour and state; nothing when they do not meet.
void DrawRect(const CRect& r, const CRect& rClip);
// An untextured rectangle blended with the colour's own alpha.
void DrawFillRect(const CRect& r, const CRect& rClip, uint32_t nColour);
// An opaque untextured line cut to the clip; false when nothing is left.
bool DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CRect& rClip, uint32_t nColour);
// The four edges as lines: left, bottom, right, top.
void DrawRectOutline(const CRect& r, const CRect& rClip, uint32_t nColour);

// Two triangles covering rDest with texture coordinates (tl, tt)-(tr, tb);
// passing tl > tr or tt > tb mirrors the picture.
void DrawTexturedRectQuad(const CRect& rDest, int32_t tl, int32_t tt, int32_t tr, int32_t tb);
// The rectangle (x, y, size) clamped to the clip; the texture coordinates
// start at the amount cut off on each side.
void DrawTexturedRectClipped(int32_t x, int32_t y, CSize size, const CRect& rClip);
// As DrawTexturedRectClipped, with the texture origin added and the mirror
// (0x10, 0x20) and border (0x4000) flags applied to the coordinates.
void DrawTexturedRect(int32_t x, int32_t y, CSize size, const CRect& rClip, CPoint ptTexture, uint32_t dwFlags);
// rTexture stretched onto rDest, each destination edge beyond the clip moved
// onto it with its texture coordinate moved in proportion.
void DrawTexturedRectScaled(const CRect& rDest, const CRect& rTexture, const CRect& rClip);

// Triangles from the first min(count, 512) indices into pPoints, moved by
// (x, y); with colours, each vertex takes its point's colour.
void DrawIndexedTriangles(const uint32_t* pColours, const CPoint* pPoints, const uint16_t* pIndices,
                          int32_t nCount, int32_t x, int32_t y);
// A blended untextured fan (0, i - 1, i) at the points minus the offset.
void DrawTriangleFan(const CPoint* pPoints, int32_t nCount, uint32_t nColour, CPoint ptOffset);

// The midpoint ellipse's first region for radii (a, b): one byte per major
// step, 1 where the minor coordinate steps. Returns the number of steps.
int32_t GetEllipseSteps(int32_t a, int32_t b, std::vector<uint8_t>& steps);
// An anti-aliased ring of 18 segments; the clip is not used.
void DrawEllipseRing(CPoint ptCentre, CSize radii, const CRect& rClip, uint32_t nColour);
// A point-drawn ellipse with gaps and tick lines, inside the clip less its
// right column and bottom row.
void DrawEllipseClassic(const CVidEllipse& ellipse, const CRect& rClip, uint32_t nColour);
// Lines between consecutive points and from the last back to the first,
// each point minus the offset.
void DrawPolylineLoop(const CPoint* pPoints, int32_t nCount, const CRect& rClip, uint32_t nColour,
                      CPoint ptOffset);

// Black of the video mode's fade over the rectangle.
void DrawFadeOverlay(const CRect& r);
// Draws the last reserved scratch area: rTexture of it at (x, y) with its
// size, clipped to rClip, or with VID_DRAW_STRETCH stretched onto rClip.
void DrawTextureFromScratch(int32_t x, int32_t y, const CRect& rTexture, CSize size, const CRect& rClip,
                            uint32_t dwFlags);
// The composition canvas: the last reserved nearest scratch area (bound),
// rCanvas its extent from (0, 0), rDraw's size cut to the scratch texture.
uint32_t* GetCanvasArea(const CRect& rDraw, CRect& rCanvas);
// The current colour becomes opaque white.
void DrawSetWhite(uint32_t dwFlags);

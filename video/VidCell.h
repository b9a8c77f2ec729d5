#pragma once

// Animation cells: an image over an animation resource with a current
// sequence and frame.
//
// Sequence and frame are free values that callers set and advance; GetFrame
// brings them into range (and stores them), the current-frame getters do the
// same on copies. A looping cell wraps frame indexes around its sequence, a
// non-looping one clamps them. The cached frame entry lives from GetFrame to
// the end of the next draw.
//
// The resource is linked by name and demanded on first use. Its object is
// the animation resource class, which carries the parsed CCellData; a cell
// whose resource is missing or refused answers 0, false or an empty size and
// draws nothing.

#include <cstdint>

#include "foundation/Geometry.h"
#include "resource/Res.h"
#include "video/CellData.h"
#include "video/VidImage.h"

class CVidCell : public CVidImage {
public:
    CVidCell();
    explicit CVidCell(const CResRef& resRef);
    // Links the resource and demands it at once.
    CVidCell(const CResRef& resRef, bool bDemand);
    virtual ~CVidCell();

    // ---- Virtual slots, in order ----
    // Slot 0: one frame on; returns 1.
    virtual bool FrameAdvance();
    // Slot 1: decodes the current frame into a 32-bit buffer (row pitch in
    // bytes) with its centre at (x, y), through the draw palette as it stands.
    virtual bool RenderToPixels(uint32_t* pPixels, int32_t nPitch, int32_t x, int32_t y, const CRect& rClip,
                                uint32_t dwFlags, CPoint ptOffset);
    // Slot 2: draws the current frame through the GL layer.
    virtual bool Render(int32_t x, int32_t y, const CRect& rClip, const void* pWallPolygons, int32_t nPolygons,
                        uint32_t dwFlags, int32_t nAlpha);
    // Slot 3: the screen rectangle of the current frame drawn at (x, y),
    // clamped into the clip; with bGrow at least 16 pixels past the centre.
    virtual void GetFrameRect(int32_t x, int32_t y, const CRect& rClip, CRect& rFrame, bool bGrow);
    // Slot 4: normalises the current sequence and frame and caches the frame
    // entry; false when there is none.
    virtual bool GetFrame();

    // ---- Sequence and frame ----
    bool SequenceSet(uint16_t nSequence);
    bool FrameSet(uint16_t nFrame);
    bool FrameDecrement();
    uint16_t GetNumberSequences();
    uint8_t GetSequenceLength(uint16_t nSequence);
    uint8_t GetCurrentSequenceLength() { return GetSequenceLength(m_nCurrentSequence); }
    int16_t GetCurrentFrameId() const { return m_nCurrentFrame; }
    bool IsEndOfSequence();
    bool IsPastEndOfSequence();
    const CCellSequence* GetResHeader();
    const CCellFrameEntry* GetFrameHeader(uint16_t nSequence, uint16_t nFrame);

    // ---- Centre points and sizes ----
    bool GetCurrentCenterPoint(CPoint& ptCenter);
    bool GetCurrentFrameSize(CSize& size);
    // nSequence 0xFFFF: the current sequence; nFrame -1: the current frame
    // of the current sequence. Looked up as given.
    bool GetFrameCenterPoint(uint16_t nSequence, int16_t nFrame, CPoint& ptCenter);
    bool GetFrameSize(uint16_t nSequence, int16_t nFrame, CSize& size);

    // ---- Palettes ----
    // Entries of the caller's; null entries go back to the resource's palette.
    void SetPalette(uint8_t* pEntries, int32_t nEntries, uint16_t nType);
    void SetPalette(const CVidPalette& palette);
    // Realizes the palette (the resource's unless one was set) into the draw
    // palette; only V1 animations have one.
    void RealizePalette(uint32_t dwFlags);

    // ---- Drawing through the GL layer (the frame's top-left corner is the
    // position minus its centre; each draw clears the cached frame) ----
    // The body of Render: a frame wider or higher than 512 is refused (false),
    // an empty one draws nothing (true). Wall polygons (an array of
    // CVidPolygon, screen coordinates) halve the alpha of the decoded frame
    // where they stand. nAlpha -1 means 255.
    bool RenderTexture(int32_t x, int32_t y, const CRect& rClip, class CVidPolygon* pWallPolygons,
                       int32_t nPolygons, uint32_t dwFlags, int32_t nAlpha);
    // Realizes the palette with 255 - transparency, then RenderClipped over
    // the whole UI area.
    bool RenderAt(int32_t x, int32_t y, uint32_t dwFlags, int32_t nTransparency);
    // Draws the frame through the draw palette as it stands.
    bool RenderClipped(int32_t x, int32_t y, const CRect& rClip, uint32_t dwFlags);
    // Realizes the palette unless bKeepPalette, then RenderPolygons over the
    // whole UI area with the mask mode when the palette is kept.
    bool RenderShaded(int32_t x, int32_t y, const CRect& rDraw, uint32_t dwFlags, int32_t nTransparency,
                      bool bKeepPalette);
    // With VID_DRAW_DECODE_ONLY the frame is composed into the canvas (the
    // last reserved scratch area, rSize's size) at its place; otherwise it is
    // decoded at the canvas's origin and drawn.
    bool RenderPolygons(int32_t x, int32_t y, const CRect& rSize, const CRect& rClip, uint32_t dwFlags,
                        bool bMask);

    // ---- Decoding ----
    // Decodes the cached frame (see DecodeCellFrame) through the draw palette.
    bool DecodeFrame(uint32_t* pPixels, int32_t nPitch, CPoint ptDest, const CRect& rClip, uint32_t dwFlags,
                     CPoint ptOffset, bool bMask);

    // Draws a V2 frame from its texture pages with its top-left corner at
    // (x, y), in the tint colour with the alpha and the grey or sepia tone of
    // the flags; false for a V1 animation, which is drawn from its own
    // pixels. Defined with the tile drawing (video/TileSet.cpp).
    bool RenderPages(int32_t x, int32_t y, const CRect& rClip, uint32_t dwFlags, int32_t nAlpha);

    // The parsed animation, demanded; null when there is none.
    const CCellData* GetCellData() const;

    CResHelper<RES_TYPE_BAM> m_cResCell;       // link to the animation resource
    int16_t m_nCurrentFrame = 0;              // frame within the current sequence
    uint16_t m_nCurrentSequence = 0;          // current sequence
    uint32_t m_bLooping = 1;                  // wrap frame indexes instead of clamping
    uint32_t m_bPaletteSet = 0;               // the palette was set from outside
    const CCellFrameEntry* m_pFrame = nullptr; // cached by GetFrame, cleared by every draw
    uint8_t m_bShadow = 1;                    // 0: draw-palette entry 1 is cleared before a V1 draw
    uint8_t m_bSoftwarePointer = 0;           // never made a hardware cursor

private:
    // Brings a sequence and frame into range as GetFrame does.
    void Normalize(const CCellData& cell, uint16_t& nSequence, int16_t& nFrame) const;
    // The entry of the current sequence and frame brought into range on
    // copies; null when there is none. bNoLink: the cell has no resource.
    const CCellFrameEntry* LookUpCurrentFrame(bool& bNoLink);
    // Resolves the 0xFFFF and -1 stand-ins for the current values.
    void ResolveCurrent(uint16_t& nSequence, int16_t& nFrame) const;
    // Points the palette at the resource's unless one was set, realizes it
    // with the alpha and applies the shadow and first-frame-outline rules.
    void PrepareDrawPalette(uint32_t dwFlags, uint8_t nAlpha);
    // Reserves a linear scratch area for the cached frame (2 larger with the
    // border flag) and decodes the frame into it; null for a frame that
    // does not fit a scratch texture.
    uint32_t* DecodeIntoScratch(uint32_t dwFlags);
};

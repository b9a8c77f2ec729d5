#pragma once

// The tooltip scroll: while a tooltip shows, the pointer is this cell. It
// unrolls at the mouse position from its two ends, a few pixels a frame,
// until the paper is as wide as its text, and stays open.
//
// Its animation "TOOLSCRL": sequence 0 frame 0 the paper, sequence 1 the
// left end, sequence 2 the right end. The half widths are half the widths
// of the ends' current frames; the paper's width P bounds the text (P - 4).
// A scroll without its animation has no paper: it is neither placed nor
// drawn.

#include <cstdint>

#include "foundation/CString.h"
#include "sound/Sound.h"
#include "video/VidCell.h"
#include "video/VidFont.h"

class CGameToolTip : public CVidCell {
public:
    enum : uint8_t {
        kOpening = 0,
        kOpen = 2,
        kClosed = 3,
    };
    static constexpr int32_t kOpenStep = 8;  // pixels the paper grows a frame

    CGameToolTip();
    ~CGameToolTip() override;

    // ---- Virtual slots (the cell's, in its order) ----
    // One step of the opening; nothing in any other state. 1.
    bool FrameAdvance() override;
    // The paper, the right end, the left end, then the text, placed as
    // GetFrameRect places the scroll; nothing without the animation or in
    // the touch interface.
    bool Render(int32_t x, int32_t y, const CRect& rClip, const void* pWallPolygons, int32_t nPolygons,
                uint32_t dwFlags, int32_t nAlpha) override;
    // The scroll's screen rectangle for the anchor (x, y): moved inside the
    // clip rather than cut where it can be, then cut to it; empty without
    // the animation. The drawn width becomes the current width.
    void GetFrameRect(int32_t x, int32_t y, const CRect& rClip, CRect& rFrame, bool bGrow) override;
    // The current frame brought into range: a frame past the end wraps to 0
    // (or stays on the last without looping), one below 0 to the last.
    bool GetFrame() override;

    // Sequence 0, closed, the font "TOOLTIP" and its colour, the ends at
    // frame 0 with their frame counts, the width of the two half widths.
    void Initialize();
    // Closed with both ends at frame 0 and the width of the two half widths.
    void ResetScroll();
    // Reset, opening, and the open sound.
    void StartOpening();
    // "PAPER" again from its start on mixer channel 5.
    void PlayOpenSound();
    // The talk-table line of nStrref (none for -1 or a missing one) and a
    // line break, then strExtra; the text width from the widest of the
    // lines plus 8, at most P - 4.
    void SetTextLines(int32_t nStrref, const CString& strExtra);
    // strPrefix followed by the talk-table line of nStrref; its width
    // wrapped at P - 4, plus 8, at most P - 4.
    void SetPrefixedText(const CString& strPrefix, int32_t nStrref);

    const CString& GetText() const { return m_strText; }
    uint8_t GetState() const { return m_nState; }
    int16_t GetWidth() const { return m_nWidth; }
    int16_t GetDrawnWidth() const { return m_nDrawnWidth; }
    int16_t GetTextWidth() const { return m_nTextWidth; }
    int16_t GetLeftFrame() const { return m_nLeftFrame; }
    int16_t GetRightFrame() const { return m_nRightFrame; }
    // P: the width of sequence 0 frame 0, 0 without the animation.
    int32_t GetPaperWidth();
    // The width the text wraps at: P - 4, never below 1.
    int32_t GetWrapWidth();
    // The sum of the two ends' half widths at their current frames.
    int32_t GetHalfWidths(int32_t& nLeftHalf, int32_t& nRightHalf);
    CVidFont& GetFont() { return m_font; }
    CSound& GetOpenSound() { return m_sndOpen; }

private:
    // The width of text laid out within nWrap (at least 1).
    int32_t TextWidth(const char* pszText, int32_t nWrap);
    // The paper's frame: its size and centre; false without the animation.
    bool PaperFrame(CSize& size, CPoint& ptCenter);
    // The placed left edge and top of the scroll for the anchor.
    CPoint Place(int32_t x, int32_t y, const CRect& rClip, int32_t nLeftHalf, int32_t nFullWidth, const CSize& paper,
                 const CPoint& ptPaperCenter) const;
    // One end cell's frame drawn with its top-left corner at (x, y).
    void RenderEnd(uint16_t nSequence, int16_t nFrame, int32_t x, int32_t y, const CRect& rClip, uint32_t dwFlags);
    void RenderText(const CRect& rPlaced, int32_t nLeftHalf, int32_t nRightHalf, const CRect& rClip);

    CString m_strText;          // the text on the scroll
    CVidFont m_font;            // "TOOLTIP" in 0x000A32
    int16_t m_nLeftFrame = 0;   // current frame of sequence 1
    int16_t m_nRightFrame = 0;  // current frame of sequence 2
    int16_t m_nWidth = 0;       // current width of the unrolled paper
    int16_t m_nDrawnWidth = 0;  // the width placed and drawn
    uint8_t m_nState = kClosed; // kOpening, kOpen, kClosed
    int16_t m_nTextWidth = 0;   // the paper's width when fully open
    uint16_t m_nLeftFrames = 0; // frame count of sequence 1
    uint16_t m_nRightFrames = 0; // frame count of sequence 2
    CSound m_sndOpen;           // "PAPER"
};

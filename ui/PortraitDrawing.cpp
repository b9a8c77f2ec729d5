#include "ui/PortraitDrawing.h"

#include "libsql/sql_text.h"
#include "resource/ResRef.h"
#include "video/VidCell.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"
#include "video/VidPalette.h"

namespace {

constexpr int32_t kInset = 4;            // between the numbers and the bounds' edges
constexpr uint32_t kToneTint = 0xB4B4B4;  // the tint of both tones
constexpr uint16_t kPortraitFrame = 1;   // of sequence 0

// A frame drawn stretched onto (ptTopLeft, size): its centre goes where
// its top-left corner lands at that point.
void DrawStretched(CVidCell& cell, uint16_t nSequence, uint16_t nFrame, const CRect& rDest, uint32_t dwFlags)
{
    CPoint ptCenter;
    if (!cell.GetFrameCenterPoint(nSequence, int16_t(nFrame), ptCenter))
        return;
    cell.SequenceSet(nSequence);
    cell.FrameSet(nFrame);
    cell.Render(rDest.left + ptCenter.x, rDest.top + ptCenter.y, rDest, nullptr, 0, dwFlags | VID_DRAW_STRETCH, -1);
}

// A digit's size, each side reduced to the interface scale where that is
// smaller.
CSize DigitSize(CVidCell& digits, uint16_t nDigit)
{
    CSize size;
    if (!digits.GetFrameSize(0, int16_t(nDigit), size))
        return CSize(0, 0);
    const int32_t w = CVidMode::ScaleXToUI(size.cx), h = CVidMode::ScaleYToUI(size.cy);
    return CSize(w < size.cx ? w : size.cx, h < size.cy ? h : size.cy);
}

// Draws the digit with its top-left corner at (x, bottom - h) and returns
// its width.
int32_t DrawDigit(CVidCell& digits, uint16_t nDigit, int32_t x, int32_t nBottom)
{
    const CSize size = DigitSize(digits, nDigit);
    DrawStretched(digits, 0, nDigit, CRect(x, nBottom - size.cy, x + size.cx, nBottom), 0);
    return size.cx;
}

// Right to left from the least significant digit, ending at x.
void DrawRightAligned(CVidCell& digits, uint16_t nValue, int32_t x, int32_t nBottom)
{
    do {
        const uint16_t nDigit = uint16_t(nValue % 10);
        x -= DigitSize(digits, nDigit).cx;
        DrawDigit(digits, nDigit, x, nBottom);
        nValue = uint16_t(nValue / 10);
    } while (nValue != 0);
}

// The number's plain decimal text, left to right from x.
void DrawLeftAligned(CVidCell& digits, uint16_t nValue, int32_t x, int32_t nBottom)
{
    for (const char* p = sql_tempstring(nValue, SQL_FMT_PLAI); *p != '\0'; ++p)
        if (*p >= '0' && *p <= '9')
            x += DrawDigit(digits, uint16_t(*p - '0'), x, nBottom);
}

uint32_t ToneFlags(uint32_t nToneFlags, CVidCell& cell)
{
    if ((nToneFlags & (kPortraitToneGrey | kPortraitToneSecond)) == 0)
        return 0;
    cell.m_rgbTint = kToneTint;
    return (nToneFlags & kPortraitToneGrey) != 0 ? VID_FLAG_TINT : VID_FLAG_TINT | VID_FLAG_SEPIA;
}

}  // namespace

void DrawPortrait(const CPoint& ptOrigin, const CSize& size, const CRect& rBounds, const CResRef& portrait,
                  uint32_t nToneFlags, uint16_t nFirst, bool bForceFirst, uint16_t nSecond, bool bForceSecond)
{
    (void)size;
    if (portrait.IsEmpty())
        return;
    CVidCell cell(portrait);
    CSize frame;
    if (cell.GetCellData() == nullptr || !cell.GetFrameSize(0, int16_t(kPortraitFrame), frame))
        return;
    // Products of 16-bit sizes and a rectangle's extent: 64 bits.
    int64_t fw = frame.cx, fh = frame.cy;
    const int64_t aw = int64_t(rBounds.right) - rBounds.left - 4, ah = int64_t(rBounds.bottom) - rBounds.top - 4;
    if (fw > aw && fw > 0)
        fh = aw * fh / fw, fw = aw;
    if (fh > ah && fh > 0)
        fw = ah * fw / fh, fh = ah;
    if (fw > 0 && fh > 0) {
        const int32_t x = int32_t(ptOrigin.x + ((aw - fw + 4) >> 1)), y = int32_t(ptOrigin.y + ((ah - fh + 4) >> 1));
        const CRect d(x, y, x + int32_t(fw), y + int32_t(fh));
        DrawStretched(cell, 0, kPortraitFrame, d, ToneFlags(nToneFlags, cell));
    }
    if (nFirst == 0 && !bForceFirst && nSecond == 0 && !bForceSecond)
        return;
    CResRef name;
    name = "NUMBER";
    CVidCell digits(name);
    const int32_t nBottom = rBounds.bottom - kInset;
    if (nFirst != 0 || bForceFirst)
        DrawRightAligned(digits, nFirst, rBounds.right - kInset, nBottom);
    if (nSecond != 0 || bForceSecond)
        DrawLeftAligned(digits, nSecond, rBounds.left + kInset, nBottom);
}

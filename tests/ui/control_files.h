#pragma once

// Files of the slider, label and portrait tests, written into the
// temporary installation: a knob cell, a slider background, a bitmap font
// and a talk table.
//
//   GTKNOB  (cell): sequence 0, frames 0 normal, 1 grabbed, 2 disabled, each
//           10 x 10 with its centre at (0, 0), grey 0x40, 0x80 and 0xC0.
//   GTSLIDE (mosaic): 110 x 20, grey 0x20 (written by the tests).
//   GTFONT  (font): line height 8; 'a' and the digits are 4 x 6 white boxes
//           advancing 5.
//   talk table: strref 1 "a", strref 2 "aaa".

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/Geometry.h"
#include "resource/tlk_writer.h"
#include "video/bam_writer.h"
#include "video/fnt_writer.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"
#include "video/mos_writer.h"

namespace uitest {

constexpr uint32_t kSlideGrey = 0x20;  // the slider background's grey
constexpr uint8_t kKnobGreys[3] = {0x40, 0x80, 0xC0};

inline std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The inclusive extent of the pixels of one colour within rIn of a 256 x
// 256 read-back; right -1 (left > right) when there is none.
inline CRect Extent(const std::vector<uint32_t>& px, uint32_t nColour, const CRect& rIn = CRect(0, 0, 256, 256))
{
    CRect r(256, 256, -1, -1);
    for (int32_t y = rIn.top; y < rIn.bottom; ++y)
        for (int32_t x = rIn.left; x < rIn.right; ++x)
            if ((px[size_t(y) * 256 + x] & 0xFFFFFF) == nColour)
                r = CRect(std::min(r.left, x), std::min(r.top, y), std::max(r.right, x), std::max(r.bottom, y));
    return r;
}

// One sequence of frames, each of one palette index filling it.
struct CellFrame {
    uint16_t nWidth, nHeight;
    uint8_t nIndex;
};

inline Bytes SolidCell(const std::vector<CellFrame>& frames, const std::vector<uint32_t>& palette)
{
    BamV1 bam;
    bam.nTransparent = 0;
    for (const CellFrame& f : frames) {
        bam.frames.push_back(BamFrame{f.nWidth, f.nHeight, 0, 0, true, Bytes(size_t(f.nWidth) * f.nHeight, f.nIndex)});
        bam.lookup.push_back(uint16_t(bam.lookup.size()));
    }
    bam.sequences = {{int16_t(frames.size()), 0}};
    for (size_t i = 0; i < palette.size() && i < 256; ++i)
        bam.palette[i] = palette[i];
    return WriteBamV1(bam);
}

inline Bytes KnobCell()
{
    return SolidCell({{10, 10, 1}, {10, 10, 2}, {10, 10, 3}},
                     {0, kKnobGreys[0] * 0x010101u, kKnobGreys[1] * 0x010101u, kKnobGreys[2] * 0x010101u});
}

inline Bytes BoxFont()
{
    Fnt fnt = BoxGlyphFnt();
    const FntGlyph box = fnt.sizes[0].glyphs[0];
    for (char c = '0'; c <= '9'; ++c)
        AddFntGlyph(fnt, c, box);
    return WriteFnt(fnt);
}

// The font's page: 4 x 6 white pixels.
inline Bytes BoxFontPage()
{
    return WriteBmp(4, 32, std::vector<Bytes>(6, Bytes(16, 0xFF)));
}

inline Bytes TalkTable()
{
    return tlk_writer::MakeTalkFile({tlk_writer::Entry(0, ""), tlk_writer::Entry(1, "a"), tlk_writer::Entry(1, "aaa")});
}

// A video mode whose window is nSize square, in place of the application's
// (none in the tests) while it lives: the scale between the window and
// the 256 x 256 interface. Its interface projection is set as the video
// mode sets it when it places its viewport: text drawn at the window's
// scale returns to it.
class CScopedWindow {
public:
    explicit CScopedWindow(int32_t nSize = 256) : m_pOld(g_pVidMode)
    {
        m_mode.m_nWindowWidth = m_mode.m_nWindowHeight = nSize;
        g_pVidMode = &m_mode;
        g_draw.nUIWidth = g_draw.nUIHeight = 256;
        DrawSetOrtho(0, 256, 256, 0, 0);
    }
    ~CScopedWindow() { g_pVidMode = m_pOld; }
    CScopedWindow(const CScopedWindow&) = delete;
    CScopedWindow& operator=(const CScopedWindow&) = delete;

private:
    CVidMode* m_pOld;  // the mode before, put back
    CVidMode m_mode;   // ours
};

}  // namespace uitest

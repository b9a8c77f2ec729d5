#pragma once

// Bitmap fonts ("fnt"): glyphs of several pixel sizes cut from texture
// pages, with metrics and kerning pairs; text is laid out with word wrap and
// drawn as textured quads.
//
// File layout (little-endian; the sections follow one another without gaps):
//   offset                 size        content
//   0                      4           glyph count N
//   4                      2           size count S
//   6                      2           page count P
//   8                      4           not read
//   12                     4           kerning pair count K
//   16                     4 N         i32 character codes (code points), ascending
//   codes + 4 N            16 S        per size: f32, f32 (not read), f32 + f32 = line height
//   sizes + 16 S           16 S N      per size, per glyph: f32 left bearing, f32 advance,
//                                      f32 right bearing, u32 kerning pairs of the glyph
//   metrics + 16 S N       8 K         u32 code of the preceding character, f32 adjustment;
//                                      grouped per (size, glyph) in metrics order, each
//                                      group ascending by code
//   kerning + 8 K          14 S N      per size, per glyph: u16 page, i16 x offset,
//                                      i16 y offset, u16 source x, u16 source y,
//                                      u16 width, u16 height
//
// Page 0 is the bitmap resource named like the font, page n >= 1 the bitmap
// named by the font's name followed by n. Line heights, pen positions and
// glyph quads are in window pixels.

#include <cstddef>
#include <cstdint>
#include <vector>

struct CRect;

struct CFontSize {
    float f0;      // not read
    float f1;      // not read
    float fAbove;  // the two halves of the line height
    float fBelow;  //
};

struct CFontMetric {
    float fLeft;      // left bearing
    float fAdvance;   // pen advance
    float fRight;     // right bearing
    uint32_t nPairs;  // kerning pairs of this glyph
};

struct CFontKernPair {
    int32_t nCode;      // code of the character before this glyph
    float fAdjustment;  // added to the pen position
};

struct CFontQuad {
    uint16_t nPage;  // texture page
    int16_t x;       // offset of the quad from the pen
    int16_t y;       //
    uint16_t u;      // source rectangle on the page, in texels
    uint16_t v;      //
    uint16_t nWidth; //
    uint16_t nHeight;//
};

struct CFontPage {
    uint32_t nSlot;   // texture slot of the draw layer, 0 until loaded
    uint32_t nWidth;  // texels of the page bitmap
    uint32_t nHeight; //
};

// One entry of a layout: a line entry (glyph -1) holds the width of its
// line, a glyph entry the glyph and its pen position within the line.
struct CFontLayoutEntry {
    int32_t nGlyph; // glyph index, -1 for a line entry
    int32_t x;      // pen position, or the line's width
};

// Entries of the measuring and drawing layouts.
constexpr int32_t FONT_MEASURE_ENTRIES = 8192;
constexpr int32_t FONT_DRAW_ENTRIES = 16384;

// Selection and cursor colours.
constexpr uint32_t FONT_SELECTION_FILL = 0xA00000A0;
constexpr uint32_t FONT_SELECTED_TEXT = 0xFF000000;
constexpr uint32_t FONT_CURSOR_COLOR = 0xFF1010FF;
constexpr uint32_t FONT_SHADOW_COLOR = 0xFF000000;

// A texture slot (linear filtering) holding the pixels of a 32-bit BMP
// resource; width and height 0 when it is missing or of another depth.
int32_t LoadBitmapTexture(const char* pszName, int32_t* pWidth, int32_t* pHeight);
// A quad of the bound texture: (nTextureX, nTextureY) and the size in
// texels at (x, y), clipped to the clip or, with none, to its own rectangle.
void DrawTexturedRectXYWH(int32_t x, int32_t y, int32_t nTextureX, int32_t nTextureY, int32_t nWidth,
                          int32_t nHeight, int32_t nTextureWidth, int32_t nTextureHeight, const CRect* pClip);

class CBitmapFont {
public:
    // A font read from the bytes of a font resource; null, with a line
    // logged, when the sections do not fit the data or their counts and
    // page numbers do not agree. The font keeps copies of the sections.
    static CBitmapFont* Create(const char* pszName, const void* pData, uint32_t nSize);
    ~CBitmapFont();

    // Binary search over ascending codes: the index, or -(insertion
    // position) - 1 when absent.
    static int32_t FindGlyph(const int32_t* pCodes, int32_t nCount, int32_t nCode);
    // Binary search over a glyph's pairs: the pair for the preceding code,
    // or null (also for no pairs or a negative code).
    static const CFontKernPair* FindKerning(const CFontKernPair* pPairs, int32_t nCount, int32_t nCode);

    // The largest size whose line height in UI units does not exceed the
    // nominal one; size 0 with bNoScale set when none does, positions then
    // being UI units as they stand.
    int32_t PickSize(bool& bNoScale) const;
    // Line height of the picked size in UI units (unless no-scale).
    int32_t GetLineHeight() const;
    // Line height of a size in window pixels.
    int32_t GetSizeLineHeight(int32_t nSize) const;

    // Lays the text (UTF-8, NUL-terminated; a broken sequence ends it) out
    // into at most nCapacity entries; nMaxLines 0 means no maximum. Returns the line count; the
    // entry count comes back through nCount.
    int32_t LayoutText(CFontLayoutEntry* pEntries, int32_t nCapacity, int32_t& nCount, const char* pszText,
                       int32_t nWidthLimit, int32_t nSize, int32_t nMaxLines) const;

    // Width of the widest line and height of the text laid out within a
    // width, both in UI units (unless no-scale).
    int32_t GetStringWidth(int32_t nWidthLimit, const char* pszText) const;
    int32_t GetTextHeight(int32_t nWidthLimit, const char* pszText) const;

    // Draws the text in the rectangle (UI units). nFlags: vertical alignment
    // in bits 0-15 (0 top, 1 bottom, 2 centre), maximum lines in bits 16-27.
    // A rectangle height of 0xFFFFFF draws top-aligned. nCursor and the
    // selection are entry indexes of the layout (-1: none). nSize is not
    // used: the size is picked for the window. Returns the used height in UI
    // units (unless no-scale).
    int32_t DrawText(const char* pszText, const CRect& rText, const CRect& rClip, int32_t nAlign, uint32_t nFlags,
                     int32_t nSize, int32_t nCursor, int32_t nCursorChar, int32_t nSelStart, int32_t nSelEnd,
                     bool bShadow);
    // Draws laid-out lines from (x, y) in a column of nWidth.
    void DrawLines(int32_t x, int32_t y, int32_t nWidth, const CRect& rClip, const CFontLayoutEntry* pEntries,
                   int32_t nCount, int32_t nAlign, int32_t nSize, int32_t nCursor, int32_t nCursorChar,
                   int32_t nSelStart, int32_t nSelEnd);
    // Draws one glyph of a size with its pen at (x, y), clipped to the
    // clip's edges.
    void DrawGlyph(int32_t nGlyph, int32_t nSize, int32_t x, int32_t y, const CRect& rClip);

    int32_t GetGlyphCount() const { return int32_t(m_pCodes.size()); }
    int32_t GetSizeCount() const { return int32_t(m_pSizes.size()); }
    int32_t GetPageCount() const { return int32_t(m_pPages.size()); }
    const CFontMetric& GetMetric(int32_t nSize, int32_t nGlyph) const
    {
        return m_pMetrics[size_t(nSize) * m_pCodes.size() + size_t(nGlyph)];
    }
    const CFontQuad& GetQuad(int32_t nSize, int32_t nGlyph) const
    {
        return m_pQuads[size_t(nSize) * m_pCodes.size() + size_t(nGlyph)];
    }
    const CFontPage& GetPage(int32_t nPage) const { return m_pPages[size_t(nPage)]; }
    int32_t FindCode(int32_t nCode) const { return FindGlyph(m_pCodes.data(), GetGlyphCount(), nCode); }

    // Loads the texture pages not yet loaded (the first draw does it).
    void LoadPages();
    // Releases the pages' texture slots.
    void FreePages();

    char m_szName[65] = {};              // the font's name, at most 64 characters
    int32_t m_nSpaceGlyph = -1;          // glyph of code 32; negative when absent
    std::vector<int32_t> m_pCodes;       // N codes, ascending
    std::vector<CFontSize> m_pSizes;     // S sizes
    std::vector<CFontMetric> m_pMetrics; // S x N metrics
    std::vector<CFontQuad> m_pQuads;     // S x N quads
    std::vector<CFontKernPair> m_pKerning;            // K pairs
    std::vector<const CFontKernPair*> m_ppKerning;    // S x N: first pair of each glyph, or null
    std::vector<CFontPage> m_pPages;     // P pages

private:
    CBitmapFont() = default;
    bool Read(const uint8_t* pData, uint32_t nSize);
    int32_t LineHeightOf(int32_t nSize) const;
};

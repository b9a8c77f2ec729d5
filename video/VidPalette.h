#pragma once

// Palettes and the draw palette.
//
// Palette-indexed pictures are drawn through one global table of 256 32-bit
// pixels, the draw palette. Before a frame is decoded or a bitmap or tile
// converted, the image's palette is realized into it: the entries go through
// the draw flags, the image's tint, whiten and brighten colours and pulsing
// effects, and the view's light colour and corrections, and are packed at the
// video mode's channel shifts with alpha in bits 24-31.
//
// A plain palette (type 0) points at entries that belong to someone else (a
// resource's colour table). A ranged palette (type 1) owns 256 entries:
//
//   entries   content
//   0         the transparent colour, pure green
//   1-3       0 (entry 1 is the shadow, drawn half transparent)
//   4-87      7 colour ranges of 12 entries, taken from gradient-bitmap rows
//   88-255    for each pair of ranges (i, j), i < j, in the order (0,1) ..
//             (0,6), (1,2) .. (5,6): 8 entries averaging entries 6 + 12i + k
//             and 6 + 12j + k channel by channel
//
// Entries are 4 bytes blue, green, red, alpha. All arithmetic is integer and
// runs once per realization; drawing is then one table lookup per pixel.

#include <cstdint>
#include <type_traits>

class CBmpData;
class CVidBitmap;
class CVidImage;

// Draw flags read by the realization.
enum : uint32_t {
    VID_FLAG_TRANSPARENT = 0x1,       // entry 0 is transparent
    VID_FLAG_ALPHA = 0x2,             // use the caller's alpha
    VID_FLAG_SHADOW = 0x4,            // entry 1 is a half-transparent shadow
    VID_FLAG_LIGHT = 0x10000,         // the view's light colour
    VID_FLAG_TINT = 0x20000,          // the image's tint colour
    VID_FLAG_WHITEN = 0x40000,        // the image's whiten colour
    VID_FLAG_GREY = 0x80000,          // grey tone
    VID_FLAG_BRIGHTEN = 0x200000,     // the image's brighten colour
    VID_FLAG_KEY_ENTRY0 = 0x400000,   // only a pure-green entry 0 is kept out of the effects
    VID_FLAG_NO_FIXED = 0x800000,     // no entry is kept out of the effects
    VID_FLAG_SEPIA = 0x2000000,       // second tone
};

constexpr int32_t VID_PALETTE_SIZE = 256;
constexpr int32_t VID_COLOR_RANGES = 7;
constexpr int32_t VID_RANGE_ENTRIES = 12;
constexpr int32_t VID_RANGE_FIRST = 4;   // first entry of colour range 0
constexpr int32_t VID_MIXED_FIRST = 88;  // first entry of the mixed ranges

// The draw palette: 256 pixels at the video mode's channel shifts.
extern uint32_t g_drawPalette[VID_PALETTE_SIZE];

// The level of a pulsing effect of period nPeriod (>= 2) at phase nValue: it
// runs 0 -> nPeriod -> 0 over 2 * nPeriod steps.
uint32_t GetPulseLevel(uint32_t nValue, uint32_t nPeriod);

class CVidPalette {
public:
    explicit CVidPalette(uint16_t nType = 0);
    ~CVidPalette();
    CVidPalette(const CVidPalette&) = delete;
    CVidPalette& operator=(const CVidPalette&) = delete;

    // Type 0: no entries, count -1. Type 1: 256 zeroed entries of its own,
    // entry 0 the transparent colour.
    void SetType(uint16_t nType);
    // Points at entries owned elsewhere.
    void SetPalette(uint8_t* pEntries, int32_t nEntries, uint16_t nType);
    // Shares the other palette's entries (not owned) and range rows.
    void CopyFrom(const CVidPalette& other);
    // Stores a colour word's channels in an entry, keeping its alpha byte;
    // returns the previous entry. Out-of-range indexes do nothing.
    uint32_t SetEntry(int32_t nIndex, uint32_t rgbColor);
    // Fills colour range nRange with pixels x = 0..11 of gradient row nRow.
    // The bitmap answers GetPixelColor(out colour, x, y) with the bytes
    // blue, green, red in its low three bytes (a gradient bitmap).
    template <typename TBitmap>
        requires(!std::is_same_v<std::remove_const_t<TBitmap>, CVidBitmap>)
    void SetRange(int32_t nRange, int32_t nRow, TBitmap& bitmap)
    {
        if (nRange < 0 || nRange >= VID_COLOR_RANGES)
            return;
        m_nRange[nRange] = uint8_t(nRow);
        for (int32_t x = 0; x < VID_RANGE_ENTRIES; ++x) {
            uint32_t nColor = 0;
            if (bitmap.GetPixelColor(nColor, x, nRow))
                SetRangeEntry(VID_RANGE_FIRST + VID_RANGE_ENTRIES * nRange + x, nColor);
        }
        m_bMixed = 0;
    }
    // The same from a bitmap resource, whose parsed data is found once for
    // the range rather than once per pixel (creatures fill seven ranges per
    // palette as they are built).
    void SetRange(int32_t nRange, int32_t nRow, const CVidBitmap& bitmap);
    // Ranges 0-6 from the seven gradient rows given, the bitmap's data found
    // once for all of them.
    void SetRanges(const uint8_t* pRows, const CVidBitmap& bitmap);
    // Averages every pair of colour ranges into entries 88-255.
    void MixRanges();
    // Phase = frame counter + the phase offset (or the entries' address when
    // the offset is 0, a per-palette constant).
    void UpdatePhase();
    // Realizes this palette into pDrawPalette (256 pixels). pImage gives the
    // tint, whiten and brighten colours and the effects; null means none.
    void Realize(uint32_t* pDrawPalette, uint32_t dwFlags, const CVidImage* pImage, uint8_t nAlpha);
    void RealizePlain(uint32_t* pDrawPalette, uint32_t dwFlags, const CVidImage* pImage, uint8_t nAlpha);
    void RealizeRanged(uint32_t* pDrawPalette, uint32_t dwFlags, const CVidImage* pImage, uint8_t nAlpha);

    uint32_t m_nPhase = 0;         // pulse phase of the last realization
    uint32_t m_nPhaseOffset = 0;   // set by the owner; 0: use the entries' address
    uint8_t* m_pEntries = nullptr; // 4 bytes per entry: blue, green, red, alpha
    int32_t m_nEntries = -1;       // entry count; -1 when there are none
    uint32_t m_rgbColor = 0xFFFFFF; // colour word
    uint16_t m_nType = 0;          // 0 plain, 1 ranged
    uint8_t m_bOwned = 0;          // the entries were allocated here
    uint8_t m_bMixed = 0;          // entries 88-255 match the ranges
    uint8_t m_nRange[VID_COLOR_RANGES] = {}; // gradient row of each colour range

private:
    void SetRangeEntry(int32_t nIndex, uint32_t nBgr);
    void SetRangeFrom(int32_t nRange, int32_t nRow, const CBmpData* pBmp);
    void FreeEntries();
};

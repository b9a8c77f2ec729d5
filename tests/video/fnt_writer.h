#pragma once

// A writer of bitmap-font files for tests: the header, then codes, sizes,
// metrics, kerning and quads, each section right after the one before.

#include <cstdint>
#include <cstring>
#include <vector>

#include "resource/key_writer.h" // Bytes, PutU16, PutU32, SetU32

inline void PutF32(Bytes& out, float f)
{
    uint32_t n;
    std::memcpy(&n, &f, sizeof n);
    PutU32(out, n);
}

struct FntKern {
    int32_t nCode;      // the character before
    float fAdjustment;  //
};

// One glyph at one size: metrics, kerning pairs (ascending by code) and quad.
struct FntGlyph {
    float fLeft = 0;
    float fAdvance = 0;
    float fRight = 0;
    std::vector<FntKern> kerning;
    uint16_t nPage = 0;
    int16_t x = 0;
    int16_t y = 0;
    uint16_t u = 0;
    uint16_t v = 0;
    uint16_t nWidth = 0;
    uint16_t nHeight = 0;
};

struct FntSize {
    float fAbove = 0; // the two floats whose sum is the line height
    float fBelow = 0; //
    std::vector<FntGlyph> glyphs; // one per code
};

struct Fnt {
    std::vector<int32_t> codes; // ascending
    std::vector<FntSize> sizes;
    uint16_t nPages = 1;
};

inline Bytes WriteFnt(const Fnt& fnt)
{
    uint32_t nPairs = 0;
    for (const FntSize& s : fnt.sizes)
        for (const FntGlyph& g : s.glyphs)
            nPairs += uint32_t(g.kerning.size());
    Bytes out;
    PutU32(out, uint32_t(fnt.codes.size()));
    PutU16(out, uint32_t(fnt.sizes.size()));
    PutU16(out, fnt.nPages);
    PutU32(out, 0xDEADBEEF); // not read
    PutU32(out, nPairs);
    for (int32_t nCode : fnt.codes)
        PutU32(out, uint32_t(nCode));
    for (const FntSize& s : fnt.sizes) {
        PutF32(out, 0);
        PutF32(out, 0);
        PutF32(out, s.fAbove);
        PutF32(out, s.fBelow);
    }
    for (const FntSize& s : fnt.sizes)
        for (const FntGlyph& g : s.glyphs) {
            PutF32(out, g.fLeft);
            PutF32(out, g.fAdvance);
            PutF32(out, g.fRight);
            PutU32(out, uint32_t(g.kerning.size()));
        }
    for (const FntSize& s : fnt.sizes)
        for (const FntGlyph& g : s.glyphs)
            for (const FntKern& k : g.kerning) {
                PutU32(out, uint32_t(k.nCode));
                PutF32(out, k.fAdjustment);
            }
    for (const FntSize& s : fnt.sizes)
        for (const FntGlyph& g : s.glyphs) {
            PutU16(out, g.nPage);
            PutU16(out, uint16_t(g.x));
            PutU16(out, uint16_t(g.y));
            PutU16(out, g.u);
            PutU16(out, g.v);
            PutU16(out, g.nWidth);
            PutU16(out, g.nHeight);
        }
    return out;
}

// Adds a glyph to every size of the font at its place among the codes.
inline void AddFntGlyph(Fnt& fnt, int32_t nCode, const FntGlyph& glyph)
{
    size_t i = 0;
    while (i < fnt.codes.size() && fnt.codes[i] < nCode)
        ++i;
    fnt.codes.insert(fnt.codes.begin() + ptrdiff_t(i), nCode);
    for (FntSize& s : fnt.sizes)
        s.glyphs.insert(s.glyphs.begin() + ptrdiff_t(i), glyph);
}

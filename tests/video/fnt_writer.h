#pragma once

// A writer of bitmap-font files for tests: the header, then codes, sizes,
// metrics, kerning and quads, each section right after the one before.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "resource/key_writer.h" // Bytes, PutU16, PutU32, SetU32

void PutF32(Bytes& out, float f);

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

Bytes WriteFnt(const Fnt& fnt);

// Adds a glyph to every size of the font at its place among the codes.
void AddFntGlyph(Fnt& fnt, int32_t nCode, const FntGlyph& glyph);

// One size of line height 8 (6 above, 2 below) whose 'a' is the 4 x 6 quad
// at the page's corner, advancing 5.
Fnt BoxGlyphFnt();

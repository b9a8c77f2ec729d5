#include "video/fnt_writer.h"

void PutF32(Bytes& out, float f)
{
    uint32_t n;
    std::memcpy(&n, &f, sizeof n);
    PutU32(out, n);
}

Bytes WriteFnt(const Fnt& fnt)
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

void AddFntGlyph(Fnt& fnt, int32_t nCode, const FntGlyph& glyph)
{
    size_t i = 0;
    while (i < fnt.codes.size() && fnt.codes[i] < nCode)
        ++i;
    fnt.codes.insert(fnt.codes.begin() + ptrdiff_t(i), nCode);
    for (FntSize& s : fnt.sizes)
        s.glyphs.insert(s.glyphs.begin() + ptrdiff_t(i), glyph);
}


Fnt BoxGlyphFnt()
{
    Fnt fnt;
    fnt.sizes.push_back({6, 2, {}});
    FntGlyph a;
    a.fAdvance = 5;
    a.nWidth = 4;
    a.nHeight = 6;
    AddFntGlyph(fnt, 'a', a);
    return fnt;
}

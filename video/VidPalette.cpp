#include "video/VidPalette.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "foundation/FixedAlloc.h"
#include "foundation/PooledNew.h"
#include "video/MosData.h"
#include "video/VidBitmap.h"
#include "video/VidImage.h"
#include "video/VidMode.h"

uint32_t g_drawPalette[VID_PALETTE_SIZE];

namespace {

constexpr uint32_t TRANSPARENT_GREEN = 0x00FF00; // colour word of the transparent colour

// Factors of the view and the image, in channel order red, green, blue. They
// reach 65025 * 255 and are multiplied by channels and pulse levels, so they
// are kept in 64 bits.
struct ColorFactors {
    int64_t tint[3] = {1, 1, 1};
    int32_t nTintShift = 0;
    int64_t nTintMax = 1;
    bool bTint = false;
    int64_t whiten[3] = {1, 1, 1};
    int32_t nWhitenShift = 0;
    bool bWhiten = false;
    int64_t brighten[3] = {8, 8, 8};
    bool bBrighten = false;
};

// One effect as seen at a phase: its colour (null = none), its period and
// its level (the period for a constant effect, else the pulse).
struct EffectLevel {
    const uint32_t* pColor = nullptr;
    uint32_t nPeriod = 0;
    uint32_t nLevel = 0;

    bool IsConstant() const { return nPeriod <= 1; }
    // Tint effect factor of a channel (applied as (c * f) >> 8).
    int64_t TintFactor(int32_t c) const
    {
        int64_t e = ColorChannel(*pColor, c);
        return IsConstant() ? e : 255 - (255 - e) * nLevel / nPeriod;
    }
    // Whiten effect factor (applied as 255 - (((255 - c) * f) >> 8)).
    int64_t WhitenFactor(int32_t c) const
    {
        int64_t e = ColorChannel(*pColor, c);
        return IsConstant() ? 255 - e : 255 - e * nLevel / nPeriod;
    }
    // Brighten effect addend.
    int64_t BrightenAdd(int32_t c) const
    {
        int64_t e = ColorChannel(*pColor, c);
        return IsConstant() ? e : e * nLevel / nPeriod;
    }
};

EffectLevel GetEffectLevel(const CVidImage* pImage, int32_t nKind, int32_t nIndex, uint32_t nPhase)
{
    EffectLevel level;
    if (pImage == nullptr || pImage->GetEffectColor(nKind, nIndex) == nullptr)
        return level;
    level.pColor = pImage->GetEffectColor(nKind, nIndex);
    level.nPeriod = pImage->GetEffectPeriod(nKind, nIndex);
    level.nLevel = level.IsConstant() ? level.nPeriod : GetPulseLevel(nPhase, level.nPeriod);
    return level;
}

// The view's factors: light colour and tint, gamma and whiten, brightness
// and brighten, as the flags select them.
ColorFactors GetViewFactors(uint32_t dwFlags, const CVidImage* pImage)
{
    const CVidMode& mode = GetPixelVidMode();
    uint32_t rgbTint = pImage != nullptr ? pImage->m_rgbTint : 0xFFFFFF;
    uint32_t rgbWhiten = pImage != nullptr ? pImage->m_rgbWhiten : 0;
    uint32_t rgbBrighten = pImage != nullptr ? pImage->m_rgbBrighten : 0x080808;
    int64_t nGamma = mode.m_nGammaCorrection;
    int64_t nBright = mode.m_nBrightnessCorrection;
    ColorFactors f;
    for (int32_t c = 0; c < 3; ++c) {
        int64_t t = ColorChannel(rgbTint, c);
        int64_t l = ColorChannel(mode.m_rgbLightColor, c);
        if ((dwFlags & VID_FLAG_TINT) && (dwFlags & VID_FLAG_LIGHT))
            f.tint[c] = t * l, f.nTintShift = 16, f.nTintMax = 65025, f.bTint = true;
        else if (dwFlags & VID_FLAG_TINT)
            f.tint[c] = t, f.nTintShift = 8, f.nTintMax = 255, f.bTint = true;
        else if (dwFlags & VID_FLAG_LIGHT)
            f.tint[c] = l, f.nTintShift = 8, f.nTintMax = 255, f.bTint = true;

        int64_t w = 255 - ColorChannel(rgbWhiten, c);
        if ((dwFlags & VID_FLAG_WHITEN) && nGamma != 0)
            f.whiten[c] = w * (255 - nGamma), f.nWhitenShift = 16, f.bWhiten = true;
        else if (dwFlags & VID_FLAG_WHITEN)
            f.whiten[c] = w, f.nWhitenShift = 8, f.bWhiten = true;
        else if (nGamma != 0)
            f.whiten[c] = 255 - nGamma, f.nWhitenShift = 8, f.bWhiten = true;

        if (dwFlags & VID_FLAG_BRIGHTEN)
            f.brighten[c] = ColorChannel(rgbBrighten, c) + nBright + 8, f.bBrighten = true;
        else if (nBright != 0)
            f.brighten[c] = nBright + 8, f.bBrighten = true;
    }
    return f;
}

// While a whiten or brighten effect pulses, the tint is pulled toward its
// maximum by the larger of the two levels.
void PullTintTowardFull(ColorFactors& f, const EffectLevel& whiten, const EffectLevel& brighten)
{
    if (whiten.nLevel == 0 && brighten.nLevel == 0)
        return;
    const EffectLevel& e = whiten.nLevel < brighten.nLevel ? brighten : whiten;
    for (int32_t c = 0; c < 3; ++c)
        f.tint[c] += (f.nTintMax - f.tint[c]) * e.nLevel / e.nPeriod;
}

void ApplyTone(int32_t& r, int32_t& g, int32_t& b, uint32_t dwFlags)
{
    if (dwFlags & VID_FLAG_GREY)
        r = g = b = (r + g + b) >> 2;
    if (dwFlags & VID_FLAG_SEPIA) {
        int32_t s = (r + g + b) >> 2;
        r = std::min(255, s + 21);
        g = s;
        b = s > 31 ? s - 32 : 0;
    }
}

int32_t ApplyViewFactors(int32_t v, int32_t c, const ColorFactors& f)
{
    int64_t x = v;
    if (f.bTint)
        x = (x * f.tint[c]) >> f.nTintShift;
    if (f.bWhiten)
        x = 255 - (((255 - x) * f.whiten[c]) >> f.nWhitenShift);
    if (f.bBrighten)
        x = std::min<int64_t>(255, (x * f.brighten[c]) >> 3);
    return int32_t(x);
}

uint32_t PackEntry(const CVidMode& mode, const uint8_t* pEntry)
{
    return mode.PackPixel(pEntry[2], pEntry[1], pEntry[0]);
}

uint32_t PackCorrectedBlack(const CVidMode& mode)
{
    return mode.ConvertColor(mode.ApplyColorCorrection(0));
}

bool IsPureGreenEntry(const uint8_t* pEntry)
{
    return pEntry[0] == 0 && pEntry[1] == 255 && pEntry[2] == 0 && pEntry[3] == 0;
}

void MixEntries(uint8_t* pEntries)
{
    int32_t nOut = VID_MIXED_FIRST;
    for (int32_t i = 0; i < VID_COLOR_RANGES; ++i)
        for (int32_t j = i + 1; j < VID_COLOR_RANGES; ++j)
            for (int32_t k = 0; k < 8; ++k, ++nOut) {
                const uint8_t* a = pEntries + 4 * (6 + 12 * i + k);
                const uint8_t* b = pEntries + 4 * (6 + 12 * j + k);
                for (int32_t c = 0; c < 3; ++c)
                    pEntries[4 * nOut + c] = uint8_t((a[c] + b[c]) >> 1);
            }
}

} // namespace

uint32_t GetPulseLevel(uint32_t nValue, uint32_t nPeriod)
{
    uint32_t q = nValue % (2 * nPeriod);
    return q > nPeriod ? 2 * nPeriod - q : q;
}

CVidPalette::CVidPalette(uint16_t nType)
{
    SetType(nType);
}

CVidPalette::~CVidPalette()
{
    FreeEntries();
}

namespace {

// Ranged palettes are made four at a time with every creature animation:
// their entries come from a pool of blocks of one size, which the C
// allocator would otherwise serve by tidying its whole heap each time.
// Builds with AddressSanitizer keep them on the heap, so that a use after
// free is still caught. Game thread only.

constexpr unsigned int kEntryBytes = VID_PALETTE_SIZE * 4;

#if !OSTREL_ADDRESS_SANITIZER
CFixedAlloc& EntryPool()
{
    // Lives as long as the process: palettes of static objects may go last.
    static CFixedAlloc* s_pPool = new CFixedAlloc(kEntryBytes, 32);
    return *s_pPool;
}
#endif

uint8_t* NewEntries()
{
#if OSTREL_ADDRESS_SANITIZER
    return new uint8_t[kEntryBytes]();
#else
    auto* p = static_cast<uint8_t*>(EntryPool().Alloc());
    memset(p, 0, kEntryBytes);
    return p;
#endif
}

void DeleteEntries(uint8_t* p)
{
#if OSTREL_ADDRESS_SANITIZER
    delete[] p;
#else
    EntryPool().Free(p);
#endif
}

} // namespace

void CVidPalette::FreeEntries()
{
    if (m_nType == 1 && m_bOwned)
        DeleteEntries(m_pEntries);
    m_pEntries = nullptr;
}

void CVidPalette::SetType(uint16_t nType)
{
    FreeEntries();
    m_nType = nType;
    m_bMixed = 0;
    m_bOwned = 1;
    m_nEntries = -1;
    if (nType != 1)
        return;
    m_pEntries = NewEntries();
    m_nEntries = VID_PALETTE_SIZE;
    SetEntry(0, TRANSPARENT_GREEN);
}

void CVidPalette::SetPalette(uint8_t* pEntries, int32_t nEntries, uint16_t nType)
{
    FreeEntries();
    m_pEntries = pEntries;
    m_nEntries = nEntries;
    m_nType = nType;
    m_bOwned = 0;
}

void CVidPalette::CopyFrom(const CVidPalette& other)
{
    SetPalette(other.m_pEntries, other.m_nEntries, other.m_nType);
    std::memcpy(m_nRange, other.m_nRange, sizeof m_nRange);
}

uint32_t CVidPalette::SetEntry(int32_t nIndex, uint32_t rgbColor)
{
    if (m_pEntries == nullptr || nIndex < 0 || (m_nEntries >= 0 && nIndex >= m_nEntries))
        return 0;
    uint8_t* pEntry = m_pEntries + 4 * nIndex;
    uint32_t nOld;
    std::memcpy(&nOld, pEntry, 4);
    pEntry[0] = uint8_t(rgbColor >> 16);
    pEntry[1] = uint8_t(rgbColor >> 8);
    pEntry[2] = uint8_t(rgbColor);
    return nOld;
}

namespace {

// Twelve 3-byte pixels of a 24-bit row into a range's twelve 4-byte entries,
// each entry's alpha byte kept. Two entries are made from one 8-byte read
// of the row; the last pair is read from 2 bytes earlier, so that nothing
// past the 36 bytes of the pixels is read.
void CopyRangeRow24(uint8_t* pFirst, const uint8_t* pRow)
{
    static_assert(VID_RANGE_ENTRIES == 12, "six pairs of entries");
    static_assert(std::endian::native == std::endian::little, "an entry's byte 0 is its word's low byte");
    for (int32_t nPair = 0; nPair < VID_RANGE_ENTRIES / 2; ++nPair) {
        uint64_t nPixels;
        if (nPair < VID_RANGE_ENTRIES / 2 - 1) {
            memcpy(&nPixels, pRow + 6 * nPair, 8);
        } else {
            memcpy(&nPixels, pRow + 6 * nPair - 2, 8);
            nPixels >>= 16;
        }
        const uint64_t nColors = (nPixels & 0xFFFFFFu) | ((nPixels << 8) & 0x00FFFFFF00000000u);
        uint64_t nEntries;
        memcpy(&nEntries, pFirst + 8 * nPair, 8);
        nEntries = (nEntries & 0xFF000000FF000000u) | nColors;
        memcpy(pFirst + 8 * nPair, &nEntries, 8);
    }
}

}  // namespace

void CVidPalette::SetRange(int32_t nRange, int32_t nRow, const CVidBitmap& bitmap)
{
    if (nRange < 0 || nRange >= VID_COLOR_RANGES)
        return;
    SetRangeFrom(nRange, nRow, bitmap.GetBmpData());
}

void CVidPalette::SetRanges(const uint8_t* pRows, const CVidBitmap& bitmap)
{
    const CBmpData* pBmp = bitmap.GetBmpData();
    for (int32_t nRange = 0; nRange < VID_COLOR_RANGES; ++nRange)
        SetRangeFrom(nRange, pRows[nRange], pBmp);
}

void CVidPalette::SetRangeFrom(int32_t nRange, int32_t nRow, const CBmpData* pBmp)
{
    // The row is found once for the range. Without parsed data nothing is
    // read; with it every entry is written, a pixel it cannot give as 0.
    m_nRange[nRange] = uint8_t(nRow);
    if (pBmp != nullptr && m_pEntries != nullptr && m_nEntries >= VID_PALETTE_SIZE) {
        uint8_t* pFirst = m_pEntries + 4 * (VID_RANGE_FIRST + VID_RANGE_ENTRIES * nRange);
        // A 24-bit row as wide as the range holds each entry's three colour
        // bytes in entry order: they are copied across, the alpha bytes
        // left as they are, with no colour words made between.
        const uint8_t* pRow = pBmp->GetBitCount() == 24 && pBmp->GetWidth() >= VID_RANGE_ENTRIES ? pBmp->GetRow(nRow)
                                                                                                 : nullptr;
        if (pRow != nullptr) {
            CopyRangeRow24(pFirst, pRow);
            m_bMixed = 0;
            return;
        }
        uint32_t colors[VID_RANGE_ENTRIES] = {};
        pBmp->GetRowColors(colors, VID_RANGE_ENTRIES, nRow);
        // The entries as SetRangeEntry writes them, the palette's checks
        // made once for the range.
        // Whole entries at a time, the alpha byte of each kept.
        uint8_t* pEntry = pFirst;
        for (int32_t x = 0; x < VID_RANGE_ENTRIES; ++x, pEntry += 4) {
            uint32_t nEntry;
            memcpy(&nEntry, pEntry, 4);
            nEntry = (nEntry & 0xFF000000u) | (colors[x] & 0x00FFFFFFu);
            memcpy(pEntry, &nEntry, 4);
        }
    }
    m_bMixed = 0;
}

void CVidPalette::SetRangeEntry(int32_t nIndex, uint32_t nBgr)
{
    if (m_pEntries == nullptr || m_nEntries < VID_PALETTE_SIZE)
        return;
    uint8_t* pEntry = m_pEntries + 4 * nIndex;
    pEntry[0] = uint8_t(nBgr);
    pEntry[1] = uint8_t(nBgr >> 8);
    pEntry[2] = uint8_t(nBgr >> 16);
}

void CVidPalette::MixRanges()
{
    if (m_pEntries == nullptr || m_nEntries < VID_PALETTE_SIZE)
        return;
    MixEntries(m_pEntries);
    m_bMixed = 1;
}

void CVidPalette::UpdatePhase()
{
    uint32_t nOffset = m_nPhaseOffset != 0 ? m_nPhaseOffset : uint32_t(reinterpret_cast<uintptr_t>(m_pEntries));
    m_nPhase = GetFrameCounter() + nOffset;
}

void CVidPalette::Realize(uint32_t* pDrawPalette, uint32_t dwFlags, const CVidImage* pImage, uint8_t nAlpha)
{
    if (m_nType == 0)
        RealizePlain(pDrawPalette, dwFlags, pImage, nAlpha);
    else if (m_nType == 1)
        RealizeRanged(pDrawPalette, dwFlags, pImage, nAlpha);
}

void CVidPalette::RealizePlain(uint32_t* pDrawPalette, uint32_t dwFlags, const CVidImage* pImage, uint8_t nAlpha)
{
    const CVidMode& mode = GetPixelVidMode();
    UpdatePhase();
    uint32_t nAlphaBits = (dwFlags & VID_FLAG_ALPHA) ? uint32_t(nAlpha) << 24 : 0xFF000000;
    ColorFactors f = GetViewFactors(dwFlags, pImage);

    EffectLevel tint = GetEffectLevel(pImage, VID_EFFECT_TINT, 0, m_nPhase);
    EffectLevel whiten = GetEffectLevel(pImage, VID_EFFECT_WHITEN, 0, m_nPhase);
    EffectLevel brighten = GetEffectLevel(pImage, VID_EFFECT_BRIGHTEN, 0, m_nPhase);
    if (tint.pColor != nullptr) {
        for (int32_t c = 0; c < 3; ++c)
            f.tint[c] *= tint.TintFactor(c);
        f.nTintShift += 8;
        f.nTintMax *= 255;
        f.bTint = true;
    }
    if (whiten.pColor != nullptr) {
        for (int32_t c = 0; c < 3; ++c)
            f.whiten[c] *= whiten.WhitenFactor(c);
        f.nWhitenShift += 8;
        f.bWhiten = true;
    }
    if (brighten.pColor != nullptr) {
        for (int32_t c = 0; c < 3; ++c)
            f.brighten[c] += brighten.BrightenAdd(c);
        f.bBrighten = true;
    }
    if (pImage != nullptr && (pImage->m_nEffectFlags & 1))
        PullTintTowardFull(f, whiten, brighten);

    if (m_pEntries == nullptr)
        return;
    // Entries 0 and 1 are readable when the count says so; a count of -1
    // leaves that to whoever set the entries.
    auto readable = [this](int32_t i) { return m_nEntries < 0 || i < m_nEntries; };
    const uint8_t* pEntry0 = m_pEntries;
    const uint8_t* pEntry1 = m_pEntries + 4;
    bool bGreen0 = readable(0) && IsPureGreenEntry(pEntry0);
    int32_t nFixed;
    if (dwFlags & VID_FLAG_KEY_ENTRY0)
        nFixed = bGreen0 ? 1 : 0;
    else if (dwFlags & VID_FLAG_NO_FIXED)
        nFixed = 0;
    else
        nFixed = readable(1) && std::memcmp(pEntry1, "\0\0\0\0", 4) == 0 ? 2 : 1;
    if (nFixed >= 1 && readable(0))
        pDrawPalette[0] = PackEntry(mode, pEntry0) | 0xFF000000;
    if (nFixed >= 2)
        pDrawPalette[1] = PackCorrectedBlack(mode) | 0xFF000000;

    int32_t nCount = std::min(m_nEntries, VID_PALETTE_SIZE);
    for (int32_t i = nFixed; i < nCount; ++i) {
        const uint8_t* pEntry = m_pEntries + 4 * i;
        int32_t rgb[3] = {pEntry[2], pEntry[1], pEntry[0]};
        ApplyTone(rgb[0], rgb[1], rgb[2], dwFlags);
        for (int32_t c = 0; c < 3; ++c)
            rgb[c] = ApplyViewFactors(rgb[c], c, f);
        uint32_t nAlphaOut = pEntry[3] != 0 ? uint32_t(pEntry[3]) << 24 : nAlphaBits;
        pDrawPalette[i] = mode.PackPixel(rgb[0], rgb[1], rgb[2]) | nAlphaOut;
    }

    if ((dwFlags & VID_FLAG_TRANSPARENT) && bGreen0)
        pDrawPalette[0] &= 0x00FFFFFF;
    if (dwFlags & VID_FLAG_SHADOW) {
        uint32_t nShadow = (dwFlags & VID_FLAG_ALPHA) ? uint32_t(nAlpha) * 128 / 255 : 0x7F;
        pDrawPalette[1] = (pDrawPalette[1] & 0x00FFFFFF) | nShadow << 24;
    }
}

void CVidPalette::RealizeRanged(uint32_t* pDrawPalette, uint32_t dwFlags, const CVidImage* pImage, uint8_t nAlpha)
{
    if (m_pEntries == nullptr || m_nEntries < VID_PALETTE_SIZE)
        return;
    const CVidMode& mode = GetPixelVidMode();
    uint32_t nAlphaBits = (dwFlags & VID_FLAG_ALPHA) ? uint32_t(nAlpha) << 24 : 0xFF000000;
    uint8_t temp[4 * VID_PALETTE_SIZE] = {};
    UpdatePhase();
    const ColorFactors view = GetViewFactors(dwFlags, pImage);

    int32_t nFirstFixed = 0;
    if (dwFlags & VID_FLAG_TRANSPARENT) {
        pDrawPalette[0] = PackEntry(mode, m_pEntries);
        nFirstFixed = 1;
    }
    for (int32_t i = nFirstFixed; i < VID_RANGE_FIRST; ++i)
        pDrawPalette[i] = (i == 1 ? PackCorrectedBlack(mode) : PackEntry(mode, m_pEntries + 4 * i)) | nAlphaBits;

    for (int32_t r = 0; r < VID_COLOR_RANGES; ++r) {
        uint32_t nPhase = m_nPhase + (1u << r);
        EffectLevel tint = GetEffectLevel(pImage, VID_EFFECT_TINT, r, nPhase);
        EffectLevel whiten = GetEffectLevel(pImage, VID_EFFECT_WHITEN, r, nPhase);
        EffectLevel brighten = GetEffectLevel(pImage, VID_EFFECT_BRIGHTEN, r, nPhase);
        ColorFactors f = view;
        if (pImage != nullptr && (pImage->m_nEffectFlags & (1u << r)))
            PullTintTowardFull(f, whiten, brighten);
        for (int32_t k = 0; k < VID_RANGE_ENTRIES; ++k) {
            int32_t i = VID_RANGE_FIRST + VID_RANGE_ENTRIES * r + k;
            const uint8_t* pEntry = m_pEntries + 4 * i;
            int32_t rgb[3] = {pEntry[2], pEntry[1], pEntry[0]};
            ApplyTone(rgb[0], rgb[1], rgb[2], dwFlags);
            for (int32_t c = 0; c < 3; ++c) {
                int64_t x = rgb[c];
                if (tint.pColor != nullptr)
                    x = (x * tint.TintFactor(c)) >> 8;
                if (whiten.pColor != nullptr)
                    x = 255 - (((255 - x) * whiten.WhitenFactor(c)) >> 8);
                if (brighten.pColor != nullptr)
                    x = std::min<int64_t>(255, (x * (8 + brighten.BrightenAdd(c))) >> 3);
                rgb[c] = ApplyViewFactors(int32_t(x), c, f);
            }
            temp[4 * i] = uint8_t(rgb[2]);
            temp[4 * i + 1] = uint8_t(rgb[1]);
            temp[4 * i + 2] = uint8_t(rgb[0]);
        }
    }

    // Mixtures made from unchanged ranges are reused as they stand.
    if ((dwFlags & 0xFFFF0000) == 0 && m_bMixed)
        std::memcpy(temp + 4 * VID_MIXED_FIRST, m_pEntries + 4 * VID_MIXED_FIRST, 4 * (VID_PALETTE_SIZE - VID_MIXED_FIRST));
    else
        MixEntries(temp);

    // Pure green with zero alpha is what the decoder takes for transparent.
    const uint32_t nKey = mode.PackPixel(0, 255, 0);
    for (int32_t i = VID_RANGE_FIRST; i < VID_PALETTE_SIZE; ++i) {
        uint32_t nPixel = PackEntry(mode, temp + 4 * i) | nAlphaBits;
        pDrawPalette[i] = nPixel == nKey ? mode.PackPixel(0, 254, 0) : nPixel;
    }
    pDrawPalette[1] = (pDrawPalette[1] & 0x00FFFFFF) | (uint32_t(nAlpha) * 128 / 255) << 24;
}

// Palette realization: fixed entries, tones, the view and image factors,
// pulses, shadow alpha, ranged palettes and their mixtures; DXT1 blocks.

#include <gtest/gtest.h>

#include <cstring>

#include "video/Dxt1.h"
#include "video/VidImage.h"
#include "video/VidMode.h"
#include "video/VidPalette.h"

namespace {

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

// A colour table whose entries the tests write as (red, green, blue, alpha).
struct Entries {
    uint8_t bytes[256 * 4] = {};
    void Set(int i, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0)
    {
        bytes[4 * i] = b;
        bytes[4 * i + 1] = g;
        bytes[4 * i + 2] = r;
        bytes[4 * i + 3] = a;
    }
};

class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pVidMode = &m_mode;
        g_pnFrameCounter = &m_nFrames;
        std::memset(m_drawn, 0xEE, sizeof m_drawn);
    }
    void TearDown() override
    {
        g_pVidMode = nullptr;
        g_pnFrameCounter = nullptr;
    }
    // Realizes a plain palette over m_entries with nCount entries.
    void RealizePlain(uint32_t dwFlags, int32_t nCount = 4, uint8_t nAlpha = 255)
    {
        m_image.m_cPalette.SetPalette(m_entries.bytes, nCount, 0);
        m_image.m_cPalette.Realize(m_drawn, dwFlags, &m_image, nAlpha);
    }

    CVidMode m_mode;
    uint32_t m_nFrames = 0;
    CVidImage m_image;
    Entries m_entries;
    uint32_t m_drawn[256];
};

} // namespace

TEST_F(PaletteTest, PlainFixedLeadingEntries)
{
    m_mode.m_nGammaCorrection = 5; // corrected black is 6, 6, 6
    m_image.m_rgbTint = Rgb(0, 0, 0);
    m_entries.Set(0, 0, 255, 0);
    m_entries.Set(2, 100, 100, 100);
    m_entries.Set(3, 100, 100, 100, 0x40);
    // Every entry that is not fixed also goes through gamma 5: 0 -> 6, 100 -> 105.
    struct Case {
        const char* name;
        uint8_t entry1[3];
        uint32_t dwFlags;
        uint32_t expected[4];
    } cases[] = {
        // Entry 1 black: entries 0 and 1 stay out of the tint.
        {"black entry 1", {0, 0, 0}, VID_FLAG_TINT, {0xFF00FF00, 0xFF060606, 0xFF060606, 0x40060606}},
        {"entry 1 coloured", {9, 9, 9}, VID_FLAG_TINT, {0xFF00FF00, 0xFF060606, 0xFF060606, 0x40060606}},
        {"transparent green entry 0", {0, 0, 0}, VID_FLAG_TRANSPARENT, {0x0000FF00, 0xFF060606, 0xFF686868, 0x40686868}},
        {"only a green entry 0 fixed", {0, 0, 0}, VID_FLAG_TINT | VID_FLAG_KEY_ENTRY0, {0xFF00FF00, 0xFF060606, 0xFF060606, 0x40060606}},
        {"nothing fixed", {0, 0, 0}, VID_FLAG_TINT | VID_FLAG_NO_FIXED, {0xFF060606, 0xFF060606, 0xFF060606, 0x40060606}},
        {"coloured entry 1 untinted", {9, 9, 9}, 0, {0xFF00FF00, 0xFF0F0F0F, 0xFF686868, 0x40686868}},
    };
    for (const Case& c : cases) {
        m_entries.Set(1, c.entry1[0], c.entry1[1], c.entry1[2]);
        RealizePlain(c.dwFlags);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(m_drawn[i], c.expected[i]) << c.name << " entry " << i;
    }
    EXPECT_EQ(m_drawn[4], 0xEEEEEEEEu) << "entries beyond the count keep what they held";
}

TEST_F(PaletteTest, ToneFactorsAndShadow)
{
    m_entries.Set(1, 1, 1, 1); // not black: only entry 0 fixed
    m_entries.Set(2, 30, 60, 90);
    m_entries.Set(3, 200, 100, 40);
    m_image.m_rgbTint = Rgb(255, 64, 128);
    m_mode.m_rgbLightColor = Rgb(255, 255, 0);
    struct Case {
        const char* name;
        uint32_t dwFlags;
        uint8_t nAlpha;
        uint32_t entry2, entry3;
    } cases[] = {
        {"grey", VID_FLAG_GREY, 255, Rgb(45, 45, 45), Rgb(85, 85, 85)},
        {"sepia", VID_FLAG_SEPIA, 255, Rgb(66, 45, 13), Rgb(106, 85, 53)},
        {"tint", VID_FLAG_TINT, 255, Rgb(29, 15, 45), Rgb(199, 25, 20)},
        {"light", VID_FLAG_LIGHT, 255, Rgb(29, 59, 0), Rgb(199, 99, 0)},
        // 65025 * 255 / 65025 scale: (c * t * l) >> 16.
        {"tint and light", VID_FLAG_TINT | VID_FLAG_LIGHT, 255, Rgb(29, 14, 0), Rgb(198, 24, 0)},
        // Whiten colour 0 with no gamma: within 1 of the channel.
        {"whiten", VID_FLAG_WHITEN, 255, Rgb(31, 61, 91), Rgb(201, 101, 41)},
        // Default brighten colour 8: channels double.
        {"brighten", VID_FLAG_BRIGHTEN, 255, Rgb(60, 120, 180), Rgb(255, 200, 80)},
        {"caller's alpha", VID_FLAG_ALPHA, 100, Rgb(30, 60, 90), Rgb(200, 100, 40)},
    };
    for (const Case& c : cases) {
        RealizePlain(c.dwFlags, 4, c.nAlpha);
        uint32_t nAlpha = uint32_t(c.nAlpha) << 24;
        EXPECT_EQ(m_drawn[2], c.entry2 | nAlpha) << c.name;
        EXPECT_EQ(m_drawn[3], c.entry3 | nAlpha) << c.name;
    }
    RealizePlain(VID_FLAG_SHADOW);
    EXPECT_EQ(m_drawn[1] >> 24, 0x7Fu);
    RealizePlain(VID_FLAG_SHADOW | VID_FLAG_ALPHA, 4, 100);
    EXPECT_EQ(m_drawn[1] >> 24, 100u * 128 / 255);
}

TEST_F(PaletteTest, ImageFactorsMatchTheirDefinitions)
{
    m_image.m_rgbTint = Rgb(255, 64, 128);
    int32_t r = 255, g = 255, b = 255, nShift = 0;
    EXPECT_TRUE(m_image.GetTintFactors(r, g, b, nShift, VID_FLAG_TINT));
    EXPECT_EQ(std::vector<int32_t>({r, g, b, nShift}), std::vector<int32_t>({255, 64, 128, 8}));

    r = g = b = 1, nShift = 0;
    EXPECT_TRUE(m_image.GetWhitenFactors(r, g, b, nShift, VID_FLAG_WHITEN));
    EXPECT_EQ(std::vector<int32_t>({r, g, b, nShift}), std::vector<int32_t>({255, 255, 255, 8}));
    for (int32_t c : {0, 1, 100, 254, 255})
        EXPECT_NEAR(255 - (((255 - c) * r) >> nShift), c, 1);

    r = g = b = 1, nShift = 0;
    m_mode.m_nGammaCorrection = 3;
    EXPECT_TRUE(m_image.GetWhitenFactors(r, g, b, nShift, 0));
    EXPECT_EQ(std::vector<int32_t>({r, nShift}), std::vector<int32_t>({252, 8}));

    r = g = b = 8;
    EXPECT_FALSE(m_image.GetBrightenFactors(r, g, b, 0));
    m_mode.m_nBrightnessCorrection = 4;
    EXPECT_TRUE(m_image.GetBrightenFactors(r, g, b, VID_FLAG_BRIGHTEN));
    EXPECT_EQ(r, 8 + 8 + 4);

    // A constant whole-image tint effect multiplies in with 8 more bits.
    r = g = b = 255, nShift = 0;
    m_image.SetEffect(VID_EFFECT_TINT, Rgb(128, 255, 0), 1);
    EXPECT_TRUE(m_image.GetTintFactors(r, g, b, nShift, 0));
    EXPECT_EQ(std::vector<int32_t>({r, g, b, nShift}), std::vector<int32_t>({255 * 128, 255 * 255, 0, 8}));
}

TEST(Pulse, RisesAndFallsOverTwicePeriod)
{
    std::vector<uint32_t> levels;
    for (uint32_t v = 0; v <= 8; ++v)
        levels.push_back(GetPulseLevel(v, 4));
    EXPECT_EQ(levels, std::vector<uint32_t>({0, 1, 2, 3, 4, 3, 2, 1, 0}));
    EXPECT_EQ(GetPulseLevel(0xFFFFFFFFu, 255), 0xFFFFFFFFu % 510 > 255 ? 510 - 0xFFFFFFFFu % 510 : 0xFFFFFFFFu % 510);
}

TEST_F(PaletteTest, PulsingEffectsFollowThePhase)
{
    m_entries.Set(1, 1, 1, 1);
    m_entries.Set(2, 200, 200, 200);
    m_image.m_cPalette.m_nPhaseOffset = 2;
    // A black tint pulsing over 4: at q = 2 it halves (255 - 255 * 2 / 4 = 128).
    m_image.SetEffect(VID_EFFECT_TINT, 0, 4);
    RealizePlain(0);
    EXPECT_EQ(m_drawn[2], 0xFF000000 | Rgb(100, 100, 100));
    m_nFrames = 2; // q = 4: full black
    RealizePlain(0);
    EXPECT_EQ(m_drawn[2], 0xFF000000u);

    // Pulse toward full: a whiten effect at level 2 of 4 pulls a black tint
    // (factor 0 of 255) to 0 + 255 * 2 / 4 = 127; then whiten by 255.
    m_image.ClearEffects();
    m_nFrames = 0;
    m_image.m_rgbTint = 0;
    m_image.SetEffect(VID_EFFECT_WHITEN, 0, 4);
    RealizePlain(VID_FLAG_TINT);
    EXPECT_EQ(m_drawn[2], 0xFF010101u) << "without the effect flag the tint stays black (whitened by 1)";
    m_image.AddEffect(0);
    RealizePlain(VID_FLAG_TINT);
    EXPECT_EQ(m_drawn[2], 0xFF000000 | Rgb(100, 100, 100));
}

TEST_F(PaletteTest, RangedPalette)
{
    CVidPalette ranged(1);
    EXPECT_EQ(ranged.m_nEntries, 256);
    EXPECT_EQ(std::memcmp(ranged.m_pEntries, "\x00\xFF\x00\x00", 4), 0) << "entry 0 is the transparent green";
    struct Gradient { // row y, column x: red y, green x, blue x
        bool GetPixelColor(uint32_t& nColor, int32_t x, int32_t y) const
        {
            nColor = uint32_t(x) | uint32_t(x) << 8 | uint32_t(y) << 16;
            return true;
        }
    } gradient;
    for (int r = 0; r < 7; ++r)
        ranged.SetRange(r, 10 * (r + 1), gradient);
    EXPECT_EQ(ranged.m_nRange[6], 70);
    EXPECT_EQ(ranged.m_pEntries[4 * (4 + 12 + 5) + 2], 20) << "range 1 entry 5: red from row 20";
    EXPECT_EQ(ranged.m_pEntries[4 * (4 + 12 + 5)], 5);

    ranged.MixRanges();
    EXPECT_TRUE(ranged.m_bMixed);
    // Entry 88 + 8 * (pair (0, 2) = 1) + 3 averages entries 9 and 33.
    EXPECT_EQ(ranged.m_pEntries[4 * 99 + 2], (10 + 30) / 2);
    EXPECT_EQ(ranged.m_pEntries[4 * 99 + 3], 0) << "alpha is not written";

    // The stored mixtures are reused while no flag above 0xFFFF is set.
    ranged.m_pEntries[4 * 99 + 2] = 77;
    ranged.Realize(m_drawn, 0, &m_image, 255);
    EXPECT_EQ(m_drawn[99] & 0xFF, 77u);
    ranged.Realize(m_drawn, VID_FLAG_LIGHT, &m_image, 255); // white light: c * 255 >> 8
    EXPECT_EQ(m_drawn[99] & 0xFF, (9u + 29u) / 2);

    // Fixed entries, the shadow and the transparent entry.
    m_mode.m_nGammaCorrection = 5;
    ranged.Realize(m_drawn, VID_FLAG_TRANSPARENT, &m_image, 255);
    EXPECT_EQ(m_drawn[0], 0x0000FF00u);
    EXPECT_EQ(m_drawn[1], 0x80060606u) << "corrected black at alpha 128";
    EXPECT_EQ(m_drawn[2], 0xFF000000u);
    ranged.Realize(m_drawn, 0, &m_image, 255);
    EXPECT_EQ(m_drawn[0] >> 24, 0xFFu);
}

TEST_F(PaletteTest, RangedEffectsAndKeyColour)
{
    CVidPalette ranged(1);
    for (int i = 4; i < 88; ++i)
        ranged.SetEntry(i, Rgb(200, 200, 200));
    ranged.SetEntry(40, Rgb(0, 255, 0));
    ranged.m_nPhaseOffset = 8;
    // Range 1 pulses at phase 8 + 2: q = 2 of 4 halves it; range 2 is untouched.
    m_image.SetRangeEffect(VID_EFFECT_TINT, 1, 0, 4);
    ranged.Realize(m_drawn, VID_FLAG_ALPHA, &m_image, 0);
    EXPECT_EQ(m_drawn[16], Rgb(100, 100, 100));
    EXPECT_EQ(m_drawn[28], Rgb(200, 200, 200));
    EXPECT_EQ(m_drawn[40], Rgb(0, 254, 0)) << "pure green with alpha 0 would read as transparent";
    EXPECT_EQ(m_drawn[1] >> 24, 0u);
    // Grey applies per entry before the effects.
    ranged.SetEntry(5, Rgb(30, 60, 90));
    ranged.Realize(m_drawn, VID_FLAG_GREY, &m_image, 255);
    EXPECT_EQ(m_drawn[5], 0xFF000000 | Rgb(45, 45, 45));
}

TEST(PaletteEntries, SetEntryKeepsAlphaAndCopyShares)
{
    Entries e;
    e.Set(3, 1, 2, 3, 0x44);
    CVidPalette plain;
    EXPECT_EQ(plain.m_nEntries, -1);
    plain.SetPalette(e.bytes, 256, 0);
    EXPECT_EQ(plain.SetEntry(3, Rgb(10, 20, 30)), 0x44010203u);
    EXPECT_EQ(e.bytes[4 * 3 + 2], 10);
    EXPECT_EQ(e.bytes[4 * 3 + 3], 0x44);
    CVidPalette ranged(1);
    ranged.m_nRange[2] = 9;
    CVidPalette copy;
    copy.CopyFrom(ranged);
    EXPECT_EQ(copy.m_pEntries, ranged.m_pEntries);
    EXPECT_EQ(copy.m_nType, 1);
    EXPECT_FALSE(copy.m_bOwned);
    EXPECT_EQ(copy.m_nRange[2], 9);
}

TEST(Effects, ClearRangeKeepsPeriods)
{
    CVidImage image;
    image.SetRangeEffect(VID_EFFECT_WHITEN, 3, Rgb(1, 2, 3), 7);
    image.ClearRangeEffects(3);
    EXPECT_EQ(image.GetEffectColor(VID_EFFECT_WHITEN, 3), nullptr);
    EXPECT_EQ(image.GetEffectPeriod(VID_EFFECT_WHITEN, 3), 7);
    image.SetRangeEffect(VID_EFFECT_WHITEN, 3, Rgb(4, 5, 6), 2);
    EXPECT_EQ(*image.GetEffectColor(VID_EFFECT_WHITEN, 3), Rgb(4, 5, 6));
    EXPECT_EQ(image.GetEffectPeriod(VID_EFFECT_WHITEN, 3), 2);
    image.SetEffect(VID_EFFECT_BRIGHTEN, 1, 5);
    image.SetEffect(9, 1, 5); // unknown kind: ignored
    image.ClearEffects();
    EXPECT_EQ(image.GetEffectColor(VID_EFFECT_BRIGHTEN, 0), nullptr);
    EXPECT_EQ(image.GetEffectPeriod(VID_EFFECT_BRIGHTEN, 0), 0);
    EXPECT_NE(image.GetEffectColor(VID_EFFECT_WHITEN, 3), nullptr);
    image.AddEffect(2);
    image.AddEffect(5);
    image.RemoveEffect(2);
    EXPECT_EQ(image.m_nEffectFlags, 1 << 5);
}

// Clearing the ranges below n drops every kind's colour of indexes 0..n-1
// (n past the last index: all of them) and the flags below n; the colours
// of higher indexes and every period stay.
TEST(Effects, ClearRangesBelowDropsOnlyTheLowerIndexes)
{
    for (uint16_t nRanges : {0, 1, 3, 7, 8, 12}) {
        CVidImage image;
        for (int32_t nKind = 0; nKind < VID_EFFECT_KINDS; nKind++) {
            for (uint16_t nRange = 0; nRange < VID_EFFECT_INDEXES; nRange++)
                image.SetRangeEffect(uint16_t(nKind), nRange, Rgb(uint32_t(nKind), uint32_t(nRange), 1), uint8_t(nRange + 1));
        }
        image.AddEffect(0);
        image.AddEffect(6);
        image.ClearRangeEffectsBelow(nRanges);
        for (int32_t nKind = 0; nKind < VID_EFFECT_KINDS; nKind++) {
            for (int32_t nRange = 0; nRange < VID_EFFECT_INDEXES; nRange++) {
                const uint32_t* pColor = image.GetEffectColor(nKind, nRange);
                if (nRange < nRanges) {
                    EXPECT_EQ(pColor, nullptr) << nRanges << " " << nKind << " " << nRange;
                } else {
                    ASSERT_NE(pColor, nullptr) << nRanges << " " << nKind << " " << nRange;
                    EXPECT_EQ(*pColor, Rgb(uint32_t(nKind), uint32_t(nRange), 1));
                }
                EXPECT_EQ(image.GetEffectPeriod(nKind, nRange), nRange + 1);
            }
        }
        EXPECT_EQ((image.m_nEffectFlags & 1) != 0, nRanges == 0) << nRanges;
        EXPECT_EQ((image.m_nEffectFlags & (1 << 6)) != 0, nRanges <= 6) << nRanges;
    }
}

TEST(VidModeColors, ColorCorrection)
{
    CVidMode mode;
    mode.m_nGammaCorrection = 5;
    EXPECT_EQ(mode.ApplyColorCorrection(0), Rgb(6, 6, 6));
    mode.m_nGammaCorrection = 0;
    mode.m_nBrightnessCorrection = 40;
    EXPECT_EQ(mode.ApplyColorCorrection(Rgb(100, 40, 0)), Rgb(255, 240, 0));
    mode.m_nRedShift = 16, mode.m_nBlueShift = 0;
    EXPECT_EQ(mode.ConvertColor(Rgb(1, 2, 3)), 0x010203u);
}

TEST(Dxt1, DecodesBlocks)
{
    // c0 = 0xF800 (pure red) > c1 = 0x001F (pure blue): four colours.
    const uint8_t four[8] = {0x00, 0xF8, 0x1F, 0x00, 0b11100100, 0, 0, 0};
    uint32_t pixels[4 * 4] = {};
    DecodeDXT1BlockAt(0, 0, 4, four, pixels);
    EXPECT_EQ(pixels[0], 0xFF0000FFu) << "red 255";
    EXPECT_EQ(pixels[1], 0xFFFF0000u) << "blue 255";
    EXPECT_EQ(pixels[2], 0xFF5500AAu) << "2/3 red + 1/3 blue";
    EXPECT_EQ(pixels[3], 0xFFAA0055u);
    EXPECT_EQ(pixels[4], 0xFF0000FFu) << "index 0 in the second row";

    // c0 == c1: three colours and black; black stays opaque when placed.
    const uint8_t three[8] = {0xE0, 0x07, 0xE0, 0x07, 0b11100100, 0, 0, 0};
    uint32_t image[8 * 8] = {};
    DecodeDXT1BlockAt(4, 4, 8, three, image);
    EXPECT_EQ(image[4 * 8 + 4], 0xFF00FF00u);
    EXPECT_EQ(image[4 * 8 + 6], 0xFF00FF00u) << "average of equal colours";
    EXPECT_EQ(image[4 * 8 + 7], 0xFF000000u) << "index 3: opaque black";
    EXPECT_EQ(image[3 * 8 + 4], 0u);

    // Per-texel alpha and the 5/6-bit expansions.
    uint8_t alpha[16];
    for (int k = 0; k < 16; ++k)
        alpha[k] = uint8_t(k * 16);
    const uint8_t mid[8] = {0x10, 0x84, 0x10, 0x84, 0, 0, 0, 0}; // r 16 -> 132, g 32 -> 130, b 16 -> 132
    uint32_t out[4 * 5] = {};
    DecodeDXT1Block(mid, out, 5, alpha);
    EXPECT_EQ(out[0], 0x00848284u);
    EXPECT_EQ(out[5 + 1], 0x50848284u) << "texel 5 at row 1, column 1 of a pitch-5 image";
    EXPECT_EQ(out[4], 0u) << "the fifth column is not written";
}

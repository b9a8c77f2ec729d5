#include <array>
#include <cstring>

#include <gtest/gtest.h>

#include "mos_writer.h"
#include "video/MosData.h"
#include "video/ResMediaVideo.h"
#include "video/VidBitmap.h"
#include "video/VidImage.h"
#include "video/VidMode.h"
#include "video/VidPalette.h"

namespace {

uint32_t Pixel(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255)
{
    return GetPixelVidMode().PackPixel(r, g, b) | a << 24;
}

// One picture row of 24-bit pixels given as (r, g, b) triples.
Bytes Rgb(std::initializer_list<std::array<uint8_t, 3>> pixels)
{
    Bytes row;
    for (const auto& p : pixels)
        row.insert(row.end(), {p[2], p[1], p[0]});
    return row;
}

CBmpData Parse(const Bytes& data)
{
    CBmpData bmp;
    EXPECT_TRUE(bmp.ParseBitmap(data.data(), uint32_t(data.size())));
    return bmp;
}

struct Depth {
    uint16_t nBits;
    uint32_t nPadding; // for a picture 5 pixels wide
};

class BitmapDepth : public testing::TestWithParam<Depth> {};

// The same 5 x 2 picture, stored bottom-up and top-down, reads back in
// picture order; the padding of each depth is skipped.
TEST_P(BitmapDepth, RowsReadInPictureOrder)
{
    uint16_t nBits = GetParam().nBits;
    uint32_t nBytes = nBits / 8;
    std::vector<Bytes> rows(2, Bytes(5 * nBytes));
    for (uint32_t i = 0; i < rows[0].size(); ++i) {
        rows[0][i] = uint8_t(i + 1);
        rows[1][i] = uint8_t(100 + i);
    }
    std::vector<uint32_t> colors(nBits == 8 ? 200 : 0);
    for (uint32_t i = 0; i < colors.size(); ++i)
        colors[i] = i * 0x010101;
    for (bool bTopDown : {false, true}) {
        Bytes data = WriteBmp(5, nBits, rows, colors, bTopDown);
        CBmpData bmp = Parse(data);
        EXPECT_EQ(bmp.GetRowPadding(), GetParam().nPadding);
        EXPECT_EQ(bmp.GetHeight(), 2);
        EXPECT_EQ(bmp.GetRow(1)[0], 100);
        EXPECT_EQ(bmp.GetRow(0)[5 * nBytes - 1], 5 * nBytes);
        uint32_t nColor = 0;
        if (nBits == 8) {
            EXPECT_EQ(bmp.GetPixelValue(4, 1), 104);
            ASSERT_TRUE(bmp.GetPixelColor(nColor, 4, 1));
            EXPECT_EQ(nColor, 104u * 0x010101);
        } else if (nBits == 24) {
            EXPECT_EQ(bmp.GetPixelValue(4, 1), 0);
            ASSERT_TRUE(bmp.GetPixelColor(nColor, 1, 0));
            EXPECT_EQ(nColor, 0x060504u);
        } else {
            EXPECT_FALSE(bmp.GetPixelColor(nColor, 0, 0));
        }
        EXPECT_FALSE(bmp.GetPixelColor(nColor, 5, 0));
        EXPECT_EQ(bmp.GetRow(2), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, BitmapDepth, testing::Values(Depth{8, 3}, Depth{24, 1}, Depth{32, 0}));

TEST(Bitmap, FourBitNibblesAndShortColourTable)
{
    Bytes data = WriteBmp(3, 4, {Bytes{0x12, 0x70}}, {0x111111, 0x222222, 0x333333});
    CBmpData bmp = Parse(data);
    EXPECT_EQ(bmp.GetPixelValue(0, 0), 1);
    EXPECT_EQ(bmp.GetPixelValue(1, 0), 2);
    EXPECT_EQ(bmp.GetPixelValue(2, 0), 7);
    uint32_t nColor = 1;
    ASSERT_TRUE(bmp.GetPixelColor(nColor, 2, 0));
    EXPECT_EQ(nColor, 0u); // index 7 lies past the three colours
}

TEST(Bitmap, DamagedFilesAreRefused)
{
    Bytes good = WriteBmp(2, 24, {Rgb({{1, 2, 3}, {4, 5, 6}})});
    auto edited = [&](size_t nAt, uint32_t n) {
        Bytes data = good;
        SetU32(data, nAt, n);
        return data;
    };
    Bytes badBits = good;
    badBits[28] = 16;
    Bytes cut(good.begin(), good.end() - 1);
    Bytes colors = WriteBmp(2, 8, {Bytes{0, 1}}, {0, 0});
    SetU32(colors, 46, 0);  // all 256 colours claimed, two present
    SetU32(colors, 10, 54); // pixels overlap the table, still in the data
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"header cut", Bytes(good.begin(), good.begin() + 53)},
        {"no signature", edited(0, 0x4D41)},
        {"sixteen bits", badBits},
        {"zero width", edited(18, 0)},
        {"negative width", edited(18, 0xFFFFFFFE)},
        {"zero height", edited(22, 0)},
        {"pixels past end", edited(10, 0xFFFFFFF0)},
        {"last row cut", cut},
        {"huge height", edited(22, 0x7FFFFFFF)},
        {"colour table past end", colors},
    };
    for (const auto& [name, data] : cases) {
        CBmpData bmp;
        EXPECT_FALSE(bmp.ParseBitmap(data.data(), uint32_t(data.size()))) << name;
        EXPECT_FALSE(bmp.IsParsed()) << name;
    }
}

TEST(BitmapDecode, BottomUpAndTopDownLandTheSameWay)
{
    std::vector<Bytes> rows = {Rgb({{10, 0, 0}, {20, 0, 0}}), Rgb({{30, 0, 0}, {40, 0, 0}})};
    for (bool bTopDown : {false, true}) {
        Bytes data = WriteBmp(2, 24, rows, {}, bTopDown);
        CBmpData bmp = Parse(data);
        CVidImage image;
        std::vector<uint32_t> area(4, 7);
        ASSERT_TRUE(DecodeBitmap(image, bmp, area.data(), 8, 0));
        EXPECT_EQ(area, (std::vector<uint32_t>{Pixel(10, 0, 0), Pixel(20, 0, 0), Pixel(30, 0, 0), Pixel(40, 0, 0)}));
    }
}

TEST(BitmapDecode, BorderCopiesTheNearestEdgePixel)
{
    Bytes data = WriteBmp(2, 32, {Bytes{1, 0, 0, 9, 2, 0, 0, 9}, Bytes{3, 0, 0, 9, 4, 0, 0, 9}});
    CBmpData bmp = Parse(data);
    CVidImage image;
    std::vector<uint32_t> area(16, 7);
    ASSERT_TRUE(DecodeBitmap(image, bmp, area.data(), 16, VID_FLAG_BITMAP_BORDER));
    uint32_t a = Pixel(0, 0, 1, 9), b = Pixel(0, 0, 2, 9), c = Pixel(0, 0, 3, 9), d = Pixel(0, 0, 4, 9);
    EXPECT_EQ(area, (std::vector<uint32_t>{a, a, b, b, a, a, b, b, c, c, d, d, c, c, d, d}));
}

TEST(BitmapDecode, FourBitLeavesTheAreaEmpty)
{
    Bytes data = WriteBmp(2, 4, {Bytes{0x01}}, {0, 0xFFFFFF});
    CBmpData bmp = Parse(data);
    CVidImage image;
    std::vector<uint32_t> area(2, 7);
    EXPECT_FALSE(DecodeBitmap(image, bmp, area.data(), 8, 0));
    EXPECT_EQ(area, (std::vector<uint32_t>{7, 7}));
}

// Three pixels: pure green, black, and a colour, over a destination of 0x40.
struct KeyCase {
    const char* name;
    uint32_t dwFlags;
    bool bShaded;
    std::vector<uint32_t> expected;
};

class BitmapKey : public testing::TestWithParam<KeyCase> {};

TEST_P(BitmapKey, GreenAndBlackFollowTheFlags)
{
    const KeyCase& k = GetParam();
    Bytes src = Rgb({{0, 255, 0}, {0, 0, 0}, {9, 8, 7}});
    uint32_t under = Pixel(0x40, 0x40, 0x40);
    std::vector<uint32_t> dest(3, under);
    CVidImage image;
    auto convert = k.bShaded ? ConvertBitmap24Shaded : ConvertBitmap24;
    EXPECT_EQ(convert(image, dest.data(), 12, src.data(), 3, 1, 0, k.dwFlags), 1);
    EXPECT_EQ(dest, k.expected) << k.name;
}

const uint32_t UNDER = 0xFF404040;
const uint32_t HALF = 0x80202020; // half the destination at alpha 128

INSTANTIATE_TEST_SUITE_P(
    Flags, BitmapKey,
    testing::Values(KeyCase{"plain", 0, false, {0xFF00FF00, 0xFF000000, 0xFF070809}},
                    KeyCase{"keyed", 1, false, {UNDER, 0xFF000000, 0xFF070809}},
                    KeyCase{"keyed shadow", 5, false, {UNDER, HALF, 0xFF070809}},
                    KeyCase{"shadow without key", 4, false, {0xFF00FF00, 0xFF000000, 0xFF070809}},
                    KeyCase{"shaded keyed shadow", 0x80005, true, {UNDER, HALF, 0xFF060606}},
                    KeyCase{"shaded plain", 0x80000, true, {0xFF3F3F3F, 0xFF000000, 0xFF060606}}));

TEST(BitmapShaded, GreyIsAQuarterOfTheSum)
{
    Bytes src = Rgb({{200, 100, 40}});
    uint32_t dest = 0;
    CVidImage image;
    ConvertBitmap24Shaded(image, &dest, 4, src.data(), 1, 1, 0, VID_FLAG_GREY);
    EXPECT_EQ(dest, Pixel(85, 85, 85));
}

// Tint and light together with a constant tint effect: factors t * l * e
// over a shift of 24. A red factor of 255^3 times a channel of 200 passes
// 2^31, which a 32-bit product would wrap.
TEST(BitmapShaded, TintLightAndTintEffectKeepFullPrecision)
{
    CVidMode mode;
    mode.m_rgbLightColor = 0x80FFFF; // red 255, green 255, blue 128
    g_pVidMode = &mode;
    Bytes src = Rgb({{200, 250, 240}});
    CVidImage image;
    image.m_rgbTint = 0x8040FF; // red 255, green 64, blue 128
    image.SetEffect(VID_EFFECT_TINT, 0xFFFFFF, 0);
    uint32_t dest = 0;
    ConvertBitmap24Shaded(image, &dest, 4, src.data(), 1, 1, 0, VID_FLAG_TINT | VID_FLAG_LIGHT);
    g_pVidMode = nullptr;
    // 200 * 255^3 >> 24, 250 * 64 * 255^2 >> 24, 240 * 128 * 128 * 255 >> 24
    EXPECT_EQ(dest, Pixel(197, 62, 59));
}

TEST(BitmapShaded, BrightenedPixelDoesNotBecomeTheKeyColour)
{
    Bytes src = Rgb({{0, 128, 0}});
    CVidImage image;
    image.m_rgbBrighten = 0x000800; // green factor 16: 128 -> 255
    for (uint32_t dwFlags : {0x200000u, 0x200001u}) {
        uint32_t dest = 0;
        ConvertBitmap24Shaded(image, &dest, 4, src.data(), 1, 1, 0, dwFlags);
        EXPECT_EQ(dest, Pixel(0, dwFlags & VID_FLAG_TRANSPARENT ? 254 : 255, 0)) << dwFlags;
    }
}

TEST(BitmapConvert, EightBitGoesThroughTheColourTable)
{
    Bytes data = WriteBmp(5, 8, {Bytes{0, 1, 2, 1, 0}}, {0x0000FF, 0x00FF00, 0xFF0000});
    CBmpData bmp = Parse(data);
    CVidImage image;
    std::vector<uint32_t> area(5);
    ASSERT_TRUE(DecodeBitmap(image, bmp, area.data(), 20, 0));
    EXPECT_EQ(area, (std::vector<uint32_t>{Pixel(0, 0, 255), Pixel(0, 255, 0), Pixel(255, 0, 0), Pixel(0, 255, 0),
                                           Pixel(0, 0, 255)}));
}

TEST(TileConvert, KeysPureGreenEntriesAndRefusesOddWidths)
{
    g_drawPalette[0] = Pixel(0, 255, 0, 0x7F);
    g_drawPalette[1] = Pixel(1, 2, 3);
    g_drawPalette[2] = Pixel(0, 255, 1);
    // Two rows of two pixels, one padding byte each, into a 3-pixel pitch.
    Bytes src{0, 1, 9, 2, 1, 9};
    std::vector<uint32_t> dest(6, 7);
    CVidImage image;
    EXPECT_EQ(ConvertTile(image, dest.data(), 12, src.data(), 2, 2, 1, 0), 1);
    EXPECT_EQ(dest, (std::vector<uint32_t>{0, Pixel(1, 2, 3), 7, Pixel(0, 255, 1), Pixel(1, 2, 3), 7}));

    std::vector<uint32_t> odd(63 * 2, 7);
    Bytes oddSrc(63 * 2, 1);
    EXPECT_EQ(ConvertTile(image, odd.data(), 63 * 4, oddSrc.data(), 63, 2, 0, 0), 0);
    EXPECT_EQ(odd, std::vector<uint32_t>(63 * 2, 7));
}

} // namespace

namespace {

TEST(VidBitmap, WithoutAResourceEveryGetterFails)
{
    CVidBitmap bitmap;
    EXPECT_EQ(bitmap.m_nBitCount, 8);
    EXPECT_EQ(bitmap.GetBitCount(), 0);
    CSize size(3, 3);
    EXPECT_FALSE(bitmap.GetImageDimensions(size));
    uint32_t nColor = 0;
    EXPECT_FALSE(bitmap.GetPixelColor(nColor, 0, 0));
    uint8_t nValue = 9;
    EXPECT_FALSE(bitmap.GetPixelValue(nValue, 0, 0));
    EXPECT_EQ(bitmap.GetPixelValue(0, 0), 0);
}

} // namespace

namespace {

// A colour range filled from a bitmap resource holds what the bitmap answers
// pixel by pixel: the row's first twelve colours, black for a row past the
// picture; a bitmap without data leaves the range as it was.
TEST(VidBitmapGradientRange, RangeHoldsThePixelsTheBitmapAnswers)
{
    Bytes row0, row1;
    for (uint8_t x = 0; x < 12; x++) {
        row0.insert(row0.end(), {x, uint8_t(2 * x), uint8_t(3 * x)});
        row1.insert(row1.end(), {uint8_t(200 - x), 7, uint8_t(x + 100)});
    }
    const Bytes data = WriteBmp(12, 24, {row0, row1});
    CResBitmap res;
    res.SetData(const_cast<uint8_t*>(data.data()), uint32_t(data.size()), -1, true);
    CVidBitmap bitmap;
    bitmap.SetRes(&res);
    CVidPalette palette(1);
    auto entry = [&palette](int nRange, int x) {
        const uint8_t* p = palette.m_pEntries + 4 * (4 + 12 * nRange + x);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    };
    for (int nRow : {0, 1, 5}) {
        std::memset(palette.m_pEntries + 4 * 4, 0x5A, 4 * 3 * 12);
        palette.SetRange(2, nRow, bitmap);
        EXPECT_EQ(palette.m_nRange[2], nRow);
        for (int x = 0; x < 12; x++) {
            uint32_t nColor = 0;
            bitmap.GetPixelColor(nColor, x, nRow);
            EXPECT_EQ(entry(2, x), nColor & 0xFFFFFF) << "row " << nRow << " pixel " << x;
            EXPECT_EQ(palette.m_pEntries[4 * (4 + 24 + x) + 3], 0x5A) << "the alpha byte stays, pixel " << x;
        }
        EXPECT_EQ(entry(1, 11), 0x5A5A5Au) << "the range before stays";
        EXPECT_EQ(entry(0, 0), 0x5A5A5Au) << "other ranges stay";
    }

    palette.SetRange(2, 1, bitmap);
    const uint32_t nFromRow1 = entry(2, 3);
    EXPECT_NE(nFromRow1, 0u) << "row 1 is not black";
    CVidBitmap none;
    palette.SetRange(2, 0, none);
    EXPECT_EQ(palette.m_nRange[2], 0);
    EXPECT_EQ(entry(2, 3), nFromRow1) << "without data the range keeps row 1";
}

// A gradient narrower than a range, at every depth: the range takes the
// colours the bitmap gives pixel by pixel, 0 past the picture's width and
// for a depth without colours to give.
TEST(VidBitmapGradientRange, NarrowGradientOfEachDepth)
{
    const struct {
        uint16_t nBits;
        Bytes row;
    } cases[] = {
        {4, Bytes{0x12, 0x07, 0x50}},  // indexes 1 2 0 7 5: 7 and 5 lie past the table
        {8, Bytes{3, 0, 9, 1, 2}},
        {24, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {32, Bytes(20, 0x44)},
    };
    const std::vector<uint32_t> colors = {0x0A0B0C, 0x102030, 0x405060, 0x708090};
    for (const auto& c : cases) {
        const Bytes data = WriteBmp(5, c.nBits, {c.row}, c.nBits <= 8 ? colors : std::vector<uint32_t>{});
        CResBitmap res;
        res.SetData(const_cast<uint8_t*>(data.data()), uint32_t(data.size()), -1, true);
        CVidBitmap bitmap;
        bitmap.SetRes(&res);
        CVidPalette palette(1);
        std::memset(palette.m_pEntries + 4 * 4, 0x5A, 4 * 3 * 12);
        palette.SetRange(1, 0, bitmap);
        for (int x = 0; x < 12; x++) {
            uint32_t nColor = 0;
            bitmap.GetPixelColor(nColor, x, 0);
            const uint8_t* p = palette.m_pEntries + 4 * (4 + 12 + x);
            EXPECT_EQ(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16, nColor & 0xFFFFFF)
                << c.nBits << "-bit pixel " << x;
        }
        EXPECT_EQ(palette.m_pEntries[4 * 4], 0x5A) << "range 0 stays";
        EXPECT_EQ(palette.m_pEntries[4 * (4 + 24)], 0x5A) << "range 2 stays";
    }
}

} // namespace

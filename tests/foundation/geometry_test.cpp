#include <gtest/gtest.h>

#include <climits>
#include <thread>

#include "foundation/Geometry.h"
#include "foundation/Numeric.h"

namespace {

TEST(Geometry, PointComparesAndOffsets)
{
    CPoint a(3, 4);
    EXPECT_TRUE(a == CPoint(3, 4));
    EXPECT_TRUE(a != CPoint(3, 5));
    EXPECT_TRUE(a != CPoint(2, 4));
    EXPECT_EQ(a + CSize(-5, 10), CPoint(-2, 14));
}

// Union and intersection as panels and controls use them: the empty
// rectangle takes part in a union like any other (as the point (0, 0)).
TEST(Geometry, RectangleUnionIntersectionAndOffsets)
{
    struct Case {
        CRect a, b, unite, cut;
        bool bUniteNonEmpty, bCutNonEmpty;
    };
    const Case cases[] = {
        {CRect(10, 10, 20, 20), CRect(15, 5, 30, 18), CRect(10, 5, 30, 20), CRect(15, 10, 20, 18), true, true},
        {CRect(), CRect(10, 10, 20, 20), CRect(0, 0, 20, 20), CRect(10, 10, 0, 0), true, false},
        {CRect(0, 0, 5, 5), CRect(5, 0, 9, 5), CRect(0, 0, 9, 5), CRect(5, 0, 5, 5), true, false},
        {CRect(), CRect(), CRect(), CRect(), false, false},
    };
    for (const Case& c : cases) {
        CRect unite;
        EXPECT_EQ(CRect::UnionRect(unite, c.a, c.b), c.bUniteNonEmpty);
        EXPECT_EQ(unite, c.unite);
        EXPECT_EQ(c.a.Union(c.b), c.unite);
        CRect cut = c.a;
        EXPECT_EQ(cut.IntersectWith(c.b), c.bCutNonEmpty);
        EXPECT_EQ(cut, c.cut);
    }
    CRect r(10, 20, 30, 40);
    EXPECT_EQ(r.OffsetCopy(CPoint(10, 20)), CRect(0, 0, 20, 20));
    r.OffsetRectByPoint(CPoint(-1, 2));
    EXPECT_EQ(r, CRect(9, 22, 29, 42));
    CPoint pt(5, 6);
    EXPECT_EQ(pt.MinusOffset(2, 3), CPoint(3, 3));
    pt.Offset(1, 1);
    pt.OffsetNegative(CPoint(4, 4));
    EXPECT_EQ(pt, CPoint(2, 3));
}

TEST(Geometry, RectangleEdgesMoveAsGiven)
{
    CRect r(10, 20, 30, 60);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 40);
    r.InflateRect(1, 2);
    EXPECT_EQ(r.Width(), 22);
    EXPECT_EQ(r.top, 18);
    r.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(r.left, 8);
    EXPECT_EQ(r.top, 16);
    EXPECT_EQ(r.right, 34);
    EXPECT_EQ(r.bottom, 66);
    r.DeflateRect(8, 16);
    EXPECT_EQ(r.left, 16);
    EXPECT_EQ(r.top, 32);
    EXPECT_EQ(r.right, 26);
    EXPECT_EQ(r.bottom, 50);
}

TEST(Geometry, InvertedRectangleHasNegativeExtentUntilNormalized)
{
    CRect r(10, 10, 5, 5);
    EXPECT_EQ(r.Width(), -5);
    EXPECT_EQ(r.Height(), -5);
    r.NormalizeRect();
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 10);
    EXPECT_EQ(r.bottom, 10);

    CRect onlyX(9, 1, 2, 7);
    onlyX.NormalizeRect();
    EXPECT_EQ(onlyX.left, 2);
    EXPECT_EQ(onlyX.right, 9);
    EXPECT_EQ(onlyX.top, 1);
    EXPECT_EQ(onlyX.bottom, 7);
}

TEST(Numeric, AbsAndSquareRoot)
{
    EXPECT_EQ(IntAbs(-7), 7);
    EXPECT_EQ(IntAbs(7), 7);
    EXPECT_EQ(IntAbs(INT32_MIN), INT32_MIN);
    EXPECT_EQ(IntSqrt(0), 0);
    EXPECT_EQ(IntSqrt(15), 3);
    EXPECT_EQ(IntSqrt(16), 4);
    // 16777217 is not a float: it rounds to 16777216, whose root is 4096.
    EXPECT_EQ(IntSqrt(16777217), 4096);
    // 2^31 - 1 rounds up to 2^31 in single precision: root 46340.95 -> 46340.
    EXPECT_EQ(IntSqrt(INT32_MAX), 46340);
    EXPECT_EQ(IntSqrt(-4), 0);
}

// seed 1: 1 * 214013 + 2531011 = 2745024 = 0x29E2C0, bits 16-30 give 41;
// the following values continue the same recurrence.
TEST(Numeric, RandomSequenceFromSeedOne)
{
    SeedRandom(1);
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int32_t value : expected)
        EXPECT_EQ(NextRandom(), value);
}

TEST(Numeric, UnseededThreadStartsFromSeedOne)
{
    int32_t first = -1;
    std::thread([&] { first = NextRandom(); }).join();
    EXPECT_EQ(first, 41);
}

TEST(Numeric, RandomRangeScalesTheDraw)
{
    SeedRandom(1);
    EXPECT_EQ(RandomRange(100), 0);   // 41 * 100 >> 15
    EXPECT_EQ(RandomRange(100), 56);  // 18467 * 100 >> 15
    EXPECT_EQ(RandomRange(0), 0);
    EXPECT_EQ(RandomRange(65536), 26500 * 2);  // the draw itself, shifted up one bit
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(RandomRange(1), 0);
        int32_t r = RandomRange(100);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 100);
    }
}

TEST(Numeric, RandomRangesMatchSuccessiveDraws)
{
    // From several seeds, with ranges that keep the draw's top bits and
    // ones that cut it: the values, and where the seed is left after.
    const int32_t ranges[kMaxRandomRanges] = {20, 100, 1, 65536, 7, 0, 20, 20, 100, 3, 20, 5, 100, 2, 9, 20};
    for (uint32_t nSeed : {1u, 0u, 0xFFFFFFFFu, 123456789u}) {
        for (size_t nCount : {size_t(0), size_t(1), size_t(9), kMaxRandomRanges}) {
            SeedRandom(nSeed);
            int32_t expected[kMaxRandomRanges] = {};
            for (size_t i = 0; i < nCount; i++)
                expected[i] = RandomRange(ranges[i]);
            const int32_t nAfter = NextRandom();
            SeedRandom(nSeed);
            int32_t got[kMaxRandomRanges] = {};
            RandomRanges(ranges, got, nCount);
            for (size_t i = 0; i < nCount; i++)
                EXPECT_EQ(got[i], expected[i]) << "seed " << nSeed << " draw " << i;
            EXPECT_EQ(NextRandom(), nAfter) << "seed " << nSeed << " after " << nCount;
            // The byte form: each draw plus its bias, cut to a byte.
            const uint8_t bias[kMaxRandomRanges] = {1, 0, 2, 0, 1, 0, 1, 1, 0, 3, 1, 0, 0, 1, 0, 255};
            SeedRandom(nSeed);
            uint8_t bytes[kMaxRandomRanges] = {};
            RandomRangesBytes(ranges, bias, bytes, nCount);
            for (size_t i = 0; i < nCount; i++)
                EXPECT_EQ(bytes[i], uint8_t(expected[i] + bias[i])) << "seed " << nSeed << " byte " << i;
            EXPECT_EQ(NextRandom(), nAfter) << "seed " << nSeed << " bytes after " << nCount;
        }
    }
}

TEST(Numeric, RandomInRangeTakesHighFirst)
{
    SeedRandom(1);
    EXPECT_EQ(RandomInRange(5, 5), 4);
    EXPECT_EQ(RandomInRange(3, 7), 2);
    // Neither call above drew: the next draw is still the first, 41.
    EXPECT_EQ(RandomInRange(10, 0), 1);
    EXPECT_EQ(RandomInRange(100, -3), -3 + 18467 % 103);
    EXPECT_EQ(RandomInRange(INT32_MIN, 0), INT32_MAX);
}

TEST(Numeric, SearchCellConversions)
{
    struct Case {
        CPoint pixel;
        CPoint cell;
    } cases[] = {
        {{-1, -1}, {0, 0}}, {{-16, -12}, {-1, -1}}, {{31, 23}, {1, 1}},
        {{0, 0}, {0, 0}},   {{16, 12}, {1, 1}},     {{-17, -13}, {-1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PixelToSearchCell(c.pixel), c.cell) << c.pixel.x << "," << c.pixel.y;
    EXPECT_EQ(SearchCellToPixel(1, 1), CPoint(16, 12));
    EXPECT_EQ(SearchCellToPixel(PixelToSearchCell(31, 23)), CPoint(16, 12));
    EXPECT_EQ(SearchCellToPixel(-2, 3), CPoint(-32, 36));
}

TEST(Numeric, RotateBits)
{
    struct Case {
        bool left;
        uint32_t value;
        uint8_t width;
        uint8_t n;
        uint32_t expected;
    } cases[] = {
        // Bit 23 wraps to bit 0 and also stays shifted on to bit 24.
        {true, (1u << 0) | (1u << 23), 24, 1, (1u << 0) | (1u << 1) | (1u << 24)},
        // Bits 0-4, 17-23, 24-31 give bits 0-5 and 18-31.
        {true, 0xFFFE001Fu, 24, 1, 0xFFFC003Fu},
        // Below width 4 the shifted word is cut to the field.
        {true, 0x5, 3, 1, 0x3},
        {true, 0x800001u, 24, 4, 0x8000018u},
        {true, 0x123, 24, 24, 0x123},
        {true, 0x123, 24, 30, 0x123},
        {true, 0x123, 0, 1, 0x123},
        {true, 0x123, 24, 0, 0x123},
        {true, 0, 24, 5, 0},
        {true, 0x80000001u, 32, 1, 0x00000003u},
        {true, 0x80000001u, 40, 1, 0x00000002u},  // field wider than the word
        {false, 0x3, 24, 1, 0x1u | (1u << 23)},
        {false, 0x1000001u, 24, 1, 0x800000u | (1u << 23)},  // bit 24 comes down
        {false, 0x5, 3, 1, 0x6},
        {false, 0x5, 3, 3, 0x5},
        {false, 0x80000001u, 32, 1, 0xC0000000u},
    };
    for (const Case& c : cases) {
        uint32_t got = c.left ? RotateBitsLeft(c.value, c.width, c.n)
                              : RotateBitsRight(c.value, c.width, c.n);
        EXPECT_EQ(got, c.expected) << (c.left ? "left " : "right ") << std::hex << c.value
                                   << std::dec << " width " << int(c.width) << " by " << int(c.n);
    }
}

TEST(Numeric, NextPowerOfTwo)
{
    const uint32_t cases[][2] = {{0, 0},   {1, 1},     {2, 2},          {3, 4},
                                 {64, 64}, {65, 128},  {0x80000000u, 0x80000000u},
                                 {0x80000001u, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(NextPowerOfTwo(c[0]), c[1]) << c[0];
}

}  // namespace

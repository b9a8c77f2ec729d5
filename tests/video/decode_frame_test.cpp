// Decoding V1 frames into 32-bit pixels: run-length code, clipping, the key
// colour, transparent writes, mask mode and the border.

#include <gtest/gtest.h>

#include "bam_writer.h"
#include "video/CellData.h"

namespace {

constexpr uint32_t A = 0xAAAAAAAA;        // what the buffer held
constexpr uint32_t P(uint32_t i) { return 0xFF000000 | i; } // draw palette entry i
constexpr uint32_t GREEN_KEY = 0x0000FF00;

struct DecodeCase {
    const char* name;
    BamFrame frame;
    uint8_t nTransparent;
    int32_t nBufWidth, nBufHeight;
    CPoint ptDest;
    CRect rClip;
    uint32_t dwFlags;
    bool bMask;
    uint32_t nFill;
    std::vector<uint32_t> expected;
};

BamFrame Rle(uint16_t w, uint16_t h, Bytes code) { return BamFrame{w, h, 0, 0, false, std::move(code)}; }
BamFrame Raw(uint16_t w, uint16_t h, Bytes pixels) { return BamFrame{w, h, 0, 0, true, std::move(pixels)}; }

Bytes Count(int n, uint8_t first)
{
    Bytes b;
    for (int i = 0; i < n; ++i)
        b.push_back(uint8_t(first + i));
    return b;
}

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

} // namespace

class DecodeFrameTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeFrameTest, WritesExpectedPixels)
{
    const DecodeCase& c = GetParam();
    BamV1 bam;
    bam.nTransparent = c.nTransparent;
    bam.frames.push_back(c.frame);
    bam.sequences.push_back({1, 0});
    bam.lookup = {0};
    Bytes data = WriteBamV1(bam);
    CCellData cell;
    ASSERT_TRUE(cell.ParseCell(data.data(), uint32_t(data.size())));
    const CCellFrameEntry* pFrame = cell.GetFrameEntry(0, 0);
    ASSERT_NE(pFrame, nullptr);

    uint32_t palette[256];
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = P(i);
    palette[7] = GREEN_KEY;
    std::vector<uint32_t> buffer(size_t(c.nBufWidth * c.nBufHeight), c.nFill);
    bool bDrawn = DecodeCellFrame(cell, pFrame, buffer.data(), c.nBufWidth * 4, c.ptDest, c.rClip, c.dwFlags,
                                  CPoint(0, 0), c.bMask, palette);
    EXPECT_EQ(bDrawn, std::string(c.name) != "nothing visible");
    EXPECT_EQ(buffer, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeFrameTest,
    ::testing::Values(
        // t = 0: bytes 00 03 05 are four pixels of index 0 and one of index 5.
        DecodeCase{"run then pixel, transparent written", Rle(5, 1, {0, 3, 5}), 0, 5, 1, {0, 0}, {0, 0, 5, 1}, 0x100,
                   false, A, {0, 0, 0, 0, P(5)}},
        DecodeCase{"run then pixel, transparent kept", Rle(5, 1, {0, 3, 5}), 0, 5, 1, {0, 0}, {0, 0, 5, 1}, 0, false,
                   A, {A, A, A, A, P(5)}},
        DecodeCase{"run longer than the frame", Rle(2, 2, {4, 0, 200}), 0, 2, 2, {0, 0}, {0, 0, 2, 2}, 0x100, false, A,
                   {P(4), 0, 0, 0}},
        DecodeCase{"run crosses a row", Rle(3, 2, {1, 0, 2, 2, 3}), 0, 3, 2, {0, 0}, {0, 0, 3, 2}, 0x100, false, A,
                   {P(1), 0, 0, 0, P(2), P(3)}},
        // Pixels 1 2 3 4 / 0 0 5 6: the clipped-off left half is still read.
        DecodeCase{"run-length clipped to the right half", Rle(4, 2, {1, 2, 3, 4, 0, 1, 5, 6}), 0, 4, 2, {0, 0},
                   {2, 0, 4, 2}, 0x100, false, A, {A, A, P(3), P(4), A, A, P(5), P(6)}},
        DecodeCase{"clip edge inside a run", Rle(4, 2, {1, 2, 3, 4, 0, 1, 5, 6}), 0, 4, 2, {0, 0}, {1, 1, 4, 2},
                   0x100, false, A, {A, A, A, A, A, 0, P(5), P(6)}},
        // Raw 6 x 4 frame clipped to (2, 1)-(4, 3): the first index is byte 8.
        DecodeCase{"raw clipped", Raw(6, 4, Count(24, 10)), 0, 6, 4, {0, 0}, {2, 1, 4, 3}, 0, false, A,
                   {A, A, A, A, A, A, A, A, P(18), P(19), A, A, A, A, P(24), P(25), A, A, A, A, A, A, A, A}},
        DecodeCase{"key colour is transparent", Raw(2, 1, {7, 8}), 0, 2, 1, {0, 0}, {0, 0, 2, 1}, 0, false, A,
                   {A, P(8)}},
        DecodeCase{"key colour written as 0", Raw(2, 1, {7, 8}), 0, 2, 1, {0, 0}, {0, 0, 2, 1}, 0x100, false, A,
                   {0, P(8)}},
        DecodeCase{"destination point", Raw(2, 1, {1, 2}), 0, 3, 2, {1, 1}, {0, 0, 3, 2}, 0, false, A,
                   {A, A, A, A, P(1), P(2)}},
        DecodeCase{"clip before the destination", Raw(2, 1, {1, 2}), 0, 3, 2, {1, 1}, {0, 0, 2, 2}, 0, false, A,
                   {A, A, A, A, P(1), A}},
        DecodeCase{"nothing visible", Raw(2, 1, {1, 2}), 0, 3, 2, {1, 1}, {0, 0, 3, 1}, 0x100, false, A,
                   {A, A, A, A, A, A}},
        // Mask mode with t = 128: alpha * 128 >> 8 on transparent pixels.
        DecodeCase{"mask, run-length", Rle(3, 1, {128, 1, 5}), 128, 3, 1, {0, 0}, {0, 0, 3, 1}, 0, true, 0xFF123456,
                   {0x7F123456, 0x7F123456, 0xFF123456}},
        DecodeCase{"mask, raw", Raw(3, 1, {128, 5, 6}), 128, 3, 1, {0, 0}, {0, 0, 3, 1}, 0, true, 0xFF123456,
                   {0x7F123456, 0x00123456, 0x00123456}},
        // 0x4000: drawn one pixel in, the edge pixels copied outward.
        DecodeCase{"border", Raw(2, 2, {1, 2, 3, 4}), 0, 4, 4, {0, 0}, {0, 0, 4, 4}, 0x4000, false, 0,
                   {P(1), P(1), P(2), P(2), P(1), P(1), P(2), P(2), P(3), P(3), P(4), P(4), P(3), P(3), P(4), P(4)}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) {
        std::string s = info.param.name;
        for (char& ch : s)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return s;
    });

TEST(DecodeFrame, LargeFrameDecodesWhole)
{
    // Frames beyond 512 pixels are for the drawing code to refuse; the
    // decoder and parser take them as they are.
    BamV1 bam;
    bam.nTransparent = 0;
    Bytes pixels(700 * 3, 9);
    bam.frames.push_back(BamFrame{700, 3, 0, 0, false, EncodeRle(pixels, 0)});
    bam.sequences.push_back({1, 0});
    bam.lookup = {0};
    Bytes data = WriteBamV1(bam);
    CCellData cell;
    ASSERT_TRUE(cell.ParseCell(data.data(), uint32_t(data.size())));
    uint32_t palette[256] = {};
    palette[9] = 0xFF010203;
    std::vector<uint32_t> buffer(700 * 3);
    ASSERT_TRUE(DecodeCellFrame(cell, cell.GetFrameEntry(0, 0), buffer.data(), 700 * 4, {0, 0}, {0, 0, 700, 3}, 0x100,
                                {0, 0}, false, palette));
    EXPECT_EQ(buffer, std::vector<uint32_t>(700 * 3, 0xFF010203));
}

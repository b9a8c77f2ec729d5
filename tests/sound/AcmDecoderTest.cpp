#include "sound/AcmDecoder.h"

#include "sound/DecoderMemory.h"
#include "sound/AcmTestEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <random>
#include <vector>

using acmtest::CBitWriter;

namespace {

// The read callback over bytes in memory, giving at most `chunk` bytes per call.
struct MemoryInput
{
    const std::vector<uint8_t>* m_pData;  // the stream
    size_t m_nPos  = 0;                   // next byte to give
    int    m_nChunk = 1 << 30;            // most bytes per call
};

int ReadMemory(void* context, void* buffer, int bytes)
{
    auto* in = static_cast<MemoryInput*>(context);
    const size_t left = in->m_pData->size() - in->m_nPos;
    const size_t n = std::min({size_t(bytes), size_t(in->m_nChunk), left});
    std::memcpy(buffer, in->m_pData->data() + in->m_nPos, n);
    in->m_nPos += n;
    return int(n);
}

// Opens `stream`, reads it in requests of `request` bytes until a read returns 0.
std::vector<int16_t> Decode(const std::vector<uint8_t>& stream, int request = 1 << 16,
                            int chunk = 1 << 30)
{
    MemoryInput in{&stream, 0, chunk};
    int channels = 0, rate = 0;
    uint32_t samples = 0;
    CAcmDecoder* d = AcmOpen(ReadMemory, &in, &channels, &rate, &samples);
    EXPECT_NE(d, nullptr);
    if (!d)
        return {};
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> piece(static_cast<size_t>(request));
    for (int got; (got = AcmRead(d, piece.data(), request)) > 0;) {
        EXPECT_EQ(got % 2, 0);
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + got);
    }
    EXPECT_EQ(AcmRead(d, piece.data(), request), 0);  // ended for good
    AcmClose(d);
    std::vector<int16_t> pcm(bytes.size() / 2);
    if (!pcm.empty())
        std::memcpy(pcm.data(), bytes.data(), bytes.size());
    return pcm;
}

// A one-column stream (no transform) of `blocks` blocks of `rows` rows; `body` writes
// the blocks.
template <typename Body>
std::vector<uint8_t> Stream(int rows, int blocks, Body body, int levels = 0)
{
    CBitWriter w;
    acmtest::WriteHeader(w, uint32_t(rows * blocks << levels), 1, 22050, levels, rows);
    body(w);
    return w.Bytes();
}

TEST(AcmEncoder, HeaderMatchesHandDump)
{
    CBitWriter w;
    acmtest::WriteHeader(w, 0x00012345, 2, 22050, 7, 256);
    const std::vector<uint8_t> dump = {0x97, 0x28, 0x03, 0x01, 0x45, 0x23, 0x01,
                                       0x00, 0x02, 0x00, 0x22, 0x56, 0x07, 0x10};
    EXPECT_EQ(w.Bytes(), dump);
}

// ---- lossless round trip ----------------------------------------------------------

struct RoundTripCase
{
    size_t samples;  // PCM samples, both channels together
    int    rows;     // rows per block
    int    request;  // bytes asked per AcmRead (odd counts round down)
    int    chunk;    // bytes the read callback gives per call
};

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.samples << " samples, " << c.rows << " rows";
}

class AcmRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(AcmRoundTrip, DecodesTheEncodedPcmByteForByte)
{
    const RoundTripCase& c = GetParam();
    std::mt19937 rng(1234);
    std::vector<int16_t> pcm(c.samples);
    for (auto& s : pcm)
        s = int16_t(rng());
    if (!pcm.empty()) {
        pcm.front() = -32768;
        pcm.back()  = 32767;
    }
    const std::vector<uint8_t> stream = acmtest::EncodePcm(pcm, 2, 44100, c.rows);

    MemoryInput in{&stream};
    int channels = -1, rate = -1;
    uint32_t samples = 0;
    CAcmDecoder* d = AcmOpen(ReadMemory, &in, &channels, &rate, &samples);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(samples, c.samples);
    AcmClose(d);

    EXPECT_EQ(Decode(stream, c.request, c.chunk), pcm);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, AcmRoundTrip,
    ::testing::Values(RoundTripCase{1000, 64, 1 << 16, 1 << 30},  // last block partial
                      RoundTripCase{1024, 256, 1 << 16, 1 << 30}, // whole blocks
                      RoundTripCase{1000, 64, 3, 1},              // odd requests, 1-byte reads
                      RoundTripCase{777, 4095, 1000, 7},          // one block, most rows
                      RoundTripCase{1, 1, 2, 1 << 30},
                      RoundTripCase{0, 16, 64, 1 << 30}),         // empty stream
    [](const auto& info) {
        const RoundTripCase& c = info.param;
        return "Samples" + std::to_string(c.samples) + "Rows" + std::to_string(c.rows)
             + "Request" + std::to_string(c.request) + "Chunk"
             + std::to_string(std::min(c.chunk, 4096));
    });

// ---- fill kinds ------------------------------------------------------------------

struct KindVector
{
    int  kind;
    int  power;                    // value table -2^power .. 2^power - 1
    int  step;                     // V(k) = k x step
    const char* bits;              // the column's codes in reading order
    std::vector<int16_t> expected; // the column's rows
};

void PrintTo(const KindVector& v, std::ostream* os) { *os << "kind " << v.kind << ": " << v.bits; }

class AcmFillKind : public ::testing::TestWithParam<KindVector> {};

// After the column under test a second block of all-nines follows, so a code that
// reads one bit too many or too few shows in it.
TEST_P(AcmFillKind, DecodesHandMadeCodes)
{
    const KindVector& v = GetParam();
    const int rows = int(v.expected.size());
    const auto stream = Stream(rows, 2, [&](CBitWriter& w) {
        acmtest::WriteBlockHead(w, v.power, v.step);
        w.Put(uint32_t(v.kind), 5);
        w.PutCode(v.bits);
        acmtest::WriteBlockHead(w, 2, 3);
        w.Put(3, 5);
        for (int r = 0; r < rows; ++r)
            w.PutCode("111");  // u = 7: V(3) = 9
    });
    std::vector<int16_t> expected = v.expected;
    expected.insert(expected.end(), size_t(rows), 9);
    EXPECT_EQ(Decode(stream), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, AcmFillKind,
    ::testing::Values(
        KindVector{0, 3, 3, "", {0, 0, 0}},
        KindVector{3, 3, 3, "000 111 001 110", {-12, 9, 0, -3}},  // u - 4
        KindVector{16, 15, 1, "0000000000000000 1111111111111111", {-32768, 32767}},
        // V(-32768) = -98304 truncates to 16 bits.
        KindVector{16, 15, 3, "0000000000000000", {-32768}},
        // 17: +1, -1, one zero, two zeros, two-zero code at the last row.
        KindVector{17, 3, 3, "111 110 10 0 0", {3, -3, 0, 0, 0, 0}},
        KindVector{18, 3, 3, "0 11 10 0", {0, 3, -3, 0}},
        // 19: u = 15 -> digits 0 2 1; u = 14 -> 2 (its other digits fall off the column).
        KindVector{19, 3, 3, "11110 01110", {-3, 3, 0, 3}},
        KindVector{20, 3, 3, "0 10 1100 1110 1101 1111", {0, 0, 0, -6, -3, 3, 6}},
        KindVector{21, 3, 3, "0 100 110 101 111", {0, -6, -3, 3, 6}},
        KindVector{22, 3, 3, "1111101", {-6, 6, 3}},  // u = 95 -> digits 0 4 3
        KindVector{23, 3, 3, "0 10 1101 1100 11100 11110 11101 11111",
                   {0, 0, 0, 3, -3, -9, -6, 6, 9}},
        KindVector{24, 3, 3, "0 101 100 1100 1110 1101 1111", {0, 3, -3, -9, -6, 6, 9}},
        KindVector{26, 3, 3, "0 10 11000 11110 11001 11111", {0, 0, 0, -12, -3, 3, 12}},
        KindVector{27, 3, 3, "0 1000 1110 1001 1111", {0, -12, -3, 3, 12}},
        // 29: u = 110 -> digits 0 10; u = 62 -> 7 (the second digit falls off).
        KindVector{29, 3, 3, "0111011 0111110", {-15, 15, 6}}),
    [](const auto& info) { return "Kind" + std::to_string(info.param.kind) + "_" + std::to_string(info.index); });

// Every kind through the test writer: random values with runs of zeros, over a row
// count that ends groups and two-zero codes early.
class AcmKindRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(AcmKindRoundTrip, DecodesWhatTheWriterCoded)
{
    const int kind  = GetParam();
    const int reach = acmtest::KindReach(kind);
    std::mt19937 rng{uint32_t(kind)};
    constexpr int kRows = 37;
    std::vector<int16_t> expected;
    const auto stream = Stream(kRows, 3, [&](CBitWriter& w) {
        for (int b = 0; b < 3; ++b) {
            std::vector<int> ks(kRows);
            for (int& k : ks) {
                k = rng() % 2 ? 0 : int(rng() % uint32_t(2 * reach + 1)) - reach;
                if (kind >= 3 && kind <= 16 && k == reach)
                    k = -reach;  // linear kinds reach one less upward
                expected.push_back(int16_t(k));
            }
            acmtest::WriteBlockHead(w, 15, 1);
            acmtest::WriteColumn(w, kind, ks);
        }
    });
    EXPECT_EQ(Decode(stream), expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AcmKindRoundTrip,
                         ::testing::Values(0, 3, 4, 9, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                           26, 27, 29),
                         [](const auto& info) { return "Kind" + std::to_string(info.param); });

// ---- damaged blocks ----------------------------------------------------------------

struct BadColumn
{
    int kind;
    const char* bits;  // codes before and including the bad one
};

void PrintTo(const BadColumn& c, std::ostream* os) { *os << "kind " << c.kind << ": " << c.bits; }

class AcmBadColumn : public ::testing::TestWithParam<BadColumn> {};

// The first block decodes; the second stops the stream, also for a later read.
TEST_P(AcmBadColumn, EndsTheStreamAtTheDamagedBlock)
{
    const BadColumn& c = GetParam();
    const auto stream = Stream(4, 3, [&](CBitWriter& w) {
        acmtest::WriteBlockHead(w, 3, 1);
        acmtest::WriteColumn(w, 3, {1, 2, 3, -4});
        acmtest::WriteBlockHead(w, 3, 1);
        w.Put(uint32_t(c.kind), 5);
        w.PutCode(c.bits);
    });
    EXPECT_EQ(Decode(stream), (std::vector<int16_t>{1, 2, 3, -4}));
}

INSTANTIATE_TEST_SUITE_P(
    Refused, AcmBadColumn,
    ::testing::Values(BadColumn{1, ""}, BadColumn{2, ""}, BadColumn{25, ""},
                      BadColumn{28, ""}, BadColumn{30, ""}, BadColumn{31, ""},
                      BadColumn{19, "00000 11011"},  // a good group, then u = 27
                      BadColumn{19, "11111"},        // u = 31
                      BadColumn{22, "1011111"},      // u = 125
                      BadColumn{22, "1111111"},      // u = 127
                      BadColumn{29, "1001111"},      // u = 121
                      BadColumn{29, "1111111"}),     // u = 127
    [](const auto& info) { return "Kind" + std::to_string(info.param.kind) + "_" + std::to_string(info.index); });

TEST(AcmDecoder, TruncatedInputReadsAsZeroBitsToTheDeclaredLength)
{
    std::vector<int16_t> pcm(400, 1000);
    std::vector<uint8_t> stream = acmtest::EncodePcm(pcm, 1, 22050, 100);
    // Cut inside the second block: 14 header bytes, then 2.5 bytes head + 200 of
    // values per block.
    stream.resize(14 + 203 + 100);
    const std::vector<int16_t> out = Decode(stream);
    ASSERT_EQ(out.size(), pcm.size());
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 100, pcm.begin()));
    EXPECT_EQ(out[199], -32768);  // zero bits of a 16-bit code: V(-32768)
    // Later blocks read p = 0, s = 0 and kind 0.
    EXPECT_TRUE(std::all_of(out.begin() + 200, out.end(), [](int16_t s) { return s == 0; }));
}

// ---- headers ---------------------------------------------------------------------

struct HeaderCase
{
    const char* what;
    int  byteAt;     // byte to replace, or -1
    uint8_t value;
    int  levels;     // for the rewritten last two bytes
    int  rows;
    size_t keep;     // bytes of the stream kept
    bool opens;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.what; }

class AcmHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(AcmHeader, RefusesWhatItCannotDecode)
{
    const HeaderCase& c = GetParam();
    CBitWriter w;
    acmtest::WriteHeader(w, 64, 1, 22050, c.levels, c.rows);
    std::vector<uint8_t> stream = w.Bytes();
    if (c.byteAt >= 0)
        stream[size_t(c.byteAt)] = c.value;
    stream.resize(std::min(stream.size(), c.keep));

    MemoryInput in{&stream};
    int channels = -1, rate = -1;
    uint32_t samples = 99;
    CAcmDecoder* d = AcmOpen(ReadMemory, &in, &channels, &rate, &samples);
    EXPECT_EQ(d != nullptr, c.opens) << c.what;
    if (!c.opens) {
        EXPECT_EQ(channels, 0);
        EXPECT_EQ(rate, 0);
        EXPECT_EQ(samples, 0u);
    }
    AcmClose(d);
    EXPECT_EQ(DecoderOpenCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AcmHeader,
    ::testing::Values(HeaderCase{"good", -1, 0, 3, 16, 14, true},
                      HeaderCase{"signature", 1, 0x29, 3, 16, 14, false},
                      HeaderCase{"version", 3, 2, 3, 16, 14, false},
                      HeaderCase{"no data", -1, 0, 3, 16, 0, false},
                      HeaderCase{"cut after signature", -1, 0, 3, 16, 3, false},
                      HeaderCase{"zero rows", -1, 0, 3, 0, 14, false},
                      HeaderCase{"zero rows, no levels", -1, 0, 0, 0, 14, false},
                      HeaderCase{"most rows of 512 columns", -1, 0, 9, 4095, 14, true},
                      HeaderCase{"largest block", -1, 0, 10, 2048, 14, true},
                      HeaderCase{"block one row too large", -1, 0, 10, 2049, 14, false},
                      HeaderCase{"most levels, most rows", -1, 0, 15, 4095, 14, false},
                      HeaderCase{"most levels, one row", -1, 0, 15, 1, 14, true}),
    [](const auto& info) {
        std::string name = info.param.what;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(uint8_t(c)); }, '_');
        return name;
    });

// ---- transform -------------------------------------------------------------------

// C = 2, R = 2.  Block 1 holds rows (1 2) (3 -1) and leaves the state (3, -1), which
// block 2, rows (-4 0) (0 0), must pick up:
//   block 1: 1 | 2*1-2 | 3+1+2*2 | 2*3-2+1, plus 1 each -> 2 1 9 6, >> 1 -> 1 0 4 3
//   block 2: -4+3-2 | -8+1-0 | 0-4+0 | 0-0-0, plus 1 each -> -2 -6 -3 1 -> -1 -3 -2 0
TEST(AcmTransform, OneLevelCarriesItsStateIntoTheNextBlock)
{
    const auto stream = Stream(2, 2, [](CBitWriter& w) {
        acmtest::WriteBlockHead(w, 3, 1);
        acmtest::WriteColumn(w, 3, {1, 3});
        acmtest::WriteColumn(w, 3, {2, -1});
        acmtest::WriteBlockHead(w, 3, 1);
        acmtest::WriteColumn(w, 3, {-4, 0});
        acmtest::WriteColumn(w, 0, {0, 0});
    }, 1);
    EXPECT_EQ(Decode(stream), (std::vector<int16_t>{1, 0, 4, 3, -1, -3, -2, 0}));
}

// C = 4, R = 1, row (3 -2 1 2).  Stage 1 (2 x 2): 3+1, -2, 2*3-1+1, 2*(-2)-2 -> 4 -2 6 -6;
// stage 2 (4 x 1): 4, 2*4+2, 6+4-4, 2*6+2+6 -> 4 10 6 20; >> 2 -> 1 2 1 5.
TEST(AcmTransform, TwoLevelsRunBothStages)
{
    const auto stream = Stream(1, 1, [](CBitWriter& w) {
        acmtest::WriteBlockHead(w, 3, 1);
        for (int v : {3, -2, 1, 2})
            acmtest::WriteColumn(w, 3, {v});
    }, 2);
    EXPECT_EQ(Decode(stream), (std::vector<int16_t>{1, 2, 1, 5}));
}

// The transform runs on row by row with its state, so cutting the same values into
// passes and blocks differently must not change the samples.
struct SplitCase
{
    int levels;     // C = 2^levels
    int rows;       // rows in all
    int blockRows;  // rows per block of the two other cuts
    int fewerRows;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << "levels " << c.levels; }

class AcmTransformSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(AcmTransformSplit, PassAndBlockBoundariesDoNotChangeTheSamples)
{
    const SplitCase& c = GetParam();
    const int columnCount = 1 << c.levels;
    std::mt19937 rng(7);
    std::vector<std::vector<int>> columns(size_t(columnCount), std::vector<int>(size_t(c.rows)));
    for (auto& column : columns)
        for (int& k : column)
            k = int(rng() % 4001) - 2000;

    auto encode = [&](int rowsPerBlock) {
        return Stream(rowsPerBlock, c.rows / rowsPerBlock, [&](CBitWriter& w) {
            for (int at = 0; at < c.rows; at += rowsPerBlock) {
                acmtest::WriteBlockHead(w, 11, 1);
                for (const auto& column : columns)
                    acmtest::WriteColumn(w, 12, {column.begin() + at,
                                                 column.begin() + at + rowsPerBlock});
            }
        }, c.levels);
    };
    const std::vector<int16_t> whole = Decode(encode(c.rows));
    ASSERT_EQ(whole.size(), size_t(columnCount * c.rows));
    EXPECT_EQ(Decode(encode(c.blockRows)), whole);
    EXPECT_EQ(Decode(encode(c.fewerRows), 6, 5), whole);
}

// 8 columns transform 254 rows per pass: 600 rows take three passes, blocks of 200 or
// 100 rows one each.  From 1024 columns on a pass is a single row.
INSTANTIATE_TEST_SUITE_P(Cuts, AcmTransformSplit,
                         ::testing::Values(SplitCase{3, 600, 200, 100}, SplitCase{10, 4, 2, 1}),
                         [](const auto& info) { return "Levels" + std::to_string(info.param.levels); });

// ---- memory ------------------------------------------------------------------------

int   g_nFailAt = 0;  // allocation number that fails, 0 for none
int   g_nAllocs = 0;  // allocations asked for so far
void* FailingAlloc(size_t bytes) { return ++g_nAllocs == g_nFailAt ? nullptr : std::malloc(bytes); }

// Every allocation of an open fails in turn: the open gives null and leaves no memory
// and no open decoder behind (the leak checker watches the rest).
TEST(AcmMemory, EachFailedAllocationFailsTheOpenCleanly)
{
    const auto stream = Stream(4, 1, [](CBitWriter& w) {
        acmtest::WriteBlockHead(w, 3, 1);
        for (int c = 0; c < 4; ++c)
            acmtest::WriteColumn(w, 3, {1, 1, 1, 1});
    }, 2);
    DecoderSetMemoryHooks(FailingAlloc, nullptr);
    int opened = 0;
    for (g_nFailAt = 1; !opened; ++g_nFailAt) {
        g_nAllocs = 0;
        MemoryInput in{&stream};
        int channels = -1;
        CAcmDecoder* d = AcmOpen(ReadMemory, &in, &channels, nullptr, nullptr);
        if (d) {
            opened = g_nFailAt;
            int16_t out[16];
            EXPECT_EQ(AcmRead(d, out, sizeof out), 32);
            AcmClose(d);
        } else {
            EXPECT_EQ(channels, 0);
        }
        EXPECT_EQ(DecoderOpenCount(), 0);
    }
    DecoderSetMemoryHooks(nullptr, nullptr);
    g_nFailAt = 0;
    EXPECT_GT(opened, 4);  // record, input, state, block and value area all tried
}

TEST(AcmMemory, TheValueAreaLivesWhileAnyDecoderIsOpen)
{
    const std::vector<int16_t> pcm = {1, -2, 3, -4, 5, -6};
    const auto stream = acmtest::EncodePcm(pcm, 1, 8000, 2);
    MemoryInput in1{&stream}, in2{&stream};
    CAcmDecoder* first  = AcmOpen(ReadMemory, &in1, nullptr, nullptr, nullptr);
    CAcmDecoder* second = AcmOpen(ReadMemory, &in2, nullptr, nullptr, nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(DecoderOpenCount(), 2);
    AcmClose(first);
    ASSERT_NE(DecoderValueTable(), nullptr);
    int16_t out[6];
    EXPECT_EQ(AcmRead(second, out, sizeof out), 12);
    EXPECT_EQ(std::vector<int16_t>(out, out + 6), pcm);
    AcmClose(second);
    EXPECT_EQ(DecoderValueTable(), nullptr);
}

} // namespace

// Animation files: the fixture writer's bytes, parsing of V1, V2 and the
// compressed container, and refusal of damaged files.

#include <gtest/gtest.h>

#include "bam_writer.h"
#include "video/CellData.h"

namespace {

BamFrame RawFrame(uint16_t w, uint16_t h, Bytes pixels, int16_t cx = 0, int16_t cy = 0)
{
    return BamFrame{w, h, cx, cy, true, std::move(pixels)};
}

// One 2 x 1 raw frame in one sequence.
BamV1 SmallV1()
{
    BamV1 bam;
    bam.frames.push_back(RawFrame(2, 1, {5, 6}));
    bam.sequences.push_back({1, 0});
    bam.lookup = {0};
    return bam;
}

BamV2 SmallV2()
{
    BamV2 bam;
    bam.frames.push_back({4, 4, 1, 2, 0, 1});
    bam.sequences.push_back({1, 0});
    bam.blocks.push_back({3, 0, 0, 4, 4, 0, 0});
    return bam;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace

TEST(CellFixture, V1BytesMatchHandLayout)
{
    Bytes expected = Concat({
        {'B', 'A', 'M', ' ', 'V', '1', ' ', ' ', 1, 0, 1, 0},
        {24, 0, 0, 0, 40, 0, 0, 0, 0x28, 0x04, 0, 0},         // frames 24, palette 40, lookup 1064
        {2, 0, 1, 0, 0, 0, 0, 0, 0x2A, 0x04, 0, 0x80},        // 2 x 1, raw data at 1066
        {1, 0, 0, 0},                                          // one frame from element 0
        Bytes(1024, 0),                                        // palette
        {0, 0},                                                // lookup
        {5, 6},                                                // pixels
    });
    EXPECT_EQ(WriteBamV1(SmallV1()), expected);
}

TEST(CellFixture, V2AndContainerBytesMatchHandLayout)
{
    Bytes v2 = Concat({
        {'B', 'A', 'M', ' ', 'V', '2', ' ', ' ', 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
        {32, 0, 0, 0, 44, 0, 0, 0, 48, 0, 0, 0},
        {4, 0, 4, 0, 1, 0, 2, 0, 0, 0, 1, 0},
        {1, 0, 0, 0},
        {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    });
    EXPECT_EQ(WriteBamV2(SmallV2()), v2);

    Bytes c = WriteBamC(v2);
    ASSERT_GT(c.size(), 12u);
    EXPECT_EQ(Bytes(c.begin(), c.begin() + 12), Bytes({'B', 'A', 'M', 'C', 'V', '1', ' ', ' ', 76, 0, 0, 0}));
    Bytes unpacked(76);
    uLongf n = 76;
    ASSERT_EQ(uncompress(unpacked.data(), &n, c.data() + 12, uLong(c.size() - 12)), Z_OK);
    EXPECT_EQ(unpacked, v2);
}

TEST(CellData, ParsesV1Tables)
{
    BamV1 bam = SmallV1();
    bam.nTransparent = 9;
    bam.palette[5] = 0x11223344;
    Bytes data = WriteBamV1(bam);
    CCellData cell;
    ASSERT_TRUE(cell.ParseCell(data.data(), uint32_t(data.size())));
    EXPECT_EQ(cell.GetSequenceCount(), 1u);
    EXPECT_EQ(cell.GetTransparentIndex(), 9);
    const CCellFrameEntry* f = cell.GetFrameEntry(0, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nWidth, 2);
    EXPECT_FALSE(cell.IsFrameRle(f));
    EXPECT_EQ(cell.GetFrameData(f)[0], 5);
    EXPECT_EQ(cell.GetPalette()[5 * 4], 0x44);
    EXPECT_EQ(cell.GetBlocks(), nullptr);
}

TEST(CellData, ParsesV2AndContainer)
{
    for (bool bPacked : {false, true}) {
        Bytes data = WriteBamV2(SmallV2());
        if (bPacked)
            data = WriteBamC(data);
        CCellData cell;
        ASSERT_TRUE(cell.ParseCell(data.data(), uint32_t(data.size()))) << bPacked;
        ASSERT_NE(cell.GetHeaderV2(), nullptr);
        EXPECT_EQ(cell.GetPalette(), nullptr);
        const CCellFrameEntry* f = cell.GetFrameEntry(0, 0);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->nCenterY, 2);
        EXPECT_EQ(f->GetFirstBlock(), 0u);
        EXPECT_EQ(f->GetBlockCount(), 1u);
        EXPECT_EQ(cell.GetBlocks()[0].nPage, 3u);
        EXPECT_EQ(cell.GetFrameData(f), nullptr); // no palette-indexed pixels in V2
    }
    Bytes v1 = WriteBamC(WriteBamV1(SmallV1()));
    CCellData cell;
    ASSERT_TRUE(cell.ParseCell(v1.data(), uint32_t(v1.size())));
    EXPECT_EQ(cell.GetFrameData(cell.GetFrameEntry(0, 0))[1], 6);
}

// Whole files that are refused.
TEST(CellData, RefusesDamagedFiles)
{
    Bytes v1 = WriteBamV1(SmallV1());
    Bytes v2 = WriteBamV2(SmallV2());
    Bytes packed = WriteBamC(v1);
    auto with = [](Bytes b, auto edit) {
        edit(b);
        return b;
    };
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"V1 header cut", Bytes(v1.begin(), v1.begin() + 23)},
        {"V2 header cut", Bytes(v2.begin(), v2.begin() + 31)},
        {"container header cut", Bytes(packed.begin(), packed.begin() + 11)},
        {"signature", with(v1, [](Bytes& b) { b[0] = 'X'; })},
        {"version", with(v1, [](Bytes& b) { b[5] = '3'; })},
        {"V1 frame entries past the end", with(v1, [](Bytes& b) { SetU32(b, 12, uint32_t(b.size()) - 4); })},
        {"V1 frame entry offset wraps", with(v1, [](Bytes& b) { SetU32(b, 12, 0xFFFFFFF8u); })},
        {"V1 palette past the end", with(v1, [](Bytes& b) { SetU32(b, 16, uint32_t(b.size()) - 1000); })},
        {"V1 sequences past the end", with(v1, [](Bytes& b) { PokeU16(b, 8, 87); /* table from byte 1068 */ })},
        {"V2 frames past the end", with(v2, [](Bytes& b) { SetU32(b, 8, 0x40000000u); })},
        {"V2 sequences past the end", with(v2, [](Bytes& b) { SetU32(b, 24, 74); })},
        {"V2 blocks past the end", with(v2, [](Bytes& b) { SetU32(b, 16, 2); })},
        {"corrupt zlib", with(packed, [](Bytes& b) { b[12] ^= 0xFF; })},
        {"short zlib", Bytes(packed.begin(), packed.end() - 6)},
        {"stated length too small", with(packed, [](Bytes& b) { SetU32(b, 8, 100); })},
        {"stated length impossible", with(packed, [](Bytes& b) { SetU32(b, 8, 0xFFFFFFF0u); })},
        {"container of garbage", with(packed, [](Bytes& b) { b.resize(12); b.insert(b.end(), 20, 0x55); })},
    };
    for (const Case& c : cases) {
        CCellData cell;
        EXPECT_FALSE(cell.ParseCell(c.data.data(), uint32_t(c.data.size()))) << c.name;
        EXPECT_FALSE(cell.IsCellParsed()) << c.name;
        EXPECT_EQ(cell.GetFrameEntry(0, 0), nullptr) << c.name;
    }
}

// Damage confined to one frame or lookup skips that frame only.
TEST(CellData, SkipsFramesThatDoNotFit)
{
    BamV1 bam;
    bam.nTransparent = 0;
    bam.frames.push_back(RawFrame(2, 1, {1, 2}));                    // 0: good
    bam.frames.push_back(BamFrame{4, 1, 0, 0, false, {3, 0}});      // 1: its run's count is frame 2's first byte
    bam.frames.push_back(BamFrame{2, 1, 0, 0, false, {3, 0}});      // 2: run count byte present, fits
    bam.frames.push_back(BamFrame{2, 1, 0, 0, false, {0}});         // 3: run count byte missing (last byte of the file)
    bam.sequences = {{6, 0}, {1, 40}};
    bam.lookup = {0, 1, 2, 0xFFFF, 9, 3};
    Bytes data = WriteBamV1(bam);
    CCellData cell;
    ASSERT_TRUE(cell.ParseCell(data.data(), uint32_t(data.size())));
    EXPECT_NE(cell.GetFrameEntry(0, 0), nullptr);
    EXPECT_NE(cell.GetFrameEntry(0, 1), nullptr) << "runs may read on into other frames' bytes";
    EXPECT_NE(cell.GetFrameEntry(0, 2), nullptr);
    EXPECT_EQ(cell.GetFrameEntry(0, 3), nullptr) << "lookup element 0xFFFF";
    EXPECT_EQ(cell.GetFrameEntry(0, 4), nullptr) << "lookup names frame 9 of 4";
    EXPECT_EQ(cell.GetFrameEntry(0, 5), nullptr) << "missing count byte";
    EXPECT_EQ(cell.GetFrameEntry(0, 6), nullptr) << "element past the lookup table";
    EXPECT_EQ(cell.GetFrameEntry(1, 0), nullptr) << "sequence's first element past the table";
    EXPECT_EQ(cell.GetFrameEntry(2, 0), nullptr) << "sequence past the count";

    // Run-length code that runs out of bytes before the frame is full.
    for (Bytes tail : {Bytes{3, 0, 1}, Bytes{3, 4}}) {
        BamV1 rle = SmallV1();
        rle.frames[0] = BamFrame{8, 1, 0, 0, false, tail};
        Bytes d = WriteBamV1(rle);
        CCellData c;
        ASSERT_TRUE(c.ParseCell(d.data(), uint32_t(d.size())));
        EXPECT_EQ(c.GetFrameEntry(0, 0), nullptr) << tail.size();
    }

    // Raw pixels past the end, and sizes whose pixel count overflows 32 bits.
    for (uint16_t w : {uint16_t(3), uint16_t(65535)}) {
        Bytes bad = WriteBamV1(SmallV1());
        PokeU16(bad, 24, w);
        PokeU16(bad, 26, w == 3 ? 1 : 65535);
        CCellData c2;
        ASSERT_TRUE(c2.ParseCell(bad.data(), uint32_t(bad.size())));
        EXPECT_EQ(c2.GetFrameEntry(0, 0), nullptr) << w;
    }

    BamV2 v2 = SmallV2();
    v2.frames.push_back({4, 4, 0, 0, 0, 2}); // two blocks of one
    v2.sequences[0].nFrames = 3;
    Bytes d2 = WriteBamV2(v2);
    CCellData c3;
    ASSERT_TRUE(c3.ParseCell(d2.data(), uint32_t(d2.size())));
    EXPECT_NE(c3.GetFrameEntry(0, 0), nullptr);
    EXPECT_EQ(c3.GetFrameEntry(0, 1), nullptr) << "blocks past the block table";
    EXPECT_EQ(c3.GetFrameEntry(0, 2), nullptr) << "frame entry past the frames";
}

TEST(CellData, SequenceCountZeroMeansAll256)
{
    BamV1 bam = SmallV1();
    bam.sequences.assign(256, {1, 0});
    bam.nSequenceCount = 0;
    Bytes data = WriteBamV1(bam);
    CCellData cell;
    ASSERT_TRUE(cell.ParseCell(data.data(), uint32_t(data.size())));
    EXPECT_EQ(cell.GetSequenceCount(), 0u);
    EXPECT_EQ(GetEffectiveSequenceCount(cell.GetSequenceCount()), 256u);
    EXPECT_NE(cell.GetFrameEntry(255, 0), nullptr);
    EXPECT_EQ(GetEffectiveSequenceCount(0x10000), 256u);
    EXPECT_EQ(GetEffectiveSequenceCount(0x10005), 5u);
}

#include <gtest/gtest.h>

#include "mos_writer.h"
#include "video/MosData.h"
#include "video/VidMode.h"

namespace {

constexpr uint32_t GREEN = 0x00FF00;

// A 5 x 3 mosaic in 4-pixel blocks: a 4 x 3 block and a 1 x 3 block. The
// left block keys index 0 out (pure green entry 0), the right does not.
Bytes TwoBlockMosaic()
{
    MosBlock left{{GREEN, 0x0000FF, 0xFF0000}, Bytes(12, 1)};
    left.pixels[0] = 0;
    left.pixels[11] = 2;
    MosBlock right{{0x000000, 0x00FF00}, Bytes{0, 1, 0}};
    return WriteMosV1(5, 3, 4, 2, 1, {left, right});
}

uint32_t Opaque(uint32_t r, uint32_t g, uint32_t b) { return GetPixelVidMode().PackPixel(r, g, b) | 0xFF000000u; }

TEST(Mosaic, V1BlocksCoverTheEdgesAndKeyIndexZeroPerBlock)
{
    Bytes data = TwoBlockMosaic();
    CMosData mos;
    ASSERT_TRUE(mos.ParseMosaic(data.data(), uint32_t(data.size())));
    EXPECT_EQ(mos.GetVersion(), 1);
    EXPECT_EQ(mos.GetBlockWidth(0), 4u);
    EXPECT_EQ(mos.GetBlockWidth(1), 1u);
    EXPECT_EQ(mos.GetBlockHeight(0), 3u);
    EXPECT_EQ(mos.GetBlockPixels(2), nullptr);

    std::vector<uint32_t> px;
    ASSERT_TRUE(mos.ConvertToPixels(px));
    ASSERT_EQ(px.size(), 15u);
    EXPECT_EQ(px[0], 0u);                      // left block, index 0: keyed out
    EXPECT_EQ(px[1], Opaque(0, 0, 255));       // entries are stored blue, green, red
    EXPECT_EQ(px[2 * 5 + 3], Opaque(255, 0, 0));
    EXPECT_EQ(px[4], Opaque(0, 0, 0));         // right block, index 0 black and opaque
    EXPECT_EQ(px[5 + 4], Opaque(0, 255, 0));   // green at index 1 is only a colour
}

TEST(Mosaic, V2AndPackedContainer)
{
    Bytes v2 = WriteMosV2(100, 50, {{0, 0, 0, 64, 50, 0, 0}, {1, 8, 8, 36, 50, 64, 0}});
    for (const Bytes& data : {v2, WriteMosC(v2)}) {
        CMosData mos;
        ASSERT_TRUE(mos.ParseMosaic(data.data(), uint32_t(data.size())));
        EXPECT_EQ(mos.GetVersion(), 2);
        EXPECT_EQ(mos.GetWidth(), 100u);
        ASSERT_EQ(mos.GetDataBlockCount(), 2u);
        EXPECT_EQ(mos.GetDataBlock(1)->nPage, 1u);
        EXPECT_EQ(mos.GetDataBlock(1)->nTargetX, 64u);
        EXPECT_EQ(mos.GetDataBlock(2), nullptr);
        std::vector<uint32_t> px;
        EXPECT_FALSE(mos.ConvertToPixels(px));
    }
    Bytes packed = WriteMosC(TwoBlockMosaic());
    CMosData mos;
    EXPECT_TRUE(mos.ParseMosaic(packed.data(), uint32_t(packed.size())));
    EXPECT_EQ(mos.GetVersion(), 1);
}

// A 6 x 3 picture with one row of two 2-pixel blocks: the blocks cover the
// top-left 4 x 2 pixels and the rest stays transparent.
TEST(Mosaic, V1BlocksThatDoNotCoverThePictureLeaveItTransparent)
{
    const MosBlock block{{0, 0x0000FF}, Bytes(4, 1)};
    Bytes data = WriteMosV1(6, 3, 2, 2, 1, {block, block});
    CMosData mos;
    ASSERT_TRUE(mos.ParseMosaic(data.data(), uint32_t(data.size())));
    std::vector<uint32_t> px;
    ASSERT_TRUE(mos.ConvertToPixels(px));
    ASSERT_EQ(px.size(), 18u);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 6; ++x)
            EXPECT_EQ(px[y * 6 + x], x < 4 && y < 2 ? Opaque(0, 0, 255) : 0u) << x << ", " << y;
}

// The packed container is known by its fourth byte: the animation's own
// signature holds a mosaic as well.
TEST(Mosaic, PackedContainerIsKnownByItsFourthByte)
{
    for (const Bytes& packed : {WriteBamC(TwoBlockMosaic()), WriteMosC(TwoBlockMosaic())}) {
        CMosData mos;
        ASSERT_TRUE(mos.ParseMosaic(packed.data(), uint32_t(packed.size())));
        EXPECT_EQ(mos.GetVersion(), 1);
        EXPECT_EQ(mos.GetWidth(), 5u);
    }
}

struct Damage {
    const char* name;
    Bytes data;
};

class MosaicDamage : public testing::TestWithParam<Damage> {};

TEST_P(MosaicDamage, IsRefused)
{
    const Bytes& data = GetParam().data;
    CMosData mos;
    EXPECT_FALSE(mos.ParseMosaic(data.data(), uint32_t(data.size())));
    EXPECT_FALSE(mos.IsParsed());
    EXPECT_EQ(mos.GetBlockPalette(0), nullptr);
}

Bytes Edited(Bytes data, size_t nAt, uint32_t n)
{
    SetU32(data, nAt, n);
    return data;
}

Bytes Cut(Bytes data, size_t nLess)
{
    data.resize(data.size() - nLess);
    return data;
}

std::vector<Damage> Damages()
{
    Bytes v1 = TwoBlockMosaic();
    Bytes v2 = WriteMosV2(100, 50, {{0, 0, 0, 64, 50, 0, 0}});
    size_t nOffsets = 24 + 2 * 1024;
    Bytes badStream = WriteMosC(v1);
    badStream[14] ^= 0xFF;
    Bytes noWidth = v1;
    noWidth[8] = 0;
    Bytes noHeight = v1;
    noHeight[10] = 0;
    return {
        {"Empty", {}},
        {"ShortHeader", Bytes(v1.begin(), v1.begin() + 20)},
        {"BadSignature", Edited(v1, 0, 0x2053414D)},
        {"UnknownVersion", Edited(v1, 4, 0x20203356)},
        {"PalettesPastEnd", Edited(v1, 20, uint32_t(v1.size()))},
        {"PalettesInHeader", Edited(v1, 20, 8)},
        {"BlockOffsetPastEnd", Edited(v1, nOffsets + 4, 13)},
        {"LastBlockCut", Cut(v1, 1)},
        {"ZeroWidth", noWidth},
        {"ZeroHeight", noHeight},
        {"V2ZeroWidth", WriteMosV2(0, 50, {})},
        {"V2BlocksPastEnd", Cut(v2, 1)},
        {"V2BlockCountHuge", Edited(v2, 16, 0x40000000)},
        {"V2TargetOutside", Edited(v2, 24 + 20, 40)},
        {"PackedTooShort", Bytes{'M', 'O', 'S', 'C', 'V', '1'}},
        {"PackedLengthImpossible", Edited(WriteMosC(v1), 8, 0xFFFFFFF0)},
        {"PackedStreamDamaged", badStream},
    };
}

INSTANTIATE_TEST_SUITE_P(Files, MosaicDamage, testing::ValuesIn(Damages()),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

} // namespace

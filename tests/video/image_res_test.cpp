// Bitmap resources: bitmaps written by ImageMagick decode to exactly the
// picture they were made from, the resource's answers before and after
// parsing, and paper-doll images turned into bitmaps through the gradient.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/ByteOrder.h"
#include "mos_writer.h"
#include "resource/ResMedia.h"
#include "resource/index_fixture.h"
#include "resource/res_with_data.h"
#include "video/ResCell.h"
#include "video/ResMediaVideo.h"
#include "video/VidBitmap.h"

namespace {

Bytes ReadDataFile(const char* pszName)
{
    std::string path = std::string(OSTREL_SOURCE_DIR) + "/tests/video/data/" + pszName;
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct MagickCase {
    const char* pszFile;
    uint16_t nBits;
};

class MagickBitmap : public testing::TestWithParam<MagickCase> {};

// The pictures of tests/video/data (see its README): 5 x 4 pixels of
// distinct colours, the 32-bit one with alpha 17 (x + y).
TEST_P(MagickBitmap, DecodesToThePictureExactly)
{
    const MagickCase& c = GetParam();
    auto pRes = ResWithData<CResBitmap>(ReadDataFile(c.pszFile));
    CVidBitmap bitmap;
    bitmap.SetRes(pRes.get());
    ASSERT_EQ(bitmap.GetBitCount(), c.nBits);
    const CBmpData* pBmp = bitmap.GetBmpData();
    ASSERT_NE(pBmp, nullptr);
    ASSERT_EQ(pBmp->GetWidth(), 5);
    ASSERT_EQ(pBmp->GetHeight(), 4);
    std::vector<uint32_t> area(5 * 4, 0x12345678);
    ASSERT_TRUE(DecodeBitmap(bitmap, *pBmp, area.data(), 5 * 4, 0));
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            uint32_t i = uint32_t(5 * y + x);
            uint32_t nAlpha = c.nBits == 32 ? uint32_t(17 * (x + y)) : 255;
            uint32_t nExpected = (i * 37 + 11) % 256 | ((i * 91 + 200) % 256) << 8 | ((i * 53 + 7) % 256) << 16 |
                                 nAlpha << 24;
            EXPECT_EQ(area[i], nExpected) << x << "," << y;
            uint32_t nColor = 0;
            if (c.nBits != 32) {
                ASSERT_TRUE(bitmap.GetPixelColor(nColor, x, y));
                EXPECT_EQ(nColor & 0xFFFFFF, (nExpected >> 16 & 0xFF) | (nExpected & 0xFF00) | (nExpected & 0xFF) << 16);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ImageMagick, MagickBitmap,
                         testing::Values(MagickCase{"picture8.bmp", 8}, MagickCase{"picture24.bmp", 24},
                                         MagickCase{"picture32.bmp", 32}));

TEST(ResBitmap, AnswersBeforeParsingRowWordsAndAParseAgainAfterClearParsed)
{
    CResBitmap unparsed;
    EXPECT_EQ(unparsed.GetBitCount(), -1);
    EXPECT_EQ(unparsed.GetColorCount(), -1);
    EXPECT_EQ(unparsed.GetPixelData(), nullptr);
    CSize size(1, 1);
    unparsed.GetImageDimensions(size);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);

    // Rows of 10 pixels: 4-bit 2 words, 8-bit 3, 24-bit 8, 32-bit 10.
    const std::pair<uint16_t, uint32_t> widths[] = {{4, 2}, {8, 3}, {24, 8}, {32, 10}};
    for (const auto& [nBits, nWords] : widths) {
        Bytes file = WriteBmp(10, nBits, {Bytes(size_t(10 * nBits / 8), 1)},
                              std::vector<uint32_t>(nBits <= 8 ? size_t(1) << nBits : 0, 0));
        SetU32(file, 46, 0);
        auto pRes = ResWithData<CResBitmap>(file);
        ASSERT_NE(pRes->Demand(), nullptr) << nBits;
        EXPECT_EQ(pRes->GetRowWords(), nWords) << nBits;
        EXPECT_EQ(pRes->GetColorCount(), nBits <= 8 ? 1 << nBits : -1); // 0 colours used: all of them
    }

    auto pRes = ResWithData<CResBitmap>(WriteBmp(2, 8, {Bytes{1, 2}}, {0x000000, 0x0000FF, 0x00FF00}));
    CVidBitmap bitmap;
    bitmap.SetRes(pRes.get());
    EXPECT_EQ(bitmap.GetPixelValue(1, 0), 2);
    // The header rewritten in place (a narrower picture) is read again only
    // after ClearParsed.
    pRes->GetData()[18] = 1;
    EXPECT_EQ(bitmap.GetPixelValue(1, 0), 2);
    pRes->ClearParsed();
    EXPECT_EQ(pRes->GetBitCount(), -1);
    EXPECT_TRUE(pRes->IsLoaded());
    EXPECT_EQ(bitmap.GetPixelValue(1, 0), 0); // now outside the picture
    EXPECT_EQ(bitmap.GetPixelValue(0, 0), 1);

    // A bitmap image made for 24 bits reads no palette index.
    CVidBitmap deep(CResRef(), 24);
    deep.SetRes(pRes.get());
    EXPECT_EQ(deep.GetPixelValue(0, 0), 0);
}

// The gradient bitmap and the paper-doll image come through the index.
class PaperDollTest : public ResourceIndexTest {
protected:
    void SetUp() override
    {
        ResourceIndexTest::SetUp();
        g_pfnResourceFactory = &Factory;
    }
    void TearDown() override
    {
        FreeResObjects();
        g_pfnResourceFactory = nullptr;
        ResourceIndexTest::TearDown();
    }
    static CRes* Factory(int32_t nType)
    {
        CRes* pRes = CreateVideoResObject(nType);
        return pRes != nullptr ? pRes : CreateMediaResObject(nType);
    }
    static CRes* Get(const char* pszName, int32_t nType)
    {
        CResRef resRef;
        resRef = pszName;
        return GetResObject(resRef, nType, false);
    }
};

// A gradient of 4 columns and 7 rows: (x, y) is red 10 x, green 20 y, blue 5.
Bytes Gradient()
{
    std::vector<Bytes> rows;
    for (uint8_t y = 0; y < 7; ++y) {
        Bytes row;
        for (uint8_t x = 0; x < 4; ++x)
            row.insert(row.end(), {5, uint8_t(20 * y), uint8_t(10 * x)});
        rows.push_back(row);
    }
    return WriteBmp(4, 24, rows);
}

Bytes Plt(uint32_t nWidth, uint32_t nHeight, const Bytes& pixels)
{
    Bytes out{'P', 'L', 'T', ' ', 'V', '1', ' ', ' '};
    out.resize(16, 0);
    PutU32(out, nWidth);
    PutU32(out, nHeight);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

TEST_F(PaperDollTest, MakeBitmapColoursEachRangeFromItsGradientRow)
{
    m_dir.Write("install/mesoth.key", WriteKeyFile({}, {}));
    m_dir.Write("install/override/mpal256.bmp", Gradient());
    // 3 x 2 pixels (intensity, range), rows as stored.
    m_dir.Write("install/override/doll.plt", Plt(3, 2, {1, 0, 2, 1, 3, 2, 0, 6, 3, 7, 2, 200}));
    ASSERT_TRUE(InitResourceManager());
    auto pPlt = dynamic_cast<CResPLT*>(Get("DOLL", RES_TYPE_PLT));
    ASSERT_NE(pPlt, nullptr);
    CResRef resOut;
    resOut = "DOLLBMP";
    const uint8_t rows[7] = {0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(pPlt->MakeBitmap(resOut, -1, rows), 0); // not parsed yet
    ASSERT_NE(pPlt->Demand(), nullptr);
    ASSERT_EQ(pPlt->MakeBitmap(resOut, -1, rows), 1);

    auto pBmp = dynamic_cast<CResBitmap*>(Get("DOLLBMP", RES_TYPE_BMP));
    ASSERT_NE(pBmp, nullptr);
    ASSERT_NE(pBmp->Demand(), nullptr);
    const uint8_t* p = pBmp->GetData();
    ASSERT_EQ(pBmp->GetSize(), 54u + 2 * 12); // 9 bytes a row + 3 of padding
    EXPECT_EQ(ReadLE32(p + 2), 78u);
    EXPECT_EQ(ReadLE32(p + 10), 54u);
    EXPECT_EQ(ReadLE32(p + 14), 40u);
    EXPECT_EQ(ReadLE16(p + 26), 1);
    EXPECT_EQ(ReadLE16(p + 28), 24);
    EXPECT_EQ(ReadLE32(p + 46), 1u << 24);
    // Range r reads gradient row order[r] = (3, 6, 0, 5, 4, 1, 2)[r] at the
    // intensity; stored as blue, green, red; range 7 and up is black.
    const Bytes expected = {5, 60, 10, 5, 120, 20, 5, 0, 30, 0, 0, 0,
                            5, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(p + 54, p + 78), expected);

    // Without a readable gradient nothing is made.
    Get("MPAL256", RES_TYPE_BMP)->SetData(const_cast<char*>("no"), 2, -1, true);
    EXPECT_EQ(pPlt->MakeBitmap(resOut, -1, rows), 0);
}

} // namespace

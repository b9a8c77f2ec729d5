// Animation and texture-page resources: parsing through the demand path,
// refusal of damaged data, the page table and the 128-page texture cache.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bam_writer.h"
#include "gl_recorder.h"
#include "pvrz_writer.h"
#include "resource/index_fixture.h"
#include "resource/res_with_data.h"
#include "video/DrawLayer.h"
#include "video/ResCell.h"
#include "video/ResPVR.h"

namespace {

BamV1 SmallBamV1()
{
    BamV1 bam;
    bam.frames.push_back(BamFrame{});
    bam.frames[0].nWidth = 2;
    bam.frames[0].nHeight = 1;
    bam.frames[0].bRaw = true;
    bam.frames[0].data = {5, 6};
    bam.sequences.push_back({1, 0});
    bam.lookup = {0};
    return bam;
}

} // namespace

TEST(ResCell, ParsesV1V2AndThePackedContainerAndIsFoundByCast)
{
    BamV2 v2;
    v2.frames.push_back({4, 4, 0, 0, 0, 1});
    v2.sequences.push_back({1, 0});
    v2.blocks.push_back({3, 0, 0, 4, 4, 0, 0});
    const Bytes v1 = WriteBamV1(SmallBamV1());
    const Bytes files[] = {v1, WriteBamV2(v2), WriteBamC(v1)};
    for (const Bytes& file : files) {
        auto pCell = ResWithData<CResCell>(file);
        ASSERT_NE(pCell->Demand(), nullptr);
        const CRes* pRes = pCell.get();
        auto pData = dynamic_cast<const CCellData*>(pRes);
        ASSERT_NE(pData, nullptr);
        EXPECT_TRUE(pData->IsCellParsed());
        EXPECT_NE(pData->GetFrameEntry(0, 0), nullptr);
        pCell->Release();
        EXPECT_FALSE(pData->IsCellParsed());
    }
}

TEST(ResCell, RefusesDamagedAnimations)
{
    Bytes shortPalette = WriteBamV1(SmallBamV1());
    SetU32(shortPalette, 16, uint32_t(shortPalette.size()) - 100); // palette past the end
    Bytes packedNotBam = WriteBamC(Bytes{'M', 'O', 'S', ' ', 'V', '1', ' ', ' '});
    Bytes badStream = WriteBamC(WriteBamV1(SmallBamV1()));
    badStream.resize(20);
    const Bytes cases[] = {shortPalette, packedNotBam, badStream, Bytes{'B', 'A', 'M', ' ', 'V', '3', ' ', ' '},
                           Bytes{'B', 'A', 'M'}};
    for (const Bytes& file : cases) {
        auto pCell = ResWithData<CResCell>(file);
        EXPECT_EQ(pCell->Demand(), nullptr);
        EXPECT_FALSE(pCell->IsCellParsed());
    }
}

class ResPVRTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        glrec::Install(true);
        DrawCaps caps;
        caps.bShaders = false;
        caps.nGLVersion = 21;
        DrawInit(caps);
        glrec::Clear();
    }
    void TearDown() override
    {
        FreeAllTextures();
        DrawShutdown();
    }
    static size_t Uploads() { return glrec::Calls("CompressedTexImage2D").size(); }
};

TEST_F(ResPVRTest, UploadsThePageTexelsWithItsFormatAndSize)
{
    PvrPage page;
    page.nFormat = 11;
    page.nWidth = 8;
    page.nHeight = 6;
    page.nMeta = 5;
    auto pPage = ResWithData<CResPVR>(WritePvrzFile(WritePvrTexture(page)));
    ASSERT_NE(pPage->GetTexture(), nullptr);
    EXPECT_NE(pPage->GetTextureSlot(), 0);
    // 2 x 2 blocks of 16 bytes after the header and metadata.
    EXPECT_EQ(glrec::Calls("CompressedTexImage2D"),
              std::vector<std::string>{"CompressedTexImage2D 0x83F3 8 6 64"});
    EXPECT_EQ(GetTextureCache()[kTextureCacheSize - 1], pPage.get());
    pPage->Release();
    EXPECT_EQ(pPage->GetTextureSlot(), 0);
    EXPECT_EQ(GetTextureCache()[kTextureCacheSize - 1], nullptr);
}

TEST_F(ResPVRTest, RefusesDamagedPagesWithoutEvictingAnything)
{
    PvrPage good;
    Bytes texture = WritePvrTexture(good);
    PvrPage bigMeta = good;
    bigMeta.nMeta = 0;
    Bytes metaPastEnd = WritePvrTexture(bigMeta);
    SetU32(metaPastEnd, 48, 1000);
    PvrPage shortBlocks = good;
    shortBlocks.blocks = Bytes(7, 1);
    PvrPage unknown = good;
    unknown.nFormat = 8;
    PvrPage empty = good;
    empty.nWidth = 0;
    empty.blocks = Bytes(8, 0);
    Bytes truncated = WritePvrzFile(texture);
    truncated.resize(truncated.size() - 3);
    const std::pair<const char*, Bytes> cases[] = {
        {"length above the stream", WritePvrzFile(texture, int64_t(texture.size()) + 1)},
        {"length below the stream", WritePvrzFile(texture, int64_t(texture.size()) - 1)},
        {"length of a header", WritePvrzFile(Bytes(40, 0))},
        {"huge length", WritePvrzFile(texture, 0xFFFFFFFF)},
        {"truncated stream", truncated},
        {"metadata past the end", WritePvrzFile(metaPastEnd)},
        {"blocks short of the page", WritePvrzFile(WritePvrTexture(shortBlocks))},
        {"unknown format", WritePvrzFile(WritePvrTexture(unknown))},
        {"zero width", WritePvrzFile(WritePvrTexture(empty))},
        {"no length", Bytes{1, 2}},
    };
    auto pKept = ResWithData<CResPVR>(WritePvrzFile(texture));
    ASSERT_NE(pKept->GetTexture(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        auto pPage = ResWithData<CResPVR>(c.second);
        EXPECT_EQ(pPage->GetTexture(), nullptr);
        EXPECT_EQ(pPage->GetTextureSlot(), 0);
    }
    EXPECT_EQ(Uploads(), 1u);
    EXPECT_EQ(GetTextureCache()[kTextureCacheSize - 1], pKept.get());
}

TEST_F(ResPVRTest, The129thPageEvictsTheLeastRecentlyDrawnOne)
{
    const Bytes file = WritePvrzFile(WritePvrTexture(PvrPage{}));
    std::vector<std::unique_ptr<CResPVR>> pages;
    for (int32_t i = 0; i < kTextureCacheSize + 1; ++i)
        pages.push_back(ResWithData<CResPVR>(file));
    for (int32_t i = 0; i < kTextureCacheSize; ++i)
        ASSERT_NE(pages[size_t(i)]->GetTexture(), nullptr);
    EXPECT_EQ(Uploads(), size_t(kTextureCacheSize));

    // Drawing page 0 again moves it to the most recent place without reloading.
    pages[0]->GetTexture();
    EXPECT_EQ(Uploads(), size_t(kTextureCacheSize));
    EXPECT_EQ(GetTextureCache()[kTextureCacheSize - 1], pages[0].get());
    EXPECT_EQ(GetTextureCache()[0], pages[1].get());

    pages[kTextureCacheSize]->GetTexture();
    EXPECT_EQ(Uploads(), size_t(kTextureCacheSize) + 1);
    EXPECT_EQ(pages[1]->GetTextureSlot(), 0);
    EXPECT_NE(pages[0]->GetTextureSlot(), 0);
    EXPECT_NE(pages[2]->GetTextureSlot(), 0);
    EXPECT_EQ(GetTextureCache()[0], pages[2].get());
    EXPECT_EQ(GetTextureCache()[kTextureCacheSize - 1], pages[kTextureCacheSize].get());

    // The evicted page comes back with a new upload.
    pages[1]->GetTexture();
    EXPECT_EQ(Uploads(), size_t(kTextureCacheSize) + 2);
    EXPECT_EQ(pages[2]->GetTextureSlot(), 0);

    FreeAllTextures();
    for (const auto& pPage : pages)
        EXPECT_EQ(pPage->GetTextureSlot(), 0);
}

class PageTableTest : public ResourceIndexTest {
protected:
    void SetUp() override
    {
        ResourceIndexTest::SetUp();
        ClearPageTable();
        g_pfnResourceFactory = &CreateVideoResObject;
    }
    void TearDown() override
    {
        ClearPageTable();
        FreeResObjects();
        g_pfnResourceFactory = nullptr;
        ResourceIndexTest::TearDown();
    }
};

TEST_F(PageTableTest, GrowsOnDemandAndNamesPagesByNumber)
{
    m_dir.Write("install/mesoth.key", WriteKeyFile({}, {}));
    m_dir.Write("install/override/mos0007.pvrz", WritePvrzFile(WritePvrTexture(PvrPage{})));
    ASSERT_TRUE(InitResourceManager());

    CResPVR* pPage = GetPVRZResource(100);
    ASSERT_NE(pPage, nullptr);
    EXPECT_EQ(GetPageTableSize(), 200u);
    EXPECT_STREQ(pPage->GetName(), "MOS0100");
    EXPECT_EQ(pPage->Demand(), nullptr); // no such file
    EXPECT_EQ(GetPVRZResource(100), pPage);

    ClearPageTable();
    CResPVR* pSeven = GetPVRZResource(7);
    EXPECT_EQ(GetPageTableSize(), 64u);
    ASSERT_NE(pSeven, nullptr);
    EXPECT_NE(pSeven->Demand(), nullptr);
    EXPECT_EQ(GetPVRZResource(kMaxPageNumber + 1), nullptr);
}

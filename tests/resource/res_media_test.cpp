// Text, sound-effect parameter and paper-doll resources over data set
// directly on objects outside the index.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "key_writer.h"
#include "res_with_data.h"
#include "resource/ResMedia.h"

namespace {

Bytes Plt(uint32_t nWidth, uint32_t nHeight, size_t nPixelBytes, const char* pszSig = "PLT ",
          const char* pszVersion = "V1  ")
{
    Bytes out(pszSig, pszSig + 4);
    out.insert(out.end(), pszVersion, pszVersion + 4);
    out.resize(16, 0);
    PutU32(out, nWidth);
    PutU32(out, nHeight);
    for (size_t i = 0; i < nPixelBytes; ++i)
        out.push_back(uint8_t(i));
    return out;
}

} // namespace

TEST(ResText, KeepsPlainTextAndRestoresScrambledText)
{
    const std::string sText = "void main() { gl_FragColor = vec4(1.0); }";
    auto pPlain = ResWithData<CResText>(Bytes(sText.begin(), sText.end()));
    ASSERT_NE(pPlain->Demand(), nullptr);
    EXPECT_STREQ(pPlain->GetText(), sText.c_str());

    Bytes scrambled(sText.size() + 2);
    ScrambleText(sText.data(), uint32_t(sText.size()), reinterpret_cast<char*>(scrambled.data()));
    auto pScrambled = ResWithData<CResText>(scrambled);
    ASSERT_NE(pScrambled->Demand(), nullptr);
    EXPECT_EQ(pScrambled->GetText().GetLength(), int(sText.size()));
    EXPECT_STREQ(pScrambled->GetText(), sText.c_str());

    pScrambled->Release();
    EXPECT_TRUE(pScrambled->GetText().IsEmpty());
}

TEST(ResWFX, KeepsTheRecordOnlyWhenTheSoundObjectsCanReadAllOfIt)
{
    Bytes data(kWfxFileSize, 0);
    std::memcpy(data.data(), "WFX V1.0", 8);
    SetU32(data, 12, 3); // flags
    auto pWfx = ResWithData<CResWFX>(data);
    ASSERT_NE(pWfx->Demand(), nullptr);
    ASSERT_EQ(pWfx->GetRecord(), pWfx->GetData() + 4);
    uint32_t nFlags;
    std::memcpy(&nFlags, pWfx->GetRecord() + 8, 4);
    EXPECT_EQ(nFlags, 3u);
    pWfx->Release();
    EXPECT_EQ(pWfx->GetRecord(), nullptr);

    data.pop_back();
    auto pShort = ResWithData<CResWFX>(data);
    EXPECT_EQ(pShort->Demand(), nullptr);
    EXPECT_EQ(pShort->GetRecord(), nullptr);
}

// Each effect type keeps its record from the least its own readers need: a
// projectile needs only more than its signature, a wfx record all 264 bytes.
TEST(ResWFX, EachEffectTypeHasItsOwnMinimum)
{
    const struct {
        int32_t nType;
        size_t nSize;
        bool bLoads;
    } cases[] = {
        {RES_TYPE_WFX, 263, false}, {RES_TYPE_WFX, 264, true}, {RES_TYPE_PRO, 8, false},
        {RES_TYPE_PRO, 9, true},    {RES_TYPE_PRO, 256, true}, {RES_TYPE_VVC, 155, false},
        {RES_TYPE_VVC, 156, true},  {RES_TYPE_VEF, 23, false}, {RES_TYPE_VEF, 24, true},
    };
    for (const auto& c : cases) {
        auto pRes = ResWithData<CResWFX>(Bytes(c.nSize, 0));
        pRes->SetIndexEntry("EFFECT", 0, 0, c.nType);
        EXPECT_EQ(pRes->Demand() != nullptr, c.bLoads) << c.nType << " of " << c.nSize << " bytes";
        EXPECT_EQ(pRes->GetRecord(), c.bLoads ? pRes->GetData() + 4 : nullptr);
    }
}

struct PltCase {
    const char* pszName;
    Bytes data;
    bool bAccepted;
};

TEST(ResPLT, ChecksSignatureVersionAndPixelSize)
{
    const PltCase cases[] = {
        {"exact", Plt(3, 2, 12), true},
        {"trailing bytes", Plt(3, 2, 20), true},
        {"empty image", Plt(0, 7, 0), true},
        {"one pixel byte short", Plt(3, 2, 11), false},
        {"header only, short", Bytes{'P', 'L', 'T', ' ', 'V', '1', ' ', ' '}, false},
        {"size product past 32 bits", Plt(0x10000, 0x10000, 12), false},
        // 0x80008000 x 0xFFFF0001 x 2 wraps 64 bits to 0x10000.
        {"size product past 64 bits", Plt(0x80008000, 0xFFFF0001, 0x10000), false},
        {"no width, any height", Plt(0, 0xFFFFFFFF, 0), true},
        {"signature", Plt(3, 2, 12, "PLT2"), false},
        {"version", Plt(3, 2, 12, "PLT ", "V2  "), false},
    };
    for (const PltCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        auto pPlt = ResWithData<CResPLT>(c.data);
        EXPECT_EQ(pPlt->Demand() != nullptr, c.bAccepted);
        if (!c.bAccepted) {
            EXPECT_EQ(pPlt->GetPixels(), nullptr);
            EXPECT_EQ(pPlt->GetWidth(), 0u);
            continue;
        }
        EXPECT_EQ(pPlt->GetPixels(), pPlt->GetData() + kPltHeaderSize);
    }
}

TEST(ResMediaFactory, MakesTheMediaClassesOfTheirTypesOnly)
{
    std::unique_ptr<CRes> pWfx(CreateMediaResObject(RES_TYPE_WFX));
    std::unique_ptr<CRes> pPlt(CreateMediaResObject(RES_TYPE_PLT));
    std::unique_ptr<CRes> pText(CreateMediaResObject(RES_TYPE_GLSL));
    EXPECT_NE(dynamic_cast<CResWFX*>(pWfx.get()), nullptr);
    EXPECT_NE(dynamic_cast<CResPLT*>(pPlt.get()), nullptr);
    EXPECT_NE(dynamic_cast<CResText*>(pText.get()), nullptr);
    EXPECT_EQ(CreateMediaResObject(RES_TYPE_ITM), nullptr);
}

// Family 0x7000 drawn into a real area view on SDL's offscreen driver: the
// layers in their order, the light tint and who is spared it, translucency,
// the overlay's and the always-translucent animations' transparency, and
// palette bitmaps. Composed pixels are read from the view's canvas.

#include <gtest/gtest.h>

#include <memory>

#include "animation/monster7000_fixture.h"
#include "area/Vistaron.h"
#include "area/wed_writer.h"
#include "resource/GameResources.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"
#include "video/gl_context.h"
#include "video/mos_writer.h"

namespace {

constexpr uint32_t kDrawRed = 0xFF0000;   // palette words, red in the high byte
constexpr uint32_t kDrawBlue = 0x0000FF;  //
constexpr uint8_t kBodyEntry = 20;        // never entry 1, the shadow
constexpr uint8_t kLayerEntry = 30;

class Monster7000DrawTest : public Monster7000Test {
protected:
    void SetUp() override
    {
        Monster7000Test::SetUp();
        // Bodies 8 x 8 red; weapons and overlays 4 x 4 blue over the middle.
        for (const char* pszBody : {"MTROG11", "MTROG14", "MSOLG1", "MMISG1", "MFIGG1", "MSLIG1", "MSLIG1E"})
            WriteAnimationBam(pszBody, 72, 2, kBodyEntry, kDrawRed, 8, 8);
        for (const char* pszLayer : {"MTROG1SW", "MSOGG1"})
            WriteAnimationBam(pszLayer, 72, 2, kLayerEntry, kDrawBlue, 4, 4);
        // The palette bitmap of 0x7F3F turns the body's entry blue.
        std::vector<uint32_t> colors(256, 0x808080);
        colors[kBodyEntry] = kDrawBlue;
        const Bytes bmp = WriteBmp(4, 8, std::vector<Bytes>(4, Bytes(4, 0)), colors);
        WriteOverride("MFIGG1B.bmp", std::string(bmp.begin(), bmp.end()));
        Start();
        ASSERT_TRUE(glctx::StartRealContext());
        m_pOldVidMode = g_pVidMode;
        g_pVidMode = &m_vidMode;
        m_pView = std::make_unique<CVistaron>();
        BindView(*m_pView);
    }
    void TearDown() override
    {
        m_pView.reset();
        g_pVidMode = m_pOldVidMode;
        Monster7000Test::TearDown();
        DrawShutdown();
    }

    // A view of one block without walls.
    static void BindView(CVistaron& view)
    {
        const Bytes bytes = wed_writer::Write({wed_writer::Grid(1, 1, "OSTWL1")}, {}, {}, wed_writer::Walls{});
        CResRef resRef;
        resRef = "OSTWL1";
        auto* pLayout = dynamic_cast<CResWED*>(GetResObject(resRef, RES_TYPE_WED, true));
        ASSERT_NE(pLayout, nullptr);
        pLayout->SetData(const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size()), -1, true);
        EXPECT_TRUE(view.InitTileSets(pLayout, 0, CVistaron::kSelectDay));
        EXPECT_TRUE(view.Activate(CRect(0, 0, 256, 256)));
        view.SetWorldSize(CSize(640, 480));
    }

    // Draws the animation's frame at world (100, 100) as a creature does.
    bool Draw(CCreatureAnimation& a, uint8_t nTransparency, uint32_t rgbLight = 0xFFFFFF)
    {
        CRect rFrame, rFx;
        CPoint ptCenter;
        a.GetCurrentFrameRect(rFrame, ptCenter, 0);
        a.CalculateFxRect(rFx, CPoint(100, 100), ptCenter, 0, rFrame.Width(), rFrame.Height());
        return a.Render(m_pView.get(), nullptr, rFrame, CPoint(100, 100), ptCenter, 0, rgbLight, rFx, 0, false, 0,
                        nTransparency);
    }

    // A composed pixel of the canvas, 0xAABBGGRR.
    static uint32_t Texel(int32_t x, int32_t y)
    {
        const DrawScratchTexture& s = g_draw.scratch[0];
        return s.pPixels[size_t(s.nAreaY + y) * size_t(s.nWidth) + size_t(s.nAreaX + x)];
    }
    static uint32_t Red(uint32_t n) { return n & 0xFF; }
    static uint32_t Blue(uint32_t n) { return (n >> 16) & 0xFF; }
    static uint32_t Alpha(uint32_t n) { return n >> 24; }

    CVidMode m_vidMode;
    CVidMode* m_pOldVidMode = nullptr;
    std::unique_ptr<CVistaron> m_pView;
};

TEST_F(Monster7000DrawTest, Monster7000DrawLayersOverTheBody)
{
    uint8_t colors[7] = {};
    const uint16_t attacks[6] = {};
    auto p = Make7000(0x7F00);
    p->SetSequence(10);
    p->EquipWeapon("SW", colors, 0, attacks);
    CRect rFrame;
    CPoint ptCenter;
    p->GetCurrentFrameRect(rFrame, ptCenter, 0);
    EXPECT_EQ(Edges(rFrame), Edges(CRect(0, 0, 8, 8)));
    EXPECT_EQ(ptCenter, CPoint(4, 4));
    ASSERT_TRUE(Draw(*p, 0));
    EXPECT_GT(Red(Texel(0, 0)), 200u);
    EXPECT_GT(Blue(Texel(4, 4)), 200u) << "the weapon over the body";
    EXPECT_EQ(Red(Texel(4, 4)), 0u);
    EXPECT_EQ(Alpha(Texel(0, 0)), 255u);
    // Die puts the weapon away.
    p->SetSequence(5);
    ASSERT_TRUE(Draw(*p, 0));
    EXPECT_GT(Red(Texel(4, 4)), 200u);
    EXPECT_EQ(Blue(Texel(4, 4)), 0u);

    // The overlay of "MSOL" over its body.
    auto pSol = Make7000(0x7F3B);
    ASSERT_TRUE(Draw(*pSol, 0));
    EXPECT_GT(Red(Texel(0, 0)), 200u);
    EXPECT_GT(Blue(Texel(4, 4)), 200u);
}

TEST_F(Monster7000DrawTest, Monster7000DrawLightTintAndTranslucency)
{
    // A grey light of 0x80 darkens the body to half, and the cell's own
    // tint is back after the draw; "MSOL" (unlit) keeps its colours.
    auto p = Make7000(0x7F00);
    p->SetSequence(10);
    ASSERT_TRUE(Draw(*p, 0, 0x808080));
    EXPECT_NEAR(double(Red(Texel(0, 0))), 128.0, 2.0);
    EXPECT_EQ(p->m_currentVidCell->m_rgbTint, 0xFFFFFFu);
    auto pSol = Make7000(0x7F3B);
    ASSERT_TRUE(Draw(*pSol, 0, 0x808080));
    EXPECT_GT(Red(Texel(0, 0)), 250u);

    // The alpha drawn is 255 - the translucency handed on.
    const struct {
        uint16_t id;
        uint8_t transparency;
        uint32_t alpha;
    } cases[] = {
        {0x7F00, 0, 255},   {0x7F00, 100, 155},            // as given
        {0x7F3B, 100, 255},                                // an overlay layer ignores it
        {0x7F35, 0, 127},   {0x7F35, 128, 63},             // "MMIS": 128 + t x 128 / 255
        {0x7F35, 254, 0},   {0x7F35, 255, 0},              // 255 hands on 255, not 256 wrapped to 0
        {0x7900, 0, 127},                                  // second layout, "MSLI"
    };
    for (const auto& c : cases) {
        std::unique_ptr<CCreatureAnimation> pAnimation(CCreatureAnimation::Create(c.id, nullptr, 0));
        if (c.id == 0x7F00)
            pAnimation->SetSequence(10);
        ASSERT_TRUE(Draw(*pAnimation, c.transparency)) << std::hex << c.id;
        EXPECT_EQ(Alpha(Texel(0, 0)), c.alpha) << std::hex << c.id << std::dec << " " << int(c.transparency);
    }
}

TEST_F(Monster7000DrawTest, Monster7000DrawPaletteBitmap)
{
    // "MFIGG1B"'s colour table in place of the BAM's; the body without one
    // keeps its own.
    auto pBitmap = Make7000(0x7F3F);
    ASSERT_TRUE(Draw(*pBitmap, 0));
    EXPECT_GT(Blue(Texel(0, 0)), 200u);
    EXPECT_EQ(Red(Texel(0, 0)), 0u);
    auto pPlain = Make7000(0x7F3E);
    ASSERT_TRUE(Draw(*pPlain, 0));
    EXPECT_GT(Red(Texel(0, 0)), 200u);
}

}  // namespace

// The flag word the family gives its frame: always first call and the
// shadow entry (0x80 | 0x4), mirrored past the stored facings (0x10), the
// caller's alpha only while it fades the creature (0x2).
TEST_F(Monster7000DrawTest, Monster7000FamilyDrawFlagsByFacingAndFade)
{
    constexpr uint32_t kFamilyFlagBits = 0x10 | 0x4 | 0x1 | 0x80 | 0x2;
    const struct {
        int16_t nFacing;
        uint8_t nTransparency;
        uint32_t dwFlags;
    } cases[] = {
        {2, 0, 0x80 | 0x4},
        {12, 0, 0x10 | 0x80 | 0x4},
        {2, 100, 0x80 | 0x4 | 0x2},
    };
    for (const auto& c : cases) {
        auto p = Make7000(0x7F00, uint16_t(c.nFacing));
        ASSERT_EQ(p->IsMirrored(), c.nFacing > 8);
        ASSERT_TRUE(Draw(*p, c.nTransparency));
        EXPECT_EQ(m_pView->GetLastCellFlags() & kFamilyFlagBits, c.dwFlags)
            << "facing " << c.nFacing << " transparency " << int(c.nTransparency);
    }
}

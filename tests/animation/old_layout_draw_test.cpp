// The older character layout drawn into a real area view on a GL context:
// the shadow first and opaque, the other layers in the order of the drawn
// facing, a layer without its BAM left out, the caller's tint, a refused
// canvas, and the frame and effect rectangles.
//
// Each drawn layer's frame is one row of fifteen pixels: one column of its
// own and one for each pair of layers it belongs to, so the composed row
// tells which layers were drawn and, pair by pair, which came later.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animation/animation_view.h"
#include "animation/old_layout_fixture.h"
#include "video/DrawLayer.h"

namespace {

using OldOrder = std::vector<std::string>;

constexpr int kOldLayers = 5;
const char* const kOldLayerNames[kOldLayers] = {"shadow", "body", "helmet", "shield", "weapon"};
constexpr int kOldPairs = kOldLayers * (kOldLayers - 1) / 2;
constexpr int kOldColumns = kOldLayers + kOldPairs;
constexpr uint32_t kOldInk = 0xFF404040u;  // the canvas before the draw
constexpr uint8_t kShadowIndex = 200;      // the shadow's own palette entry, magenta

// The two layers of pair column p.
std::pair<int, int> OldPair(int p)
{
    for (int a = 0; a < kOldLayers; a++) {
        for (int b = a + 1; b < kOldLayers; b++) {
            if (p-- == 0)
                return {a, b};
        }
    }
    return {-1, -1};
}

bool OldColumnHas(int nColumn, int nLayer)
{
    if (nColumn < kOldLayers)
        return nColumn == nLayer;
    const auto pair = OldPair(nColumn - kOldLayers);
    return pair.first == nLayer || pair.second == nLayer;
}

// The layer a composed pixel (red in the low byte) shows, -1 for the ink.
int OldLayerOf(uint32_t nPixel)
{
    if (nPixel == kOldInk)
        return -1;
    const uint32_t r = nPixel & 0xFF, g = (nPixel >> 8) & 0xFF, b = (nPixel >> 16) & 0xFF;
    if (r > 80 && b > 80)
        return 0;  // shadow: magenta
    if (r > 80 && g > 80)
        return 2;  // helmet: yellow
    if (r > 80)
        return 1;  // body: red
    if (b > 80)
        return 3;  // shield: blue
    if (g > 80)
        return 4;  // weapon: green
    return -2;
}

class OldLayoutDrawTest : public OldLayoutTest {
protected:
    void SetUp() override
    {
        OldLayoutTest::SetUp();
        for (const char* pszSuffix : {"G1", "G1E", "W2", "W2E", "CA", "CAE"}) {
            WriteRowBam(std::string("UVKR1") + pszSuffix, 1, kBodyIndex);
            WriteRowBam(std::string("WPMHM") + pszSuffix, 2, kHelmetIndex);
            WriteRowBam(std::string("WPMSH") + pszSuffix, 3, kShieldIndex);
            WriteRowBam(std::string("WPMGV") + pszSuffix, 4, kWeaponIndex);
        }
        for (const char* pszSuffix : {"G1", "G1E", "G1X", "W2", "W2E", "W2X", "CA", "CAE", "CAX"})
            WriteRowBam(std::string("CSHD") + pszSuffix, 0, kShadowIndex, 0xFF00FF);
        // "GO" has no east file.
        WriteRowBam("WPMGOG1", 4, kWeaponIndex);
        // The rectangles' animation: race 4 in three sizes.
        WriteOldBams("UTVK1", true, false, 1, kBodyIndex, 8, 8);
        WriteOldBams("SSHD", false, false, 1, kShadowIndex, 16, 6);
        WriteOldBams("WPLWD", true, false, 1, kWeaponIndex, 4, 14);
        Start();
    }
    void TearDown() override
    {
        m_view.Release();
        OldLayoutTest::TearDown();
        m_view.ShutDrawLayer();
    }

    // One row of fifteen pixels centred at column 7, the layer's palette
    // entry in its columns, in every cycle.
    void WriteRowBam(const std::string& strName, int nLayer, uint8_t nIndex, uint32_t rgb = 0xFFFFFF) const
    {
        BamV1 bam;
        bam.palette[0] = 0x00FF00;
        bam.palette[nIndex] = rgb;
        Bytes pixels;
        for (int c = 0; c < kOldColumns; c++)
            pixels.push_back(OldColumnHas(c, nLayer) ? nIndex : 0);
        bam.frames.push_back(BamFrame{uint16_t(kOldColumns), 1, 7, 0, true, pixels});
        for (int i = 0; i < kOldCycles; i++)
            bam.sequences.push_back(BamSequence{1, 0});
        bam.lookup = {0};
        const Bytes bytes = WriteBamV1(bam);
        WriteOverride(strName + ".bam", std::string(bytes.begin(), bytes.end()));
    }

    CVistaron& View() { return m_view.View(); }

    bool Draw(Old& a, uint32_t rgbTint = 0xFFFFFF, uint8_t nTransparency = 0)
    {
        CVistaron& view = View();
        CRect rFrame, rFx;
        CPoint ptCenter;
        a.GetCurrentFrameRect(rFrame, ptCenter, 0);
        a.CalculateFxRect(rFx, CPoint(100, 50), ptCenter, 0, rFrame.Width(), rFrame.Height());
        DrawScratchTexture& s = g_draw.scratch[0];
        std::fill(s.pPixels, s.pPixels + size_t(s.nWidth) * size_t(s.nHeight), kOldInk);
        return a.Render(&view, nullptr, rFrame, CPoint(100, 50), ptCenter, 0, rgbTint, rFx, 0, false, 0,
                        nTransparency);
    }
    static uint32_t Texel(int x)
    {
        const DrawScratchTexture& s = g_draw.scratch[0];
        return s.pPixels[size_t(s.nAreaY) * size_t(s.nWidth) + size_t(s.nAreaX + x)];
    }

    // Draws the animation at (100, 50) and reads the layers' order from the
    // composed row, undermost first.
    OldOrder DrawnOrder(Old& a)
    {
        CRect rFrame;
        CPoint ptCenter;
        a.GetCurrentFrameRect(rFrame, ptCenter, 0);
        EXPECT_EQ(Edges(rFrame), Edges(CRect(0, 0, kOldColumns, 1)));
        EXPECT_TRUE(Draw(a));
        int nShown[kOldColumns];
        for (int c = 0; c < kOldColumns; c++)
            nShown[c] = OldLayerOf(Texel(c));
        std::vector<int> drawn;
        for (int nLayer = 0; nLayer < kOldLayers; nLayer++) {
            if (nShown[nLayer] == nLayer)
                drawn.push_back(nLayer);
            else
                EXPECT_EQ(nShown[nLayer], -1) << kOldLayerNames[nLayer];
        }
        // A layer's place: how many drawn layers it covers.
        std::map<int, int> covered;
        for (int p = 0; p < kOldPairs; p++) {
            const auto pair = OldPair(p);
            if (std::count(drawn.begin(), drawn.end(), pair.first) != 0 &&
                std::count(drawn.begin(), drawn.end(), pair.second) != 0)
                covered[nShown[kOldLayers + p]]++;
        }
        std::sort(drawn.begin(), drawn.end(), [&](int x, int y) { return covered[x] < covered[y]; });
        OldOrder order;
        for (int nLayer : drawn)
            order.push_back(kOldLayerNames[nLayer]);
        return order;
    }

    CAnimationTestView m_view;
};

const uint16_t kDrawMelee[6] = {1, 0, 0, 0, 0, 0};

TEST_F(OldLayoutDrawTest, OldLayoutDrawOrderByFacing)
{
    const OldOrder kFront = {"shadow", "body", "helmet", "shield", "weapon"};
    const OldOrder kBehind = {"shadow", "weapon", "body", "helmet", "shield"};
    const OldOrder kAway = {"shadow", "shield", "weapon", "body", "helmet"};
    const OldOrder kAwayBehind = {"shadow", "shield", "body", "helmet", "weapon"};
    struct Case {
        int32_t bMirror;
        int16_t nFacing;
        uint32_t nFlags;  // weapon item flags: 0x80 in front
        OldOrder order;
    };
    const Case cases[] = {
        {0, 0, 0, kFront},      {0, 2, 0x80, kFront},  {0, 3, 0, kBehind},     {0, 7, 0, kBehind},
        {0, 5, 0x80, kFront},   {0, 8, 0, kAway},      {0, 8, 0x80, kAway},    {0, 9, 0, kAwayBehind},
        {0, 12, 0x80, kAway},   {0, 15, 0, kAwayBehind},
        // mirrored: facing 16 - f decides
        {1, 10, 0, kBehind},    {1, 13, 0x80, kFront}, {1, 13, 0, kBehind},    {1, 14, 0, kFront},
        {1, 15, 0x80, kFront},  {1, 9, 0x80, kAway},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mirror " << c.bMirror << " facing " << c.nFacing << " flags "
                                        << c.nFlags);
        g_bSpriteMirror = c.bMirror;
        auto p = MakeOld(0x6400, uint16_t(c.nFacing));
        p->EquipHelmet("HM", kCharacterColors);
        p->EquipShield("SH", kCharacterColors);
        p->EquipWeapon("GV", kCharacterColors, c.nFlags, kDrawMelee);
        p->SetOrientation(c.nFacing);
        EXPECT_EQ(DrawnOrder(*p), c.order);
    }
}

// Hidden layers, and a layer whose BAM is missing, draw nothing while the
// others draw.
TEST_F(OldLayoutDrawTest, OldLayoutDrawHiddenAndMissingLayers)
{
    auto p = MakeOld(0x6400, 0);
    p->EquipHelmet("HM", kCharacterColors);
    p->EquipShield("SH", kCharacterColors);
    p->EquipWeapon("GO", kCharacterColors, 0, kDrawMelee);
    EXPECT_EQ(DrawnOrder(*p), (OldOrder{"shadow", "body", "helmet", "shield", "weapon"}));
    p->SetOrientation(12);  // "WPMGOG1E" does not exist
    EXPECT_EQ(DrawnOrder(*p), (OldOrder{"shadow", "shield", "body", "helmet"}));
    p->EquipWeapon("GV", kCharacterColors, 0, kDrawMelee);
    p->SetSequence(CCreatureAnimation::kSequenceCast);
    p->SetOrientation(0);
    EXPECT_EQ(DrawnOrder(*p), (OldOrder{"shadow", "body", "helmet"}));
    p->SetSequence(CCreatureAnimation::kSequenceDie);
    EXPECT_EQ(DrawnOrder(*p), (OldOrder{"shadow", "body"}));
}

// The caller's tint goes to every drawn cell and stays, hidden layers keep
// their own; the shadow is drawn opaque under a translucent frame; a
// refused canvas draws nothing.
TEST_F(OldLayoutDrawTest, OldLayoutDrawTintTranslucencyAndRefusal)
{
    auto p = MakeOld(0x6400, 0);
    p->EquipHelmet("HM", kCharacterColors);
    p->EquipWeapon("GV", kCharacterColors, 0, kDrawMelee);
    p->SetSequence(CCreatureAnimation::kSequenceCast);
    p->SetOrientation(0);
    p->m_currentVidCellWeapon->m_rgbTint = 0x123456;
    ASSERT_TRUE(Draw(*p, 0x808080, 128));
    for (CVidCell* pCell : {p->m_currentVidCell, p->m_currentVidCellShadow, p->m_currentVidCellHelmet})
        EXPECT_EQ(pCell->m_rgbTint, 0x808080u);
    EXPECT_EQ(p->m_currentVidCellWeapon->m_rgbTint, 0x123456u);
    EXPECT_EQ(Texel(0) >> 24, 255u) << "the shadow alone is opaque";
    EXPECT_LT(Texel(1) >> 24, 200u) << "the body is translucent";

    // Without a video mode the view refuses the canvas.
    auto pOther = MakeOld(0x6400, 0);
    CVistaron& view = View();
    g_pVidMode = nullptr;
    CRect rFrame(0, 0, kOldColumns, 1), rFx;
    EXPECT_FALSE(pOther->Render(&view, nullptr, rFrame, CPoint(100, 50), CPoint(7, 0), 0, 0x202020, rFx, 0,
                                false, 0, 0));
    g_pVidMode = &m_view.VidMode();
    EXPECT_EQ(pOther->m_currentVidCell->m_rgbTint, 0xFFFFFFu);
    EXPECT_EQ(pOther->m_currentVidCellShadow->m_rgbTint, 0xFFFFFFu);
    EXPECT_FALSE(pOther->Render(nullptr, nullptr, rFrame, CPoint(), CPoint(), 0, 0, rFx, 0, false, 0, 0));
}

// Layers and shadow are aligned at their frame centres; the effect
// rectangle is flipped about the position while drawn mirrored.
TEST_F(OldLayoutDrawTest, OldLayoutDrawFrameAndEffectRectangles)
{
    auto p = MakeOld(0x6404, 2);  // body 8 x 8 about (4, 4), shadow 16 x 6 about (8, 3)
    CRect rFrame, rFx;
    CPoint ptCenter;
    p->GetCurrentFrameRect(rFrame, ptCenter, 0);
    EXPECT_EQ(Edges(rFrame), Edges(CRect(0, 0, 16, 8)));
    EXPECT_EQ(ptCenter, CPoint(8, 4));
    p->EquipWeapon("WD", kCharacterColors, 0, kDrawMelee);  // 4 x 14 about (2, 7)
    p->GetCurrentFrameRect(rFrame, ptCenter, 0);
    EXPECT_EQ(Edges(rFrame), Edges(CRect(0, 0, 16, 14)));
    EXPECT_EQ(ptCenter, CPoint(8, 7));
    p->SetSequence(CCreatureAnimation::kSequenceCast);  // the weapon hidden
    p->GetCurrentFrameRect(rFrame, ptCenter, 0);
    EXPECT_EQ(Edges(rFrame), Edges(CRect(0, 0, 16, 8)));
    EXPECT_EQ(ptCenter, CPoint(8, 4));

    p->CalculateFxRect(rFx, CPoint(100, 50), CPoint(8, 4), 5, 16, 9);
    EXPECT_EQ(Edges(rFx), Edges(CRect(92, 51, 108, 60)));
    p->SetOrientation(12);  // east files: not mirrored
    p->CalculateFxRect(rFx, CPoint(100, 50), CPoint(6, 4), 5, 16, 9);
    EXPECT_EQ(Edges(rFx), Edges(CRect(94, 51, 110, 60)));
    g_bSpriteMirror = 1;
    p->CalculateFxRect(rFx, CPoint(100, 50), CPoint(6, 4), 5, 16, 9);
    EXPECT_EQ(Edges(rFx), Edges(CRect(90, 51, 106, 60)));
}

}  // namespace

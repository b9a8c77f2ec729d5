// Characters drawn into a real area view on a GL context: the order of the
// layers by facing and weapon placement, which layers are drawn, the
// caller's tint; and the combined frame and effect rectangles.
//
// Each drawn layer's frame is one row of ten pixels: one column of its own
// and one column for each pair of layers it belongs to, so the composed row
// tells which layers were drawn and, pair by pair, which came later.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animation/animation_view.h"
#include "animation/character_fixture.h"
#include "video/DrawLayer.h"

namespace {

using Order = std::vector<std::string>;

// Layers in the order of their pair columns.
const char* const kDrawLayers[4] = {"body", "helmet", "shield", "weapon"};
constexpr int kDrawColumns = 10;
// Frame columns 0-3 each layer alone; 4-9 the pairs (0,1) (0,2) (0,3) (1,2) (1,3) (2,3).
const int kDrawPairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
constexpr uint32_t kDrawInk = 0xFF404040u;  // the canvas before the draw

bool DrawColumnHas(int nColumn, int nLayer)
{
    if (nColumn < 4)
        return nColumn == nLayer;
    const int* pair = kDrawPairs[nColumn - 4];
    return pair[0] == nLayer || pair[1] == nLayer;
}

// The layer a composed pixel (red in the low byte) shows, -1 for the ink.
int DrawLayerOf(uint32_t nPixel)
{
    if (nPixel == kDrawInk)
        return -1;
    const uint32_t r = nPixel & 0xFF, g = (nPixel >> 8) & 0xFF, b = (nPixel >> 16) & 0xFF;
    if (r > 80 && g > 80)
        return 1;  // helmet: yellow
    if (r > 80)
        return 0;  // body: red
    if (b > 80)
        return 2;  // shield: blue
    if (g > 80)
        return 3;  // weapon: green
    return -2;
}

class CharacterDrawTest : public CharacterAnimationTest {
protected:
    void SetUp() override
    {
        CharacterAnimationTest::SetUp();
        WritePairBam("CHMB1G11", kGeneralCycles, 0, kBodyIndex);
        WritePairBam("CHMB1G15", kGeneralCycles, 0, kBodyIndex);
        WritePairBam("CHMB1CA", kCastCycles, 0, kBodyIndex);
        WritePairBam("WQLHMG1", kGeneralCycles, 1, kHelmetIndex);
        WritePairBam("WQLHMCA", kCastCycles, 1, kHelmetIndex);
        WritePairBam("WQLSHG1", kGeneralCycles, 2, kShieldIndex);
        WritePairBam("WQLGVG1", kGeneralCycles, 3, kWeaponIndex);
        // The rectangles' character: a male elf fighter of three sizes.
        WriteBodyBams("CEMB", '1', 1);
        WriteItemBams("WQM", "WD", false, 1, kWeaponIndex, 12, 4);
        WriteItemBams("WQM", "HD", true, 1, kHelmetIndex, 4, 14);
        Start();
    }
    void TearDown() override
    {
        m_view.Release();
        CharacterAnimationTest::TearDown();
        m_view.ShutDrawLayer();
    }

    // One row of ten pixels centred at column 5, the layer's palette entry
    // in its columns, in every cycle.
    void WritePairBam(const std::string& strName, int nCycles, int nLayer, uint8_t nIndex) const
    {
        BamV1 bam;
        bam.palette[0] = 0x00FF00;
        Bytes pixels;
        for (int c = 0; c < kDrawColumns; c++)
            pixels.push_back(DrawColumnHas(c, nLayer) ? nIndex : 0);
        bam.frames.push_back(BamFrame{uint16_t(kDrawColumns), 1, 5, 0, true, pixels});
        for (int i = 0; i < nCycles; i++)
            bam.sequences.push_back(BamSequence{1, 0});
        bam.lookup = {0};
        const Bytes bytes = WriteBamV1(bam);
        WriteOverride(strName + ".bam", std::string(bytes.begin(), bytes.end()));
    }

    CVistaron& View() { return m_view.View(); }

    // Draws the character at (100, 50) and reads the layers' order from
    // the composed row.
    Order DrawnOrder(CCreatureAnimationCharacter& a, uint32_t rgbTint = 0xFFFFFF)
    {
        CVistaron& view = View();
        CRect rFrame, rFx;
        CPoint ptCenter;
        a.GetCurrentFrameRect(rFrame, ptCenter, 0);
        EXPECT_EQ(Edges(rFrame), Edges(CRect(0, 0, kDrawColumns, 1)));
        a.CalculateFxRect(rFx, CPoint(100, 50), ptCenter, 0, rFrame.Width(), rFrame.Height());
        DrawScratchTexture& s = g_draw.scratch[0];
        std::fill(s.pPixels, s.pPixels + size_t(s.nWidth) * size_t(s.nHeight), kDrawInk);
        EXPECT_TRUE(a.Render(&view, nullptr, rFrame, CPoint(100, 50), ptCenter, 0, rgbTint, rFx, 0, false, 0, 0));
        int nShown[kDrawColumns];
        // The canvas holds the frame unmirrored; the quad on the screen is flipped.
        for (int c = 0; c < kDrawColumns; c++)
            nShown[c] = DrawLayerOf(s.pPixels[size_t(s.nAreaY) * size_t(s.nWidth) + size_t(s.nAreaX + c)]);
        std::vector<int> drawn;
        for (int nLayer = 0; nLayer < 4; nLayer++) {
            if (nShown[nLayer] == nLayer)
                drawn.push_back(nLayer);
            else
                EXPECT_EQ(nShown[nLayer], -1) << kDrawLayers[nLayer];
        }
        // A layer's place: how many drawn layers it covers.
        std::map<int, int> covered;
        for (int p = 0; p < 6; p++) {
            const int a0 = kDrawPairs[p][0], a1 = kDrawPairs[p][1];
            const bool b0 = std::count(drawn.begin(), drawn.end(), a0) != 0;
            const bool b1 = std::count(drawn.begin(), drawn.end(), a1) != 0;
            if (b0 && b1)
                covered[nShown[4 + p]]++;
        }
        std::sort(drawn.begin(), drawn.end(), [&](int x, int y) { return covered[x] < covered[y]; });
        Order order;
        for (int nLayer : drawn)
            order.push_back(kDrawLayers[nLayer]);
        return order;
    }

    CAnimationTestView m_view;
};

// The draw order by stored facing and weapon placement, first undermost.
TEST_F(CharacterDrawTest, CharacterDrawOrderByFacingAndWeaponPlace)
{
    const Order kFront = {"body", "helmet", "shield", "weapon"};
    const Order kBehind = {"weapon", "body", "helmet", "shield"};
    const Order kAway = {"weapon", "body", "shield", "helmet"};
    const Order kNoWeapon = {"body", "helmet", "shield"};
    struct Case {
        int16_t nFacing;
        uint32_t nFlags;        // weapon item flags: 0x80 in front (read for two-handed weapons, 0x1000)
        const char* pszWeapon;  // "XX" has no BAM
        int16_t nSequence;
        Order order;
    };
    const Case cases[] = {
        {0, 0, "GV", 10, kFront},     {0, 0x1080, "GV", 10, kFront},   {2, 0, "GV", 10, kFront},
        {14, 0, "GV", 10, kFront},    {15, 0x1080, "GV", 10, kFront},  {3, 0, "GV", 10, kBehind},
        {7, 0, "GV", 10, kBehind},    {3, 0x1080, "GV", 10, kFront},   {5, 0x1080, "GV", 10, kFront},
        {9, 0, "GV", 10, kBehind},    {12, 0, "GV", 10, kBehind},    {13, 0x1080, "GV", 10, kFront},
        {8, 0, "GV", 10, kAway},      {8, 0x1080, "GV", 10, kAway},    {0, 0, "XX", 10, kNoWeapon},
        {4, 0, "XX", 10, kNoWeapon},  {4, 0x1080, "XX", 10, kNoWeapon}, {8, 0, "XX", 10, {"body", "shield", "helmet"}},
        {0, 0, "GV", 2, {"body", "helmet"}},    {4, 0x1080, "GV", 2, {"body", "helmet"}},
        {8, 0, "GV", 5, {"body"}},
        {4, 0x80, "GV", 10, kBehind},  // a one-handed weapon keeps its place behind

    };
    for (const Case& c : cases) {
        auto p = MakeCharacter(0x6100, uint16_t(c.nFacing));
        p->EquipHelmet("HM", kCharacterColors);
        p->EquipShield("SH", kCharacterColors);
        p->EquipWeapon(c.pszWeapon, kCharacterColors, c.nFlags, kMeleeWords);
        p->SetSequence(c.nSequence);
        EXPECT_EQ(DrawnOrder(*p), c.order) << "facing " << c.nFacing << " flags " << c.nFlags << " weapon "
                                           << c.pszWeapon << " sequence " << c.nSequence;
    }
}

// The caller's tint replaces an effect's on every drawn cell and stays;
// a hidden layer keeps its own.
TEST_F(CharacterDrawTest, CharacterDrawTintReplacesTheCellsTints)
{
    auto p = MakeCharacter(0x6100, 4);
    p->EquipHelmet("HM", kCharacterColors);
    p->EquipWeapon("GV", kCharacterColors, 0, kMeleeWords);
    p->SetSequence(CCreatureAnimation::kSequenceCast);
    p->m_currentVidCellWeapon->m_rgbTint = 0x123456;
    p->m_currentVidCell->m_rgbTint = 0x654321;
    EXPECT_EQ(DrawnOrder(*p, 0x808080), (Order{"body", "helmet"}));
    EXPECT_EQ(p->m_currentVidCell->m_rgbTint, 0x808080u);
    EXPECT_EQ(p->m_currentVidCellHelmet->m_rgbTint, 0x808080u);
    EXPECT_EQ(p->m_currentVidCellWeapon->m_rgbTint, 0x123456u);
    CRect rFrame;
    EXPECT_FALSE(p->Render(nullptr, nullptr, rFrame, CPoint(), CPoint(), 0, 0, rFrame, 0, false, 0, 0));
}

// Layers are aligned at their frame centres: the frame rectangle holds
// them all, the centre where their common centre lies; the effect
// rectangle is the frame placed at the position, lifted, flipped when
// mirrored.
TEST_F(CharacterDrawTest, CharacterDrawFrameAndEffectRectangles)
{
    auto p = MakeCharacter(0x6101, 2);
    CRect rFrame, rFx;
    CPoint ptCenter;
    p->GetCurrentFrameRect(rFrame, ptCenter, 30);
    EXPECT_EQ(Edges(rFrame), Edges(CRect(0, 0, 8, 8)));
    EXPECT_EQ(ptCenter, CPoint(4, 4));
    p->EquipWeapon("WD", kCharacterColors, 0, kMeleeWords);  // 12 x 4 about (6, 2)
    p->EquipHelmet("HD", kCharacterColors);                  // 4 x 14 about (2, 7)
    p->GetCurrentFrameRect(rFrame, ptCenter, 0);
    EXPECT_EQ(Edges(rFrame), Edges(CRect(0, 0, 12, 14)));
    EXPECT_EQ(ptCenter, CPoint(6, 7));
    p->SetSequence(CCreatureAnimation::kSequenceCast);  // no weapon
    p->GetCurrentFrameRect(rFrame, ptCenter, 0);
    EXPECT_EQ(Edges(rFrame), Edges(CRect(0, 0, 8, 14)));
    EXPECT_EQ(ptCenter, CPoint(4, 7));

    p->CalculateFxRect(rFx, CPoint(100, 50), CPoint(4, 7), 5, 12, 14);
    EXPECT_EQ(Edges(rFx), Edges(CRect(96, 48, 108, 62)));
    p->SetOrientation(12);
    p->CalculateFxRect(rFx, CPoint(100, 50), CPoint(4, 7), 5, 12, 14);
    EXPECT_EQ(Edges(rFx), Edges(CRect(92, 48, 104, 62)));
}

}  // namespace

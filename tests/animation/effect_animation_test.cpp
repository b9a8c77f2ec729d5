// Spell and area effects placed as creatures: the table of files and
// behaviours, the turning flame springs, the blinking and falling state
// machines, the frame with a second cell and a lift, and drawing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/CreatureAnimationEffect.h"
#include "animation/small_family_fixture.h"
#include "creature/SpriteMarker.h"
#include "video/mos_writer.h"

namespace {

constexpr uint32_t kEffectRed = 0xFF0000;   // palette words, red in the high byte
constexpr uint32_t kEffectBlue = 0x0000FF;  //
constexpr uint8_t kEffectEntry = 20;

class EffectAnimationTest : public SmallFamilyTest {
protected:
    void SetUp() override
    {
        SmallFamilyTest::SetUp();
        // Flames: 18 cycles (two of nine facings) of 3 frames.
        for (const char* pszFile : {"SPRING", "SPFLAMES", "sprdrasi"})
            WriteAnimationBam(pszFile, 18, 3, kEffectEntry, kEffectRed);
        // Storms and clouds: three cycles of 3 frames.
        for (const char* pszFile : {"SPIceStm", "STNKCLDD", "SPHORPUF", "WEBENTD", "SPWRDFLD", "SPBLOOD", "SPSMPUFF",
                                    "GLPHWRDH", "GREASED", "Sphlysm2", "Sphlysm3", "SPPRISM3", "SPSTRMVA", "SPSTRMVB"})
            WriteAnimationBam(pszFile, 3, 3, kEffectEntry, kEffectRed);
        WriteAnimationBam("SPCHUNKS", 4, 3, kEffectEntry, kEffectRed, 8, 8);
        WriteAnimationBam("SPSHADOW", 1, 3, 30, kEffectBlue, 16, 4);
        // "SPGDRASI" turns the effect's entry blue; "SPFlameB" is missing.
        std::vector<uint32_t> colors(256, 0x808080);
        colors[kEffectEntry] = kEffectBlue;
        const Bytes bmp = WriteBmp(4, 8, std::vector<Bytes>(4, Bytes(4, 0)), colors);
        WriteOverride("SPGDRASI.bmp", std::string(bmp.begin(), bmp.end()));
        Start();
    }

    static std::unique_ptr<CCreatureAnimationEffect> MakeEffect(uint16_t nId, uint16_t nFacing = 0)
    {
        return MakeAs<CCreatureAnimationEffect>(nId, nFacing);
    }
    static int Cycle(const CCreatureAnimationEffect& e) { return e.m_effectVidCell.m_nCurrentSequence; }
    static int Frame(const CCreatureAnimationEffect& e) { return e.m_effectVidCell.GetCurrentFrameId(); }
};

TEST_F(EffectAnimationTest, EffectAnimationTable)
{
    const struct {
        uint16_t id;
        const char* file;
        bool second, translucent;
        const char* sounds;
        int cycle;  // -1: not checked
    } rows[] = {
        {0x0000, "SPRING", false, false, "SPRI", 0},   {0x0003, "SPFLAMES", false, false, "SPFL", 0},
        {0x0004, "SPRDRASI", false, false, "", 0},     {0x0100, "SPCHUNKS", true, false, "", -1},
        {0x0230, "SPBLOOD", true, false, "", 3},       {0x0250, "", false, false, "", -1},
        {0x0305, "SPSMPUFF", false, true, "", 5},      {0x0410, "GLPHWRDH", true, false, "", -1},
        {0x0500, "STNKCLDD", false, false, "", 1},     {0x0610, "SPICESTM", false, false, "", 0},
        {0x0710, "GREASED", false, false, "", 0},      {0x0901, "", false, false, "", -1},
        {0x0A13, "SPHLYSM2", false, false, "", -1},    {0x0A23, "SPHLYSM3", false, false, "", -1},
        {0x0A22, "", false, false, "", -1},            {0x0B04, "SPPRISM3", false, false, "", 0},
        {0x0C20, "", false, false, "", -1},            {0x0D00, "", false, false, "", -1},
    };
    for (const auto& r : rows) {
        auto p = MakeEffect(r.id);
        CString strBody, strSecond, strThird, strFourth;
        EXPECT_EQ(Name(&p->m_effectVidCell), r.file) << std::hex << r.id;
        EXPECT_EQ(p->m_currentVidCellShadow != nullptr, r.second) << std::hex << r.id;
        EXPECT_EQ(p->m_bTranslucent != 0, r.translucent) << std::hex << r.id;
        EXPECT_EQ(std::string(p->GetSoundTableName().GetResRefStr()), r.sounds) << std::hex << r.id;
        if (r.cycle >= 0) {
            EXPECT_EQ(p->m_currentBamSequence, r.cycle) << std::hex << r.id;
        }
        EXPECT_EQ(p->GetColorChunks(), 255);
        EXPECT_STREQ(p->GetSndFall(nullptr), "");
        EXPECT_EQ(Edges(p->GetEllipseRect()), Edges(CRect()));
    }
    // The storms come in two files, one half of the time each.
    std::set<std::string> storms;
    for (int i = 0; i < 40; i++)
        storms.insert(Name(&MakeEffect(0x0C00)->m_effectVidCell));
    EXPECT_EQ(storms, (std::set<std::string>{"SPSTRMVA", "SPSTRMVB"}));
    // The tint of the hordes' puff is the colour table's entry of value 1.
    static const uint8_t kValues[7] = {0, 2, 0, 0, 0, 0, 0};
    std::unique_ptr<CCreatureAnimation> pPuff(CCreatureAnimation::Create(0x0520, kValues, 0));
    EXPECT_EQ(static_cast<CCreatureAnimationEffect&>(*pPuff).m_effectVidCell.m_rgbTint, 0x6ABCEDu);
    EXPECT_EQ(CGameSpriteMarker::GetColorTableEntry(0), 0x7B7174u);
    EXPECT_EQ(CGameSpriteMarker::GetColorTableEntry(3), 0x41A0D3u);
}

TEST_F(EffectAnimationTest, EffectAnimationSpringFacesAndLoops)
{
    // Facing 12 shows stored facing 4 mirrored; the start cycle ends into
    // the loop (cycle 1 of nine facings).
    auto p = MakeEffect(0x0001, 12);
    EXPECT_EQ(Cycle(*p), 4);
    EXPECT_TRUE(p->IsMirrored());
    p->IncrementFrame();
    p->IncrementFrame();
    EXPECT_EQ(Frame(*p), 2);
    p->IncrementFrame();
    EXPECT_EQ(Cycle(*p), 9 + 4);
    EXPECT_EQ(Frame(*p), 0);
    for (int i = 0; i < 3; i++)
        p->IncrementFrame();
    EXPECT_EQ(Cycle(*p), 9 + 4) << "the loop stays";
    // Effects that do not turn keep their cycle whatever the facing.
    auto pWeb = MakeEffect(0x0710, 12);
    EXPECT_EQ(Cycle(*pWeb), 0);
    pWeb->SetOrientation(3);
    EXPECT_EQ(Cycle(*pWeb), 0);
    // Every request answers Ready and changes nothing.
    for (int16_t nRequest = -1; nRequest <= 18; nRequest++) {
        EXPECT_EQ(p->SetSequence(nRequest), 7) << nRequest;
        EXPECT_EQ(Cycle(*p), 9 + 4);
    }
}

TEST_F(EffectAnimationTest, EffectAnimationIceStormHidesAndFalls)
{
    // Hidden at the start two times in three.
    int nHidden = 0;
    for (int i = 0; i < 600; i++)
        nHidden += MakeEffect(0x0610)->m_bVisible == 0;
    EXPECT_NEAR(nHidden / 600.0, 2.0 / 3, 0.06);

    auto p = MakeEffect(0x0610);
    while (p->m_bVisible == 0)
        p = MakeEffect(0x0610);
    EXPECT_EQ(p->m_nLift, 200);
    // Forming: cycle 0 to its end, the frame 200 pixels up.
    CRect rFrame, rFx;
    CPoint ptCenter;
    p->GetCurrentFrameRect(rFrame, ptCenter, 0);
    p->CalculateFxRect(rFx, CPoint(100, 300), ptCenter, 0, rFrame.Width(), rFrame.Height());
    EXPECT_EQ(Edges(rFx), Edges(CRect(96, 300 - 4 - 200, 104, 300 + 4 - 200)));
    for (int i = 0; i < 3; i++)
        p->IncrementFrame();
    EXPECT_EQ(Cycle(*p), 1);
    // Falling 20 a step, then the strike at ground level.
    std::vector<int> lifts;
    while (Cycle(*p) == 1) {
        p->IncrementFrame();
        lifts.push_back(p->m_nLift);
    }
    EXPECT_EQ(lifts, (std::vector<int>{180, 160, 140, 120, 100, 80, 60, 40, 20, 0}));
    EXPECT_EQ(Cycle(*p), 2);
    EXPECT_EQ(p->m_bVisible, 1);
    for (int i = 0; i < 3; i++)
        p->IncrementFrame();
    EXPECT_EQ(p->m_bVisible, 0);
    // Hidden, it waits (no frame steps) until a roll forms it again, up high.
    int nSteps = 0;
    while (p->m_bVisible == 0 && nSteps < 2000) {
        EXPECT_EQ(Frame(*p), 0);
        p->IncrementFrame();
        nSteps++;
    }
    EXPECT_EQ(p->m_bVisible, 1);
    EXPECT_EQ(Cycle(*p), 0);
    EXPECT_EQ(p->m_nLift, 200);
}

TEST_F(EffectAnimationTest, EffectAnimationBlinking)
{
    // The web of variant 0x10: rises, lingers until 1 in 60 lets it fade,
    // and once faded shows again only after a roll of 1 in 30.
    auto pWeb = MakeEffect(0x0810);
    pWeb->m_bVisible = 1;
    for (int i = 0; i < 3; i++)
        pWeb->IncrementFrame();
    EXPECT_EQ(Cycle(*pWeb), 1);
    int nSteps = 0;
    while (Cycle(*pWeb) == 1 && nSteps++ < 5000)
        pWeb->IncrementFrame();
    EXPECT_EQ(Cycle(*pWeb), 2);
    for (int i = 0; i < 3; i++)
        pWeb->IncrementFrame();
    bool bHidden = false, bShownAgain = false;
    for (int i = 0; i < 2000 && !bShownAgain; i++) {
        bHidden = bHidden || pWeb->m_bVisible == 0;
        pWeb->IncrementFrame();
        bShownAgain = bHidden && pWeb->m_bVisible == 1;
    }
    EXPECT_TRUE(bShownAgain);
    EXPECT_EQ(Cycle(*pWeb), 0);

    // The glow of 0x0A11 toggles at every end and never shows by itself.
    auto pGlow = MakeEffect(0x0A11);
    pGlow->m_bVisible = 1;
    std::vector<int> shown;
    for (int i = 0; i < 9; i++) {
        pGlow->IncrementFrame();
        shown.push_back(pGlow->m_bVisible);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 0, 0, 0, 1, 1, 1, 0}));
}

TEST_F(EffectAnimationTest, EffectAnimationFrameWithSecondCell)
{
    // Effect 8 x 8 about (4, 4) over the shadow 16 x 4 about (8, 2).
    auto p = MakeEffect(0x0100);
    CRect rFrame;
    CPoint ptCenter;
    p->GetCurrentFrameRect(rFrame, ptCenter, 0);
    EXPECT_EQ(Edges(rFrame), Edges(CRect(0, 0, 16, 8)));
    EXPECT_EQ(ptCenter, CPoint(8, 4));
    // Lifted 10: the frame grows by the lift; the effect keeps its centre
    // (the frame is drawn 10 higher) and the shadow sits 10 lower in it, on
    // the ground.
    p->GetCurrentFrameRect(rFrame, ptCenter, -10);
    EXPECT_EQ(Edges(rFrame), Edges(CRect(0, 0, 16, 16)));
    EXPECT_EQ(ptCenter, CPoint(8, 4));
}

TEST_F(EffectAnimationTest, EffectAnimationDrawing)
{
    StartView();
    // A missing palette bitmap keeps the file's own colours; a present one
    // recolours the effect.
    ASSERT_TRUE(Draw(*MakeEffect(0x0003)));
    EXPECT_GT(Texel(0, 0) & 0xFF, 200u);
    ASSERT_TRUE(Draw(*MakeEffect(0x0004)));
    EXPECT_GT((Texel(0, 0) >> 16) & 0xFF, 200u);
    EXPECT_EQ(Texel(0, 0) & 0xFF, 0u);
    // Unlit effects ignore the light; lit ones take it on their cell.
    ASSERT_TRUE(Draw(*MakeEffect(0x0001), 0x808080));
    EXPECT_GT(Texel(0, 0) & 0xFF, 250u);
    auto pWeb = MakeEffect(0x0710);
    ASSERT_TRUE(Draw(*pWeb, 0x808080));
    EXPECT_EQ(pWeb->m_effectVidCell.m_rgbTint, 0x808080u);
    // The second cell is drawn under the effect (which its palette
    // recolours).
    ASSERT_TRUE(Draw(*MakeEffect(0x0100)));
    EXPECT_GT((Texel(0, 3) >> 16) & 0xFF, 200u) << "the shadow beside the effect";
    EXPECT_LT((Texel(6, 3) >> 16) & 0xFF, 200u) << "the effect over the shadow";
    EXPECT_EQ(Texel(6, 3) >> 24, 255u);
    // Hidden: nothing; outside the table: no file and an empty frame.
    pWeb->m_bVisible = 0;
    EXPECT_FALSE(Draw(*pWeb));
    auto pNothing = MakeEffect(0x0D00);
    CRect rFrame;
    CPoint ptCenter;
    pNothing->GetCurrentFrameRect(rFrame, ptCenter, 0);
    EXPECT_EQ(Edges(rFrame), Edges(CRect()));
    EXPECT_EQ(Name(pNothing->m_currentVidCell), "");
}

}  // namespace

// One creature drawn on a real GL context (SDL's offscreen driver): its
// sanctuary overlay goes through the area view's composed-cell path and
// lands, added over black, centred one pixel below its feet; nothing of it
// shows once the overlay is off.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "area/view_fixture.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"
#include "video/bam_writer.h"
#include "video/gl_context.h"

namespace {

class SpriteRenderGLTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        // "Sanctry": one 4 x 4 white frame centred at (2, 2).
        BamV1 bam;
        bam.frames.push_back(BamFrame{4, 4, 2, 2, true, Bytes(16, 1)});
        bam.sequences = {{1, 0}};
        bam.lookup = {0};
        bam.palette[1] = 0xFFFFFF;
        const Bytes bytes = WriteBamV1(bam);
        WriteOverride("Sanctry.bam", std::string(bytes.begin(), bytes.end()));
        // "STATES": 255 sequences of one 8 x 8 frame.
        BamV1 states;
        states.frames.push_back(BamFrame{8, 8, 4, 4, true, Bytes(64, 1)});
        for (uint16_t n = 0; n < 255; n++)
            states.sequences.push_back({1, n});
        states.lookup.assign(255, 0);
        states.palette[1] = 0xFFFFFF;
        const Bytes stateBytes = WriteBamV1(states);
        WriteOverride("STATES.bam", std::string(stateBytes.begin(), stateBytes.end()));
        Start();
        ASSERT_TRUE(glctx::StartRealContext());
        m_pOldVidMode = g_pVidMode;
        g_pVidMode = &m_vidMode;
    }
    void TearDown() override
    {
        g_pVidMode = m_pOldVidMode;
        VisGameTest::TearDown();
        DrawShutdown();
    }

    CVidMode m_vidMode;
    CVidMode* m_pOldVidMode = nullptr;
};

// The brightest channel of the pixels of a window rectangle.
uint32_t RenderGLBrightest(int32_t x, int32_t y, int32_t w, int32_t h)
{
    DrawFlush();
    uint32_t nMax = 0;
    for (uint32_t px : glctx::ReadBack(x, y, w, h))
        nMax = std::max({nMax, px & 0xFF, (px >> 8) & 0xFF, (px >> 16) & 0xFF});
    return nMax;
}

} // namespace

TEST_F(SpriteRenderGLTest, CreatureRenderOverlayPixelsOnScreen)
{
    area_writer::Area a;
    a.header.Ref(0x08, "OSRNDG").U16(0x10, 640).U16(0x12, 480);
    area_writer::Bytes bytes = area_writer::Write(a);
    auto* pArea = new CGameArea(0);
    CResRef name;
    name = "OSRNDG";
    pArea->SetResRef(name);
    ASSERT_TRUE(pArea->LoadFromData(bytes.data(), uint32_t(bytes.size())));
    search_bitmap::Install(*pArea, search_bitmap::Grid(40, 40, 1));
    CAreaVisibility& vis = pArea->GetVisibility();
    for (int32_t i = 0; i < vis.GetWidth() * vis.GetHeight(); i++)
        vis.MarkCellSeen(i, 1);
    m_pGame->SetArea(0, pArea);
    m_pGame->SetVisibleArea(0);
    ASSERT_TRUE(view_fixture::ActivateView(*pArea, CRect(0, 0, 256, 256)));

    const std::vector<uint8_t> record = cre_writer::Write(cre_writer::Creature{});
    auto* pSprite = new CGameSprite(record.data(), uint32_t(record.size()), "drawn");
    pSprite->AddToArea(pArea, CPoint(100, 100), 0, CGameArea::kListFront);
    pArea->AdoptActor(pSprite);
    pArea->UpdateObjectLists();
    pSprite->m_nSightedCountdown = 8;
    pSprite->SetOverlayShown(CGameSprite::kOverlaySanctuary, true);
    ASSERT_FALSE(pSprite->GetOverlayCell(CGameSprite::kOverlaySanctuary).m_cResCell.m_resRef.IsEmpty());

    DrawClear();
    pSprite->Render(pArea, &pArea->GetAreaView());
    // The frame covers (98, 99)-(101, 102): one pixel lower than its centre
    // at the feet.
    EXPECT_GT(RenderGLBrightest(99, 100, 2, 2), 0x80u);
    EXPECT_EQ(RenderGLBrightest(120, 120, 8, 8), 0u) << "nothing away from the creature";

    pSprite->SetOverlayShown(CGameSprite::kOverlaySanctuary, false);
    DrawClear();
    pSprite->Render(pArea, &pArea->GetAreaView());
    EXPECT_EQ(RenderGLBrightest(96, 96, 8, 8), 0u);
}

TEST_F(SpriteRenderGLTest, PortraitIconsRowsMarksAndFlashColour)
{
    const std::vector<CPoint> points = CGameSprite::GetPortraitIconPoints(CRect(10, 20, 50, 80), 5);
    const CPoint expected[5] = {{10, 80}, {23, 80}, {36, 80}, {10, 67}, {23, 67}};
    ASSERT_EQ(points.size(), 5u);
    for (int n = 0; n < 5; n++)
        EXPECT_EQ(points[size_t(n)], expected[n]) << n;

    const std::vector<uint8_t> record = cre_writer::Write(cre_writer::Creature{});
    auto* p = new CGameSprite(record.data(), uint32_t(record.size()), "portrayed");
    EXPECT_EQ(p->GetPortraitDamageColour(), 0x1E1E78u);
    p->SetHitFlash(true);
    EXPECT_EQ(p->GetPortraitDamageColour(), 0x1E1E00u | ((128 + 120) & 255));

    // Icons 0 and 1, the level-up mark and the dialog mark; icon 200 has no
    // sequence (200 + 65 is past the 255 the cell holds).
    p->AddPortraitIcon(0);
    p->AddPortraitIcon(1);
    p->AddPortraitIcon(200);
    p->m_bLevelUp = 1;
    p->m_bDialogMark = 1;
    DrawClear();
    p->RenderPortrait(CPoint(0, 0), CSize(64, 90), false, false, true, CRect(0, 0, 256, 256), false);
    EXPECT_EQ(p->GetPortraitIconsDrawn(), 4);
    // The first icon rests on the picture's bottom-left corner.
    EXPECT_GT(RenderGLBrightest(5, 40, 60, 60), 0x80u);
    // Another player's creature shows only the marks.
    OpenSession(1);
    for (uint8_t& nGranted : m_pGame->GetLocalPermissions().m_permissions)
        nGranted = 0;
    p->SetControllingPlayer(101);
    p->RenderPortrait(CPoint(0, 0), CSize(64, 90), false, false, true, CRect(0, 0, 256, 256), false);
    EXPECT_EQ(p->GetPortraitIconsDrawn(), 5);
}

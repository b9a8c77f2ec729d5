// The area view's viewport in a running application: zoom limits and the
// percent the game keeps, coordinates with their edges and the pointer over
// the world screen's panels, the smooth and direction scrolls on a clock of
// the test's own, the shake of the draw, and the per-tick update.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/Vistaron.h"
#include "area/area_fixture.h"
#include "area/area_writer.h"
#include "area/wed_writer.h"
#include "foundation/Numeric.h"
#include "messages/GameMessages.h"
#include "screens/world/ScreenWorld.h"
#include "sound/SoundMixer.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"
#include "video/gl_context.h"

namespace {

uint32_t s_nViewportNow = 0;

std::vector<int32_t> ViewportEdges(const CRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

uint32_t ViewportClock()
{
    return s_nViewportNow;
}

// Areas "OSTAR1" over layout OSTVP1 (20 x 10 tiles: 1280 x 640 pixels) or
// OSTVP2 (5 x 4 tiles: 320 x 256, smaller than the view), shown at a
// 400 x 300 screen rectangle.
class ViewportFixture : public AreaTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        for (const char* pszName : {"OSTVP1", "OSTVP2"}) {
            const uint16_t w = pszName[5] == '1' ? 20 : 5, h = pszName[5] == '1' ? 10 : 4;
            std::vector<uint8_t> b = wed_writer::Write({wed_writer::Grid(w, h, pszName)});
            std::string name = pszName;
            name += ".wed";
            WriteOverride(name, std::string(b.begin(), b.end()));
        }
        s_nViewportNow = 1000;
        CVistaron::SetScrollClock(&ViewportClock);
        Start();
    }

    void TearDown() override
    {
        m_pArea.reset();
        CVistaron::SetScrollClock(nullptr);
        AreaTest::TearDown();
        if (m_bGL)
            DrawShutdown();
    }

    // nWidth and nHeight size the area's own maps (the visibility map), 0 by
    // default.
    CVistaron* View(const char* pszLayout = "OSTVP1", const CRect& rScreen = CRect(0, 0, 400, 300),
                    uint16_t nWidth = 0, uint16_t nHeight = 0)
    {
        area_writer::Area a;
        a.header.Ref(0x08, pszLayout).U16(0x10, nWidth).U16(0x12, nHeight);
        m_pArea = LoadBytes(area_writer::Write(a));
        if (m_pArea == nullptr || !m_pArea->GetAreaView().Activate(rScreen))
            return nullptr;
        return &m_pArea->GetAreaView();
    }

    // A panel of the world screen's UI manager (which owns it).
    CUIPanel* AddWorldPanel(uint32_t nId, const CRect& r)
    {
        CUIManager* pManager = m_pApp->GetWorldScreen()->GetManager();
        auto* pPanel = new CUIPanel(pManager, nId, CPoint(r.left, r.top), CSize(r.Width(), r.Height()));
        pPanel->SetPosition(CPoint(r.left, r.top));
        pManager->AddPanel(pPanel);
        return pPanel;
    }

    static CPoint Position(const CVistaron& view)
    {
        int32_t x = -1, y = -1;
        view.GetViewPosition(x, y);
        return CPoint(x, y);
    }

    std::unique_ptr<CGameArea> m_pArea;
    CVidMode m_target;
    bool m_bGL = false;
};

class ViewZoomTest : public ViewportFixture {};
class ViewCoordinatesTest : public ViewportFixture {};
class ViewScrollTest : public ViewportFixture {};
class ViewShakeTest : public ViewportFixture {};
class ViewTickTest : public ViewportFixture {};

TEST_F(ViewZoomTest, ZoomIsClampedAndStoredInTruncatedPercent)
{
    CVistaron* pView = View();
    ASSERT_NE(pView, nullptr);
    struct Case {
        float fAsked, fZoom;
        int32_t nPercent;
    };
    // 1.15 as a float lies a hair below 1.15: the game keeps 114.
    for (const Case& c : {Case{2.0f, 1.15f, 114}, Case{0.1f, 0.55f, 55}, Case{0.8f, 0.8f, 80}}) {
        pView->SetZoom(c.fAsked);
        EXPECT_EQ(pView->GetZoom(), c.fZoom) << c.fAsked;
        EXPECT_EQ(m_pGame->GetZoomPercent(), c.nPercent) << c.fAsked;
    }
    // The same zoom again changes nothing, not even the game's percent.
    m_pGame->SetZoomPercent(0);
    pView->SetZoom(0.8f);
    EXPECT_EQ(m_pGame->GetZoomPercent(), 0);
    pView->AdjustZoom(1.0f);
    EXPECT_EQ(pView->GetZoom(), 1.15f);
    pView->AdjustZoom(-0.05f);
    EXPECT_EQ(pView->GetZoom(), 1.15f - 0.05f);
}

TEST_F(ViewZoomTest, ZoomKeepsTheCentreAndDisabledZoomIsRestored)
{
    CVistaron* pView = View();
    ASSERT_NE(pView, nullptr);
    pView->SetViewPosition(200, 100, true);
    // Centre (400, 250); at 0.55 the zoomed rectangle is 220 x 165.
    pView->SetZoom(0.55f);
    EXPECT_EQ(ViewportEdges(pView->GetZoomedRect()), ViewportEdges(CRect(0, 0, 220, 165)));
    EXPECT_EQ(Position(*pView), CPoint(290, 168));

    pView->SetZoom(0.8f);
    pView->EnableZoom(false);
    EXPECT_EQ(pView->GetZoom(), 1.0f);
    EXPECT_EQ(ViewportEdges(pView->GetZoomedRect()), ViewportEdges(CRect(0, 0, 400, 300)));
    pView->SetZoom(0.6f);
    pView->AdjustZoom(0.05f);
    EXPECT_EQ(pView->GetZoom(), 1.0f);
    pView->EnableZoom(true);
    EXPECT_EQ(pView->GetZoom(), 0.8f);
    EXPECT_EQ(ViewportEdges(pView->GetZoomedRect()), ViewportEdges(CRect(0, 0, 320, 240)));
}

TEST_F(ViewZoomTest, EveryStoredPercentComesBackUnchanged)
{
    // Loading an area gives the view the game's percent, and the view
    // stores its zoom back: the percent must not creep down by one.
    for (int32_t n = 55; n <= 114; ++n)
        EXPECT_EQ(int32_t(std::trunc(double(CVistaron::ZoomOfPercent(n)) * 100.0)), n);
}

TEST_F(ViewZoomTest, ViewRectangleNeedsABoundLayoutAndMovesASetTarget)
{
    CVistaron unbound;
    EXPECT_FALSE(unbound.SetViewRect(CRect(0, 0, 400, 300)));
    EXPECT_EQ(ViewportEdges(unbound.GetViewRect()), ViewportEdges(CRect()));

    CVistaron* pView = View();
    ASSERT_NE(pView, nullptr);
    pView->SetScrollDestination(CPoint(100, 100));
    EXPECT_TRUE(pView->SetViewRect(CRect(10, 20, 410, 320)));
    EXPECT_EQ(pView->GetScrollDestination(), CPoint(110, 120));
    pView->SetZoom(0.5f);  // clamped to 0.55
    EXPECT_TRUE(pView->SetViewRect(CRect(100, 100, 500, 400)));
    EXPECT_EQ(ViewportEdges(pView->GetZoomedRect()), ViewportEdges(CRect(55, 55, 275, 220)));
}

TEST_F(ViewCoordinatesTest, ConversionsKeepTheZoomedEdgesInside)
{
    CVistaron* pView = View("OSTVP1", CRect(100, 50, 500, 350));
    ASSERT_NE(pView, nullptr);
    pView->SetViewPosition(200, 100, true);
    struct Case {
        CPoint world, screen;
    };
    const Case cases[] = {
        {{200, 100}, {100, 50}},  // the top-left corner
        {{600, 400}, {500, 350}}, // the right and bottom edges are inside
        {{601, 100}, {-1, -1}},   // a pixel past the right edge
        {{300, 99}, {-1, -1}},    // above the top
    };
    for (const Case& c : cases)
        EXPECT_EQ(pView->WorldToScreen(c.world), c.screen) << c.world.x << "," << c.world.y;
    EXPECT_EQ(pView->ScreenToWorld(CPoint(500, 350)), CPoint(600, 400));
    EXPECT_EQ(pView->ScreenToWorld(CPoint(99, 200)), CPoint(-1, -1));

    // A panel under the pointer takes every point, wherever it lies.
    CUIPanel* pPanel = AddWorldPanel(90, CRect(0, 0, 50, 40));
    m_pApp->SetLastMousePosition(CPoint(10, 10));
    EXPECT_EQ(pView->ScreenToWorld(CPoint(300, 200)), CPoint(-1, -1));
    pPanel->SetActive(false);
    EXPECT_EQ(pView->ScreenToWorld(CPoint(300, 200)), CPoint(400, 250));
    pPanel->SetActive(true);
    m_pApp->SetLastMousePosition(CPoint(50, 10));  // the panel's right edge is outside it
    EXPECT_EQ(pView->ScreenToWorld(CPoint(300, 200)), CPoint(400, 250));
    m_pApp->GetWorldScreen()->GetManager()->SetActive(false);
    m_pApp->SetLastMousePosition(CPoint(10, 10));
    EXPECT_EQ(pView->ScreenToWorld(CPoint(300, 200)), CPoint(400, 250));
}

TEST_F(ViewCoordinatesTest, ZoomedPointsScaleFromTheScreenRectangle)
{
    CVistaron* pView = View("OSTVP1", CRect(100, 50, 500, 350));
    ASSERT_NE(pView, nullptr);
    pView->SetZoom(0.55f);  // zoomed rectangle (55, 27) - (275, 192)
    ASSERT_EQ(ViewportEdges(pView->GetZoomedRect()), ViewportEdges(CRect(55, 27, 275, 192)));
    int32_t x = 0, y = 0;
    pView->GetViewPosition(x, y);
    // (300 - 100) x 220 / 400 + 55 and (200 - 50) x 165 / 300 + 27.
    EXPECT_EQ(pView->ViewToZoomed(CPoint(300, 200)), CPoint(165, 109));
    EXPECT_EQ(pView->ScreenToWorldZoomed(CPoint(300, 200)), CPoint(110 + x, 82 + y));
}

TEST_F(ViewCoordinatesTest, ViewIsKeptInTheAreaAndASmallAreaIsCentred)
{
    CVistaron* pView = View();
    ASSERT_NE(pView, nullptr);
    struct Case {
        CPoint asked, shown;
    };
    // 1280 x 640 under a 400 x 300 view.
    for (const Case& c : {Case{{100, 200}, {100, 200}}, Case{{-5, -1}, {0, 0}}, Case{{2000, 900}, {880, 340}}})
    {
        pView->SetViewPosition(c.asked.x, c.asked.y, true);
        EXPECT_EQ(Position(*pView), c.shown) << c.asked.x;
        EXPECT_EQ(pView->GetScrollPosition(), CPoint(c.shown.x * 10000, c.shown.y * 10000));
    }
    // The world screen's bottom panel lets the last 50 rows scroll up
    // above it.
    m_pApp->GetWorldScreen()->SetBottomPanel(AddWorldPanel(91, CRect(0, 250, 400, 300)));
    pView->SetViewPosition(0, 900, true);
    EXPECT_EQ(Position(*pView), CPoint(0, 390));
    m_pApp->GetWorldScreen()->SetBottomPanel(nullptr);

    // 320 x 256 under 400 x 300: half the difference on each side.
    CVistaron* pSmall = View("OSTVP2");
    ASSERT_NE(pSmall, nullptr);
    pSmall->SetViewPosition(50, 50, false);
    EXPECT_EQ(Position(*pSmall), CPoint(-40, -22));
    EXPECT_TRUE(pSmall->IsViewMoved());
}

TEST_F(ViewScrollTest, SmoothScrollStepsByTheElapsedTime)
{
    struct Case {
        const char* pszWhat;
        CPoint target;
        int16_t nSpeed;
        uint32_t nLater;  // ms after the destination was set; 0 the clock went back
        CPoint shown;
        bool bArrived;
    };
    const Case cases[] = {
        {"across", {1000, 0}, 1, 50, {1, 0}, false},
        {"2 s count as 500 ms", {1000, 0}, 1, 2000, {10, 0}, false},
        {"clock back counts as 500 ms", {1000, 0}, 1, 0, {10, 0}, false},
        {"down", {0, 300}, 2, 500, {0, 15}, false},
        {"diagonal", {600, 300}, 1, 500, {7, 5}, false},
        {"arrives within a step", {9, 3}, 1, 500, {9, 3}, true},
        {"speed 0 at once", {600, 300}, 0, 10, {600, 300}, true},
    };
    for (const Case& c : cases) {
        CVistaron* pView = View();
        ASSERT_NE(pView, nullptr);
        s_nViewportNow = 5000;
        pView->SetScrollDestination(c.target);
        s_nViewportNow = c.nLater == 0 ? 4000 : 5000 + c.nLater;
        pView->ScrollToward(c.target.x, c.target.y, c.nSpeed);
        EXPECT_EQ(Position(*pView), c.shown) << c.pszWhat;
        EXPECT_EQ(pView->HasScrollDestination(), !c.bArrived) << c.pszWhat;
        if (c.bArrived) {
            EXPECT_EQ(pView->GetScrollPosition(), CPoint(c.shown.x * 10000, c.shown.y * 10000)) << c.pszWhat;
        }
    }
}

TEST_F(ViewScrollTest, TargetsBeyondTheAreaArriveAndClearThroughTheDraw)
{
    CVistaron* pView = View();
    ASSERT_NE(pView, nullptr);
    // Scrolling runs before the draw asks whether the view is ready.
    pView->Deactivate();
    pView->SetViewPosition(100, 60, true);
    for (CPoint target : {CPoint(-50, -30), CPoint(5000, 5000)}) {
        pView->SetScrollDestination(target);
        pView->SetScrollSpeed(3);
        int32_t nFrames = 0;
        while (pView->HasScrollDestination() && nFrames < 1000) {
            s_nViewportNow += 33;
            EXPECT_EQ(pView->Render(&m_target, 0, nullptr), 0);
            nFrames++;
        }
        EXPECT_FALSE(pView->HasScrollDestination()) << target.x;
        EXPECT_EQ(Position(*pView), target.x < 0 ? CPoint(0, 0) : CPoint(880, 340));
    }
}

TEST_F(ViewScrollTest, NegativeSpeedGlidesByAShareOfTheDistance)
{
    CVistaron* pView = View();
    ASSERT_NE(pView, nullptr);
    pView->SetScrollDestination(CPoint(100, 50));
    // Steps of a fifth of the distance (truncated), until one axis has no
    // whole step left: then the view jumps to the target.
    const CPoint expected[] = {{20, 10}, {36, 18}, {48, 24}, {58, 29}, {66, 33}, {72, 36}, {77, 38},
                               {81, 40}, {84, 42}, {87, 43}, {89, 44}, {91, 45}, {92, 46}, {100, 50}};
    for (const CPoint& pt : expected) {
        pView->ScrollToward(100, 50, -5);
        EXPECT_EQ(Position(*pView), pt);
    }
    EXPECT_FALSE(pView->HasScrollDestination());
}

TEST_F(ViewScrollTest, DirectionScrollFollowsTheOptionsSpeedAndSlowDown)
{
    CVistaron* pView = View();
    ASSERT_NE(pView, nullptr);
    m_pGame->GetOptions().m_scrollSpeed = 36;  // "Mouse Scroll Speed"
    const int32_t v = 36;
    pView->SetViewPosition(400, 200, true);
    pView->SetScrollDestination(CPoint(0, 0));

    // Direction 9 moves nothing but takes the time: the next step has 50 ms.
    s_nViewportNow += 400;
    pView->ScrollByDirection(9);
    EXPECT_EQ(Position(*pView), CPoint(400, 200));
    EXPECT_TRUE(pView->HasScrollDestination());
    s_nViewportNow += 50;
    pView->ScrollByDirection(3);
    EXPECT_EQ(Position(*pView), CPoint(400 + v, 200));
    EXPECT_FALSE(pView->HasScrollDestination());
    s_nViewportNow += 50;
    pView->ScrollByDirection(6);  // down-left: 3/4 across, 1/2 down
    EXPECT_EQ(Position(*pView), CPoint(400 + v - v * 3 / 4, 200 + v / 2));

    // From rest: nothing at 15, a fifteenth more each tick. A step up of
    // 3/4 of the speed in 1/10000 pixel, truncated from 200 pixels down.
    pView->SetViewPosition(400, 200, true);
    pView->SetScrollSlowDown(15);
    for (int32_t nTick = 0; nTick <= 15; ++nTick) {
        s_nViewportNow += 50;
        pView->ScrollByDirection(1);
        const int32_t nStep = 7500 * (v * nTick / 15);
        EXPECT_EQ(Position(*pView), CPoint(400, (200 * 10000 - nStep) / 10000)) << nTick;
        pView->SetViewPosition(400, 200, true);
        pView->AIUpdate();
    }
    EXPECT_EQ(pView->GetScrollSlowDown(), 0);
}

TEST_F(ViewShakeTest, ShakeFollowsTheWorldClockAndEndsAtZeroOffsets)
{
    CVistaron* pView = View();
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(glctx::StartRealContext());
    m_bGL = true;
    m_pGame->GetWorldTimer().StartTime();
    pView->SetViewPosition(200, 100, true);
    pView->StartScreenShake(true, 4, CPoint(4, 2));
    ASSERT_EQ(pView->GetShakeOffset(), CPoint(4096, 2048));

    // Under a halt the shake stands still.
    m_pGame->StartHalt(3, -1);
    pView->Render(&m_target, 0, nullptr);
    EXPECT_EQ(pView->GetShakeOffset(), CPoint(4096, 2048));
    EXPECT_EQ(pView->GetRenderOrigin(), CPoint(200, 100));
    m_pGame->StartHalt(0, -1);

    // Seed 7 draws 0, 1, 0, 0, 0, 0, 1, 0 from RandomRange (2). A positive
    // offset shrinks by its step in ticks 0-3 of 8 (and keeps its side on a
    // draw of 1); every other offset flips.
    struct Tick {
        CPoint shown, offset;
    };
    const Tick ticks[16] = {
        {{204, 102}, {3072, -1536}}, {{203, 98}, {2048, 1536}}, {{202, 101}, {1024, 1024}},
        {{201, 101}, {0, -512}},     {{200, 99}, {0, 512}},     {{200, 100}, {0, -512}},
        {{200, 99}, {0, 512}},       {{200, 100}, {0, -512}},   {{200, 99}, {0, 512}},
        {{200, 100}, {0, 0}},        {{200, 100}, {0, 0}},      {{200, 100}, {0, 0}},
        {{200, 100}, {0, 0}},        {{200, 100}, {0, 0}},      {{200, 100}, {0, 0}},
        {{200, 100}, {0, 0}}};
    SeedRandom(7);
    for (uint32_t t = 0; t < 16; ++t) {
        m_pGame->GetWorldTimer().SetGameTime(t);
        EXPECT_EQ(pView->Render(&m_target, 0, nullptr), 1);
        EXPECT_EQ(pView->GetRenderOrigin(), ticks[t].shown) << t;
        const CPoint& pt = ticks[t].shown;
        EXPECT_EQ(ViewportEdges(pView->GetWorldViewRect()), ViewportEdges(CRect(pt.x, pt.y, pt.x + 400, pt.y + 300)));
        EXPECT_EQ(pView->GetShakeOffset(), ticks[t].offset) << t;
        EXPECT_EQ(Position(*pView), CPoint(200, 100)) << t;
        EXPECT_EQ(pView->IsShaking(), t < 9) << t;
    }
}

TEST_F(ViewShakeTest, ShakeWithoutDurationEndsAtOnce)
{
    CVistaron* pView = View();
    ASSERT_NE(pView, nullptr);
    pView->StartScreenShake(true, 0, CPoint(50, -50));
    EXPECT_FALSE(pView->IsShaking());
    EXPECT_EQ(pView->GetShakeOffset(), CPoint(0, 0));
    // An amplitude smaller than its duration still decays by 1 a step.
    pView->StartScreenShake(true, 60000, CPoint(1, 0));
    EXPECT_TRUE(pView->IsShaking());
    EXPECT_EQ(pView->GetShakeOffset(), CPoint(1024, 0));
}

TEST_F(ViewTickTest, TickCountsDownMovesTheListenerAndStepsTheFade)
{
    CVistaron* pView = View("OSTVP1", CRect(0, 0, 400, 300), 1280, 640);
    ASSERT_NE(pView, nullptr);
    CSoundMixer* pMixer = m_pApp->GetSoundMixer();
    ASSERT_NE(pMixer, nullptr);
    CVidMode* pVidMode = *m_pApp->GetVideoModeMember();
    ASSERT_NE(pVidMode, nullptr);
    pVidMode->SetFade(1, 0);  // fading out over the current length
    const uint8_t nFade = pVidMode->GetFade();
    ASSERT_GT(nFade, 0);

    // The centre (500, 270) lies in an explored cell: the listener stands on it.
    CAreaVisibility& vis = m_pArea->GetVisibility();
    ASSERT_EQ(vis.GetWidth(), 41);
    vis.SetCellExplored(8 * vis.GetWidth() + 15);
    pView->SetViewPosition(300, 120, true);
    pView->SetScrollSlowDown(2);
    pView->AIUpdate();
    CPoint ptListener;
    int z = 0;
    pMixer->GetListenPosition(ptListener, z);
    EXPECT_EQ(ptListener, CPoint(500, 270));
    EXPECT_FALSE(pView->IsViewMoved());
    EXPECT_EQ(pView->GetScrollSlowDown(), 1);
    EXPECT_EQ(pVidMode->GetFade(), nFade - 1);

    // Unmoved, the listener stays where the game put it.
    pMixer->SetListenPosition(7, 8, z);
    pView->AIUpdate();
    pView->AIUpdate();
    pMixer->GetListenPosition(ptListener, z);
    EXPECT_EQ(ptListener, CPoint(7, 8));
    EXPECT_EQ(pView->GetScrollSlowDown(), 0);
}

} // namespace

namespace {

// The frames a scripted pan from centre (300, 250) to centre (900, 450)
// takes at the script's speed, the view drawn every 33 ms; the view's
// positions on the way go to pPath.
int32_t PanFrames(CVidMode& target, CVistaron& view, uint8_t nSpeed, std::vector<CPoint>* pPath)
{
    CMessageMoveView pan(CResRef(), 300, 250, 900, 450, nSpeed, -1, -1);
    pan.Run();
    // Only the glide is wanted of the draw: without its layers it draws
    // nothing.
    view.Deactivate();
    int32_t nFrames = 0;
    while (view.HasScrollDestination() && nFrames < 10000) {
        s_nViewportNow += 33;
        view.Render(&target, 0, nullptr);
        int32_t x = 0, y = 0;
        view.GetViewPosition(x, y);
        if (pPath != nullptr)
            pPath->push_back(CPoint(x, y));
        nFrames++;
    }
    return nFrames;
}

}  // namespace

TEST_F(ViewScrollTest, ScriptedPanArrivesOverFramesAtTheScriptsSpeed)
{
    ASSERT_NE(View(), nullptr);
    CGameArea* pArea = m_pArea.release();
    m_pGame->SetArea(0, pArea);
    m_pGame->SetVisibleArea(0);
    CVistaron& view = pArea->GetAreaView();
    std::vector<CPoint> path;
    const int32_t nSlow = PanFrames(m_target, view, 4, &path);
    // It starts centred on the start, never jumps, and ends centred on the
    // end (the view is 400 x 300).
    ASSERT_GT(path.size(), 2u);
    EXPECT_FALSE(view.HasScrollDestination());
    EXPECT_EQ(path.back(), CPoint(700, 300));
    EXPECT_GT(path.front().x, 100);
    EXPECT_LT(path.front().x, 700);
    // x only grows; y may pass its end by less than a step before it
    // settles there.
    for (size_t n = 1; n < path.size(); n++) {
        EXPECT_GE(path[n].x, path[n - 1].x) << n;
        EXPECT_GE(path[n].y, 100) << n;
        EXPECT_LE(path[n].y, 302) << n;
    }
    // Twice the speed, about half the frames; speed 0 jumps in one.
    const int32_t nFast = PanFrames(m_target, view, 8, nullptr);
    EXPECT_LT(nFast, nSlow);
    EXPECT_GE(nFast * 2, nSlow - 2);
    EXPECT_EQ(PanFrames(m_target, view, 0, nullptr), 1);
    m_pGame->SetArea(0, nullptr);
}

// Over unexplored ground the listener goes to the nearest explored point:
// the nearest point of the nearest explored cell, found across rows and
// columns, at the map's edge too.
TEST_F(ViewTickTest, ListenerExploredPointNearestTheCentreOfTheView)
{
    CVistaron* pView = View("OSTVP1", CRect(0, 0, 400, 300), 1280, 640);
    ASSERT_NE(pView, nullptr);
    CSoundMixer* pMixer = m_pApp->GetSoundMixer();
    ASSERT_NE(pMixer, nullptr);
    CAreaVisibility& vis = m_pArea->GetVisibility();
    const int32_t w = vis.GetWidth();
    ASSERT_EQ(w, 41);
    struct Case {
        const char* pszWhat;
        std::vector<CPoint> explored;  // cells
        CPoint listener;               // for the centre (500, 270)
    } const cases[] = {
        {"nothing explored: the centre", {}, CPoint(500, 270)},
        {"one cell up and left", {{10, 2}}, CPoint(351, 95)},
        {"the nearer of two", {{10, 2}, {15, 12}}, CPoint(500, 384)},
        {"straight right", {{10, 2}, {15, 12}, {17, 8}}, CPoint(544, 270)},
        {"the map's first cell", {{0, 0}}, CPoint(31, 31)},
    };
    for (const Case& c : cases) {
        for (int32_t n = 0; n < w * vis.GetHeight(); n++)
            vis.ClearCellExplored(n);
        for (const CPoint& cell : c.explored)
            vis.SetCellExplored(cell.y * w + cell.x);
        pView->SetViewPosition(0, 0, true);
        pView->SetViewPosition(300, 120, true);
        pView->AIUpdate();
        CPoint ptListener;
        int z = 0;
        pMixer->GetListenPosition(ptListener, z);
        EXPECT_EQ(ptListener, c.listener) << c.pszWhat;
    }
}

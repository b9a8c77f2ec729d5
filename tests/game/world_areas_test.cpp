// The loaded areas' part of the world screen's tick: the keep-alive count
// and the unloading of an area the party left, the master-area rule, the
// hover picked from the portraits, the middle-button cursor and the
// weather's catch-up after passed time.

#include <functional>

#include "area/AreaObjects.h"
#include "game/GameOptions.h"
#include "game/state_fixture.h"
#include "resource/ResourceIndex.h"
#include "screens/world/ScreenWorld.h"
#include "tests/area/wed_writer.h"
#include "ui/GameCursor.h"
#include "ui/UIControl.h"
#include "ui/UIControlGroundItem.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"

namespace {

class WorldAreasTest : public GameOnScreenTest {
protected:
    void SetUp() override
    {
        GameOnScreenTest::SetUp();
        // No party here: the tick would otherwise start the game over.
        m_pGame->SetNoGameOver(true);
        m_pWorld = m_pApp->GetWorldScreen();
    }

    void Ticks(int n, bool bActive = true)
    {
        for (int i = 0; i < n; i++)
            m_pWorld->TimerUpdateWorld(bActive);
    }

    // An area of that name in slot 1 that a party member entered and left.
    CGameArea* LeftArea(const char* pszName = "OSTAR2")
    {
        CGameArea* pArea = LoadAreaAs(1, pszName);
        pArea->OnPartyMemberEnter();
        return pArea;
    }

    CScreenWorld* m_pWorld = nullptr;
};

}  // namespace

TEST_F(WorldAreasTest, WorldAreasEmptyAreaLivesFifteenTicksThenUnloads)
{
    CGameArea* pArea = LeftArea();
    Ticks(1);
    EXPECT_EQ(pArea->m_nKeepAlive, 15);
    pArea->OnPartyMemberLeave();
    Ticks(15);
    ASSERT_EQ(m_pGame->GetArea(1), pArea);
    EXPECT_EQ(pArea->m_nKeepAlive, 0);
    Ticks(1);
    EXPECT_EQ(m_pGame->GetArea(1), nullptr);
    // The one on screen was never counted (255): it stays.
    EXPECT_EQ(m_pGame->GetArea(0), m_pArea);
}

TEST_F(WorldAreasTest, WorldAreasWhatKeepsAnEmptyAreaLoaded)
{
    struct Case {
        const char* pszWhat;
        std::function<void(CGameArea*)> keep;
    } cases[] = {
        {"kept name", [&](CGameArea*) { m_pGame->SetKeptAreaName("ostar2"); }},
        {"master", [&](CGameArea* pArea) { m_pGame->SetMasterArea(pArea); }},
        {"unload block", [&](CGameArea*) { m_pWorld->SetUnloadBlockDelay(100); }},
        {"after a dialog", [&](CGameArea*) { m_pWorld->SetPostDialogDelay(100); }},
        {"game-over countdown", [&](CGameArea*) { m_pGame->SetGameOverCountdown(100); }},
        {"game-over flag", [&](CGameArea*) { m_pGame->GetGameMode().m_bCutsceneRunning = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CGameArea* pArea = LeftArea();
        pArea->OnPartyMemberLeave();
        c.keep(pArea);
        Ticks(20);
        EXPECT_EQ(m_pGame->GetArea(1), pArea);
        m_pGame->SetKeptAreaName("");
        m_pGame->SetMasterArea(nullptr);
        m_pWorld->SetUnloadBlockDelay(0);
        m_pWorld->SetPostDialogDelay(0);
        m_pGame->SetGameOverCountdown(0);
        m_pGame->GetGameMode().m_bCutsceneRunning = 0;
        // A kept or master area starts its 15 ticks only now.
        Ticks(16);
        EXPECT_EQ(m_pGame->GetArea(1), nullptr);
    }
}

TEST_F(WorldAreasTest, WorldAreasUnloadingTheVisibleAreaShowsAnother)
{
    CGameArea* pOther = LeftArea();
    m_pArea->OnPartyMemberEnter();
    m_pArea->OnPartyMemberLeave();
    m_pArea->SetObjectUnderCursor(7);
    Ticks(1);
    EXPECT_EQ(m_pGame->GetArea(0), nullptr);
    EXPECT_EQ(m_pGame->GetVisibleArea(), pOther);
    EXPECT_TRUE(pOther->IsActive());
}

TEST_F(WorldAreasTest, WorldAreasPartyInAR4500MakesItTheMaster)
{
    MakeParty({0, 0});
    CGameArea* pOther = LoadAreaAs(2, "OSTAR3");
    m_pGame->SetMasterArea(pOther);
    // Uncounted since its load (255): not yet.
    CGameArea* pArea = LoadAreaAs(1, "AR4500");
    Ticks(1);
    EXPECT_EQ(m_pGame->GetMasterArea(), pOther);
    pArea->OnPartyMemberEnter();
    Ticks(1);
    EXPECT_EQ(m_pGame->GetMasterArea(), pArea);
    EXPECT_EQ(pArea->m_nKeepAlive, 15);
}

TEST_F(WorldAreasTest, WorldAreasPortraitUnderThePointerIsPicked)
{
    const std::vector<int32_t> ids = MakeParty({0x800, 0});  // a dead member, a living one elsewhere
    CUIManager* pManager = m_pWorld->GetManager();
    auto* pPanel = new CUIPanel(pManager, CScreenBase::kPortraitPanel, CPoint(900, 0), CSize(100, 400));
    pPanel->SetPosition(CPoint(900, 0));
    for (uint32_t n = 0; n < 2; n++) {
        auto* pPortrait = new CUIControlBase(pPanel, n);
        pPortrait->SetPosition(CPoint(900, int32_t(n) * 100));
        pPortrait->SetSize(CSize(100, 100));
        pPanel->AddControl(pPortrait);
    }
    pManager->AddPanel(pPanel);
    struct Case {
        CPoint pt;
        bool bActive;
        bool bHidden;
        int32_t nHovered;
        uint8_t bPicked;
    } cases[] = {
        {{950, 50}, true, false, ids[0], 1},   // the dead member counts wherever it lies
        {{950, 150}, true, false, -1, 0},      // a living one must stand in the area
        {{850, 50}, true, false, -1, 0},       // beside the panel
        {{950, 50}, true, true, -1, 0},        // interface hidden
        {{950, 50}, false, false, -1, 1},      // a screen over the world: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pt.x << "," << c.pt.y);
        m_pArea->SetCursorObject(-1);
        m_pArea->m_bHoverPicked = 1;
        if (c.bHidden)
            m_pWorld->HideInterface();
        g_pMesoth->SetLastMousePosition(c.pt);
        Ticks(1, c.bActive);
        EXPECT_EQ(m_pArea->GetObjectUnderCursor(), c.nHovered);
        EXPECT_EQ(m_pArea->m_bHoverPicked, c.bPicked);
        m_pWorld->ShowInterface();
    }
}

TEST_F(WorldAreasTest, WorldAreasMiddleButtonCursorAndWeatherCatchUp)
{
    CGameCursor* pCursor = m_pApp->GetCursor();
    ASSERT_NE(pCursor, nullptr);
    m_pWorld->OnMButtonDown(10, 10);
    Ticks(1, false);
    EXPECT_EQ(pCursor->GetCursorNumber(), 44);
    m_pWorld->OnMButtonUp(10, 10);
    pCursor->SetCursor(0, false, -1);
    Ticks(1);
    EXPECT_EQ(pCursor->GetCursorNumber(), 0);

    // Rain begun now and the clock jumped by three fade steps: the passed
    // time brings the rain to its full intensity at once.
    CAreaWeather& weather = m_pWorld->GetWeather();
    CTimerWorld& timer = m_pGame->GetWorldTimer();
    m_pGame->GetOptions().m_bWeatherEnabled = 1;
    weather.SetWeather(m_pArea, timer.GetGameTime(), CAreaWeather::kRain);
    ASSERT_EQ(weather.GetKind(), CAreaWeather::kRain);
    ASSERT_EQ(weather.GetIntensity(), 0);
    timer.SetGameTime(timer.GetGameTime() + 3 * CAreaWeather::kStep);
    Ticks(1);
    EXPECT_LT(weather.GetIntensity(), 12);  // one step at most without the catch-up
    m_pWorld->AddPendingPassedTime(4500);
    Ticks(1);
    EXPECT_EQ(weather.GetIntensity(), 12);
    EXPECT_EQ(m_pArea->GetPassedTime(), 4500u);
}

TEST_F(WorldAreasTest, WorldAreasGroundItemUnderThePointerIsPicked)
{
    CGameContainer* pPile = m_pArea->MakeGroundPile(CPoint(100, 100));
    ASSERT_NE(pPile, nullptr);
    CUIManager* pManager = m_pWorld->GetManager();
    auto* pPanel = new CUIPanel(pManager, 32, CPoint(0, 600), CSize(600, 60));
    pPanel->SetPosition(CPoint(0, 600));
    // Control 2 shows nothing, 3 an item of the pile, 4 an item of a
    // container that is gone.
    CUIControlButtonToggleWorldP32C1* buttons[3];
    for (uint32_t n = 0; n < 3; n++) {
        buttons[n] = new CUIControlButtonToggleWorldP32C1(pPanel, 2 + n);
        buttons[n]->SetPosition(CPoint(int32_t(n) * 60, 600));
        buttons[n]->SetSize(CSize(60, 60));
        pPanel->AddControl(buttons[n]);
    }
    CResRef glaive;
    glaive = "GLAIVE";
    buttons[1]->SetItem(glaive);
    buttons[1]->SetContainer(pPile->GetId());
    buttons[2]->SetItem(glaive);
    buttons[2]->SetContainer(0x7FFF0000);
    pManager->AddPanel(pPanel);

    struct Case {
        int32_t x;
        int32_t nHovered;
        uint8_t bPicked;
    } cases[] = {{90, pPile->GetId(), 1}, {30, -1, 0}, {150, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        m_pArea->SetCursorObject(-1);
        m_pArea->m_nHoverTarget = -1;
        g_pMesoth->SetLastMousePosition(CPoint(c.x, 620));
        Ticks(1);
        EXPECT_EQ(m_pArea->GetObjectUnderCursor(), c.nHovered);
        EXPECT_EQ(m_pArea->m_nHoverTarget, c.nHovered);
        EXPECT_EQ(m_pArea->m_bHoverPicked, c.bPicked);
        EXPECT_EQ(buttons[1]->IsHoverFrameShown(), c.bPicked != 0);
    }
}

namespace {

// The fixture area loaded again with its layout, so that its view takes
// rectangles.
class WorldAreasViewTest : public GameOnScreenTest {
protected:
    void SetUp() override
    {
        GameOnScreenTest::SetUp();
        const wed_writer::Bytes wed = wed_writer::Write({wed_writer::Grid(10, 8, "OSTGRND")});
        WriteOverride("OSTAR1.wed", std::string(wed.begin(), wed.end()));
        RescanOverrides("OSTAR1", "wed");
        m_pArea = ShowArea();
    }
};

}  // namespace

TEST_F(WorldAreasViewTest, WorldAreasViewTakesTheScreenLessTheSideBars)
{
    CScreenWorld* pWorld = m_pApp->GetWorldScreen();
    CUIManager* pManager = pWorld->GetManager();
    auto* pLeft = new CUIPanel(pManager, CScreenBase::kSidePanel, CPoint(0, 0), CSize(60, 400));
    auto* pRight = new CUIPanel(pManager, CScreenBase::kPortraitPanel, CPoint(900, 0), CSize(80, 400));
    pManager->AddPanel(pLeft);
    pManager->AddPanel(pRight);
    const int32_t w = g_draw.nUIWidth, h = g_draw.nUIHeight;
    struct Case {
        bool bLeft, bRight, bHidden;
        CRect r;
    } cases[] = {
        {true, true, false, CRect(60, 0, w - 80, h)},
        {false, true, false, CRect(0, 0, w - 80, h)},
        {true, false, false, CRect(60, 0, w, h)},
        {true, true, true, CRect(0, 0, w, h)},
    };
    for (const Case& c : cases) {
        pLeft->SetActive(c.bLeft);
        pRight->SetActive(c.bRight);
        if (c.bHidden)
            pWorld->HideInterface();
        pWorld->TimerUpdateWorld(false);
        const CRect& r = m_pArea->GetAreaView().GetViewRect();
        EXPECT_EQ(r.left, c.r.left);
        EXPECT_EQ(r.right, c.r.right);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.bottom, h);
        pWorld->ShowInterface();
    }
}

// The world screen in the running program: its drawing and view rectangle,
// and the road from the main menu's load to a walk on OSTAR1's ground,
// read back from the offscreen frames.

#include <cstdlib>

#include "app/install/install_writer.h"
#include "app/install/load_resources.h"
#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "one_member_save.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameObject.h"
#include "ui/UIControlTextDisplay.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"

namespace {

using namespace start_resources;

class WorldRoadTest : public OneMemberSaveTest {
protected:
    // The main menu, the main campaign's load screen, the one save loaded.
    void LoadTheSave()
    {
        ASSERT_TRUE(install_writer::WriteGroundLayout(std::filesystem::path(m_dir / "install") / "override"));
        StartToMenu();
        WriteSave(load_resources::kHomeSaveFolder, OneMemberSave());
        ClickThroughToLoad();
        Step();
        ASSERT_EQ(Active(), static_cast<CEngine*>(World()));
    }
    CScreenWorld* World() const { return m_pApp->GetWorldScreen(); }
    static uint32_t Rgb(const std::vector<uint32_t>& px, const CPoint& pt)
    {
        return px[size_t(pt.y) * kWidth + size_t(pt.x)] & 0xFFFFFF;
    }
};

using WorldDrawing = WorldRoadTest;
using WorldScreenRoad = WorldRoadTest;
using WorldAutoPauseFade = WorldRoadTest;

}  // namespace

TEST_F(WorldDrawing, WithoutAnAreaTheViewIsTheScreenAndOnlyTheInterfaceDraws)
{
    StartToMenu();
    CRect rView;
    EXPECT_EQ(&World()->GetViewRect(rView), &rView);
    EXPECT_EQ(rView, CRect(0, 0, g_draw.nUIWidth, g_draw.nUIHeight));
    // Nothing to draw for a preview, and a frame with the interface only.
    World()->DrawAreaForPreview(nullptr);
    World()->Render();
}

TEST_F(WorldDrawing, APreviewLeavesViewAndScissorAsTheyWere)
{
    LoadTheSave();
    Step();
    CGameArea* pArea = GameObject()->GetVisibleArea();
    ASSERT_NE(pArea, nullptr);
    CVistaron& view = pArea->GetAreaView();
    int32_t x0 = 0, y0 = 0;
    view.GetViewPosition(x0, y0);
    const CRect rBefore = view.GetViewRect();
    World()->DrawAreaForPreview(nullptr);
    int32_t x = 0, y = 0;
    view.GetViewPosition(x, y);
    EXPECT_EQ(CPoint(x, y), CPoint(x0, y0));
    EXPECT_EQ(view.GetViewRect(), rBefore);
    CRect rView;
    EXPECT_EQ(World()->GetViewRect(rView), rBefore);
}

TEST_F(WorldScreenRoad, TheGroundShowsAndAClickWalksTheMemberThere)
{
    LoadTheSave();
    Step();
    CGameArea* pArea = GameObject()->GetVisibleArea();
    ASSERT_NE(pArea, nullptr);
    CVistaron& view = pArea->GetAreaView();
    const std::vector<uint32_t> px = Step();
    const CRect rView = view.GetViewRect();
    ASSERT_GT(rView.Width(), 0);
    // The ground's colour (red in the low byte of the read-back) inside the
    // view, on a spot the member sees, clear of its own drawing.
    const CPoint ptGround = view.WorldToScreen(CPoint(360, 340));
    ASSERT_NE(ptGround, CPoint(-1, -1));
    ASSERT_TRUE(rView.PtInRect(ptGround));
    const uint32_t nGround = install_writer::kGroundColor;
    const uint32_t nSeen = Rgb(px, ptGround);
    EXPECT_EQ(nSeen & 0xFF, nGround >> 16 & 0xFF);
    EXPECT_EQ(nSeen >> 8 & 0xFF, nGround >> 8 & 0xFF);
    EXPECT_EQ(nSeen >> 16 & 0xFF, nGround & 0xFF);

    CGameObject* pMember = Member();
    ASSERT_NE(pMember, nullptr);
    const CPoint ptClick = view.WorldToScreen(CPoint(380, 330));
    Click(ptClick.x, ptClick.y);
    for (int n = 0; n < 150 && pMember->GetPosition() != CPoint(380, 330); n++)
        Step();
    EXPECT_LT(std::abs(pMember->GetPosition().x - 380) + std::abs(pMember->GetPosition().y - 330), 16);
}

TEST_F(WorldAutoPauseFade, AFadedScreenComesBackAfter300RunningTicksAtOnceInADialog)
{
    LoadTheSave();
    CVidMode* pVidMode = m_pApp->GetVideoMode();
    ASSERT_NE(pVidMode, nullptr);
    auto fadeOut = [&] {
        pVidMode->SetFade(1, 0);
        while (!pVidMode->IsFadedOut())
            pVidMode->StepFade();
    };
    auto tick = [&] {
        m_pApp->TimerUpdate(0, 0, 0, 0, 0);
    };
    ASSERT_TRUE(GameObject()->GetWorldTimer().IsActive());
    // Faded out and staying so: a step of the fade leaves it black.
    auto stillBlack = [&] {
        pVidMode->StepFade();
        return pVidMode->IsFadedOut();
    };
    fadeOut();
    for (int n = 0; n < 299; n++)
        tick();
    EXPECT_TRUE(stillBlack());
    tick();
    EXPECT_FALSE(stillBlack());
    // A stopped clock holds the guard: the screen stays black.
    fadeOut();
    GameObject()->GetWorldTimer().StopTime();
    for (int n = 0; n < 310; n++)
        tick();
    EXPECT_TRUE(stillBlack());
    // In a dialog mode a black screen is faded back on the next tick.
    GameObject()->GetGameMode().m_nMode = CGameMode::kModeDialog;
    tick();
    EXPECT_FALSE(stillBlack());
}

namespace {
using WorldTickStepsOnScreen = WorldRoadTest;
}  // namespace

TEST_F(WorldTickStepsOnScreen, PanelsFollowTheModeOnlyWhileTheScreenIsActive)
{
    LoadTheSave();
    CUIPanel* pBar = World()->GetManager()->GetPanel(3);
    ASSERT_NE(pBar, nullptr);
    ASSERT_TRUE(pBar->IsEnabled());
    // A mode without the action bar's bit (0x20).
    GameObject()->GetGameMode().m_nMode = 0x4;
    World()->TimerUpdateWorld(false);
    EXPECT_TRUE(pBar->IsEnabled());
    World()->TimerUpdateWorld(true);
    EXPECT_FALSE(pBar->IsEnabled());
    GameObject()->GetGameMode().m_nMode = CGameMode::kModeNone;
    World()->TimerUpdateWorld(true);
    EXPECT_TRUE(pBar->IsEnabled());
}

namespace {
using MessageWindowRoad = WorldRoadTest;
}  // namespace

TEST_F(MessageWindowRoad, ThePauseKeyStopsTheClockAndTheMessageWindowDrawsTheLine)
{
    LoadTheSave();
    Step();
    CTimerWorld& clock = GameObject()->GetWorldTimer();
    ASSERT_TRUE(clock.IsActive());
    CUIControlTextDisplay* pText = World()->GetMessageText();
    ASSERT_NE(pText, nullptr);
    const int32_t nLines = pText->GetLineCount();
    // The small message window's place in the generated panels.
    const CRect rWindow(262, 600, 762, 700);
    // Every frame redraws every control, as the program's video settings
    // ask for.
    const uint8_t nRedraw = g_nControlRedrawFrames;
    m_pApp->SetControlRedrawFrames(2);
    const std::vector<uint32_t> fullBefore = Step();
    PressKey(SDLK_SPACE);
    const std::vector<uint32_t> fullAfter = Step();
    // What changed on screen is the new line, inside the window.
    int nChanged = 0, nOutside = 0;
    for (size_t i = 0; i < fullAfter.size(); i++) {
        if (fullAfter[i] == fullBefore[i])
            continue;
        nChanged++;
        nOutside += rWindow.PtInRect(CPoint(int32_t(i % kWidth), int32_t(i / kWidth))) ? 0 : 1;
    }
    m_pApp->SetControlRedrawFrames(nRedraw);
    EXPECT_FALSE(clock.IsActive());
    EXPECT_TRUE(World()->IsPaused());
    ASSERT_EQ(pText->GetLineCount(), nLines + 1);
    const CUITextDisplayLine* pLast = pText->GetLineAt(pText->FindLine(nLines));
    ASSERT_NE(pLast, nullptr);
    EXPECT_STREQ(pLast->m_strText, "The game stands still.");
    EXPECT_GT(nChanged, 0) << "the window draws the new line";
    EXPECT_EQ(nOutside, 0);
}

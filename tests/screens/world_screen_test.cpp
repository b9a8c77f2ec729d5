// The main game screen over "OSTAR1" with a party member: what a game start
// loads and leaves active, entering and leaving the screen, the panels that
// follow the game mode, and the pointer, the wheel and the gestures driven
// through the application's event pump.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "app/Options.h"
#include "app/OstrelMesoth.h"
#include "area/orders_fixture.h"
#include "screens/boot/ScreenBoot.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/chu_writer.h"
#include "ui/sdl_events.h"
#include "ui/ui_fixture.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"
#include "video/gl_context.h"
#include "world_screen_fixture.h"

namespace {

namespace ev = sdl_events;

using namespace world_screen_fixture;

using WorldScreenGameInit = WorldScreenTest;
using WorldScreenActivation = WorldScreenTest;
using WorldPanelModes = WorldScreenTest;
using WorldPointerRouting = WorldScreenTest;
using WorldGestures = WorldScreenTest;

TEST_F(WorldScreenGameInit, PanelFileFollowsTheLayoutSuffix)
{
    g_strWorldPanelSuffix = "";
    m_pWorld->EngineGameInit();
    EXPECT_EQ(m_pWorld->GetManager()->GetPanelFileName(), "GUIW");
    ASSERT_NE(m_pWorld->GetMessageText(), nullptr);
    m_pWorld->EngineGameUninit();
    EXPECT_FALSE(m_pWorld->GetManager()->IsLoaded());
    EXPECT_EQ(m_pWorld->GetMessageText(), nullptr) << "nothing points into the deleted panels";
    EXPECT_EQ(m_pWorld->GetWheelTarget(), nullptr);
    g_strWorldPanelSuffix = "10";
    m_pWorld->EngineGameInit();
    EXPECT_EQ(m_pWorld->GetManager()->GetPanelFileName(), "GUIW10");
}

TEST_F(WorldScreenGameInit, OnlyFourPanelsStayActiveAndTheTabsFollowAFold)
{
    m_pWorld->SetModalPanelId(8);
    m_pWorld->SetConsoleOpen(true);
    m_pWorld->QueueVoiceLine(CVoiceQueueEntry());
    m_pWorld->EngineGameInit();
    EXPECT_EQ(ActivePanels(), (std::set<uint32_t>{0, 1, 3, 4}));
    EXPECT_EQ(m_pWorld->GetModalPanelId(), -1);
    EXPECT_EQ(m_pWorld->GetBottomPanel(), nullptr);
    EXPECT_FALSE(m_pWorld->IsConsoleOpen());
    EXPECT_TRUE(m_pWorld->GetVoiceQueue().empty());
    EXPECT_EQ(m_pWorld->GetMessageText(), Panel(4)->GetControl(3));
    EXPECT_EQ(static_cast<CUIControlBase*>(m_pWorld->GetWheelTarget()), Panel(4)->GetControl(5));
    // Panels 0 and 1 are drawn after 31 (1 first, then 0) and so hit first.
    std::vector<uint32_t> order;
    const CTypedPtrList<CUIPanel*>& panels = m_pWorld->GetManager()->GetPanels();
    for (POSITION pos = panels.GetHeadPosition(); pos != nullptr;)
        order.push_back(panels.GetNext(pos)->GetId());
    const auto it31 = std::find(order.begin(), order.end(), 31u);
    ASSERT_GE(std::distance(it31, order.end()), 3);
    EXPECT_EQ(std::vector<uint32_t>(it31, it31 + 3), (std::vector<uint32_t>{31, 1, 0}));
    // The modal panel answers as the bottom panel.
    m_pWorld->SetModalPanelId(3);
    EXPECT_EQ(m_pWorld->GetBottomPanel(), Panel(3));

    // Both folded before the next game: their tabs come with it.
    m_pWorld->EngineGameUninit();
    m_pWorld->SetPanelSwitch(0, 0);
    m_pWorld->SetPanelSwitch(1, 0);
    m_pWorld->EngineGameInit();
    EXPECT_EQ(ActivePanels(), (std::set<uint32_t>{0, 1, 3, 4, 33, 34}));
}

TEST_F(WorldScreenActivation, ReactivationWritesOnlyTheLinesThatCameMeanwhile)
{
    CChatHistory& history = m_pApp->GetMultiplayerMessages().GetChatHistory();
    history.AddLine("GLAIVE", "first");
    history.AddLine("GLAIVE", "second");
    Enter();
    auto* pText = m_pWorld->GetMessageText();
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->GetEntryCount(), 2);
    EXPECT_EQ(m_pWorld->GetChatShown(), 2);
    m_pApp->SelectEngine(m_pApp->GetBootScreen());
    history.AddLine("GLAIVE", "third");
    m_pApp->SelectEngine(m_pWorld);
    EXPECT_EQ(pText->GetEntryCount(), 3);
    CString strName, strText;
    ASSERT_TRUE(pText->GetEntryText(2, strName, strText));
    EXPECT_EQ(strText, "third");
    // Nothing new: nothing written.
    m_pApp->SelectEngine(m_pApp->GetBootScreen());
    m_pApp->SelectEngine(m_pWorld);
    EXPECT_EQ(pText->GetEntryCount(), 3);
}

TEST_F(WorldScreenActivation, LeavingStopsTheClockOnlyWhenTheGameRuns)
{
    Enter();
    CTimerWorld& timer = m_pGame->GetWorldTimer();
    timer.StartTime();
    m_pWorld->TogglePauseGame(0, 1, 0);
    // The pause stopped the clock; running it again shows that leaving a
    // paused game leaves the clock as it is.
    timer.StartTime();
    m_pApp->SelectEngine(m_pApp->GetBootScreen());
    EXPECT_TRUE(timer.IsActive()) << "paused: the clock is left as it is";
    m_pApp->SelectEngine(m_pWorld);
    m_pWorld->TogglePauseGame(0, 1, 0);
    m_pWorld->SetShift(true);
    m_pApp->SelectEngine(m_pApp->GetBootScreen());
    EXPECT_FALSE(timer.IsActive()) << "single player, unpaused: the world stands still";
    EXPECT_FALSE(m_pWorld->GetShift());
}

TEST_F(WorldScreenActivation, ComingBackSwitchesThePendingLightAndNoticesADeadProtagonist)
{
    Enter();
    m_pWorld->SetDuskMoviePlaying(true);
    m_pApp->SelectEngine(m_pApp->GetBootScreen());
    m_pApp->SelectEngine(m_pWorld);
    EXPECT_FALSE(m_pWorld->IsDuskMoviePlaying()) << "the night light is switched on the way back";
    EXPECT_EQ(m_pGame->GetGameOverState(), 0);
    // In an arena game a dead protagonist ends nothing; otherwise the game over starts.
    m_pMember->GetBaseStats().m_generalState |= 0x800;
    m_pGame->GetGameMode().m_bArenaGame = 1;
    m_pApp->SelectEngine(m_pApp->GetBootScreen());
    m_pApp->SelectEngine(m_pWorld);
    EXPECT_EQ(m_pGame->GetGameOverState(), 0);
    m_pGame->GetGameMode().m_bArenaGame = 0;
    m_pApp->SelectEngine(m_pApp->GetBootScreen());
    m_pApp->SelectEngine(m_pWorld);
    EXPECT_EQ(m_pGame->GetGameOverState(), 1);
}

TEST_F(WorldScreenActivation, ComingBackReleasesAModesTimeStopUnlessThePauseHoldsIt)
{
    Enter();
    SetMode(0x10001);
    for (bool bHold : {true, false}) {
        SCOPED_TRACE(bHold);
        m_pWorld->SetTimeStopCount(1);
        m_pWorld->SetPauseHold(bHold);
        m_pWorld->ShowInterface();
        m_pApp->SelectEngine(m_pApp->GetBootScreen());
        m_pApp->SelectEngine(m_pWorld);
        EXPECT_EQ(m_pWorld->IsTimeStopped(), bHold);
        // Without the hold the mode's stop hides it; with it the stop stays
        // counted, and the clock restarted on the way back hides it again.
        EXPECT_TRUE(m_pWorld->IsInterfaceHidden());
    }
}

TEST_F(WorldPanelModes, ModeWithoutTheMessageBitGreysTheMessageWindow)
{
    Enter();
    g_nControlRedrawFrames = 2;
    auto frame = [&] {
        DrawDisableScissor();
        DrawClear();
        m_pWorld->GetManager()->InvalidateRect(nullptr);
        // The screen's own frame: the area under the scissor, the panels, the flip.
        m_pWorld->Render();
        DrawFlush();
        const CPoint pt = CentreOf(4);
        return glctx::ReadBack(pt.x, pt.y, 1, 1, 768)[0] & 0xFFFFFF;
    };
    SetMode(0x1 | 0x4 | 0x8 | 0x20 | 0x40);
    m_pWorld->TimerSynchronousUpdate();
    EXPECT_TRUE(Panel(4)->IsEnabled());
    const uint32_t nLit = frame();
    SetMode(0x1 | 0x4 | 0x8 | 0x20);
    m_pWorld->TimerSynchronousUpdate();
    EXPECT_TRUE(Panel(4)->GetInactiveRender()) << "drawn, though it takes no input";
    EXPECT_FALSE(Panel(4)->IsEnabled());
    EXPECT_TRUE(Panel(3)->IsEnabled());
    const uint32_t nGrey = frame();
    EXPECT_LT(nGrey & 0xFF, nLit & 0xFF) << std::hex << nLit << " " << nGrey;
    // The mode's bit back: enabled again.
    SetMode(0x41);
    m_pWorld->TimerSynchronousUpdate();
    EXPECT_TRUE(Panel(4)->IsEnabled());
    EXPECT_TRUE(Panel(4)->IsActive());
    // A panel that is not shown stays as it is.
    SetMode(0x1);
    m_pWorld->EnablePanelByMode(7, 0x40);
    EXPECT_FALSE(Panel(7)->IsActive() || Panel(7)->GetInactiveRender());
}

TEST_F(WorldPanelModes, ScrollSpeedAndKeyRepeats)
{
    Enter(1280, 960);
    const uint32_t nCap = g_nFrameRateCap;
    g_nFrameRateCap = 30;
    for (const auto& [nSpeed, nWant] : {std::pair<int16_t, int16_t>{24, 30}, {0, 0}, {-3, -3}}) {
        m_pWorld->ScrollViewTo(300, 200, nSpeed);
        EXPECT_EQ(View().GetScrollSpeed(), nWant) << nSpeed;
    }
    EXPECT_EQ(View().GetScrollDestination(), CPoint(300, 200));
    g_nFrameRateCap = nCap;

    CKeyInfo appRepeat;
    appRepeat.SetRepeat(0, 0);
    CKeyInfo* pKeys = m_pWorld->GetVirtualKeys();
    ASSERT_EQ(m_pWorld->GetNumVirtualKeys(), 98);
    m_pWorld->OnTextEntryStart(0);
    EXPECT_EQ(pKeys[41].m_nDelay, appRepeat.m_nDelay);
    m_pWorld->OnTextEntryEnd();
    EXPECT_EQ(pKeys[44].m_nDelay, 1);
    EXPECT_EQ(pKeys[44].m_nRate, 1);
    m_pGame->GetGameMode().SetMode(CGameMode::kModeDialog);
    EXPECT_EQ(pKeys[49].m_nDelay, 1);
    EXPECT_EQ(pKeys[57].m_nRate, 1);
    m_pGame->GetGameMode().SetMode(0x1);
    EXPECT_EQ(pKeys[57].m_nDelay, appRepeat.m_nDelay);
}

TEST_F(WorldPointerRouting, PressInTheViewReleasedOverAPanelReachesTheArea)
{
    Enter();
    const CPoint over = CentreOf(3);
    Pump({ev::Motion(320, 315), Press(SDL_MOUSEBUTTONDOWN, 320, 315)});
    ASSERT_EQ(m_pArea->GetPressedObject(), m_pChest->GetId());
    EXPECT_TRUE(m_pApp->GetCursor()->IsPressed());
    Pump({ev::Motion(over.x, over.y), Press(SDL_MOUSEBUTTONUP, over.x, over.y)});
    EXPECT_EQ(m_pArea->GetPressedObject(), -1) << "the area finished the press";
    EXPECT_FALSE(m_pApp->GetCursor()->IsPressed());
}

TEST_F(WorldPointerRouting, GroundClickMovesThePartyMemberOverTheFrames)
{
    Enter();
    m_pGame->GetWorldTimer().StartTime();
    const CPoint start = m_pMember->GetPosition();
    Pump({ev::Motion(300, 200), Press(SDL_MOUSEBUTTONDOWN, 300, 200), Press(SDL_MOUSEBUTTONUP, 300, 200)});
    EXPECT_EQ(m_pGame->GetLastClickPoint(), CPoint(300, 200));
    for (int i = 0; i < 30 && m_pMember->GetPosition() == start; i++)
        m_pApp->RunFrame();
    EXPECT_GT(m_pMember->GetPosition().x, start.x);
}

TEST_F(WorldPointerRouting, RightPressOverAPanelAlsoReachesTheArea)
{
    Enter();
    m_pWorld->OnMouseMove(300, 200);
    ASSERT_EQ(m_pArea->GetPointerPos(), CPoint(300, 200));
    const CPoint over = CentreOf(3);
    m_pApp->SetLastMousePosition(over);
    Pump({Press(SDL_MOUSEBUTTONDOWN, over.x, over.y, SDL_BUTTON_RIGHT)});
    EXPECT_EQ(m_pArea->GetPointerPos(), CPoint(-1, -1)) << "the area took the press, over a panel";
    EXPECT_TRUE(m_pApp->GetCursor()->IsPressed());
}

TEST_F(WorldPointerRouting, FakeTouchPressesDoNothingAndTapsClick)
{
    Enter();
    WriteOption("Program Options", "Fake Touch UI", "1", true);
    m_pGame->SetLastClickPoint(CPoint(-5, -5));
    Pump({ev::Motion(300, 200), Press(SDL_MOUSEBUTTONDOWN, 300, 200), Press(SDL_MOUSEBUTTONUP, 300, 200)});
    EXPECT_EQ(m_pGame->GetLastClickPoint(), CPoint(-5, -5));
    Pump({Gesture(CMesoth::GetTapGestureEventType(), CMesoth::kGestureXOffset, 310.7f, 220.2f)});
    EXPECT_EQ(m_pGame->GetLastClickPoint(), CPoint(310, 220));
    // A tap over a panel is taken and clicks nothing.
    const CPoint over = CentreOf(3);
    Pump({Gesture(CMesoth::GetTapGestureEventType(), CMesoth::kGestureXOffset, float(over.x), float(over.y))});
    EXPECT_EQ(m_pGame->GetLastClickPoint(), CPoint(310, 220));
}

TEST_F(WorldPointerRouting, WithoutFullInputDoubleClicksAndRightReleasesDoNothing)
{
    Enter();
    m_pWorld->OnMouseMove(300, 200);
    SetMode(0x2);
    m_pGame->SetLastClickPoint(CPoint(-5, -5));
    Pump({Press(SDL_MOUSEBUTTONDOWN, 320, 210, SDL_BUTTON_LEFT, 2), Press(SDL_MOUSEBUTTONUP, 320, 210)});
    m_pWorld->OnLButtonDblClk(320, 210);
    m_pWorld->OnRButtonUp(320, 210);
    m_pWorld->OnRButtonDblClk(320, 210);
    EXPECT_EQ(m_pGame->GetLastClickPoint(), CPoint(-5, -5));
    EXPECT_EQ(m_pArea->GetPointerPos(), CPoint(300, 200)) << "the area saw none of them";
    EXPECT_FALSE(m_pApp->GetCursor()->IsPressed());
}

TEST_F(WorldPointerRouting, PortraitSelectionIsTheFirstMemberControlledHere)
{
    Enter();
    CGameSprite* pSecond = Creature(m_pArea, CPoint(260, 200));
    // A leader answers its party slot.
    m_pGame->DeselectAll();
    m_pGame->SelectCharacter(pSecond->GetId(), 0);
    EXPECT_EQ(m_pWorld->GetPortraitSelection(), 1);
    m_pGame->DeselectAll();
    EXPECT_EQ(m_pWorld->GetPortraitSelection(), 0) << "no leader, single player: the first member";
    // No leader, and only member 1 is run by this machine.
    OpenSession(1);
    m_pMember->SetControllingPlayer(101);
    pSecond->SetControllingPlayer(102);
    EXPECT_EQ(m_pWorld->GetPortraitSelection(), 1);
}

TEST_F(WorldGestures, MiddleClickResetsTheZoomAndMiddleDragMovesTheView)
{
    Enter(1280, 960);
    View().SetZoom(0.8f);
    Pump({Press(SDL_MOUSEBUTTONDOWN, 300, 200, SDL_BUTTON_MIDDLE), Press(SDL_MOUSEBUTTONUP, 300, 200, SDL_BUTTON_MIDDLE)});
    EXPECT_FLOAT_EQ(View().GetZoom(), 1.0f);

    View().SetViewPosition(300, 300, true);
    View().SetZoom(0.8f);
    const CPoint before = ViewPosition();
    SDL_Event drag = ev::Motion(280, 190);
    drag.motion.xrel = -20;
    drag.motion.yrel = -10;
    // Far from the first press, so that the pump sees no double click.
    m_pApp->SetLastMousePosition(CPoint(450, 150));
    Pump({Press(SDL_MOUSEBUTTONDOWN, 450, 150, SDL_BUTTON_MIDDLE), drag});
    // trunc(10 x 0.8 x -20) / 10 = -16, trunc(10 x 0.8 x -10) / 10 = -8.
    EXPECT_EQ(ViewPosition(), CPoint(before.x + 16, before.y + 8));
    Pump({Press(SDL_MOUSEBUTTONUP, 280, 190, SDL_BUTTON_MIDDLE)});
    EXPECT_FLOAT_EQ(View().GetZoom(), 0.8f) << "a drag keeps the zoom";
    EXPECT_FALSE(m_pWorld->IsMiddleButtonDown());
}

TEST_F(WorldGestures, WheelZoomReversedByTheOptionAndHeldAtTheLimit)
{
    Enter();
    struct Case {
        bool bReverse;
        float fFrom;
        int32_t nSteps;
        float fWant;
    };
    for (const Case& c : {Case{false, 1.0f, 1, 0.95f}, Case{false, 1.0f, -1, 1.05f}, Case{true, 1.0f, 1, 1.05f},
                          Case{false, CVistaron::kZoomMin, 1, CVistaron::kZoomMin},
                          Case{true, CVistaron::kZoomMax, 1, CVistaron::kZoomMax}}) {
        SCOPED_TRACE(testing::Message() << c.bReverse << " " << c.fFrom << " " << c.nSteps);
        m_pApp->SetReverseWheelZoom(c.bReverse);
        View().SetZoom(c.fFrom);
        const CRect rZoomed = View().GetZoomedRect();
        Pump({ev::Wheel(c.nSteps)});
        EXPECT_FLOAT_EQ(View().GetZoom(), c.fWant);
        if (c.fWant == c.fFrom)
            EXPECT_EQ(View().GetZoomedRect(), rZoomed);
    }
    m_pApp->SetReverseWheelZoom(false);
    // Over a panel the wheel is the screen base's: no zoom.
    View().SetZoom(1.0f);
    m_pApp->SetLastMousePosition(CentreOf(3));
    Pump({ev::Wheel(1)});
    EXPECT_FLOAT_EQ(View().GetZoom(), 1.0f);
}

TEST_F(WorldGestures, PinchZoomsAndTwoFingerPanMovesTheView)
{
    Enter(1280, 960);
    View().SetZoom(1.0f);
    Pump({Gesture(CMesoth::GetZoomGestureEventType(), CMesoth::kPinchRatioOffset, 0.9f)});
    EXPECT_FLOAT_EQ(View().GetZoom(), 0.9f);
    Pump({Gesture(CMesoth::GetZoomGestureEventType(), CMesoth::kPinchRatioOffset, 3.0f)});
    EXPECT_FLOAT_EQ(View().GetZoom(), CVistaron::kZoomMax);
    View().SetZoom(1.0f);
    View().SetViewPosition(300, 300, true);
    Pump({Gesture(CMesoth::GetPanGestureEventType(), CMesoth::kGestureXOffset, 12.7f, -7.3f)});
    // trunc(127) / 10 = 12, trunc(-73) / 10 = -7.
    EXPECT_EQ(ViewPosition(), CPoint(288, 307));
    // Over a panel the pan goes on to the screen base: the view stays.
    const CPoint over = CentreOf(3);
    m_pApp->SetLastMousePosition(over);
    Pump({Gesture(CMesoth::GetPanGestureEventType(), CMesoth::kGestureXOffset, 50, 50)});
    EXPECT_EQ(ViewPosition(), CPoint(288, 307));
}

TEST_F(WorldGestures, NonFiniteAndOutOfRangeGestureValuesAreIgnored)
{
    Enter(1280, 960);
    View().SetZoom(1.0f);
    View().SetViewPosition(300, 300, true);
    m_pGame->SetLastClickPoint(CPoint(-5, -5));
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    for (float f : {fNaN, fInf, -fInf, 0.0f, -2.0f}) {
        SCOPED_TRACE(f);
        Pump({Gesture(CMesoth::GetZoomGestureEventType(), CMesoth::kPinchRatioOffset, f)});
        EXPECT_FLOAT_EQ(View().GetZoom(), 1.0f);
    }
    for (float f : {fNaN, fInf, -fInf, 1e10f, -1e10f}) {
        SCOPED_TRACE(f);
        Pump({Gesture(CMesoth::GetPanGestureEventType(), CMesoth::kGestureXOffset, f, 1),
              Gesture(CMesoth::GetPanGestureEventType(), CMesoth::kGestureXOffset, 1, f)});
        EXPECT_EQ(ViewPosition(), CPoint(300, 300));
        Pump({Gesture(CMesoth::GetTapGestureEventType(), CMesoth::kGestureXOffset, f, 200),
              Gesture(CMesoth::GetTapGestureEventType(), CMesoth::kGestureXOffset, 300, f)});
        EXPECT_EQ(m_pGame->GetLastClickPoint(), CPoint(-5, -5));
    }
}

}  // namespace

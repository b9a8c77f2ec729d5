// The main game screen's keyboard over "OSTAR1" with a party of three:
// real key events through the application's event pump, the view checked
// after the frames that draw it.

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "game/GameOptions.h"
#include "game/TimerWorld.h"
#include "resource/ResourceIndex.h"
#include "screens/start/ScreenStart.h"
#include "ui/GameButtonArray.h"
#include "message_lines.h"
#include "world_screen_fixture.h"

namespace {

using namespace world_screen_fixture;

// The scroll's clock: 50 ms further on each reading.
uint32_t s_nScrollTicks = 0;
uint32_t ScrollClock() { return s_nScrollTicks += 50; }

class WorldKeys : public WorldScreenTest {
protected:
    void TearDown() override
    {
        if (m_pApp != nullptr && m_pApp->GetNetwork().IsSessionOpen())
            m_pApp->GetNetwork().CloseSession(true);
        CVistaron::SetScrollClock(nullptr);
        WorldScreenTest::TearDown();
    }
    // The screen entered over a large area with two more members, at
    // (1600, 1200) and (2000, 1500), full input and nothing selected.
    void EnterWithParty()
    {
        Enter(2560, 1920);
        CVistaron::SetScrollClock(&ScrollClock);
        m_pGame->GetOptions().m_nKeyBoardScrollAmount = 36;
        // As a loaded game has them, for the quick save to store.
        m_pApp->GetTlkTable().LoadOverrides();
        m_pSecond = Creature(m_pArea, CPoint(1600, 1200));
        m_pThird = Creature(m_pArea, CPoint(2000, 1500));
        ASSERT_EQ(m_pGame->GetNumCharacters(), 3);
        SetMode(1);
        m_pGame->DeselectAll();
        for (int j = 0; j < CVisGame::kKeyBindings; j++)
            m_pGame->SetKeymapKey(j, 0), m_pGame->SetKeymapCtrl(j, false);
    }
    static SDL_Event Key(uint32_t nType, SDL_Keycode nKey)
    {
        SDL_Event event{};
        event.type = nType;
        event.key.state = nType == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = nKey;
        return event;
    }
    void Down(SDL_Keycode nKey) { Pump({Key(SDL_KEYDOWN, nKey)}); }
    void Up(SDL_Keycode nKey) { Pump({Key(SDL_KEYUP, nKey)}); }
    void Tap(SDL_Keycode nKey) { Pump({Key(SDL_KEYDOWN, nKey), Key(SDL_KEYUP, nKey)}); }
    // Two codes in one report, as the pump hands them over.
    void Report(uint32_t nFirst, uint32_t nSecond)
    {
        uint32_t* pKeys = m_pWorld->GetVirtualKeysFlags();
        pKeys[0] = nFirst, pKeys[1] = nSecond;
        m_pWorld->OnKeyDown(2);
    }
    std::vector<int32_t> Selected() const { return m_pGame->GetSelectionGroup().GetIdArray(); }
    int32_t Id(int n) const { return m_pGame->GetPartyMemberId(n); }
    CPoint DrawnView()
    {
        m_pApp->RunFrame();
        return ViewPosition();
    }
    CGameSprite* m_pSecond = nullptr;
    CGameSprite* m_pThird = nullptr;
};

using WorldKeyBindings = WorldKeys;
using WorldFixedKeys = WorldKeys;
using WorldKeyScroll = WorldKeys;
using WorldPartyKeys = WorldKeys;
using WorldQuickSave = WorldKeys;

TEST_F(WorldKeyBindings, UnmatchedKeyEndsTheWalkOnlyOnTheFullKeyboard)
{
    EnterWithParty();
    CVidMode* pVidMode = *m_pApp->GetVideoModeMember();
    for (const auto& [nMode, bShot] : {std::pair<int32_t, bool>{1, false}, {0, true}}) {
        SetMode(nMode);
        Report('q', SDLK_PRINTSCREEN);
        EXPECT_EQ(pVidMode->IsScreenShotRequested(), bShot) << "mode " << nMode;
        m_pApp->RunFrame();  // the frame takes the shot
    }
}

TEST_F(WorldKeyBindings, WithTheDebugFlagEveryCtrlKeyIsADebugKey)
{
    EnterWithParty();
    m_pGame->SetKeymapKey(187, 'x');
    m_pGame->SetKeymapCtrl(187, true);
    m_pGame->GetOptions().m_bDebugMode = 1;
    Pump({Key(SDL_KEYDOWN, SDLK_LCTRL)});
    const float fZoom = View().GetZoom();
    Tap('x');
    EXPECT_TRUE(m_pWorld->AreCheatKeysEnabled());
    EXPECT_NEAR(View().GetZoom(), fZoom, 1e-4) << "the Ctrl binding is out of reach";
    m_pGame->GetOptions().m_bDebugMode = 0;
    Tap('x');
    EXPECT_FALSE(m_pWorld->AreCheatKeysEnabled());
    EXPECT_NEAR(View().GetZoom(), fZoom - 0.05f, 1e-4);
    Pump({Key(SDL_KEYUP, SDLK_LCTRL)});
}

TEST_F(WorldKeyBindings, ReleaseBindingsActOnlyInTheFullMode)
{
    EnterWithParty();
    m_pGame->SetKeymapKey(24, 'u');
    Tap('u');
    EXPECT_FALSE(m_pWorld->IsInterfaceHidden()) << "mode 1";
    m_pGame->GetGameMode().m_nMode = -1;
    Tap('u');
    EXPECT_TRUE(m_pWorld->IsInterfaceHidden());
    Tap('u');
    EXPECT_FALSE(m_pWorld->IsInterfaceHidden());
}

TEST_F(WorldKeyBindings, HardPauseOnlyPausesAndSpaceUnpauses)
{
    EnterWithParty();
    m_pGame->SetKeymapKey(32, 'h');
    m_pGame->GetWorldTimer().StartTime();
    Tap('h');
    EXPECT_TRUE(m_pWorld->IsPaused());
    Tap('h');
    EXPECT_TRUE(m_pWorld->IsPaused()) << "a second Hard Pause does not unpause";
    Tap(SDLK_SPACE);
    EXPECT_FALSE(m_pWorld->IsPaused());
    EXPECT_TRUE(m_pGame->GetWorldTimer().IsActive());
}

TEST_F(WorldKeyBindings, TheLowerOfTwoBindingsOfAKeyWinsAndCtrlMustAgree)
{
    EnterWithParty();
    m_pGame->SetKeymapKey(188, 'x');
    m_pGame->SetKeymapKey(187, 'x');
    const float fZoom = View().GetZoom();
    Tap('x');
    EXPECT_NEAR(View().GetZoom(), fZoom - 0.05f, 1e-4) << "187 zooms out";
    m_pGame->SetKeymapCtrl(187, true);
    Tap('x');
    EXPECT_NEAR(View().GetZoom(), fZoom, 1e-4) << "without Ctrl, 188 is the first match";
}

TEST_F(WorldKeyBindings, LocationNamesThePointAndTheArea)
{
    EnterWithParty();
    m_pGame->SetKeymapKey(27, 'j');
    m_pWorld->OnMouseMove(300, 250);
    const CPoint pt = m_pArea->GetPointerPos();
    Tap('j');
    CString strWant;
    strWant.Format("Mouse Position: x=%d, y=%d   Area: OSTAR1", int(pt.x), int(pt.y));
    EXPECT_EQ(m_pWorld->GetLastDisplayedText(), strWant);
}

TEST_F(WorldKeyBindings, RestRefusedForAPartyStandingApart)
{
    EnterWithParty();
    m_pGame->SetKeymapKey(31, 'y');
    uint32_t nStrref = 0;
    ASSERT_FALSE(m_pGame->ArePartyMembersTogether(nStrref, 0));
    message_lines::Clear(*m_pWorld);
    Tap('y');
    ASSERT_FALSE(message_lines::Shown(*m_pWorld).empty());
    CString strWhy;
    g_pOstrelMesoth->FetchString(strWhy, nStrref);
    EXPECT_EQ(message_lines::Shown(*m_pWorld).back().m_strText, strWhy);
    EXPECT_EQ(message_lines::Shown(*m_pWorld).back().m_nNameColor, 0xFFFFFFu);
    EXPECT_EQ(message_lines::Shown(*m_pWorld).back().m_nTextColor, 0xFFu);
}

TEST_F(WorldKeyScroll, ZoomStopsAtBothLimits)
{
    EnterWithParty();
    m_pGame->SetKeymapKey(187, 'o');
    m_pGame->SetKeymapKey(188, 'i');
    for (int i = 0; i < 20; i++)
        Tap('o');
    EXPECT_NEAR(View().GetZoom(), CVistaron::kZoomMin, 1e-4);
    for (int i = 0; i < 30; i++)
        Tap('i');
    EXPECT_NEAR(View().GetZoom(), CVistaron::kZoomMax, 1e-4);
}

TEST_F(WorldKeyScroll, ArrowsCombineAndReleaseTheirPartOnTheDrawnView)
{
    EnterWithParty();
    View().SetViewPosition(300, 300, true);
    Down(SDLK_RIGHT);
    Down(SDLK_UP);
    EXPECT_EQ(m_pArea->GetKeyScrollDirection(), 2);
    CPoint before = DrawnView();
    CPoint after = before;
    for (int i = 0; i < 10 && after == before; i++)
        after = DrawnView();
    EXPECT_GT(after.x, before.x);
    EXPECT_LT(after.y, before.y) << "north-east";
    Up(SDLK_RIGHT);
    EXPECT_EQ(m_pArea->GetKeyScrollDirection(), 1);
    before = DrawnView();
    for (int i = 0; i < 10 && after.y >= before.y; i++)
        after = DrawnView();
    EXPECT_EQ(after.x, before.x) << "north only";
    EXPECT_LT(after.y, before.y);
    Up(SDLK_UP);
    EXPECT_EQ(m_pArea->GetKeyScrollDirection(), 0);
    before = DrawnView();
    EXPECT_EQ(DrawnView(), before) << "stopped";
}

TEST_F(WorldKeyScroll, KeypadDiagonalsAndAHiddenSceneStopTheScroll)
{
    EnterWithParty();
    struct Case {
        SDL_Keycode nKey;
        int32_t nDirection;
    };
    for (const Case& c : {Case{SDLK_KP_1, 6}, {SDLK_KP_3, 4}, {SDLK_KP_7, 8}, {SDLK_KP_9, 2}}) {
        Down(c.nKey);
        EXPECT_EQ(m_pArea->GetKeyScrollDirection(), c.nDirection) << c.nKey;
        Up(c.nKey);
        EXPECT_EQ(m_pArea->GetKeyScrollDirection(), 0) << c.nKey;
    }
    Down(SDLK_KP_6);
    SetMode(0x1016E);
    Down(SDLK_KP_8);
    EXPECT_EQ(m_pArea->GetKeyScrollDirection(), 0);
}

TEST_F(WorldPartyKeys, MemberKeySelectsThenCentresAndShiftAdds)
{
    EnterWithParty();
    m_pGame->SetKeymapKey(176, 'w');
    m_pGame->SetKeymapKey(177, 'e');
    Tap('w');
    EXPECT_EQ(Selected(), std::vector<int32_t>{Id(1)});
    const CPoint before = DrawnView();
    Tap('w');
    EXPECT_EQ(Selected(), std::vector<int32_t>{Id(1)});
    const CPoint centred = DrawnView();
    EXPECT_NE(centred, before) << "the view went to the member";
    const CRect rView = View().GetViewRect();
    EXPECT_NEAR(centred.x + rView.Width() / 2, m_pSecond->GetPosition().x, rView.Width() / 2);
    Pump({Key(SDL_KEYDOWN, SDLK_LSHIFT)});
    Tap('e');
    Pump({Key(SDL_KEYUP, SDLK_LSHIFT)});
    EXPECT_EQ(Selected(), (std::vector<int32_t>{Id(1), Id(2)}));
}

TEST_F(WorldPartyKeys, AWaitingOrderIsAimedAtTheMemberAndAMissingMemberDoesNothing)
{
    EnterWithParty();
    m_pGame->SetKeymapKey(177, 'e');
    m_pGame->SetKeymapKey(178, 'b');  // a fourth member the party lacks
    m_pGame->SelectCharacter(Id(0), 0);
    Tap('b');
    EXPECT_EQ(Selected(), std::vector<int32_t>{Id(0)});
    m_pGame->SetState(1, 0);
    m_pGame->SetTargetCount(2);
    Tap('e');
    EXPECT_EQ(m_pGame->GetStateTargetsLeft(), 1) << "the member's point was picked";
    EXPECT_EQ(Selected(), std::vector<int32_t>{Id(0)});
}

TEST_F(WorldPartyKeys, PairKeyCentresOnlyOnThePairInPartyOrder)
{
    EnterWithParty();
    m_pGame->SetKeymapKey(181, 'r');
    m_pGame->SetKeymapKey(182, 't');
    m_pGame->SelectCharacter(Id(1), 0);
    m_pGame->SelectCharacter(Id(0), 0);
    Tap('r');
    EXPECT_EQ(Selected(), (std::vector<int32_t>{Id(0), Id(1)})) << "selected again, member 0 first";
    View().SetViewPosition(600, 600, true);
    const CPoint before = DrawnView();
    Tap('r');
    EXPECT_NE(DrawnView(), before) << "in order: the view centres on member 0";
    // 182 reaches only member 2 in a party of three, as 181 does in a
    // party of one.
    Tap('t');
    EXPECT_EQ(Selected(), std::vector<int32_t>{Id(2)});
}

TEST_F(WorldFixedKeys, EscapeCancelsATargetedActionThenRestoresTheBar)
{
    EnterWithParty();
    CGameButtonArray& bar = m_pGame->GetButtonArray();
    m_pGame->SelectCharacter(Id(0), 0);
    m_pGame->UpdateButtonBarForSelection();
    m_pGame->SetState(1, 0);
    Tap(SDLK_ESCAPE);
    EXPECT_EQ(m_pGame->GetInputState(), 0);
    EXPECT_EQ(m_pGame->GetPointerState(), 4);
    const int32_t nState = bar.GetState();
    bar.SetState(103);
    ASSERT_TRUE(bar.IsStateOverridden());
    Tap(SDLK_ESCAPE);
    EXPECT_FALSE(bar.IsStateOverridden());
    EXPECT_EQ(bar.GetState(), nState);
}

TEST_F(WorldFixedKeys, FunctionKeyClicksItsBarButtonAndWithShiftPicksAQuickSlot)
{
    EnterWithParty();
    m_pGame->SelectCharacter(Id(0), 0);
    m_pGame->UpdateButtonBarForSelection();
    CGameButtonArray& bar = m_pGame->GetButtonArray();
    // The guard order: its click waits for a target, a quick-slot choice
    // has nothing to offer for it.
    const int32_t k = bar.FindButton(7);
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 12);
    const SDL_Keycode nKey = SDL_Keycode(SDLK_F1 + k);
    Pump({Key(SDL_KEYDOWN, SDLK_LSHIFT)});
    Tap(nKey);
    Pump({Key(SDL_KEYUP, SDLK_LSHIFT)});
    EXPECT_EQ(m_pGame->GetInputState(), 0) << "Shift picks a quick slot";
    Tap(nKey);
    EXPECT_NE(m_pGame->GetInputState(), 0) << "the guard order waits";
    m_pGame->SetKeymapKey(9, 'g');
    Tap('g');
    EXPECT_EQ(m_pGame->GetInputState(), 0) << "the Guard binding clicks the same button";
}

TEST_F(WorldFixedKeys, ConsoleToggleWithCtrlSpaceOnlyWhenTheOptionsAllowIt)
{
    EnterWithParty();
    m_pGame->GetOptions().m_bCheatsEnabled = 1;
    Pump({Key(SDL_KEYDOWN, SDLK_LCTRL)});
    Tap(SDLK_SPACE);
    EXPECT_TRUE(m_pWorld->IsConsoleOpen());
    EXPECT_EQ(m_pWorld->GetModalPanelId(), 6);
    EXPECT_FALSE(m_pWorld->IsPaused());
    Tap(SDLK_SPACE);
    EXPECT_FALSE(m_pWorld->IsConsoleOpen());
    EXPECT_EQ(m_pWorld->GetModalPanelId(), -1);
    Pump({Key(SDL_KEYUP, SDLK_LCTRL)});
}

TEST_F(WorldQuickSave, RefusedDuringTheActivationCountdown)
{
    EnterWithParty();
    m_pArea->OnActivate();
    ASSERT_GT(m_pArea->GetActivationCountdown(), 0);
    message_lines::Clear(*m_pWorld);
    m_pWorld->QuickSave();
    ASSERT_FALSE(message_lines::Shown(*m_pWorld).empty());
    EXPECT_EQ(message_lines::Shown(*m_pWorld).back().m_strText, CString(CScreenWorld::kQuickSaveTooSoon));
    EXPECT_EQ(message_lines::Shown(*m_pWorld).back().m_nTextColor, 0xFFu);
}

std::filesystem::path QuickSaveFolder()
{
    return std::filesystem::path(ResolveAliasPath("home:/save")) / "000000001-Quick-Save";
}

TEST_F(WorldQuickSave, TheReleaseOfItsKeySavesIntoTheQuickSlot)
{
    EnterWithParty();
    m_pGame->SetKeymapKey(28, 'k');
    m_pGame->GetWorldTimer().StartTime();
    for (int i = 0; i < 60 && m_pArea->GetActivationCountdown() > 0; i++)
        m_pApp->RunFrame();
    ASSERT_EQ(m_pArea->GetActivationCountdown(), 0);
    m_pGame->GetGameMode().m_nMode = -1;
    message_lines::Clear(*m_pWorld);
    Down('k');
    EXPECT_FALSE(m_pGame->GetSaveGameFolderPath(CString("000000001-Quick-Save"), 0)) << "a release binding";
    Up('k');
    EXPECT_TRUE(m_pGame->GetSaveGameFolderPath(CString("000000001-Quick-Save"), 0));
    EXPECT_EQ(m_pGame->GetSaveName(), CString("000000001-Quick-Save"));
    ASSERT_FALSE(message_lines::Shown(*m_pWorld).empty());
    CString strSaved;
    g_pOstrelMesoth->FetchString(strSaved, 10237);
    EXPECT_EQ(message_lines::Shown(*m_pWorld).back().m_strText, strSaved);
    EXPECT_EQ(message_lines::Shown(*m_pWorld).back().m_nTextColor, 0xCFF3Fu);
}

TEST_F(WorldQuickSave, QuickLoadBringsTheQuickSaveBack)
{
    EnterWithParty();
    m_pGame->SetKeymapKey(28, 'k');
    m_pGame->SetKeymapKey(23, 'l');
    m_pGame->GetWorldTimer().StartTime();
    for (int i = 0; i < 60 && m_pArea->GetActivationCountdown() > 0; i++)
        m_pApp->RunFrame();
    m_pGame->GetGameMode().m_nMode = -1;
    Tap('k');
    ASSERT_TRUE(m_pGame->GetSaveGameFolderPath(CString("000000001-Quick-Save"), 0));
    const uint32_t nSavedAt = m_pGame->GetWorldTimer().GetGameTime();
    m_pGame->GetWorldTimer().SetGameTime(nSavedAt + 5000);
    m_pArea = nullptr, m_pMember = m_pSecond = m_pThird = nullptr;  // the load replaces them
    Tap('l');
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld));
    EXPECT_EQ(m_pGame->GetNumCharacters(), 3);
    EXPECT_LE(m_pGame->GetWorldTimer().GetGameTime(), nSavedAt) << "the clock of the save";
}

TEST_F(WorldQuickSave, QuickLoadInASessionDoesNothing)
{
    EnterWithParty();
    m_pGame->SetKeymapKey(23, 'l');
    std::filesystem::create_directories(QuickSaveFolder());
    std::ofstream(QuickSaveFolder() / "OSTREL.GAM", std::ios::binary) << "not a game file";
    const int32_t ids[6] = {101, 102, 0, 0, 0, 0};
    static const char* const kNames[6] = {"OSTAR", "ARDEN", nullptr, nullptr, nullptr, nullptr};
    m_pApp->GetNetwork().OpenLocalSession(ids, 0, 0, kNames);
    m_pGame->GetGameMode().m_nMode = -1;
    Tap('l');
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld)) << "no load was tried";
    EXPECT_EQ(m_pGame->GetNumCharacters(), 3);
}

TEST_F(WorldQuickSave, TheGamesRefusalIsShownInRed)
{
    EnterWithParty();
    m_pGame->GetGameMode().m_bCutsceneRunning = 1;
    uint32_t nStrref = 0;
    ASSERT_FALSE(m_pGame->CanSaveGame(nStrref, false, false));
    message_lines::Clear(*m_pWorld);
    m_pWorld->QuickSave();
    m_pGame->GetGameMode().m_bCutsceneRunning = 0;
    EXPECT_FALSE(m_pGame->GetSaveGameFolderPath(CString("000000001-Quick-Save"), 0));
    ASSERT_FALSE(message_lines::Shown(*m_pWorld).empty());
    CString strWhy;
    g_pOstrelMesoth->FetchString(strWhy, nStrref);
    EXPECT_EQ(message_lines::Shown(*m_pWorld).back().m_strText, strWhy);
    EXPECT_EQ(message_lines::Shown(*m_pWorld).back().m_nTextColor, 0xFFu);
}

TEST_F(WorldQuickSave, QuickLoadOfARefusedSaveOpensTheStartScreen)
{
    EnterWithParty();
    std::filesystem::create_directories(QuickSaveFolder());
    std::ofstream(QuickSaveFolder() / "OSTREL.GAM", std::ios::binary) << "not a game file";
    m_pGame->SetKeymapKey(23, 'l');
    m_pGame->GetGameMode().m_nMode = -1;
    Tap('l');
    CScreenStart* pStart = m_pApp->GetStartScreen();
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(pStart));
    EXPECT_EQ(pStart->GetMode(), CScreenStart::kModeSinglePlayer);
}

TEST_F(WorldQuickSave, QuickLoadWithoutAQuickSaveDoesNothing)
{
    EnterWithParty();
    m_pGame->SetKeymapKey(23, 'l');
    m_pGame->GetGameMode().m_nMode = -1;
    Tap('l');
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld));
    EXPECT_EQ(m_pGame->GetNumCharacters(), 3);
}

}  // namespace

// The bodies the game screens share: the world going on under a screen,
// the area drawn dimmed under its panels, the key tables the event pump
// reports from, the modifier slots, the pointer's pressed flag and the end
// of a capture when a screen is left.

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "app/KeyTables.h"
#include "app/OstrelMesoth.h"
#include "screens/chapter/ScreenChapter.h"
#include "screens/help/ScreenHelp.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/load/ScreenLoad.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/movies/ScreenMovies.h"
#include "screens/start/ScreenStart.h"
#include "screens/journal/ScreenJournal.h"
#include "screens/party/ScreenParty.h"
#include "screens/record/ScreenRecord.h"
#include "screens/boot/ScreenSplash.h"
#include "screens/store/ScreenStore.h"
#include "screens/spells/ScreenWizSpell.h"
#include "screens/worldmap/ScreenWorldMap.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/connection/ScreenConnection.h"
#include "screens/map/ScreenMap.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/options/ScreenOptions.h"
#include "screens/save/ScreenSave.h"
#include "screens/spells/ScreenPriestSpell.h"
#include "ui/GameCursor.h"
#include "ui/UIControlEdit.h"
#include "world_screen_fixture.h"

namespace {

using namespace world_screen_fixture;

class SharedScreenTest : public WorldScreenTest {
protected:
    // Frames of the frame loop with the screen active.
    void Frames(CEngine& screen, int n)
    {
        m_pApp->SelectEngine(&screen);
        for (int i = 0; i < n; i++)
            m_pApp->TimerUpdate(0, 0, 0, 0, 0);
    }
    // One frame of the screen's own render, read back at a point.
    uint32_t Drawn(CEngine& screen, const CPoint& pt)
    {
        DrawDisableScissor();
        DrawClear();
        screen.Render();
        DrawFlush();
        return glctx::ReadBack(pt.x, pt.y, 1, 1, 768)[0] & 0xFFFFFF;
    }
    // The codes of every OnKeyDown of the screen, report by report.
    template <class TScreen>
    struct CRecording : TScreen {
        std::vector<std::vector<uint32_t>> m_reports;
        void OnKeyDown(int32_t nKeys) override
        {
            m_reports.emplace_back(this->GetVirtualKeysFlags(), this->GetVirtualKeysFlags() + nKeys);
            TScreen::OnKeyDown(nKeys);
        }
    };
    static SDL_Event Key(uint32_t nType, SDL_Keycode nKey)
    {
        SDL_Event event{};
        event.type = nType;
        event.key.state = nType == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = nKey;
        return event;
    }
};

using SharedScreenBody = SharedScreenTest;
using DimmedAreaRender = SharedScreenTest;
using ScreenKeyReport = SharedScreenTest;

struct CKeyCase {
    const char* pszScreen;
    CScreenBase* (*pfnScreen)(COstrelMesoth&);
    int16_t nCount;
    bool bCtrl, bShift, bCapsLock;
};

#define SCREEN(getter) [](COstrelMesoth& app) -> CScreenBase* { return static_cast<CScreenBase*>(app.getter()); }

}  // namespace

TEST_F(SharedScreenBody, TheWorldGoesOnUnderAScreenWithTheBackgroundTick)
{
    Enter();
    // The help screen keeps the world running (the journal pauses a single
    // player's game). Leaving the world screen stops a single player's
    // clock; it runs again as in a session, where it would not have stopped.
    CScreenHelp* pHelp = m_pApp->GetHelpScreen();
    m_pApp->SelectEngine(pHelp);
    CTimerWorld& clock = m_pGame->GetWorldTimer();
    if (!clock.IsActive())
        clock.StartTime();
    const uint32_t nStart = clock.GetGameTime();
    const uint32_t nSteps = m_pMember->GetAIStepCount();
    Frames(*pHelp, 20);
    EXPECT_EQ(clock.GetGameTime(), nStart + 10) << "a tick every second frame, as under the world screen";
    EXPECT_GT(m_pMember->GetAIStepCount(), nSteps) << "the creatures' scripts and actions step";
    // The chapter screen has no background tick: the world stands.
    const uint32_t nStood = clock.GetGameTime();
    const uint32_t nStoodSteps = m_pMember->GetAIStepCount();
    Frames(*m_pApp->GetChapterScreen(), 20);
    EXPECT_EQ(clock.GetGameTime(), nStood);
    EXPECT_EQ(m_pMember->GetAIStepCount(), nStoodSteps);
    m_pApp->SelectEngine(m_pWorld);
}

TEST_F(SharedScreenBody, ButtonsKeepThePressedFlagAndLeavingEndsTheCapture)
{
    Enter();
    CGameCursor* pCursor = m_pApp->GetCursor();
    ASSERT_NE(pCursor, nullptr);
    CScreenMap* pMap = m_pApp->GetMapScreen();
    pMap->OnRButtonDown(5, 5);
    EXPECT_TRUE(pCursor->IsPressed());
    pMap->OnRButtonUp(5, 5);
    EXPECT_FALSE(pCursor->IsPressed());
    CScreenParty* pParty = m_pApp->GetPartyScreen();
    pParty->OnLButtonDown(5, 5);
    EXPECT_TRUE(pCursor->IsPressed());
    pParty->OnLButtonUp(5, 5);
    EXPECT_FALSE(pCursor->IsPressed());
    // The load screen's right button, the start and movies screens' left.
    struct CButtonCase {
        CScreenBase* pScreen;
        bool bLeft;
    };
    for (const CButtonCase& c : {CButtonCase{m_pApp->GetLoadScreen(), false}, CButtonCase{m_pApp->GetStartScreen(), true},
                                 CButtonCase{m_pApp->GetMoviesScreen(), true}}) {
        c.bLeft ? c.pScreen->OnLButtonDown(5, 5) : c.pScreen->OnRButtonDown(5, 5);
        EXPECT_TRUE(pCursor->IsPressed()) << c.bLeft;
        c.bLeft ? c.pScreen->OnLButtonUp(5, 5) : c.pScreen->OnRButtonUp(5, 5);
        EXPECT_FALSE(pCursor->IsPressed()) << c.bLeft;
    }

    // A control of the world screen's panels held by the map screen's manager.
    CUIControlBase* pHeld = Panel(4)->GetControl(3);
    ASSERT_NE(pHeld, nullptr);
    pMap->GetManager()->SetCapture(pHeld, 1);
    pMap->EngineDeactivated();
    EXPECT_EQ(pMap->GetManager()->GetCapture(), nullptr);
    pMap->EngineDeactivated();  // no capture: nothing happens
    EXPECT_EQ(pMap->GetManager()->GetCapture(), nullptr);
    for (CScreenBase* pScreen : {static_cast<CScreenBase*>(m_pApp->GetLoadScreen()),
                                 static_cast<CScreenBase*>(m_pApp->GetStartScreen()),
                                 static_cast<CScreenBase*>(m_pApp->GetMoviesScreen())}) {
        pScreen->GetManager()->SetCapture(pHeld, 1);
        pScreen->EngineDeactivated();
        EXPECT_EQ(pScreen->GetManager()->GetCapture(), nullptr);
    }
}

TEST_F(DimmedAreaRender, TheAreaShowsAtHalfUnderTheScreensPanels)
{
    Enter();
    const CPoint pt(320, 240);
    const uint32_t nBright = Drawn(*m_pWorld, pt);
    ASSERT_NE(nBright, 0u) << "the area draws there";
    CScreenJournal* pJournal = m_pApp->GetJournalScreen();
    m_pApp->SelectEngine(pJournal);
    const uint32_t nDim = Drawn(*pJournal, pt);
    for (int nShift : {0, 8, 16})
        EXPECT_NEAR(int(nDim >> nShift & 0xFF), int(nBright >> nShift & 0xFF) / 2, 2) << nShift;
    // The load screen's catalogue goes over the same dimmed area.
    EXPECT_EQ(Drawn(*m_pApp->GetLoadScreen(), pt), nDim);
}

TEST_F(DimmedAreaRender, WithoutAGameOnlyThePanelsGoOnTheClearedFrame)
{
    // No area on screen: the journal's frame is the cleared one.
    CScreenJournal* pJournal = m_pApp->GetJournalScreen();
    EXPECT_EQ(Drawn(*pJournal, CPoint(320, 240)), 0u);
    EXPECT_EQ(Drawn(*m_pApp->GetStoreScreen(), CPoint(100, 100)), 0u);
}

TEST_F(ScreenKeyReport, EachScreenReportsItsTableAndTracksItsModifiers)
{
    const CKeyCase cases[] = {
        {"splash", SCREEN(GetSplashScreen), 5, true, false, false},
        {"chapter", SCREEN(GetChapterScreen), 5, true, false, false},
        {"party", SCREEN(GetPartyScreen), 5, true, false, false},
        {"load", SCREEN(GetLoadScreen), 5, true, false, false},
        {"start", SCREEN(GetStartScreen), 5, true, false, false},
        {"movies", SCREEN(GetMoviesScreen), 95, false, false, false},
        {"movie player", SCREEN(GetMoviePlayerScreen), 2, false, false, false},
        {"record", SCREEN(GetRecordScreen), 95, true, true, true},
        {"chargen", SCREEN(GetCharGenScreen), 95, true, true, true},
        {"connection", SCREEN(GetConnectionScreen), 95, true, true, true},
        {"help", SCREEN(GetHelpScreen), 95, false, false, false},
        {"inventory", SCREEN(GetInventoryScreen), 95, true, false, false},
        {"map", SCREEN(GetMapScreen), 95, true, true, true},
        {"multiplayer", SCREEN(GetMultiPlayerScreen), 95, true, true, true},
        {"options", SCREEN(GetOptionsScreen), 95, true, false, false},
        {"save", SCREEN(GetSaveScreen), 95, true, true, true},
        {"store", SCREEN(GetStoreScreen), 95, true, true, true},
        {"world map", SCREEN(GetWorldMapScreen), 95, true, true, true},
        {"journal", SCREEN(GetJournalScreen), 98, true, true, true},
        {"priest", SCREEN(GetPriestSpellScreen), 98, true, false, false},
        {"wizard", SCREEN(GetWizSpellScreen), 98, true, false, false},
        {"world", SCREEN(GetWorldScreen), 98, true, true, true},
    };
    for (const CKeyCase& c : cases) {
        CScreenBase* pScreen = c.pfnScreen(*m_pApp);
        ASSERT_NE(pScreen, nullptr) << c.pszScreen;
        EXPECT_EQ(pScreen->GetNumVirtualKeys(), c.nCount) << c.pszScreen;
        EXPECT_EQ(pScreen->CheckCtrl(), c.bCtrl) << c.pszScreen;
        EXPECT_EQ(pScreen->CheckShift(), c.bShift) << c.pszScreen;
        EXPECT_EQ(pScreen->CheckCapsLock(), c.bCapsLock) << c.pszScreen;
        EXPECT_FALSE(pScreen->CheckAlt()) << c.pszScreen;
        if (c.bShift) {
            pScreen->SetShift(true);
            EXPECT_TRUE(pScreen->GetShift()) << c.pszScreen;
            pScreen->SetShift(false);
        }
    }
    // The connection, multiplayer, load and start screens keep Ctrl but
    // never report it.
    for (CScreenBase* pScreen : {static_cast<CScreenBase*>(m_pApp->GetConnectionScreen()),
                                 static_cast<CScreenBase*>(m_pApp->GetMultiPlayerScreen()),
                                 static_cast<CScreenBase*>(m_pApp->GetLoadScreen()),
                                 static_cast<CScreenBase*>(m_pApp->GetStartScreen())}) {
        pScreen->SetCtrl(true);
        EXPECT_FALSE(pScreen->GetCtrl());
    }
    CScreenStore* pStore = m_pApp->GetStoreScreen();
    pStore->SetCtrl(true);
    EXPECT_TRUE(pStore->GetCtrl());
    pStore->SetCtrl(false);
    // The help screen: 95 records, the short set in the first five only.
    CScreenHelp* pHelp = m_pApp->GetHelpScreen();
    CKeyInfo shortSet[kShortKeys];
    InitKeyTableShort(shortSet);
    for (int i = 0; i < kFullKeysShort; i++)
        EXPECT_EQ(pHelp->GetVirtualKeys()[i].m_nKeyCode, i < kShortKeys ? shortSet[i].m_nKeyCode : 0u) << i;
}

TEST_F(ScreenKeyReport, AHeldKeyRepeatsFromTheDelayAtTheRateAndPageUpNeedsTheFullTable)
{
    Enter();
    CRecording<CScreenRecord> record;
    m_pApp->SelectEngine(&record);
    ASSERT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(&record));
    // 'a' held for 12 key-down events.
    const CKeyInfo& a = *std::find_if(record.GetVirtualKeys(), record.GetVirtualKeys() + 95,
                                      [](const CKeyInfo& k) { return k.m_nKeyCode == 'a'; });
    const int nDelay = a.m_nDelay, nRate = a.m_nRate;
    ASSERT_GE(nRate, 1);
    int nExpected = 0;
    for (int n = 1; n <= nDelay + 3 * nRate + 1; n++) {
        ev::Push(Key(SDL_KEYDOWN, 'a'));
        m_pApp->PumpEvents();
        nExpected += n == 1 || (n >= nDelay && (n - nDelay) % nRate == 0) ? 1 : 0;
    }
    ev::Push(Key(SDL_KEYUP, 'a'));
    ev::Push(Key(SDL_KEYDOWN, SDLK_PAGEUP));
    m_pApp->PumpEvents();
    int nA = 0;
    bool bPageUp = false;
    for (const auto& report : record.m_reports)
        for (uint32_t nKey : report)
            nA += nKey == 'a' ? 1 : 0, bPageUp |= nKey == uint32_t(SDLK_PAGEUP);
    EXPECT_EQ(nA, nExpected);
    EXPECT_FALSE(bPageUp) << "Page Up is no key of a 95-record screen";

    CRecording<CScreenJournal> journal;
    m_pApp->SelectEngine(&journal);
    ev::Push(Key(SDL_KEYDOWN, SDLK_PAGEUP));
    m_pApp->PumpEvents();
    ASSERT_EQ(journal.m_reports.size(), 1u);
    EXPECT_EQ(journal.m_reports[0], std::vector<uint32_t>{uint32_t(SDLK_PAGEUP)});
    m_pApp->SelectEngine(m_pWorld);
}

TEST_F(ScreenKeyReport, TwoPrintScreensInAFrameAskForOneShot)
{
    Enter();
    CScreenJournal* pJournal = m_pApp->GetJournalScreen();
    m_pApp->SelectEngine(pJournal);
    CVidMode* pVidMode = m_pApp->GetVideoMode();
    ev::Push(Key(SDL_KEYDOWN, SDLK_PRINTSCREEN));
    ev::Push(Key(SDL_KEYUP, SDLK_PRINTSCREEN));
    ev::Push(Key(SDL_KEYDOWN, SDLK_PRINTSCREEN));
    m_pApp->PumpEvents();
    EXPECT_TRUE(pVidMode->IsScreenShotRequested());
    pJournal->Render();
    EXPECT_FALSE(pVidMode->IsScreenShotRequested()) << "the frame's end took the one shot";
    m_pApp->SelectEngine(m_pWorld);
}

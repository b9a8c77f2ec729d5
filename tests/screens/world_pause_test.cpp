// The world screen's pause: single player's rules (the forbidding mode, the
// death panel and the dialog panel keeping a pause, the user flag and the
// marker flag) and a session's (a client asks and follows the host's
// announcement, the host's silent cases and its timing refusals), on a
// driven clock and the in-process packet queue.

#include <functional>
#include <string>

#include "game/state_fixture.h"
#include "multiplayer/PacketQueue.h"
#include "multiplayer/PauseAnnounce.h"
#include "screens/message_lines.h"
#include "screens/world/ScreenWorld.h"

namespace {

uint32_t g_nPauseNow = 0;
uint32_t PauseNow()
{
    return g_nPauseNow;
}

class PauseTest : public GameOnScreenTest {
protected:
    void SetUp() override
    {
        GameOnScreenTest::SetUp();
        m_pGame->SetNoGameOver(true);
        m_pWorld = m_pApp->GetWorldScreen();
        pause_announce::ClearSent();
        g_nPauseNow = 100000;
        CScreenWorld::SetPauseClock(PauseNow);
        if (!Clock().IsActive())
            Clock().StartTime();
        message_lines::GiveWindow(*m_pWorld, *m_pGame);
        message_lines::Clear(*m_pWorld);
    }
    void TearDown() override
    {
        CScreenWorld::SetPauseClock(nullptr);
        if (m_pApp != nullptr && m_pApp->GetNetwork().IsSessionOpen())
            m_pApp->GetNetwork().CloseSession(true);
        GameOnScreenTest::TearDown();
    }
    CTimerWorld& Clock() { return m_pGame->GetWorldTimer(); }
    // OSTAR hosts in slot 0, ARDEN is its client; this machine is in nSlot.
    void OpenSession(int32_t nLocalSlot)
    {
        const int32_t ids[6] = {101, 102, 0, 0, 0, 0};
        static const char* const kNames[6] = {"OSTAR", "ARDEN", nullptr, nullptr, nullptr, nullptr};
        m_pApp->GetNetwork().OpenLocalSession(ids, 0, nLocalSlot, kNames);
        m_pApp->GetNetwork().GetPacketQueue().Clear();
    }
    size_t Shown() const { return message_lines::Shown(*m_pWorld).size(); }
    message_lines::CShownEntry LastShown() const { return message_lines::Shown(*m_pWorld).back(); }
    bool Paused()
    {
        const bool b = m_pWorld->IsPaused();
        EXPECT_EQ(m_pGame->IsPaused(), b);
        EXPECT_EQ(Clock().IsActive(), !b);
        EXPECT_EQ(m_pWorld->IsPauseMarkerOn(), b);
        return b;
    }
    void SetPermission(bool b) { m_pGame->GetLocalPermissions().m_permissions[4] = b ? 1 : 0; }

    CScreenWorld* m_pWorld = nullptr;
};

using PauseToggleRules = PauseTest;
using PauseSessionRules = PauseTest;

}  // namespace

TEST_F(PauseToggleRules, APauseStopsTheClockAndAnUnpauseStartsIt)
{
    EXPECT_EQ(m_pWorld->TogglePauseGame(1, 1, 0), 1);
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(m_pWorld->IsPausedByUser());
    ASSERT_EQ(Shown(), 1u);
    EXPECT_EQ(LastShown().m_nNameColor, 0xFFu);
    EXPECT_TRUE(LastShown().m_strName.IsEmpty()) << "no name outside a session";
    EXPECT_EQ(m_pWorld->TogglePauseGame(1, 1, 0), 1);
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(m_pWorld->IsPausedByUser());
    // The game's own flow pauses without the user flag.
    m_pWorld->TogglePauseGame(0, 1, 0);
    EXPECT_TRUE(Paused());
    EXPECT_FALSE(m_pWorld->IsPausedByUser());
    EXPECT_EQ(Shown(), 3u);
}

TEST_F(PauseToggleRules, AForbiddingModeRefusesARequestWithResultZero)
{
    m_pGame->GetGameMode().m_bNoPause = 1;
    EXPECT_EQ(m_pWorld->TogglePauseGame(1, 1, 0), 0);
    EXPECT_FALSE(Paused());
    ASSERT_EQ(Shown(), 1u);
    // An applied announcement is no request: it goes through.
    EXPECT_EQ(m_pWorld->TogglePauseGame(1, 0, 0), 1);
    EXPECT_TRUE(Paused());
}

TEST_F(PauseToggleRules, TheDeathAndDialogPanelsKeepThePauseWithAnEmptyLine)
{
    for (int32_t nPanel : {CScreenWorld::kDeathPanel, CScreenWorld::GetPanel29Id()}) {
        if (!m_pWorld->IsPaused())
            m_pWorld->TogglePauseGame(0, 1, 0);
        m_pWorld->SetModalPanelId(nPanel);
        const size_t nBefore = Shown();
        EXPECT_EQ(m_pWorld->TogglePauseGame(1, 1, 0), 1) << nPanel;
        EXPECT_TRUE(Paused()) << nPanel;
        ASSERT_EQ(Shown(), nBefore + 1) << nPanel;
        EXPECT_TRUE(LastShown().m_strText.IsEmpty()) << nPanel;
        m_pWorld->SetModalPanelId(-1);
    }
    m_pWorld->TogglePauseGame(1, 1, 0);
    EXPECT_FALSE(Paused());
}

TEST_F(PauseSessionRules, AClientWithoutThePermissionIsRefusedAndSendsNothing)
{
    OpenSession(1);
    SetPermission(false);
    EXPECT_EQ(m_pWorld->TogglePauseGame(1, 1, 0), 0);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(Shown(), 1u);
    EXPECT_TRUE(pause_announce::GetRequests().empty());
    EXPECT_TRUE(m_pApp->GetNetwork().GetPacketQueue().GetSent().empty());
}

TEST_F(PauseSessionRules, AClientAsksAndFollowsOnlyTheHostsAnnouncement)
{
    OpenSession(1);
    SetPermission(true);
    EXPECT_EQ(m_pWorld->TogglePauseGame(1, 1, 0), 1);
    EXPECT_FALSE(Paused()) << "the key press alone changes nothing";
    ASSERT_EQ(pause_announce::GetRequests().size(), 1u);
    EXPECT_EQ(pause_announce::GetRequests()[0].m_bUser, 1);
    EXPECT_EQ(pause_announce::GetRequests()[0].m_bPaused, 1);
    EXPECT_EQ(Shown(), 0u);
    // The host's announcement, applied on behalf of the host's player.
    EXPECT_EQ(m_pWorld->TogglePauseGame(1, 0, 101), 1);
    EXPECT_TRUE(Paused());
    EXPECT_STREQ(LastShown().m_strName, "OSTAR");
    EXPECT_TRUE(pause_announce::GetSent().empty());
    // An id no slot holds shows no name.
    m_pWorld->TogglePauseGame(1, 0, 999);
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(LastShown().m_strName.IsEmpty());
}

TEST_F(PauseSessionRules, TheHostAnnouncesAndRefusesTogglesTooSoon)
{
    OpenSession(0);
    EXPECT_EQ(m_pWorld->TogglePauseGame(1, 1, 0), 1);
    EXPECT_TRUE(Paused());
    EXPECT_EQ(m_pWorld->GetPauseTime(), g_nPauseNow);
    EXPECT_STREQ(LastShown().m_strName, "OSTAR");
    ASSERT_EQ(pause_announce::GetSent().size(), 1u);
    const CPauseAnnounce& sent = pause_announce::GetSent()[0];
    EXPECT_EQ(sent.m_bPaused, 1);
    EXPECT_EQ(sent.m_nPlayerId, 101u);
    EXPECT_EQ(sent.m_bUser, 1);
    EXPECT_EQ(sent.m_bNotice, 1);
    // 1499 ms after the pause a player's toggle is refused (result 1), at
    // 1500 it goes through.
    g_nPauseNow += 1499;
    const size_t nBefore = Shown();
    EXPECT_EQ(m_pWorld->TogglePauseGame(1, 1, 0), 1);
    EXPECT_TRUE(Paused());
    EXPECT_EQ(Shown(), nBefore + 1);
    EXPECT_EQ(LastShown().m_nNameColor, 0xFFFFFFu);
    EXPECT_EQ(pause_announce::GetSent().size(), 1u);
    g_nPauseNow += 1;
    m_pWorld->TogglePauseGame(1, 1, 0);
    EXPECT_FALSE(Paused());
    // A pause within 1000 ms of a dialog's end waits; the game's own flow
    // does not.
    m_pWorld->SetDialogEndTime(g_nPauseNow - 999);
    m_pWorld->TogglePauseGame(1, 1, 0);
    EXPECT_FALSE(Paused());
    m_pWorld->TogglePauseGame(0, 1, 0);
    EXPECT_TRUE(Paused());
}

TEST_F(PauseSessionRules, TheHostIgnoresDialogsAndHoldsSilently)
{
    OpenSession(0);
    struct Case {
        const char* pszWhy;
        std::function<void()> set, reset;
    };
    CGameMode& mode = m_pGame->GetGameMode();
    const Case cases[] = {
        {"another player's dialog", [&] { mode.m_nMode = 0x182; }, [&] { mode.m_nMode = CGameMode::kModeNone; }},
        {"this machine's dialog", [&] { mode.m_nMode = 0x502; }, [&] { mode.m_nMode = CGameMode::kModeNone; }},
        {"a session dialog", [&] { m_pGame->GetMultiplayerSettings().SetDialogOwner(102); },
         [&] { m_pGame->GetMultiplayerSettings().ClearDialogOwner(); }},
        {"after a dialog", [&] { m_pWorld->SetPostDialogDelay(5); }, [&] { m_pWorld->SetPostDialogDelay(0); }},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(m_pWorld->TogglePauseGame(1, 1, 0), 1) << c.pszWhy;
        EXPECT_FALSE(Paused()) << c.pszWhy;
        EXPECT_EQ(Shown(), 0u) << c.pszWhy;
        c.reset();
    }
    EXPECT_TRUE(pause_announce::GetSent().empty());
    // A held interruption keeps a pause.
    m_pWorld->TogglePauseGame(0, 1, 0);
    m_pWorld->SetInterruptionHold(true);
    m_pWorld->TogglePauseGame(0, 1, 0);
    EXPECT_TRUE(Paused());
    m_pWorld->SetInterruptionHold(false);
}

// The world clock: ticks, day and night of the visible area, jumps on a
// single machine and in a session, the interface it shows while stopped,
// and the date and duration tokens of the talk table.
#include "state_fixture.h"

#include "resource/TlkTable.h"
#include "screens/world/ScreenWorld.h"

namespace {

class WorldClockTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        StartGame();
    }
    CTimerWorld& Clock() { return m_pGame->GetWorldTimer(); }
    CScreenWorld& World() { return *m_pApp->GetWorldScreen(); }
    CPacketQueue& Packets() { return m_pApp->GetNetwork().GetPacketQueue(); }
    void Frames(int n)
    {
        for (int i = 0; i < n; i++) {
            m_pApp->TimerUpdate(0, 0, 0, 0, 0);
            Clock().Tick(false);
        }
    }
    static std::vector<uint8_t> U32(uint32_t n, std::vector<uint8_t> tail = {})
    {
        std::vector<uint8_t> bytes = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    }
};

TEST_F(WorldClockTest, TicksOnEveryOtherFrameWhileRunning)
{
    Clock().SetGameTime(1000);
    Frames(30);
    EXPECT_EQ(Clock().GetGameTime(), 1000u);
    Clock().StartTime();
    Frames(30);
    EXPECT_EQ(Clock().GetGameTime(), 1015u);
    Clock().StopTime();
    EXPECT_EQ(Clock().GetGameTime(), 1014u);  // the frame's tick is taken back
    Frames(10);
    EXPECT_EQ(Clock().GetGameTime(), 1014u);
}

TEST_F(WorldClockTest, StopAtTimeZeroDoesNotWrap)
{
    Clock().SetGameTime(0);
    Clock().StopTime();
    Clock().StopTime();
    EXPECT_EQ(Clock().GetGameTime(), 0u);
    EXPECT_EQ(Clock().GetLastFadeStep(), 255);
}

TEST_F(WorldClockTest, JumpsOfAMinuteOrLessAreIgnored)
{
    struct Case {
        uint32_t nStart;      // tick of the day before
        bool bAdvance;        // AdvanceCurrentTime, else AddGameTime
        uint32_t nArgument;
        uint32_t nExpected;   // time after
    };
    const Case cases[] = {
        {31500, true, 31500, 31500},             // the same tick of the day: no whole day
        {32000, true, 31500, 108000 + 31500},    // the next day, a day less 500 ticks
        {31000, true, 31500, 31000},             // 500 ticks: ignored
        {5000, false, 900, 5000},
        {5000, false, 901, 5901},
    };
    for (const Case& c : cases) {
        Clock().SetGameTime(c.nStart);
        uint32_t nPending = World().GetPendingPassedTime();
        if (c.bAdvance)
            Clock().AdvanceCurrentTime(c.nArgument);
        else
            Clock().AddGameTime(c.nArgument);
        EXPECT_EQ(Clock().GetGameTime(), c.nExpected) << c.nStart << " " << c.nArgument;
        EXPECT_EQ(World().GetPendingPassedTime() - nPending, c.nExpected - c.nStart);
    }
}

TEST_F(WorldClockTest, PassedTimeReachesTheLoadedAreasOnce)
{
    CGameArea* pArea = ShowArea();
    Clock().AddGameTime(4500);
    World().ApplyPendingPassedTime();
    World().ApplyPendingPassedTime();
    EXPECT_EQ(pArea->GetPassedTime(), 4500u);
    EXPECT_EQ(World().GetPendingPassedTime(), 0u);
}

TEST_F(WorldClockTest, DayAndNightOfTheVisibleArea)
{
    CGameArea* pArea = ShowArea();
    Clock().SetGameTime(1000);
    EXPECT_EQ(pArea->GetDayNight(), CGameArea::kDayNightNight);
    // A jump into the middle of dawn blends halfway.
    Clock().AddGameTime(29250 - 1000);
    EXPECT_EQ(pArea->GetDayNight(), CGameArea::kDayNightDawn);
    EXPECT_EQ(pArea->GetAmbientStep(), 128);
    EXPECT_EQ(Clock().GetLastFadeStep(), 128);
    // Ticks carry dawn into day, and dusk falls from 255.
    Clock().SetGameTime(31499);
    Clock().Tick(true);
    Clock().Tick(true);
    EXPECT_EQ(pArea->GetDayNight(), CGameArea::kDayNightDay);
    Clock().SetGameTime(94500 + 2250 - 1);
    Clock().Tick(true);
    EXPECT_EQ(pArea->GetDayNight(), CGameArea::kDayNightDusk);
    EXPECT_EQ(pArea->GetAmbientStep(), 127);
}

TEST_F(WorldClockTest, StoppingShowsAHiddenInterfaceUntilStarted)
{
    World().HideInterface();
    Clock().StopTime();
    EXPECT_FALSE(World().IsInterfaceHidden());
    Clock().StopTime();  // a nested request
    EXPECT_EQ(World().GetTimeStopCount(), 2);
    Clock().StartTime();
    EXPECT_TRUE(World().IsInterfaceHidden());
    Clock().StartTime();
    EXPECT_EQ(World().GetTimeStopCount(), 0);
    // In the game-over mode the interface is left alone.
    m_pGame->GetGameMode().SetMode(CGameMode::kModeGameOver);
    Clock().StopTime();
    EXPECT_TRUE(World().IsInterfaceHidden());
}

TEST_F(WorldClockTest, AClientAsksTheHostToJump)
{
    OpenSession(1);
    Clock().SetGameTime(2000);
    Clock().AddGameTime(4500);
    EXPECT_EQ(Clock().GetGameTime(), 2000u);
    ASSERT_EQ(Packets().CountSent('T', 'c'), 1);
    const CPacket& sent = Packets().GetSent().back();
    EXPECT_EQ(sent.m_nPlayerId, 101);
    EXPECT_EQ(sent.m_payload, U32(4500));
    // The host's announcement sets the clock and tells the world screen.
    Packets().Inject(101, 'T', 't', U32(6500, {1}));
    Packets().Inject(101, 'T', 't', U32(6503, {0}));  // within 5 ticks: kept
    Packets().Inject(101, 'T', 't', U32(9000));       // short: dropped
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_EQ(Clock().GetGameTime(), 6500u);
    EXPECT_EQ(World().GetPendingPassedTime(), 4500u);
}

TEST_F(WorldClockTest, TheHostAppliesAndAnnouncesJumps)
{
    OpenSession(0);
    Clock().SetGameTime(2000);
    Packets().Inject(102, 'T', 'c', U32(4500));
    Packets().Inject(102, 'T', 'c', U32(4500, {0}));  // too long: dropped
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_EQ(Clock().GetGameTime(), 6500u);
    ASSERT_EQ(Packets().CountSent('T', 't'), 1);
    EXPECT_EQ(Packets().GetSent().back().m_payload, U32(6500, {1}));
}

class TimeTokensTest : public WorldClockTest {
protected:
    std::string Format(uint32_t nTime, uint32_t nStrref)
    {
        CString strText;
        Clock().SetTimeTokens(nTime, nStrref, &strText);
        return std::string(strText);
    }
};

TEST_F(TimeTokensTest, DatesFollowTheCalendar)
{
    // Time zero is hour 8 of the first day of 1342.
    EXPECT_EQ(Format(0, 15980), "1 Thawmoon 1342, 8:0");
    EXPECT_EQ(Format(31 * 108000 + 900 * 7, 15980), "2 Seedmoon 1342, 9:2");
    EXPECT_EQ(Format(365 * 108000, 15980), "1 Thawmoon 1343, 8:0");
    // The five feast days of one day each take the special format.
    std::vector<int> feasts;
    for (int nDay = 0; nDay < 365; nDay++) {
        if (Format(uint32_t(nDay) * 108000, 15980).rfind("Feast of ", 0) == 0)
            feasts.push_back(nDay);
    }
    EXPECT_EQ(feasts, (std::vector<int>{60, 151, 242, 333, 364}));
    EXPECT_EQ(Format(364 * 108000, 15980), "Feast of Lanternfeast 1342, 8:0");
}

TEST_F(TimeTokensTest, DurationsCountFromTimeZero)
{
    EXPECT_EQ(Format(108000, 10689), "Travelled for one day and a few hours.");
    EXPECT_EQ(Format(108000, 10690), "Rested for one day a few hours.");
    EXPECT_EQ(Format(3 * 108000 + 4500, 10689), "Travelled for 3 days and one hour.");
    EXPECT_EQ(Format(4500 * 2, 10689), "Travelled for a few hours.");
}

TEST_F(TimeTokensTest, AChangedTalkTableBuildsTheDateAgain)
{
    CTlkTable& tlk = m_pApp->GetTlkTable();
    EXPECT_EQ(Format(900, 15980), "1 Thawmoon 1342, 8:1");
    // Another text set a token of the date in between: the same minute
    // sets it back and gives the same text.
    tlk.SetToken("DAY", "9");
    tlk.SetToken("MONTHNAME", "Nomonth");
    EXPECT_EQ(Format(900, 15980), "1 Thawmoon 1342, 8:1");
    CString strDay;
    ASSERT_TRUE(tlk.m_tokens.Lookup("DAY", strDay));
    EXPECT_EQ(std::string(strDay), "1");
    // A new minute, then the first one again.
    EXPECT_EQ(Format(1800, 15980), "1 Thawmoon 1342, 8:2");
    EXPECT_EQ(Format(900, 15980), "1 Thawmoon 1342, 8:1");
}

// A calendar whose first month has no days has no months: the day counts
// on from the start and the year stays.
class TimeTokensWithoutMonthsTest : public TimeTokensTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        WriteOverride("MONTHS.2da", "2DA V1.0\n0\n   DAYS NAME\n0 0 15990\n1 30 15991\n");
        Start();
    }
};

TEST_F(TimeTokensWithoutMonthsTest, YearLengthZero)
{
    EXPECT_EQ(Format(400 * 108000, 15980), "401  1342, 8:0");
}

}  // namespace

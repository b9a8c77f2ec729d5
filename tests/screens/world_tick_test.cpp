// The world screen's per-tick world update on a game with "OSTAR1" on
// screen, driven one frame at a time: what runs with and without the screen
// active, the clock's two-tick values, the countdowns, the host's and a
// client's steps over the in-process packet queue, the area remark and the
// bored remark on a seeded generator, the auto-pause, the automated options
// and the screen's key slots and accessors.

#include <cstddef>
#include <functional>
#include <string>

#include "area/GameArea.h"
#include "area/SelectionGroup.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/GameOptions.h"
#include "game/state_fixture.h"
#include "messages/GameMessages.h"
#include "multiplayer/PacketQueue.h"
#include "multiplayer/PauseAnnounce.h"
#include "screens/world/ScreenWorld.h"

namespace {

class WorldTickTest : public GameOnScreenTest {
protected:
    void SetUp() override
    {
        GameOnScreenTest::SetUp();
        // A party that cannot act would end the game under the steps tried.
        m_pGame->SetNoGameOver(true);
        m_pWorld = m_pApp->GetWorldScreen();
        ASSERT_NE(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld));
        pause_announce::ClearSent();
    }
    void TearDown() override
    {
        if (m_pApp != nullptr && m_pApp->GetNetwork().IsSessionOpen())
            m_pApp->GetNetwork().CloseSession(true);
        GameOnScreenTest::TearDown();
    }

    // Frames as the frame loop runs them: the counter, then the world tick.
    void Ticks(int n, bool bActive = true)
    {
        for (int i = 0; i < n; i++) {
            m_pApp->TimerUpdate(0, 0, 0, 0, 0);
            m_pWorld->TimerUpdateWorld(bActive);
        }
    }
    CTimerWorld& Clock() { return m_pGame->GetWorldTimer(); }
    void Run()
    {
        if (!Clock().IsActive())
            Clock().StartTime();
    }
    // OSTAR hosts in slot 0, ARDEN is its client; this machine is in nSlot.
    void OpenSession(int32_t nLocalSlot)
    {
        const int32_t ids[6] = {101, 102, 0, 0, 0, 0};
        static const char* const kNames[6] = {"OSTAR", "ARDEN", nullptr, nullptr, nullptr, nullptr};
        m_pApp->GetNetwork().OpenLocalSession(ids, 0, nLocalSlot, kNames);
        m_pApp->GetNetwork().GetPacketQueue().Clear();
    }
    size_t SentCount(uint8_t nCode1, uint8_t nCode2)
    {
        size_t n = 0;
        for (const CPacket& packet : m_pApp->GetNetwork().GetPacketQueue().GetSent())
            n += !packet.m_bRaw && packet.m_nCode1 == nCode1 && packet.m_nCode2 == nCode2 ? 1 : 0;
        return n;
    }
    // A controllable party member standing in the area on screen.
    CGameSprite* StandingMember()
    {
        const int32_t nId = MakeParty({0})[0];
        CGameSprite* pSprite = Sprite(nId);
        pSprite->AddToArea(m_pArea, CPoint(200, 200), 0, CGameArea::kListFront);
        return pSprite;
    }
    template <class T>
    size_t QueuedCount()
    {
        return Queued<T>().size();
    }

    CScreenWorld* m_pWorld = nullptr;
};

using WorldTickSteps = WorldTickTest;
using WorldTickHost = WorldTickTest;
using WorldRemarkChooser = WorldTickTest;
using WorldAutoPause = WorldTickTest;
using WorldKeySlots = WorldTickTest;

}  // namespace

TEST_F(WorldTickSteps, InactiveTicksRunTheWorldButNotTheInterface)
{
    Run();
    const uint32_t nStart = Clock().GetGameTime();
    const int32_t nMember = MakeParty({0})[0];
    m_pWorld->RestartBoredTimer(0);
    m_pWorld->SetAutoPause(nMember, -1, 0, -1);
    m_pWorld->PlayNamedMovie(CResRef() = "OSTMOVIE", 0, 1);
    Ticks(4, false);
    // The clock ran until the auto-pause stopped it; the movie was started
    // and the bored timer was left alone.
    EXPECT_TRUE(m_pWorld->IsPaused());
    EXPECT_FALSE(Clock().IsActive());
    EXPECT_LE(Clock().GetGameTime(), nStart + 1);
    EXPECT_TRUE(m_pWorld->GetPendingMovie().IsEmpty());
    EXPECT_EQ(m_pWorld->GetBoredTimerStarted(), 0);
    Ticks(1, true);
    EXPECT_EQ(m_pWorld->GetBoredTimerStarted(), 1);
}

TEST_F(WorldTickSteps, TheClockKeepsEachValueForTwoTicks)
{
    Run();
    std::vector<uint32_t> times;
    for (int i = 0; i < 6; i++) {
        Ticks(1);
        times.push_back(Clock().GetGameTime());
    }
    for (size_t i = 0; i + 2 < times.size(); i++) {
        EXPECT_EQ(times[i + 2], times[i] + 1) << i;
        EXPECT_LE(times[i + 1] - times[i], 1u) << i;
    }
}

TEST_F(WorldTickSteps, CountdownsFallOneATickSomeOnlyWhileTheClockRuns)
{
    struct Case {
        const char* pszName;
        std::function<void(int32_t)> set;
        std::function<int32_t()> get;
        bool bNeedsClock;
    } cases[] = {
        {"post-dialog", [&](int32_t n) { m_pWorld->SetPostDialogDelay(n); }, [&] { return m_pWorld->GetPostDialogDelay(); }, false},
        {"verbal", [&](int32_t n) { m_pWorld->SetVerbalCooldown(n); }, [&] { return m_pWorld->GetVerbalCooldown(); }, false},
        {"message A", [&](int32_t n) { m_pWorld->SetMessageDelayA(n); }, [&] { return m_pWorld->GetMessageDelayA(); }, false},
        {"action hold", [&](int32_t n) { m_pWorld->SetActionHoldDelay(n); }, [&] { return m_pWorld->GetActionHoldDelay(); }, false},
        {"highlight", [&](int32_t n) { m_pWorld->SetHighlightTicks(n); }, [&] { return m_pWorld->GetHighlightTicks(); }, false},
        {"arbitration", [&](int32_t n) { m_pWorld->SetArbitrationDelay(n); }, [&] { return m_pWorld->GetArbitrationDelay(); }, false},
        {"unload block", [&](int32_t n) { m_pWorld->SetUnloadBlockDelay(n); }, [&] { return m_pWorld->GetUnloadBlockDelay(); }, true},
    };
    for (const Case& c : cases) {
        for (bool bRunning : {false, true}) {
            if (bRunning)
                Run();
            else if (Clock().IsActive())
                Clock().StopTime();
            c.set(3);
            Ticks(2);
            EXPECT_EQ(c.get(), c.bNeedsClock && !bRunning ? 3 : 1) << c.pszName << " running " << bRunning;
            Ticks(3);
            EXPECT_EQ(c.get(), c.bNeedsClock && !bRunning ? 3 : 0) << c.pszName << " running " << bRunning;
            c.set(0);
        }
    }
    // The hold holds while its flag is set and its countdown ran out.
    m_pWorld->SetActionHold(1);
    m_pWorld->SetActionHoldDelay(1);
    EXPECT_FALSE(m_pWorld->IsActionHeld());
    Ticks(1);
    EXPECT_TRUE(m_pWorld->IsActionHeld());
}

TEST_F(WorldTickSteps, APartyLostModeEndsTheHaltAndItsGreyAtOnce)
{
    m_pGame->StartHalt(40, 7);
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeGameOver;
    Ticks(1, false);
    EXPECT_EQ(m_pGame->GetHaltCountdown(), 0);
    EXPECT_EQ(m_pGame->GetHaltExemptId(), -1);
    EXPECT_EQ(m_pGame->GetGreyCountdown(), 0);
    // Otherwise the halt counts down only while the clock runs.
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeNone;
    m_pGame->StartHalt(2, 7);
    Ticks(3, false);
    EXPECT_EQ(m_pGame->GetHaltCountdown(), 2);
    Run();
    Ticks(2, false);
    EXPECT_EQ(m_pGame->GetHaltCountdown(), 0);
    EXPECT_EQ(m_pGame->GetHaltExemptId(), -1);
}

TEST_F(WorldTickSteps, TheSelectionLetsGoOfMembersNoLongerInAnArea)
{
    CGameSprite* pMember = StandingMember();
    const int32_t nOther = MakeParty({0})[0];
    CSelectionGroup& selection = m_pGame->GetSelectionGroup();
    selection.AddMember(pMember->GetId());
    selection.AddMember(nOther);
    m_pGame->RefreshSelection();
    EXPECT_EQ(selection.GetCount(), 1);
    EXPECT_EQ(selection.GetLeader(), pMember->GetId());
    pMember->RemoveFromArea();
    m_pGame->RefreshSelection();
    EXPECT_TRUE(selection.IsEmpty());
}

TEST_F(WorldTickHost, TheHostAnnouncesPauseAndTimeAndAClientNeither)
{
    OpenSession(0);
    Run();
    Clock().SetGameTime(900);
    // The first pause broadcast is due after 90 ticks, then every 450.
    Ticks(89);
    EXPECT_TRUE(pause_announce::GetSent().empty());
    Ticks(1);
    ASSERT_EQ(pause_announce::GetSent().size(), 1u);
    EXPECT_EQ(m_pWorld->GetPauseAnnounceDelay(), 450);
    // 900 was sent on the first tick, and again on the second, before the
    // clock moved on.
    EXPECT_GE(SentCount('T', 't'), 1u);
    m_pApp->GetNetwork().CloseSession(true);

    OpenSession(1);
    pause_announce::ClearSent();
    Clock().SetGameTime(1350);
    Ticks(500);
    EXPECT_TRUE(pause_announce::GetSent().empty());
    EXPECT_EQ(SentCount('T', 't'), 0u);
}

TEST_F(WorldTickHost, AClientNeverUnloadsNorRunsTheHostsRequests)
{
    OpenSession(1);
    Run();
    CGameArea* pArea = LoadAreaAs(1, "OSTAR2");
    pArea->OnPartyMemberEnter();
    pArea->OnPartyMemberLeave();
    m_pWorld->QueueTravelRequest(102, 4);
    Ticks(20);
    EXPECT_EQ(m_pGame->GetArea(1), pArea);
    EXPECT_EQ(m_pWorld->GetTravelRequest().m_bPending, 1);
    EXPECT_EQ(m_pWorld->GetAreaUnloadingSteps(), 0);
}

TEST_F(WorldTickHost, TheHostRunsTheRequestsAndItsIdleAreaExchange)
{
    OpenSession(0);
    Run();
    m_pWorld->QueueTravelRequest(102, 4);
    Ticks(1);
    EXPECT_EQ(m_pWorld->GetTravelRequest().m_bPending, 0);
    EXPECT_EQ(m_pWorld->GetAreaUnloadingSteps(), 1);
    // Not while a dialog mode holds the screen.
    m_pWorld->QueueTravelRequest(102, 4);
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeDialog;
    Ticks(1);
    EXPECT_EQ(m_pWorld->GetTravelRequest().m_bPending, 1);
}

TEST_F(WorldRemarkChooser, AFailedRollIsRolledAgainNextTickAPassedOneNot)
{
    StandingMember();
    Run();
    m_pWorld->RestartBoredTimer(1);
    m_pWorld->SetBoredTimer(40);
    // A seed whose first roll of 100 fails (above 15) and whose second passes.
    uint32_t nSeed = 1;
    for (;; nSeed++) {
        SeedRandom(nSeed);
        const int32_t nFirst = RandomRange(100);
        if (nFirst > 15 && RandomRange(100) <= 15)
            break;
    }
    Clock().SetGameTime(1200);
    SeedRandom(nSeed);
    m_pWorld->QueueAreaRemark();
    EXPECT_GT(m_pWorld->GetBoredTimer(), 0);
    EXPECT_EQ(m_pWorld->GetBoredTimerStarted(), 1);
    // The clock still shows 1200 on the next tick: the roll comes again.
    m_pWorld->QueueAreaRemark();
    EXPECT_EQ(m_pWorld->GetBoredTimer(), 0);
    EXPECT_EQ(m_pWorld->GetBoredTimerStarted(), 0);
    m_pWorld->QueueAreaRemark();
    EXPECT_EQ(m_pWorld->GetBoredTimerStarted(), 0);
    // Not at a value that is no multiple of 600.
    m_pWorld->SetBoredTimer(40);
    Clock().SetGameTime(1201);
    SeedRandom(nSeed + 1);
    for (int i = 0; i < 20; i++)
        m_pWorld->QueueAreaRemark();
    EXPECT_GT(m_pWorld->GetBoredTimer(), 0);
}

TEST_F(WorldRemarkChooser, BoredMembersWhoCannotTakeCommandsAreTriedAgainEveryTick)
{
    m_pGame->GetOptions().m_nBoredTime = 4;
    MakeParty({0x800, 0x800});
    Run();
    m_pWorld->RestartBoredTimer(1);
    Ticks(8);
    EXPECT_EQ(QueuedCount<CMessagePlaySoundSetEntry>(), 0u);
    EXPECT_GT(m_pWorld->GetBoredTimer(), 4);
    // The clock stopped: the timer stands, and nobody speaks still.
    Clock().StopTime();
    const int32_t nStood = m_pWorld->GetBoredTimer();
    Ticks(3);
    EXPECT_EQ(m_pWorld->GetBoredTimer(), nStood);
    EXPECT_EQ(QueuedCount<CMessagePlaySoundSetEntry>(), 0u);
}

TEST_F(WorldRemarkChooser, ABoredMemberWhoCanSpeaksAndTheTimerGoesBackAQuarter)
{
    m_pGame->GetOptions().m_nBoredTime = 8;
    StandingMember();
    Run();
    m_pWorld->RestartBoredTimer(1);
    Ticks(9);
    ASSERT_EQ(QueuedCount<CMessagePlaySoundSetEntry>(), 1u);
    EXPECT_EQ(m_pWorld->GetBoredTimer(), 6);
}

TEST_F(WorldAutoPause, WhilePausedTheTextShowsAndThePauseStays)
{
    const int32_t nMember = MakeParty({0})[0];
    m_pWorld->TogglePauseGame(0, 1, 0);
    ASSERT_TRUE(m_pWorld->IsPaused());
    m_pWorld->SetAutoPause(nMember, 1, 0x123456, -1);
    Ticks(1, false);
    const auto texts = Queued<CMessageDisplayText>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetText(), 1);
    EXPECT_EQ(texts[0]->GetNameColor(), 0x123456u);
    EXPECT_EQ(texts[0]->GetTextColor(), 0xBED7D7u);
    EXPECT_TRUE(m_pWorld->IsPaused());
    EXPECT_EQ(m_pWorld->GetAutoPause().m_nObjectId, -1);
}

TEST_F(WorldAutoPause, ARefusedPauseShows17122)
{
    const int32_t nMember = MakeParty({0})[0];
    Run();
    m_pGame->GetGameMode().m_bNoPause = 1;
    m_pWorld->SetAutoPause(nMember, -1, 0, -1);
    Ticks(1);
    const auto texts = Queued<CMessageDisplayText>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetText(), 17122);
    EXPECT_FALSE(m_pWorld->IsPaused());
    EXPECT_EQ(m_pWorld->GetAutoPause().m_nObjectId, -1);
}

TEST(AutomatedOptions, SeventeenUpdatesAtThirtyFramesGiveLoad56)
{
    CGameOptions o{};
    o.m_bAutomatedSpeedAdjustment = 1;
    const uint32_t defaults[14] = {50, 30, 60, 40, 40, 40, 30, 60, 80, 70, 50, 80, 60, 70};
    std::copy(std::begin(defaults), std::end(defaults), &o.m_nAutomatedTranslucentShadows);
    CScreenWorld::AdjustAutomatedOptions(o, 17, 30, 60);
    // Translucent shadows, then the thirteen further flags in order.
    EXPECT_EQ(o.m_nFixedOn1, 1u);
    const uint32_t expected[13] = {0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0};
    for (int i = 0; i < 13; i++)
        EXPECT_EQ(o.m_fixedWords[i], expected[i]) << "flag " << i + 2;
    // Between two comparisons every flag rests.
    CScreenWorld::AdjustAutomatedOptions(o, 17, 30, 61);
    const uint32_t rest[13] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0};
    for (int i = 0; i < 13; i++)
        EXPECT_EQ(o.m_fixedWords[i], rest[i]) << "flag " << i + 2;
    // A load equal to a threshold (60: low performance, VVC sounds) triggers
    // nothing there.
    CScreenWorld::AdjustAutomatedOptions(o, 18, 30, 90);
    EXPECT_EQ(o.m_fixedWords[1], 0u);
    EXPECT_EQ(o.m_fixedWords[11], 0u);
    EXPECT_EQ(o.m_fixedWords[8], 0u);  // 60 is below foot steps' 70
    // Switched off: the resting values on every tick.
    o.m_bAutomatedSpeedAdjustment = 0;
    CScreenWorld::AdjustAutomatedOptions(o, 1, 30, 0);
    for (int i = 0; i < 13; i++)
        EXPECT_EQ(o.m_fixedWords[i], rest[i]) << "flag " << i + 2;
}

TEST_F(WorldKeySlots, KeySlotsTablesAndAccessors)
{
    CEngine& engine = *m_pWorld;
    EXPECT_EQ(engine.GetNumVirtualKeys(), 98);
    // The buffer of key codes lies directly behind the 98 records.
    EXPECT_EQ(static_cast<void*>(engine.GetVirtualKeys() + 98), static_cast<void*>(engine.GetVirtualKeysFlags()));
    engine.SetCtrl(true);
    engine.SetShift(true);
    engine.SetCapsLock(true);
    EXPECT_TRUE(engine.GetCtrl() && engine.GetShift() && engine.GetCapsLock());
    EXPECT_TRUE(engine.CheckCtrl() && engine.CheckShift() && engine.CheckCapsLock());
    engine.SetCtrl(false);
    EXPECT_FALSE(engine.GetCtrl());

    m_pWorld->SetContainerTopRow(4);
    m_pWorld->SetLooterTopRow(5);
    EXPECT_EQ(m_pWorld->GetContainerFirstIndex(), 12);
    EXPECT_EQ(m_pWorld->GetLooterFirstIndex(), 10);
    m_pWorld->SetPostDialogDelay(50);
    EXPECT_EQ(m_pWorld->GetPostDialogDelay(), 50);
    EXPECT_EQ(m_pWorld->GetSoundSetQueue(), &m_pWorld->GetVoiceQueue());
    m_pGame->ToggleRegionOutlines();
    EXPECT_TRUE(m_pGame->AreRegionOutlinesShown());
    m_pGame->ToggleRegionOutlines();
    EXPECT_FALSE(m_pGame->AreRegionOutlinesShown());

    struct Case {
        uint32_t nTime;
        uint32_t nHour;
        bool bMorning, bAfternoon, bEvening;
    } cases[] = {
        {0, 0, false, false, false},          {26999, 5, false, false, false},
        {27000, 6, true, false, false},       {53999, 11, true, false, false},
        {54000, 12, false, true, false},      {80999, 17, false, true, false},
        {81000, 18, false, false, true},      {98999, 21, false, false, true},
        {99000, 22, false, false, false},     {108000 + 54000, 12, false, true, false},
    };
    for (const Case& c : cases) {
        Clock().SetGameTime(c.nTime);
        EXPECT_EQ(Clock().GetHourOfDay(), c.nHour) << c.nTime;
        EXPECT_EQ(Clock().IsMorning(), c.bMorning) << c.nTime;
        EXPECT_EQ(Clock().IsAfternoon(), c.bAfternoon) << c.nTime;
        EXPECT_EQ(Clock().IsEvening(), c.bEvening) << c.nTime;
    }
}

// Sync points, the host's waits, loading progress, the script barrier and
// resource copies of one machine, host or client, driven alone against
// scripted peers over the in-process loop-back on a driven clock.
#include <SDL.h>

#include <string>
#include <vector>

#include "app/Options.h"
#include "app/ProgressBar.h"
#include "foundation/ByteOrder.h"
#include "game/game_fixture.h"
#include "multiplayer/HostSyncWait.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "resource/ResourceSql.h"
#include "resource/TlkTable.h"
#include "screens/start/ScreenStart.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t s_nNow = 0;
uint32_t s_nStep = 0;
uint32_t DrivenClock()
{
    return s_nNow += s_nStep;
}

class SyncTest : public VisGameTest {
protected:
    static constexpr int32_t kHost = 101, kArden = 102, kBrisk = 103;

    void SetUp() override
    {
        VisGameTest::SetUp();
        SDL_LogGetOutputFunction(&m_pfnOldLog, &m_pOldLog);
        SDL_LogSetOutputFunction([](void* p, int, SDL_LogPriority, const char* psz) {
            *static_cast<std::string*>(p) += std::string(psz) + "\n";
        }, &m_log);
        s_nNow = 0, s_nStep = 0;
        CMultiplayerMessages::SetWaitClock(DrivenClock);
        Start();
    }
    void TearDown() override
    {
        CMultiplayerMessages::SetWaitClock(nullptr);
        SDL_LogSetOutputFunction(m_pfnOldLog, m_pOldLog);
        VisGameTest::TearDown();
    }
    // OSTAR hosts in slot 0; ARDEN and BRISK (unless alone) are its clients.
    void Open(int32_t nLocalSlot, bool bAlone = false)
    {
        const int32_t ids[6] = {kHost, bAlone ? 0 : kArden, bAlone ? 0 : kBrisk, 0, 0, 0};
        static const char* const kNames[6] = {"OSTAR", "ARDEN", "BRISK", nullptr, nullptr, nullptr};
        if (Network().IsSessionOpen())
            Network().CloseSession(true);
        Network().OpenLocalSession(ids, 0, nLocalSlot, kNames);
        for (int i = 0; i < 6; i++)
            m_pGame->GetMultiplayerSettings().SetListedId(i, ids[i]);
        Peers().Clear();
    }
    CNetwork& Network() { return m_pApp->GetNetwork(); }
    CPacketQueue& Peers() { return Network().GetPacketQueue(); }
    CMultiplayerMessages& Messages() { return m_pApp->GetMultiplayerMessages(); }
    bool Dispatch(int32_t nSenderSlot, uint8_t nCode1, uint8_t nCode2, const Bytes& payload)
    {
        Bytes data = {0xFF, nCode1, nCode2};
        data.insert(data.end(), payload.begin(), payload.end());
        return Messages().DispatchPacket(nSenderSlot, data);
    }
    void Report(int32_t nSlot, uint8_t nKind, uint8_t nId) { Dispatch(nSlot, 'S', 'S', {nKind, nId}); }
    std::vector<CPacket> Sent(uint8_t nCode1, uint8_t nCode2)
    {
        std::vector<CPacket> out;
        for (const CPacket& packet : Peers().GetSent())
            if (!packet.m_bRaw && packet.m_nCode1 == nCode1 && packet.m_nCode2 == nCode2)
                out.push_back(packet);
        return out;
    }
    // The ring's used entries as "slot kind id" words, index order.
    std::string Ring()
    {
        std::string text;
        for (int i = 0; i < CMultiplayerMessages::kSyncRingCapacity; i++) {
            if (Messages().GetSyncRingSlot(i) == CMultiplayerMessages::kSyncSlotFree)
                continue;
            text += std::to_string(i) + ":" + std::to_string(Messages().GetSyncRingSlot(i)) +
                    char(Messages().GetSyncRingKind(i)) + char(Messages().GetSyncRingId(i)) + " ";
        }
        return text;
    }
    static Bytes Progress(uint32_t nProgress, uint32_t nTotal, uint8_t nStatus, uint32_t nWord, uint8_t bWaiting,
                          uint32_t nLeft)
    {
        Bytes out(18);
        WriteLE32(&out[0], nProgress), WriteLE32(&out[4], nTotal), out[8] = nStatus;
        WriteLE32(&out[9], nWord), out[13] = bWaiting, WriteLE32(&out[14], nLeft);
        return out;
    }

    std::string m_log;

private:
    SDL_LogOutputFunction m_pfnOldLog = nullptr;
    void* m_pOldLog = nullptr;
};

using SyncRingPacking = SyncTest;

TEST_F(SyncRingPacking, CompletingOnePointPacksTheOtherToTheFront)
{
    Open(0);
    Report(1, 'S', '3');
    Report(2, 'C', '4');
    Report(2, 'S', '3');
    EXPECT_EQ(Ring(), "0:1S3 1:2C4 2:2S3 ");
    EXPECT_EQ(Messages().WaitForSync('S', '3'), 1);
    EXPECT_EQ(Ring(), "0:2C4 ");
    EXPECT_EQ(Messages().GetSyncReadIndex(), 0);
    EXPECT_EQ(Messages().GetSyncWriteIndex(), 1);
}

TEST_F(SyncRingPacking, WhoMustReport)
{
    // Without a session there is nothing to wait for.
    EXPECT_EQ(Messages().WaitForSync('S', '1'), -1);
    EXPECT_EQ(Messages().CheckSync('S', '1'), -1);
    EXPECT_EQ(Messages().WaitForSyncWithUI('C', '@'), 0);
    EXPECT_FALSE(Messages().SendSyncPoint('S', '1'));

    // A host alone has only its own flag, which counts.
    Open(0, true);
    EXPECT_EQ(Messages().WaitForSync('S', 'A'), 1);

    // A client's release needs the host's report alone.
    Open(1);
    EXPECT_EQ(Messages().WaitForSync('C', '@'), 0);
    Report(0, 'C', '@');
    EXPECT_EQ(Messages().WaitForSync('C', '@'), 1);
    EXPECT_EQ(Ring(), "");

    // The system queue and short reports have no place in the ring.
    Messages().RecordSyncPoint(-1, 'S', '1');
    Dispatch(2, 'S', 'S', {'S'});
    Report(2, 'S', '9');
    EXPECT_EQ(Ring(), "0:2S9 ");
}

TEST_F(SyncRingPacking, AReportOfAPlayerWhoLeftNeitherBlocksNorStays)
{
    Open(0);
    Report(2, 'S', '1');
    EXPECT_EQ(Messages().WaitForSync('S', '1'), 0);
    Network().RemovePlayer(kArden, true);
    Report(0, 'S', '1');  // a stray report from the host's own slot
    EXPECT_EQ(Messages().WaitForSync('S', '1'), 1);
    EXPECT_EQ(Ring(), "");
}

TEST_F(SyncRingPacking, TheTwentyFifthReportOverwritesTheOldest)
{
    Open(0);
    for (int i = 0; i < 25; i++)
        Report(1, 'S', uint8_t('a' + i));
    EXPECT_EQ(Messages().GetSyncRingId(0), uint8_t('a' + 24));
    EXPECT_EQ(Messages().GetSyncRingId(1), uint8_t('b'));
    EXPECT_EQ(Messages().GetSyncWriteIndex(), 1);
    // Every entry still counts once the write index has come round: the
    // new report replaces 'b' at entry 1 and meets 'c' at entry 2.
    Report(2, 'S', 'c');
    EXPECT_EQ(Messages().WaitForSync('S', 'c'), 1);
    EXPECT_EQ(Messages().GetSyncWriteIndex(), 22);
    EXPECT_EQ(Messages().GetSyncRingId(1), uint8_t('d'));
}

// A wait step takes at most one queued report, and only the first missing
// player's; the dispatcher takes the rest when it runs.
TEST_F(SyncRingPacking, AStepTakesOneReportOfTheMissingPlayer)
{
    Open(0);
    Peers().Inject(kBrisk, 'S', 'S', {'S', '1'});
    Peers().Inject(kArden, 'S', 'S', {'S', '1'});
    EXPECT_EQ(Messages().WaitForSync('S', '1'), 0);
    EXPECT_EQ(Ring(), "0:1S1 ");
    EXPECT_EQ(Messages().WaitForSync('S', '1'), 0);
    EXPECT_EQ(Messages().WaitForSync('S', '1'), 1);
}

TEST_F(SyncRingPacking, CheckSyncKicksTheFirstSilentPlayer)
{
    Open(0);
    Report(2, 'S', '1');
    EXPECT_EQ(Messages().CheckSync('S', '1'), 1);
    ASSERT_EQ(Sent('K', 'H').size(), 1u);
    EXPECT_EQ(Sent('K', 'H')[0].m_nPlayerId, kArden);
    EXPECT_EQ(Network().GetPlayerID(1), 0);
    EXPECT_EQ(Messages().CheckSync('S', '1'), 1);  // nobody is missing now
    EXPECT_EQ(Sent('K', 'H').size(), 1u);
    EXPECT_EQ(Messages().WaitForSync('S', '1'), 1);
}

TEST_F(SyncRingPacking, WaitingWithTheInterface)
{
    // A silent host that stays connected releases the client after twice
    // the client time-out.
    Open(1);
    s_nStep = 1000;
    EXPECT_EQ(Messages().WaitForSyncWithUI('C', '@'), 0);
    EXPECT_GE(s_nNow, 400000u);
    EXPECT_TRUE(Network().IsSessionOpen());
    // The host's release, queued, ends the wait.
    Peers().Inject(kHost, 'S', 'S', {'C', 'C'});
    EXPECT_EQ(Messages().WaitForSyncWithUI('C', 'C'), 1);
}

// Requests and reports: a client answers 'S','R' to the host alone; id '6'
// first tells the start screen.
TEST_F(SyncRingPacking, SyncRequestsAndReports)
{
    Open(1);
    EXPECT_FALSE(Messages().SendSyncRequest('1'));
    EXPECT_TRUE(Dispatch(0, 'S', 'R', {'6'}));
    EXPECT_TRUE(m_pApp->GetStartScreen()->GetReturnFlag());
    ASSERT_EQ(Sent('S', 'S').size(), 1u);
    EXPECT_EQ(Sent('S', 'S')[0].m_nPlayerId, kHost);
    EXPECT_EQ(Sent('S', 'S')[0].m_payload, (Bytes{'S', '6'}));
    EXPECT_FALSE(Dispatch(0, 'S', 'R', {}));
    EXPECT_FALSE(Dispatch(2, 'S', 'R', {'1'}));  // not the host

    Open(0);
    EXPECT_TRUE(Messages().SendSyncRequest('1'));
    EXPECT_TRUE(Messages().SendSyncPoint('C', '4'));
    EXPECT_TRUE(Messages().SendSyncPoint('S', '1'));  // the host's own report goes nowhere
    ASSERT_EQ(Sent('S', 'R').size(), 1u);
    EXPECT_EQ(Sent('S', 'R')[0].m_nPlayerId, 0);
    EXPECT_EQ(Sent('S', 'R')[0].m_payload, (Bytes{'1'}));
    ASSERT_EQ(Sent('S', 'S').size(), 1u);
    EXPECT_EQ(Sent('S', 'S')[0].m_payload, (Bytes{'C', '4'}));
}

using HostWaitLoop = SyncTest;

// The host counts down from the client time-out, sending each new value
// once, answers requests meanwhile, then removes the silent players one
// pass at a time.
TEST_F(HostWaitLoop, CountsDownThenRemovesTheSilent)
{
    WriteOption("Multiplayer", "Client Timeout", "31", false);
    Open(0);
    s_nNow = 5000;
    CHostSyncWait wait('S', '3');
    Peers().Inject(kArden, 'R', 'D', {0xF2, 0x03, 0, 0, 'O', 'S', 'T', 'A', 'R', '1'});
    EXPECT_EQ(wait.Step(), 0);
    EXPECT_EQ(wait.Step(), 0);
    std::vector<CPacket> progress = Sent('B', 'S');
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].m_payload[13], 1);
    EXPECT_EQ(ReadLE32(&progress[0].m_payload[14]), 31u);
    EXPECT_EQ(Sent('R', 'R').size(), 1u);

    s_nNow += 1500;
    EXPECT_EQ(wait.Step(), 0);
    ASSERT_EQ(Sent('B', 'S').size(), 2u);
    EXPECT_EQ(ReadLE32(&Sent('B', 'S')[1].m_payload[14]), 30u);

    Report(2, 'S', '3');
    s_nNow = 5000 + 30999;
    EXPECT_EQ(wait.Step(), 0);
    EXPECT_TRUE(Sent('K', 'H').empty());
    s_nNow = 5000 + 31000;
    EXPECT_EQ(wait.Step(), 0);
    ASSERT_EQ(Sent('K', 'H').size(), 1u);
    EXPECT_EQ(Sent('K', 'H')[0].m_nPlayerId, kArden);
    EXPECT_EQ(ReadLE32(&Sent('B', 'S').back().m_payload[14]), 0u);
    EXPECT_EQ(wait.Step(), 1);
}

// The option's kept range is 31..9999 seconds; outside it the wait lasts
// 200. The countdown starts at the limit and the first silent player goes
// at the limit to the millisecond.
TEST_F(HostWaitLoop, TheClientTimeoutBoundsTheWait)
{
    const struct {
        const char* pszOption;
        uint32_t nSeconds;
    } kCases[] = {{"30", 200}, {"31", 31}, {"10000", 200}, {"9999", 9999}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszOption);
        WriteOption("Multiplayer", "Client Timeout", c.pszOption, false);
        Open(0);
        m_pApp->GetProgressBar().SetRemote(0).SetMode(0);
        s_nNow = 1000;
        CHostSyncWait wait('S', '3');
        Report(2, 'S', '3');
        EXPECT_EQ(wait.Step(), 0);
        ASSERT_EQ(Sent('B', 'S').size(), 1u);
        EXPECT_EQ(ReadLE32(&Sent('B', 'S')[0].m_payload[14]), c.nSeconds);
        s_nNow = 1000 + c.nSeconds * 1000 - 1;
        EXPECT_EQ(wait.Step(), 0);
        EXPECT_TRUE(Sent('K', 'H').empty());
        s_nNow = 1000 + c.nSeconds * 1000;
        EXPECT_EQ(wait.Step(), 0);
        ASSERT_EQ(Sent('K', 'H').size(), 1u);
        EXPECT_EQ(wait.Step(), 1);
    }
}

// A repeating wait (the save's) removes one straggler per interval and
// counts down afresh after each.
TEST_F(HostWaitLoop, ARepeatingWaitRemovesOneStragglerPerInterval)
{
    Open(0);
    s_nNow = 0;
    CHostSyncWait wait('S', '1', nullptr, 60000);
    EXPECT_FALSE(wait.Serve());
    EXPECT_EQ(ReadLE32(&Sent('B', 'S').back().m_payload[14]), 60u);
    s_nNow = 59999;
    EXPECT_FALSE(wait.Serve());
    s_nNow = 60000;
    EXPECT_TRUE(wait.Serve());
    ASSERT_EQ(Sent('K', 'H').size(), 1u);
    EXPECT_EQ(Sent('K', 'H')[0].m_nPlayerId, kArden);
    EXPECT_EQ(ReadLE32(&Sent('B', 'S').back().m_payload[14]), 60u);
    s_nNow = 119999;
    EXPECT_FALSE(wait.Serve());
    EXPECT_EQ(ReadLE32(&Sent('B', 'S').back().m_payload[14]), 1u);
    s_nNow = 120000;
    EXPECT_TRUE(wait.Serve());
    ASSERT_EQ(Sent('K', 'H').size(), 2u);
    EXPECT_EQ(Sent('K', 'H')[1].m_nPlayerId, kBrisk);
    EXPECT_EQ(wait.Step(), 1);
}

using ProgressRecordSlots = SyncTest;

TEST_F(ProgressRecordSlots, EachSlotAndTheHostsCountdown)
{
    Open(1);
    CProgressBar& bar = m_pApp->GetProgressBar();
    bar.SetRemote(0).SetMode(77);
    EXPECT_TRUE(Dispatch(2, 'B', 'S', Progress(3, 9, 2, 1234, 1, 55)));
    EXPECT_EQ(bar.GetPlayerProgress(2), 3);
    EXPECT_EQ(bar.GetPlayerTotal(2), 9);
    EXPECT_EQ(bar.GetPlayerFlag(2), 2);
    EXPECT_EQ(bar.GetPlayerTextStrRef(2), 1234u);
    EXPECT_EQ(bar.GetRemote(), 0) << "only the host's wait counts down";
    EXPECT_EQ(bar.GetMode(), 77);

    EXPECT_TRUE(Dispatch(0, 'B', 'S', Progress(5, 6, 0, 7, 1, 42)));
    EXPECT_EQ(bar.GetPlayerProgress(0), 5);
    EXPECT_EQ(bar.GetRemote(), 1);
    EXPECT_EQ(bar.GetMode(), 42);

    // A packet short of its layout changes nothing.
    Bytes shortPacket = Progress(8, 8, 1, 1, 0, 1);
    shortPacket.pop_back();
    Dispatch(0, 'B', 'S', shortPacket);
    EXPECT_EQ(bar.GetPlayerProgress(0), 5);
    EXPECT_EQ(bar.GetMode(), 42);

    // Sent as the layout says, to every visible player.
    EXPECT_TRUE(Messages().SendLoadingProgress(1, 2, 3, 0x01020304, 1, 200));
    ASSERT_EQ(Sent('B', 'S').size(), 1u);
    EXPECT_EQ(Sent('B', 'S')[0].m_nPlayerId, 0);
    EXPECT_EQ(Sent('B', 'S')[0].m_payload, Progress(1, 2, 3, 0x01020304, 1, 200));
}

using SyncBarrierScript = SyncTest;

TEST_F(SyncBarrierScript, TheHostReleasesTheRequesterOnceBothClientsReported)
{
    Open(0);
    EXPECT_FALSE(Messages().SendStateSRequest());  // the host asks nobody
    EXPECT_TRUE(Dispatch(2, 's', 'R', {}));
    EXPECT_EQ(Messages().GetBarrierRequester(), 2);
    ASSERT_EQ(Sent('S', 'R').size(), 1u);
    EXPECT_EQ(Sent('S', 'R')[0].m_payload, (Bytes{'5'}));

    Messages().UpdateScriptBarrier();
    Report(1, 'S', '5');
    Messages().UpdateScriptBarrier();
    EXPECT_TRUE(Sent('s', 'P').empty());
    Report(2, 'S', '5');
    Messages().UpdateScriptBarrier();
    ASSERT_EQ(Sent('s', 'P').size(), 1u);
    EXPECT_EQ(Sent('s', 'P')[0].m_nPlayerId, kBrisk);
    EXPECT_EQ(Messages().GetBarrierRequester(), 255);
    EXPECT_EQ(Ring(), "");

    // A requester who has left gets nothing; the bytes are reset all the same.
    Dispatch(1, 's', 'R', {});
    Network().RemovePlayer(kArden, true);
    EXPECT_EQ(Messages().SendStateSProceed(), 0);
    EXPECT_EQ(Messages().GetBarrierRequester(), 255);
    EXPECT_EQ(Sent('s', 'P').size(), 1u);
}

TEST_F(SyncBarrierScript, TheClientAsksAndIsReleased)
{
    Open(1);
    EXPECT_TRUE(Messages().SendStateSRequest());
    ASSERT_EQ(Sent('s', 'R').size(), 1u);
    EXPECT_EQ(Sent('s', 'R')[0].m_nPlayerId, kHost);
    EXPECT_FALSE(Dispatch(2, 's', 'P', {}));  // from another client
    EXPECT_EQ(Messages().SyncByte(CMultiplayerMessages::kClientAnswered), 0);
    EXPECT_TRUE(Dispatch(0, 's', 'P', {}));
    EXPECT_EQ(Messages().SyncByte(CMultiplayerMessages::kClientAnswered), 1);
}

using BlockingPollOrder = SyncTest;

// Two players' resource requests: one answered per poll, by slot order.
TEST_F(BlockingPollOrder, OneRequestPerCodeAndCall)
{
    Open(0);
    const Bytes request = {0xF2, 0x03, 0, 0, 'O', 'S', 'T', 'A', 'R', '1'};
    Peers().Inject(kBrisk, 'R', 'D', request);
    Peers().Inject(kArden, 'R', 'D', request);
    Messages().PollBlockingMessages();
    ASSERT_EQ(Sent('R', 'R').size(), 1u);
    EXPECT_EQ(Sent('R', 'R')[0].m_nPlayerId, kArden);
    Messages().PollBlockingMessages();
    ASSERT_EQ(Sent('R', 'R').size(), 2u);
    EXPECT_EQ(Sent('R', 'R')[1].m_nPlayerId, kBrisk);
}

// One poll answers the codes in their fixed order, whatever order they came
// in, and a dialog asked for meanwhile is refused: the host is waiting.
TEST_F(BlockingPollOrder, CodesInTheirOrderAndDialogsRefused)
{
    Open(0);
    Peers().Inject(kBrisk, 'D', 'R', {0});
    Peers().Inject(kArden, 'M', 'D', {});
    Peers().Inject(kBrisk, 'R', 'D', {0xF2, 0x03, 0, 0, 'O', 'S', 'T', 'A', 'R', '1'});
    Messages().PollBlockingMessages();
    std::string order;
    for (const CPacket& packet : Peers().GetSent())
        order += std::string{char(packet.m_nCode1), char(packet.m_nCode2), ' '};
    EXPECT_EQ(order, "RR MS Dr ");
    ASSERT_EQ(Sent('D', 'r').size(), 1u);
    EXPECT_EQ(Sent('D', 'r')[0].m_payload, (Bytes{CMultiplayerMessages::kDialogRefused}));
    // Outside the poll the same request is granted.
    Dispatch(2, 'D', 'R', {0});
    ASSERT_EQ(Sent('D', 'r').size(), 2u);
    EXPECT_EQ(Sent('D', 'r')[1].m_payload, (Bytes{CMultiplayerMessages::kDialogGranted}));
}

using ResourceCopyTypes = SyncTest;

TEST_F(ResourceCopyTypes, TheHostTakesTheFourSharedTypesOnly)
{
    Open(0);
    EXPECT_TRUE(Dispatch(1, 'R', 'C', ResourceAnswer("OSTAR9", 1010, {'a', 'r'})));
    CRes* pRes = GetResObject(CResRef() = "OSTAR9", 1010, false);
    ASSERT_NE(pRes, nullptr);
    ASSERT_TRUE(pRes->IsLoaded());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pRes->GetData()), pRes->GetSize()), "ar");

    EXPECT_FALSE(Dispatch(1, 'R', 'C', ResourceAnswer("OSTAR9", 1027, {'x'})));
    EXPECT_EQ(GetResObject(CResRef() = "OSTAR9", 1027, false), nullptr);
    EXPECT_NE(m_log.find("player ARDEN sent a copy of resource OSTAR9 of type 1027, which is not taken; dropped"),
              std::string::npos)
        << m_log;
    Bytes broken = ResourceAnswer("OSTAR9", 1010, {'a'});
    broken.pop_back();
    EXPECT_FALSE(Dispatch(1, 'R', 'C', broken));

    // A client takes no copy at all.
    Open(1);
    EXPECT_FALSE(Dispatch(0, 'R', 'C', ResourceAnswer("OSTAR8", 1010, {'a'})));
    EXPECT_EQ(GetResObject(CResRef() = "OSTAR8", 1010, false), nullptr);
}

// Type 1011 brings, whatever the name, the host's talk-table override file
// built afresh and 8 zero bytes after it.
TEST_F(ResourceCopyTypes, TalkTableOverridesWhateverTheName)
{
    m_pApp->GetTlkTable().LoadOverrides();
    Open(0);
    Peers().Inject(kArden, 'R', 'D', {0xF3, 0x03, 0, 0, 'G', 'L', 'A', 'I', 'V', 'E'});
    EXPECT_EQ(Messages().ServeResourceRequests(), 1);
    CTlkOverride& overrides = m_pApp->GetTlkTable().m_override;
    Bytes file(size_t(overrides.GetFileSize()));
    ASSERT_FALSE(file.empty());
    file.resize(size_t(overrides.CopyFile(file.data(), int32_t(file.size()))));
    file.insert(file.end(), 8, 0);
    ASSERT_EQ(Sent('R', 'R').size(), 1u);
    EXPECT_EQ(Sent('R', 'R')[0].m_nPlayerId, kArden);
    EXPECT_EQ(Sent('R', 'R')[0].m_payload, ResourceAnswer("GLAIVE", 1011, file));
}

// The least that the host's loader takes for an area's data.
const Bytes kAreaData = {'A', 'R', 'E', 'A', 'V', '1', '.', '0'};

// A name of 8 characters goes without a terminator in the request and with
// length 8 in the answer, and is taken whole.
TEST_F(ResourceCopyTypes, EightCharacterNamesBothWays)
{
    Open(1);
    ASSERT_TRUE(Messages().RequestResource(CResRef() = "OSTARMAP", 1010, true, false, true));
    ASSERT_EQ(Sent('R', 'D').size(), 1u);
    EXPECT_EQ(Sent('R', 'D')[0].m_payload, (Bytes{0xF2, 0x03, 0, 0, 'O', 'S', 'T', 'A', 'R', 'M', 'A', 'P'}));
    Peers().Inject(kHost, 'R', 'R', ResourceAnswer("OSTARMAP", 1010, kAreaData));
    ASSERT_TRUE(Messages().RequestResource(CResRef() = "OSTARMAP", 1010, false, true, true));
    CRes* pRes = GetResObject(CResRef() = "OSTARMAP", 1010, false);
    ASSERT_NE(pRes, nullptr);
    ASSERT_TRUE(pRes->IsLoaded());
    EXPECT_EQ(Bytes(pRes->GetData(), pRes->GetData() + pRes->GetSize()), kAreaData);

    Open(0);
    Peers().Inject(kBrisk, 'R', 'D', {0xF2, 0x03, 0, 0, 'O', 'S', 'T', 'A', 'R', 'M', 'A', 'P'});
    EXPECT_EQ(Messages().ServeResourceRequests(), 1);
    ASSERT_EQ(Sent('R', 'R').size(), 1u);
    EXPECT_EQ(Sent('R', 'R')[0].m_payload, ResourceAnswer("OSTARMAP", 1010, kAreaData));
}

// Two clients asking for one area get one answer each, addressed to each.
TEST_F(ResourceCopyTypes, EachRequesterGetsItsOwnAnswer)
{
    Open(0);
    ASSERT_TRUE(Dispatch(1, 'R', 'C', ResourceAnswer("OSTAR9", 1010, kAreaData)));
    const Bytes request = {0xF2, 0x03, 0, 0, 'O', 'S', 'T', 'A', 'R', '9'};
    Peers().Inject(kBrisk, 'R', 'D', request);
    Peers().Inject(kArden, 'R', 'D', request);
    EXPECT_EQ(Messages().ServeResourceRequests(), 2);
    const std::vector<CPacket> answers = Sent('R', 'R');
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].m_nPlayerId, kArden);
    EXPECT_EQ(answers[1].m_nPlayerId, kBrisk);
    for (const CPacket& answer : answers)
        EXPECT_EQ(answer.m_payload, ResourceAnswer("OSTAR9", 1010, kAreaData));
}

using ResourceRequestTimeout = SyncTest;

// A host that stays connected and never answers is given up on after the
// client time-out, as one that leaves.
TEST_F(ResourceRequestTimeout, ASilentHostIsGivenUp)
{
    Open(1);
    s_nStep = 1000;
    EXPECT_FALSE(Messages().RequestResource(CResRef() = "OSTAR7", 1010, true, true, true));
    EXPECT_GE(s_nNow, 200000u);
    EXPECT_LT(s_nNow, 203000u);
    EXPECT_TRUE(Network().IsSessionOpen());
    EXPECT_NE(m_log.find("resource OSTAR7 of type 1010 did not come from the host; given up"), std::string::npos)
        << m_log;
}

}  // namespace

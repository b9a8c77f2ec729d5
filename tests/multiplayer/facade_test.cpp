// The multiplayer facade's control protocol, its relay between clients and
// its receive queue, driven through events of a test transport.
#include "dp_fixture.h"

namespace {

using FacadeControlTest = MpDatabaseTest;
using FacadeRelayTest = MpDatabaseTest;
using FacadeReceiveTest = MpDatabaseTest;

// A host with its own player (id 1) in the session of row nSession.
void StartHost(CFacade& host, int32_t nSession)
{
    ASSERT_EQ(host.m_wrapper.InitializeConnection(nSession, "", 2), DPWrapper::kDone);
    ASSERT_EQ(host.m_wrapper.Open(nSession, 2, "OSTAR"), DPWrapper::kDone);
    uint32_t nId = 0;
    ASSERT_EQ(host.m_wrapper.CreatePlayer(nId, "OSTAR", nullptr, 1), DPWrapper::kDone);
    ASSERT_EQ(nId, 1u);
}

// A joiner asks with the password; the id the host accepted it with, 0
// when it was refused.
uint32_t Join(CFacade& host, CTestConnection& peer, int32_t nSession, const char* pszPassword)
{
    host.Event(DPEVENT_OPEN, &peer);
    host.Deliver(&peer, DPCHANNEL_CONTROL, ControlBlock(2, uint32_t(nSession), "direct", pszPassword, 0));
    const CSentPacket& last = peer.m_sent.back();
    return last.Type() == 6 ? ReadLE32(last.m_bytes.data() + 2) : 0;
}

TEST_F(FacadeControlTest, HostChecksThePasswordOnlyWhenTheRowAsksForOne)
{
    struct Case {
        int32_t nFlags;            // the row's flags
        const char* pszRow;        // the row's password
        const char* pszGiven;      // the joiner's
        uint16_t nAnswer;          // the host's last control packet
    };
    const Case cases[] = {
        {2, "GLAIVE", "GLAIVE", 6}, {2, "GLAIVE", "OSTAR", 7}, {2, "GLAIVE", "", 7},
        {0, "", "anything", 6},     {0, "GLAIVE", "wrong", 6}, {32, "", "", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszRow) + "/" + c.pszGiven);
        CFacade host;
        const int32_t nSession = AddSession("direct", c.pszRow, c.nFlags);
        StartHost(host, nSession);
        CTestConnection peer;
        host.Event(DPEVENT_OPEN, &peer);
        // On the open event: the player list, then the metadata.
        EXPECT_EQ(peer.ControlTypes(), (std::vector<uint16_t>{3, 1}));
        host.Deliver(&peer, DPCHANNEL_CONTROL, ControlBlock(2, uint32_t(nSession), "direct", c.pszGiven, 0));
        EXPECT_EQ(peer.m_sent.back().Type(), c.nAnswer);
        EXPECT_EQ(host.m_wrapper.GetPlayerCount(), c.nAnswer == 6 ? 2u : 1u);
        EXPECT_EQ(Players(nSession), c.nAnswer == 6 ? 2 : 1);
        for (const CSentPacket& sent : peer.m_sent)
            EXPECT_EQ(sent.m_nFlags & 0x200u, 0x200u);
    }
}

TEST_F(FacadeControlTest, AcceptedJoinerGetsListMetadataAndItsId)
{
    CFacade host;
    const int32_t nSession = AddSession("direct", "", 0);
    StartHost(host, nSession);
    CTestConnection peer;
    EXPECT_EQ(Join(host, peer, nSession, ""), 2u);
    // Open: list (1 player) + metadata; accept: list (2), list (2) + metadata, id.
    EXPECT_EQ(peer.ControlTypes(), (std::vector<uint16_t>{3, 1, 3, 3, 3, 3, 1, 6}));
    // The player update names the joiner and is answered with its id; the
    // host's own flag bit cannot be claimed.
    host.Deliver(&peer, DPCHANNEL_CONTROL, ControlBlock(4, 2, "GLAIVE", "127.0.0.1", 0x11));
    const DPPlayer* pPlayer = host.m_wrapper.FindPlayer(2);
    ASSERT_NE(pPlayer, nullptr);
    EXPECT_STREQ(pPlayer->m_szName, "GLAIVE");
    EXPECT_EQ(pPlayer->m_nFlags, 0x10u);
    EXPECT_EQ(host.m_wrapper.FindPlayer(1)->m_nFlags & 1u, 1u);
}

TEST_F(FacadeControlTest, SeventhPeerIsRefusedAsFull)
{
    CFacade host;
    const int32_t nSession = AddSession("direct", "", 0);
    StartHost(host, nSession);
    CTestConnection peers[6];
    for (uint32_t i = 0; i < 5; i++)
        EXPECT_EQ(Join(host, peers[i], nSession, ""), i + 2);
    EXPECT_EQ(Join(host, peers[5], nSession, ""), 0u);
    EXPECT_EQ(peers[5].m_sent.back().Type(), 8);
    EXPECT_EQ(host.m_wrapper.GetPlayerCount(), 6u);
    // A player that leaves frees its id for the next joiner.
    host.Event(DPEVENT_CLOSE, &peers[2]);
    EXPECT_EQ(host.m_wrapper.FindPlayer(4), nullptr);
    EXPECT_EQ(Join(host, peers[5], nSession, ""), 4u);
}

TEST_F(FacadeControlTest, HostWithoutItsRowAnswersNoJoin)
{
    CFacade host;
    StartHost(host, 99);
    CTestConnection peer;
    host.Deliver(&peer, DPCHANNEL_CONTROL, ControlBlock(2, 99, "direct", "", 0));
    EXPECT_TRUE(peer.m_sent.empty());
    EXPECT_EQ(host.m_wrapper.GetPlayerCount(), 1u);
}

// A client joins: the host's answers come while the join request waits.
struct ClientCase {
    const char* pszName;         // the case's name
    std::vector<Bytes> answers;  // control packets from the host
    int32_t nOpen;               // what Open answers then
    int32_t nState;              // the join state
};

class FacadeClientTest : public MpDatabaseTest, public ::testing::WithParamInterface<ClientCase> {};

TEST_P(FacadeClientTest, FacadeControlJoinEndsInTheHostsAnswer)
{
    CFacade client;
    const int32_t nSession = AddSession("127.0.0.1", "GLAIVE", 2);
    EXPECT_EQ(client.m_wrapper.InitializeConnection(nSession, "", 1), DPWrapper::kPending);
    EXPECT_EQ(client.m_pTransport->m_joins, std::vector<int32_t>{nSession});
    EXPECT_EQ(client.m_wrapper.Open(nSession, 1, "GLAIVE"), DPWrapper::kPending);
    CTestConnection host;
    for (const Bytes& answer : GetParam().answers)
        client.m_pTransport->m_events.push_back(MakeEvent(DPEVENT_RECEIVE, &host, DPCHANNEL_CONTROL, answer));
    client.Event(DPEVENT_OPEN, &host);
    ASSERT_FALSE(host.m_sent.empty());
    const Bytes request = host.m_sent.front().m_bytes;
    EXPECT_EQ(request, ControlBlock(2, uint32_t(nSession), "127.0.0.1", "GLAIVE", 0));
    EXPECT_EQ(client.m_wrapper.GetState(), GetParam().nState);
    EXPECT_EQ(client.m_wrapper.Open(nSession, 1, "GLAIVE"), GetParam().nOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FacadeClientTest,
    ::testing::Values(
        ClientCase{"Accepted",
                   {ControlBlock(3, 1, "OSTAR", "", 1), ControlBlock(1, 0, "", "", 2), ControlU32(6, 2)}, 1, 4},
        ClientCase{"WrongPassword", {ControlEmpty(7)}, -7, 5}, ClientCase{"Full", {ControlEmpty(8)}, -10, 6},
        ClientCase{"Refused", {ControlEmpty(9)}, -5, 7},
        // Too short to be an acceptance: dropped, then the refusal counts.
        ClientCase{"ShortAcceptance", {ControlEmpty(6), ControlEmpty(7)}, -7, 5}),
    [](const ::testing::TestParamInfo<ClientCase>& info) { return std::string(info.param.pszName); });

TEST_F(FacadeControlTest, ClientTakesTheHostsListAndCreatesItsPlayer)
{
    CFacade client;
    const int32_t nSession = AddSession("127.0.0.1", "", 0);
    client.m_wrapper.InitializeConnection(nSession, "", 1);
    client.m_wrapper.Open(nSession, 1, "GLAIVE");
    CTestConnection host("10.0.0.9");
    for (const Bytes& answer : {ControlBlock(3, 1, "OSTAR", "", 1), ControlBlock(3, 2, "", "", 0),
                                ControlBlock(3, 7, "NOONE", "", 0), ControlBlock(1, 0, "", "", 2),
                                ControlU32(6, 2)})
        client.m_pTransport->m_events.push_back(MakeEvent(DPEVENT_RECEIVE, &host, DPCHANNEL_CONTROL, answer));
    client.Event(DPEVENT_OPEN, &host);
    EXPECT_EQ(client.m_wrapper.GetHostConnection(), &host);
    EXPECT_EQ(Players(nSession), 2);
    EXPECT_EQ(client.m_wrapper.GetPlayerCount(), 2u);  // id 7 is no player id
    uint32_t nId = 0;
    EXPECT_EQ(client.m_wrapper.CreatePlayer(nId, "GLAIVE", nullptr, 0), DPWrapper::kDone);
    EXPECT_EQ(nId, 2u);
    EXPECT_EQ(client.m_wrapper.GetLocalPlayerId(), 2);
    EXPECT_EQ(host.m_sent.back().m_bytes, ControlBlock(4, 2, "GLAIVE", "10.0.0.9", 0));
    // Players with empty names are not reported; the others in order.
    std::vector<std::string> names;
    client.m_wrapper.EnumPlayers(
        [](uint32_t, uint32_t, const char* pszName, uint32_t, void* p) {
            static_cast<std::vector<std::string>*>(p)->push_back(pszName);
        },
        &names);
    EXPECT_EQ(names, (std::vector<std::string>{"OSTAR", "GLAIVE"}));
}

TEST_F(FacadeControlTest, ForgedControlPacketsAreDropped)
{
    CFacade host;
    const int32_t nSession = AddSession("direct", "", 0);
    StartHost(host, nSession);
    CTestConnection peer;
    ASSERT_EQ(Join(host, peer, nSession, ""), 2u);
    const size_t nSent = peer.m_sent.size();
    // A client's player record, metadata or refusal means nothing to a host.
    host.Deliver(&peer, DPCHANNEL_CONTROL, ControlBlock(3, 5, "FAKE", "", 1));
    host.Deliver(&peer, DPCHANNEL_CONTROL, ControlBlock(1, 0, "", "", 6));
    host.Deliver(&peer, DPCHANNEL_CONTROL, ControlEmpty(9));
    host.Deliver(&peer, DPCHANNEL_CONTROL, ControlEmpty(2));  // an empty join request
    host.Deliver(&peer, DPCHANNEL_CONTROL, Bytes{4, 0, 1});   // a player update cut short
    host.Deliver(&peer, DPCHANNEL_CONTROL, Bytes{0x2A});
    EXPECT_EQ(host.m_wrapper.FindPlayer(5), nullptr);
    EXPECT_EQ(Players(nSession), 2);
    EXPECT_EQ(host.m_wrapper.GetState(), 0);
    EXPECT_EQ(peer.m_sent.size(), nSent);

    // A client takes control only from its host's connection.
    CFacade client;
    client.m_wrapper.InitializeConnection(nSession, "", 1);
    client.m_wrapper.Open(nSession, 1, "GLAIVE");
    CTestConnection link, stranger;
    client.m_pTransport->m_events.push_back(MakeEvent(DPEVENT_RECEIVE, &stranger, DPCHANNEL_CONTROL, ControlU32(6, 3)));
    client.m_pTransport->m_events.push_back(MakeEvent(DPEVENT_RECEIVE, &link, DPCHANNEL_CONTROL, ControlEmpty(7)));
    client.Event(DPEVENT_OPEN, &link);
    EXPECT_EQ(client.m_wrapper.GetState(), DPWrapper::STATE_REFUSED_PASSWORD);
    EXPECT_EQ(client.m_wrapper.GetAssignedId(), 0u);
}

TEST_F(FacadeControlTest, HostThatNeverAnswersIsGivenUpAfterTheTimeOut)
{
    CFacade client;
    const int32_t nSession = AddSession("127.0.0.1", "", 0);
    uint64_t nNow = 5000;
    client.m_wrapper.SetJoinClock([&] { return nNow; }, [] { return 31u; });
    client.m_pTransport->m_onPoll = [&] { nNow += 1000; };
    client.m_wrapper.InitializeConnection(nSession, "", 1);
    client.m_wrapper.Open(nSession, 1, "GLAIVE");
    CTestConnection host;
    client.Event(DPEVENT_OPEN, &host);
    EXPECT_EQ(client.m_wrapper.GetState(), DPWrapper::STATE_REFUSED);
    EXPECT_GE(nNow, 5000u + 31000u);
    EXPECT_LE(client.m_pTransport->m_nPolls, 32);
    EXPECT_EQ(client.m_wrapper.Open(nSession, 1, "GLAIVE"), DPWrapper::kRefused);
}

TEST_F(FacadeControlTest, ClosedLinkOnAClientEndsTheJoin)
{
    CFacade client;
    const int32_t nSession = AddSession("127.0.0.1", "", 0);
    client.m_wrapper.InitializeConnection(nSession, "", 1);
    client.m_wrapper.Open(nSession, 1, "GLAIVE");
    CTestConnection host;
    client.m_pTransport->m_events.push_back(MakeEvent(DPEVENT_CLOSE, &host));
    client.Event(DPEVENT_OPEN, &host);
    EXPECT_EQ(client.m_wrapper.GetState(), DPWrapper::STATE_LOST);
    EXPECT_EQ(client.m_pTransport->m_nDisconnects, 1);
    EXPECT_EQ(client.m_wrapper.Open(nSession, 1, "GLAIVE"), DPWrapper::kFailed);
    EXPECT_FALSE(client.m_wrapper.Poll());  // a lost link stops the polls
}

TEST_F(FacadeControlTest, BackendAndFlagsChangeOnlyWhenTheyDiffer)
{
    CFacade host;
    const int32_t nSession = AddSession("direct", "", 0);
    host.m_wrapper.SetSessionFlags(nSession, 0);
    EXPECT_TRUE(host.m_pTransport->m_openCalls.empty());
    host.m_wrapper.SetSessionFlags(nSession, 0x60);
    host.m_wrapper.SetSessionFlags(nSession, 0x60);
    host.m_wrapper.SetSessionFlags(nSession, 2);
    EXPECT_EQ(host.m_pTransport->m_openCalls, (std::vector<bool>{false, true}));
    EXPECT_EQ(SessionInt("SELECT flags FROM mp_sessions SEARCH id ?1;", nSession), 2);
    // The current backend again keeps the transport.
    host.m_wrapper.SetBackend(0);
    EXPECT_EQ(host.m_wrapper.GetTransport(), host.m_pTransport);
    EXPECT_EQ(host.m_pTransport->m_nDisconnects, 0);
    // Closing forgets every session row.
    host.m_wrapper.Close();
    EXPECT_EQ(host.m_wrapper.GetTransport(), nullptr);
    EXPECT_EQ(SessionInt("SELECT id FROM mp_sessions SEARCH id ?1;", nSession), -1);
}

TEST_F(FacadeRelayTest, HostRelaysBetweenClientsAndKeepsItsOwn)
{
    CFacade host;
    const int32_t nSession = AddSession("direct", "", 0);
    StartHost(host, nSession);
    CTestConnection a, b;
    ASSERT_EQ(Join(host, a, nSession, ""), 2u);
    ASSERT_EQ(Join(host, b, nSession, ""), 3u);
    b.m_sent.clear();
    host.Deliver(&a, DPCHANNEL_DATA, DataPacket(2, 3, {0xFF, 'C', 7}));
    ASSERT_EQ(b.m_sent.size(), 1u);
    EXPECT_EQ(b.m_sent[0].m_nChannel, DPCHANNEL_DATA);
    EXPECT_EQ(b.m_sent[0].m_bytes, DataPacket(2, 3, {0xFF, 'C', 7}));
    EXPECT_EQ(b.m_sent[0].m_nFlags & 0x200u, 0x200u);
    // To the host's own player: queued, not relayed.
    host.Deliver(&a, DPCHANNEL_DATA, DataPacket(2, 1, {'h', 'i'}));
    // Posing as another player or as the host: dropped.
    host.Deliver(&a, DPCHANNEL_DATA, DataPacket(3, 1, {'x'}));
    host.Deliver(&a, DPCHANNEL_DATA, DataPacket(1, 3, {'x'}));
    CTestConnection stranger;
    host.Deliver(&stranger, DPCHANNEL_DATA, DataPacket(2, 1, {'x'}));
    EXPECT_EQ(b.m_sent.size(), 1u);
    uint8_t buffer[16];
    uint32_t nFrom = 0, nTo = 0, nSize = sizeof buffer;
    EXPECT_EQ(host.m_wrapper.Receive(nFrom, nTo, 0, buffer, nSize), DPWrapper::kDone);
    EXPECT_EQ(std::make_tuple(nFrom, nTo, nSize), std::make_tuple(2u, 1u, 2u));
    nSize = sizeof buffer;
    EXPECT_EQ(host.m_wrapper.Receive(nFrom, nTo, 0, buffer, nSize), DPWrapper::kNoPacket);
    // Sending to an id without a record sends nothing.
    host.m_wrapper.Send(1, 6, 0x200, "x", 1);
    EXPECT_EQ(b.m_sent.size(), 1u);
}

TEST_F(FacadeRelayTest, ClientWithoutItsPlayerQueuesEverything)
{
    CFacade client;
    const int32_t nSession = AddSession("127.0.0.1", "", 0);
    client.m_wrapper.InitializeConnection(nSession, "", 1);
    client.m_wrapper.Open(nSession, 1, "GLAIVE");
    CTestConnection host;
    client.Deliver(&host, DPCHANNEL_DATA, DataPacket(1, 4, {'a'}));
    uint8_t buffer[4];
    uint32_t nFrom = 0, nTo = 0, nSize = sizeof buffer;
    EXPECT_EQ(client.m_wrapper.Receive(nFrom, nTo, 0, buffer, nSize), DPWrapper::kDone);
    EXPECT_EQ(nTo, 4u);
    EXPECT_TRUE(host.m_sent.empty());
}

TEST_F(FacadeReceiveTest, SmallBufferGetsTheSizeAndTheSamePacketAfter)
{
    CFacade host;
    const int32_t nSession = AddSession("direct", "", 0);
    StartHost(host, nSession);
    CTestConnection a;
    ASSERT_EQ(Join(host, a, nSession, ""), 2u);
    host.Deliver(&a, DPCHANNEL_DATA, DataPacket(2, 1, {}));             // empty payload: kept
    host.Deliver(&a, DPCHANNEL_DATA, Bytes{2, 0, 0, 0, 1, 0, 0});       // under 8 bytes: dropped
    host.Deliver(&a, DPCHANNEL_DATA, DataPacket(2, 1, Bytes(200, 0x5A)));
    uint8_t small[100], large[300];
    uint32_t nFrom = 9, nTo = 9, nSize = sizeof small;
    EXPECT_EQ(host.m_wrapper.Receive(nFrom, nTo, 0, small, nSize), DPWrapper::kDone);
    EXPECT_EQ(nSize, 0u);
    nSize = sizeof small;
    EXPECT_EQ(host.m_wrapper.Receive(nFrom, nTo, 0, small, nSize), DPWrapper::kBufferSmall);
    EXPECT_EQ(nSize, 200u);
    nSize = sizeof large;
    EXPECT_EQ(host.m_wrapper.Receive(nFrom, nTo, 0, large, nSize), DPWrapper::kDone);
    EXPECT_EQ(nSize, 200u);
    EXPECT_EQ(large[199], 0x5A);
    nSize = sizeof large;
    EXPECT_EQ(host.m_wrapper.Receive(nFrom, nTo, 0, large, nSize), DPWrapper::kNoPacket);
    EXPECT_EQ(std::make_tuple(nFrom, nTo, nSize), std::make_tuple(0u, 0u, 0u));
}

}  // namespace

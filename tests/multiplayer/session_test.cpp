// The network session over the facade and a test transport: its player
// slots, its queues, the host's and the client's roads into a session.
#include "dp_fixture.h"
#include "multiplayer/Network.h"

namespace {

// A session hosted through a test transport, with its own player OSTAR.
struct CHostedSession {
    CNetwork m_network;
    CTestTransport* m_pTransport = nullptr;
    std::vector<std::unique_ptr<CTestConnection>> m_peers;

    CHostedSession()
    {
        m_network.EnumerateServiceProviders();
        EXPECT_TRUE(m_network.SelectServiceProvider(0));
        auto pTransport = std::make_unique<CTestTransport>();
        m_pTransport = pTransport.get();
        m_network.GetDPWrapper().SetTransport(std::move(pTransport));
        EXPECT_TRUE(m_network.InitializeConnection(true));
        m_network.SetSessionName("OSTAR");
        m_network.SetLocalPlayerName("OSTAR");
        EXPECT_TRUE(m_network.HostNewSession());
        uint32_t nReason = 9;
        EXPECT_TRUE(m_network.CreatePlayer(nReason));
        EXPECT_EQ(nReason, CNetwork::kReasonCreated);
    }
    // A peer joins and names its player; the next update enters it.
    CTestConnection& Join(const char* pszName)
    {
        m_peers.push_back(std::make_unique<CTestConnection>());
        CTestConnection& peer = *m_peers.back();
        Deliver(peer, DPCHANNEL_CONTROL, ControlBlock(2, uint32_t(m_network.GetSelectedSession()), "", "", 0));
        const uint32_t nId = ReadLE32(peer.m_sent.back().m_bytes.data() + 2);
        Deliver(peer, DPCHANNEL_CONTROL, ControlBlock(4, nId, pszName, "", 0));
        peer.m_sent.clear();
        return peer;
    }
    void Deliver(CTestConnection& peer, uint8_t nChannel, const Bytes& bytes)
    {
        DPEvent event = MakeEvent(DPEVENT_RECEIVE, &peer, nChannel, bytes);
        m_network.GetDPWrapper().DispatchEvent(event);
    }
};

// A client whose host (OSTAR, id 1) answers the join request with the
// given control packets.
struct CJoiningSession {
    CNetwork m_network;
    CTestTransport* m_pTransport = nullptr;
    CTestConnection m_host;
    int32_t m_nSession = -1;

    explicit CJoiningSession(int32_t nSession) : m_nSession(nSession)
    {
        m_network.EnumerateServiceProviders();
        m_network.SelectServiceProvider(0);
        auto pTransport = std::make_unique<CTestTransport>();
        m_pTransport = pTransport.get();
        m_network.GetDPWrapper().SetTransport(std::move(pTransport));
        m_network.SetLocalPlayerName("GLAIVE");
    }
    bool Join(const std::vector<Bytes>& answers, uint32_t& nReason)
    {
        if (m_nSession >= 0)
            EXPECT_TRUE(m_network.SelectSession(m_nSession));
        m_network.InitializeConnection(false);  // pending: the link is being made
        m_pTransport->m_events.push_back(MakeEvent(DPEVENT_OPEN, &m_host));
        for (const Bytes& answer : answers)
            m_pTransport->m_events.push_back(MakeEvent(DPEVENT_RECEIVE, &m_host, DPCHANNEL_CONTROL, answer));
        return m_network.JoinSelectedSession(nReason);
    }
};

const std::vector<Bytes> kAccepted = {ControlBlock(3, 1, "OSTAR", "", 1), ControlBlock(3, 2, "", "", 0),
                                      ControlBlock(1, 0, "", "", 2), ControlU32(6, 2)};

using JoinReasonsTest = MpDatabaseTest;
using SessionSlotsTest = MpDatabaseTest;
using SessionQueuesTest = MpDatabaseTest;

TEST_F(JoinReasonsTest, EachAnswerOfTheHostHasItsReason)
{
    struct Case {
        std::vector<Bytes> answers;
        bool bJoined;
        uint32_t nReason;
    };
    const Case cases[] = {
        {kAccepted, true, 99}, {{ControlEmpty(7)}, false, 4}, {{ControlEmpty(8)}, false, 6},
        {{ControlEmpty(9)}, false, 3},
    };
    for (const Case& c : cases) {
        CJoiningSession client(AddSession("127.0.0.1", "GLAIVE", 2));
        uint32_t nReason = 99;
        EXPECT_EQ(client.Join(c.answers, nReason), c.bJoined);
        EXPECT_EQ(nReason, c.nReason);
        EXPECT_EQ(client.m_network.IsSessionOpen(), c.bJoined);
    }
    // No session selected; a host that has not answered yet.
    CJoiningSession none(-1);
    uint32_t nReason = 99;
    EXPECT_FALSE(none.m_network.JoinSelectedSession(nReason));
    EXPECT_EQ(nReason, 3u);
    CJoiningSession quiet(AddSession("127.0.0.1", "", 0));
    quiet.m_network.SelectSession(quiet.m_nSession);
    quiet.m_network.InitializeConnection(false);
    EXPECT_FALSE(quiet.m_network.JoinSelectedSession(nReason));
    EXPECT_EQ(nReason, 5u);
}

TEST_F(JoinReasonsTest, ClientTakesItsPlayersFromTheHostAndLeavesWithIt)
{
    CJoiningSession client(AddSession("127.0.0.1", "", 0));
    uint32_t nReason = 0;
    ASSERT_TRUE(client.Join(kAccepted, nReason));
    ASSERT_TRUE(client.m_network.CreatePlayer(nReason));
    EXPECT_EQ(client.m_network.GetLocalPlayerID(), 2);
    client.m_network.Update();  // the row says 2 players: the list is refreshed
    EXPECT_EQ(client.m_network.GetPlayerCount(), 2u);
    EXPECT_EQ(client.m_network.GetHostPlayerID(), 1u);
    CString strHost;
    client.m_network.GetHostPlayerName(strHost);
    EXPECT_STREQ(strHost, "OSTAR");
    EXPECT_FALSE(client.m_network.IsHost());
    // Removing the host's player ends the session.
    EXPECT_TRUE(client.m_network.RemovePlayer(1, true));
    EXPECT_FALSE(client.m_network.IsSessionOpen());
    EXPECT_EQ(client.m_network.GetPlayerCount(), 0u);
}

TEST_F(SessionSlotsTest, SlotsTakeSixPlayersOnceEach)
{
    CHostedSession host;
    CNetwork& network = host.m_network;
    EXPECT_EQ(network.GetLocalPlayerSlot(), 0);
    EXPECT_EQ(network.GetHostPlayerSlot(), 0);
    EXPECT_FALSE(network.AddPlayer(1, "AGAIN", false, true));  // already in slot 0
    for (uint32_t nId = 2; nId <= 6; nId++)
        EXPECT_TRUE(network.AddPlayer(nId, "P" + CString(char('0' + nId)), false, nId % 2 == 0));
    EXPECT_FALSE(network.AddPlayer(7, "SEVENTH", false, true));
    EXPECT_EQ(network.GetPlayerCount(), 6u);
    EXPECT_EQ(network.FindPlayerSlot(7, false), -1);
    // Hidden players count only for the lookups that ask for them.
    EXPECT_EQ(network.GetPlayerID(2), 0);
    EXPECT_EQ(network.GetPlayerIdOfSlot(2), 3u);
    EXPECT_EQ(network.FindPlayerIdByName("P3", true), 0);
    EXPECT_EQ(network.FindPlayerIdByName("P3", false), 3);
    EXPECT_EQ(network.FindPlayerIdByName("", false), 0);
    EXPECT_TRUE(network.MakePlayerVisible(3));
    EXPECT_FALSE(network.MakePlayerVisible(3));
    EXPECT_TRUE(network.MakeAllPlayersVisible());
    EXPECT_FALSE(network.MakeAllPlayersVisible());
    EXPECT_EQ(network.GetPlayerID(4), 5);
    // The name in use cannot be created twice.
    uint32_t nReason = 0;
    network.SetLocalPlayerName("P4");
    EXPECT_FALSE(network.CreatePlayer(nReason));
    EXPECT_EQ(nReason, CNetwork::kReasonNameInUse);
    // The local player is never removed; another player is, once.
    EXPECT_FALSE(network.RemovePlayer(1, true));
    EXPECT_TRUE(network.RemovePlayer(4, true));
    EXPECT_FALSE(network.RemovePlayer(4, true));
    EXPECT_EQ(network.GetPlayerCount(), 5u);
    EXPECT_TRUE(network.IsSessionOpen());
}

TEST_F(SessionSlotsTest, SessionLimitFollowsThePlayers)
{
    CHostedSession host;
    CNetwork& network = host.m_network;
    network.SetMaxPlayers(7);
    EXPECT_EQ(network.GetMaxPlayers(), 6);
    network.SetMaxPlayers(4);
    EXPECT_EQ(network.GetMaxPlayers(), 4);
    struct Case {
        int32_t nPlayers, nMax, nLimit;
    };
    // Players 2 of 6: one more may come. Players 6 of 6: the whole
    // session. A row that already leaves one place free is left alone.
    const Case cases[] = {{2, 6, 3}, {6, 3, 6}, {2, 3, 6}, {6, 6, 6}, {1, 6, 2}};
    for (const Case& c : cases) {
        sql_query(g_pDatabase, "UPDATE mp_sessions SET players = ?2, max_players = ?3 SEARCH id ?1;",
                  network.GetSelectedSession(), c.nPlayers, c.nMax);
        while (sql_query(g_pDatabase, nullptr) != 0) {
        }
        EXPECT_TRUE(network.UpdateSessionInfo(true));
        EXPECT_EQ(network.GetMaxPlayers(), c.nLimit) << c.nPlayers << " of " << c.nMax;
    }
}

TEST_F(SessionSlotsTest, ClosingResetsTheSessionAndItsRows)
{
    CHostedSession host;
    CNetwork& network = host.m_network;
    const int32_t nSession = network.GetSelectedSession();
    EXPECT_EQ(SessionInt("SELECT port FROM mp_sessions SEARCH id ?1;", nSession), 47630);
    EXPECT_EQ(Players(nSession), 1);
    network.SetJoinAllowed(false);
    EXPECT_TRUE(network.ApplySessionFlags());
    EXPECT_EQ(host.m_pTransport->m_openCalls, std::vector<bool>{false});
    network.CloseSession(true);
    EXPECT_FALSE(network.IsSessionOpen());
    EXPECT_EQ(network.GetLocalPlayerSlot(), -1);
    EXPECT_EQ(network.GetSelectedSession(), -1);
    EXPECT_EQ(network.GetDPWrapper().GetTransport(), nullptr);
    EXPECT_EQ(SessionInt("SELECT players FROM mp_sessions SEARCH id ?1;", nSession), -1);
    EXPECT_FALSE(network.ApplySessionFlags());
}

TEST_F(SessionQueuesTest, DatagramsLeaveInSlotOrderOnTheUpdate)
{
    CHostedSession host;
    CNetwork& network = host.m_network;
    CTestConnection& a = host.Join("A");
    CTestConnection& b = host.Join("B");
    network.Update();
    ASSERT_EQ(network.GetPlayerCount(), 3u);
    // Joined but not visible yet: only a send that allows it reaches them.
    EXPECT_FALSE(network.SendRaw("A", 0x200, "x", 1));
    EXPECT_TRUE(network.SendRaw("A", 0xA00, "1", 1));
    EXPECT_TRUE(network.SendRaw("", 0x300, "2", 1));  // nobody visible: nothing queued
    network.MakeAllPlayersVisible();
    EXPECT_TRUE(network.SendSpecialMessage("B", 0, 'Q', 'A', "\x01", 1));
    EXPECT_TRUE(network.SendRaw("", 0x300, "3", 1));
    EXPECT_TRUE(network.SendSpecialMessage(2, 0, 'T', 't', {7}));
    EXPECT_FALSE(network.SendRaw("OSTAR", 0x200, "4", 1));  // this machine's own player
    EXPECT_FALSE(network.SendRaw("NOBODY", 0x200, "4", 1));
    a.m_sent.clear();
    b.m_sent.clear();
    EXPECT_TRUE(a.m_sent.empty());
    network.Update();
    auto payloads = [](const CTestConnection& peer) {
        std::vector<Bytes> out;
        for (const CSentPacket& sent : peer.m_sent) {
            if (sent.m_nChannel == DPCHANNEL_DATA)
                out.push_back(sent.m_bytes);
        }
        return out;
    };
    EXPECT_EQ(payloads(a), (std::vector<Bytes>{DataPacket(1, 2, {'1'}), DataPacket(1, 2, {'3'}),
                                              DataPacket(1, 2, {0xFF, 'T', 't', 7})}));
    EXPECT_EQ(payloads(b), (std::vector<Bytes>{DataPacket(1, 3, {0xFF, 'Q', 'A', 1}), DataPacket(1, 3, {'3'})}));
    EXPECT_EQ(network.GetWindow(1).m_last.m_data, (Bytes{0xFF, 'T', 't', 7}));
}

TEST_F(SessionQueuesTest, DepartingPlayersMessagesForTheHostReturnToIt)
{
    CHostedSession host;
    CNetwork& network = host.m_network;
    host.Join("A");
    host.Join("B");
    network.Update();
    network.MakeAllPlayersVisible();
    // Subtype 1 must reach the host when its addressee leaves; 2 need not.
    network.SetRerouteTest([](const uint8_t* p, uint32_t n) { return n >= 3 && p[1] == 'C' && p[2] != 2; });
    network.SendSpecialMessage("B", 0, 'C', 1, nullptr, 0);
    network.Update();                                          // sent: the last datagram to B
    network.SendSpecialMessage("B", 0, 'C', 2, nullptr, 0);  // still queued
    network.SendSpecialMessage("B", 0, 'C', 3, nullptr, 0);
    network.SendSpecialMessage("A", 0, 'C', 4, nullptr, 0);
    EXPECT_TRUE(network.RemovePlayer(3, true));
    network.Update();
    std::vector<Bytes> back;
    int32_t nSender = 0, nLocal = 0;
    Bytes data;
    while (network.FetchAnyMessage(nSender, nLocal, data)) {
        if (nSender == network.GetLocalPlayerSlot())
            back.push_back(data);
    }
    EXPECT_EQ(back, (std::vector<Bytes>{{0xFF, 'C', 1}, {0xFF, 'C', 3}}));
}

TEST_F(SessionQueuesTest, ReceivedDatagramsAreFiledBySender)
{
    CJoiningSession client(AddSession("127.0.0.1", "", 0));
    uint32_t nReason = 0;
    ASSERT_TRUE(client.Join(kAccepted, nReason));
    ASSERT_TRUE(client.m_network.CreatePlayer(nReason));
    client.m_network.Update();
    client.m_network.MakeAllPlayersVisible();
    // The refresh announced the host's player in the system queue.
    int32_t nSender = 9, nLocal = 9;
    Bytes data;
    ASSERT_TRUE(client.m_network.FetchAnyMessage(nSender, nLocal, data));
    EXPECT_EQ(nSender, -1);
    EXPECT_EQ(data, (Bytes{5, 'O', 'S', 'T', 'A', 'R', 0}));
    DPWrapper& wrapper = client.m_network.GetDPWrapper();
    auto deliver = [&](const Bytes& bytes) {
        DPEvent event = MakeEvent(DPEVENT_RECEIVE, &client.m_host, DPCHANNEL_DATA, bytes);
        wrapper.DispatchEvent(event);
    };
    deliver(DataPacket(uint32_t(-2), 2, {'s'}));              // the transport's own: discarded
    deliver(DataPacket(5, 2, {'u'}));                         // no slot holds 5: discarded
    deliver(DataPacket(1, 2, Bytes(300, 'h')));               // bigger than the first buffer
    deliver(DataPacket(1, 2, {0xFF, 'R', 'R', 1}));
    EXPECT_FALSE(client.m_network.HasReceivedMessages());
    client.m_network.Update();
    ASSERT_TRUE(client.m_network.HasReceivedMessages());
    EXPECT_TRUE(client.m_network.PeekMessage("OSTAR", 'R', 'R'));
    EXPECT_FALSE(client.m_network.PeekMessage("GLAIVE", 'R', 'R'));
    EXPECT_TRUE(client.m_network.FetchMessage("OSTAR", 'R', 'R', data));
    EXPECT_EQ(data, (Bytes{0xFF, 'R', 'R', 1}));
    ASSERT_TRUE(client.m_network.FetchAnyMessage(nSender, nLocal, data));
    EXPECT_EQ(nSender, client.m_network.GetHostPlayerSlot());
    EXPECT_EQ(nLocal, client.m_network.GetLocalPlayerSlot());
    EXPECT_EQ(data, Bytes(300, 'h'));
    EXPECT_FALSE(client.m_network.FetchAnyMessage(nSender, nLocal, data));
}

}  // namespace

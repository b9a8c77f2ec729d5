#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "dp_fixture.h"
#include "multiplayer/dpwrapper/DPStream.h"
#include "multiplayer/dpwrapper/DPTransportXmpp.h"
#include "multiplayer/dpwrapper/DPXmppSession.h"
#include "coturn_server.h"
#include "prosody_server.h"
#include "resource/ResourceSql.h"

namespace {

// What the transport asked of its session, in order.
class CRecordingSession : public DPChatSession {
public:
    void RequestRoomList() override { m_calls.push_back("list"); }
    void QueryRoomInfo(const std::string& strRoom) override { m_calls.push_back("info " + strRoom); }
    void CreateRoom(const std::string& strName, const std::string& strDescription, const std::string& strPrefix,
                    const std::string& strPassword, const std::string& strNick) override
    {
        m_calls.push_back("create " + strName + "|" + strDescription + "|" + strPrefix + "|" + strPassword + "|" +
                          strNick);
    }
    void SetRoomOpen(bool bOpen) override { m_calls.push_back(bOpen ? "open" : "closed"); }
    void JoinRoom(const std::string& strRoom, const std::string& strNick, const std::string& strPassword) override
    {
        m_calls.push_back("join " + strRoom + "|" + strNick + "|" + strPassword);
    }
    void RequestDisconnect() override { m_calls.push_back("disconnect"); }
    bool IsClosed() const override { return m_bClosed; }
    void Stop() override { m_calls.push_back("stop"); }
    void ProcessMessages() override { m_queue.ProcessMessages(); }

    std::vector<std::string> m_calls;
    DPWorkerThread m_queue;
    bool m_bClosed = false;
};

struct CFakeTransport {
    CRecordingSession* m_pSession = nullptr;
    uint32_t m_nNow = 0;
    std::unique_ptr<DPTransportXmpp> m_pTransport;

    CFakeTransport()
    {
        m_pTransport = std::make_unique<DPTransportXmpp>(
            [this](DPTransportXmpp&) {
                auto pSession = std::make_unique<CRecordingSession>();
                m_pSession = pSession.get();
                return pSession;
            },
            [this] { return m_nNow; });
    }
    size_t Count(const std::string& strCall) const
    {
        return size_t(std::count(m_pSession->m_calls.begin(), m_pSession->m_calls.end(), strCall));
    }
};

std::shared_ptr<DPStream> SocketStream(int& nPeer)
{
    int sockets[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, sockets), 0);
    nPeer = sockets[1];
    return std::make_shared<DPSocketStream>(sockets[0]);
}

std::unique_ptr<DPPacket> Packet(const std::string& strText)
{
    return DPPacket::Create(strText.data(), uint32_t(strText.size()), 0);
}

std::string Text(const DPPacket& packet)
{
    return std::string(reinterpret_cast<const char*>(packet.m_pData.get()), packet.m_nSize);
}

template <typename F>
auto OnWorker(DPXmppSession& session, F call) -> decltype(call())
{
    std::packaged_task<decltype(call())()> task(std::move(call));
    auto result = task.get_future();
    session.GetThread().GetWorker().PostCall([&task] { task(); });
    return result.get();
}

// A transport whose real session never logs in: its stanzas are recorded
// by the client and the test hands it the server's.
struct COfflineTransport {
    DPXmppSession* m_pSession = nullptr;
    std::unique_ptr<DPTransportXmpp> m_pTransport;

    COfflineTransport()
    {
        m_pTransport = std::make_unique<DPTransportXmpp>([this](DPTransportXmpp& transport) {
            DPChatEndpoints endpoints;
            endpoints.m_bLogin = false;
            auto pSession = std::make_unique<DPXmppSession>(transport, endpoints);
            m_pSession = pSession.get();
            return pSession;
        });
        OnWorker(*m_pSession, [this] { m_pSession->SignOn(); });
        Sent();
    }
    void Deliver(const std::string& strStanza)
    {
        OnWorker(*m_pSession, [&] { EXPECT_TRUE(m_pSession->GetThread().client()->Deliver(strStanza)) << strStanza; });
    }
    // Every stanza sent since the last call, joined.
    std::string Sent()
    {
        return OnWorker(*m_pSession, [this] {
            std::string strAll;
            for (const std::string& strStanza : m_pSession->GetThread().client()->TakeSent())
                strAll += strStanza + "\n";
            return strAll;
        });
    }
    template <typename F>
    auto Worker(F call) -> decltype(call())
    {
        return OnWorker(*m_pSession, std::move(call));
    }
    void Poll()
    {
        DPEvent event;
        while (m_pTransport->PollEvent(event)) {
        }
    }
};

constexpr char kRoom[] = "ostar-game@rooms.localhost";

std::string Confirmed(const std::string& strFrom)
{
    return "<presence from='" + strFrom +
           "'><x xmlns='http://jabber.org/protocol/muc#user'><item affiliation='none' role='participant'/></x>"
           "</presence>";
}

std::string ErrorPresence(const std::string& strFrom, int nCode)
{
    return "<presence type='error' from='" + strFrom + "'><error code='" + std::to_string(nCode) +
           "' type='cancel'/></presence>";
}

std::string Available(const std::string& strFrom)
{
    return "<presence from='" + strFrom + "'/>";
}

std::string Unavailable(const std::string& strFrom)
{
    return "<presence type='unavailable' from='" + strFrom + "'/>";
}

// The sessions' table and the path aliases the transport's log resolves.
class CXmppTransportTest : public MpDatabaseTest {
protected:
    void SetUp() override
    {
        MpDatabaseTest::SetUp();
        sql_exec(g_pDatabase, "CREATE TABLE aliases( id unique, name string, path string );");
    }
    static int32_t Rows(const char* pszText)
    {
        int32_t nRows = 0;
        sql_query(g_pDatabase, pszText);
        while (sql_query(g_pDatabase, nullptr) != 0)
            nRows++;
        return nRows;
    }
};

using TransportEventQueue = CXmppTransportTest;

TEST_F(TransportEventQueue, OpenThenControlBeforeDataThenCloseOnce)
{
    CFakeTransport fake;
    DPTransportXmpp& transport = *fake.m_pTransport;
    int nPeer = -1;
    std::shared_ptr<DPStream> pStream = SocketStream(nPeer);
    DPConnectionJingle* pConnection = transport.OnTunnelOpened(pStream, "ostar-game@rooms.localhost/OSTAR1", nullptr);
    EXPECT_EQ(transport.FindConnection(pStream.get()), pConnection);
    EXPECT_EQ(transport.FindConnection(std::string("ostar-game@rooms.localhost/OSTAR1")), pConnection);

    // Data first on the wire, control first out of the poll.
    pConnection->AddIncoming(Packet("data"), DPCHANNEL_DATA);
    pConnection->AddIncoming(Packet("control"), DPCHANNEL_CONTROL);
    transport.QueueRefusal(8);
    DPEvent event;
    EXPECT_TRUE(transport.PollEvent(event));
    EXPECT_EQ(event.m_nType, uint32_t(DPEVENT_OPEN));
    EXPECT_EQ(event.m_pConnection, pConnection);
    EXPECT_TRUE(transport.PollEvent(event));
    EXPECT_EQ(event.m_nType, uint32_t(DPEVENT_RECEIVE));
    EXPECT_EQ(event.m_pConnection, nullptr);  // the made-up refusal
    ASSERT_NE(event.m_pPacket, nullptr);
    EXPECT_EQ(Text(*event.m_pPacket), std::string("\x08\x00", 2));
    EXPECT_TRUE(transport.PollEvent(event));
    EXPECT_EQ(event.m_nChannel, DPCHANNEL_CONTROL);
    EXPECT_EQ(Text(*event.m_pPacket), "control");
    EXPECT_FALSE(transport.PollEvent(event));
    EXPECT_EQ(event.m_nChannel, DPCHANNEL_DATA);
    EXPECT_EQ(Text(*event.m_pPacket), "data");
    EXPECT_FALSE(transport.PollEvent(event));
    EXPECT_EQ(event.m_nType, uint32_t(DPEVENT_NONE));

    // Two closes of one connection: one event; the object stays.
    for (int i = 0; i < 2; i++)
        fake.m_pSession->m_queue.Post(&transport, DPXMPP_MSG_CLOSE_CONNECTION,
                                      std::make_unique<DPCloseConnectionData>(pConnection));
    EXPECT_FALSE(transport.PollEvent(event));
    EXPECT_EQ(event.m_nType, uint32_t(DPEVENT_CLOSE));
    EXPECT_EQ(event.m_pConnection, pConnection);
    EXPECT_FALSE(transport.PollEvent(event));
    EXPECT_EQ(event.m_nType, uint32_t(DPEVENT_NONE));
    EXPECT_EQ(transport.FindConnection(pStream.get()), nullptr);
    EXPECT_EQ(transport.FindConnection(std::string("ostar-game@rooms.localhost/OSTAR1")), nullptr);
    char szAddress[4];
    pConnection->GetAddress(szAddress, sizeof szAddress);
    EXPECT_STREQ(szAddress, "jin");
    close(nPeer);
}

TEST_F(TransportEventQueue, SecondJoinOnlyReplacesTheNick)
{
    const int32_t nId = AddSession("OSTAR game", "GLAIVE", 0);
    Exec("UPDATE mp_sessions SET jid = 'ostar-game@rooms.localhost' WHERE name LIKE 'OSTAR game';");
    CFakeTransport fake;
    fake.m_pTransport->Join(nId, "OSTAR1");
    fake.m_pTransport->Join(nId, "OSTAR2");
    EXPECT_EQ(fake.Count("join ostar-game@rooms.localhost|OSTAR1|GLAIVE"), 1u);
    EXPECT_EQ(fake.m_pSession->m_calls.size(), 1u);
    EXPECT_EQ(fake.m_pTransport->GetNick(), "OSTAR2");
    EXPECT_EQ(fake.m_pTransport->GetSessionId(), nId);

    // Hosting hands the row and the lower-case prefix over.
    CFakeTransport host;
    host.m_pTransport->Initialize("OSTAR");
    Exec("UPDATE mp_sessions SET description = 'a test' WHERE name LIKE 'OSTAR game';");
    host.m_pTransport->Host(nId, "OSTAR3");
    host.m_pTransport->SetOpen(false);
    EXPECT_EQ(host.Count("create OSTAR game|a test|ostar|GLAIVE|OSTAR3"), 1u);
    EXPECT_EQ(host.Count("closed"), 1u);
}

TEST_F(TransportEventQueue, DisconnectGivesUpOnAServerThatNeverCloses)
{
    CFakeTransport fake;
    fake.m_pTransport->SetConnected(true);
    fake.m_pTransport->SetDisconnectWait(20);
    fake.m_pTransport->Disconnect();
    EXPECT_EQ(fake.Count("disconnect"), 1u);
    EXPECT_EQ(fake.Count("stop"), 1u);
    EXPECT_FALSE(fake.m_pTransport->IsConnected());
    // Once closed, nothing more is asked.
    fake.m_pSession->m_bClosed = true;
    fake.m_pTransport->Disconnect();
    EXPECT_EQ(fake.Count("disconnect"), 1u);
}

using RoomListingExpiry = CXmppTransportTest;

TEST_F(RoomListingExpiry, ListsEveryFiveSecondsOnceAPrefixIsSetAndNoSessionChosen)
{
    CFakeTransport fake;
    DPTransportXmpp& transport = *fake.m_pTransport;
    Exec("INSERT INTO mp_sessions (name, jid, updated_at) VALUES('old', 'ostar-old@rooms.localhost', 0);");
    DPEvent event;
    struct Step {
        uint32_t m_nNow;
        const char* m_pszPrefix;  // set before the poll, null for none
        size_t m_nListings;       // listings asked for so far
        int32_t m_nRows;          // rows left after the poll
    };
    const Step steps[] = {
        {0, nullptr, 0, 1},       // no prefix: no listing, no expiry
        {20000, nullptr, 0, 1},
        {20000, "OSTAR", 1, 0},   // the old row is past 15 s
        {24000, nullptr, 1, 0},   // before the next turn
        {25000, nullptr, 2, 0},
    };
    for (const Step& step : steps) {
        fake.m_nNow = step.m_nNow;
        if (step.m_pszPrefix != nullptr)
            transport.Initialize(step.m_pszPrefix);
        transport.PollEvent(event);
        EXPECT_EQ(fake.Count("list"), step.m_nListings) << step.m_nNow;
        EXPECT_EQ(Rows("SELECT id FROM mp_sessions;"), step.m_nRows) << step.m_nNow;
    }

    // The listed rooms and their information, as the session reports them.
    auto pListed = std::make_unique<DPRoomListedData>();
    pListed->m_strJid = kRoom;
    pListed->m_strName = "OSTAR game";
    transport.OnMessage(DPXMPP_MSG_ROOM_LISTED, std::move(pListed));
    auto pInfo = std::make_unique<DPRoomInfoData>();
    pInfo->m_strJid = kRoom;
    pInfo->m_strDescription = "a test";
    pInfo->m_nOccupants = 3;
    pInfo->m_bPasswordProtected = true;
    transport.OnMessage(DPXMPP_MSG_ROOM_INFO, std::move(pInfo));
    const int32_t nId = SessionInt("SELECT id FROM mp_sessions WHERE name LIKE 'OSTAR game';", 0);
    EXPECT_EQ(SessionInt("SELECT type FROM mp_sessions SEARCH id ?1;", nId), 2);
    EXPECT_EQ(SessionInt("SELECT updated_at FROM mp_sessions SEARCH id ?1;", nId), 25000);
    EXPECT_EQ(SessionInt("SELECT flags FROM mp_sessions SEARCH id ?1;", nId), 2);
    EXPECT_EQ(Players(nId), 3);
    auto pCount = std::make_unique<DPOccupantCountData>();
    pCount->m_strJid = kRoom;
    pCount->m_nCount = 2;
    transport.OnMessage(DPXMPP_MSG_OCCUPANT_COUNT, std::move(pCount));
    EXPECT_EQ(Players(nId), 2);
    transport.QuerySession(nId);
    EXPECT_EQ(fake.Count(std::string("info ") + kRoom), 1u);

    // A session chosen: the listing stops and the rows stay.
    transport.Join(nId, "OSTAR1");
    fake.m_nNow = 90000;
    transport.PollEvent(event);
    EXPECT_EQ(fake.Count("list"), 2u);
    EXPECT_EQ(Rows("SELECT id FROM mp_sessions;"), 1);
}

std::string ResQueryText(int32_t nId)
{
    if (!ResQuery("SELECT jid FROM mp_sessions SEARCH id ?1;", nId))
        return std::string();
    std::string strText = ResColumnText(0);
    ResEndQuery();
    return strText;
}

std::string SentId(const std::string& strSent)
{
    const size_t nAt = strSent.find("id=\"");
    return nAt == std::string::npos ? std::string() : strSent.substr(nAt + 4, strSent.find('"', nAt + 4) - nAt - 4);
}

TEST_F(RoomListingExpiry, OnlyRoomsOfThePrefixAreWrittenWithTheirNameAndInformation)
{
    COfflineTransport offline;
    offline.m_pTransport->Initialize("OSTAR");
    offline.Poll();
    const std::string strList = offline.Sent();
    ASSERT_NE(strList.find("disco#items"), std::string::npos) << strList;
    offline.Deliver("<iq type='result' from='rooms.localhost' id='" + SentId(strList) +
                    "'><query xmlns='http://jabber.org/protocol/disco#items'>"
                    "<item jid='ostar-game@rooms.localhost' name='OSTAR game (3)'/>"
                    "<item jid='glaive-game@rooms.localhost' name='GLAIVE game (1)'/>"
                    "<item jid='ostar-plain@rooms.localhost' name='plain'/></query></iq>");
    offline.Poll();
    EXPECT_EQ(Rows("SELECT id FROM mp_sessions;"), 2);
    EXPECT_EQ(Rows("SELECT id FROM mp_sessions WHERE jid LIKE 'glaive-game@rooms.localhost';"), 0);
    const int32_t nId = SessionInt("SELECT id FROM mp_sessions WHERE name LIKE 'OSTAR game';", 0);
    ASSERT_GE(nId, 0);
    EXPECT_EQ(Rows("SELECT id FROM mp_sessions WHERE name LIKE 'plain';"), 1);

    offline.m_pTransport->QuerySession(nId);
    const std::string strQuery = offline.Sent();
    ASSERT_NE(strQuery.find("disco#info"), std::string::npos) << strQuery;
    offline.Deliver("<iq type='result' from='ostar-game@rooms.localhost' id='" + SentId(strQuery) +
                    "'><query xmlns='http://jabber.org/protocol/disco#info'><feature var='muc_passwordprotected'/>"
                    "<x xmlns='jabber:x:data' type='result'>"
                    "<field var='muc#roominfo_description'><value>a test</value></field>"
                    "<field var='muc#roominfo_occupants'><value>3</value></field></x></query></iq>");
    offline.Poll();
    EXPECT_EQ(Players(nId), 3);
    EXPECT_EQ(SessionInt("SELECT flags FROM mp_sessions SEARCH id ?1;", nId), 2);
    EXPECT_EQ(Rows("SELECT id FROM mp_sessions WHERE description LIKE 'a test';"), 1);
}

// The room presences of a joiner, through the facade's Open.
class RoomPresenceReports : public CXmppTransportTest {
protected:
    void SetUp() override
    {
        CXmppTransportTest::SetUp();
        m_nId = AddSession("OSTAR game", "GLAIVE", 0);
        Exec("UPDATE mp_sessions SET jid = 'ostar-game@rooms.localhost';");
        auto pOffline = std::make_unique<COfflineTransport>();
        m_pOffline = pOffline.get();
        m_pHolder = std::move(pOffline);
        m_facade.SetTransport(std::move(m_pOffline->m_pTransport));
        m_pTransport = static_cast<DPTransportXmpp*>(m_facade.GetTransport());
    }
    void TearDown() override
    {
        m_facade.SetTransport(nullptr);
        m_pHolder.reset();
        CXmppTransportTest::TearDown();
    }
    int32_t m_nId = -1;
    DPWrapper m_facade;
    COfflineTransport* m_pOffline = nullptr;
    std::unique_ptr<COfflineTransport> m_pHolder;
    DPTransportXmpp* m_pTransport = nullptr;
};

TEST_F(RoomPresenceReports, RefusalsReachOpenAsResults)
{
    const struct {
        std::string m_strPresence;
        int32_t m_nResult;
    } cases[] = {
        {ErrorPresence(std::string(kRoom) + "/OSTAR1", 401), DPWrapper::kWrongPassword},
        {ErrorPresence(std::string(kRoom) + "/OSTAR1", 503), DPWrapper::kFull},
        {ErrorPresence(std::string(kRoom) + "/OSTAR1", 403), DPWrapper::kRefused},
        {Unavailable(std::string(kRoom) + "/OSTAR1"), DPWrapper::kRefused},
        // A server that names the condition alone.
        {"<presence type='error' from='" + std::string(kRoom) +
             "/OSTAR1'><error type='cancel'><service-unavailable xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/>"
             "</error></presence>",
         DPWrapper::kFull},
    };
    for (const auto& c : cases) {
        DPWrapper facade;
        COfflineTransport offline;
        DPTransportXmpp* pTransport = offline.m_pTransport.get();
        facade.SetTransport(std::move(offline.m_pTransport));
        EXPECT_EQ(facade.Open(m_nId, 0, "OSTAR1"), DPWrapper::kPending);
        const std::string strJoin = offline.Sent();
        EXPECT_NE(strJoin.find("to=\"ostar-game@rooms.localhost/OSTAR1\""), std::string::npos) << strJoin;
        EXPECT_NE(strJoin.find("<password>GLAIVE</password>"), std::string::npos) << strJoin;
        offline.Deliver(c.m_strPresence);
        EXPECT_EQ(facade.Open(m_nId, 0, "OSTAR1"), c.m_nResult) << c.m_strPresence;
        EXPECT_FALSE(pTransport->IsConnected());
        EXPECT_TRUE(offline.Worker([&] { return offline.m_pSession->GetRoomEntries().empty(); }));
        facade.SetTransport(nullptr);
    }
}

TEST_F(RoomPresenceReports, ConfirmedJoinOccupantsAndALeaveClosingItsConnection)
{
    EXPECT_EQ(m_facade.Open(m_nId, 0, "OSTAR1"), DPWrapper::kPending);
    m_pOffline->Deliver(Available(std::string(kRoom) + "/HOST"));
    m_pOffline->Deliver(Confirmed(std::string(kRoom) + "/OSTAR1"));
    EXPECT_TRUE(m_pTransport->IsConnected());
    m_pOffline->Deliver(Available(std::string(kRoom) + "/OSTAR2"));
    m_facade.Poll();
    EXPECT_EQ(Players(m_nId), 2);  // the two others known

    // The tunnel to the host stands; the host leaves.
    int nPeer = -1;
    std::shared_ptr<DPStream> pStream = SocketStream(nPeer);
    DPConnectionJingle* pConnection = m_pOffline->Worker([&] {
        return m_pTransport->OnTunnelOpened(pStream, std::string(kRoom) + "/HOST",
                                            &m_pOffline->m_pSession->GetThread().GetWorker());
    });
    DPEvent event;
    m_pTransport->PollEvent(event);
    EXPECT_EQ(event.m_nType, uint32_t(DPEVENT_OPEN));
    m_pOffline->Deliver(Unavailable(std::string(kRoom) + "/HOST"));
    m_pTransport->PollEvent(event);
    EXPECT_EQ(event.m_nType, uint32_t(DPEVENT_CLOSE));
    EXPECT_EQ(event.m_pConnection, pConnection);
    EXPECT_EQ(Players(m_nId), 1);
    EXPECT_EQ(m_pTransport->FindConnection(pStream.get()), nullptr);
    // Error presences from outside the rooms change nothing.
    m_pOffline->Deliver(ErrorPresence("ostar-other@rooms.localhost/X", 404));
    EXPECT_FALSE(m_pTransport->PollEvent(event));
    close(nPeer);
}

using NickConflictRetry = RoomPresenceReports;

TEST_F(NickConflictRetry, EachConflictAddsAOneUntilTheNinthRefuses)
{
    EXPECT_EQ(m_facade.Open(m_nId, 0, "OSTAR1"), DPWrapper::kPending);
    std::string strNick = "OSTAR1";
    for (int i = 1; i <= DPTransportXmpp::kMaxNickRetries + 1; i++) {
        m_pOffline->Sent();
        m_pOffline->Deliver(ErrorPresence(std::string(kRoom) + "/" + strNick, 409));
        const int32_t nResult = m_facade.Open(m_nId, 0, "OSTAR1");
        if (i <= DPTransportXmpp::kMaxNickRetries) {
            EXPECT_EQ(nResult, DPWrapper::kPending) << i;
            strNick += "1";
            EXPECT_EQ(m_pTransport->GetNick(), strNick);
            const std::string strJoin = m_pOffline->Sent();
            EXPECT_NE(strJoin.find("to=\"" + std::string(kRoom) + "/" + strNick + "\""), std::string::npos) << strJoin;
            if (i == 2) {
                EXPECT_EQ(strNick, "OSTAR111");  // two conflicts: the nick ends in "11"
            }
        } else {
            EXPECT_EQ(nResult, DPWrapper::kRefused);
        }
    }
}

using TunnelAcceptRule = CXmppTransportTest;

TEST_F(TunnelAcceptRule, OnlyOccupantsOfTheRoomReachItsPeers)
{
    COfflineTransport host;
    host.m_pTransport->Initialize("OSTAR");
    host.m_pSession->CreateRoom("OSTAR game", "a test", "ostar", "", "HOST");
    const std::string strCreate = host.Sent();
    const std::string strRoom = "ostar-@rooms.localhost";  // no login: the own user part is empty
    EXPECT_NE(strCreate.find("to=\"" + strRoom + "/HOST\""), std::string::npos) << strCreate;
    EXPECT_NE(strCreate.find("muc#owner"), std::string::npos) << strCreate;
    const std::string strJoiner = strRoom + "/OSTAR1";
    EXPECT_FALSE(host.Worker([&] { return host.m_pSession->MayTunnelFrom(strJoiner); }));
    // A row of the hosted room takes its occupant count: the others known.
    const int32_t nListed = AddSession("OSTAR game", "", 0);
    Exec("UPDATE mp_sessions SET jid = 'ostar-@rooms.localhost';");
    host.Deliver(Available(strRoom + "/HOST"));
    host.Deliver(Available(strJoiner));
    host.Deliver(Available("ostar-other@rooms.localhost/OSTAR2"));
    host.Poll();
    EXPECT_EQ(Players(nListed), 1);
    EXPECT_FALSE(host.m_pTransport->IsConnected());  // a host's flag stays down
    EXPECT_TRUE(host.Worker([&] { return host.m_pSession->MayTunnelFrom(strJoiner); }));
    EXPECT_FALSE(host.Worker([&] { return host.m_pSession->MayTunnelFrom(strRoom + "/HOST"); }));
    EXPECT_FALSE(host.Worker([&] { return host.m_pSession->MayTunnelFrom("ostar-other@rooms.localhost/OSTAR2"); }));
    EXPECT_FALSE(host.Worker([&] { return host.m_pSession->MayTunnelFrom("anon@localhost/dpwrapper"); }));

    // A tunnel asked for by someone outside the room is refused; one from
    // the occupant is taken and the occupant's real address made a member.
    const auto Initiate = [](const std::string& strFrom, const std::string& strSid) {
        return "<iq type='set' id='j" + strSid + "' from='" + strFrom + "'><jingle xmlns='urn:xmpp:jingle:1' "
               "action='session-initiate' sid='" + strSid + "'><content creator='initiator' name='dpwrapper'>"
               "<description xmlns='urn:ostrel:jingle:dpwrapper'/><transport "
               "xmlns='urn:xmpp:jingle:transports:ice-udp:1' ufrag='OSTAR' pwd='GLAIVEGLAIVEGLAIVEGLAIVE'>"
               "<candidate>a=candidate:1 1 UDP 2013266431 127.0.0.1 9 typ host</candidate></transport>"
               "</content></jingle></iq>";
    };
    host.Sent();
    host.Deliver(Initiate("ostar-other@rooms.localhost/OSTAR2", "s1"));
    std::string strAnswer = host.Sent();
    EXPECT_NE(strAnswer.find("type=\"error\""), std::string::npos) << strAnswer;
    EXPECT_EQ(host.Worker([&] { return host.m_pSession->GetTunnelCount(); }), 0u);
    host.Deliver("<presence from='" + strJoiner + "'><x xmlns='http://jabber.org/protocol/muc#user'>"
                 "<item affiliation='none' role='participant' jid='anon1@localhost/dpwrapper'/></x></presence>");
    host.Deliver(Initiate(strJoiner, "s2"));
    strAnswer = host.Sent();
    EXPECT_NE(strAnswer.find("type=\"result\""), std::string::npos) << strAnswer;
    EXPECT_NE(strAnswer.find("jid=\"anon1@localhost\""), std::string::npos) << strAnswer;  // the member grant
    EXPECT_EQ(host.Worker([&] { return host.m_pSession->GetTunnelCount(); }), 1u);
    host.Deliver(Initiate(strJoiner, "s2"));  // a session id in use stays with its tunnel
    EXPECT_NE(host.Sent().find("type=\"error\""), std::string::npos);

    host.Deliver(Unavailable(strJoiner));
    EXPECT_FALSE(host.Worker([&] { return host.m_pSession->MayTunnelFrom(strJoiner); }));
    host.Poll();
    EXPECT_EQ(Players(nListed), 0);

    // Every SetOpen sends the configuration again, members-only when closed.
    host.m_pTransport->SetOpen(false);
    const std::string strConfig = host.Sent();
    EXPECT_NE(strConfig.find("muc#roomconfig_membersonly"), std::string::npos) << strConfig;

    // A joiner takes tunnels from the occupants of the room it entered.
    COfflineTransport joiner;
    joiner.m_pSession->JoinRoom(kRoom, "OSTAR1", "");
    joiner.Deliver(Available(std::string(kRoom) + "/HOST"));
    EXPECT_TRUE(joiner.Worker([&] { return joiner.m_pSession->MayTunnelFrom(std::string(kRoom) + "/HOST"); }));
    EXPECT_FALSE(joiner.Worker([&] { return joiner.m_pSession->MayTunnelFrom(strJoiner); }));
}

using SecretsRedacted = CXmppTransportTest;

TEST_F(SecretsRedacted, PasswordsSecretsAndCredentialsAreStars)
{
    const struct {
        const char* m_pszText;
        const char* m_pszExpected;
    } cases[] = {
        {"<x><password>GLAIVE</password></x>", "<x><password>***</password></x>"},
        {"<auth xmlns='urn:ietf:params:xml:ns:xmpp-sasl' mechanism='PLAIN'>AGFub24AR0xBSVZF</auth>",
         "<auth xmlns='urn:ietf:params:xml:ns:xmpp-sasl' mechanism='PLAIN'>***</auth>"},
        {"<auth mechanism='ANONYMOUS'/>", "<auth mechanism='ANONYMOUS'/>"},
        {"<field var=\"muc#roomconfig_roomsecret\" type=\"text-private\"><value>GLAIVE</value></field>",
         "<field var=\"muc#roomconfig_roomsecret\" type=\"text-private\"><value>***</value></field>"},
        {"relay morvane@localhost pravone", "relay morvane@localhost ***"},
    };
    XmppLog::AddSecret("pravone");
    for (const auto& c : cases)
        EXPECT_EQ(XmppLog::Redact(c.m_pszText), c.m_pszExpected);

    // The log of a real session: a room with a secret and a join with a password.
    COfflineTransport offline;
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("jingle_" + std::to_string(getpid()) + ".log");
    XmppLog::Configure("verbose tstamp file none debug", file.string());
    offline.m_pSession->CreateRoom("OSTAR game", "a test", "ostar", "OSTARSECRET", "HOST");
    offline.m_pSession->JoinRoom(kRoom, "OSTAR1", "GLAIVEWORD");
    offline.Sent();
    XmppLog::Configure("", "");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(file);
    EXPECT_NE(text.str().find("out: "), std::string::npos);
    EXPECT_NE(text.str().find("***"), std::string::npos);
    EXPECT_EQ(text.str().find("OSTARSECRET"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("GLAIVEWORD"), std::string::npos) << text.str();
}

}  // namespace

namespace {

struct CServerTransport {
    DPXmppSession* m_pSession = nullptr;
    std::unique_ptr<DPTransportXmpp> m_pTransport;

    explicit CServerTransport(const CProsodyServer& server, uint16_t nRelayPort = 0, bool bForceRelay = false)
    {
        DPChatEndpoints endpoints;
        endpoints.m_strServer = "127.0.0.1";
        endpoints.m_nChatPort = server.GetPort();
        endpoints.m_strCaFile = server.GetCertificate();
        endpoints.m_strLocalAddress = "127.0.0.1";
        endpoints.m_nRelayPort = nRelayPort;
        endpoints.m_bForceRelay = bForceRelay;
        // The listing runs ten times as fast as the clock.
        m_pTransport = std::make_unique<DPTransportXmpp>(
            [this, endpoints](DPTransportXmpp& transport) {
                auto pSession = std::make_unique<DPXmppSession>(transport, endpoints);
                m_pSession = pSession.get();
                return pSession;
            },
            [] { return uint32_t(SDL_GetTicks() * 10); });
    }
    // Polls until the condition holds; the events seen on the way.
    bool PollUntil(const std::function<bool()>& done, std::vector<DPEvent>* pEvents = nullptr)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            DPEvent event;
            m_pTransport->PollEvent(event);
            if (event.m_nType != DPEVENT_NONE && pEvents != nullptr)
                pEvents->push_back(std::move(event));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};


// The joiner's tunnel to the host opens on both sides and carries a packet
// each way; the joiner's connection to the host.
DPConnection* ExpectTunnel(CServerTransport& host, CServerTransport& joiner, const std::string& strNick)
{
    std::vector<DPEvent> hostEvents, joinerEvents;
    const auto Opened = [](const std::vector<DPEvent>& seen) {
        return std::any_of(seen.begin(), seen.end(), [](const DPEvent& e) { return e.m_nType == DPEVENT_OPEN; });
    };
    const auto PollHost = [&] {
        DPEvent event;
        host.m_pTransport->PollEvent(event);
        if (event.m_nType != DPEVENT_NONE)
            hostEvents.push_back(std::move(event));
    };
    EXPECT_TRUE(joiner.PollUntil([&] {
        PollHost();
        return Opened(hostEvents) && Opened(joinerEvents);
    }, &joinerEvents));
    if (!Opened(hostEvents) || !Opened(joinerEvents))
        return nullptr;
    DPConnection* pToHost = nullptr;
    for (const DPEvent& e : joinerEvents)
        if (e.m_nType == DPEVENT_OPEN)
            pToHost = e.m_pConnection;
    DPConnection* pToJoiner = nullptr;
    for (const DPEvent& e : hostEvents)
        if (e.m_nType == DPEVENT_OPEN)
            pToJoiner = e.m_pConnection;
    pToHost->Send(Packet(strNick + " to HOST"), DPCHANNEL_DATA);
    pToJoiner->Send(Packet("HOST to " + strNick), DPCHANNEL_CONTROL);
    hostEvents.clear();
    joinerEvents.clear();
    const auto Received = [](const std::vector<DPEvent>& seen, const std::string& strText) {
        return std::any_of(seen.begin(), seen.end(), [&](const DPEvent& e) {
            return e.m_nType == DPEVENT_RECEIVE && e.m_pPacket != nullptr && Text(*e.m_pPacket) == strText;
        });
    };
    EXPECT_TRUE(joiner.PollUntil([&] {
        PollHost();
        return Received(hostEvents, strNick + " to HOST") && Received(joinerEvents, "HOST to " + strNick);
    }, &joinerEvents));
    return pToHost;
}

}  // namespace

TEST_F(RoomPresenceReports, AgainstTheChatServerHostListJoinAndRefusals)
{
    CProsodyServer server;
    ASSERT_EQ(server.Start(), "");
    CServerTransport host(server);
    ASSERT_TRUE(host.PollUntil([&] { return host.m_pTransport->IsSignedIn(); }));
    host.m_pTransport->Initialize("OSTAR");
    const int32_t nHosted = AddSession("OSTAR hosted", "GLAIVE", 0);
    Exec("UPDATE mp_sessions SET description = 'a test' WHERE name LIKE 'OSTAR hosted';");
    host.m_pTransport->Host(nHosted, "HOST");
    EXPECT_TRUE(host.PollUntil([&] { return !host.m_pSession->GetThread().client()->GetJid().empty(); }));

    // A joiner's lobby lists the room under the name it was given.
    CServerTransport joiner(server);
    ASSERT_TRUE(joiner.PollUntil([&] { return joiner.m_pTransport->IsSignedIn(); }));
    joiner.m_pTransport->Initialize("OSTAR");
    // Until the configuration is in, the room goes by its address. The
    // host's own row shares this database with the joiner's lobby, whose
    // expiry takes it once the clock is past 15 s (it is never listed):
    // only the listed row counts.
    ASSERT_TRUE(joiner.PollUntil(
        [&] { return Rows("SELECT id FROM mp_sessions WHERE type == 2 AND name LIKE 'OSTAR hosted';") == 1; }));
    const int32_t nListed = SessionInt("SELECT id FROM mp_sessions WHERE type == 2;", 0);
    joiner.m_pTransport->QuerySession(nListed);
    ASSERT_TRUE(joiner.PollUntil(
        [&] { return Rows("SELECT id FROM mp_sessions WHERE type == 2 AND description LIKE 'a test';") == 1; }));
    EXPECT_EQ(SessionInt("SELECT flags FROM mp_sessions SEARCH id ?1;", nListed) & 2, 2);  // password protected
    EXPECT_EQ(Players(nListed), 1);

    // A wrong password is refused with 7.
    Exec("UPDATE mp_sessions SET password = 'WRONG' WHERE type == 2;");
    CServerTransport wrong(server);
    ASSERT_TRUE(wrong.PollUntil([&] { return wrong.m_pTransport->IsSignedIn(); }));
    wrong.m_pTransport->Join(nListed, "OSTAR2");
    std::vector<DPEvent> events;
    ASSERT_TRUE(wrong.PollUntil([&] { return !events.empty(); }, &events));
    ASSERT_NE(events[0].m_pPacket, nullptr);
    EXPECT_EQ(Text(*events[0].m_pPacket), std::string("\x07\x00", 2));
    EXPECT_FALSE(wrong.m_pTransport->IsConnected());

    // The right one enters; the host then takes tunnels from the joiner.
    Exec("UPDATE mp_sessions SET password = 'GLAIVE' WHERE type == 2;");
    joiner.m_pTransport->Join(nListed, "OSTAR1");
    ASSERT_TRUE(joiner.PollUntil([&] { return joiner.m_pTransport->IsConnected(); }));
    XmppJid room;
    ASSERT_TRUE(XmppJid::Parse(ResQueryText(nListed), room));
    const std::string strJoiner = room.Bare() + "/OSTAR1";
    EXPECT_TRUE(host.PollUntil([&] { return OnWorker(*host.m_pSession, [&] { return host.m_pSession->MayTunnelFrom(strJoiner); }); }));
    EXPECT_TRUE(OnWorker(*joiner.m_pSession, [&] { return joiner.m_pSession->MayTunnelFrom(room.Bare() + "/HOST"); }));
    EXPECT_FALSE(host.m_pTransport->IsConnected());

    // The joiner's tunnel to the host opens on both sides and carries a
    // packet each way.
    ExpectTunnel(host, joiner, "OSTAR1");

    joiner.m_pTransport->Disconnect();
    EXPECT_TRUE(joiner.m_pSession->IsClosed());
    EXPECT_TRUE(host.PollUntil([&] { return !OnWorker(*host.m_pSession, [&] { return host.m_pSession->MayTunnelFrom(strJoiner); }); }));
    host.m_pTransport->Disconnect();
    wrong.m_pTransport->Disconnect();
}

// A host and two joiners over the chat service in one process, one of them
// through the relay alone; the relayed joiner's leave closes its connection
// at the host.
TEST_F(RoomPresenceReports, HostAndTwoJoinersOneRelayedInOneProcess)
{
    CProsodyServer server;
    ASSERT_EQ(server.Start(), "");
    CCoturnServer relay;
    ASSERT_EQ(relay.Start("morvane@localhost", "pravone", "localhost"), "");
    CServerTransport host(server, relay.GetPort());
    ASSERT_TRUE(host.PollUntil([&] { return host.m_pTransport->IsSignedIn(); }));
    host.m_pTransport->Initialize("OSTAR");
    const int32_t nHosted = AddSession("OSTAR hosted", "", 0);
    host.m_pTransport->Host(nHosted, "HOST");

    CServerTransport direct(server, relay.GetPort());
    ASSERT_TRUE(direct.PollUntil([&] { return direct.m_pTransport->IsSignedIn(); }));
    direct.m_pTransport->Initialize("OSTAR");
    ASSERT_TRUE(direct.PollUntil([&] { return Rows("SELECT id FROM mp_sessions WHERE type == 2;") == 1; }));
    const int32_t nListed = SessionInt("SELECT id FROM mp_sessions WHERE type == 2;", 0);
    direct.m_pTransport->Join(nListed, "OSTAR1");
    ASSERT_TRUE(direct.PollUntil([&] { return direct.m_pTransport->IsConnected(); }));
    ASSERT_NE(ExpectTunnel(host, direct, "OSTAR1"), nullptr);

    CServerTransport relayed(server, relay.GetPort(), true);
    ASSERT_TRUE(relayed.PollUntil([&] { return relayed.m_pTransport->IsSignedIn(); }));
    relayed.m_pTransport->Join(nListed, "OSTAR2");
    ASSERT_TRUE(relayed.PollUntil([&] { return relayed.m_pTransport->IsConnected(); }));
    ASSERT_NE(ExpectTunnel(host, relayed, "OSTAR2"), nullptr);

    relayed.m_pTransport->Disconnect();
    std::vector<DPEvent> hostEvents;
    EXPECT_TRUE(host.PollUntil([&] {
        return std::any_of(hostEvents.begin(), hostEvents.end(), [](const DPEvent& e) { return e.m_nType == DPEVENT_CLOSE; });
    }, &hostEvents));
    direct.m_pTransport->Disconnect();
    host.m_pTransport->Disconnect();
}

// A joiner admitted by a hosting facade over a tunnel loses its player when
// its connection closes (the occupant left the room).
TEST_F(RoomPresenceReports, AnOccupantsLeaveDestroysItsPlayerAtTheHost)
{
    CFakeTransport fake;
    DPTransportXmpp* pTransport = fake.m_pTransport.get();
    DPWrapper host;
    host.SetTransport(std::move(fake.m_pTransport));
    // The room comes later: hosting through the facade is not refused for it.
    EXPECT_EQ(host.Open(m_nId, 2, "HOST"), DPWrapper::kDone);
    uint32_t nHostId = 0;
    host.CreatePlayer(nHostId, "HOST", nullptr, 1);
    int nPeer = -1;
    std::shared_ptr<DPStream> pStream = SocketStream(nPeer);
    DPConnectionJingle* pConnection = pTransport->OnTunnelOpened(pStream, std::string(kRoom) + "/OSTAR1", nullptr);
    const Bytes join = ControlBlock(DPWrapper::kJoinRequest, uint32_t(m_nId), "OSTAR game", "GLAIVE", 0);
    pConnection->AddIncoming(DPPacket::Create(join.data(), uint32_t(join.size()), 0), DPCHANNEL_CONTROL);
    const Bytes update = ControlBlock(DPWrapper::kPlayerUpdate, 0, "OSTAR1", "", 0);
    pConnection->AddIncoming(DPPacket::Create(update.data(), uint32_t(update.size()), 0), DPCHANNEL_CONTROL);
    while (host.Poll()) {
    }
    host.Poll();
    ASSERT_EQ(host.GetPlayerCount(), 2u);

    fake.m_pSession->m_queue.Post(pTransport, DPXMPP_MSG_CLOSE_CONNECTION,
                                  std::make_unique<DPCloseConnectionData>(pConnection));
    while (host.Poll()) {
    }
    host.Poll();
    EXPECT_EQ(host.GetPlayerCount(), 1u);
    EXPECT_NE(host.FindPlayer(nHostId), nullptr);
    fake.m_pSession->m_bClosed = true;
    host.SetTransport(nullptr);
    close(nPeer);
}

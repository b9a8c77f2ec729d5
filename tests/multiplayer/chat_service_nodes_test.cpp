// Real peers over the chat service on 127.0.0.1: prosody for the rooms,
// coturn for STUN and the relay, and a host and its clients, each an mpnode
// process, joining through the session object and the facade.
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <strophe.h>

#include "coturn_server.h"
#include "mp_node.h"
#include "multiplayer/dpwrapper/XmppLobbyTasks.h"
#include "multiplayer/dpwrapper/XmppLogin.h"
#include "prosody_server.h"

namespace {

// An occupant that only takes a place in a room: a login of its own and
// the join presence, no tunnel.
class CRoomFiller {
public:
    CRoomFiller(const CProsodyServer& server, const std::string& strOccupant, const std::string& strPassword)
        : m_strOccupant(strOccupant), m_strPassword(strPassword)
    {
        m_thread.Start();
        OnWorker([this] {
            m_thread.client()->SignalStateChange = [this](XmppState state) {
                if (state == XMPP_STATE_OPEN) {
                    m_pJoin = std::make_unique<MucJoinTask>(m_thread.client());
                    m_pJoin->SendJoinWithPassword(m_strOccupant, "available", m_strPassword);
                }
            };
            m_thread.client()->AddNameHandler("presence", [this](xmpp_stanza_t* pPresence) {
                const char* pszFrom = xmpp_stanza_get_from(pPresence);
                if (pszFrom != nullptr && m_strOccupant == pszFrom && xmpp_stanza_get_type(pPresence) == nullptr)
                    m_bEntered = true;
                return false;
            });
            return 0;
        });
        XmppClientSettings settings;
        settings.m_strUser = "anonymous";
        settings.m_strResource = "dpwrapper";
        settings.m_strHost = CProsodyServer::kDomain;
        settings.m_strServer = "127.0.0.1";
        settings.m_nPort = server.GetPort();
        settings.m_strCaFile = server.GetCertificate();
        m_thread.Login(settings);
    }
    ~CRoomFiller()
    {
        OnWorker([this] {
            m_pJoin.reset();
            return 0;
        });
        m_thread.Stop();
    }
    bool Entered() const { return m_bEntered; }

private:
    // The client and its task are touched on the worker only.
    template <typename F>
    void OnWorker(F call)
    {
        std::packaged_task<int()> task(std::move(call));
        auto result = task.get_future();
        m_thread.GetWorker().PostCall([&task] { task(); });
        result.get();
    }

    XmppThread m_thread;
    std::string m_strOccupant, m_strPassword;
    std::unique_ptr<MucJoinTask> m_pJoin;
    std::atomic<bool> m_bEntered{false};
};

// The room's address in a joiner's "listed <name> <address>".
std::string ListedRoom(const CNode& node)
{
    const std::string strText = node.Transcript();
    const size_t nAt = strText.find("listed ");
    if (nAt == std::string::npos)
        return std::string();
    const size_t nEnd = strText.find('\n', nAt);
    const std::string strLine = strText.substr(nAt, nEnd - nAt);
    return strLine.substr(strLine.rfind(' ') + 1);
}

TEST(ChatServiceNodes, HostListsJoinsRefusesRelaysAndLoses)
{
    CProsodyServer server;
    ASSERT_EQ(server.Start(), "");
    CCoturnServer relay;
    ASSERT_EQ(relay.Start("morvane@localhost", "pravone", "localhost"), "");
    // Every node has the relay; one client may use nothing else.
    const auto Node = [&](bool bForceRelay, std::vector<std::string> mode) {
        std::vector<std::string> args = {"chat", "Chat Server=127.0.0.1",
                                         "Chat Port=" + std::to_string(server.GetPort()),
                                         "Chat Certificate=" + server.GetCertificate(), "Chat Local Address=127.0.0.1",
                                         "Relay Port=" + std::to_string(relay.GetPort())};
        if (bForceRelay)
            args.push_back("Force Relay=1");
        args.insert(args.end(), mode.begin(), mode.end());
        return std::make_unique<CNode>(args);
    };

    auto pHost = Node(false, {"host", "HOST", "GLAIVE"});
    ASSERT_TRUE(pHost->WaitFor("me 1", 10000)) << pHost->Transcript();
    // The lobby lists the room under the session's name; a wrong password
    // is refused by the room itself, the right one admits.
    auto pDirect = Node(false, {"join", "HOST", "OSTAR1", "GLAIVE"});
    auto pWrong = Node(false, {"join", "HOST", "OSTAR2", "WRONG"});
    ASSERT_TRUE(pDirect->WaitFor("listed HOST", 15000)) << pDirect->Transcript();
    ASSERT_TRUE(pDirect->WaitFor("me 2", 15000)) << pDirect->Transcript();
    EXPECT_TRUE(pWrong->WaitFor("refused 4", 15000)) << pWrong->Transcript();
    const std::string strRoom = ListedRoom(*pDirect);
    EXPECT_EQ(strRoom.rfind("ostar-", 0), 0u) << strRoom;

    // The second client reaches the host through the relay alone.
    auto pRelayed = Node(true, {"join", "HOST", "OSTAR3", "GLAIVE"});
    ASSERT_TRUE(pRelayed->WaitFor("me 3", 15000)) << pRelayed->Transcript();
    ASSERT_TRUE(pHost->WaitFor("slot 2 3 OSTAR3")) << pHost->Transcript();
    ASSERT_TRUE(pRelayed->WaitFor("slot 2 2 OSTAR1")) << pRelayed->Transcript();
    ASSERT_TRUE(pDirect->WaitFor("slot 2 3 OSTAR3")) << pDirect->Transcript();
    for (CNode* pNode : {pHost.get(), pDirect.get(), pRelayed.get()})
        pNode->Say("visible");
    // A packet from one client reaches the other through the host.
    pDirect->Say("send OSTAR3 hello");
    EXPECT_TRUE(pRelayed->WaitFor("recv 2 hello")) << pRelayed->Transcript();

    // Three more occupants fill the room to its six users: the next joiner
    // is turned away as the room being full.
    std::vector<std::unique_ptr<CRoomFiller>> fillers;
    for (const char* pszNick : {"FILL1", "FILL2", "FILL3"})
        fillers.push_back(std::make_unique<CRoomFiller>(server, strRoom + "/" + pszNick, "GLAIVE"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (const auto& pFiller : fillers) {
        while (!pFiller->Entered() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(pFiller->Entered());
    }
    {
        auto pLate = Node(false, {"join", "HOST", "OSTAR4", "GLAIVE"});
        EXPECT_TRUE(pLate->WaitFor("refused 6", 15000)) << pLate->Transcript();
    }

    // The relayed client leaves the room: the host loses its player.
    pRelayed->Say("quit");
    EXPECT_TRUE(pHost->WaitFor("slot 2 0")) << pHost->Transcript();
}

}  // namespace

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "multiplayer/dpwrapper/XmppLobbyTasks.h"
#include "multiplayer/dpwrapper/XmppLogin.h"
#include "prosody_server.h"
#include "xmpp_stub.h"

namespace {

// Runs a call on the client's worker thread and waits for it: the client
// and its tasks are touched there only.
template <typename F>
auto OnWorker(XmppThread& thread, F call) -> decltype(call())
{
    std::packaged_task<decltype(call())()> task(std::move(call));
    auto result = task.get_future();
    thread.GetWorker().PostCall([&task] { task(); });
    return result.get();
}

bool WaitFor(const std::function<bool()>& done, int nSeconds = 20)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

XmppState StateOf(XmppThread& thread)
{
    return OnWorker(thread, [&] { return thread.client()->GetState(); });
}

TEST(XmppLoginLoopback, AnonymousOverTlsListsCreatesAndConfiguresARoom)
{
    CProsodyServer server;
    const std::string strWhy = server.Start();
    ASSERT_EQ(strWhy, "");

    XmppThread thread;
    thread.Start();
    XmppClientSettings settings;
    settings.m_strUser = "anonymous";
    settings.m_strResource = "dpwrapper";
    settings.m_strHost = CProsodyServer::kDomain;
    settings.m_strServer = "127.0.0.1";
    settings.m_nPort = server.GetPort();
    settings.m_strCaFile = server.GetCertificate();
    thread.Login(settings);
    ASSERT_TRUE(WaitFor([&] { return StateOf(thread) >= XMPP_STATE_OPEN; }));
    ASSERT_EQ(StateOf(thread), XMPP_STATE_OPEN);
    EXPECT_TRUE(OnWorker(thread, [&] { return thread.client()->IsSecured(); }));
    XmppJid bound;
    ASSERT_TRUE(XmppJid::Parse(OnWorker(thread, [&] { return thread.client()->GetJid(); }), bound));
    EXPECT_EQ(bound.m_strDomain, "localhost");
    EXPECT_EQ(bound.m_strResource, "dpwrapper");
    EXPECT_FALSE(bound.m_strNode.empty());  // the server's own name for this login

    // Entering a room that does not exist makes it; its configuration
    // opens it.
    const std::string strRoom = std::string("dpostar@") + CProsodyServer::kRooms;
    std::unique_ptr<MucJoinTask> pJoin;
    std::unique_ptr<MucRoomConfigTask> pConfig;
    std::atomic<int> nConfigured{0};
    EXPECT_EQ(OnWorker(thread, [&] {
                  pJoin = std::make_unique<MucJoinTask>(thread.client());
                  return pJoin->SendJoin(strRoom + "/OSTAR1", "available");
              }),
              0);
    OnWorker(thread, [&] {
        pConfig = std::make_unique<MucRoomConfigTask>(thread.client(), strRoom, "OSTAR1 game", "a test", "", 6, false);
        pConfig->SignalResult = [&] { nConfigured++; };
        pConfig->Start();
        return 0;
    });
    ASSERT_TRUE(WaitFor([&] { return nConfigured == 1; }));

    // The list of the service's rooms, those of the prefix "dp" kept.
    std::unique_ptr<MucRoomListTask> pList;
    std::atomic<bool> bListed{false};
    std::vector<MucRoomInfo> rooms;
    OnWorker(thread, [&] {
        pList = std::make_unique<MucRoomListTask>(thread.client(), CProsodyServer::kRooms);
        pList->SignalRoom = [&](const std::optional<MucRoomInfo>& room) {
            if (room && room->m_jid.m_strNode.rfind("dp", 0) == 0)
                rooms.push_back(*room);
        };
        pList->Start();
        return 0;
    });
    ASSERT_TRUE(WaitFor([&] { return OnWorker(thread, [&] { return pList->GetState() == XmppTask::kDone; }); }));
    OnWorker(thread, [&] {
        ASSERT_EQ(rooms.size(), 1u);
        EXPECT_EQ(rooms[0].m_jid.Bare(), strRoom);
        EXPECT_EQ(rooms[0].m_strName, "OSTAR1 game");
    });

    thread.Disconnect();
    ASSERT_TRUE(WaitFor([&] { return StateOf(thread) == XMPP_STATE_CLOSED; }));
    OnWorker(thread, [&] {
        pJoin.reset();
        pConfig.reset();
        pList.reset();
    });
    thread.Stop();
}

TEST(XmppLoginLoopback, PlainAloneWithoutTlsToThisMachine)
{
    const std::string strOpen = "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                                "xmlns:stream='http://etherx.jabber.org/streams' from='test' id='s1' version='1.0'>";
    CXmppStub stub({
        {"<stream:stream", strOpen + "<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>"
                                     "<mechanism>PLAIN</mechanism></mechanisms></stream:features>"},
        {"</auth>", "<success xmlns='urn:ietf:params:xml:ns:xmpp-sasl'/>"},
        {"<stream:stream", strOpen + "<stream:features><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'/>"
                                     "</stream:features>"},
        {"</bind>", "<iq type='result' id='dp1'><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'>"
                    "<jid>anon1@test/dpwrapper</jid></bind></iq>"},
        {"</stream:stream>", "</stream:stream>"},
    });
    ASSERT_NE(stub.GetPort(), 0);
    XmppThread thread;
    thread.Start();
    XmppClientSettings settings;
    settings.m_strUser = "anonymous";
    settings.m_strResource = "dpwrapper";
    settings.m_strHost = "test";
    settings.m_strServer = "127.0.0.1";
    settings.m_nPort = stub.GetPort();
    thread.Login(settings);
    ASSERT_TRUE(WaitFor([&] { return StateOf(thread) >= XMPP_STATE_OPEN; }));
    EXPECT_EQ(StateOf(thread), XMPP_STATE_OPEN);
    EXPECT_EQ(OnWorker(thread, [&] { return thread.client()->GetJid(); }), "anon1@test/dpwrapper");
    EXPECT_FALSE(OnWorker(thread, [&] { return thread.client()->IsSecured(); }));
    // The user "anonymous" with an empty password.
    EXPECT_NE(stub.Received().find("mechanism=\"PLAIN\""), std::string::npos);
    EXPECT_NE(stub.Received().find(">AGFub255bW91cwA=</auth>"), std::string::npos);
    EXPECT_NE(stub.Received().find("<resource>dpwrapper</resource>"), std::string::npos);
    thread.Disconnect();
    ASSERT_TRUE(WaitFor([&] { return StateOf(thread) == XMPP_STATE_CLOSED; }));
    EXPECT_EQ(stub.StepsDone(), 5u);
    thread.Stop();
}

}  // namespace

// A client's resource cache takes from a peer only the answers to its own
// pending requests, with the name and type it asked for.
#include <SDL.h>

#include <memory>

#include "game/game_fixture.h"
#include "node_session.h"
#include "resource/ResourceSql.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"

namespace {

class ResourceAnswerTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        SDL_LogGetOutputFunction(&m_pfnOldLog, &m_pOldLog);
        SDL_LogSetOutputFunction([](void* p, int, SDL_LogPriority, const char* psz) {
            *static_cast<std::string*>(p) += std::string(psz) + "\n";
        }, &m_log);
    }
    void TearDown() override
    {
        SDL_LogSetOutputFunction(m_pfnOldLog, m_pOldLog);
        VisGameTest::TearDown();
    }
    // Delivers an 'R','R' from player nFrom through the packet exchange.
    void Deliver(int32_t nFrom, const char* pszName, uint32_t nType, const std::vector<uint8_t>& data)
    {
        m_pApp->GetNetwork().GetPacketQueue().Inject(nFrom, 'R', 'R', ResourceAnswer(pszName, nType, data));
        m_pApp->GetMultiplayerMessages().ProcessPackets();
    }
    static std::string Cached(const char* pszName, uint32_t nType)
    {
        CRes* pRes = GetResObject(CResRef() = pszName, int32_t(nType), false);
        if (pRes == nullptr || !pRes->IsLoaded())
            return "(none)";
        return std::string(reinterpret_cast<const char*>(pRes->GetData()), pRes->GetSize());
    }

    std::string m_log;

private:
    SDL_LogOutputFunction m_pfnOldLog = nullptr;
    void* m_pOldLog = nullptr;
};

TEST_F(ResourceAnswerTest, UnrequestedResourceDataIsDropped)
{
    Start();
    OpenSession(1);
    CMultiplayerMessages& messages = m_pApp->GetMultiplayerMessages();
    ASSERT_TRUE(messages.RequestResource(CResRef() = "osmire", RES_TYPE_ARE, true, false, true));

    Deliver(101, "AR0602", RES_TYPE_ARE, {'x'});  // never asked for
    Deliver(101, "OSMIRE", RES_TYPE_BCS, {'s'});  // asked for, but as an area
    EXPECT_EQ(Cached("AR0602", RES_TYPE_ARE), "(none)");
    EXPECT_EQ(Cached("OSMIRE", RES_TYPE_BCS), "(none)");
    EXPECT_NE(m_log.find("player 101 sent resource AR0602 of type 1010, which was not asked for; dropped"),
              std::string::npos)
        << m_log;
    EXPECT_NE(m_log.find("player 101 sent resource OSMIRE of type 1007"), std::string::npos) << m_log;

    Deliver(101, "OSMIRE", RES_TYPE_ARE, {'a', 'r', 'e'});
    EXPECT_EQ(Cached("OSMIRE", RES_TYPE_ARE), "are");

    // The request is answered: a second answer is not taken.
    m_log.clear();
    Deliver(101, "OSMIRE", RES_TYPE_ARE, {'n', 'e', 'w'});
    EXPECT_EQ(Cached("OSMIRE", RES_TYPE_ARE), "are");
    EXPECT_NE(m_log.find("player 101 sent resource OSMIRE of type 1010"), std::string::npos) << m_log;
}

// Another client answering a request that went to the host is dropped with
// a log line naming it, and the request still waits for the host.
TEST_F(ResourceAnswerTest, ForeignResourceAnswerLogged)
{
    Start();
    OpenSession(1);  // the host is player 101; 103 is another client
    CMultiplayerMessages& messages = m_pApp->GetMultiplayerMessages();
    ASSERT_TRUE(messages.RequestResource(CResRef() = "osmire", RES_TYPE_ARE, true, false, true));

    Deliver(103, "OSMIRE", RES_TYPE_ARE, {'f', 'a', 'k', 'e'});
    EXPECT_EQ(Cached("OSMIRE", RES_TYPE_ARE), "(none)");
    EXPECT_NE(m_log.find("'R','R' from player slot 2, who is not the host; dropped"),
              std::string::npos)
        << m_log;

    Deliver(101, "OSMIRE", RES_TYPE_ARE, {'a', 'r', 'e'});
    EXPECT_EQ(Cached("OSMIRE", RES_TYPE_ARE), "are");
}

// A request that names nothing is never answered by a host: asking for it
// returns at once rather than waiting for ever.
TEST_F(ResourceAnswerTest, ResourceRequestWithoutNameIsRefused)
{
    Start();
    OpenSession(1);
    CMultiplayerMessages& messages = m_pApp->GetMultiplayerMessages();
    EXPECT_FALSE(messages.RequestResource(CResRef(), RES_TYPE_ARE, true, true, true));
    EXPECT_EQ(m_pApp->GetNetwork().GetPacketQueue().CountSent('R', 'D'), 0);
    EXPECT_NE(m_log.find("a resource of type 1010 with no name cannot be asked for"), std::string::npos) << m_log;
}

// Over ENet on 127.0.0.1: this machine joins an mpnode host, asks it for
// an area and waits for the answer through the session's own operations,
// which the per-frame flush and receive of the real transport feed.
TEST_F(ResourceAnswerTest, ResourceAnsweredOverEnet)
{
    Start();
    // The port is this machine's: another run of the tests may hold it
    // for a while.
    std::unique_ptr<CNode> pHost = StartNodeHost({UseNodePort("47636"), "host", "OSTAR"});
    ASSERT_NE(pHost, nullptr);
    CNode& host = *pHost;

    MakeNodeSessionTables();
    CNetwork& network = m_pApp->GetNetwork();
    const uint64_t nDeadline = SDL_GetTicks64() + 10000;
    ASSERT_TRUE(JoinNodeHost(network, host, "ARDEN", nDeadline));
    // The host files what a player sends only once the player has a slot.
    ASSERT_TRUE(host.WaitFor("slot 1 2 ARDEN"));

    // Sent first, then awaited once the answer is in, so that a host that
    // never answers fails the test rather than holding it.
    CMultiplayerMessages& messages = m_pApp->GetMultiplayerMessages();
    ASSERT_TRUE(messages.RequestResource(CResRef() = "osmire", RES_TYPE_ARE, true, false, true));
    const int32_t nHost = network.GetPlayerID(network.GetHostPlayerSlot());
    while (!network.PeekMessage(nHost, 'R', 'R')) {
        ASSERT_LT(SDL_GetTicks64(), nDeadline + 10000) << host.Transcript();
        network.Update();
        SDL_Delay(1);
    }
    ASSERT_TRUE(messages.RequestResource(CResRef() = "osmire", RES_TYPE_ARE, false, true, true)) << m_log;
    EXPECT_EQ(Cached("OSMIRE", RES_TYPE_ARE), "host copy of OSMIRE");
    EXPECT_TRUE(host.WaitFor("recv 1 game R 68")) << host.Transcript();
}

}  // namespace

// The direct-IP transport over ENet on 127.0.0.1: addresses, the events of
// a host and its clients, and a host closed to new peers.
#include <enet/enet.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/Options.h"
#include "dp_fixture.h"
#include "multiplayer/dpwrapper/DPTransportDirect.h"

namespace {

using EnetTransportTest = MpDatabaseTest;

TEST(EnetTransportAddressTest, PortFollowsTheColonOrDefaults)
{
    struct Case {
        std::string address;
        std::string host;
        uint16_t nPort;
    };
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1", 47630}, {"127.0.0.1:2000", "127.0.0.1", 2000},
        {"localhost: +2000x", "localhost", 2000}, {"10.1.2.3:", "10.1.2.3", 0},
        {"", "", 47630}, {std::string(127, 'a') + ":2000", std::string(127, 'a'), 47630},
        {std::string(120, 'a') + ":2000", std::string(120, 'a'), 2000},
    };
    for (const Case& c : cases) {
        std::string strHost;
        uint16_t nPort = 1;
        DPConnectionEnet::SplitAddress(c.address.c_str(), strHost, nPort);
        EXPECT_EQ(strHost, c.host) << c.address;
        EXPECT_EQ(nPort, c.nPort) << c.address;
    }
}

// The port option moves where sessions are hosted and where an address
// without a port leads; a value that names no port leaves the default.
TEST_F(EnetTransportTest, PortOptionMovesTheSessionPort)
{
    const struct {
        const char* pszOption;
        uint16_t nPort;
    } kCases[] = {{"0", 47630}, {"47631", 47631}, {"65535", 65535}, {"65536", 47630}, {"-1", 47630}};
    for (const auto& c : kCases) {
        WriteOption("Multiplayer", "Port", c.pszOption, true);
        EXPECT_EQ(DPConnectionEnet::SessionPort(), c.nPort) << c.pszOption;
        std::string strHost;
        uint16_t nPort = 1;
        DPConnectionEnet::SplitAddress("127.0.0.1", strHost, nPort);
        EXPECT_EQ(nPort, c.nPort) << c.pszOption;
        DPConnectionEnet::SplitAddress("127.0.0.1:2000", strHost, nPort);
        EXPECT_EQ(nPort, 2000) << "a port given wins";
    }
}

// Polls every transport until the test holds or five seconds pass.
template <typename Pred>
bool PumpUntil(std::initializer_list<DPTransportDirect*> transports, std::vector<DPEvent>* pHostEvents, Pred pred)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        bool bFirst = true;
        for (DPTransportDirect* pTransport : transports) {
            DPEvent event;
            pTransport->PollEvent(event);
            if (event.m_nType != DPEVENT_NONE && bFirst && pHostEvents != nullptr)
                pHostEvents->push_back(std::move(event));
            bFirst = false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST_F(EnetTransportTest, HostSeesClientsOpenReceiveAndClose)
{
    DPTransportDirect host;
    host.Host(AddSession("direct", "", 0, 0, 6), "OSTAR");
    ASSERT_TRUE(host.IsConnected());
    const uint16_t nPort = host.GetHost()->address.port;
    const std::string address = "127.0.0.1:" + std::to_string(nPort);
    DPTransportDirect client;
    EXPECT_FALSE(client.IsConnected());
    DPEvent none;
    EXPECT_FALSE(client.PollEvent(none));  // nothing before Join
    client.Join(AddSession(address.c_str(), "", 0), "GLAIVE");
    EXPECT_TRUE(client.IsConnected());

    std::vector<DPEvent> hostEvents;
    ASSERT_TRUE(PumpUntil({&host, &client}, &hostEvents, [&] { return host.GetPeerCount() == 1 && client.GetPeerCount() == 1; }));
    ASSERT_EQ(hostEvents.size(), 1u);
    EXPECT_EQ(hostEvents[0].m_nType, DPEVENT_OPEN);
    ASSERT_NE(hostEvents[0].m_pConnection, nullptr);
    DPConnection* pToClient = hostEvents[0].m_pConnection;
    char szAddress[64];
    pToClient->GetAddress(szAddress, sizeof szAddress);
    EXPECT_STREQ(szAddress, "127.0.0.1");

    // A reliable control packet from host to client, an unreliable data
    // packet back on the connection that the client's event names.
    hostEvents.clear();
    DPTransportDirect* pClient = &client;
    pToClient->Send(DPPacket::Create("\x06\x00\x02\x00\x00\x00", 6, 0x200), DPCHANNEL_CONTROL);
    std::vector<DPEvent> clientEvents;
    ASSERT_TRUE(PumpUntil({pClient, &host}, &clientEvents, [&] { return !clientEvents.empty(); }));
    ASSERT_EQ(clientEvents[0].m_nType, DPEVENT_RECEIVE);
    EXPECT_EQ(clientEvents[0].m_nChannel, DPCHANNEL_CONTROL);
    ASSERT_NE(clientEvents[0].m_pPacket, nullptr);
    EXPECT_EQ(Bytes(clientEvents[0].m_pPacket->m_pData.get(), clientEvents[0].m_pPacket->m_pData.get() + 6),
              (Bytes{6, 0, 2, 0, 0, 0}));
    DPConnection* pToHost = clientEvents[0].m_pConnection;
    ASSERT_NE(pToHost, nullptr);
    EXPECT_EQ(pToHost->NextDataSize(), 0u);
    EXPECT_EQ(pToHost->TakeData(), nullptr);
    pToHost->Send(DPPacket::Create("\x02\0\0\0\x01\0\0\0!", 9, 0), DPCHANNEL_DATA);
    ASSERT_TRUE(PumpUntil({&host, pClient}, &hostEvents, [&] { return !hostEvents.empty(); }));
    EXPECT_EQ(hostEvents[0].m_nType, DPEVENT_RECEIVE);
    EXPECT_EQ(hostEvents[0].m_nChannel, DPCHANNEL_DATA);
    EXPECT_EQ(hostEvents[0].m_pConnection, pToClient);
    EXPECT_EQ(hostEvents[0].m_pPacket->m_nSize, 9u);

    // The client leaves: the host sees the close on the same connection.
    hostEvents.clear();
    client.Disconnect();
    EXPECT_FALSE(client.IsConnected());
    ASSERT_TRUE(PumpUntil({&host}, &hostEvents, [&] { return !hostEvents.empty(); }));
    EXPECT_EQ(hostEvents[0].m_nType, DPEVENT_CLOSE);
    EXPECT_EQ(hostEvents[0].m_pConnection, pToClient);
    EXPECT_EQ(host.GetPeerCount(), 0u);
}

TEST_F(EnetTransportTest, ClosedHostTurnsNewPeersAwayAndKeepsTheOthers)
{
    DPTransportDirect host;
    host.Host(AddSession("direct", "", 0, 0, 6), "OSTAR");
    const std::string address = "127.0.0.1:" + std::to_string(host.GetHost()->address.port);
    DPTransportDirect first, second;
    first.Join(AddSession(address.c_str(), "", 0), "A");
    std::vector<DPEvent> hostEvents;
    ASSERT_TRUE(PumpUntil({&host, &first}, &hostEvents, [&] { return host.GetPeerCount() == 1 && first.GetPeerCount() == 1; }));
    host.SetOpen(false);
    hostEvents.clear();
    second.Join(AddSession(address.c_str(), "", 0), "B");
    ASSERT_TRUE(PumpUntil({&host, &second, &first}, &hostEvents, [&] {
        return hostEvents.size() >= 2 && second.GetPeerCount() == 0;
    }));
    EXPECT_EQ(hostEvents[0].m_nType, DPEVENT_OPEN);
    EXPECT_EQ(hostEvents[0].m_pConnection, nullptr);
    EXPECT_EQ(hostEvents[1].m_nType, DPEVENT_CLOSE);
    EXPECT_EQ(hostEvents[1].m_pConnection, nullptr);
    EXPECT_EQ(host.GetPeerCount(), 1u);
    EXPECT_EQ(first.GetPeerCount(), 1u);
}

TEST_F(EnetTransportTest, TakenPortLeavesTheHostUnconnected)
{
    DPTransportDirect first;
    first.Host(AddSession("direct", "", 0, 0, 6), "OSTAR");
    const int32_t nPort = first.GetHost()->address.port;
    DPTransportDirect second;
    second.Host(AddSession("direct", "", 0, nPort, 6), "OSTAR");
    EXPECT_FALSE(second.IsConnected());
    DPEvent event;
    EXPECT_FALSE(second.PollEvent(event));
    // No row: nothing happens.
    DPTransportDirect third;
    third.Join(999, "");
    EXPECT_FALSE(third.IsConnected());
}

}  // namespace

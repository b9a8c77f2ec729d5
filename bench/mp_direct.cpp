// Game packets from a host to a client and back over 127.0.0.1: through the
// session object, the facade and ENet, beside a bare ENet ping-pong of the
// same packet sizes. The client is a child process that echoes what it
// gets, through its own session object or its bare ENet host; both sides
// send reliably and wait for each echo before the next packet.
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_verdict.h"
#include "libsql/sql.h"
#include "multiplayer/Network.h"
#include "resource/ResourceIndex.h"

namespace {

constexpr int kPackets = 1000;

void Quiet(const char*, ...) {}

void Run(const char* pszText, const char* pszArg = "")
{
    sql_query(g_pDatabase, pszText, pszArg);
    while (sql_query(g_pDatabase, nullptr) != 0) {
    }
}

// The game packet of round i: 0xFF 'T' 't' and 1 to 200 payload bytes.
std::vector<uint8_t> Packet(int i)
{
    std::vector<uint8_t> data(3 + size_t(1 + i % 200), uint8_t(i));
    data[0] = 0xFF, data[1] = 'T', data[2] = 't';
    return data;
}

struct CSetup {
    CNetwork* m_pHost = nullptr;     // this process hosts
    ENetHost* m_pBare = nullptr;     // the bare ENet host
    ENetPeer* m_pBarePeer = nullptr; // the child's bare peer
    pid_t m_child = -1;
    bool m_bReady = false;
};
CSetup s_setup;

// The child: joins the session and the bare host, echoes until told off.
[[noreturn]] void RunEcho(uint16_t nBarePort)
{
    const std::string address = "127.0.0.1";
    Run("INSERT INTO mp_sessions (name) VALUES($1);", address.c_str());
    sql_query(g_pDatabase, "SELECT last_insert_id(mp_sessions);");
    const int32_t nRow = sql_query(g_pDatabase, nullptr) != 0 ? sql_columnasint(g_pDatabase, 0) : -1;
    sql_endquery(g_pDatabase);
    CNetwork* pClient = new CNetwork;  // the parent's objects are left alone
    pClient->EnumerateServiceProviders();
    pClient->SelectServiceProvider(0);
    pClient->SelectSession(nRow);
    pClient->SetLocalPlayerName("ECHO");
    pClient->InitializeConnection(false);
    uint32_t nReason = 0;
    while (!pClient->JoinSelectedSession(nReason) && nReason == CNetwork::kReasonPending)
        SDL_Delay(1);
    if (!pClient->CreatePlayer(nReason))
        _exit(1);
    ENetHost* pBare = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetAddress bareAddress;
    enet_address_set_host(&bareAddress, "127.0.0.1");
    bareAddress.port = nBarePort;
    enet_host_connect(pBare, &bareAddress, 2, 0);
    CString strHost;
    for (;;) {
        pClient->Update();
        pClient->MakeAllPlayersVisible();
        pClient->GetHostPlayerName(strHost);
        int32_t nSender = 0, nLocal = 0;
        std::vector<uint8_t> data;
        while (pClient->FetchAnyMessage(nSender, nLocal, data)) {
            if (nSender >= 0)
                pClient->SendRaw(strHost, CNetwork::kSendReliable, data.data(), uint32_t(data.size()));
        }
        if (!pClient->IsSessionOpen())
            _exit(0);
        ENetEvent event;
        while (enet_host_service(pBare, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                ENetPacket* pEcho = enet_packet_create(event.packet->data, event.packet->dataLength,
                                                       ENET_PACKET_FLAG_RELIABLE);
                enet_peer_send(event.peer, 0, pEcho);
                enet_packet_destroy(event.packet);
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                _exit(0);
            }
        }
    }
}

bool Setup()
{
    if (s_setup.m_bReady)
        return true;
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN);
    g_pDatabase = sql_open(nullptr, 0);
    sql_setmessagecallback(g_pDatabase, &Quiet);
    sql_exec(g_pDatabase,
             "CREATE TABLE mp_sessions( id unique, name string, password string, description string, "
             "jid string, type integer, players integer, max_players integer, flags integer, port integer, "
             "updated_at integer );"
             "CREATE TABLE gui( name string, value integer );"
             "FUNCTION global UPDATE OR INSERT INTO gui SET name=$1, value=?2 WHERE name like $1;");
    s_setup.m_pHost = new CNetwork;
    CNetwork& host = *s_setup.m_pHost;
    host.EnumerateServiceProviders();
    host.SelectServiceProvider(0);
    host.SetSessionName("OSTAR");
    host.SetLocalPlayerName("OSTAR");
    uint32_t nReason = 0;
    if (!host.InitializeConnection(true) || !host.HostNewSession() || !host.CreatePlayer(nReason))
        return false;
    ENetAddress any;
    any.host = ENET_HOST_ANY;
    any.port = 0;
    s_setup.m_pBare = enet_host_create(&any, 1, 2, 0, 0);
    if (s_setup.m_pBare == nullptr)
        return false;
    s_setup.m_child = fork();
    if (s_setup.m_child == 0)
        RunEcho(s_setup.m_pBare->address.port);
    // Both links stand before the first round.
    const uint64_t nStart = SDL_GetTicks64();
    while ((host.GetPlayerCount() < 2 || s_setup.m_pBarePeer == nullptr) && SDL_GetTicks64() - nStart < 10000) {
        host.Update();
        host.MakeAllPlayersVisible();
        ENetEvent event;
        if (enet_host_service(s_setup.m_pBare, &event, 0) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
            s_setup.m_pBarePeer = event.peer;
    }
    s_setup.m_bReady = host.GetPlayerCount() == 2 && s_setup.m_pBarePeer != nullptr;
    return s_setup.m_bReady;
}

void BM_SessionPingPong(benchmark::State& state)
{
    if (!Setup()) {
        state.SkipWithError("the session did not start");
        return;
    }
    CNetwork& host = *s_setup.m_pHost;
    for (auto _ : state) {
        for (int i = 0; i < kPackets; i++) {
            const std::vector<uint8_t> packet = Packet(i);
            host.SendRaw("ECHO", CNetwork::kSendReliable, packet.data(), uint32_t(packet.size()));
            int32_t nSender = 0, nLocal = 0;
            std::vector<uint8_t> echo;
            do
                host.Update();
            while (!host.FetchAnyMessage(nSender, nLocal, echo) || nSender < 0);
            if (echo != packet) {
                state.SkipWithError("the echo differs");
                return;
            }
        }
    }
}
BENCHMARK(BM_SessionPingPong)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BareEnetPingPong(benchmark::State& state)
{
    if (!Setup()) {
        state.SkipWithError("the session did not start");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kPackets; i++) {
            const std::vector<uint8_t> packet = Packet(i);
            enet_peer_send(s_setup.m_pBarePeer, 0,
                           enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_RELIABLE));
            for (bool bEcho = false; !bEcho;) {
                ENetEvent event;
                if (enet_host_service(s_setup.m_pBare, &event, 0) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
                    bEcho = event.packet->dataLength == packet.size();
                    enet_packet_destroy(event.packet);
                }
            }
        }
    }
}
BENCHMARK(BM_BareEnetPingPong)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    const int nStatus = bench_verdict::RunPairs(
        argc, argv, {Pair("1000 packets host to client and back (1.3)", "BM_SessionPingPong", "BM_BareEnetPingPong", 1.3)});
    if (s_setup.m_child > 0) {
        kill(s_setup.m_child, SIGTERM);
        waitpid(s_setup.m_child, nullptr, 0);
    }
    return nStatus;
}

// 10,000 game packets of 20 codes, from the host to a client, through the
// packet exchange's dispatcher (the code table's checks of side and sender,
// the handler's own checks of its payload) beside a bare switch on (family,
// code) that copies each payload. The packets are the host's copies and
// answers that a client takes; their payloads are ones the handlers check
// and drop or apply without sending anything, so that both sides do the
// same amount of work per packet apart from what the table adds. Target: at
// most 2x.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"

namespace {

constexpr int kPackets = 10000;

// The 20 codes, each with a payload of its own.
std::vector<std::vector<uint8_t>> Packets()
{
    const struct {
        uint8_t nFamily, nCode;
        std::vector<uint8_t> payload;
    } codes[] = {
        {'B', 'S', {1}},           {'D', 'r', {0}},       {'O', 's', {9, 0, 0, 0, 9, 0, 0, 0}},
        {'O', 'C', {}},            {'O', 'D', {}},        {'O', 'd', {7, 7, 0, 0}},
        {'P', 'u', {1, 0}},        {'R', 'S', {0, 0, 0}}, {'T', 't', {0x10, 0x27, 0, 0, 0}},
        {'W', 'w', {0, 0}},        {'X', 'r', {}},        {'X', 'A', {1}},
        {'x', 'r', {}},            {'x', 'A', {1}},       {'b', 'C', {1}},
        {'j', 'A', {1}},           {'j', 'D', {1}},       {'j', 'R', {1}},
        {'r', 'A', {1}},           {'M', 'y', {1}},
    };
    std::vector<std::vector<uint8_t>> packets;
    for (const auto& code : codes) {
        std::vector<uint8_t> packet = {0xFF, code.nFamily, code.nCode};
        packet.insert(packet.end(), code.payload.begin(), code.payload.end());
        packets.push_back(std::move(packet));
    }
    return packets;
}

// A client of a host in slot 0, listed in the host's settings.
CMultiplayerMessages* Client(benchmark::State& state)
{
    if (!bench::StartApplication() || g_pOstrelMesoth->GetObjectGame() == nullptr) {
        state.SkipWithError("no application or game");
        return nullptr;
    }
    static bool s_bOpen = false;
    if (!s_bOpen) {
        static const int32_t kIds[6] = {101, 102, 0, 0, 0, 0};
        static const char* const kNames[6] = {"OSTAR", "ARDEN", nullptr, nullptr, nullptr, nullptr};
        g_pOstrelMesoth->GetNetwork().OpenLocalSession(kIds, 0, 1, kNames);
        for (int i = 0; i < 6; i++)
            g_pOstrelMesoth->GetObjectGame()->GetMultiplayerSettings().SetListedId(i, kIds[i]);
        // The drops' log lines are not what is measured.
        SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN);
        s_bOpen = true;
    }
    return &g_pOstrelMesoth->GetMultiplayerMessages();
}

void BM_Dispatcher(benchmark::State& state)
{
    CMultiplayerMessages* pMessages = Client(state);
    if (pMessages == nullptr)
        return;
    const std::vector<std::vector<uint8_t>> packets = Packets();
    int64_t nTaken = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPackets; i++)
            nTaken += pMessages->DispatchPacket(0, packets[size_t(i) % packets.size()]) ? 1 : 0;
    }
    benchmark::DoNotOptimize(nTaken);
    if (!g_pOstrelMesoth->GetNetwork().GetPacketQueue().GetSent().empty())
        state.SkipWithError("a handler sent something: the sides no longer do the same work");
}

// The peer: the switch on both letters that any dispatcher needs, with the
// copy of the payload that every handler makes.
void BM_BareSwitch(benchmark::State& state)
{
    const std::vector<std::vector<uint8_t>> packets = Packets();
    std::vector<uint8_t> copy;
    int64_t nTaken = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPackets; i++) {
            const std::vector<uint8_t>& packet = packets[size_t(i) % packets.size()];
            if (packet.size() < 3 || packet[0] != 0xFF)
                continue;
            switch (packet[1] << 8 | packet[2]) {
            case 'B' << 8 | 'S': case 'D' << 8 | 'r': case 'O' << 8 | 's': case 'O' << 8 | 'C':
            case 'O' << 8 | 'D': case 'O' << 8 | 'd': case 'P' << 8 | 'u': case 'R' << 8 | 'S':
            case 'T' << 8 | 't': case 'W' << 8 | 'w': case 'X' << 8 | 'r': case 'X' << 8 | 'A':
            case 'x' << 8 | 'r': case 'x' << 8 | 'A': case 'b' << 8 | 'C': case 'j' << 8 | 'A':
            case 'j' << 8 | 'D': case 'j' << 8 | 'R': case 'r' << 8 | 'A': case 'M' << 8 | 'y':
                copy.assign(packet.begin() + 3, packet.end());
                nTaken += int64_t(copy.size()) + 1;
                break;
            default:
                break;
            }
        }
        benchmark::DoNotOptimize(copy.data());
    }
    benchmark::DoNotOptimize(nTaken);
}

BENCHMARK(BM_Dispatcher)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSwitch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv, {Pair("10000 packets of 20 codes through the dispatcher (2)", "BM_Dispatcher", "BM_BareSwitch", 2.0)});
}

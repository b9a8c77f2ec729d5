// 10 MiB from one peer to another over a real tunnel on 127.0.0.1: through
// the chat service's connection (its frames, its queues and the stream
// handler) on libnice's reliable stream, beside a bare pair of the same
// reliable streams moving the same bytes in 64 KiB writes. Both pairs run
// on one GLib context in this thread; ICE finds the loopback path.
#include <benchmark/benchmark.h>
#include <glib.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "bench/bench_verdict.h"
#include "multiplayer/dpwrapper/DPConnectionJingle.h"
#include "multiplayer/dpwrapper/DPNiceStream.h"

namespace {

constexpr size_t kTotal = 10u * 1024 * 1024;
constexpr uint32_t kChunk = 64u * 1024;

// One side's stream handler: the connection it makes on open.
class CSide : public DPStreamHandler {
public:
    std::unique_ptr<DPConnectionJingle> m_pConnection;

protected:
    DPConnectionJingle* FindConnection(const std::shared_ptr<DPStream>&) override { return m_pConnection.get(); }
    void OpenConnection(const std::shared_ptr<DPStream>& pStream) override
    {
        m_pConnection = std::make_unique<DPConnectionJingle>(pStream, "peer", nullptr);
    }
    void PostClose(DPConnectionJingle*) override {}
};

struct CPair {
    std::shared_ptr<DPNiceStream> m_pA, m_pB;
    CSide m_sideA, m_sideB;
};

GMainContext* Context()
{
    static GMainContext* s_pContext = g_main_context_new();
    return s_pContext;
}

void Iterate()
{
    for (int i = 0; i < 256 && g_main_context_iteration(Context(), FALSE); i++) {
    }
}

bool WaitUntil(const std::function<bool()>& done)
{
    const uint64_t nStart = SDL_GetTicks64();
    while (!done()) {
        if (SDL_GetTicks64() - nStart > 20000)
            return false;
        g_main_context_iteration(Context(), TRUE);
    }
    return true;
}

// A connected pair; bHandled: their events go to the two sides.
std::unique_ptr<CPair> Connect(bool bHandled)
{
    auto pPair = std::make_unique<CPair>();
    DPNiceSettings settings;
    settings.m_strLocalAddress = "127.0.0.1";
    pPair->m_pA = std::make_shared<DPNiceStream>(Context(), true, settings);
    pPair->m_pB = std::make_shared<DPNiceStream>(Context(), false, settings);
    if (bHandled) {
        pPair->m_pA->SetEventHandler(&pPair->m_sideA);
        pPair->m_pB->SetEventHandler(&pPair->m_sideB);
    }
    int nGathered = 0;
    pPair->m_pA->SignalGathered = [&] { nGathered++; };
    pPair->m_pB->SignalGathered = [&] { nGathered++; };
    if (!pPair->m_pA->Gather() || !pPair->m_pB->Gather() || !WaitUntil([&] { return nGathered == 2; }))
        return nullptr;
    std::string strUfrag, strPassword;
    std::vector<std::string> candidates;
    pPair->m_pA->GetLocal(strUfrag, strPassword, candidates);
    pPair->m_pB->SetRemote(strUfrag, strPassword, candidates);
    candidates.clear();
    pPair->m_pB->GetLocal(strUfrag, strPassword, candidates);
    pPair->m_pA->SetRemote(strUfrag, strPassword, candidates);
    if (!WaitUntil([&] { return pPair->m_pA->IsOpen() && pPair->m_pB->IsOpen(); }))
        return nullptr;
    return pPair;
}

void BM_ConnectionTunnel(benchmark::State& state)
{
    static std::unique_ptr<CPair> s_pPair = Connect(true);
    if (s_pPair == nullptr || s_pPair->m_sideA.m_pConnection == nullptr) {
        state.SkipWithError("the tunnel did not open");
        return;
    }
    DPConnectionJingle& sender = *s_pPair->m_sideA.m_pConnection;
    const std::vector<uint8_t> chunk(kChunk, 0x5A);
    for (auto _ : state) {
        size_t nQueued = 0, nReceived = 0;
        while (nReceived < kTotal) {
            // A window of packets in flight, as the game's send queue keeps.
            while (nQueued < kTotal && nQueued - nReceived < 16 * kChunk) {
                sender.Send(DPPacket::Create(chunk.data(), kChunk, DPPacket::kReliable), DPCHANNEL_DATA);
                nQueued += kChunk;
            }
            s_pPair->m_sideA.OnStreamEvent(s_pPair->m_pA, DPSTREAM_WRITE);
            g_main_context_iteration(Context(), TRUE);
            Iterate();
            if (DPConnectionJingle* pReceiver = s_pPair->m_sideB.m_pConnection.get())
                while (std::unique_ptr<DPPacket> pPacket = pReceiver->TakeData())
                    nReceived += pPacket->m_nSize;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTotal));
}
BENCHMARK(BM_ConnectionTunnel)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BareReliableStreams(benchmark::State& state)
{
    static std::unique_ptr<CPair> s_pPair = Connect(false);
    if (s_pPair == nullptr) {
        state.SkipWithError("the streams did not open");
        return;
    }
    const std::vector<uint8_t> chunk(kChunk, 0x5A);
    std::vector<uint8_t> buffer(kChunk);
    for (auto _ : state) {
        size_t nSent = 0, nOffset = 0, nReceived = 0;
        while (nReceived < kTotal) {
            while (nSent < kTotal) {
                size_t nWritten = 0;
                if (s_pPair->m_pA->Write(chunk.data() + nOffset, kChunk - nOffset, nWritten) != DPStreamResult::kSuccess)
                    break;
                nOffset += nWritten;
                if (nOffset == kChunk) {
                    nOffset = 0;
                    nSent += kChunk;
                }
            }
            g_main_context_iteration(Context(), TRUE);
            Iterate();
            size_t nRead = 0;
            while (s_pPair->m_pB->Read(buffer.data(), buffer.size(), nRead) == DPStreamResult::kSuccess)
                nReceived += nRead;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTotal));
}
BENCHMARK(BM_BareReliableStreams)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    // Throughput at least 0.8 of the bare streams': time at most 1.25 times.
    return bench_verdict::RunPairs(
        argc, argv, {Pair("10 MiB through a tunnel connection (1.25)", "BM_ConnectionTunnel", "BM_BareReliableStreams", 1.25)});
}

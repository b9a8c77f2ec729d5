// 10 MiB of packets of 1-4 KiB through a tunnel connection: its queues, its
// frames and the stream handler on two worker threads over a socket pair,
// beside a plain writer and reader thread moving the same bytes with an
// 8-byte length prefix over a socket pair. The tunnel must keep at least
// 0.8 of the plain throughput.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "bench/bench_verdict.h"
#include "tests/multiplayer/stream_tunnel.h"

namespace {

constexpr size_t kTotal = 10u * 1024 * 1024;

std::vector<uint32_t> PacketSizes()
{
    std::vector<uint32_t> sizes;
    uint32_t nSeed = 12345;
    for (size_t nSum = 0; nSum < kTotal;) {
        nSeed = nSeed * 1103515245u + 12345u;
        const uint32_t n = 1024 + (nSeed >> 8) % 3073;
        sizes.push_back(n);
        nSum += n;
    }
    return sizes;
}

const std::vector<uint32_t>& Sizes()
{
    static const std::vector<uint32_t> sizes = PacketSizes();
    return sizes;
}

void BM_TunnelFrames(benchmark::State& state)
{
    const StreamBytes payload(4096, 0x5A);
    for (auto _ : state) {
        int sockets[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0) {
            state.SkipWithError("no socket pair");
            return;
        }
        SSocketSide sender(sockets[0]);
        SSocketSide receiver(sockets[1]);
        size_t nReceived = 0;
        for (const uint32_t n : Sizes())
            sender.m_pConnection.load()->Send(DPPacket::Create(payload.data(), n, DPPacket::kReliable), DPCHANNEL_DATA);
        while (nReceived < Sizes().size()) {
            if (std::unique_ptr<DPPacket> p = receiver.m_pConnection.load()->TakeData())
                nReceived++;
            else
                std::this_thread::yield();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTotal));
}
BENCHMARK(BM_TunnelFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

bool WriteAll(int nSocket, const uint8_t* p, size_t n)
{
    while (n > 0) {
        const ssize_t nDone = write(nSocket, p, n);
        if (nDone <= 0)
            return false;
        p += nDone;
        n -= size_t(nDone);
    }
    return true;
}

bool ReadAll(int nSocket, uint8_t* p, size_t n)
{
    while (n > 0) {
        const ssize_t nDone = read(nSocket, p, n);
        if (nDone <= 0)
            return false;
        p += nDone;
        n -= size_t(nDone);
    }
    return true;
}

void BM_PlainLengthPrefix(benchmark::State& state)
{
    const StreamBytes payload(4096, 0x5A);
    for (auto _ : state) {
        int sockets[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0) {
            state.SkipWithError("no socket pair");
            return;
        }
        std::thread writer([&] {
            for (const uint32_t n : Sizes()) {
                uint8_t header[8] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24), 0, 0, 0, 0};
                StreamBytes packet(payload.begin(), payload.begin() + n);  // the copy a sender makes
                if (!WriteAll(sockets[0], header, 8) || !WriteAll(sockets[0], packet.data(), n))
                    return;
            }
        });
        size_t nReceived = 0;
        for (size_t i = 0; i < Sizes().size(); i++) {
            uint8_t header[8];
            if (!ReadAll(sockets[1], header, 8))
                break;
            const uint32_t n = uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 |
                               uint32_t(header[3]) << 24;
            std::vector<uint8_t> packet(n);
            if (!ReadAll(sockets[1], packet.data(), n))
                break;
            nReceived++;
        }
        writer.join();
        close(sockets[0]);
        close(sockets[1]);
        benchmark::DoNotOptimize(nReceived);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTotal));
}
BENCHMARK(BM_PlainLengthPrefix)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    // Time for time: 0.8 of the throughput is 1.25 of the time.
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("10 MiB of 1-4 KiB packets through a tunnel (throughput >= 0.8)",
                                         "BM_TunnelFrames", "BM_PlainLengthPrefix", 1.25)});
}

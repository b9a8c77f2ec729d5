// Reading and writing 10,000 creature-state messages that carry a 200-node
// path, beside copying the same payload bytes twice with memcpy (once for
// the read, once for the write), in alternating rounds. The peer moves the
// same bytes into a reused buffer and out again, as the message does with
// a reused message and payload vector. Target: ratio at most 3.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_verdict.h"
#include "messages/GameMessages.h"

namespace {

constexpr int kMessages = 10000;
constexpr int kPathNodes = 200;
constexpr double kTarget = 3.0;


void PutLE(std::vector<uint8_t>& out, uint32_t v, int nBytes)
{
    for (int i = 0; i < nBytes; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}

// A creature state of no area, references that do not resolve, a full
// statistics image and a path of kPathNodes nodes.
std::vector<uint8_t> StatePayload()
{
    std::vector<uint8_t> out;
    for (int i = 0; i < 2; i++)
        PutLE(out, 0, 4), PutLE(out, uint32_t(-1), 4);
    PutLE(out, 7, 2);
    for (char ch : {'N', 'O', '_', 'A', 'R', 'E', 'A'})
        out.push_back(uint8_t(ch));
    PutLE(out, 640, 4), PutLE(out, 480, 4), PutLE(out, 3, 1), PutLE(out, 0x6200, 2), PutLE(out, 20, 2);
    PutLE(out, CMessageCreatureState::kImageSize, 2);
    for (uint32_t i = 0; i < CMessageCreatureState::kImageSize; i++)
        out.push_back(uint8_t(i));
    PutLE(out, 0, 2), PutLE(out, 0, 4), PutLE(out, 0, 4), PutLE(out, uint32_t(-1), 4), PutLE(out, 0, 4),
        PutLE(out, 0, 4);
    PutLE(out, kPathNodes, 2);
    for (int i = 0; i < kPathNodes; i++)
        PutLE(out, uint32_t(50000 + i), 4);
    return out;
}

void BM_CreatureStateBesideMemcpy(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::vector<uint8_t> payload = StatePayload();
    CMessageCreatureState message;
    std::vector<uint8_t> written;
    std::vector<uint8_t> buffer(payload.size());
    std::vector<uint8_t> copied;
    double fMessage = 0, fCopy = 0;
    bool bOk = true;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kMessages; i++) {
            bOk &= message.Unmarshal(payload.data(), uint32_t(payload.size()));
            message.Marshal(written);
        }
        auto t1 = Clock::now();
        // Peer: the payload's bytes into a reused buffer and out again, the two copies a read and a write must make.
        for (int i = 0; i < kMessages; i++) {
            std::memcpy(buffer.data(), payload.data(), payload.size());
            copied.resize(buffer.size());
            std::memcpy(copied.data(), buffer.data(), buffer.size());
            benchmark::DoNotOptimize(copied.data());
        }
        auto t2 = Clock::now();
        fMessage += std::chrono::duration<double, std::micro>(t1 - t0).count();
        fCopy += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    if (!bOk || written != payload)
        state.SkipWithError("the payload did not read back to the same bytes");
    double n = double(state.iterations());
    state.counters["message_us"] = fMessage / n;
    state.counters["memcpy_us"] = fCopy / n;
    state.counters["ratio"] = fCopy > 0 ? fMessage / fCopy : 0;
}
BENCHMARK(BM_CreatureStateBesideMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("creature state read and write beside memcpy",
                                         "BM_CreatureStateBesideMemcpy@message_us",
                                         "BM_CreatureStateBesideMemcpy@memcpy_us", kTarget)});
}

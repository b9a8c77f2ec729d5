// Decoding speed of ACM-style streams, with and without the inverse transform.  The
// "realtime" counter is seconds of sound decoded per second: it must stay above 200.
#include "sound/AcmDecoder.h"

#include "tests/sound/AcmTestEncoder.h"

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kRate     = 22050;
constexpr int kChannels = 2;
constexpr int kSeconds  = 10;
constexpr int kSamples  = kRate * kChannels * kSeconds;

// Ten seconds of a 16-bit stereo tone with noise, stored losslessly (no transform).
std::vector<uint8_t> LosslessStream()
{
    std::mt19937 rng(1);
    std::vector<int16_t> pcm(kSamples);
    for (int i = 0; i < kSamples; ++i)
        pcm[size_t(i)] = int16_t((i * 97 % 20000) - 10000 + int(rng() % 512));
    return acmtest::EncodePcm(pcm, kChannels, kRate, 2048);
}

// Ten seconds in 7 levels (128 columns) of 64 rows, the columns coded with a mix of
// kinds as an encoder would choose them: mostly small values, now and then wide ones.
std::vector<uint8_t> TransformStream()
{
    constexpr int kLevels = 7, kRows = 64, kColumns = 1 << kLevels;
    const int kinds[] = {0, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 29, 5, 8, 11};
    std::mt19937 rng(2);
    acmtest::CBitWriter w;
    acmtest::WriteHeader(w, kSamples, kChannels, kRate, kLevels, kRows);
    for (int done = 0; done < kSamples; done += kColumns * kRows) {
        acmtest::WriteBlockHead(w, 10, 23);
        for (int c = 0; c < kColumns; ++c) {
            const int kind  = kinds[rng() % std::size(kinds)];
            const int reach = acmtest::KindReach(kind);
            std::vector<int> ks(kRows);
            for (int& k : ks) {
                k = int(rng() % uint32_t(2 * reach + 1)) - reach;
                if (kind >= 3 && kind <= 16 && k == reach)
                    k = -reach;  // linear kinds reach one less upward
            }
            acmtest::WriteColumn(w, kind, ks);
        }
    }
    return w.Bytes();
}

struct Input
{
    const std::vector<uint8_t>* m_pData;  // the stream
    size_t m_nPos;                        // next byte to give
};

int ReadInput(void* context, void* buffer, int bytes)
{
    auto* in = static_cast<Input*>(context);
    const size_t n = std::min(size_t(bytes), in->m_pData->size() - in->m_nPos);
    std::memcpy(buffer, in->m_pData->data() + in->m_nPos, n);
    in->m_nPos += n;
    return int(n);
}

void DecodeAll(benchmark::State& state, const std::vector<uint8_t>& stream)
{
    std::vector<uint8_t> out(32768);  // one refill block of the sound library
    for (auto _ : state) {
        Input in{&stream, 0};
        CAcmDecoder* d = AcmOpen(ReadInput, &in, nullptr, nullptr, nullptr);
        int total = 0;
        for (int got; (got = AcmRead(d, out.data(), int(out.size()))) > 0;)
            total += got;
        AcmClose(d);
        if (total != kSamples * 2)
            state.SkipWithError("short decode");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * kSeconds, benchmark::Counter::kIsRate);
}

void BM_AcmLossless(benchmark::State& state)
{
    static const std::vector<uint8_t> stream = LosslessStream();
    DecodeAll(state, stream);
}

void BM_AcmTransform(benchmark::State& state)
{
    static const std::vector<uint8_t> stream = TransformStream();
    DecodeAll(state, stream);
}

} // namespace

BENCHMARK(BM_AcmLossless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AcmTransform)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    using bench_verdict::AtLeast;
    return bench_verdict::RunPairs(argc, argv,
                                   {AtLeast("ACM lossless decode (200x real time)", "BM_AcmLossless@realtime", 200.0),
                                    AtLeast("ACM transform decode (200x real time)", "BM_AcmTransform@realtime", 200.0)});
}

// Ogg Vorbis decoding speed through an audio-file handle (mapped file, 32 KiB reads as
// the music refill asks) and as a sound resource decoded whole in memory.  The file is
// $OSTREL_BENCH_OGG, else the short stereo test fixture. Peer of the handle: the
// reference decoder's own file reader decoding the same file in the same 32 KiB reads
// to 16-bit little-endian samples and dropping them, the least work that yields the
// same bytes.
#include "sound/AudioFile.h"
#include "sound/WaveData.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include "bench/bench_verdict.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string OggPath()
{
    const char* path = std::getenv("OSTREL_BENCH_OGG");
    return path ? path : SOUND_BENCH_DATA "/stereo44k.ogg";
}

int AllCompressed(char*) { return 1; }

void BM_OggThroughHandle(benchmark::State& state)
{
    const std::string path = OggPath();
    audioInit(AllCompressed);
    std::vector<uint8_t> block(32768);
    int64_t bytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        const int h = audioOpen(path.c_str(), kAudioOpenBinary);
        if (h <= 0) {
            state.SkipWithError("cannot open the Ogg file");
            break;
        }
        for (int got; (got = audioRead(h, block.data(), int(block.size()))) > 0;)
            bytes += got;
        seconds += double(audioGetLength(h)) / (2.0 * audioGetChannels(h) * audioGetRate(h));
        audioClose(h);
    }
    audioShutdown();
    state.SetBytesProcessed(bytes);
    state.counters["realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OggThroughHandle)->Unit(benchmark::kMillisecond);

void BM_OggResourceInMemory(benchmark::State& state)
{
    std::ifstream in(OggPath(), std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    CWaveInfo info;
    if (!ParseWaveData(file.data(), file.size(), &info)) {
        state.SkipWithError("not an Ogg stream");
        return;
    }
    std::vector<uint8_t> pcm(info.m_nDataLength);
    for (auto _ : state) {
        CopyWaveData(info, pcm.data());
        benchmark::DoNotOptimize(pcm.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * info.m_nDataLength);
}
BENCHMARK(BM_OggResourceInMemory)->Unit(benchmark::kMillisecond);

void BM_VorbisFileDecode(benchmark::State& state)
{
    const std::string path = OggPath();
    std::vector<char> block(32768);
    int64_t bytes = 0;
    for (auto _ : state) {
        OggVorbis_File file;
        if (ov_fopen(path.c_str(), &file) != 0) {
            state.SkipWithError("cannot open the Ogg file");
            break;
        }
        int section = 0;
        for (long got; (got = ov_read(&file, block.data(), int(block.size()), 0, 2, 1, &section)) > 0;)
            bytes += got;
        ov_clear(&file);
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_VorbisFileDecode)->Unit(benchmark::kMillisecond);

} // namespace

// Target: decoding through the handle at most 1.5 times the reference
// decoder's own reader. The handle maps the file, as music streams from a
// mapping, and takes the shared decoder table area on open: on the short
// fixture the mapping, its page faults and its unmapping weigh as much as a
// third of the decode, which a long song makes small.
int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(argc, argv, {bench_verdict::Pair("Ogg decode through a handle", "BM_OggThroughHandle",
                                                                    "BM_VorbisFileDecode", 1.5)});
}

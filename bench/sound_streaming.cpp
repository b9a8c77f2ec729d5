// Sixty seconds of streamed music on the loopback device, with the frame update run at
// 30 and at 10 frames per second in simulated time (the device renders exactly one
// frame's worth of samples per frame; nothing sleeps).  100 sound objects keep the
// mixer busy meanwhile.
//
// Counters: "underruns" counts the times the music fell silent mid-song (its source ran
// dry while the song still had data: every part sample is non-zero, so any silence
// after the first note is one); "frame%" is the mean cost of the frame update as a
// share of a 33 ms frame.
#include "libsql/sql.h"
#include "resource/ResourceIndex.h"
#include "sound/Music.h"
#include "sound/Sound.h"
#include "sound/SoundDevice.h"
#include "sound/SoundImp.h"
#include "sound/SoundLib.h"
#include "sound/SoundMixer.h"
#include "tests/sound/AcmTestEncoder.h"

#include <AL/al.h>
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRate    = 22050;
constexpr int kSeconds = 60;

uint32_t g_nNow;  // simulated milliseconds
uint32_t Now() { return g_nNow; }

// A song "str" of three 5-second parts that loops, written as lossless part files.
void WriteSong(const fs::path& root)
{
    fs::create_directories(root / "music" / "str");
    std::ofstream(root / "music" / "str.mus", std::ios::binary) << "str\n3\na\nb\nc\n";
    int base = 1000;
    for (const char* part : {"a", "b", "c"}) {
        std::vector<int16_t> pcm(size_t(5 * kRate));
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = int16_t(base + int(i % 4000));
        base += 6000;
        const auto acm = acmtest::EncodePcm(pcm, 1, kRate, 1024);
        std::ofstream(root / "music" / "str" / (std::string("str") + part + ".acm"), std::ios::binary)
            .write(reinterpret_cast<const char*>(acm.data()), std::streamsize(acm.size()));
    }
}

void Streaming(benchmark::State& state)
{
    const int fps = int(state.range(0));
    setenv("ALSOFT_DRIVERS", "null", 1);
    if (!soundUseLoopback(1, kRate)) {
        state.SkipWithError("no loopback device");
        return;
    }
    char pattern[] = "/tmp/streamXXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path root = pattern;
    WriteSong(root);
    g_pDatabase = sql_open(nullptr, 0);
    sql_exec(g_pDatabase, "CREATE TABLE options( section string, name string, value string );");
    sql_exec(g_pDatabase, "ALTER TABLE options ADD( override TEMP string );");
    sql_exec(g_pDatabase, "CREATE TABLE aliases( id unique, name string, path string );");
    const std::string alias = "INSERT INTO aliases( id, name, path ) VALUES( 1, 'install', '" + root.string() + "' );";
    sql_exec(g_pDatabase, alias.c_str());
    g_nNow = 0;
    soundSetTickHook(Now);

    double   upkeep    = 0;
    int64_t  frames    = 0;
    int64_t  underruns = 0;
    for (auto _ : state) {
        CSoundMixer mixer;
        g_pSoundMixer = &mixer;
        mixer.Initialize(8, 21);
        int area = 0;
        mixer.SetActiveArea(&area);
        mixer.SetListenPosition(500, 500, 0);
        std::vector<std::unique_ptr<CSound>> sounds;
        CResRef name;
        name = "TONE";
        for (int i = 0; i < 100; ++i) {
            auto sound = std::make_unique<CSound>(name, 768, i % 21, i % 3 == 0, 1000);
            sound->Imp()->m_waveData.assign(kRate, 0);  // silence: the music alone is checked
            sound->Imp()->m_nFormat = AL_FORMAT_MONO16;
            sound->SetChannel(i % 21, &area);
            sound->PlayAt(400 + i * 3, 500, 0, false);
            sounds.push_back(std::move(sound));
        }
        const char* songs[] = {"str.mus"};
        mixer.InitSonglist(1, songs);
        mixer.StartSong(0, 1, true);

        ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
        const int  step   = kRate / fps;
        std::vector<float> out(static_cast<size_t>(step));
        bool started = false, silent = false;
        for (int64_t done = 0; done < int64_t(kSeconds) * kRate; done += step) {
            soundRenderLoopback(device, out.data(), step);
            for (float f : out) {
                const bool zero = std::lround(f * 32768.0f) == 0;
                if (!zero)
                    started = true;
                else if (started && !silent)
                    ++underruns;
                silent = zero;
            }
            g_nNow = uint32_t((done + step) * 1000 / kRate);
            const auto begin = std::chrono::steady_clock::now();
            mixer.UpdateSoundList();
            mixer.UpdateDimming();
            mixer.UpdateMusic();
            SoundLibService();
            upkeep += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            ++frames;
        }
        if (!started)
            state.SkipWithError("the music never started");
        else if (underruns != 0)
            state.SkipWithError("the music fell silent mid-song");
        sounds.clear();
        mixer.CleanUp();
        g_pSoundMixer = nullptr;
    }
    state.counters["underruns"] = double(underruns);
    state.counters["frame%"]    = upkeep / double(frames) / 0.033 * 100.0;
    soundSetTickHook(nullptr);
    soundSetDeviceOpenHook(nullptr);
    sql_close(g_pDatabase);
    g_pDatabase = nullptr;
    fs::remove_all(root);
}
BENCHMARK(Streaming)->Arg(30)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// Budget: the frame update with streaming music at most 2% of a 33 ms frame
// at either rate; an underrun fails the pair outright.
int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    return bench_verdict::RunPairs(argc, argv, {Budget("music at 30 fps, % of a frame", "Streaming/30@frame%", 2.0),
                                                Budget("music at 10 fps, % of a frame", "Streaming/10@frame%", 2.0)});
}

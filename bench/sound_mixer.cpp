// The mixer's per-frame upkeep with 100 sound objects, a third of them looping, on the
// loopback device: 8 play, the rest wait suspended or were refused.  The counter
// "frame%" is the upkeep's share of a 33 ms frame.
#include "sound/Sound.h"
#include "sound/SoundDevice.h"
#include "sound/SoundImp.h"
#include "sound/SoundMixer.h"

#include <AL/al.h>
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void MixerUpkeep(benchmark::State& state)
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    if (!soundUseLoopback(2, 22050)) {
        state.SkipWithError("no loopback device");
        return;
    }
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
        sound->Imp()->m_waveData.assign(22050, 0x10);
        sound->Imp()->m_nFormat = AL_FORMAT_MONO16;
        sound->SetChannel(i % 21, &area);
        sound->PlayAt(400 + i * 3, 500, 0, false);
        sounds.push_back(std::move(sound));
    }
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        mixer.UpdateSoundList();
        mixer.UpdateDimming();
        mixer.UpdateMusic();
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
    state.counters["frame%"] = spent.count() / double(state.iterations()) / 0.033 * 100.0;
    sounds.clear();
    mixer.CleanUp();
    g_pSoundMixer = nullptr;
    soundSetDeviceOpenHook(nullptr);
}
BENCHMARK(MixerUpkeep)->Unit(benchmark::kMicrosecond);

} // namespace

// Budget: the upkeep of 100 sounds at most 1% of a 33 ms frame; the mixer is
// one of many jobs of the frame and only keeps lists and gains.
int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(argc, argv,
                                   {bench_verdict::Budget("mixer upkeep, % of a frame", "MixerUpkeep@frame%", 1.0)});
}

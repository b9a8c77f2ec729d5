// One world tick of heavy rain: 250 drops updated (slanting, put back over
// the view when finished) and drawn as streaks into the draw layer's lists,
// beside a plain loop that does the same work by hand over a copy of the
// same drops: the slant, CParticle::Update, a finished drop put back at a
// random place over the view from the same generator, the colour and
// CVidMode::DrawParticle. Both sides record the same draws into the same
// lists and empty them after each tick; neither flushes to GL. Target: the
// rain at most 1.5 times the plain loop.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <algorithm>
#include <vector>

#include "area/WeatherEffects.h"
#include "bench/bench_gl.h"
#include "foundation/Geometry.h"
#include "foundation/Numeric.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr uint32_t kRainColor = 0x6E6E6E;
const CRect kView(0, 0, kWidth, kHeight);

bool StartDrawing()
{
    static bool s_bStarted = false;
    if (!s_bStarted) {
        if (!bench::OpenContext(kWidth, kHeight))
            return false;
        bench::StartDrawLayer(kWidth, kHeight);
        s_bStarted = true;
    }
    return true;
}

// Rain at full density, started over the view; the drops have fallen a
// while so that some land and come back in every tick.
CRainEffect& Rain()
{
    static CRainEffect* s_pRain = nullptr;
    if (s_pRain == nullptr) {
        s_pRain = new CRainEffect;  // kept for the process, as the context is
        s_pRain->Start(0, 0, kWidth, kHeight);
        s_pRain->SetDensity(CWeatherEffect::kParticles);
        for (int32_t i = 0; i < 20; ++i)
            s_pRain->Update(kView, true);
    }
    return *s_pRain;
}

void BM_RainTick(benchmark::State& state)
{
    if (!StartDrawing()) {
        state.SkipWithError("no GL context");
        return;
    }
    CVidMode mode;
    CRainEffect& rain = Rain();
    for (auto _ : state) {
        rain.Update(kView, true);
        rain.Render(&mode, kView, kView, kRainColor);
        DrawResetLists();
    }
}

// The same drops, the same tick, written out by hand. A drop that is
// finished goes back over the view as the rain puts it back; without that
// the drops would drift off the view one by one and the draw layer would
// clip them away unseen, leaving this side less and less to draw.
void BM_PlainParticleTick(benchmark::State& state)
{
    if (!StartDrawing()) {
        state.SkipWithError("no GL context");
        return;
    }
    CVidMode mode;
    std::vector<CParticle> drops = Rain().GetDrops();
    constexpr int32_t kGroundHeight = kHeight * 4 / 3;
    for (auto _ : state) {
        mode.SetDrawRect(kView);
        for (CParticle& p : drops) {
            p.m_nVX = std::min(p.m_nVX + CRainEffect::kSlantStep, CRainEffect::kMaxSlant);
            if (p.Update() == PARTICLE_FINISHED) {
                p.m_nVX = p.m_nVY = p.m_nVZ = 0;
                p.m_nTrail = 1;
                p.m_nX = (NextRandom() % kWidth) * 1024;
                p.m_nY = (NextRandom() % kGroundHeight + CWeatherEffect::kRespawnHeight) * 1024;
                p.m_nZ = CWeatherEffect::kRespawnHeight * 1024;
            }
            p.m_rgbColor = kRainColor;
            mode.DrawParticle(p, CPoint(0, 0), PARTICLE_STYLE_LINE, 1);
        }
        DrawResetLists();
    }
}

BENCHMARK(BM_RainTick);
BENCHMARK(BM_PlainParticleTick);

} // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("rain tick vs plain particle loop", "BM_RainTick", "BM_PlainParticleTick", 1.5)});
}

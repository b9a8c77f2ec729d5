// Polygon fill rate in pixels per second, beside memset of exactly the spans
// the fill produces: a wall cut-out of 24 vertices (an irregular ring about
// 600 x 400 pixels) filled into a 1024 x 768 frame, plus the same with the
// convex walker and with the alpha-halving span. The memset line is the
// ceiling a span loop can reach; the gap is the cost of the edge stepping.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/Geometry.h"
#include "video/VidPolygon.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr uint32_t kInk = 0xFF2040C0;

struct Span {
    int32_t y;  // row
    int32_t x0; // first pixel
    int32_t n;  // pixels
};

struct Scene {
    std::vector<CVidPolygonVertex> verts;
    std::vector<uint32_t> frame;
    std::vector<Span> spans;
    int64_t nPixels = 0;

    Scene() : frame(size_t(kWidth * kHeight), 0)
    {
        // A convex, slightly irregular ring so that every edge has its own slope.
        for (int32_t i = 0; i < 24; ++i) {
            double a = i * 2 * 3.14159265358979 / 24;
            double r = 1.0 + 0.02 * (i % 3);
            verts.push_back({uint16_t(512 + std::lround(300 * r * std::cos(a))),
                             uint16_t(384 + std::lround(200 * r * std::sin(a)))});
        }
        CVidPolygon poly;
        poly.SetVertices(verts.data(), uint16_t(verts.size()));
        poly.Fill(frame.data(), kWidth * 4, CRect(0, 0, kWidth, kHeight), kInk, 1, CPoint());
        // Read the spans back from the frame: one run per row for this shape.
        for (int32_t y = 0; y < kHeight; ++y) {
            const uint32_t* pRow = &frame[size_t(y * kWidth)];
            for (int32_t x = 0; x < kWidth;) {
                if (pRow[x] != kInk) {
                    ++x;
                    continue;
                }
                int32_t x0 = x;
                while (x < kWidth && pRow[x] == kInk)
                    ++x;
                spans.push_back(Span{y, x0, x - x0});
                nPixels += x - x0;
            }
        }
    }
};

Scene& GetScene()
{
    static Scene s_scene;
    return s_scene;
}

void RunFill(benchmark::State& state, bool bConvex, uint32_t nFlags)
{
    Scene& scene = GetScene();
    CVidPolygon poly;
    poly.SetVertices(scene.verts.data(), uint16_t(scene.verts.size()));
    const CRect clip(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        bool bDone = bConvex ? poly.FillDithered(scene.frame.data(), kWidth * 4, clip, kInk, nFlags, CPoint())
                             : poly.Fill(scene.frame.data(), kWidth * 4, clip, kInk, nFlags, CPoint());
        benchmark::DoNotOptimize(bDone);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * scene.nPixels);
    state.counters["spans"] = double(scene.spans.size());
}

void BM_PolygonFill(benchmark::State& state) { RunFill(state, false, 1); }
void BM_PolygonFillDithered(benchmark::State& state) { RunFill(state, true, 1); }
void BM_PolygonFillHalveAlpha(benchmark::State& state) { RunFill(state, false, 0); }

// Peer: memset of exactly the spans the fill writes, the ceiling of any span
// loop. Targets: a plain fill at most three times the memset, the
// alpha-halving fill (which reads every pixel back) at most six times.
void BM_MemsetSameSpans(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state) {
        for (const Span& s : scene.spans)
            std::memset(&scene.frame[size_t(s.y * kWidth + s.x0)], 0xC0, size_t(s.n) * 4);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * scene.nPixels);
}

} // namespace

BENCHMARK(BM_PolygonFill);
BENCHMARK(BM_PolygonFillDithered);
BENCHMARK(BM_PolygonFillHalveAlpha);
BENCHMARK(BM_MemsetSameSpans);

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("polygon fill", "BM_PolygonFill", "BM_MemsetSameSpans", 3.0),
                                    Pair("polygon fill convex dithered", "BM_PolygonFillDithered", "BM_MemsetSameSpans", 3.0),
                                    Pair("polygon fill halve alpha", "BM_PolygonFillHalveAlpha", "BM_MemsetSameSpans", 6.0)});
}

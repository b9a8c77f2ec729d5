// One 1024 x 768 view of an area's palette tiles per frame, on a real GL
// context (SDL's offscreen driver): every visible tile (17 x 13 when the
// view is not aligned to the tile grid) has its palette realized, is
// converted into a scratch area and drawn as a quad; the frame is flushed
// and finished. The game thread's CPU time per frame must stay within the
// 33 ms budget of a 30-frame second; BudgetPercent reports the share used
// (the wall time includes the software rasterizer's own threads).

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "bench_gl.h"
#include "video/DrawLayer.h"
#include "video/GLDispatch.h"
#include "video/TileSet.h"
#include "video/VidDraw.h"
#include "video/VidMosaic.h"

namespace {

constexpr int32_t kViewWidth = 1024;
constexpr int32_t kViewHeight = 768;
constexpr int32_t kTiles = 96; // distinct tiles in the set

// The shared tile set, as a resource outside the index.
std::unique_ptr<CResTileSet> MakeTileSet()
{
    std::vector<uint8_t> file = bench::PaletteTileFile(kTiles);
    auto pSet = std::make_unique<CResTileSet>();
    pSet->SetData(file.data(), uint32_t(file.size()), -1, true);
    return pSet;
}

void BM_PaletteTileView(benchmark::State& state)
{
    if (!bench::OpenContext(kViewWidth, kViewHeight)) {
        state.SkipWithError("no GL context");
        return;
    }
    bench::StartDrawLayer(kViewWidth, kViewHeight);

    std::unique_ptr<CResTileSet> pSet = MakeTileSet();
    std::vector<CTileRef> refs(kTiles);
    for (int32_t t = 0; t < kTiles; ++t)
        pSet->GetTileTexture(refs[size_t(t)], uint32_t(t));
    CVidTile tile;
    int64_t nFrames = 0, nTiles = 0;
    const int64_t nStart = bench::ThreadCpuNanoseconds();
    for (auto _ : state) {
        // The view scrolls: it starts part way into a tile.
        int32_t nScroll = int32_t(nFrames % 64);
        DrawClear();
        DrawSetWhite(0);
        DrawEnable(GL_BLEND);
        DrawBlendFunc(DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA);
        for (int32_t y = -nScroll; y < kViewHeight; y += kTileSize) {
            for (int32_t x = -nScroll; x < kViewWidth; x += kTileSize) {
                tile.m_pTileSet = &refs[size_t(nTiles % kTiles)];
                tile.Render(-1, 0x1, 255);
                tile.RenderQuad(-1, x, y);
                ++nTiles;
            }
        }
        DrawFlush();
        g_gl.Finish();
        ++nFrames;
    }
    state.counters["TilesPerFrame"] = benchmark::Counter(double(nTiles) / double(nFrames ? nFrames : 1));
    // Per cent of the budget: the game thread's CPU time of a frame over 33 ms.
    double dSeconds = double(bench::ThreadCpuNanoseconds() - nStart) * 1e-9;
    state.counters["BudgetPercent"] = benchmark::Counter(dSeconds / double(nFrames ? nFrames : 1) / 0.033 * 100.0);
    state.SetItemsProcessed(nTiles);
    pSet.reset();
    DrawShutdown();
}

BENCHMARK(BM_PaletteTileView)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    return bench_verdict::RunPairs(argc, argv, {Budget("tiles frame budget (33 ms)", "BM_PaletteTileView@BudgetPercent", 100.0)});
}

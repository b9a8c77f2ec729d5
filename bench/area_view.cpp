// The area view drawing a 1024 x 768 view of an area whose every cell has a
// tile of its own (palette tiles, as in most areas), one frame after
// another while the view scrolls 3 pixels a frame to the right and back, on
// a real GL context (SDL's offscreen driver). Palette tiles are decoded
// only when a tile takes a cache entry or is invalidated, so a frame
// decodes the tiles of the column that came into view, plus every tile the
// cache had no entry for (drawn through the scratch texture each frame).
// The argument is the cache's size: 128 entries (the video mode's count) or
// 252 (a 1024 x 768 view with a row and a column to spare). BudgetPercent is
// the game thread's CPU time of a frame over the 33 ms of a 30-frame second.
//
// The fog pair: a 1920 x 1080 frame over an area narrower than it (so the
// dark bands run down both sides, and along the bottom at the end of the
// scroll) whose visibility map is half explored in a checkerboard of 3 x 3
// cells, half of that seen now, while the view scrolls 3 pixels a frame
// down and back. Its peer draws the same frames of the same view without a
// visibility map: the same tiles, no fog and no bands. The frame with fog
// and bands must take at most twice the time, GL's work included (each
// frame waits for GL to finish).

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdint>
#include <vector>

#include "area/TileCache.h"
#include "area/Visibility.h"
#include "area/Vistaron.h"
#include "bench/bench_grid_area.h"
#include "bench_gl.h"
#include "fuzz/resource_scratch_index.h"
#include "resource/GameResources.h"
#include "video/DrawLayer.h"
#include "video/ResCell.h"
#include "video/VidMode.h"

namespace {

constexpr int32_t kViewWidth = 1024;
constexpr int32_t kViewHeight = 768;
constexpr int32_t kMapWidth = 48;  // tiles
constexpr int32_t kMapHeight = 36; //
// The window of every benchmark here: the first to open it sets its size.
constexpr int32_t kWindowWidth = 1920;
constexpr int32_t kWindowHeight = 1080;
constexpr int32_t kFogMapWidth = 28;  // tiles: 1792 pixels, narrower than the frame
constexpr int32_t kFogMapHeight = 40; //
constexpr int32_t kFogTiles = 64;     // distinct tiles, so that each keeps a cache entry

CRes* CreateResObject(int32_t nType)
{
    CRes* pRes = CreateGameResObject(nType);
    return pRes != nullptr ? pRes : CreateVideoResObject(nType);
}

void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int32_t nBytes)
{
    for (int32_t i = 0; i < nBytes; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A layout of one layer of w x h cells over the tile set of that name (6
// characters), cell i showing tile i mod nTiles.
std::vector<uint8_t> LayoutFile(const char* pszTileSet, int32_t w, int32_t h, int32_t nTiles)
{
    const uint32_t nCells = uint32_t(w * h);
    const uint32_t nMap = 32 + 24 + 20, nLookup = nMap + 10 * nCells, nEnd = nLookup + 2 * nCells;
    std::vector<uint8_t> b(nEnd, 0);
    const char szSignature[] = "WED V1.3";
    for (size_t i = 0; i < 8; ++i)
        b[i] = uint8_t(szSignature[i]);
    for (size_t i = 0; i < 6; ++i)
        b[32 + 4 + i] = uint8_t(pszTileSet[i]);
    for (auto [at, v] : {std::pair<size_t, uint32_t>{8, 1}, {16, 32}, {20, 56}, {24, nEnd}, {28, nEnd},
                         {56 + 4, nEnd}, {56 + 8, nEnd}, {56 + 12, nEnd}, {56 + 16, nEnd}, {32 + 16, nMap},
                         {32 + 20, nLookup}})
        Put(b, at, v, 4);
    Put(b, 32, uint32_t(w), 2);
    Put(b, 34, uint32_t(h), 2);
    for (uint32_t i = 0; i < nCells; ++i) {
        Put(b, nMap + 10 * i, i, 2);
        Put(b, nMap + 10 * i + 2, 1, 2);
        Put(b, nMap + 10 * i + 4, 0xFFFF, 2);
        Put(b, nLookup + 2 * i, i % uint32_t(nTiles), 2);
    }
    return b;
}

void AddResource(const char* pszName, int32_t nType, const std::vector<uint8_t>& data)
{
    CResRef resRef;
    resRef = pszName;
    CRes* pRes = GetResObject(resRef, nType, true);
    pRes->SetData(const_cast<uint8_t*>(data.data()), uint32_t(data.size()), -1, true);
}

void BM_AreaViewScrolling(benchmark::State& state)
{
    if (!bench::OpenContext(kWindowWidth, kWindowHeight)) {
        state.SkipWithError("no GL context");
        return;
    }
    bench::StartDrawLayer(kViewWidth, kViewHeight);
    OpenScratchIndex();
    g_pfnResourceFactory = &CreateResObject;
    AddResource("OSTB01", RES_TYPE_TIS, bench::PaletteTileFile(kMapWidth * kMapHeight));
    AddResource("OSTB01", RES_TYPE_WED, LayoutFile("OSTB01", kMapWidth, kMapHeight, kMapWidth * kMapHeight));
    CResRef resLayout;
    resLayout = "OSTB01";
    auto* pLayout = dynamic_cast<CResWED*>(GetResObject(resLayout, RES_TYPE_WED, false));

    CVidMode target;
    {
        CTileCache cache;
        cache.Init(int32_t(state.range(0)));
        CVistaron view;
        if (pLayout == nullptr || !view.InitTileSets(pLayout, 0, 1) || !view.SetTileCache(&cache) ||
            !view.Activate(CRect(0, 0, kViewWidth, kViewHeight))) {
            state.SkipWithError("the area view was not set up");
            return;
        }
        int64_t nFrames = 0;
        int32_t x = 0, nStep = 3;
        const int64_t nStart = bench::ThreadCpuNanoseconds();
        for (auto _ : state) {
            x += nStep;
            if (x <= 0 || x >= kMapWidth * 64 - kViewWidth)
                nStep = -nStep;
            view.SetViewPosition(x, 17, true);
            DrawClear();
            view.Render(&target, 0, nullptr);
            DrawFlush();
            g_gl.Finish();
            ++nFrames;
        }
        double dSeconds = double(bench::ThreadCpuNanoseconds() - nStart) * 1e-9;
        state.counters["BudgetPercent"] = benchmark::Counter(dSeconds / double(nFrames ? nFrames : 1) / 0.033 * 100.0);
        view.Deactivate();
    }
    CloseScratchIndex();
    g_pfnResourceFactory = nullptr;
    DrawShutdown();
}

BENCHMARK(BM_AreaViewScrolling)->Arg(128)->Arg(252)->Unit(benchmark::kMillisecond);

// The fog pair's frames: with the visibility map (argument 1) or without.
void BM_AreaViewFog(benchmark::State& state)
{
    if (!bench::OpenContext(kWindowWidth, kWindowHeight)) {
        state.SkipWithError("no GL context");
        return;
    }
    bench::StartDrawLayer(kWindowWidth, kWindowHeight);
    OpenScratchIndex();
    g_pfnResourceFactory = &CreateResObject;
    AddResource("OSTB02", RES_TYPE_TIS, bench::PaletteTileFile(kFogTiles));
    AddResource("OSTB02", RES_TYPE_WED, LayoutFile("OSTB02", kFogMapWidth, kFogMapHeight, kFogTiles));
    CResRef resLayout;
    resLayout = "OSTB02";
    auto* pLayout = dynamic_cast<CResWED*>(GetResObject(resLayout, RES_TYPE_WED, false));

    CVidMode target;
    {
        // The area's visibility map: 57 x 80 cells of 32 pixels.
        CGridArea grid("OSTB02", search_bitmap::Grid(kFogMapWidth * 4, kFogMapHeight * 64 / 12, 1));
        CAreaVisibility& vis = grid.m_area.GetVisibility();
        for (int32_t y = 0; y < vis.GetHeight(); ++y)
            for (int32_t x = 0; x < vis.GetWidth(); ++x)
                if ((x / 3 + y / 3) % 2 == 0) {
                    if ((x / 6) % 2 == 0)
                        vis.MarkCellSeen(y * vis.GetWidth() + x, 1);
                    else
                        vis.SetCellExplored(y * vis.GetWidth() + x);
                }
        CAreaVisibility* pVisibility = state.range(0) != 0 ? &vis : nullptr;
        CTileCache cache;
        cache.Init(128);
        CVistaron view;
        if (pLayout == nullptr || !view.InitTileSets(pLayout, 0, 1) || !view.SetTileCache(&cache) ||
            !view.Activate(CRect(0, 0, kWindowWidth, kWindowHeight))) {
            state.SkipWithError("the area view was not set up");
            return;
        }
        const int32_t nBottom = kFogMapHeight * 64 - kWindowHeight;
        int32_t y = 0, nStep = 3;
        for (auto _ : state) {
            y += nStep;
            if (y <= 0 || y >= nBottom)
                nStep = -nStep;
            view.SetViewPosition(0, y, true);
            DrawClear();
            view.Render(&target, 0, pVisibility);
            DrawFlush();
            g_gl.Finish();
        }
        view.Deactivate();
    }
    CloseScratchIndex();
    g_pfnResourceFactory = nullptr;
    DrawShutdown();
}

BENCHMARK(BM_AreaViewFog)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Budget("area view frame 128 (33 ms)", "BM_AreaViewScrolling/128@BudgetPercent", 100.0),
                                    Budget("area view frame 252 (33 ms)", "BM_AreaViewScrolling/252@BudgetPercent", 100.0),
                                    Pair("area view fog and bands 1920 x 1080", "BM_AreaViewFog/1",
                                         "BM_AreaViewFog/0", 2.0)});
}

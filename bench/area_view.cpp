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

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdint>
#include <vector>

#include "area/TileCache.h"
#include "area/Vistaron.h"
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

// A layout of one layer, cell i showing tile i of tile set "OSTB01".
std::vector<uint8_t> LayoutFile()
{
    const uint32_t nCells = kMapWidth * kMapHeight;
    const uint32_t nMap = 32 + 24 + 20, nLookup = nMap + 10 * nCells, nEnd = nLookup + 2 * nCells;
    std::vector<uint8_t> b(nEnd, 0);
    const char szSignature[] = "WED V1.3OSTB01";
    for (size_t i = 0; i < 8; ++i)
        b[i] = uint8_t(szSignature[i]);
    for (size_t i = 0; i < 6; ++i)
        b[32 + 4 + i] = uint8_t(szSignature[8 + i]);
    for (auto [at, v] : {std::pair<size_t, uint32_t>{8, 1}, {16, 32}, {20, 56}, {24, nEnd}, {28, nEnd},
                         {56 + 4, nEnd}, {56 + 8, nEnd}, {56 + 12, nEnd}, {56 + 16, nEnd}, {32 + 16, nMap},
                         {32 + 20, nLookup}})
        Put(b, at, v, 4);
    Put(b, 32, kMapWidth, 2);
    Put(b, 34, kMapHeight, 2);
    for (uint32_t i = 0; i < nCells; ++i) {
        Put(b, nMap + 10 * i, i, 2);
        Put(b, nMap + 10 * i + 2, 1, 2);
        Put(b, nMap + 10 * i + 4, 0xFFFF, 2);
        Put(b, nLookup + 2 * i, i, 2);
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
    if (!bench::OpenContext(kViewWidth, kViewHeight)) {
        state.SkipWithError("no GL context");
        return;
    }
    bench::StartDrawLayer(kViewWidth, kViewHeight);
    OpenScratchIndex();
    g_pfnResourceFactory = &CreateResObject;
    AddResource("OSTB01", RES_TYPE_TIS, bench::PaletteTileFile(kMapWidth * kMapHeight));
    AddResource("OSTB01", RES_TYPE_WED, LayoutFile());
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

} // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    return bench_verdict::RunPairs(argc, argv, {Budget("area view frame 128 (33 ms)", "BM_AreaViewScrolling/128@BudgetPercent", 100.0),
                                    Budget("area view frame 252 (33 ms)", "BM_AreaViewScrolling/252@BudgetPercent", 100.0)});
}

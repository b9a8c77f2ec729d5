// One 1024 x 768 view of an area's palette tiles per frame, on a real GL
// context (SDL's offscreen driver): every visible tile (17 x 13 when the
// view is not aligned to the tile grid) has its palette realized, is
// converted into a scratch area and drawn as a quad; the frame is flushed
// and finished. The game thread's CPU time per frame must stay within the
// 33 ms budget of a 30-frame second; BudgetPercent reports the share used
// (the wall time includes the software rasterizer's own threads).

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "video/DrawLayer.h"
#include "video/GLDispatch.h"
#include "video/TileSet.h"
#include "video/VidDraw.h"
#include "video/VidMosaic.h"

namespace {

constexpr int32_t kViewWidth = 1024;
constexpr int32_t kViewHeight = 768;
constexpr int32_t kTiles = 96; // distinct tiles in the set

int64_t ThreadCpuNanoseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool OpenContext()
{
    static bool s_bOpen = false;
    if (s_bOpen)
        return true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* pWindow = SDL_CreateWindow("tiles", 0, 0, kViewWidth, kViewHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (pWindow == nullptr || SDL_GL_CreateContext(pWindow) == nullptr)
        return false;
    LoadGLDispatch([](const char* pszName) { return SDL_GL_GetProcAddress(pszName); });
    s_bOpen = true;
    return true;
}

// A tile set of palette tiles with varied palettes and indices, entry 0
// the transparent green.
std::unique_ptr<CResTileSet> MakeTileSet()
{
    std::vector<uint8_t> file = {'T', 'I', 'S', ' ', 'V', '1', ' ', ' '};
    auto put32 = [&file](uint32_t n) {
        for (int32_t i = 0; i < 4; ++i)
            file.push_back(uint8_t(n >> (8 * i)));
    };
    put32(kTiles);
    put32(kPaletteTileLength);
    put32(0);
    put32(0);
    uint32_t nSeed = 12345;
    for (int32_t t = 0; t < kTiles; ++t) {
        put32(0x00FF00);
        for (int32_t i = 1; i < 256; ++i)
            put32(uint32_t(i * 0x010203 * (t + 1)) & 0xFFFFFF);
        for (int32_t i = 0; i < 64 * 64; ++i) {
            nSeed = nSeed * 1103515245 + 12345;
            file.push_back(uint8_t(nSeed >> 16));
        }
    }
    auto pSet = std::make_unique<CResTileSet>();
    pSet->SetData(file.data(), uint32_t(file.size()), -1, true);
    return pSet;
}

void BM_PaletteTileView(benchmark::State& state)
{
    if (!OpenContext()) {
        state.SkipWithError("no GL context");
        return;
    }
    DrawCaps caps;
    caps.bShaders = false;
    caps.nGLVersion = 21;
    DrawInit(caps);
    g_draw.nWindowWidth = g_draw.nUIWidth = kViewWidth;
    g_draw.nWindowHeight = g_draw.nUIHeight = kViewHeight;
    DrawViewport(0, 0, kViewWidth, kViewHeight);
    DrawSetWindowProjection();

    std::unique_ptr<CResTileSet> pSet = MakeTileSet();
    std::vector<CTileRef> refs(kTiles);
    for (int32_t t = 0; t < kTiles; ++t)
        pSet->GetTileTexture(refs[size_t(t)], uint32_t(t));
    CVidTile tile;
    int64_t nFrames = 0, nTiles = 0;
    const int64_t nStart = ThreadCpuNanoseconds();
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
    double dSeconds = double(ThreadCpuNanoseconds() - nStart) * 1e-9;
    state.counters["BudgetPercent"] = benchmark::Counter(dSeconds / double(nFrames ? nFrames : 1) / 0.033 * 100.0);
    state.SetItemsProcessed(nTiles);
    pSet.reset();
    DrawShutdown();
}

BENCHMARK(BM_PaletteTileView)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

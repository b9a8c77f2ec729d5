#pragma once

// What the drawing benchmarks share: a hidden window with a GL context on
// SDL's offscreen driver, the draw layer started on it for a view of that
// size, the game thread's CPU clock, and tile-set files of palette tiles.

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "video/DrawLayer.h"
#include "video/GLDispatch.h"
#include "video/TileSet.h"
#include "video/VidMode.h"

namespace bench {

inline int64_t ThreadCpuNanoseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// While one lives, the program has no video mode unless bOn is false: the
// area view's cell protocol then returns before any GL call, so a side
// timed inside it measures its own CPU work up to the draw calls, and a
// peer that issues the same calls directly measures the calls alone. The
// drawing that follows the calls is the renderer's, the same for both.
class CUntargeted {
public:
    explicit CUntargeted(bool bOn) : m_pSaved(g_pVidMode)
    {
        if (bOn)
            g_pVidMode = nullptr;
    }
    ~CUntargeted() { g_pVidMode = m_pSaved; }
    CUntargeted(const CUntargeted&) = delete;
    CUntargeted& operator=(const CUntargeted&) = delete;

private:
    CVidMode* m_pSaved;  // restored at the end
};

// Opens the window and context once; false when none can be had.
inline bool OpenContext(int32_t nWidth, int32_t nHeight)
{
    static bool s_bOpen = false;
    if (s_bOpen)
        return true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* pWindow = SDL_CreateWindow("bench", 0, 0, nWidth, nHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (pWindow == nullptr || SDL_GL_CreateContext(pWindow) == nullptr)
        return false;
    LoadGLDispatch([](const char* pszName) { return SDL_GL_GetProcAddress(pszName); });
    s_bOpen = true;
    return true;
}

// The draw layer on the fixed pipeline, window and UI of the view's size.
inline void StartDrawLayer(int32_t nWidth, int32_t nHeight)
{
    DrawCaps caps;
    caps.bShaders = false;
    caps.nGLVersion = 21;
    DrawInit(caps);
    g_draw.nWindowWidth = g_draw.nUIWidth = nWidth;
    g_draw.nWindowHeight = g_draw.nUIHeight = nHeight;
    DrawViewport(0, 0, nWidth, nHeight);
    DrawSetWindowProjection();
}

// The context and the draw layer of a 1024 x 768 interface as the program's
// start-up leaves them (texturing on, a video mode without a window), once.
inline bool StartInterfaceDrawing()
{
    static const bool s_bStarted = [] {
        if (!OpenContext(1024, 768))
            return false;
        StartDrawLayer(1024, 768);
        g_gl.Enable(GL_TEXTURE_2D);
        static CVidMode s_vidMode;
        g_pVidMode = &s_vidMode;
        return true;
    }();
    return s_bStarted;
}

// The end of a frame: the lists drawn and GL done with them.
inline void FinishFrame()
{
    DrawFlush();
    g_gl.Finish();
}

// A tile-set file of nTiles palette tiles with varied palettes and indices,
// entry 0 the transparent green.
inline std::vector<uint8_t> PaletteTileFile(int32_t nTiles)
{
    std::vector<uint8_t> file = {'T', 'I', 'S', ' ', 'V', '1', ' ', ' '};
    auto put32 = [&file](uint32_t n) {
        for (int32_t i = 0; i < 4; ++i)
            file.push_back(uint8_t(n >> (8 * i)));
    };
    put32(uint32_t(nTiles));
    put32(kPaletteTileLength);
    put32(0);
    put32(0);
    uint32_t nSeed = 12345;
    for (int32_t t = 0; t < nTiles; ++t) {
        put32(0x00FF00);
        for (int32_t i = 1; i < 256; ++i)
            put32(uint32_t(i * 0x010203 * (t + 1)) & 0xFFFFFF);
        for (int32_t i = 0; i < 64 * 64; ++i) {
            nSeed = nSeed * 1103515245 + 12345;
            file.push_back(uint8_t(nSeed >> 16));
        }
    }
    return file;
}

} // namespace bench

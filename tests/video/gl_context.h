#pragma once

// A real GL context for tests: a hidden window on SDL's offscreen driver
// (EGL on Mesa's llvmpipe) unless SDL_VIDEODRIVER says otherwise, with the
// dispatch table filled from it and the draw layer started on the fixed
// pipeline. Tests draw through the layer, flush, and read pixels back.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "video/DrawLayer.h"
#include "video/GLDispatch.h"

namespace glctx {

// Opens the window and context once per process, and on every call makes
// it current and fills the dispatch table from it; false (with the reason
// logged) when no GL context can be had.
inline bool Open(int32_t nWidth = 256, int32_t nHeight = 256)
{
    static SDL_Window* s_pWindow = nullptr;
    static SDL_GLContext s_context = nullptr;
    static bool s_bTried = false;
    auto lookup = [](const char* pszName) { return SDL_GL_GetProcAddress(pszName); };
    if (s_bTried) {
        // Recording tests replace the dispatch table (and other tests may
        // make their own context current): take this context back.
        if (s_pWindow == nullptr)
            return false;
        int32_t nOldWidth = 0, nOldHeight = 0;
        SDL_GetWindowSize(s_pWindow, &nOldWidth, &nOldHeight);
        if (nOldWidth != nWidth || nOldHeight != nHeight) {
            // The offscreen surface keeps the size it was made with: a test
            // that wants another size gets a window of its own, on which
            // the same context (and what it holds) goes on.
            SDL_Window* pWindow =
                SDL_CreateWindow("gl test", 0, 0, nWidth, nHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (pWindow != nullptr && SDL_GL_MakeCurrent(pWindow, s_context) == 0) {
                SDL_DestroyWindow(s_pWindow);
                s_pWindow = pWindow;
            } else if (pWindow != nullptr) {
                SDL_DestroyWindow(pWindow);
            }
        }
        SDL_GL_MakeCurrent(s_pWindow, s_context);
        LoadGLDispatch(lookup);
        return true;
    }
    s_bTried = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ADD_FAILURE() << "SDL video: " << SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    s_pWindow = SDL_CreateWindow("gl test", 0, 0, nWidth, nHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (s_pWindow == nullptr) {
        ADD_FAILURE() << "SDL window: " << SDL_GetError();
        return false;
    }
    s_context = SDL_GL_CreateContext(s_pWindow);
    if (s_context == nullptr) {
        ADD_FAILURE() << "GL context: " << SDL_GetError();
        SDL_DestroyWindow(s_pWindow);
        s_pWindow = nullptr;
        return false;
    }
    LoadGLDispatch(lookup);
    return true;
}

// The draw layer on the real context, fixed pipeline, window and UI of the
// given size, cleared to transparent black. Texturing is on, as the GL
// start-up leaves it.
inline void StartDrawLayer(int32_t nWidth = 256, int32_t nHeight = 256)
{
    DrawCaps caps;
    caps.bShaders = false;
    caps.nGLVersion = 21;
    DrawInit(caps);
    g_gl.Enable(GL_TEXTURE_2D);
    g_draw.nWindowWidth = g_draw.nUIWidth = nWidth;
    g_draw.nWindowHeight = g_draw.nUIHeight = nHeight;
    DrawViewport(0, 0, nWidth, nHeight);
    DrawSetWindowProjection();
    DrawClear();
    DrawFlush();
}

// The pixels of a rectangle in window coordinates with y down, as
// red | green << 8 | blue << 16 | alpha << 24.
inline std::vector<uint32_t> ReadBack(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight,
                                      int32_t nWindowHeight = 256)
{
    std::vector<uint32_t> rows(size_t(nWidth) * nHeight);
    g_gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    g_gl.ReadPixels(x, nWindowHeight - y - nHeight, nWidth, nHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    std::vector<uint32_t> out(rows.size());
    for (int32_t r = 0; r < nHeight; ++r)
        for (int32_t c = 0; c < nWidth; ++c)
            out[size_t(r) * nWidth + c] = rows[size_t(nHeight - 1 - r) * nWidth + c];
    return out;
}

// How many pixels of a rectangle (as ReadBack reads it) are not black.
inline int LitPixels(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight)
{
    int n = 0;
    for (uint32_t px : ReadBack(x, y, nWidth, nHeight))
        n += (px & 0xFFFFFF) != 0 ? 1 : 0;
    return n;
}

// The draw layer on the real context, as the video mode's start-up leaves
// it on the fixed pipeline: texturing always on (untextured drawing samples
// a white texel), pixels sent as red, green, blue, alpha bytes (the default
// channel shifts of the video mode). The dispatch is filled again and any
// program or framebuffer let go, since earlier tests of the process may
// have put recorders in or left them bound.
inline bool StartRealContext()
{
    if (!Open())
        return false;
    LoadGLDispatch([](const char* pszName) { return SDL_GL_GetProcAddress(pszName); });
    if (g_gl.UseProgram != nullptr)
        g_gl.UseProgram(0);
    if (g_gl.BindFramebuffer != nullptr)
        g_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    StartDrawLayer();
    g_gl.Enable(GL_TEXTURE_2D);
    g_draw.caps.bBGRA = false;
    return true;
}

// Channels of two read-back pixels differ by at most nSteps.
inline bool Near(uint32_t a, uint32_t b, int32_t nSteps = 1)
{
    for (int32_t s = 0; s < 32; s += 8) {
        int32_t d = int32_t((a >> s) & 0xFF) - int32_t((b >> s) & 0xFF);
        if (d < -nSteps || d > nSteps)
            return false;
    }
    return true;
}

} // namespace glctx

// Base for tests that need the real context: skips nothing, fails loudly
// when the context cannot be made.
class GLContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(glctx::Open());
        glctx::StartDrawLayer();
    }
    void TearDown() override { DrawShutdown(); }
};

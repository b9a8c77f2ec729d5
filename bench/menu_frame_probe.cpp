// Preloaded into a program under measurement: at each SDL_GL_SwapWindow it
// reads one pixel of the frame about to be shown; once that pixel has the
// grey that OSTREL_PROBE_PIXEL names ("x,y,grey", window coordinates with y
// down), the frame is swapped and the process ends at once with code 0. So
// the time from exec to the process's end is the time to the first frame
// that shows what the pixel marks.

#include <SDL.h>
#include <SDL_opengl.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

using SwapFn = void (*)(SDL_Window*);
using ReadPixelsFn = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);

bool FrameShowsMark(SDL_Window* pWindow)
{
    const char* pszMark = getenv("OSTREL_PROBE_PIXEL");
    int x = 0, y = 0, nGrey = 0;
    if (pszMark == nullptr || sscanf(pszMark, "%d,%d,%d", &x, &y, &nGrey) != 3)
        return true;
    auto pfnRead = reinterpret_cast<ReadPixelsFn>(SDL_GL_GetProcAddress("glReadPixels"));
    if (pfnRead == nullptr)
        return false;
    int nWidth = 0, nHeight = 0;
    SDL_GL_GetDrawableSize(pWindow, &nWidth, &nHeight);
    unsigned char px[4] = {};
    pfnRead(x, nHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    for (int c = 0; c < 3; c++) {
        if (abs(int(px[c]) - nGrey) > 2)
            return false;
    }
    return true;
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* pWindow)
{
    const bool bDone = FrameShowsMark(pWindow);
    auto pfnSwap = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (pfnSwap != nullptr)
        pfnSwap(pWindow);
    if (bDone)
        _exit(0);
}

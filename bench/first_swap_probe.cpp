// Preloaded into a program under measurement: its first SDL_GL_SwapWindow
// swaps, then ends the process at once with code 0, so that the time from
// exec to the process's end is the time to the first picture.

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

extern "C" void SDL_GL_SwapWindow(SDL_Window* pWindow)
{
    using SwapFn = void (*)(SDL_Window*);
    auto pfnSwap = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (pfnSwap != nullptr)
        pfnSwap(pWindow);
    _exit(0);
}

// The least a program of this kind does before its first picture: SDL with
// video, audio and timers, a 1024 x 768 OpenGL window with a compatibility
// context, the default OpenAL device with a context, one clear and one swap.
// The first-swap benchmark runs it beside the program as its baseline.

#include <AL/alc.h>
#include <SDL.h>
#include <SDL_opengl.h>

int main(int, char**)
{
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_Window* pWindow = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                           SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (pWindow == nullptr)
        return 1;
    SDL_GLContext context = SDL_GL_CreateContext(pWindow);
    if (context == nullptr || SDL_GL_MakeCurrent(pWindow, context) != 0)
        return 1;
    ALCdevice* pDevice = alcOpenDevice(nullptr);
    ALCcontext* pContext = pDevice != nullptr ? alcCreateContext(pDevice, nullptr) : nullptr;
    if (pContext != nullptr)
        alcMakeContextCurrent(pContext);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(pWindow);
    alcMakeContextCurrent(nullptr);
    if (pContext != nullptr)
        alcDestroyContext(pContext);
    if (pDevice != nullptr)
        alcCloseDevice(pDevice);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(pWindow);
    SDL_Quit();
    return 0;
}

#pragma once

// The scratch index for the targets that read game resources from their
// input: opened once for the whole run, quietly (damaged inputs would log a
// line each), with the game's resource objects. Later calls do nothing.

#include <SDL.h>

#include "fuzz/resource_scratch_index.h"
#include "resource/GameResources.h"

inline void OpenQuietGameScratchIndex()
{
    static bool s_bOpen = false;
    if (s_bOpen)
        return;
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    g_pfnResourceLog = [](const char*) {};
    OpenScratchIndex();
    g_pfnResourceFactory = CreateGameResObject;
    s_bOpen = true;
}

// Feeds arbitrary bytes, in a heap block of exactly their size, to the game
// file reader of a game object without the application. A file that loads
// is written; what that writes must load into a fresh game and write the
// same bytes again.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/resource_scratch_index.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "resource/GameResources.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}
void QuietResources(const char*) {}

std::vector<uint8_t> Save(CVisGame& game)
{
    uint8_t* pData = nullptr;
    uint32_t nSize = 0;
    game.MarshalGameFile(pData, nSize, 0);
    std::vector<uint8_t> out(pData, pData + nSize);
    delete[] pData;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    static bool bOpen = false;
    if (!bOpen) {
        SDL_LogSetOutputFunction(Quiet, nullptr);
        g_pfnResourceLog = QuietResources;
        OpenScratchIndex();
        g_pfnResourceFactory = CreateGameResObject;
        bOpen = true;
    }
    if (nSize > 0x100000)
        return 0;
    std::vector<uint8_t> data(pInput, pInput + nSize);
    std::vector<uint8_t> saved;
    {
        CVisGame game;
        game.SetLoadingGame(1);
        if (!game.UnmarshalGameFile(data.empty() ? nullptr : data.data(), uint32_t(data.size()), 0)) {
            CObjectTable::Clean();
            return 0;
        }
        saved = Save(game);
    }
    CObjectTable::Clean();
    {
        CVisGame again;
        again.SetLoadingGame(1);
        if (!again.UnmarshalGameFile(saved.data(), uint32_t(saved.size()), 0) || Save(again) != saved)
            abort();
    }
    CObjectTable::Clean();
    return 0;
}

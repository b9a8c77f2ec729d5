// Feeds arbitrary bytes as a character resource to the character import of
// a game object without the application.
#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "fuzz/resource_scratch_index.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "resource/GameResources.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}
void QuietResources(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    static CVisGame* s_pGame = nullptr;
    if (s_pGame == nullptr) {
        SDL_LogSetOutputFunction(Quiet, nullptr);
        g_pfnResourceLog = QuietResources;
        OpenScratchIndex();
        g_pfnResourceFactory = CreateGameResObject;
        s_pGame = new CVisGame;  // kept for the whole run
    }
    if (nSize > 0x100000)
        return 0;
    CResRef name;
    name = "FUZZCHR";
    CRes* pRes = GetResObject(name, RES_TYPE_CHR, true);
    pRes->SetData(const_cast<uint8_t*>(pInput), uint32_t(nSize), 0, true);
    uint8_t nVersion = 0;
    (void)s_pGame->ImportCharacter("FUZZCHR", nVersion, 1);
    CObjectTable::Clean();
    return 0;
}

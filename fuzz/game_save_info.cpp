// Feeds arbitrary bytes as the game file of a save folder to the saved-game
// party reader; a party that reads offers its names, and each is built.
#include <SDL.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/PtrList.h"
#include "fuzz/resource_scratch_index.h"
#include "game/ObjectTable.h"
#include "game/SaveGameInfo.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}
void QuietResources(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    static std::string s_folder;
    if (s_folder.empty()) {
        SDL_LogSetOutputFunction(Quiet, nullptr);
        g_pfnResourceLog = QuietResources;
        OpenScratchIndex();
        char szTemplate[] = "/tmp/fuzz-save-XXXXXX";
        if (mkdtemp(szTemplate) == nullptr)
            abort();
        s_folder = szTemplate;
    }
    if (nSize > 0x100000)
        return 0;
    std::string strFile = s_folder + "/OSTREL.GAM";
    FILE* pFile = fopen(strFile.c_str(), "wb");
    if (pFile == nullptr)
        abort();
    fwrite(pInput, 1, nSize, pFile);
    fclose(pFile);
    CSaveGameInfo info;
    if (info.ReadFromSave(s_folder.c_str())) {
        if (CStringList* pNames = info.GetPartyNames()) {
            for (POSITION pos = pNames->GetHeadPosition(); pos != nullptr;)
                (void)info.CreateCharacter(pNames->GetNext(pos));
            delete pNames;
        }
    }
    CObjectTable::Clean();
    return 0;
}

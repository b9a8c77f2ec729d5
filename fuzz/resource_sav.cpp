// Feeds arbitrary bytes to the saved-game reader through a real file. A
// container it accepts must survive being written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "resource/SaveGame.h"
#include "resource_scratch_index.h"

namespace {

void Quiet(const char*) {}

// Members pile up as resource objects; a fresh index now and then keeps the
// run's memory flat without paying for a new database on every input.
constexpr int kRunsPerIndex = 256;
int s_nRuns = 0;

std::string ScratchPath(const char* pszSuffix)
{
    return "/tmp/ostrel-fuzz-sav-" + std::to_string(getpid()) + pszSuffix;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    g_pfnResourceLog = Quiet;
    const std::string path = ScratchPath(".sav");
    FILE* pFile = fopen(path.c_str(), "wb");
    if (pFile == nullptr)
        return 0;
    fwrite(pData, 1, nSize, pFile);
    fclose(pFile);

    if (s_nRuns++ % kRunsPerIndex == 0) {
        if (g_pDatabase != nullptr)
            CloseScratchIndex();
        OpenScratchIndex();
    }
    if (SaveGameRead(path.c_str())) {
        const std::string again = ScratchPath("-again.sav");
        if (!SaveGameWrite(0, again.c_str()) || !SaveGameRead(again.c_str()))
            abort();
        remove(again.c_str());
    }
    remove(path.c_str());
    return 0;
}

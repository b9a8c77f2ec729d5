// Feeds arbitrary bytes as one save folder's game file, preview and first
// portrait to the save catalogue's reader, which reads each within its bytes.
#include <SDL.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/resource_scratch_index.h"
#include "screens/load/SaveCatalogue.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}
void QuietResources(const char*) {}

void WritePart(const std::string& strPath, const uint8_t* pData, size_t nSize)
{
    FILE* pFile = fopen(strPath.c_str(), "wb");
    if (pFile == nullptr)
        abort();
    fwrite(pData, 1, nSize, pFile);
    fclose(pFile);
}

}  // namespace

// The input: two little-endian 16-bit lengths of the preview and the
// portrait, their bytes, then the game file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    static std::string s_root;
    if (s_root.empty()) {
        SDL_LogSetOutputFunction(Quiet, nullptr);
        g_pfnResourceLog = QuietResources;
        OpenScratchIndex();
        char szTemplate[] = "/tmp/fuzz-catalogue-XXXXXX";
        if (mkdtemp(szTemplate) == nullptr)
            abort();
        s_root = szTemplate;
        if (mkdir((s_root + "/000000012-Fuzz").c_str(), 0700) != 0)
            abort();
    }
    if (nSize < 4 || nSize > 0x100000)
        return 0;
    const size_t nPreview = size_t(pInput[0] | pInput[1] << 8), nPortrait = size_t(pInput[2] | pInput[3] << 8);
    if (4 + nPreview + nPortrait > nSize)
        return 0;
    const std::string strFolder = s_root + "/000000012-Fuzz";
    WritePart(strFolder + "/Ostrel.BMP", pInput + 4, nPreview);
    WritePart(strFolder + "/PORTRT0.BMP", pInput + 4 + nPreview, nPortrait);
    WritePart(strFolder + "/OSTREL.GAM", pInput + 4 + nPreview + nPortrait, nSize - 4 - nPreview - nPortrait);
    for (save_catalogue::EThirdChapter eThird : {save_catalogue::EThirdChapter::kShown, save_catalogue::EThirdChapter::kTable}) {
        CSaveSlotRecord record;
        record.m_sFolderName = "000000012-Fuzz";
        int32_t nNumber;
        record.m_sDisplayName = save_catalogue::DisplayNameOf(record.m_sFolderName, nNumber);
        if (save_catalogue::ReadSlotRecord(record, s_root.c_str(), eThird))
            (void)record.m_cPreview.IsLoaded();
        record.ReleasePictures();
    }
    return 0;
}

// Feeds arbitrary bytes as one save folder's game file, preview and first
// portrait, in the home folder of a started application, and rescans the
// catalogue of both the load and the save screen, which read each file
// within its bytes.
#include <SDL.h>

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_game.h"
#include "screens/load/ScreenLoad.h"
#include "screens/save/ScreenSave.h"

namespace {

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
    static std::string s_folder;
    COstrelMesoth& app = fuzz_game::App();
    if (s_folder.empty()) {
        const std::string strSaves = std::string(static_cast<const char*>(GetHomeFolder())) + "/save";
        s_folder = strSaves + "/000000012-Fuzz";
        mkdir(strSaves.c_str(), 0700);
        if (mkdir(s_folder.c_str(), 0700) != 0)
            abort();
    }
    if (nSize < 4 || nSize > 0x100000)
        return 0;
    const size_t nPreview = size_t(pInput[0] | pInput[1] << 8), nPortrait = size_t(pInput[2] | pInput[3] << 8);
    if (4 + nPreview + nPortrait > nSize)
        return 0;
    WritePart(s_folder + "/Ostrel.BMP", pInput + 4, nPreview);
    WritePart(s_folder + "/PORTRT0.BMP", pInput + 4 + nPreview, nPortrait);
    WritePart(s_folder + "/OSTREL.GAM", pInput + 4 + nPreview + nPortrait, nSize - 4 - nPreview - nPortrait);
    CScreenLoad* pLoad = app.GetLoadScreen();
    pLoad->SetMainCampaignList(1);
    pLoad->SetExpansionCampaignList(0);
    pLoad->ScanSaveFolders();
    if (pLoad->GetSlotCount() > 1)
        abort();
    pLoad->DeleteSlotRecords();
    CScreenSave* pSave = app.GetSaveScreen();
    pSave->ScanSaveFolders();
    pSave->DeleteSlotRecords();
    return 0;
}

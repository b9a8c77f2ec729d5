// Panel files from arbitrary bytes under each screen name that the control
// factory knows: the manager builds every panel and control of the file
// through the factory's rows (screen classes, stand-ins, conditional and
// inactive rows, records too short for their class), draws them into the
// draw layer's lists, clicks and double-clicks a grid of points and ticks
// the timer, then unloads.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "resource/GameResources.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"
#include "fuzz/ui_panel_fuzz.h"

using namespace uipanelfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    StartOnce();
    if (nSize > (1u << 15))
        return 0;
    static const char* const s_apszNames[] = {
        "START",  "GUIMOVIE", "GUILOAD", "GUISAVE", "GUICHAP", "GUICONN",  "GUIMP",   "GUIW",    "GUIW08", "GUIW09",
        "GUIW10", "GUIW12",   "GUIW13",  "GUIW16",  "GUIW20",  "GUIBASE",  "GUITEST", "GUISTORE", "GUIOPT", "GUIJRNL",
        "GUIINV", "GUIREC",   "GUIMG",   "GUIPR",   "GUIMAP",  "GUIWMAP",  "GUICG",   "GUIPARTY", "GUIHELP"};
    std::vector<uint8_t> data(pInput, pInput + nSize);
    for (const char* pszName : s_apszNames) {
        CResCHU file;
        file.SetData(data.empty() ? nullptr : data.data(), uint32_t(data.size()), -1, true);
        CResRef name;
        name = pszName;
        CUIManager manager;
        manager.LoadScreen(nullptr, name, file);
        if (!manager.IsLoaded())
            return 0;
        manager.InvalidateRect(nullptr);
        Frame(manager);
        for (int32_t y = -8; y < 768; y += 151)
            for (int32_t x = -8; x < 1024; x += 173) {
                manager.OnMouseMove(x, y);
                manager.OnLButtonDown(x, y);
                manager.OnLButtonUp(x + 5, y + 3);
                manager.OnLButtonDblClk(x, y);
                manager.OnRButtonDown(x, y);
                manager.OnRButtonUp(x, y);
                manager.TimerUpdate();
            }
        Frame(manager);
        manager.UnloadPanels();
    }
    return 0;
}

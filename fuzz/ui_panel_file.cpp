// Panel files from arbitrary bytes: the manager builds the panels and
// controls of the file as "GUITEST" (whose ids the factory leaves generic),
// places them for two screen sizes, draws them into the draw layer's lists
// (no GL: the lists are dropped after each frame), clicks (dragging between
// press and release), double-clicks and right-clicks a grid of points, moves
// the pointer and ticks the tooltip timer, disables every panel and draws
// again. The cell "FZCELL" is there for the buttons and scroll bars to name:
// two sequences of frames of unlike sizes, so that any frame, sequence or
// target a record gives is drawn, measured or refused.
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
    if (nSize > (1u << 16))
        return 0;
    std::vector<uint8_t> data(pInput, pInput + nSize);
    CResCHU file;
    file.SetData(data.empty() ? nullptr : data.data(), uint32_t(data.size()), -1, true);
    CResRef name;
    name = "GUITEST";
    CUIManager manager;
    manager.LoadScreen(nullptr, name, file);
    if (!manager.IsLoaded())
        return 0;
    for (const CSize size : {CSize(1024, 768), CSize(1600, 1200)}) {
        g_draw.nUIWidth = size.cx, g_draw.nUIHeight = size.cy;
        manager.ResetPanelPositions();
        manager.SetViewport(CRect(0, 0, size.cx / 2, size.cy / 2));
        manager.InvalidateRect(nullptr);
        Frame(manager);
        for (int32_t y = -8; y < size.cy; y += 97)
            for (int32_t x = -8; x < size.cx; x += 131) {
                manager.OnMouseMove(x, y);
                manager.OnLButtonDown(x, y);
                manager.OnMouseMove(x + 37, y + 3);  // a drag while a control holds the capture
                manager.OnLButtonUp(x + 37, y + 3);
                manager.OnLButtonDblClk(x, y);
                manager.OnRButtonDown(x, y);
                manager.OnRButtonUp(x, y);
                manager.TimerUpdate();
            }
        manager.ArmToolTip();
        manager.TimerUpdate();
    }
    for (POSITION pos = manager.GetPanels().GetHeadPosition(); pos != nullptr;) {
        CUIPanel* pPanel = manager.GetPanels().GetNext(pos);
        pPanel->SetEnabled(false);
        pPanel->AnchorBottomControls();
    }
    Frame(manager);
    manager.UnloadPanels();
    g_draw.nUIWidth = 1024, g_draw.nUIHeight = 768;
    return 0;
}

// An area view over a layout of arbitrary bytes: its layers built (no tile
// set exists, so every layer is empty), the view activated, the held tile
// rectangle moved over the whole tile map and beyond, each door of the
// layout switched closed and open again, and everything given up. The
// first byte is the area type; the rest the layout, in a heap block of
// exactly its size.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "area/AreaTiles.h"
#include "area/TileCache.h"
#include "area/TileSwitch.h"
#include "area/Vistaron.h"
#include "resource/GameResources.h"
#include "fuzz/resource_scratch_index.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

void SwitchDoors(CResWED& layout, CVistaron& view)
{
    const uint32_t nDoors = layout.GetDoorCount() < 8 ? layout.GetDoorCount() : 8;
    for (uint32_t n = 0; n < nDoors; ++n) {
        CResRef name;
        name.SetResRef(layout.GetDoor(n));
        CTileSwitch sw;
        sw.Init(&layout, name, int32_t(n), CTileSwitch::kClosed);
        sw.Update(view);
        sw.SetWantedState(CTileSwitch::kOpen);
        sw.Update(view);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    static bool s_bInit = [] {
        SDL_LogSetOutputFunction(Quiet, nullptr);
        OpenScratchIndex();
        return true;
    }();
    (void)s_bInit;
    if (nSize < 1 || nSize > 0x4000)
        return 0;
    std::vector<uint8_t> data(pInput + 1, pInput + nSize);
    CResWED layout;
    layout.SetData(data.empty() ? nullptr : data.data(), uint32_t(data.size()), -1, true);
    CTileCache cache;
    cache.Init(16);
    CVistaron view;
    if (!view.InitTileSets(&layout, pInput[0], 1))
        return 0;
    view.SetTileCache(&cache);
    view.Activate(CRect(0, 0, 128, 128));
    // A small rectangle walked over the map: cells enter and leave it.
    for (int32_t y = -1; y < 6; ++y)
        for (int32_t x = -1; x < 6; ++x)
            view.UpdateVisibleTiles(x, y, x + 1, y + 1);
    SwitchDoors(layout, view);
    view.ReleaseVisibleTiles();
    view.Deactivate();
    return 0;
}

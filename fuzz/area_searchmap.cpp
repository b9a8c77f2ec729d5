// Feeds arbitrary bytes to the search map as its bitmap and asks it for
// costs, footprints, rings and reachability over the map and past its
// edges; the same bytes then go to a visibility map as saved explored bits.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "video/ResMediaVideo.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

constexpr uint8_t kCosts[16] = {255, 1, 2, 3, 4, 5, 6, 7, 255, 9, 10, 11, 12, 255, 14, 200};

void AskMap(CAreaSearchMap& map, const uint8_t* pData, size_t nSize)
{
    const int32_t w = map.GetWidth(), h = map.GetHeight();
    std::vector<uint8_t> copy(size_t(w) * size_t(h) + 1);
    const CPoint probes[] = {{0, 0}, {w - 1, h - 1}, {w / 2, h / 2}, {-1, 3}, {w, h}, {319, 319}, {320, 0}};
    uint8_t nSpace = nSize > 0 ? uint8_t(pData[nSize - 1] % 9) : 3;
    for (const CPoint& cell : probes) {
        uint16_t nTerrain = 0;
        map.AddObject(cell, 0, nSpace, cell.x & 1);
        map.MarkCells(&cell, 1, cell.y & 1);
        map.GetCost(cell, kCosts, nTerrain, 1);
        map.GetCostWithPersonalSpace(cell, kCosts, nSpace, nTerrain, 1);
        map.IsPathClear(cell, kCosts, nSpace, 0);
        map.AreCellsFree(&cell, 1);
    }
    map.SetCostTable(kCosts, copy.data(), 200, nSpace);
    for (const CPoint& cell : probes) {
        map.IsReachable(cell, 1);
        map.RemoveObjectFromCopy(cell.x, cell.y, nSpace, 0);
        map.AddCornersToCopy(cell.x, cell.y, nSpace, 1);
        map.RemoveObject(cell, 0, nSpace, cell.x & 1);
        map.MarkDoorCells(&cell, 1, 1);
    }
    // Rings round a cell past the map's corner, in a few directions; a
    // wide map's rings are many, so small maps only.
    if (w * h > 4096)
        return;
    CPoint found;
    for (int16_t nDirection : {0, 6, -1})
        map.FindNearestOpenPoint(found, w + 2, -2, kCosts, nSpace, nDirection);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    SDL_LogSetOutputFunction(Quiet, nullptr);
    if (nSize > 0x40000)
        return 0;
    CResBitmap bitmap;
    if (nSize > 0)
        bitmap.SetData(const_cast<uint8_t*>(pInput), uint32_t(nSize), -1, true);
    CGameArea area(0);
    CAreaSearchMap& map = area.GetSearchMap();
    map.LoadFromRes(nullptr, &bitmap);
    AskMap(map, pInput, nSize);

    CAreaVisibility& vis = area.GetVisibility();
    vis.ResetMap(&area);
    vis.SetExploredBits(pInput, uint32_t(nSize));
    uint8_t* pBits = nullptr;
    uint32_t nBits = 0;
    vis.GetExploredBits(pBits, nBits);
    free(pBits);
    map.Unload();
    return 0;
}

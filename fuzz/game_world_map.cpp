// Feeds arbitrary bytes to the world-map reader. A map that is accepted is
// searched and revealed over every area, and what it writes must read back
// and write to the same bytes.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/WorldMap.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

void Walk(CWorldMap& map)
{
    for (uint32_t nPage = 0; nPage < map.GetPageCount(); nPage++) {
        uint32_t nAreas = map.GetAreaCount(nPage);
        for (uint32_t i = 0; i < nAreas && i < 64; i++) {
            (void)map.FindShortestRoute(nPage, 0, i);
            (void)map.FindAreaLinkingTo(nPage, i);
        }
        map.RevealLinkedAreas(nPage, 0, map.GetLinkCount(nPage));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    SDL_LogSetOutputFunction(Quiet, nullptr);
    if (nSize > 0x100000)
        return 0;
    std::vector<uint8_t> data(pInput, pInput + nSize);
    CWorldMap map;
    if (!map.ReadFromData(data.data(), uint32_t(data.size())))
        return 0;
    Walk(map);
    std::vector<uint8_t> written = map.WriteToData();
    CWorldMap again;
    if (!again.ReadFromData(written.data(), uint32_t(written.size())) || again.WriteToData() != written)
        abort();
    return 0;
}

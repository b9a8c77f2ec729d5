// Feeds arbitrary bytes to the area loader and to the container's
// announcement data. The first byte picks which; the rest is the data, in a
// heap block of exactly that size. An area that loads is stored again, and
// what it stores must load and store to the same bytes.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "area/AreaObjects.h"
#include "area/GameArea.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

void FuzzArea(const uint8_t* pData, uint32_t nSize)
{
    CGameArea area(0);
    CResRef resRef;
    resRef = "FUZZ";
    area.SetResRef(resRef);
    if (!area.LoadFromData(pData, nSize))
        return;
    std::vector<uint8_t> stored = area.Marshal();
    CGameArea again(1);
    again.SetResRef(resRef);
    if (!again.LoadFromData(stored.data(), uint32_t(stored.size())) || again.Marshal() != stored)
        abort();
}

void FuzzContainerData(const uint8_t* pData, uint32_t nSize)
{
    CContainerAddData data;
    if (!CGameContainer::ParseObjectAdd(pData, nSize, data))
        return;
    CGameArea area(0);
    CGameContainer* pContainer = area.AddContainer(data);
    if (pContainer != nullptr && pContainer->MarshalObjectAdd(data.m_area).size() != nSize)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    SDL_LogSetOutputFunction(Quiet, nullptr);
    if (nSize < 1 || nSize > 0x100000)
        return 0;
    std::vector<uint8_t> data(pInput + 1, pInput + nSize);
    uint8_t* pData = data.empty() ? nullptr : data.data();
    if (pInput[0] & 1)
        FuzzContainerData(pData, uint32_t(data.size()));
    else
        FuzzArea(pData, uint32_t(data.size()));
    return 0;
}

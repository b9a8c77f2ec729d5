// Feeds arbitrary bytes to the area loader and to the container's
// announcement data. The first byte picks which; the rest is the data, in a
// heap block of exactly that size. An area that loads is stored again, and
// what it stores must load and store to the same bytes, but for the word in
// which each embedded creature writes its own object id (written, never
// read). The seeds are areas whose creatures build. The same bytes are
// also an area resource that is not loaded, whose entrances are looked up
// by name: every entrance the loaded area has must be found there alike.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/area_creature_ids.h"
#include "fuzz/game_scratch_index.h"
#include "resource/GameResources.h"

namespace {

CResRef FuzzAreaName()
{
    CResRef resRef;
    resRef = "FUZZ";
    return resRef;
}

// The bytes as the resource of an area that is not loaded: a name no
// entrance has, then each of the loaded area's entrances (a few at most).
void FuzzEntrances(const uint8_t* pData, uint32_t nSize, const CGameArea* pLoaded)
{
    CRes* pRes = GetResObject(FuzzAreaName(), RES_TYPE_ARE, true);
    if (pRes == nullptr)
        return;
    pRes->SetData(const_cast<uint8_t*>(pData), nSize, 0, true);
    CPoint pt;
    uint16_t nFacing = 0;
    (void)CGameArea::FindEntranceInAreaResource(FuzzAreaName(), "OSNOSUCHGATE", pt, nFacing);
    if (pLoaded != nullptr) {
        size_t nTried = 0;
        for (const auto& pEntrance : pLoaded->GetEntrances()) {
            if (nTried++ == 8)
                break;
            CPoint ptLoaded;
            uint16_t nLoaded = 0;
            pLoaded->FindEntrance(pEntrance->m_strName, ptLoaded, nLoaded);
            if (!CGameArea::FindEntranceInAreaResource(FuzzAreaName(), pEntrance->m_strName, pt, nFacing) ||
                pt != ptLoaded || nFacing != nLoaded)
                abort();
        }
    }
    pRes->Release();
}

void FuzzArea(const uint8_t* pData, uint32_t nSize)
{
    CGameArea area(0);
    CResRef resRef;
    resRef = "FUZZ";
    area.SetResRef(resRef);
    const bool bLoaded = area.LoadFromData(pData, nSize);
    FuzzEntrances(pData, nSize, bLoaded ? &area : nullptr);
    if (!bLoaded)
        return;
    std::vector<uint8_t> stored = area.Marshal();
    CGameArea again(1);
    again.SetResRef(resRef);
    if (!again.LoadFromData(stored.data(), uint32_t(stored.size())) ||
        area_fixture::WithoutCreatureIds(again.Marshal()) != area_fixture::WithoutCreatureIds(stored))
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
    OpenQuietGameScratchIndex();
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

// Feeds arbitrary bytes to the game resource classes: the first byte picks
// the class, the rest is the resource's data, held in a heap block of exactly
// that size. Every accessor is called over a range of indices and each entry
// it returns is read whole, so a pointer past the data trips the sanitizer.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "resource/GameResources.h"

namespace {

void Quiet(const char*) {}

const int32_t kTypes[] = {RES_TYPE_WED, RES_TYPE_CHU, RES_TYPE_ITM, RES_TYPE_SPL, RES_TYPE_CRE,
                          RES_TYPE_ARE, RES_TYPE_DLG, RES_TYPE_GAM, RES_TYPE_STO, RES_TYPE_WMP,
                          RES_TYPE_EFF, RES_TYPE_CHR, RES_TYPE_BIO};

volatile uint32_t g_nSink;

void Touch(const uint8_t* p, uint32_t nBytes)
{
    if (p == nullptr)
        return;
    uint32_t nSum = 0;
    for (uint32_t i = 0; i < nBytes; ++i)
        nSum += p[i];
    g_nSink = nSum;
}

void WalkWed(const CResWED& wed)
{
    for (uint32_t o = 0; o < 4; ++o) {
        Touch(wed.GetOverlay(o), 24);
        for (int32_t y = -1; y < 6; ++y)
            for (int32_t x = -1; x < 6; ++x)
                Touch(wed.GetTileMapEntry(o, x, y), 10);
        for (uint32_t i = 0; i < 40; ++i)
            Touch(wed.GetTileMapEntry(o, i), 10);
        Touch(wed.GetTileIndexLookup(o), 0);
    }
    for (uint32_t i = 0; i < 8; ++i)
        Touch(wed.GetDoor(i), 26);
    Touch(wed.GetDoors(), 0);
    Touch(wed.GetDoorTileCells(), 0);
    Touch(wed.GetPolygonIndexTable(), 0);
}

void WalkChu(const CResCHU& chu)
{
    for (uint32_t w = 0; w < 4; ++w) {
        Touch(chu.GetWindow(w), 28);
        for (uint32_t c = 0; c < 8; ++c)
            Touch(chu.GetControl(w, c), 1);
    }
}

void WalkAbilities(const CResAbilities& res, uint32_t nAbilitySize)
{
    for (uint32_t a = 0; a < 6; ++a) {
        Touch(res.GetAbility(a), nAbilitySize);
        for (uint32_t e = 0; e < 6; ++e)
            Touch(res.GetAbilityEffect(a, e), 48);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    g_pfnResourceLog = Quiet;
    if (nSize < 1)
        return 0;
    int32_t nType = kTypes[pData[0] % (sizeof kTypes / sizeof kTypes[0])];
    std::unique_ptr<CRes> pRes(CreateGameResObject(nType));
    pRes->SetData(const_cast<uint8_t*>(pData + 1), uint32_t(nSize - 1), -1, true);
    if (CRes::Demand(pRes.get()) == nullptr)
        return 0;
    if (nType == RES_TYPE_WED)
        WalkWed(static_cast<const CResWED&>(*pRes));
    else if (nType == RES_TYPE_CHU)
        WalkChu(static_cast<const CResCHU&>(*pRes));
    else if (nType == RES_TYPE_ITM)
        WalkAbilities(static_cast<const CResAbilities&>(*pRes), 56);
    else if (nType == RES_TYPE_SPL) {
        const CResSPL& spell = static_cast<const CResSPL&>(*pRes);
        WalkAbilities(spell, 40);
        for (uint32_t i = 0; i < 6; ++i)
            Touch(spell.GetCastingEffect(i), 48);
    }
    return 0;
}

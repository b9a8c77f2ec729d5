// Any bytes as the two rule tables the animation families read, EXTANIM and
// EXTSPEED: the first two bytes (little endian) give the length of the
// EXTANIM text, the rest is the EXTSPEED text. Both are installed as the
// database's tables (the game's own copies are dropped first), then each
// family makes its animations over them, turns them, sets sequences and
// equips them from a generator seeded by the input. No animation may crash
// or read outside its cells, whatever the rows say.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "animation/CreatureAnimation.h"
#include "foundation/Numeric.h"
#include "fuzz/fuzz_game.h"
#include "resource/2DArray.h"

namespace {

// Replaces the database's copy of the table by the text.
void InstallTable(const char* pszName, const std::string& text, CRes*& pRes)
{
    CResRef resRef;
    resRef = pszName;
    std::string drop = std::string("DROP TABLE ") + pszName + ";";
    sql_exec(g_pDatabase, drop.c_str());
    pRes = GetResObject(resRef, RES_TYPE_2DA, true);
    pRes->SetData(reinterpret_cast<uint8_t*>(const_cast<char*>(text.data())), uint32_t(text.size()), -1, true);
    C2DArray table;
    table.Load(resRef);  // copies the two tables into the database
}

// Every id of the one-file-per-sequence family over the tables: sequences,
// facings and weapons drawn from the generator.
void FuzzE000Ids()
{
    static const uint8_t kColors[7] = {1, 2, 3, 4, 5, 6, 7};
    static const char* const kCodes[] = {"", "S", "SW", "A", "\x01", "XYZ"};
    for (uint32_t nId = 0xE000; nId <= 0xEFFF; nId++) {
        CCreatureAnimation* pAnimation = CCreatureAnimation::Create(uint16_t(nId), kColors, uint16_t(NextRandom()));
        for (int n = 0; n < 3; n++) {
            pAnimation->SetSequence(int16_t(NextRandom() % 20) - 1);
            pAnimation->SetOrientation(int16_t(NextRandom() & 15));
            pAnimation->IncrementFrame();
        }
        uint8_t colors[7] = {};
        pAnimation->EquipWeapon(kCodes[NextRandom() % 6], colors, NextRandom(), nullptr);
        pAnimation->SetSequence(int16_t(NextRandom() % 17));
        pAnimation->SetColorEffectAll(uint8_t(NextRandom() % 4), NextRandom(), uint8_t(NextRandom()));
        CRect rFrame;
        CPoint ptCenter;
        pAnimation->GetCurrentFrameRect(rFrame, ptCenter, 0);
        char szStep[8] = {};
        pAnimation->GetSndWalk(szStep, int16_t(NextRandom() & 15));
        delete pAnimation;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2 || nSize > 0x10000)
        return 0;
    fuzz_game::App();
    const size_t nAnim = std::min<size_t>(size_t(pData[0] | pData[1] << 8), nSize - 2);
    const std::string extanim(reinterpret_cast<const char*>(pData + 2), nAnim);
    const std::string extspeed(reinterpret_cast<const char*>(pData + 2 + nAnim), nSize - 2 - nAnim);
    CRes* pAnimRes = nullptr;
    CRes* pSpeedRes = nullptr;
    InstallTable("EXTANIM", extanim, pAnimRes);
    InstallTable("EXTSPEED", extspeed, pSpeedRes);
    uint32_t nSeed = 2166136261u;
    for (size_t i = 0; i < nSize; i++)
        nSeed = (nSeed ^ pData[i]) * 16777619u;
    SeedRandom(nSeed);

    FuzzE000Ids();

    pAnimRes->Release();
    pSpeedRes->Release();
    return 0;
}

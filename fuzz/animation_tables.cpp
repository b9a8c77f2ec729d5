// Arbitrary rule rows for the animation families that read them: the input
// splits at its first zero byte into the texts of EXTANIM and EXTSPEED,
// which replace the game's tables; then each family makes ids over them and
// drives the animations with choices drawn from a generator seeded by the
// input. The ids too are the generator's (the input chooses them), a few of
// each family per input, so that an input runs in milliseconds rather than
// making every id there is. Making, driving and deleting must not fault.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>

#include "animation/CreatureAnimation.h"
#include "animation/CreatureAnimation7000.h"
#include "animation/CreatureAnimationCharacter.h"
#include "app/OstrelMesoth.h"
#include "foundation/Numeric.h"
#include "fuzz/fuzz_game.h"
#include "game/GameRules.h"
#include "resource/MappedFile.h"

namespace {

// Ids made per family and input.
constexpr uint32_t kIdsPerFamily = 24;

void QuietResources(const char*) {}

// The rule table of that name read again from the text.
void InstallTable(CVisGame& game, const char* pszName, const uint8_t* pText, size_t nText)
{
    CResRef resRef;
    resRef = pszName;
    CRes* pRes = GetResObject(resRef, RES_TYPE_2DA, true);
    pRes->SetData(const_cast<uint8_t*>(pText), uint32_t(nText), -1, true);
    CString strDrop;
    strDrop.Format("DROP TABLE %s;", pszName);
    sql_exec(g_pDatabase, strDrop);
    // The game's own table object: its queries and the table now agree.
    const_cast<C2DArray*>(game.GetRules().FindTable(pszName))->Load(resRef);
}

// Ids of family 0x7000, both layouts: made, turned, sequences set, a
// weapon equipped and removed, colours changed, every frame stepped.
void Fuzz7000Ids()
{
    static const char* const kCodes[] = {"", "SW", "XX", "A", "LONGCODE"};
    uint8_t colors[7] = {};
    for (uint32_t n = 0; n < kIdsPerFamily; n++) {
        const uint32_t nId = 0x7000 | (uint32_t(NextRandom()) & 0xFFF);
        for (uint8_t& c : colors)
            c = uint8_t(NextRandom());
        std::unique_ptr<CCreatureAnimation> p(CCreatureAnimation::Create(uint16_t(nId), colors, uint16_t(NextRandom())));
        uint16_t attacks[6];
        for (uint16_t& a : attacks)
            a = uint16_t(NextRandom() & 1);
        p->EquipWeapon(kCodes[NextRandom() % 5], colors, 0, (NextRandom() & 3) == 0 ? nullptr : attacks);
        for (int n = 0; n < 4; n++) {
            p->SetSequence(int16_t(int(NextRandom() % 20) - 2));
            p->SetOrientation(int16_t(NextRandom() & 15));
            p->IncrementFrame();
            p->SetColorRange(uint8_t(NextRandom()), uint8_t(NextRandom()));
            p->SetColorEffect(uint8_t(NextRandom() % 4), uint8_t(NextRandom()), NextRandom(), uint8_t(NextRandom()));
        }
        CRect rFrame, rFx;
        CPoint ptCenter;
        CString strName, strSecond, strThird, strFourth;
        char szName[8];
        p->GetCurrentFrameRect(rFrame, ptCenter, 0);
        p->CalculateFxRect(rFx, CPoint(100, 100), ptCenter, 0, rFrame.Width(), rFrame.Height());
        p->GetAnimationResRef(strName, 0);
        p->GetCurrentResRefs(strName, strSecond, strThird, strFourth);
        p->GetSndWalk(szName, int16_t(NextRandom() % 20));
        p->GetSndAmbient(szName);
        p->ClearColorEffectsAll();
        p->EquipWeapon("", colors, 0, nullptr);
        p->DecrementFrame();
    }
}

// Ids of the one-file-per-sequence family over the tables: sequences,
// facings and weapons drawn from the generator.
void FuzzE000Ids()
{
    static const uint8_t kColors[7] = {1, 2, 3, 4, 5, 6, 7};
    static const char* const kCodes[] = {"", "S", "SW", "A", "\x01", "XYZ"};
    for (uint32_t n = 0; n < kIdsPerFamily; n++) {
        const uint32_t nId = 0xE000 | (uint32_t(NextRandom()) & 0xFFF);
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


// Characters of both layouts: class and race nibbles of 0x5000 or 0x6000
// drawn from the generator, with the gender nibble and family the input
// chooses and "Sprite Mirror" as it chooses, given armour levels,
// short and empty item codes of every kind of weapon, asked for its paper
// dolls and palettes, and stepped through a sequence and a turn.
void FuzzCharacterIds(uint8_t nChoice)
{
    const int32_t bMirrorBefore = g_bSpriteMirror;
    g_bSpriteMirror = (nChoice & 0x40) != 0 ? 1 : 0;
    const uint32_t nFamily = (nChoice & 0x80) != 0 ? 0x6000 : 0x5000;
    const uint32_t nGender = uint32_t(nChoice & 0x0F) << 4;
    uint8_t colors[7] = {1, 2, 3, 4, 5, 6, 7};
    const uint16_t melee[6] = {1, 0, 0, 0, 0, 0};
    const uint16_t launchers[3][6] = {{0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 1}};
    const char* const codes[] = {"", "A", "AX", "AXO"};
    for (uint32_t n = 0; n < kIdsPerFamily; n++) {
        const uint32_t nNibbles = uint32_t(NextRandom()) & 0xFF;
        const uint32_t nId = nFamily | (nNibbles & 0xF0) << 4 | nGender | (nNibbles & 0x0F);
        std::unique_ptr<CCreatureAnimation> p(CCreatureAnimation::Create(uint16_t(nId), colors, uint16_t(nId)));
        if (p == nullptr)
            fuzz_game::Fail("a character id made nothing");
        const CString strCode = codes[(nId + nChoice) & 3];
        const CString strOther = codes[(nId >> 2) & 3];
        p->EquipArmor(char('0' + (nId + nChoice) % 6), colors);
        p->EquipHelmet(strCode, colors);
        p->EquipShield(strOther, colors);
        p->EquipWeapon(strCode, colors, (nId & 0x1) != 0 ? 0x1082u : 0u, melee);
        p->EquipWeapon(strOther, colors, 0x400, melee);
        p->EquipWeapon(strCode, colors, 0, launchers[nId % 3]);
        p->SetSequence(int16_t((nId + nChoice) % 18));
        p->SetOrientation(int16_t(nId >> 4 & 15));
        p->IncrementFrame();
        CString strName;
        for (uint8_t nCode : {0x00, 0x01, 0x10, 0x20, 0x30, 0x40}) {
            p->GetAnimationResRef(strName, nCode);
            (void)p->GetAnimationPalette(nCode);
            p->SetColorRange(nCode, uint8_t(nChoice));
        }
        p->SetColorEffectAll(1, 0x808080, 2);
        p->ClearColorEffectsAll();
    }
    g_bSpriteMirror = bMirrorBefore;
}

// The one-cell families, the three-file monsters and the effects: ids of
// 0x0000-0x0FFF, 0x4000-0x4FFF and 0x9000-0xDFFF drawn from the generator,
// made over the tables
// (their speeds come from EXTSPEED), with "Sprite Mirror" as the input
// chooses, turned, given sequences, coloured and stepped through their
// frame machines.
void FuzzSmallFamilyIds(uint8_t nChoice)
{
    const int32_t bMirrorBefore = g_bSpriteMirror;
    g_bSpriteMirror = (nChoice & 0x20) != 0 ? 1 : 0;
    uint8_t colors[7];
    for (uint8_t& c : colors)
        c = uint8_t(NextRandom());
    static const uint32_t kRanges[][2] = {{0x0000, 0x1000}, {0x4000, 0x5000}, {0x9000, 0xE000}};
    for (const auto& range : kRanges) {
        for (uint32_t n = 0; n < kIdsPerFamily; n++) {
            const uint32_t nId = range[0] + uint32_t(NextRandom()) % (range[1] - range[0]);
            std::unique_ptr<CCreatureAnimation> p(CCreatureAnimation::Create(uint16_t(nId), colors, uint16_t(NextRandom())));
            if (p == nullptr)
                fuzz_game::Fail("an id of the small families made nothing");
            for (int n = 0; n < 3; n++) {
                p->SetSequence(int16_t(int(NextRandom() % 20) - 1));
                p->SetOrientation(int16_t(NextRandom()));
                p->IncrementFrame();
            }
            p->SetColorRange(uint8_t(NextRandom()), uint8_t(NextRandom()));
            p->SetColorEffect(uint8_t(NextRandom() % 4), uint8_t(NextRandom()), NextRandom(), uint8_t(NextRandom()));
            CRect rFrame, rFx;
            CPoint ptCenter;
            p->GetCurrentFrameRect(rFrame, ptCenter, int32_t(NextRandom() % 3) - 1);
            p->CalculateFxRect(rFx, CPoint(100, 100), ptCenter, 0, rFrame.Width(), rFrame.Height());
            char szName[8];
            p->GetSndWalk(szName, int16_t(int(NextRandom() % 20) - 2));
            p->GetSndAmbient(szName);
            p->ClearColorEffectsAll();
            p->DecrementFrame();
        }
    }
    g_bSpriteMirror = bMirrorBefore;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0x4000)
        return 0;
    g_pfnResourceLog = QuietResources;  // damaged column names are logged by the table loader
    CVisGame& game = *fuzz_game::App().GetObjectGame();
    const uint8_t* pSplit = static_cast<const uint8_t*>(std::memchr(pData, 0, nSize));
    const size_t nFirst = pSplit != nullptr ? size_t(pSplit - pData) : nSize;
    InstallTable(game, "EXTANIM", pData, nFirst);
    InstallTable(game, "EXTSPEED", pData + std::min(nSize, nFirst + 1), nSize - std::min(nSize, nFirst + 1));
    uint32_t nSeed = 2166136261u;
    for (size_t i = 0; i < nSize; i++)
        nSeed = (nSeed ^ pData[i]) * 16777619u;
    SeedRandom(nSeed);
    Fuzz7000Ids();
    FuzzE000Ids();
    FuzzCharacterIds(nSize > 0 ? pData[nSize - 1] : 0);
    FuzzSmallFamilyIds(nSize > 1 ? pData[nSize - 2] : 0);
    return 0;
}

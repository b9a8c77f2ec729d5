// Feeds arbitrary bytes to a started game as its animation rule tables: the
// input up to its first zero byte is EXTANIM's text, the rest EXTSPEED's.
// Then every animation id of the families that read them is made and driven
// as the item code and the screens would drive it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "animation/CreatureAnimation.h"
#include "animation/CreatureAnimationCharacter.h"
#include "fuzz/fuzz_game.h"
#include "libsql/sql.h"
#include "resource/2DArray.h"

namespace {

void QuietResources(const char*) {}

// The text becomes the table's resource and its database copy, which the
// animation queries read.
void InstallTable(const char* pszName, const uint8_t* pData, size_t nSize)
{
    CResRef resRef;
    resRef = pszName;
    CRes* pRes = GetResObject(resRef, RES_TYPE_2DA, true);
    pRes->SetData(const_cast<uint8_t*>(pData), uint32_t(nSize), -1, true);
    CString strDrop;
    strDrop.Format("DROP TABLE %s;", pszName);
    sql_exec(g_pDatabase, strDrop);
    {
        C2DArray table;
        table.Load(resRef);
    }
    pRes->Release();
}

// Characters: every class and race nibble of 0x5000 or 0x6000 that is not
// of the older layout, with the gender nibble and family the input chooses
// (so the run makes every id), given armour levels, short and empty item
// codes of every kind of weapon, asked for its paper dolls and palettes,
// and stepped through a sequence and a turn.
void FuzzCharacterIds(uint8_t nChoice)
{
    const uint32_t nFamily = (nChoice & 0x80) != 0 ? 0x6000 : 0x5000;
    const uint32_t nGender = uint32_t(nChoice & 0x0F) << 4;
    uint8_t colors[7] = {1, 2, 3, 4, 5, 6, 7};
    const uint16_t melee[6] = {1, 0, 0, 0, 0, 0};
    const uint16_t launchers[3][6] = {{0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 1}};
    const char* const codes[] = {"", "A", "AX", "AXO"};
    for (uint32_t nNibbles = 0; nNibbles < 0x100; nNibbles++) {
        const uint32_t nId = nFamily | (nNibbles & 0xF0) << 4 | nGender | (nNibbles & 0x0F);
        if (!CCreatureAnimationCharacter::IsCharacterAnimationId(uint16_t(nId)))
            continue;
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    fuzz_game::App();  // started once, with the generated installation's tables
    g_pfnResourceLog = QuietResources;
    size_t nSplit = 0;
    while (nSplit < nSize && pData[nSplit] != 0)
        nSplit++;
    InstallTable("EXTANIM", pData, nSplit);
    const size_t nRest = nSplit < nSize ? nSplit + 1 : nSize;
    InstallTable("EXTSPEED", pData + nRest, nSize - nRest);
    const uint8_t nChoice = nSize > 0 ? pData[nSize - 1] : 0;
    FuzzCharacterIds(nChoice);
    return 0;
}

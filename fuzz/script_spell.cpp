// Feeds arbitrary bytes as a spell resource and as an item resource: every
// ability and its effects are read through the spell link and the item, and
// the data is released at an object and at a point by a scriptable object
// standing in no area, so that every reader of the releases runs on them.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "creature/Item.h"
#include "creature/SpellLink.h"
#include "effects/GameEffect.h"
#include "fuzz/game_scratch_index.h"
#include "resource/GameResources.h"
#include "script/GameAIObject.h"

namespace {

volatile uint32_t g_nSink;

CResRef Name(const char* pszName)
{
    CResRef resRef;
    resRef = pszName;
    return resRef;
}

void Touch(const uint8_t* p, uint32_t nBytes)
{
    uint32_t nSum = 0;
    for (uint32_t i = 0; p != nullptr && i < nBytes; ++i)
        nSum += p[i];
    g_nSink = nSum;
}

void ReadSpell(const CSpellLink& spell, const CGameObject& caster)
{
    (void)spell.GetType(), (void)spell.GetLevel(), (void)spell.GetGenericName(), (void)spell.GetFlags();
    const int32_t nCount = spell.GetAbilityCount();
    for (int32_t n = -1; n <= nCount && n < 32; n++) {
        Touch(spell.GetAbility(n), CSpellLink::kAbilitySize);
        for (int32_t j = -1; j < 8; j++)
            std::unique_ptr<CGameEffect>(spell.CreateAbilityEffect(n, j, &caster));
    }
}

void ReadItem(const CItem& item, const CGameObject& user)
{
    const int32_t nCount = item.GetAbilityCount();
    for (int32_t n = -1; n <= nCount && n < 32; n++) {
        Touch(item.GetAbility(n), CItem::kAbilitySize);
        for (int32_t j = -1; j < 8; j++)
            std::unique_ptr<CGameEffect>(item.CreateAbilityEffect(n, j, &user));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    OpenQuietGameScratchIndex();
    if (nSize > 0x100000)
        return 0;
    CRes* pSpell = GetResObject(Name("FUZZSPL"), RES_TYPE_SPL, true);
    CRes* pItem = GetResObject(Name("FUZZITM"), RES_TYPE_ITM, true);
    // Each resource keeps a copy of exactly the input's size.
    pSpell->SetData(const_cast<uint8_t*>(pInput), uint32_t(nSize), 0, true);
    pItem->SetData(const_cast<uint8_t*>(pInput), uint32_t(nSize), 0, true);
    {
        CGameAIObject caster;
        CGameAIObject target;
        target.SetPosition(CPoint(300, 200));
        const CSpellLink spell(Name("FUZZSPL"));
        ReadSpell(spell, caster);
        const CItem item(Name("FUZZITM"), 1, 1, 1, 0, 0);
        ReadItem(item, caster);
        (void)caster.CastSpell(Name("FUZZSPL"), &target, true, 36937, nullptr, true, false);
        (void)caster.CastSpellAtPoint(Name("FUZZSPL"), CPoint(40, 30), false, -1, nullptr, true, false);
        for (int32_t n = 0; n < 4; n++) {
            (void)caster.UseItemAbilityOn(item, n, &target);
            (void)caster.UseItemAbilityAtPoint(item, n, CPoint(40, 30));
        }
    }
    return 0;
}

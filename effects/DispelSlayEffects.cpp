// "DISPELEFFECTS" strips dispellable effects from a creature, all of them
// or each by one roll against the levels involved, and can destroy the
// weapon an effect made; "SLAY" kills a creature outright when one field of
// its specifier matches.

#include "effects/GameEffectClasses.h"

#include <algorithm>

#include "creature/GameSprite.h"
#include "creature/SpriteEquipment.h"
#include "effects/GameEffectList.h"
#include "foundation/Numeric.h"
#include "script/ObjectPattern.h"

namespace {

constexpr uint16_t kDispelModeAll = 0, kDispelModeOwnLevel = 1;
constexpr uint16_t kDispelWeaponAlways = 0, kDispelWeaponByRoll = 2;
constexpr uint32_t kSlayDeathKind = 4;

// What the creature's own spells would dispel at: the better of its arcane
// and divine caster levels for its class, at least 1.
int32_t DispelCasterLevel(const CGameSprite& target)
{
    const CDerivedStats& stats = target.GetActiveStats();
    const uint8_t nClass = target.GetAIType().GetClass();
    const int32_t nLevel = std::max<int32_t>(stats.GetArcaneCasterLevel(nClass), stats.GetDivineCasterLevel(nClass));
    return nLevel == 0 ? 1 : nLevel;
}

void DispelBothLists(CGameSprite& target, bool bUseLevel, uint8_t nRoll, uint8_t nLevel)
{
    for (CGameEffectList* pList : {&target.GetTimedEffectList(), &target.GetEquippedEffectList()})
        pList->DispelEffects(target, pList->GetCurrentPosition(), true, bUseLevel, nRoll, nLevel);
}

// The field of the specifier that the slay's second parameter names, or
// whether none is compared (m 0, 1 and above 9).
bool SlayMatches(const CGameSprite& target, uint32_t m, uint32_t v)
{
    const CObjectSpecifier type = target.GetAIType();
    uint32_t nField = 0;
    switch (m) {
    case 2: nField = type.GetEnemyAlly(); break;
    case 3: nField = type.GetGeneral(); break;
    case 4: nField = type.GetRace(); break;
    case 6: nField = type.GetSpecific(); break;
    case 7: nField = type.GetGender(); break;
    case 9: nField = target.GetKitRaw(); break;
    case 5: {
        // A dual-classed creature whose former class no longer counts is
        // known by its current class.
        uint8_t nFirst = 0, nSecond = 0;
        type.SplitMultiClass(nFirst, nSecond);
        nField = type.MatchClass(nSecond) ? type.GetClass() : nFirst;
        break;
    }
    case 8: {
        // Also by one axis: 1..3 the good-evil nibble, 0x10..0x30 the
        // law-chaos one.
        const uint32_t nAlignment = type.GetAlignment();
        if ((v >= 1 && v <= 3 && (nAlignment & 0x0F) == v) ||
            ((v == 0x10 || v == 0x20 || v == 0x30) && (nAlignment & 0xF0) == v))
            return true;
        nField = nAlignment;
        break;
    }
    default:
        return false;
    }
    return v == 0 || nField == v;
}

}  // namespace

int32_t CGameEffectDispelEffects::ApplyEffect(CGameSprite& target)
{
    const uint16_t nMode = uint16_t(GetParam2() & 0xFFFF);
    const uint16_t nWeaponRule = uint16_t(GetParam2() >> 16);
    const uint8_t nRoll = uint8_t(RandomRange(100));
    if (nMode == kDispelModeAll) {
        DispelBothLists(target, false, nRoll, 0);
        target.UnequipAll(true);
        if (nWeaponRule == kDispelWeaponAlways)
            target.DestroyItemInSlot(CGameSpriteEquipment::kCreatedWeaponSlot);
    } else {
        const uint8_t nLevel = uint8_t(nMode == kDispelModeOwnLevel ? GetRecord().m_nCastingLevel : GetParam1());
        DispelBothLists(target, true, nRoll, nLevel);
        target.UnequipAll(true);
        // The weapon holds by the creature's own level against the dispel.
        const int64_t nThreshold = CGameEffectList::DispelChance(DispelCasterLevel(target), nLevel);
        if (nWeaponRule == kDispelWeaponAlways || (nWeaponRule == kDispelWeaponByRoll && nRoll >= nThreshold))
            target.DestroyItemInSlot(CGameSpriteEquipment::kCreatedWeaponSlot);
    }
    target.EquipAll(true);
    target.RequestColorEffectsReset(1);
    target.RequestColorRefresh(1);
    target.RequestColorSync(1);
    SetRebuildRequest(true);
    SetDone(true);
    return 1;
}

int32_t CGameEffectSlay::ApplyEffect(CGameSprite& target)
{
    if (SlayMatches(target, GetParam2(), GetParam1())) {
        auto* pDeath = new CGameEffectDeath();
        pDeath->SetParam2(kSlayDeathKind);
        pDeath->SetSourcePoint(GetSourcePoint());
        pDeath->SetSourceId(GetSourceId(), GetSecondObjectId());
        // Taken up at once: a death of no duration left waiting in the list
        // would be found ended before it ever applied.
        target.AddEffect(pDeath, 1, 0, 1);
    }
    SetDone(true);
    return 1;
}

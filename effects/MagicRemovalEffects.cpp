// Effects that end one named condition, and those that take magic away by
// school or secondary type up to a power. Each works once and ends; the
// removals pass over each list's running effect, so a removal running in
// the list it cleans leaves the pass whole.

#include "effects/GameEffectClasses.h"

#include <algorithm>
#include <cstdint>

#include "app/OstrelMesoth.h"
#include "creature/GameAnimation.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "creature/SpriteEquipment.h"
#include "effects/GameEffectList.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "resource/2DArray.h"

namespace {

constexpr uint32_t kAnyParam2 = CGameEffectList::kAnyParam2;
constexpr uint32_t kRemovalTextColor = 0xBED7D7;

// From the equipped list, then the timed one (bTimedFirst the other way).
void RemoveFromLists(CGameSprite& target, uint16_t nOpcode, uint32_t nParam2 = kAnyParam2, bool bTimedFirst = false)
{
    CGameEffectList* lists[2] = {&target.GetEquippedEffectList(), &target.GetTimedEffectList()};
    if (bTimedFirst)
        std::swap(lists[0], lists[1]);
    for (CGameEffectList* pList : lists)
        pList->RemoveEffects(target, nOpcode, pList->GetCurrentPosition(), nParam2, nullptr, false);
}

}  // namespace

int32_t CGameEffect161::ApplyEffect(CGameSprite& target)
{
    target.GetBaseStats().m_generalState &= ~CGameSprite::kStatePanic;
    target.GetDerivedStats().m_generalState &= ~CGameSprite::kStatePanic;
    RemoveFromLists(target, 24);
    RemoveFromLists(target, 142, 36);
    SetDone(true);
    return 1;
}

int32_t CGameEffect162::ApplyEffect(CGameSprite& target)
{
    target.GetDerivedStats().SetStat(CGameSprite::kStatHeld, 0);
    RemoveFromLists(target, 109);
    RemoveFromLists(target, 175);
    RemoveFromLists(target, 142, 13);
    SetDone(true);
    return 1;
}

int32_t CGameEffect163::ApplyEffect(CGameSprite& target)
{
    // Only a creature walking below its normal speed is slowed.
    CGameAnimation& animation = target.GetAnimation();
    if (animation.GetMoveScaleDefault() > animation.GetMoveScale()) {
        animation.ResetMoveScale();
        RemoveFromLists(target, 126, 1);
    }
    SetDone(true);
    return 1;
}

int32_t CGameEffect164::ApplyEffect(CGameSprite& target)
{
    target.GetDerivedStats().m_intoxication = 0;
    target.GetBaseStats().m_intoxication = 0;
    RemoveFromLists(target, 94);
    SetDone(true);
    return 1;
}

int32_t CGameEffect224::ApplyEffect(CGameSprite& target)
{
    RemoveFromLists(target, 216, kAnyParam2, true);
    SetRebuildRequest(true);
    SetDone(true);
    return 1;
}

namespace {

using RemoveByField = bool (CGameEffectList::*)(CGameSprite&, uint32_t, CGameEffectList::Position, uint32_t, bool&);

// The line of a row of the table: its first cell as a number; -1 for a
// missing table or a cell that is not one.
int32_t RemovalText(const char* pszTable, uint32_t nRow)
{
    CVisGame* pGame = Game();
    const C2DArray* pTable = pGame != nullptr ? pGame->GetRules().FindTable(pszTable) : nullptr;
    if (pTable == nullptr || nRow > uint32_t(INT32_MAX))
        return -1;
    int32_t nText = -1;
    if (!C2DArray::ReadPlainNumber(pTable->CellAt(CPoint(0, int32_t(nRow))), nText))
        return -1;
    return nText;
}

void RemoveMagic(CGameEffect& effect, CGameSprite& target, RemoveByField remove, const char* pszTable)
{
    const uint32_t nKind = effect.GetParam2();
    const uint32_t nPower = effect.GetParam1();
    CGameEffectList& timed = target.GetTimedEffectList();
    CGameEffectList& equipped = target.GetEquippedEffectList();
    bool bTimedRemoved = false, bEquippedRemoved = false;
    const bool bTimedWeapon = (timed.*remove)(target, nKind, timed.GetCurrentPosition(), nPower, bTimedRemoved);
    const bool bEquippedWeapon =
        (equipped.*remove)(target, nKind, equipped.GetCurrentPosition(), nPower, bEquippedRemoved);
    if (bTimedWeapon || bEquippedWeapon) {
        // The weapon the magic made goes with it, its look with the others'.
        target.UnequipAll(true);
        target.DestroyItemInSlot(CGameSpriteEquipment::kCreatedWeaponSlot);
        target.EquipAll(true);
    }
    if (bTimedRemoved || bEquippedRemoved) {
        const int32_t nText = RemovalText(pszTable, nKind);
        if (nText != -1)
            PostSpriteMessage(new CMessageDisplayText(target.GetNameStrRef(), nText, target.GetNameColor(),
                                                      kRemovalTextColor, -1, target.GetId(), target.GetId()));
    }
    target.RequestColorEffectsReset(1);
    target.RequestColorRefresh(1);
    target.RequestColorSync(1);
    effect.SetRebuildRequest(true);
    effect.SetDone(true);
}

}  // namespace

int32_t CGameEffect220::ApplyEffect(CGameSprite& target)
{
    RemoveMagic(*this, target, &CGameEffectList::RemoveEffectsBySchool, "MSCHOOL");
    return 1;
}

int32_t CGameEffect221::ApplyEffect(CGameSprite& target)
{
    RemoveMagic(*this, target, &CGameEffectList::RemoveEffectsBySecondaryType, "MSECTYPE");
    return 1;
}

int32_t CGameEffect229::ApplyEffect(CGameSprite& target)
{
    RemoveMagic(*this, target, &CGameEffectList::RemoveStrongestBySchool, "MSCHOOL");
    return 1;
}

int32_t CGameEffect230::ApplyEffect(CGameSprite& target)
{
    RemoveMagic(*this, target, &CGameEffectList::RemoveStrongestBySecondaryType, "MSECTYPE");
    return 1;
}

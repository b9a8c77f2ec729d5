// The effects that act on what a creature already has: other effects taken
// out of its lists, charges drained from its items, memorised spells spent
// or given back, an item dropped.

#include "effects/GameEffectClasses.h"

#include <algorithm>

#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteEquipment.h"
#include "effects/GameEffectList.h"
#include "ui/GameButtonArray.h"

namespace {

constexpr uint16_t kOpcodePortraitIcon = 142;
constexpr uint16_t kOpcodeConfusion = 128;
constexpr uint16_t kOpcodeDisableButton = 144;
constexpr uint16_t kOpcodeStat70 = 165;
constexpr uint16_t kOpcodeSpellTurning = 206;
constexpr uint8_t kClassSorcerer = 19;       // spends level slots, not copies
constexpr uint16_t kCastable = 0x1;          // memorised entry flag
constexpr uint32_t kItemMovable = CItem::kMovable;  // ITM header flags
constexpr uint32_t kItemCritical = 0x1;
constexpr uint32_t kItemDrainable = 0x40;
constexpr uint32_t kInstanceNotMovable = CItem::kNotMovable;
constexpr int kMageLevels = 9, kPriestLevels = 7;

// The equipped list, then the timed list, each from its own position.
template <class Fn>
void ForBothLists(CGameSprite& target, Fn fn)
{
    for (CGameEffectList* pList : {&target.GetEquippedEffectList(), &target.GetTimedEffectList()})
        fn(*pList);
}

void RemoveFromBoth(CGameSprite& target, uint16_t nOpcode, uint32_t nParam2, const char* pszResRef)
{
    ForBothLists(target, [&](CGameEffectList& list) {
        list.RemoveEffects(target, nOpcode, list.GetCurrentPosition(), nParam2, pszResRef, false);
    });
}

// The memorised entry of a book (true: wizard) at a 1-based level.
CMemorizedSpell* Memorized(CGameSprite& target, bool bWizard, int nLevel, int nIndex)
{
    return bWizard ? target.GetMemorizedSpellMage(nLevel - 1, nIndex)
                   : target.GetMemorizedSpellPriest(nLevel - 1, nIndex);
}

CResRef SpellName(const CMemorizedSpell& spell)
{
    return CResRef().CopyResRef(reinterpret_cast<const uint8_t*>(spell.m_resRef));
}

}  // namespace

int32_t CGameEffect240::ApplyEffect(CGameSprite& target)
{
    RemoveFromBoth(target, kOpcodePortraitIcon, GetParam2(), nullptr);
    SetDone(true);
    return 1;
}

int32_t CGameEffect242::ApplyEffect(CGameSprite& target)
{
    RemoveFromBoth(target, kOpcodeConfusion, CGameEffectList::kAnyParam2, nullptr);
    SetDone(true);
    return 1;
}

int32_t CGameEffect266::ApplyEffect(CGameSprite& target)
{
    const CString strRes = GetResRef().GetResRefStr();
    RemoveFromBoth(target, kOpcodeSpellTurning, CGameEffectList::kAnyParam2, strRes);
    SetDone(true);
    return 1;
}

int32_t CGameEffect270::ApplyEffect(CGameSprite& target)
{
    target.GetDerivedStats().m_stat70 = 0;
    RemoveFromBoth(target, kOpcodeStat70, CGameEffectList::kAnyParam2, nullptr);
    SetDone(true);
    return 1;
}

int32_t CGameEffect279::ApplyEffect(CGameSprite& target)
{
    const uint32_t nButton = GetParam2();
    if (nButton >= uint32_t(CDerivedStats::kFlagCount))
        return 1;
    target.GetDerivedStats().m_flags[nButton] = 0;
    const CString strRes = GetResRef().GetResRefStr();
    RemoveFromBoth(target, kOpcodeDisableButton, nButton, strRes);
    SetDone(true);
    return 1;
}

// Stays in its list: what its source adds later goes at the next pass too.
int32_t CGameEffect321::ApplyEffect(CGameSprite& target)
{
    const CString strRes = GetResRef().GetResRefStr();
    const uint32_t nWhich = GetParam2();
    if (nWhich != 2)
        target.GetEquippedEffectList().RemoveEffectsBySource(
            target, target.GetEquippedEffectList().GetCurrentPosition(), strRes);
    if (nWhich != 1)
        target.GetTimedEffectList().RemoveEffectsBySource(target, target.GetTimedEffectList().GetCurrentPosition(),
                                                          strRes);
    return 1;
}

namespace {

// Whether the drain reaches an ability of the item: a magical ability
// (its first word 3 or 0x103) of a movable item marked 0x40 and
// without bit 0x1.
bool Drainable(const CItem& item, const uint8_t* pAbility)
{
    const uint16_t nWord = uint16_t(pAbility[0] | pAbility[1] << 8);
    const uint32_t dwFlags = item.GetFlags();
    return (nWord == 3 || nWord == 0x103) && (dwFlags & kItemMovable) != 0 && (dwFlags & kItemDrainable) != 0 &&
           (dwFlags & kItemCritical) == 0;
}

// Drains one slot's item; false once the item is used up (the slot is
// left then).
bool DrainSlot(CGameSprite& target, int nSlot, uint32_t nAmount)
{
    CItem* pItem = target.GetEquipment().m_items[nSlot];
    if (pItem == nullptr || pItem->GetMaxStackCount() > 1)
        return true;
    const int nAbilities = pItem->GetAbilityCount();
    for (int n = 0; n < nAbilities; n++) {
        const uint8_t* pAbility = pItem->GetAbility(n);
        if (pAbility == nullptr || !Drainable(*pItem, pAbility))
            continue;
        const int64_t nOld = pItem->GetUsageCount(n);
        const int64_t nNew = std::max<int64_t>(0, nOld - int64_t(nAmount));
        if (nNew >= nOld)
            continue;
        pItem->SetUsageCount(n, int32_t(nNew));
        if (target.OnItemDepleted(nSlot, n)) {
            for (int nButton = 0; nButton < 3; nButton++)
                target.AdjustQuickButtonCount(CAbilityId::OfItem(nSlot, nButton), 0, true, false);
            target.RestoreButtonBar(uint8_t(-1));
            return false;
        }
        target.AdjustQuickButtonCount(CAbilityId::OfItem(nSlot, 0), -1, false, false);
        target.RestoreButtonBar(uint8_t(-1));
        // The item may have changed under the call; read it again.
        pItem = target.GetEquipment().m_items[nSlot];
        if (pItem == nullptr)
            return false;
    }
    return true;
}

}  // namespace

int32_t CGameEffect243::ApplyEffect(CGameSprite& target)
{
    for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots; nSlot++)
        (void)DrainSlot(target, nSlot, GetParam1());
    SetDone(true);
    return 1;
}

int32_t CGameEffect244::ApplyEffect(CGameSprite& target)
{
    const int64_t nWanted = int32_t(GetParam1());
    const bool bSlots = target.GetAIType().GetClass() == kClassSorcerer;
    int64_t nCount = 0;
    for (int nLevel = kMageLevels; nLevel >= 1 && nCount < nWanted; nLevel--) {
        for (int n = 0; nCount < nWanted; n++) {
            CMemorizedSpell* pSpell = Memorized(target, true, nLevel, n);
            if (pSpell == nullptr)
                break;
            if ((pSpell->m_wFlags & kCastable) == 0)
                continue;
            if (bSlots)
                target.SpendMageLevelSlot(nLevel, CResRef(), true);
            else
                pSpell->m_wFlags = uint16_t(pSpell->m_wFlags & ~kCastable);
            nCount++;
        }
    }
    SetDone(true);
    return 1;
}

int32_t CGameEffect261::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    const uint32_t nBook = GetParam2();
    if (nBook > 1)
        return 1;
    const bool bWizard = nBook == 0;
    const int64_t nTop = std::min<int64_t>(int32_t(GetParam1()), bWizard ? kMageLevels : kPriestLevels);
    const bool bSlots = target.GetAIType().GetClass() == kClassSorcerer;
    for (int nLevel = int(nTop); nLevel >= 1; nLevel--) {
        for (int n = 0;; n++) {
            CMemorizedSpell* pSpell = Memorized(target, bWizard, nLevel, n);
            if (pSpell == nullptr)
                break;
            if ((pSpell->m_wFlags & kCastable) != 0)
                continue;
            if (bSlots) {
                target.RestoreMageLevelSlot(nLevel, CResRef(), true);
                return 1;
            }
            pSpell->m_wFlags = uint16_t(pSpell->m_wFlags | kCastable);
            CResRef name = SpellName(*pSpell);
            name.MakeUpper();
            target.AdjustQuickButtonCount(CAbilityId::OfSpell(name), 1, false, false);
            target.RestoreButtonBar(uint8_t(-1));
            return 1;
        }
    }
    return 1;
}

int32_t CGameEffect264::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    const bool bWeapons = GetParam2() == 1;
    const int nFirst = bWeapons ? CGameSpriteEquipment::kWeaponFirst : 0;
    const int nLast = bWeapons ? CGameSpriteEquipment::kWeaponLast : CGameSpriteEquipment::kSlots - 1;
    for (int nSlot = nFirst; nSlot <= nLast; nSlot++) {
        const CItem* pItem = target.GetEquipment().m_items[nSlot];
        if (pItem == nullptr || nSlot == CGameSpriteEquipment::kFistSlot)
            continue;
        const uint32_t dwFlags = pItem->GetFlags();
        if ((dwFlags & kItemMovable) == 0 || (dwFlags & kItemCritical) != 0 ||
            (pItem->GetInstanceFlags() & kInstanceNotMovable) != 0)
            continue;
        (void)target.DropItemToGround(int16_t(nSlot), -1, -1);
        return 1;
    }
    return 1;
}

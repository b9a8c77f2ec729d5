// The weapons a creature picks by itself: its most damaging melee weapon,
// a ranged weapon with ammunition that fits, the fullest quiver for a
// launcher, and what happens to an item once its charges or its stack are
// used up (it vanishes, turns into its replacement, or stays).
#include <SDL.h>

#include <vector>

#include "app/Mesoth.h"
#include "app/ScreenBase.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteEffectPass.h"
#include "foundation/ByteOrder.h"
#include "messages/GameMessages.h"

namespace {

// Names unique to this file: several files of the folder may share one
// translation unit.
constexpr uint16_t kChoiceShieldCategory = 12;
constexpr uint8_t kChoiceAbilityMelee = 1;
constexpr int32_t kChoiceWeaponButtons = 1;           // button location of the weapon buttons
constexpr uint16_t kChoiceEveryAbility = 0xFFFF;
// Ability fields.
constexpr int kChoiceDiceSides = 0x16;
constexpr int kChoiceDiceCount = 0x18;
constexpr int kChoiceDamageBonus = 0x1A;
// What a spent ability does to its item.
constexpr uint16_t kDepletionVanishes = 1;
constexpr uint16_t kDepletionReplaced = 2;
constexpr uint16_t kTriggerItemUsedUp = 9;
constexpr uint8_t kBarSpecialAbilities = 101;
constexpr uint8_t kBarSaved = 255;
constexpr const char* kUsedUpSound = "EFF_M02";

int32_t AbilityDamage(const uint8_t* pAbility)
{
    return int32_t(pAbility[kChoiceDiceCount]) * int32_t(pAbility[kChoiceDiceSides]) +
           int32_t(int16_t(ReadLE16(pAbility + kChoiceDamageBonus)));
}

bool IsRangedAbility(const uint8_t* pAbility)
{
    return pAbility != nullptr && pAbility[0] == CGameSprite::kAbilityRanged;
}

bool IsTwoHandedItem(const CItem* pItem) { return pItem != nullptr && (pItem->GetFlags() & CItem::kTwoHanded) != 0; }

// Named only when an item is used up: most uses leave charges.
CResRef UsedUpSoundName()
{
    CResRef name;
    name = kUsedUpSound;
    return name;
}

}  // namespace

int16_t CGameSprite::EquipBestMeleeWeapon()
{
    if (m_equipment.m_items[CGameSpriteEquipment::kCreatedWeaponSlot] != nullptr)
        return kActionFailed;
    int32_t nBest = 0;
    int nSlot = -1;
    int nAbility = 0;
    for (int n = CGameSpriteEquipment::kWeaponFirst; n <= CGameSpriteEquipment::kWeaponLast; n++) {
        const CItem* pItem = m_equipment.m_items[n];
        if (pItem == nullptr)
            continue;
        const int nCount = pItem->GetAbilityCount();
        for (int a = 0; a < nCount; a++) {
            const uint8_t* pAbility = pItem->GetAbility(a);
            // At or above the best so far: an equal weapon in a later slot
            // wins.
            if (pAbility == nullptr || pAbility[0] != kChoiceAbilityMelee || AbilityDamage(pAbility) < nBest)
                continue;
            nBest = AbilityDamage(pAbility);
            nSlot = n;
            nAbility = a;
        }
    }
    if (nSlot == -1)
        SelectWeaponAbility(CGameSpriteEquipment::kFistSlot, 0, 1, 1);
    else
        SelectWeaponAbility(uint8_t(nSlot), uint16_t(nAbility), 1, 1);
    return kActionDone;
}

// The weapon button of a launcher's slot shows the ammunition now chosen.
void CGameSprite::SetLauncherAmmunitionButton(int nQuiver, int nLauncherSlot)
{
    if (nLauncherSlot < CGameSpriteEquipment::kWeaponFirst || nLauncherSlot > CGameSpriteEquipment::kWeaponLast)
        return;
    const CButtonList buttons = GetItemAbilityButtonList(nQuiver, kChoiceWeaponButtons, kChoiceEveryAbility);
    if (!buttons.empty())
        SetQuickWeaponButton(nLauncherSlot - CGameSpriteEquipment::kWeaponFirst, buttons.front());
}

int16_t CGameSprite::EquipRangedWeapon()
{
    if (m_equipment.m_items[CGameSpriteEquipment::kCreatedWeaponSlot] != nullptr)
        return kActionFailed;
    const CItem* pOffHand = m_equipment.m_items[CGameSpriteEquipment::kOffHandSlot];
    if (pOffHand != nullptr && pOffHand->GetItemType() != kChoiceShieldCategory)
        return kActionFailed;
    const bool bShield = pOffHand != nullptr;

    if (IsInParty(GetId())) {
        const CItem* pSelected = m_equipment.m_items[m_equipment.m_selectedWeapon];
        if (pSelected != nullptr && IsRangedAbility(pSelected->GetAbility(m_equipment.m_selectedWeaponAbility)))
            return kActionDone;
    }

    for (int nQuiver = CGameSpriteEquipment::kQuiverFirst; nQuiver <= CGameSpriteEquipment::kQuiverLast; nQuiver++) {
        const CItem* pItem = m_equipment.m_items[nQuiver];
        const uint8_t* pAbility = pItem != nullptr ? pItem->GetAbility(0) : nullptr;
        if (!IsRangedAbility(pAbility) || !IsMatchingLauncher(pAbility, nullptr))
            continue;
        // A shield leaves one hand free: neither two-handed ammunition nor
        // ammunition for a two-handed launcher can be used.
        int32_t nHeldAt = 0;
        if (bShield && (IsTwoHandedItem(pItem) || IsTwoHandedItem(GetLauncher(pAbility, nHeldAt))))
            continue;
        const int32_t nLauncherSlot = GetLauncherSlot(nQuiver, 0);
        SelectWeaponAbility(uint8_t(nQuiver), 0, 1, 1);
        SetLauncherAmmunitionButton(nQuiver, nLauncherSlot);
        RestoreButtonBar(kBarSaved);
        return kActionDone;
    }

    for (int nSlot = CGameSpriteEquipment::kWeaponFirst; nSlot <= CGameSpriteEquipment::kWeaponLast; nSlot++) {
        const CItem* pItem = m_equipment.m_items[nSlot];
        const uint8_t* pAbility = pItem != nullptr ? pItem->GetAbility(0) : nullptr;
        if (!IsRangedAbility(pAbility) || (bShield && IsTwoHandedItem(pItem)) || !IsMatchingLauncher(pAbility, nullptr))
            continue;
        SelectWeaponAbility(uint8_t(nSlot), 0, 1, 1);
        return kActionDone;
    }

    EquipBestMeleeWeapon();
    return kActionDone;
}

void CGameSprite::SelectAmmunitionFor(const CItem* pLauncher, const CResRef& ammunition)
{
    int nBest = -1;
    uint16_t nMost = 0;
    for (int nSlot = CGameSpriteEquipment::kQuiverFirst; nSlot <= CGameSpriteEquipment::kQuiverLast; nSlot++) {
        const CItem* pItem = m_equipment.m_items[nSlot];
        if (pItem == nullptr || (!ammunition.IsEmpty() && !(pItem->GetResRef() == ammunition)))
            continue;
        const uint8_t* pAbility = pItem->GetAbility(0);
        int32_t nLauncherSlot = 0;
        if (!IsRangedAbility(pAbility) || pLauncher == nullptr || GetLauncher(pAbility, nLauncherSlot) != pLauncher)
            continue;
        const uint16_t nUses = pItem->GetUsageCount(0);
        if (nBest == -1 || nUses > nMost)
            nBest = nSlot, nMost = nUses;
    }
    if (nBest == -1) {
        EquipBestMeleeWeapon();
        return;
    }
    SelectWeaponAbility(uint8_t(nBest), 0, 1, 1);
    for (int nSlot = CGameSpriteEquipment::kWeaponFirst; nSlot <= CGameSpriteEquipment::kWeaponLast; nSlot++) {
        if (m_equipment.m_items[nSlot] != pLauncher)
            continue;
        const CButtonList buttons = GetItemAbilityButtonList(nBest, kChoiceWeaponButtons, kChoiceEveryAbility);
        if (!buttons.empty()) {
            SetQuickWeaponButton(nSlot - CGameSpriteEquipment::kWeaponFirst, buttons.front());
            AdjustQuickButtonCount(CAbilityId(), 0, false, false);
            RestoreButtonBar(kBarSaved);
        }
        break;
    }
}

// The weapon that was in use is gone: the best melee weapon, or more of
// the same ammunition for the launcher that shot it.
void CGameSprite::ReselectAfterUsedUp(int32_t nLauncherSlot, const CResRef& name)
{
    if (nLauncherSlot < 0 || nLauncherSlot >= CGameSpriteEquipment::kSlots)
        EquipBestMeleeWeapon();
    else
        SelectAmmunitionFor(m_equipment.m_items[nLauncherSlot], name);
}

// Takes the item of a slot off: the fist in place of the selected weapon,
// else its worn effects. The fist is chosen whatever the old weapon's
// lock, since the old weapon is about to go.
void CGameSprite::PutAsideUsedUp(int nSlot, int nSelected)
{
    if (nSlot == nSelected)
        SelectWeaponAbility(CGameSpriteEquipment::kFistSlot, 0, 0, 1);
    else
        UnequipSlot(nSlot);
}

void CGameSprite::PostItemUsedUpTrigger(const CResRef& name)
{
    CScriptTrigger trigger(kTriggerItemUsedUp, 0);
    if (!name.IsEmpty())
        trigger.SetString1(name.GetResRefStr());
    PostMessage(new CMessageAddTrigger(trigger, GetId(), GetId()));
}

bool CGameSprite::OnItemDepleted(int nSlot, int nAbility)
{
    const int nSelected = m_equipment.m_selectedWeapon;
    const int32_t nLauncher = GetLauncherSlot(nSelected, m_equipment.m_selectedWeaponAbility);
    if (g_pMesoth != nullptr)
        if (auto* pScreen = dynamic_cast<CScreenBase*>(g_pMesoth->GetActiveEngine()))
            pScreen->OnCharacterItemsChanged(GetId());

    CItem* pItem = nSlot >= 0 && nSlot < CGameSpriteEquipment::kSlots ? m_equipment.m_items[nSlot] : nullptr;
    if (pItem == nullptr) {
        PostItemUsedUpTrigger(CResRef());
        return false;
    }
    const uint8_t* pAbility = pItem->GetAbility(nAbility);
    if (pAbility == nullptr) {
        if (nAbility != 0) {
            PostItemUsedUpTrigger(pItem->GetResRef());
            return false;
        }
        // An item without abilities is used up as a whole.
        if (pItem->GetMaxStackCount() < 2)
            PlaySoundAtPosition(UsedUpSoundName());
        PutAsideUsedUp(nSlot, nSelected);
        const CResRef name = pItem->GetResRef();
        // Putting it aside may have run effects that moved it.
        if (m_equipment.m_items[nSlot] == pItem) {
            delete pItem;
            m_equipment.m_items[nSlot] = nullptr;
        }
        if (nSlot == nSelected)
            ReselectAfterUsedUp(nLauncher, name);
        RestoreButtonBar(kBarSpecialAbilities);
        RestoreButtonBar(kBarSaved);
        return true;
    }

    const uint16_t nMaxCharges = ReadLE16(pAbility + kAbilityCharges);
    const uint16_t nBehaviour = ReadLE16(pAbility + kAbilityDepletion);
    // A count of -1 on a charged item that vanishes is as good as none.
    if (int16_t(pItem->GetUsageCount(nAbility)) == -1 && nMaxCharges != 0 && nBehaviour == kDepletionVanishes)
        pItem->SetUsageCount(nAbility, 0);
    if (pItem->GetUsageCount(nAbility) != 0 || nMaxCharges == 0)
        return false;

    CResRef name = pItem->GetResRef();
    if (nBehaviour == kDepletionVanishes) {
        if (pItem->GetMaxStackCount() < 2)
            PlaySoundAtPosition(UsedUpSoundName());
        PutAsideUsedUp(nSlot, nSelected);
        if (m_equipment.m_items[nSlot] == pItem) {
            delete pItem;
            m_equipment.m_items[nSlot] = nullptr;
        }
        if (nSlot == nSelected)
            ReselectAfterUsedUp(nLauncher, name);
    } else if (nBehaviour == kDepletionReplaced) {
        const CResRef replacement = pItem->GetReplacementItem();
        PutAsideUsedUp(nSlot, nSelected);
        if (m_equipment.m_items[nSlot] == pItem) {
            if (replacement.IsEmpty()) {
                delete pItem;
                m_equipment.m_items[nSlot] = nullptr;
            } else {
                pItem->SetResRef(replacement);
                name = replacement;
            }
        }
        if (nSlot == nSelected)
            ReselectAfterUsedUp(nLauncher, name);
    }
    PostItemUsedUpTrigger(name);
    RestoreButtonBar(kBarSpecialAbilities);
    RestoreButtonBar(kBarSaved);
    return true;
}

// Effects that make, destroy, replace and free the items a creature holds.
// Each acts once; an item bound to the effect's time carries it as its
// expiry, which the creature's item handling counts down.

#include "effects/GameEffectClasses.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteEffectPass.h"
#include "creature/SpriteEquipment.h"
#include "effects/GameEffectList.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "multiplayer/PacketAccess.h"
#include "resource/Res.h"
#include "ui/GameButtonArray.h"

namespace {

constexpr int kSlots = CGameSpriteEquipment::kSlots;
constexpr int kShieldSlot = 9;
constexpr int kArmourLast = 9;
constexpr int kGeneralFirst = 18, kGeneralLast = 33;
constexpr int kQuickItemFirst = 15;
constexpr int kCreatedWeaponSlot = CGameSpriteEquipment::kCreatedWeaponSlot;
constexpr uint16_t kItemTypeShield = 12;
constexpr int32_t kResTypeItem = 1005;
constexpr uint16_t kTimingPermanent = 1;
constexpr uint16_t kOpcodeDestroyItem = 123;
constexpr uint16_t kOpcodeCurseBinding = 283;
constexpr uint32_t kTicksPerSecond = 15;
constexpr uint16_t kNoExpiry = 0xFFFF;

// What is left of the effect's time in seconds (unsigned; the count wraps
// as the stored end does), before the raise to 1.
uint32_t SecondsLeft(const CGameEffect& effect)
{
    return (effect.GetDuration() - WorldTime()) / kTicksPerSecond;
}

uint16_t ExpiryLeft(const CGameEffect& effect)
{
    const uint32_t n = SecondsLeft(effect);
    return uint16_t(n == 0 ? 1 : n);
}

CResRef ResRefOfName(const char* pName)
{
    return CResRef().CopyResRef(reinterpret_cast<const uint8_t*>(pName));
}

CItem* NewItem(const CResRef& name, uint32_t n1, uint32_t n2, uint32_t n3)
{
    return new CItem(name, uint16_t(n1), uint16_t(n2), uint16_t(n3), 0, 0);
}

// The first slot whose item has the name; -1 for none.
int FindItemSlot(CGameSprite& target, const CResRef& name)
{
    CItem* const* items = target.GetEquipment().m_items;
    for (int n = 0; n < kSlots; n++)
        if (items[n] != nullptr && items[n]->GetResRef() == name)
            return n;
    return -1;
}

// The slots as they now stand, for the other players: outside a session
// there is no one to tell.
void PostEquipment(CGameSprite& target)
{
    if (packet_access::SessionOpen())
        PostSpriteMessage(new CMessageEquipmentState(&target, target.GetId(), target.GetId()));
}

bool IsPartyMember(const CGameSprite& target)
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetPartySlot(target.GetId()) != -1;
}

// The choice among the candidate items: a generator of its own, seeded
// from the calendar time, so that the shared sequence of rolls stays put.
uint32_t CandidateDraw()
{
    const auto nNow = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    std::minstd_rand generator{uint32_t(nNow)};
    return uint32_t(generator());
}

}  // namespace

int32_t CGameEffectCreateWeapon::ApplyEffect(CGameSprite& target)
{
    const uint16_t nExpiry = ExpiryLeft(*this);
    const uint32_t nCharges = GetParam1() & 0xFFFF;
    CItem* pItem = NewItem(GetResRef(), nCharges, nCharges, nCharges);
    if (pItem == nullptr)
        return 1;
    CGameSpriteEquipment& equipment = target.GetEquipment();
    target.DestroyItemInSlot(kCreatedWeaponSlot);
    equipment.m_items[kCreatedWeaponSlot] = pItem;
    target.SelectWeaponAbility(uint8_t(kCreatedWeaponSlot), 0, 1, 1);
    const CItem* pShield = equipment.m_items[kShieldSlot];
    if (pShield != nullptr && pShield->GetItemType() != kItemTypeShield)
        target.UnequipSlot(kShieldSlot);
    if (GetTimingMode() != kTimingPermanent)
        pItem->SetExpiry(nExpiry);
    target.RestoreButtonBar(101);
    target.RestoreButtonBar(255);
    SetDone(true);
    return 1;
}

int32_t CGameEffectDestroyWeapon::ApplyEffect(CGameSprite& target)
{
    target.RequestColorEffectsReset(1);
    target.RequestColorRefresh(1);
    target.RequestColorSync(1);
    const int nSlot = FindItemSlot(target, GetResRef());
    if (nSlot != -1) {
        target.DestroyItemInSlot(nSlot);
        if (nSlot >= CGameSpriteEquipment::kWeaponFirst && nSlot <= CGameSpriteEquipment::kWeaponLast)
            target.SetQuickWeaponButton(nSlot - CGameSpriteEquipment::kWeaponFirst, CButtonData());
        target.RestoreButtonBar(101);
        target.RestoreButtonBar(255);
        target.SetStateMessagePending();
        switch (GetParam1()) {
        case 0: PlaySoundAtTarget("EFF_M02", target); break;
        case 1: PlaySoundAtTarget("AMB_D02B", target); break;
        case 2: PlaySoundAtTarget(GetRecord().m_resRef2, target); break;
        default: break;
        }
        if (IsPartyMember(target))
            target.AutoPause(1);
    }
    target.SetStateMessagePending();
    SetDone(true);
    return 1;
}

int32_t CGameEffectCreateItem::ApplyEffect(CGameSprite& target)
{
    const uint16_t nExpiry = ExpiryLeft(*this);
    if (!ResourceExists(GetResRef(), kResTypeItem)) {
        SetDone(true);
        return 1;
    }
    const CEffectRecord& record = GetRecord();
    const CResRef second = ResRefOfName(record.m_resRef2);
    const CResRef third = ResRefOfName(record.m_resRef3);
    const uint32_t nCount = !second.IsEmpty() ? (!third.IsEmpty() ? 3 : 2) : 1;
    const uint32_t k = nCount == 1 ? 1 : CandidateDraw() % nCount + 1;
    CItem* pItem = k == 1   ? NewItem(GetResRef(), GetParam1(), record.m_nParam3, record.m_nParam4)
                   : k == 2 ? NewItem(second, record.m_nParam3, 0, 0)
                            : NewItem(third, record.m_nParam4, 0, 0);
    if (pItem == nullptr)
        return 1;
    const uint16_t nTiming = GetTimingMode();
    if (nTiming != 1 && nTiming != 4 && nTiming != 7 && nTiming != 9) {
        if (GetOpcode() == 255)
            pItem->SetExpiry(kNoExpiry);
        else
            pItem->SetExpiry(nExpiry);
    }
    target.GiveItem(pItem, 1, 0, 0, 0);
    PostEquipment(target);
    SetDone(true);
    return 1;
}

int32_t CGameEffectDestroyItem::ApplyEffect(CGameSprite& target)
{
    const int nSlot = FindItemSlot(target, GetResRef());
    if (nSlot != -1) {
        target.DestroyItemInSlot(nSlot);
        for (int nAbility = 0; nAbility < 3; nAbility++)
            target.AdjustQuickButtonCount(CAbilityId::OfItem(nSlot, nAbility), 0, true, false);
        target.RestoreButtonBar(255);
    }
    target.SetStateMessagePending();
    SetDone(true);
    return 1;
}

int32_t CGameEffectReplaceItem::ApplyEffect(CGameSprite& target)
{
    // The slot comes from a stored record: one outside the equipment ends
    // the effect without change.
    const uint32_t nSlot = GetParam1();
    if (nSlot >= uint32_t(kSlots)) {
        SetDone(true);
        return 1;
    }
    CItemEffectRecord destroy;
    InitItemEffect(destroy, kOpcodeDestroyItem);
    destroy.m_nTiming = 4;
    destroy.m_nDuration = SecondsLeft(*this);
    std::memcpy(destroy.m_resRef, GetRecord().m_resRef, sizeof destroy.m_resRef);
    destroy.m_nProbUpper = 100;
    CItem* pItem = NewItem(GetResRef(), 0, 0, 0);
    if (pItem == nullptr)
        return 1;
    CItem*& pSlot = target.GetEquipment().m_items[nSlot];
    if (pSlot != nullptr) {
        target.UnequipSlot(int(nSlot));
        delete pSlot;
    }
    pSlot = pItem;
    if (nSlot <= uint32_t(kArmourLast))
        target.EquipArmorSlot(int(nSlot));
    if (GetTimingMode() != kTimingPermanent)
        target.AddEffect(CGameEffect::DecodeEffect(destroy, target.GetPosition(), target.GetId(), CPoint(-1, -1), -1),
                         1, 1, 1);
    SetDone(true);
    return 1;
}

namespace {

// Where a cursed item goes: a member's first empty general slot, another
// creature's first empty slot from 34 down to 15; -1 for none.
int CurseFreeSlot(CGameSprite& target, bool bMember)
{
    CItem* const* items = target.GetEquipment().m_items;
    if (bMember) {
        for (int n = kGeneralFirst; n <= kGeneralLast; n++)
            if (items[n] == nullptr)
                return n;
        return -1;
    }
    for (int n = kCreatedWeaponSlot; n >= kQuickItemFirst; n--)
        if (items[n] == nullptr)
            return n;
    return -1;
}

}  // namespace

int32_t CGameEffectRemoveCurse::ApplyEffect(CGameSprite& target)
{
    CGameSpriteEquipment& equipment = target.GetEquipment();
    const int nSelected = equipment.m_selectedWeapon;
    const int nLauncher = target.GetLauncherSlot(nSelected, equipment.m_selectedWeaponAbility);
    const bool bMember = IsPartyMember(target);
    bool bReselect = false;
    for (int nSlot = 0; nSlot < kSlots; nSlot++) {
        CItem* pItem = equipment.m_items[nSlot];
        if (pItem == nullptr || (pItem->GetFlags() & CItem::kCursed) == 0)
            continue;
        if (nSlot < 10)
            target.UnequipSlot(nSlot);
        if (nSlot == nSelected) {
            target.UnequipSlot(nSlot);
            target.AdjustQuickButtonCount(CAbilityId::OfItem(nSlot, equipment.m_selectedWeaponAbility), 0, true,
                                          false);
            target.RestoreButtonBar(255);
            bReselect = true;
        }
        if (nSlot == nLauncher) {
            target.UnequipSlot(nSlot);
            bReselect = true;
        }
        equipment.m_items[nSlot] = nullptr;
        const int nFree = CurseFreeSlot(target, bMember);
        if (nFree != -1)
            equipment.m_items[nFree] = pItem;
        else
            target.DropItem(pItem);
    }
    if (bReselect)
        target.GetBestWeaponSlot();
    for (CGameEffectList* pList : {&target.GetEquippedEffectList(), &target.GetTimedEffectList()})
        pList->RemoveEffects(target, kOpcodeCurseBinding, pList->GetCurrentPosition());
    PostEquipment(target);
    SetDone(true);
    return 1;
}

// Whether a character may use an item and hold it in an equipment slot, and
// the exchange of the hand with an equipment slot. The two use tests run
// their steps in different orders on purpose: the check-only verdict of the
// screens skips the minimums for characters that may use any item, the
// exchange does not.

#include <cstring>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/ClassParts.h"
#include "game/VisGame.h"

namespace {

constexpr uint32_t kStrrefNoFit = 9375;
constexpr uint32_t kStrrefTwoHandedShield = 9380;
constexpr uint32_t kStrrefOffHandTwoHanded = 9381;
constexpr uint32_t kStrrefCannotUse = 9382;
constexpr uint32_t kStrrefSlot34Locked = 10141;
constexpr uint32_t kStrrefSlot34Shape = 61433;
constexpr uint32_t kStrrefCursed = 16304;
constexpr uint32_t kStrrefQuickIdentify = 17316;
constexpr uint32_t kStrrefQuickNoAbility = 17317;
constexpr uint32_t kStrrefSecondLauncher = 19748;
constexpr uint32_t kStrrefExclusive = 20685;
constexpr uint32_t kStrrefOtherPlayer = 20695;
constexpr uint32_t kStrrefTwoHandedOffHand = 26342;
constexpr uint32_t kStrrefOffHandRanged = 54358;
constexpr uint32_t kStrrefOffHandLauncher = 54361;
constexpr uint32_t kStrrefRangedOffHand = 54368;
constexpr uint32_t kStrrefLauncherOffHand = 54370;
constexpr uint32_t kStrrefOffHandNoRanged = 55651;
constexpr uint32_t kStrrefBattle = 62024;

constexpr int16_t kArmorSlot = 1;
constexpr int16_t kShieldSlot = 9;
constexpr int16_t kFistSlot = 10;
constexpr int16_t kLockingSlot = 34;
constexpr int16_t kFirstWeapon = 35;
constexpr int16_t kLastWeapon = 38;
constexpr int kSlotCount = CGameSpriteEquipment::kSlots;
constexpr uint16_t kShield = 12;
constexpr uint8_t kAbilityRanged = 2;
constexpr uint8_t kAbilityLauncher = 4;

bool IsWeaponCategory(uint16_t c)
{
    return (c >= 16 && c <= 27) || c == 29 || c == 30;
}

bool IsLauncher(uint16_t c)
{
    return c == 15 || c == 18 || c == 27;
}

bool InList(uint16_t c, std::initializer_list<uint16_t> list)
{
    for (uint16_t n : list)
        if (n == c)
            return true;
    return false;
}

// The categories a slot takes when the item's type names no slot of its own.
bool SlotTakesCategory(int16_t nSlot, uint16_t c)
{
    static constexpr uint16_t kWorn[9] = {1, 2, 3, 4, 32, 6, 7, 10, 10};
    if (nSlot >= 0 && nSlot <= 8)
        return c == kWorn[nSlot];
    if (nSlot == kShieldSlot)
        return c == kShield || IsWeaponCategory(c);
    if (nSlot >= 11 && nSlot <= 14)
        return InList(c, {5, 14, 31});
    if (nSlot >= 15 && nSlot <= 17)
        return InList(c, {0, 8, 9, 11, 13, 35});
    if (nSlot >= kFirstWeapon && nSlot <= kLastWeapon)
        return c == 15 || IsWeaponCategory(c);
    return nSlot >= 18 && nSlot <= kLockingSlot;
}

// Whether the item fits the slot: by the slot its type names (T), or by
// the slot's categories when it names none (-1).
bool FitsSlot(int16_t nSlot, uint16_t c, int32_t nTypeSlot)
{
    if (nTypeSlot == -1)
        return SlotTakesCategory(nSlot, c);
    if ((nSlot >= 0 && nSlot <= kShieldSlot) || (nSlot >= 15 && nSlot <= 17))
        return nTypeSlot == nSlot;
    if (nSlot >= 11 && nSlot <= 14)
        return nTypeSlot == 11;
    if (nSlot >= kFirstWeapon && nSlot <= kLastWeapon)
        return nTypeSlot == kFirstWeapon;
    return nSlot >= 18 && nSlot <= kLockingSlot;
}

bool HasAbilityOfType(const CItem& item, uint8_t nType)
{
    for (int n = 0; n < item.GetAbilityCount(); n++) {
        const uint8_t* pAbility = item.GetAbility(n);
        if (pAbility != nullptr && pAbility[0] == nType)
            return true;
    }
    return false;
}

bool IsTwoHanded(const CItem* pItem)
{
    return pItem != nullptr && (pItem->GetFlags() & CItem::kTwoHanded) != 0;
}

// The usability bit of each race byte (1..7); a half-orc has the human's.
uint32_t RaceBit(uint8_t nRace)
{
    static constexpr uint32_t kBits[8] = {0, 0x8000000, 0x800000, 0x2000000, 0x1000000, 0x4000000, 0x10000000,
                                          0x8000000};
    return nRace < 8 ? kBits[nRace] : 0;
}

// The launcher among the weapon slots that ability 0 of the item needs.
int16_t FindLauncherSlot(CGameSprite* pSprite, const CItem& item)
{
    static constexpr uint16_t kKinds[4] = {0, 15, 27, 18};
    const uint8_t* pAbility = item.GetAbility(0);
    if (pAbility == nullptr || pAbility[0x10] == 0 || pAbility[0x10] > 3)
        return -1;
    for (int16_t n = kFirstWeapon; n <= kLastWeapon; n++) {
        const CItem* pLauncher = pSprite->GetEquipment().m_items[n];
        if (pLauncher != nullptr && pLauncher->GetItemType() == kKinds[pAbility[0x10]])
            return n;
    }
    return -1;
}

// Refusal bookkeeping of the slot rules: a later refusal's message
// replaces an earlier one.
struct CVerdict {
    bool bOk = true;
    uint32_t& nStrref;
    void Refuse(uint32_t n) { bOk = false, nStrref = n; }
};

}  // namespace

uint32_t CVisGame::IsClassBarred(uint8_t nClass, uint32_t u, uint32_t dwFlags)
{
    static constexpr uint32_t kBits[21] = {0, 0x40000, 0x800, 0x80, 0x400000, 0x40, 0x100000, 0x2000, 0x4000,
                                           0x20000, 0x10000, 0x40000000, 0x200000, 0x80000, 0x100, 0x200, 0x1000,
                                           0x8000, 0x400, 0x40000, 0x20000000};
    if (nClass == 0 || nClass > 20)
        return 0;
    uint32_t dwBits = kBits[nClass];
    // Fallen paladins and rangers are barred as fighters as well.
    if ((nClass == 6 && (dwFlags & 0x200) != 0) || ((nClass == 12 || nClass == 18) && (dwFlags & 0x400) != 0))
        dwBits |= 0x800;
    return u & dwBits;
}

bool CVisGame::CheckClassUsability(CItem* pItem, uint8_t nClass, uint8_t nCurrent, uint8_t nFormer,
                                   bool bFormerActive, uint32_t& nStrref, uint32_t dwCreatureFlags)
{
    uint32_t u = pItem->GetUsability();
    bool bRefused = IsClassBarred(nClass, u, dwCreatureFlags) != 0;
    if (nCurrent != nFormer && !bRefused)
        bRefused = IsClassBarred(nCurrent, u, dwCreatureFlags) != 0 && !bFormerActive;
    if (bRefused)
        nStrref = kStrrefCannotUse;
    return !bRefused;
}

namespace {

// Steps a to d, which both use tests share: the item's use conditions (an
// item keeps none so far), alignment, race and kit.
bool SharedUseSteps(CGameSprite* pSprite, CItem* pItem, uint32_t& nStrref)
{
    bool bOk = true;
    CObjectSpecifier type = pSprite->GetAIType();
    uint32_t u = pItem->GetUsability();
    if (CGameRules::IsAlignmentAllowed(int32_t(u), type.GetAlignment()) == 0)
        bOk = false, nStrref = kStrrefCannotUse;
    if ((u & RaceBit(type.GetRace())) != 0)
        bOk = false, nStrref = kStrrefCannotUse;
    if (bOk && (pItem->GetKitUsability() & pSprite->GetKit()) != 0)
        bOk = false, nStrref = kStrrefCannotUse;
    return bOk;
}

bool ClassTest(CVisGame& game, CGameSprite* pSprite, CItem* pItem, uint32_t& nStrref)
{
    CObjectSpecifier type = pSprite->GetAIType();
    class_parts::CSplit split = class_parts::Split(type);
    return game.CheckClassUsability(pItem, type.GetClass(), split.nCurrent, split.nFormer, split.bFormerCounts,
                                    nStrref, pSprite->GetFlags());
}

bool UsesAnyItem(CGameSprite* pSprite)
{
    return pSprite->GetActiveStats().GetStat(191) != 0;
}

}  // namespace

bool CVisGame::CheckMinimums(CGameSprite* pSprite, CItem* pItem, uint32_t& nStrref)
{
    const CDerivedStats& stats = pSprite->GetActiveStats();
    struct CMinimum {
        int32_t nHave;
        int32_t nNeed;
        uint32_t nStrref;
    };
    const CMinimum minimums[] = {
        {stats.GetAverageLevel(pSprite->GetAIType().GetClass()), pItem->GetMinLevel(), 48811},
        {int16_t(stats.GetStat(36)), pItem->GetMinStrength(), 48805},
        {int16_t(stats.GetStat(37)), pItem->GetMinStrengthBonus(), 48805},
        {int16_t(stats.GetStat(38)), pItem->GetMinIntelligence(), 48806},
        {int16_t(stats.GetStat(40)), pItem->GetMinDexterity(), 48810},
        {int16_t(stats.GetStat(39)), pItem->GetMinWisdom(), 48808},
        {int16_t(stats.GetStat(41)), pItem->GetMinConstitution(), 48807},
        {int16_t(stats.GetStat(42)), pItem->GetMinCharisma(), 48809},
    };
    bool bOk = true;
    for (const CMinimum& m : minimums)
        if (m.nHave < m.nNeed)
            bOk = false, nStrref = m.nStrref;
    return bOk;
}

bool CVisGame::CanCreatureUseItem(CGameSprite* pSprite, CItem* pItem, uint32_t& nStrref)
{
    if (pItem == nullptr)
        return true;
    bool bOk = SharedUseSteps(pSprite, pItem, nStrref);
    if (bOk)
        bOk = CheckMinimums(pSprite, pItem, nStrref);
    if (bOk && !ClassTest(*this, pSprite, pItem, nStrref) && !UsesAnyItem(pSprite))
        bOk = false;
    if (UsesAnyItem(pSprite))
        bOk = true;
    return bOk;
}

bool CVisGame::UseTestForMove(CGameSprite* pSprite, CItem* pItem, uint32_t& nStrref)
{
    if (pItem == nullptr)
        return true;
    bool bOk = SharedUseSteps(pSprite, pItem, nStrref);
    if (bOk && !ClassTest(*this, pSprite, pItem, nStrref) && !UsesAnyItem(pSprite))
        bOk = false;
    if (UsesAnyItem(pSprite))
        bOk = true;
    if (bOk)
        bOk = CheckMinimums(pSprite, pItem, nStrref);
    return bOk;
}

bool CVisGame::CanUseItem(uint16_t nPartySlot, CItem* pItem, uint32_t& nStrref)
{
    CGameSprite* pSprite = ResolveSprite(GetPartyMemberId(nPartySlot));
    if (pSprite == nullptr) {
        nStrref = kStrrefNoMember;
        return false;
    }
    if (!CanCreatureUseItem(pSprite, pItem, nStrref))
        return false;
    uint32_t nIgnored;
    return pItem == nullptr || !pSprite->FindBarredCategory(pItem->GetItemType(), nIgnored);
}

bool CVisGame::IsExclusiveItemWorn(CGameSprite* pSprite, int16_t nSlot, CItem* pItem)
{
    if (m_ruleTables.GetItemExclusion(pItem) == 0)
        return false;
    for (int16_t n : {7, 8, 1, 4, 0}) {
        const CItem* pWorn = pSprite->GetEquipment().m_items[n];
        if (n != nSlot && pWorn != nullptr && m_ruleTables.GetItemExclusion(pWorn) != 0)
            return true;
    }
    return false;
}

// The rules of the slot itself and the steps after them. bCheckOnly is the
// verdict the screens ask for while hovering (no battle, exclusion,
// "ITEM_USE", curse or slot-34 steps; the identification of quick items
// read from the header flags).
bool CVisGame::CheckSlotRules(CGameSprite* pSprite, int16_t nSlot, CItem* pHand, uint32_t& nStrref, bool bCheckOnly)
{
    CItem** items = pSprite->GetEquipment().m_items;
    CVerdict v{true, nStrref};
    uint16_t c = pHand != nullptr ? pHand->GetItemType() : 0;
    int32_t t = pHand != nullptr && !bCheckOnly ? m_ruleTables.GetItemTypeSlot(c) : -1;
    bool bFits = pHand == nullptr || FitsSlot(nSlot, c, t);

    if (nSlot >= 0 && nSlot <= 8) {
        if (!bFits)
            v.Refuse(kStrrefNoFit);
        CGameArea* pArea = pSprite->GetArea();
        if (nSlot == kArmorSlot && !bCheckOnly && pArea != nullptr && pArea->m_nSongTimer > 0)
            v.Refuse(kStrrefBattle);
    } else if (nSlot == kShieldSlot && pHand != nullptr) {
        if (t == -1 && IsWeaponCategory(c)) {
            if (IsTwoHanded(pHand)) {
                v.Refuse(kStrrefTwoHandedOffHand);
                return false;
            }
            if (HasAbilityOfType(*pHand, kAbilityRanged) || HasAbilityOfType(*pHand, kAbilityLauncher))
                v.Refuse(kStrrefOffHandNoRanged);
        } else if (!(c == kShield || t == kShieldSlot)) {
            v.Refuse(kStrrefNoFit);
            return false;
        }
        if (!bCheckOnly && IsTwoHanded(items[kFistSlot])) {
            v.Refuse(kStrrefOffHandTwoHanded);
            return false;
        }
        for (int16_t n = kFirstWeapon; n <= kLastWeapon; n++) {
            const CItem* pWeapon = items[n];
            if (pWeapon == nullptr)
                continue;
            if (IsTwoHanded(pWeapon)) {
                v.Refuse(kStrrefOffHandTwoHanded);
                return false;
            }
            if (c == kShield)
                continue;
            bool bRefused = false;
            if (HasAbilityOfType(*pWeapon, kAbilityRanged))
                v.Refuse(kStrrefOffHandRanged), bRefused = true;
            if (HasAbilityOfType(*pWeapon, kAbilityLauncher))
                v.Refuse(kStrrefOffHandLauncher), bRefused = true;
            if (bRefused)
                return false;
        }
    } else if (nSlot == kFistSlot) {
        v.Refuse(kStrrefNoFit);
    } else if (nSlot >= 11 && nSlot <= 17) {
        if (!bFits)
            v.Refuse(kStrrefNoFit);
        if (nSlot >= 15 && pHand != nullptr) {
            const CResRef& name = pHand->GetResRef();
            if (name == "SCRL75" || name == "MISC3P" || name == "MISC86" || pHand->GetAbilityCount() == 0)
                v.Refuse(kStrrefNoFit);
        }
    } else if (nSlot >= kFirstWeapon && nSlot <= kLastWeapon && pHand != nullptr) {
        if (!bFits)
            v.Refuse(kStrrefNoFit);
        const CItem* pOffHand = items[kShieldSlot];
        if (IsLauncher(c)) {
            for (int16_t n = kFirstWeapon; n <= kLastWeapon; n++) {
                if (n != nSlot && items[n] != nullptr && items[n]->GetItemType() == c) {
                    v.Refuse(kStrrefSecondLauncher);
                    break;
                }
            }
            if (v.bOk && pOffHand != nullptr && pOffHand->GetItemType() != kShield)
                v.Refuse(kStrrefLauncherOffHand);
        } else if (pOffHand != nullptr && pOffHand->GetItemType() != kShield) {
            bool bRefused = false;
            if (HasAbilityOfType(*pHand, kAbilityRanged))
                v.Refuse(kStrrefRangedOffHand), bRefused = true;
            if (HasAbilityOfType(*pHand, kAbilityLauncher))
                v.Refuse(kStrrefLauncherOffHand), bRefused = true;
            if (bRefused)
                return false;
        }
        if (IsTwoHanded(pHand) && pOffHand != nullptr)
            v.Refuse(kStrrefTwoHandedShield);
    }
    if (!v.bOk)
        return false;

    CItem* pSlotItem = items[nSlot];
    uint32_t nBarred;
    if (pHand != nullptr && (pSprite->FindBarredItem(pHand->GetResRef(), nBarred) ||
                             pSprite->FindBarredCategory(c, nBarred))) {
        nStrref = nBarred;
        return false;
    }
    bool bLockedSlot = nSlot == kShieldSlot || (nSlot >= 11 && nSlot <= 14) || nSlot >= kFirstWeapon;
    if (!bCheckOnly && pHand != nullptr && items[kLockingSlot] != nullptr && bLockedSlot) {
        const CCreatureAnimation* pAnimation = pSprite->GetAnimation().GetAnimation();
        bool bShapeChanged = pAnimation != nullptr && pAnimation->GetAnimationId() != pSprite->GetBaseAnimationId();
        nStrref = bShapeChanged ? kStrrefSlot34Shape : kStrrefSlot34Locked;
        return false;
    }
    if (!bCheckOnly && pHand != nullptr && IsExclusiveItemWorn(pSprite, nSlot, pHand)) {
        nStrref = kStrrefExclusive;
        return false;
    }
    if (!bCheckOnly && IsItemUseRefused(pSprite, pSlotItem, pHand, nSlot, true, nStrref))
        return false;
    if (!bCheckOnly && pSlotItem != nullptr) {
        bool bOk = true;
        if ((pSlotItem->GetFlags() & CItem::kCursed) != 0)
            pSlotItem->SetIdentified(), nStrref = kStrrefCursed, bOk = false;
        if ((pSlotItem->GetFlags() & CItem::kMovable) == 0 ||
            (pSlotItem->GetInstanceFlags() & CItem::kNotMovable) != 0)
            pSlotItem->SetIdentified(), nStrref = kStrrefNotMovable, bOk = false;
        if (!bOk)
            return false;
    }
    if (nSlot >= 15 && nSlot <= 17 && pHand != nullptr) {
        const uint8_t* pAbility = pHand->GetAbility(0);
        if (pAbility == nullptr) {
            nStrref = kStrrefQuickNoAbility;
            return false;
        }
        // bit 0: only identified; bit 1: only unidentified. The check-only
        // verdict reads the same two conditions from header bits 8 and 9.
        uint32_t nCondition = bCheckOnly ? (pHand->GetFlags() >> 8) & 0x3 : pAbility[1];
        bool bIdentified = pHand->IsIdentified();
        if ((!bIdentified && (nCondition & 0x1) != 0) || (bIdentified && (nCondition & 0x2) != 0)) {
            nStrref = kStrrefQuickIdentify;
            return false;
        }
    }
    if (!bCheckOnly && pHand != nullptr && (pHand->GetFlags() & CItem::kCursed) != 0) {
        pHand->SetIdentified();
        nStrref = kStrrefCursed;
    }
    return true;
}

bool CVisGame::CanPutItemInSlot(uint16_t nPartySlot, int16_t nSlot, CItem*& pHand, uint32_t& nStrref)
{
    CGameSprite* pSprite = ResolveSprite(GetPartyMemberId(nPartySlot));
    if (pSprite == nullptr) {
        nStrref = kStrrefNoMember;
        return false;
    }
    return CanCreaturePutItemInSlot(pSprite, nSlot, pHand, nStrref);
}

bool CVisGame::CanCreaturePutItemInSlot(CGameSprite* pSprite, int16_t nSlot, CItem*& pHand, uint32_t& nStrref)
{
    // Slots outside 0..38 hold nothing to check against.
    if (nSlot < 0 || nSlot >= kSlotCount) {
        nStrref = kStrrefBadSlot;
        return false;
    }
    if (!CanCreatureUseItem(pSprite, pHand, nStrref))
        return false;
    return CheckSlotRules(pSprite, nSlot, pHand, nStrref, true);
}

// The slot's item leaves the creature's weapon choice: its look and effects
// come off, with the launcher it needs or the weapon it launches for.
void CVisGame::TakeOffForExchange(CGameSprite* pSprite, int16_t nSlot)
{
    CGameSpriteEquipment& equipment = pSprite->GetEquipment();
    CItem* pSlotItem = equipment.m_items[nSlot];
    if (equipment.m_selectedWeapon == nSlot) {
        pSprite->SelectWeaponAbility(uint8_t(kFistSlot), 0, 1, 1);
        if (nSlot > kFistSlot && pSlotItem != nullptr) {
            if (nSlot >= kFirstWeapon && nSlot <= kLastWeapon)
                pSprite->SetQuickWeaponButton(nSlot - kFirstWeapon, CButtonData());
            pSlotItem->Unequip(pSprite, nSlot, true, false);
            int16_t nLauncher = FindLauncherSlot(pSprite, *pSlotItem);
            if (nLauncher != -1)
                equipment.m_items[nLauncher]->Unequip(pSprite, nLauncher, true, false);
        }
        return;
    }
    int16_t nSelected = equipment.m_selectedWeapon;
    const CItem* pSelected = nSelected < kSlotCount ? equipment.m_items[nSelected] : nullptr;
    if (pSlotItem != nullptr && pSelected != nullptr && FindLauncherSlot(pSprite, *pSelected) == nSlot) {
        pSlotItem->Unequip(pSprite, nSlot, true, false);
        pSelected->Unequip(pSprite, nSelected, true, false);
        pSprite->SelectWeaponAbility(uint8_t(kFistSlot), 0, 1, 1);
    }
}

bool CVisGame::MoveEquipmentItem(uint16_t nPartySlot, int16_t nSlot, CItem*& pHand, uint32_t& nStrref,
                                 uint16_t nCount, bool bLocal)
{
    (void)bLocal;
    nStrref = kNoMessage;
    // A negative slot is out of range like one past the last.
    if (nSlot < 0 || nSlot >= kSlotCount) {
        nStrref = kStrrefBadSlot;
        return false;
    }
    int32_t nId = GetPartyMemberId(nPartySlot);
    CGameSprite* pSprite = ResolveSprite(nId);
    if (pSprite == nullptr) {
        nStrref = kStrrefNoMember;
        return false;
    }
    if (!pSprite->IsLocallyControlled()) {
        nStrref = kStrrefOtherPlayer;
        return false;
    }
    if (!UseTestForMove(pSprite, pHand, nStrref) || !CheckSlotRules(pSprite, nSlot, pHand, nStrref, false))
        return false;
    pSprite = ResolveSprite(nId);
    if (pSprite == nullptr) {
        nStrref = kStrrefNoMember;
        return false;
    }
    CItem*& rSlot = pSprite->GetEquipment().m_items[nSlot];
    if (!MoveItemsOfStack(rSlot, pHand, nCount, false)) {
        TakeOffForExchange(pSprite, nSlot);
        CItem* pSlotItem = rSlot;
        if (nSlot <= kFistSlot) {
            if (pSlotItem != nullptr)
                pSlotItem->Unequip(pSprite, nSlot, true, false);
            rSlot = nullptr;
            if (pHand != nullptr)
                pHand->Equip(pSprite, nSlot, false);
        }
        rSlot = pHand;
        pHand = pSlotItem;
        pSprite->SetStateMessagePending();
        pSprite->ProcessEffectList();
    }
    OnItemsChanged(pSprite);
    return true;
}

// The slot-kind rules of the exchange alone: the item is weighed against
// the slot, not against the one who would wear it or what else is worn.
bool CVisGame::CanPlaceInSlot(const CItem& item, int16_t nSlot) const
{
    if (nSlot < 0 || nSlot >= kSlotCount)
        return false;
    const uint16_t c = item.GetItemType();
    const int32_t t = m_ruleTables.GetItemTypeSlot(c);
    if (!FitsSlot(nSlot, c, t))
        return false;
    if (nSlot >= 15 && nSlot <= 17) {
        const CResRef& name = item.GetResRef();
        return !(name == "SCRL75" || name == "MISC3P" || name == "MISC86" || item.GetAbilityCount() == 0);
    }
    if (nSlot == kShieldSlot && t == -1 && IsWeaponCategory(c))
        return !IsTwoHanded(&item) && !HasAbilityOfType(item, kAbilityRanged) &&
               !HasAbilityOfType(item, kAbilityLauncher);
    return true;
}

// The inventory screen's slots and the moves of the held item between
// them, to other party members, onto the ground and, when the screen is
// left, back to where it belongs.

#include <algorithm>
#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "screens/inventory/InventoryControls.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/world/ScreenWorld.h"
#include "script/ObjectPattern.h"
#include "ui/GameCursor.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace inventory_slots {

constexpr uint32_t kTooFar = 18002, kGiveToDead = 61429, kNoRoomBack = 61794;
constexpr uint32_t kLockedPile = 54294, kTrapDetected = 54295, kTrapHidden = 54296, kSlotEmptied = 10161;
constexpr uint32_t kDeadState = 0x800;
constexpr int64_t kReach = 0x40000;
constexpr uint16_t kAppend = 0x7FFF;
constexpr uint16_t kBagCategory = 36;
constexpr const char* kGold = "MISC07";
constexpr int32_t kWheelStepLimit = 5, kWheelStep = 3, kGroundVisibleLines = 5;
// The order in which a drop looks for the slot under the pointer.
constexpr int32_t kDropOrder[] = {1,  2,  3,  4,  5,  6,  7,  11, 12, 13, 14, 15, 16, 17, 68, 69, 70, 71,
                                  72, 73, 74, 75, 22, 24, 25, 26, 23, 21, 30, 31, 32, 33, 34, 35, 36, 37,
                                  38, 39, 40, 41, 42, 43, 44, 45};

bool IsEquipmentSlot(int32_t nId) { return (nId >= 1 && nId <= 7) || (nId >= 11 && nId <= 17) || (nId >= 21 && nId <= 26); }
bool IsPackSlot(int32_t nId) { return nId >= CScreenInventory::kFirstPackSlot && nId <= CScreenInventory::kLastPackSlot; }
bool IsGroundSlot(int32_t nId) { return nId >= CScreenInventory::kFirstGroundSlot && nId <= CScreenInventory::kLastGroundSlot; }
bool IsStack(const CItem& item) { return item.GetMaxStackCount() > 1 && item.GetUsageCount(0) > 1; }

CGameContainer* Container(int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0)
        return nullptr;
    return dynamic_cast<CGameContainer*>(pObject);
}

void PostCompact(int32_t nPile)
{
    PostObjectMessage(new CMessageSetContainerItem(CMessageItemRecord{}, kAppend, 1, nPile, nPile));
}

}  // namespace inventory_slots

namespace is = inventory_slots;

// ---- The slot map ----

int32_t CScreenInventory::MapSlotToInventory(int32_t nSlotId)
{
    static constexpr int8_t kWorn[] = {
        -1, 35, 36, 37, 38, 15, 16, 17, -1, -1, -1,  // 0-10
        1,  5,  6,  0,  11, 12, 13, -1, -1, -1,      // 11-20
        2,  7,  8,  4,  3,  9,                       // 21-26
    };
    if (nSlotId >= 0 && nSlotId < int32_t(std::size(kWorn)))
        return kWorn[nSlotId];
    if (is::IsPackSlot(nSlotId))
        return nSlotId - 12;
    return -1;
}

bool CScreenInventory::IsSlotShown(int32_t nSlotId)
{
    if (nSlotId < 1 || nSlotId > 4)
        return true;
    CVisGame* pGame = Game();
    const int32_t nParty = GetPortraitSelection();
    return pGame != nullptr && nSlotId - 1 < pGame->GetWeaponSlotCount(uint16_t(std::max(nParty, 0)));
}

bool CScreenInventory::GetSlotItem(int32_t nSlotId, CItem*& pItem, uint32_t& nName, CResRef& icon, CResRef& name,
                                   uint16_t& nCount)
{
    pItem = nullptr;
    nName = uint32_t(-1);
    icon = CResRef();
    name = CResRef();
    nCount = 0;
    CVisGame* pGame = Game();
    const int32_t nParty = GetPortraitSelection();
    if (pGame == nullptr || ShownSprite() == nullptr)
        return false;
    if (is::IsGroundSlot(nSlotId)) {
        const int32_t nPile = GetGroundPile(nParty, false);
        const int64_t nIndex = int64_t(m_nGroundScroll) + nSlotId - kFirstGroundSlot;
        if (nPile == -1 || nIndex >= int64_t(pGame->GetContainerItemCount(nPile)))
            return false;
        pGame->GetContainerItem(nPile, uint16_t(nIndex), pItem, nName, icon, name, nCount);
        return pItem != nullptr;
    }
    const int32_t nSlot = MapSlotToInventory(nSlotId);
    if (nSlot == -1)
        return false;
    pGame->GetInventorySlotInfo(uint16_t(nParty), int16_t(nSlot), pItem, nName, icon, name, nCount);
    return pItem != nullptr;
}

CScreenInventory::CSlotContent CScreenInventory::SlotContent(int32_t nSlotId)
{
    CSlotContent content;
    GetSlotItem(nSlotId, content.pItem, content.nName, content.icon, content.name, content.nCount);
    return content;
}

// ---- Reach ----

bool CScreenInventory::IsMemberDead(int32_t nPartyIndex) const
{
    CGameSprite* pSprite = Sprite(nPartyIndex);
    return pSprite != nullptr && (pSprite->GetDerivedStats().m_generalState & is::kDeadState) != 0;
}

bool CScreenInventory::CanReachMember(int32_t nPartyIndex) const
{
    if (m_nItemSourceCharacter == -1)
        return true;
    CGameSprite* pSource = Sprite(m_nItemSourceCharacter);
    CGameSprite* pTarget = Sprite(nPartyIndex);
    if (pSource == nullptr || pTarget == nullptr || pSource->GetArea() == nullptr || pTarget->GetArea() == nullptr)
        return false;
    if (IsMemberDead(nPartyIndex) || pSource->GetArea()->GetResRef() != pTarget->GetArea()->GetResRef())
        return false;
    // In 64 bits: positions far apart must not wrap into reach.
    const int64_t dx = int64_t(pSource->GetPos().x) - pTarget->GetPos().x;
    const int64_t dy = int64_t(pSource->GetPos().y) - pTarget->GetPos().y;
    return dx * dx + (dy * dy * 16) / 9 <= is::kReach;
}

// ---- The exchange ----

bool CScreenInventory::SwapWithSlot(int32_t nSlotId, bool bReport, uint16_t nCount, bool bMergeStacks)
{
    CVisGame* pGame = Game();
    CGameSprite* pSprite = ShownSprite();
    const int32_t nParty = GetPortraitSelection();
    if (pGame == nullptr || pSprite == nullptr || !IsSlotShown(nSlotId))
        return false;
    if (!CanReachMember(nParty)) {
        if (bReport)
            ShowMessage(int32_t(is::kTooFar), kWhite);
        return false;
    }
    CItem* pBefore = m_pItemInHand;
    uint32_t nStrref = uint32_t(-1);
    bool bMoved = false;
    bool bEquipment = false;
    if (is::IsEquipmentSlot(nSlotId)) {
        bEquipment = true;
        bMoved = SwapEquipment(*pGame, *pSprite, int16_t(nParty), nSlotId, nCount, nStrref);
        if (bMoved)
            pGame->GetButtonArray().RefreshState();
    } else if (is::IsPackSlot(nSlotId)) {
        bMoved = pGame->MoveInventoryItem(uint16_t(nParty), m_pItemInHand, int16_t(nSlotId - 12), nStrref, nCount,
                                          false, bMergeStacks);
    } else if (is::IsGroundSlot(nSlotId)) {
        bMoved = SwapGround(*pGame, int16_t(nParty), nSlotId, nCount, nStrref);
    } else {
        return false;
    }
    // Gold goes straight into the purse.
    if (m_pItemInHand != nullptr && m_pItemInHand->GetResRef() == is::kGold) {
        pGame->AddPartyGold(int32_t(m_pItemInHand->GetRawUsage(0)));
        PlayItemSound(m_pItemInHand, nullptr);
        DeleteHeld();
        bReport = bReport && !bMoved;
    }
    RedrawSlots();
    UpdateCursor();
    if (bReport) {
        if (!bMoved) {
            ShowMessage(int32_t(nStrref), kWhite);
        } else {
            if (m_nPendingMessage != 0) {
                nStrref = uint32_t(m_nPendingMessage);
                m_nPendingMessage = 0;
            }
            ShowMessage(bEquipment ? int32_t(nStrref) : -1, kWhite);
            PlayItemSound(pBefore != m_pItemInHand ? pBefore : nullptr, m_pItemInHand);
        }
    }
    if (bMoved) {
        m_nItemSourceCharacter = m_pItemInHand != nullptr ? nParty : -1;
        m_nItemSourceSlot = m_pItemInHand != nullptr ? nSlotId : -1;
    }
    return bMoved;
}

bool CScreenInventory::SwapEquipment(CVisGame& game, CGameSprite& sprite, int16_t nParty, int32_t nSlotId,
                                     uint16_t nCount, uint32_t& nStrref)
{
    const int32_t nSlot = MapSlotToInventory(nSlotId);
    CGameSpriteEquipment& equipment = sprite.GetEquipment();
    const bool bQuiver = nSlotId >= 15 && nSlotId <= 17;
    int32_t nLauncherButton = -1;
    const bool bSlotWasSelected = equipment.m_selectedWeapon == nSlot;
    const bool bFistWasSelected = equipment.m_selectedWeapon == CGameSpriteEquipment::kFistSlot;
    if (bQuiver) {
        const CItem* pInSlot = equipment.m_items[nSlot];
        // A full stack of the same arrows takes no more, without a word.
        if (pInSlot != nullptr && m_pItemInHand != nullptr && pInSlot->GetResRef() == m_pItemInHand->GetResRef() &&
            pInSlot->GetStack() == pInSlot->GetMaxStackCount())
            return false;
        const int32_t nLauncher = sprite.GetLauncherSlot(nSlot, 0);
        nLauncherButton = nLauncher >= CGameSpriteEquipment::kWeaponFirst ? nLauncher - CGameSpriteEquipment::kWeaponFirst : -1;
    }
    const bool bHeldBefore = m_pItemInHand != nullptr;
    if (!game.MoveEquipmentItem(uint16_t(nParty), int16_t(nSlot), m_pItemInHand, nStrref, nCount, false))
        return false;
    // Nothing held before and the slot empty after: the item came out.
    const bool bTakenOut = !bHeldBefore && equipment.m_items[nSlot] == nullptr;
    FollowQuickButtons(sprite, nSlotId, bTakenOut, nLauncherButton, bSlotWasSelected, bFistWasSelected);
    return true;
}

void CScreenInventory::FollowQuickButtons(CGameSprite& sprite, int32_t nSlotId, bool bTakenOut,
                                          int32_t nLauncherButton, bool bSlotWasSelected, bool bFistWasSelected)
{
    const int32_t nSlot = MapSlotToInventory(nSlotId);
    const CButtonData empty;
    const uint8_t nFist = CGameSpriteEquipment::kFistSlot;
    if (nSlotId >= 1 && nSlotId <= 4) {
        const int n = nSlotId - 1;
        if (bTakenOut) {
            sprite.SetQuickWeaponButton(n, empty);
            if (bSlotWasSelected || bFistWasSelected)
                sprite.SelectWeaponAbility(nFist, 0, 1, 1);
        } else {
            sprite.SelectWeaponAbility(uint8_t(nSlot), 0, 1, 1);
            CButtonList list = sprite.GetItemAbilityButtonList(nSlot, 1, 0);
            sprite.SetQuickWeaponButton(n, list.empty() ? empty : list.front());
        }
    } else if (nSlotId >= 5 && nSlotId <= 7) {
        const int n = nSlotId - 5;
        CButtonList list;
        if (!bTakenOut)
            list = sprite.GetItemAbilityButtonList(nSlot, 3, 0);
        const bool bUsable = !list.empty() && (list.front().m_nCount != 0 || list.front().m_bSecondFlag != 0);
        sprite.SetQuickItemButton(n, bUsable ? list.front() : empty);
    } else if (nSlotId >= 15 && nSlotId <= 17) {
        const int32_t nLauncher = sprite.GetLauncherSlot(nSlot, 0);
        const int32_t nButton =
            nLauncher >= CGameSpriteEquipment::kWeaponFirst ? nLauncher - CGameSpriteEquipment::kWeaponFirst : -1;
        if (bTakenOut) {
            if (nButton != -1)
                sprite.SetQuickWeaponButton(nButton, empty);
            if (bSlotWasSelected && nLauncherButton != -1)
                sprite.SetQuickWeaponButton(nLauncherButton, empty);
            if (bSlotWasSelected || bFistWasSelected)
                sprite.SelectWeaponAbility(nFist, 0, 1, 1);
        } else {
            sprite.SelectWeaponAbility(uint8_t(nSlot), 0, 1, 1);
            if (nButton != -1) {
                CButtonList list = sprite.GetItemAbilityButtonList(nSlot, 1, 0);
                if (!list.empty())
                    sprite.SetQuickWeaponButton(nButton, list.front());
            }
        }
    }
}

bool CScreenInventory::SwapGround(CVisGame& game, int16_t nParty, int32_t nSlotId, uint16_t nCount,
                                  uint32_t& nStrref)
{
    const int32_t nPile = GetGroundPile(nParty, false);
    if (nPile == -1)
        return false;
    const int64_t nIndex = int64_t(m_nGroundScroll) + nSlotId - kFirstGroundSlot;
    if (nIndex >= is::kAppend)
        return false;
    // A slot past the pile's end: empty moves fill the gap first.
    for (int64_t n = game.GetContainerItemCount(nPile); n < nIndex; n++) {
        CItem* pNothing = nullptr;
        uint32_t nIgnored = 0;
        game.MoveContainerItem(nPile, uint16_t(n), pNothing, nIgnored, kWholeStack, false);
    }
    const bool bMoved = game.MoveContainerItem(nPile, uint16_t(nIndex), m_pItemInHand, nStrref, nCount, false);
    is::PostCompact(nPile);
    UpdateGroundScrollBar();
    return bMoved;
}

void CScreenInventory::DeleteHeld()
{
    if (m_pItemInHand == nullptr)
        return;
    if (CVisGame* pGame = Game())
        pGame->QueueObjectForDeletion(m_pItemInHand);
    else
        delete m_pItemInHand;
    m_pItemInHand = nullptr;
}

// ---- Other members ----

bool CScreenInventory::GiveToPartyMember(int32_t nPartyIndex, bool bReport)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || m_pItemInHand == nullptr || Sprite(nPartyIndex) == nullptr)
        return false;
    int32_t nTarget = CVisGame::kFirstFreeBackpackSlot;
    uint32_t nFailure = uint32_t(-1);
    if (nPartyIndex == m_nItemSourceCharacter) {
        nTarget = pGame->FindEmptyInventorySlot(nPartyIndex);
        if (nTarget == -1)
            nFailure = is::kNoRoomBack;
    } else if (!CanReachMember(nPartyIndex)) {
        nFailure = IsMemberDead(nPartyIndex) ? is::kGiveToDead : is::kTooFar;
    }
    CItem* pBefore = m_pItemInHand;
    bool bMoved = false;
    if (nFailure == uint32_t(-1)) {
        uint32_t nStrref = uint32_t(-1);
        bMoved = pGame->MoveInventoryItem(uint16_t(nPartyIndex), m_pItemInHand, int16_t(nTarget), nStrref,
                                          kWholeStack, false, true);
        if (!bMoved)
            nFailure = nStrref;
    }
    RedrawSlots();
    UpdateCursor();
    if (bReport) {
        ShowMessage(bMoved ? -1 : int32_t(nFailure), kWhite);
        if (bMoved)
            PlayItemSound(pBefore, m_pItemInHand);
    }
    if (bMoved && m_pItemInHand == nullptr) {
        m_nItemSourceCharacter = -1;
        m_nItemSourceSlot = -1;
    }
    return bMoved;
}

int32_t CScreenInventory::FindFreeSlot(int32_t nFirstId, int32_t nLastId)
{
    int32_t nLastShown = -1;
    for (int32_t nId = nFirstId; nId <= nLastId; nId++) {
        if (!IsSlotShown(nId))
            continue;
        nLastShown = nId;
        if (SlotContent(nId).icon.IsEmpty())
            return nId;
    }
    return nLastShown != -1 ? nLastShown : nLastId;
}

bool CScreenInventory::PlaceByCategory()
{
    if (m_pItemInHand == nullptr)
        return false;
    int32_t nSlot = -1;
    switch (m_pItemInHand->GetItemType()) {
    case 0: case 8: case 9: case 11: case 13: case 33: case 34: case 35: case 36: case 37: case 38:
        nSlot = FindFreeSlot(5, 7);
        break;
    case 1: nSlot = 14; break;
    case 2: nSlot = 11; break;
    case 3: nSlot = 21; break;
    case 4: nSlot = 25; break;
    case 5: case 14: case 31:
        nSlot = FindFreeSlot(15, 17);
        if (nSlot == 17) {
            // Every quiver is taken: the first that takes the arrows, else
            // the last once more for its message.
            for (int32_t nQuiver : {17, 16, 15}) {
                if (SwapWithSlot(nQuiver, true, kWholeStack, true))
                    return true;
            }
        }
        break;
    case 6: nSlot = 12; break;
    case 7: nSlot = 13; break;
    case 10: nSlot = FindFreeSlot(22, 23); break;
    case 12: nSlot = 26; break;
    case 32: nSlot = 24; break;
    default:
        if (m_pItemInHand->GetItemType() >= 15 && m_pItemInHand->GetItemType() <= 30)
            nSlot = FindFreeSlot(1, 4);
        break;
    }
    return nSlot != -1 && SwapWithSlot(nSlot, true, kWholeStack, true);
}

// ---- The ground ----

int32_t CScreenInventory::GetGroundPile(int32_t nPartyIndex, bool bForce)
{
    CVisGame* pGame = Game();
    CGameSprite* pSprite = Sprite(nPartyIndex);
    if (pGame == nullptr || pSprite == nullptr || pSprite->GetArea() == nullptr || nPartyIndex >= kMaxPortraits)
        return -1;
    if (!bForce && pSprite->GetBaseStats().m_hitPoints < 1)
        return -1;
    if (m_bGroundPileChecked[nPartyIndex] == 0) {
        int32_t nPile = pGame->CreateGroundPile(pSprite->GetId());
        CGameContainer* pContainer = is::Container(nPile);
        if (pContainer == nullptr) {
            nPile = -1;
        } else if ((pContainer->GetStoredFlags() & CGameContainer::kFlagLocked) != 0) {
            ShowMessage(int32_t(is::kLockedPile), kWhite);
            nPile = -1;
        } else if (pContainer->GetTrapped() != 0) {
            ShowMessage(int32_t(pContainer->GetTrapDetected() != 0 ? is::kTrapDetected : is::kTrapHidden), kWhite);
            nPile = -1;
        }
        m_groundPileId[nPartyIndex] = nPile;
        m_bGroundPileChecked[nPartyIndex] = 1;
    }
    return m_groundPileId[nPartyIndex];
}

void CScreenInventory::CompactGroundPiles()
{
    for (int n = 0; n < kMaxPortraits; n++) {
        if (m_bGroundPileChecked[n] != 0 && m_groundPileId[n] != -1)
            is::PostCompact(m_groundPileId[n]);
        m_bGroundPileChecked[n] = 0;
        m_groundPileId[n] = -1;
    }
}

void CScreenInventory::UpdateGroundScrollBar()
{
    CUIPanel* pMain = Panel(kMainPanel);
    auto* pBar = pMain != nullptr ? dynamic_cast<CUIControlScrollBar*>(pMain->GetControl(kGroundScrollBar)) : nullptr;
    CVisGame* pGame = Game();
    if (pBar == nullptr || pGame == nullptr)
        return;
    const int32_t nPile = GetGroundPile(GetPortraitSelection(), false);
    const int64_t nCount = nPile != -1 ? int64_t(pGame->GetContainerItemCount(nPile)) : 0;
    pBar->UpdateScrollBar(int16_t(std::min<int64_t>(m_nGroundScroll, 0x7FFF)),
                          int16_t(std::min<int64_t>(nCount + 2, 0x7FFF)), int16_t(is::kGroundVisibleLines));
    for (int32_t nId = kFirstGroundSlot; nId <= kLastGroundSlot; nId++) {
        if (CUIControlBase* pSlot = pMain->GetControl(uint32_t(nId)))
            pSlot->InvalidateRect(nullptr);
    }
}

void CScreenInventory::ScrollGroundBy(bool bUp, int32_t nLines)
{
    CVisGame* pGame = Game();
    const int32_t nPile = GetGroundPile(GetPortraitSelection(), false);
    if (pGame == nullptr || nPile == -1)
        return;
    const int64_t nCount = pGame->GetContainerItemCount(nPile);
    const int64_t nStep = nLines >= is::kWheelStepLimit ? is::kWheelStep : std::max(nLines, 0);
    const int64_t nNew = bUp ? std::max<int64_t>(0, m_nGroundScroll - nStep) : std::min(nCount, m_nGroundScroll + nStep);
    m_nGroundScroll = int32_t(std::max<int64_t>(0, nNew));
    UpdateGroundScrollBar();
}

void CScreenInventory::ScrollGroundArrow(bool bUp)
{
    CVisGame* pGame = Game();
    const int32_t nPile = GetGroundPile(GetPortraitSelection(), false);
    if (pGame == nullptr || nPile == -1)
        return;
    const int64_t nCount = pGame->GetContainerItemCount(nPile);
    if (bUp && m_nGroundScroll > 0)
        m_nGroundScroll = std::max(0, m_nGroundScroll - 2);
    else if (!bUp && m_nGroundScroll < nCount)
        m_nGroundScroll += 2;
    UpdateGroundScrollBar();
}

void CScreenInventory::ScrollGroundToThumb(int32_t nPosition, int32_t nRange)
{
    CVisGame* pGame = Game();
    const int32_t nPile = GetGroundPile(GetPortraitSelection(), false);
    // A track with no length has no position to take.
    if (pGame == nullptr || nPile == -1 || nRange <= 0)
        return;
    const int64_t nHalf = std::max<int64_t>(0, int64_t(pGame->GetContainerItemCount(nPile)) / 2);
    m_nGroundScroll = int32_t(std::clamp<int64_t>(int64_t(nPosition) * nHalf / nRange, 0, 0x3FFFFFFF) * 2);
    UpdateGroundScrollBar();
}

// ---- The pointer ----

void CScreenInventory::UpdateCursor()
{
    CVisGame* pGame = Game();
    CGameCursor* pCursor = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr;
    if (pGame == nullptr || pCursor == nullptr || g_pMesoth->GetActiveEngine() != static_cast<CEngine*>(this))
        return;
    const uint8_t nKind = pGame->GetPointerState();
    if (nKind != 4) {
        pCursor->SetCursor(nKind, false, -1);
    } else if (m_pItemInHand != nullptr && m_lPopupPanels.IsEmpty()) {
        const int32_t nShown = m_pItemInHand->GetMaxStackCount() >= 2 ? int32_t(m_pItemInHand->GetUsageCount(0)) : -1;
        pCursor->SetIcon(m_pItemInHand->GetIcon().GetResRefStr(), 0, nShown);
    } else {
        pCursor->SetCursor(0, false, -1);
    }
}

// ---- Slot buttons ----

int32_t CScreenInventory::SlotFromPoint(const CPoint& pt) const
{
    CUIPanel* pMain = Panel(kMainPanel);
    if (pMain == nullptr)
        return -1;
    for (int32_t nId : is::kDropOrder) {
        CUIControlBase* pSlot = pMain->GetControl(uint32_t(nId));
        if (pSlot != nullptr && pSlot->IsActive() && pSlot->IsOver(pt))
            return nId;
    }
    CUIControlBase* pDoll = pMain->GetControl(kPaperdoll);
    return pDoll != nullptr && pDoll->IsOver(pt) ? int32_t(kPaperdoll) : -1;
}

int32_t CScreenInventory::PortraitFromPoint(const CPoint& pt) const
{
    CUIPanel* pPortraits = Panel(kPortraitPanel);
    if (pPortraits == nullptr || !pPortraits->IsActive())
        return -1;
    const CPoint inPanel(pt.x - pPortraits->GetPosition().x, pt.y - pPortraits->GetPosition().y);
    for (int32_t n = 0; n < kMaxPortraits; n++) {
        CUIControlBase* pPortrait = pPortraits->GetControl(uint32_t(n));
        if (pPortrait != nullptr && pPortrait->IsActive() && pPortrait->IsOver(inPanel))
            return n;
    }
    return -1;
}

void CScreenInventory::OnSlotPressed(int32_t nSlotId) { SwapWithSlot(nSlotId, true, kWholeStack, true); }

void CScreenInventory::OnSlotReleased(int32_t nSlotId, bool bMovedAway, const CPoint& pt)
{
    CUIPanel* pMain = Panel(kMainPanel);
    CUIControlBase* pOwn = pMain != nullptr ? pMain->GetControl(uint32_t(nSlotId)) : nullptr;
    if (pOwn != nullptr && pOwn->IsOver(pt)) {
        if (bMovedAway)
            SwapWithSlot(nSlotId, true, kWholeStack, true);
        return;
    }
    if (m_pItemInHand == nullptr)
        return;
    const int32_t nTarget = SlotFromPoint(pt);
    if (nTarget == int32_t(kPaperdoll)) {
        if (!PlaceByCategory())
            SwapWithSlot(nSlotId, false, kWholeStack, true);
    } else if (nTarget != -1) {
        SwapWithSlot(nTarget, true, kWholeStack, true);
    } else {
        const CPoint screen(pt.x + pMain->GetPosition().x, pt.y + pMain->GetPosition().y);
        const int32_t nPortrait = PortraitFromPoint(screen);
        if (nPortrait != -1)
            GiveToPartyMember(nPortrait, true);
        else
            SwapWithSlot(nSlotId, true, kWholeStack, true);
    }
}

void CScreenInventory::OnSlotDoubleClick(int32_t nSlotId, bool bMovedAway)
{
    bool bStack = false;
    CResRef bag;
    if (m_pItemInHand != nullptr) {
        bStack = is::IsStack(*m_pItemInHand);
        if (m_pItemInHand->GetItemType() == is::kBagCategory)
            bag = m_pItemInHand->GetResRef();
        // Put back as it was: never merged into a neighbouring stack.
        SwapWithSlot(nSlotId, true, kWholeStack, false);
    }
    if (bMovedAway || m_pItemInHand != nullptr)
        return;
    const CSlotContent content = SlotContent(nSlotId);
    const bool bBagInSlot = content.pItem != nullptr && content.pItem->GetItemType() == is::kBagCategory;
    if (bStack && !bBagInSlot) {
        OpenSplitPanel(nSlotId);
        return;
    }
    CGameSprite* pSprite = ShownSprite();
    CScreenWorld* pWorld = WorldScreen();
    if (bag.IsEmpty() || pSprite == nullptr || !pSprite->IsLocallyControlled() || pWorld == nullptr)
        return;
    // The bag is its own store, kept by the member who carries it.
    pWorld->StartStore(pSprite->GetStoredAIType(), pSprite->GetStoredAIType(), bag, 1, 0, 1);
}

void CScreenInventory::OnSlotRightClick(int32_t nSlotId)
{
    CGameSprite* pSprite = ShownSprite();
    if (is::IsGroundSlot(nSlotId) || pSprite == nullptr || !pSprite->IsLocallyControlled() ||
        SlotContent(nSlotId).pItem == nullptr)
        return;
    m_nPopupSlot = nSlotId;
    ShowPopup(kDescriptionPanel);
}

// ---- Leaving ----

void CScreenInventory::OnLeaveEngine()
{
    while (!m_lPopupPanels.IsEmpty()) {
        const int32_t nBefore = m_lPopupPanels.GetCount();
        OnPopupCancel();
        if (m_lPopupPanels.GetCount() >= nBefore)
            ClosePopup();
    }
    if (m_pItemInHand == nullptr) {
        CompactGroundPiles();
        return;
    }
    CVisGame* pGame = Game();
    m_bShowLeaveMessage = 1;
    const int32_t nShown = m_nPortraitSelection;
    if (m_nItemSourceCharacter != -1)
        m_nPortraitSelection = m_nItemSourceCharacter;
    const int32_t nSource = m_nItemSourceSlot;
    // The source record would refuse a member out of reach: the item goes
    // back to its own member.
    m_nItemSourceCharacter = -1;
    auto emptySlot = [&](int32_t nId) { return SlotContent(nId).pItem == nullptr; };
    if (nSource != -1 && !is::IsGroundSlot(nSource) && emptySlot(nSource))
        SwapWithSlot(nSource, false, kWholeStack, true);
    for (int32_t nId = kFirstPackSlot; m_pItemInHand != nullptr && nId <= kLastPackSlot; nId++) {
        if (emptySlot(nId))
            SwapWithSlot(nId, false, kWholeStack, true);
    }
    if (m_pItemInHand != nullptr && pGame != nullptr) {
        const int32_t nPile = GetGroundPile(m_nPortraitSelection, true);
        if (nPile != -1) {
            uint32_t nStrref = 0;
            pGame->MoveContainerItem(nPile, is::kAppend, m_pItemInHand, nStrref, kWholeStack, false);
            is::PostCompact(nPile);
        }
    }
    if (m_pItemInHand != nullptr && (m_pItemInHand->GetFlags() & 0x1) != 0) {
        for (int32_t nId = kFirstPackSlot; nId <= kLastPackSlot; nId++) {
            const CItem* pItem = SlotContent(nId).pItem;
            if (pItem != nullptr && (pItem->GetFlags() & 0x1) == 0) {
                SwapWithSlot(nId, false, kWholeStack, true);
                break;
            }
        }
    }
    DeleteHeld();
    m_nPortraitSelection = nShown;
    m_nItemSourceCharacter = -1;
    m_nItemSourceSlot = -1;
    CompactGroundPiles();
}

// ---- The split panel ----

void CScreenInventory::OpenSplitPanel(int32_t nSlotId)
{
    m_nPopupSlot = nSlotId;
    m_nSplitCount = 1;
    ShowPopup(kSplitPanel);
}

bool CScreenInventory::RefreshSplitPanel()
{
    const CSlotContent content = SlotContent(m_nPopupSlot);
    if (content.pItem == nullptr) {
        m_nPopupSlot = -1;
        if (GetTopPopupId() == kSplitPanel)
            ClosePopup();
        ShowMessage(int32_t(is::kSlotEmptied), kWhite);
        return false;
    }
    m_nSplitCount = std::clamp<int32_t>(m_nSplitCount, 1, std::max<int32_t>(1, content.nCount));
    CUIPanel* pPanel = Panel(kSplitPanel);
    if (pPanel == nullptr)
        return true;
    if (auto* pIcon = dynamic_cast<CUIControlButtonInventoryP4C0*>(pPanel->GetControl(0)))
        pIcon->SetIcon(content.icon);
    if (auto* pEdit = dynamic_cast<CUIControlEditInventory*>(pPanel->GetControl(6))) {
        CString strCount;
        strCount.Format("%d", m_nSplitCount);
        pEdit->SetText(strCount);
    }
    pPanel->InvalidateRect(nullptr);
    return true;
}

void CScreenInventory::StepSplitCount(int32_t nDelta)
{
    const CSlotContent content = SlotContent(m_nPopupSlot);
    if (content.pItem == nullptr) {
        RefreshSplitPanel();
        return;
    }
    m_nSplitCount = std::clamp<int32_t>(m_nSplitCount + nDelta, 1, std::max<int32_t>(1, content.nCount));
    RefreshSplitPanel();
}

void CScreenInventory::TypeSplitCount(const CString& strText)
{
    const CSlotContent content = SlotContent(m_nPopupSlot);
    if (content.pItem == nullptr)
        return;
    char* pEnd = nullptr;
    const long nTyped = std::strtol(static_cast<const char*>(strText), &pEnd, 10);
    if (pEnd != static_cast<const char*>(strText) && nTyped >= 1 && nTyped <= content.nCount)
        m_nSplitCount = int32_t(nTyped);
}

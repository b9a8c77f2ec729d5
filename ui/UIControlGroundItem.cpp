#include "ui/UIControlGroundItem.h"

#include <memory>

#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/world/ScreenWorld.h"
#include "ui/PortraitDrawing.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIPanel.h"
#include "video/VidCell.h"

namespace {

constexpr char kGoldItem[] = "MISC07";
constexpr char kUnusableOverlay[] = "STORTINT";
constexpr char kUnidentifiedOverlay[] = "STORTIN2";
constexpr uint32_t kOverlayFlags = 2;
constexpr int32_t kOverlayAlpha = 0xC0;
constexpr uint32_t kFullTextName = 0xFFFFFF;
constexpr uint32_t kFullTextColor = 0xFF;

template <class T>
T* Resolve(int32_t nId)
{
    CGameObject* pObject = nullptr;
    return CObjectTable::GetObject(nId, pObject) == 0 ? dynamic_cast<T*>(pObject) : nullptr;
}

}  // namespace

CUIControlButtonToggleWorldP32C1::CUIControlButtonToggleWorldP32C1(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft, 0)
{
}

void CUIControlButtonToggleWorldP32C1::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CVisGame* pGame = Game();
    auto* pLeader = pGame != nullptr ? Resolve<CGameSprite>(pGame->GetSelectionGroup().GetLeader()) : nullptr;
    if (pLeader == nullptr)
        return;
    const int32_t nPage = pLeader->GetGroundItemPage();
    if (m_nId == kPageBack) {
        pLeader->SetGroundItemPage(nPage > 0 ? nPage - 1 : 0);
        return;
    }
    if (m_nId == kPageForward) {
        if (int64_t(nPage) < int64_t(pLeader->GetGroundItems().size()) / kItemsPerPage)
            pLeader->SetGroundItemPage(nPage + 1);
        return;
    }
    auto* pContainer = Resolve<CGameContainer>(m_nContainerId);
    if (pContainer == nullptr)
        return;
    if (m_resItem == kGoldItem)
        TakeGold(*pContainer);
    else
        FetchItem(*pLeader);
}

void CUIControlButtonToggleWorldP32C1::TakeGold(CGameContainer& container)
{
    const int nSlot = container.FindItem(m_resItem);
    CItem* pGold = nSlot >= 0 ? container.GetItem(uint16_t(nSlot)) : nullptr;
    if (pGold == nullptr)
        return;
    if (CScreenInventory* pInventory = g_pOstrelMesoth->GetInventoryScreen())
        pInventory->OnGroundItemTaken(*pGold);
    CVisGame* pGame = Game();
    pGame->AddPartyGold(int32_t(pGold->GetRawUsage(0)));
    container.SetItem(uint16_t(nSlot), nullptr);
    container.CompactItems();
    // The slot let go of the pile; nothing else holds it.
    pGame->QueueObjectForDeletion(pGold);
}

void CUIControlButtonToggleWorldP32C1::FetchItem(CGameSprite& leader)
{
    const CGameSpriteEquipment& equipment = leader.GetEquipment();
    bool bRoom = false;
    for (int nSlot = kFirstBackpackSlot; nSlot <= kLastBackpackSlot && !bRoom; nSlot++)
        bRoom = equipment.m_items[nSlot] == nullptr || equipment.m_items[nSlot]->GetResRef().IsEmpty();
    if (!bRoom) {
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(
            new CMessagePlaySoundSetEntry(kSoundSetBackpackFull, 1, 0, leader.GetId(), leader.GetId()), false);
        CString strText;
        g_pOstrelMesoth->FetchString(strText, kBackpackFullText);
        if (CScreenWorld* pWorld = WorldScreen())
            pWorld->DisplayTextWithColors(CString(), strText, kFullTextName, kFullTextColor, -1, false);
        return;
    }
    auto pAction = std::make_unique<CScriptAction>(kActionTakeItem, CPoint(-1, -1), 0, 0);
    pAction->SetString1(m_resItem.GetResRefStr());
    CObjectSpecifier target = CObjectSpecifier::EmptySpecifier();
    target.SetInstance(m_nContainerId);
    pAction->SetTarget(target);
    leader.InsertAction(*pAction);
}

void CUIControlButtonToggleWorldP32C1::DrawOverlay(const char* pszCell)
{
    CResRef name;
    name = pszCell;
    CVidCell cell(name, true);
    const CPoint s = ScreenOrigin();
    cell.Render(s.x, s.y, m_rClip, nullptr, 0, kOverlayFlags, kOverlayAlpha);
}

bool CUIControlButtonToggleWorldP32C1::Render(bool bForce)
{
    m_bGrey = IsEnabled() ? 0 : 1;
    const bool bDrawn = CUIControlButton::Render(bForce);
    if (!bDrawn || !IsEnabled() || m_resItem.IsEmpty())
        return bDrawn;
    const CPoint s = ScreenOrigin();
    CRect rDraw(s.x, s.y, s.x + m_size.cx, s.y + m_size.cy);
    if (rDraw.IntersectWith(m_rClip))
        DrawPortrait(s, m_size, rDraw, m_resIcon, 0, m_nIconFrame, false, 0, false);
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return true;
    CItem item(m_resItem, 0, 0, 0, 0, 0);
    if (!item.IsIdentified()) {
        DrawOverlay(kUnidentifiedOverlay);
        return true;
    }
    const int16_t nSlot = pGame->GetPartySlot(pGame->GetLootingCreatureId());
    uint32_t nStrref = 0;
    if (!pGame->CanUseItem(uint16_t(nSlot), &item, nStrref))
        DrawOverlay(kUnusableOverlay);
    return true;
}

CUIControlButtonToggleWorldP3C63::CUIControlButtonToggleWorldP3C63(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record, kClickLeft, 0)
{
    SetToolTipStrref(kToolTip);
}

void CUIControlButtonToggleWorldP3C63::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenWorld* pWorld = WorldScreen()) {
        if (!IsSelected())
            pWorld->ShowQuickLootPanel();
        else
            pWorld->HideQuickLootPanel();
    }
    SetSelected(!IsSelected());
}

void RegisterGroundItemClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleWorldP32C1);
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleWorldP3C63);
}

#include "screens/world/WorldPanelControls.h"

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "game/GameOptions.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "screens/load/ScreenLoad.h"
#include "screens/start/ScreenStart.h"
#include "screens/world/ScreenWorld.h"
#include "ui/PortraitDrawing.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidCell.h"

namespace world_panel_controls {

constexpr char kUnidentifiedOverlay[] = "STORTIN2";
constexpr char kUnusableOverlay[] = "STORTINT";
constexpr uint32_t kOverlayFlags = 2;
constexpr int32_t kOverlayAlpha = 0xC0;
constexpr int32_t kRowsShown = 2;
constexpr uint32_t kContainerSlots = 6;
constexpr uint32_t kFirstLooterSlot = 10, kLooterSlots = 4;
constexpr int32_t kSessionLoadMode = 3, kLoadMode = 2;
constexpr int kCharacterSlots = 6;

bool SessionOpen()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
}

void DrawOverlay(const char* pszCell, const CPoint& s, const CRect& rClip)
{
    CResRef name;
    name = pszCell;
    CVidCell cell(name, true);
    cell.Render(s.x, s.y, rClip, nullptr, 0, kOverlayFlags, kOverlayAlpha);
}

}  // namespace world_panel_controls

namespace wp = world_panel_controls;

// ---- The item slots ----

bool CUIControlButtonToggleWorldContainerSlot::OnLButtonDown(const CPoint& pt)
{
    (void)pt;
    if (!IsActive())
        return false;
    // The plain press, without its sound.
    SetFrameShown(m_nFramePressed);
    m_bPressed = 1;
    CUIManager* pManager = m_pPanel != nullptr ? m_pPanel->GetManager() : nullptr;
    if (pManager != nullptr)
        pManager->SetCapture(this, CUIManager::kCaptureLeft);
    InvalidateRect(nullptr);
    if (pManager != nullptr)
        pManager->SuppressToolTip(0, int32_t(m_nId));
    return true;
}

void CUIControlButtonToggleWorldContainerSlot::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld == nullptr)
        return;
    if (IsLooterSlot())
        pWorld->OnLooterSlotClick(int32_t(m_nId));
    else
        pWorld->OnContainerSlotClick(int32_t(m_nId));
}

CItem* CUIControlButtonToggleWorldContainerSlot::GetShownItem() const
{
    CScreenWorld* pWorld = WorldScreen();
    CVisGame* pGame = Game();
    if (pWorld == nullptr || pGame == nullptr)
        return nullptr;
    CGameObject* pObject = nullptr;
    if (!IsLooterSlot()) {
        const int64_t nIndex = int64_t(pWorld->GetContainerFirstIndex()) + m_nId;
        if (CObjectTable::GetObject(pGame->GetLootingContainerId(), pObject) != 0 || nIndex > 0x7FFF)
            return nullptr;
        auto* pContainer = dynamic_cast<CGameContainer*>(pObject);
        return pContainer != nullptr ? pContainer->PeekItem(int(nIndex)) : nullptr;
    }
    const int64_t nSlot = int64_t(pWorld->GetLooterFirstIndex()) + m_nId + 8;
    if (CObjectTable::GetObject(pGame->GetLootingCreatureId(), pObject) != 0 || nSlot < 18 || nSlot > 33)
        return nullptr;
    auto* pLooter = dynamic_cast<CGameSprite*>(pObject);
    return pLooter != nullptr ? pLooter->GetEquipment().m_items[nSlot] : nullptr;
}

bool CUIControlButtonToggleWorldContainerSlot::Render(bool bForce)
{
    const bool bDrawn = CUIControlButton::Render(bForce);
    CItem* pItem = bDrawn ? GetShownItem() : nullptr;
    if (pItem == nullptr) {
        if (bDrawn)
            SetToolTipStrref(-1);
        return bDrawn;
    }
    const CPoint s = ScreenOrigin();
    CRect rDraw(s.x, s.y, s.x + m_size.cx, s.y + m_size.cy);
    if (rDraw.IntersectWith(m_rClip))
        DrawPortrait(s, m_size, rDraw, pItem->GetIcon(), 0, pItem->IsStackable() ? pItem->GetStack() : 0, false, 0,
                     false);
    CVisGame* pGame = Game();
    uint32_t nStrref = 0;
    if (!pItem->IsIdentified())
        wp::DrawOverlay(wp::kUnidentifiedOverlay, s, m_rClip);
    else if (pGame != nullptr &&
             !pGame->CanUseItem(uint16_t(pGame->GetPartySlot(pGame->GetLootingCreatureId())), pItem, nStrref))
        wp::DrawOverlay(wp::kUnusableOverlay, s, m_rClip);
    SetToolTipStrref(int32_t(pItem->IsIdentified() ? pItem->GetIdentifiedName() : pItem->GetGenericName()));
    return true;
}

// ---- The scroll bars ----

int32_t CUIControlScrollBarWorld::ThumbRow(int32_t nRows, int32_t nPosition, int32_t nRange, int32_t nTop)
{
    if (nRange <= 0)
        return nTop;
    return int32_t(int64_t(std::max(nRows, 0)) * nPosition / nRange);
}

int32_t CUIControlScrollBarWorld::MaxTopRow() const
{
    CScreenWorld* pWorld = WorldScreen();
    return pWorld != nullptr ? pWorld->GetContainerTopRowLimit(m_nId == kContainerBar) : 0;
}

void CUIControlScrollBarWorld::ShowTopRow(int32_t nTop)
{
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld == nullptr || m_pPanel == nullptr)
        return;
    const bool bContainer = m_nId == kContainerBar;
    m_pPanel->InvalidateRect(nullptr);
    const uint32_t nFirst = bContainer ? 0 : wp::kFirstLooterSlot;
    for (uint32_t n = 0; n < (bContainer ? wp::kContainerSlots : wp::kLooterSlots); n++)
        if (CUIControlBase* pSlot = m_pPanel->GetControl(nFirst + n))
            pSlot->InvalidateRect(nullptr);
    UpdateScrollBar(int16_t(std::clamp(nTop, 0, 0x7FFF)),
                    int16_t(std::clamp(pWorld->GetContainerSideRows(bContainer), 0, 0x7FFF)), wp::kRowsShown);
}

void CUIControlScrollBarWorld::Step(int32_t nDelta)
{
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld == nullptr || nDelta == 0)
        return;
    const bool bContainer = m_nId == kContainerBar;
    const int32_t nTop = bContainer ? pWorld->GetContainerTopRow() : pWorld->GetLooterTopRow();
    const int32_t nNew = std::clamp(nTop + nDelta, 0, std::max(MaxTopRow(), 0));
    if (nNew == nTop)
        return;
    bContainer ? pWorld->SetContainerTopRow(nNew) : pWorld->SetLooterTopRow(nNew);
    ShowTopRow(nNew);
}

void CUIControlScrollBarWorld::OnScroll()
{
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld == nullptr)
        return;
    const bool bContainer = m_nId == kContainerBar;
    const int32_t nTop = bContainer ? pWorld->GetContainerTopRow() : pWorld->GetLooterTopRow();
    const int32_t nNew = ThumbRow(MaxTopRow(), GetThumbOffset(), GetTravel(), nTop);
    bContainer ? pWorld->SetContainerTopRow(nNew) : pWorld->SetLooterTopRow(nNew);
    ShowTopRow(nNew);
}

// ---- The picture and the close button ----

void CUIControlButtonWorldP8C50::SetPicture(const CResRef& picture)
{
    m_picture = picture;
    InvalidateRect(nullptr);
}

bool CUIControlButtonWorldP8C50::Render(bool bForce)
{
    const bool bDrawn = CUIControlButton::Render(bForce);
    if (!bDrawn || m_picture.IsEmpty())
        return bDrawn;
    CVidCell cell(m_picture, true);
    CSize size;
    CPoint ptCenter;
    if (!cell.GetCurrentFrameSize(size) || !cell.GetFrameCenterPoint(0, 0, ptCenter))
        return true;
    const CPoint s = ScreenOrigin();
    CRect rClip(s.x, s.y, s.x + m_size.cx, s.y + m_size.cy);
    if (!rClip.IntersectWith(m_rClip))
        return true;
    cell.Render(s.x + (m_size.cx - size.cx) / 2 + ptCenter.x, s.y + (m_size.cy - size.cy) / 2 + ptCenter.y, rClip,
                nullptr, 0, 0, 0xFF);
    return true;
}

void CUIControlButtonWorldContainerClose::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->CloseContainerPanel();
}

// ---- The death panel and the popup ----

void CUIControlButtonWorldP17C1::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenWorld* pWorld = WorldScreen();
    CVisGame* pGame = Game();
    if (pWorld == nullptr || pGame == nullptr)
        return;
    pWorld->CloseDeathPanel();
    if (CScreenLoad* pLoad = g_pOstrelMesoth->GetLoadScreen()) {
        const int32_t bExpansion = pGame->IsExpansionCampaign();
        pLoad->SetExpansionCampaignList(uint32_t(bExpansion));
        pLoad->SetMainCampaignList(bExpansion == 0 ? 1 : 0);
        pLoad->RescanSaveSlots(wp::SessionOpen() ? wp::kSessionLoadMode : wp::kLoadMode);
        pWorld->SelectEngine(pLoad);
    }
    CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
    if (wp::SessionOpen() && settings.GetOptionL() == 0) {
        CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
        for (int n = 0; n < wp::kCharacterSlots; n++)
            if (pGame->GetCharacterId(n) != -1)
                messages.SendObjectIdPair(pGame->GetCharacterId(n));
        messages.SendObjectIdTables();
        settings.SetOptionA(0);
        settings.SetOptionL(1);
    }
    pGame->DestroyGame(1, 0);
}

void CUIControlButtonWorldP17C2::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenWorld* pWorld = WorldScreen();
    CVisGame* pGame = Game();
    if (pWorld == nullptr || pGame == nullptr)
        return;
    pWorld->CloseDeathPanel();
    if (CScreenStart* pStart = g_pOstrelMesoth->GetStartScreen()) {
        pStart->SetMode(pGame->GetOptions().m_nTutorialState != 0 ? 0 : 3);
        pWorld->SelectEngine(pStart);
        if (wp::SessionOpen())
            pStart->SetReturnFlag(true);
    }
    if (wp::SessionOpen())
        g_pMesoth->GetNetwork().CloseSession(true);
    pGame->DestroyGame(1, 0);
}

void CUIControlButtonWorldP25::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->OnConfirmChoice(int32_t(m_nId) - 1);
}

void RegisterWorldPanelClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonToggleWorldContainerSlot);
    OSTREL_REGISTER_CONTROL(CUIControlScrollBarWorld);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldP8C50);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldContainerClose);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldP17C1);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldP17C2);
    OSTREL_REGISTER_CONTROL(CUIControlButtonWorldP25);
}

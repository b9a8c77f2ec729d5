// The world screen's modal panels: the bookkeeping of the one panel that
// replaces the action bar, the console, the hidden interface, the death
// panel, the yes/no popup, the quick-loot bar and the corner anchoring.
#include "screens/world/ScreenWorld.h"

#include <cmath>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "screens/load/ScreenLoad.h"
#include "screens/start/ScreenStart.h"
#include "ui/GameCursor.h"
#include "ui/UIControl.h"
#include "ui/UIControlEditLuaConsole.h"
#include "ui/UIControlGroundItem.h"
#include "ui/UIControlLabel.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"

namespace world_modal {

constexpr int32_t kActionBar = 3;
constexpr int32_t kSmallMessage = 4;
constexpr uint32_t kQuickLootToggle = 63;
constexpr int32_t kQuickLootBar = 32;
constexpr uint32_t kQuickLootBack = 1, kQuickLootForward = 12, kFirstQuickLoot = 2, kLastQuickLoot = 11;
constexpr int32_t kQuickLootPage = 10;
constexpr int32_t kLeftCorner = 33, kRightCorner = 34;
constexpr uint32_t kMultiplayerButton = 8;
constexpr uint32_t kConsoleEdit = 0;
constexpr uint8_t kKeyboardCapture = 2;
constexpr uint8_t kCursorStatePointer = 4;
constexpr int32_t kModeConfirm = 0x8000;
constexpr uint32_t kTitleLabel = 0xFFFFFFF;
constexpr uint32_t kDeathLoad = 1, kDeathLeave = 2;
constexpr int32_t kDeathTextHost = 19377, kDeathTextClient = 11331, kDeathTextSingle = 16498;
constexpr int32_t kLeaveTextSession = 13906, kLeaveTextSingle = 15417;

bool SessionOpen()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
}

bool IsHost()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsHost();
}

CString FetchText(int32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr && nStrref != -1)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    return strText;
}

void SetControlText(CUIPanel* pPanel, uint32_t nId, int32_t nStrref)
{
    CUIControlBase* pControl = pPanel != nullptr ? pPanel->GetControl(nId) : nullptr;
    if (auto* pLabel = dynamic_cast<CUIControlLabel*>(pControl))
        pLabel->SetText(FetchText(nStrref));
    else if (auto* pButton = dynamic_cast<CUIControlButton*>(pControl))
        pButton->SetText(FetchText(nStrref));
}

void SetButtonEnabled(CUIPanel* pPanel, uint32_t nId, bool bEnabled)
{
    if (auto* pButton = pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(nId)) : nullptr)
        pButton->SetEnabled(bEnabled);
}

void PointerCursor()
{
    if (CVisGame* pGame = Game())
        pGame->SetPointerState(kCursorStatePointer);
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetCursor(0, false, -1);
}

}  // namespace world_modal

namespace wm = world_modal;

void CScreenWorld::SetPanelActive(int32_t nPanelId, bool bActive)
{
    if (CUIPanel* pPanel = m_manager.GetPanel(uint32_t(nPanelId))) {
        pPanel->SetActive(bActive);
        if (bActive)
            pPanel->InvalidateRect(nullptr);
    }
}

bool CScreenWorld::IsQuickLootToggleOn() const
{
    const CUIPanel* pBar = m_manager.GetPanel(wm::kActionBar);
    const auto* pToggle =
        pBar != nullptr ? dynamic_cast<const CUIControlButtonToggle*>(pBar->GetControl(wm::kQuickLootToggle)) : nullptr;
    return pToggle != nullptr && pToggle->IsSelected();
}

void CScreenWorld::PlayPanelSound(const char* pszSound)
{
    if (pszSound == nullptr || *pszSound == '\0')
        return;
    m_strLastPanelSound = pszSound;
    PlayGUISound(pszSound);
}

// ---- The one modal panel ----

void CScreenWorld::SetModalPanel(int32_t nPanelId)
{
    m_nModalPanelId = nPanelId;
    m_manager.ClearToolTip();
    if (IsQuickLootToggleOn())
        HideQuickLootPanel();
}

void CScreenWorld::ClearModalPanel()
{
    m_nModalPanelId = -1;
    if (IsQuickLootToggleOn())
        ShowQuickLootPanel();
}

void CScreenWorld::CloseModalPanel()
{
    if (IsQuickLootToggleOn())
        ShowQuickLootPanel();
    switch (m_nModalPanelId) {
    case kConsolePanel:
        CloseConsolePanel();
        m_nModalPanelId = -1;
        break;
    case kContainerPanelId:
        CloseContainerPanel();
        m_nModalPanelId = -1;
        break;
    case 16:
    case 24:
        ClosePartyArbitration();
        m_nModalPanelId = -1;
        break;
    case 25:
    case 26:
        CloseConfirmPanel();
        break;
    default:
        break;
    }
}

void CScreenWorld::OnLeaveEngine()
{
    switch (m_nModalPanelId) {
    case kConsolePanel: CloseConsolePanel(); break;
    case kContainerPanelId: CloseContainerPanel(); break;
    case 16:
    case 24: ClosePartyArbitration(); break;
    case kDeathPanelId: CloseDeathPanel(); break;
    case 25:
    case 26: CloseConfirmPanel(); break;
    default: break;
    }
    m_nModalPanelId = -1;
}

void CScreenWorld::ClosePartyArbitration()
{
    SetPanelActive(GetPartyArbitrationPanelId(), false);
    SetPanelActive(wm::kActionBar, true);
}

// ---- The console ----

void CScreenWorld::OpenConsolePanel()
{
    CloseModalPanel();
    SetModalPanel(kConsolePanel);
    SetPanelActive(wm::kActionBar, false);
    SetPanelActive(kConsolePanel, true);
    CUIPanel* pPanel = m_manager.GetPanel(kConsolePanel);
    if (CUIControlBase* pEdit = pPanel != nullptr ? pPanel->GetControl(wm::kConsoleEdit) : nullptr)
        m_manager.SetCapture(pEdit, wm::kKeyboardCapture);
    InvalidateScreen();
}

void CScreenWorld::CloseConsolePanel()
{
    m_bConsoleOpen = 0;
    if (m_manager.GetCapture() != nullptr)
        m_manager.ReleaseCapture();
    SetPanelActive(kConsolePanel, false);
    SetPanelActive(wm::kActionBar, true);
    InvalidateScreen();
    m_nModalPanelId = -1;
}

// ---- The hidden interface ----

void CScreenWorld::ShiftViewForInterface(int nDirection)
{
    CVisGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    if (pArea == nullptr)
        return;
    CRect rView;
    GetViewRect(rView);
    CVistaron& view = pArea->GetAreaView();
    int32_t x = 0, y = 0;
    view.GetViewPosition(x, y);
    const CUIPanel* pSide = m_manager.GetPanel(kSidePanel);
    if (pSide != nullptr && pSide->IsActive()) {
        const int64_t nShift = int64_t(std::trunc(double(pSide->GetSize().cx) * view.GetZoom() + 0.5));
        view.SetViewPosition(int32_t(int64_t(x) + nDirection * nShift), y, true);
    }
    // Snow and rain that run start again over the view from here.
    CGameArea* pMaster = pGame->GetMasterArea();
    if (pMaster == nullptr)
        return;
    int32_t mx = 0, my = 0;
    pMaster->GetAreaView().GetViewPosition(mx, my);
    if (m_weather.GetSnow().IsStarted())
        m_weather.GetSnow().Start(mx, my, rView.Width(), rView.Height());
    if (m_weather.GetRain().IsStarted())
        m_weather.GetRain().Start(mx, my, rView.Width(), rView.Height());
}

void CScreenWorld::HideInterface()
{
    if (m_manager.IsHidden())
        return;
    m_manager.SetHidden(true);
    ShiftViewForInterface(-1);
}

void CScreenWorld::ShowInterface()
{
    if (!m_manager.IsHidden())
        return;
    m_manager.SetHidden(false);
    ShiftViewForInterface(+1);
    m_manager.InvalidateRect(nullptr);
}

void CScreenWorld::StopTimeForPanel()
{
    if (IsInterfaceHidden()) {
        ChangeTimeStopCount(true);
        ShowInterface();
    } else if (IsTimeStopped()) {
        ChangeTimeStopCount(true);
    }
}

void CScreenWorld::ResumeTimeForPanel()
{
    if (IsTimeStopped()) {
        ChangeTimeStopCount(false);
        HideInterface();
    }
}

// ---- The death panel ----

void CScreenWorld::OpenDeathPanel()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    wm::PointerCursor();
    CloseModalPanel();
    SetModalPanel(kDeathPanelId);
    pGame->GetWorldTimer().StopTime();
    m_bPaused = 1;
    m_nTimeStopCount = 0;
    pGame->GetGameMode().SetMode(CGameMode::kModeGameEnded);
    for (int32_t nId : {wm::kActionBar, wm::kSmallMessage, GetPanel13Id(), GetPanel14Id(), GetLargeMessagePanelId(),
                        GetPanel7Id(), GetPanel29Id()})
        SetPanelActive(nId, false);
    SetPanelActive(kDeathPanelId, true);
    CUIPanel* pPanel = m_manager.GetPanel(kDeathPanelId);
    const bool bEnabled = m_bInterruptionHold == 0;
    wm::SetButtonEnabled(pPanel, wm::kDeathLoad, bEnabled && !(wm::SessionOpen() && !wm::IsHost()));
    wm::SetButtonEnabled(pPanel, wm::kDeathLeave, bEnabled);
    wm::SetControlText(pPanel, wm::kTitleLabel,
                   !wm::SessionOpen() ? wm::kDeathTextSingle : wm::IsHost() ? wm::kDeathTextHost : wm::kDeathTextClient);
    wm::SetControlText(pPanel, wm::kDeathLeave, wm::SessionOpen() ? wm::kLeaveTextSession : wm::kLeaveTextSingle);
}

void CScreenWorld::CloseDeathPanel()
{
    CVisGame* pGame = Game();
    if (pGame != nullptr) {
        pGame->SetPointerState(wm::kCursorStatePointer);
        pGame->GetWorldTimer().StartTime();
        pGame->GetGameMode().SetMode(CGameMode::kModeNone);
    }
    m_bPaused = 0;
    SetPanelActive(kDeathPanelId, false);
    SetPanelActive(wm::kActionBar, true);
    SetPanelActive(wm::kSmallMessage, true);
    m_nModalPanelId = -1;
    if (m_manager.GetCapture() != nullptr)
        m_manager.ReleaseCapture();
}

// ---- The yes/no popup ----

void CScreenWorld::OpenConfirmPanel(int32_t nButtons)
{
    const int32_t nPanel = GetConfirmPanelId();
    SetModalPanel(nPanel);
    if (CVisGame* pGame = Game()) {
        pGame->GetWorldTimer().StopTime();
        pGame->GetGameMode().SetMode(wm::kModeConfirm);
    }
    m_bPaused = 1;
    SetPanelActive(nPanel, true);
    InvalidateScreen();
    CUIPanel* pPanel = m_manager.GetPanel(uint32_t(nPanel));
    wm::SetControlText(pPanel, wm::kTitleLabel, m_nConfirmStrref);
    for (int32_t n = 0; n < nButtons && n < 2; n++)
        wm::SetControlText(pPanel, uint32_t(n + 1), m_anConfirmButtonStrrefs[n]);
}

void CScreenWorld::CloseConfirmPanel()
{
    if (CVisGame* pGame = Game()) {
        pGame->SetPointerState(wm::kCursorStatePointer);
        pGame->GetWorldTimer().StartTime();
        pGame->GetGameMode().SetMode(CGameMode::kModeNone);
    }
    m_bPaused = 0;
    SetPanelActive(m_nModalPanelId, false);
    m_nModalPanelId = -1;
}

// ---- The quick-loot bar ----

void CScreenWorld::UpdateQuickLootPanel()
{
    CUIPanel* pBar = m_manager.GetPanel(wm::kQuickLootBar);
    if (pBar == nullptr)
        return;
    pBar->InvalidateRect(nullptr);
    if (const CUIPanel* pMessage = m_manager.GetPanel(uint32_t(GetActiveMessagePanel())))
        pBar->SetPosition(CPoint(pMessage->GetPosition().x, pMessage->GetPosition().y - pBar->GetSize().cy));
    CVisGame* pGame = Game();
    CGameObject* pObject = nullptr;
    if (pGame == nullptr || CObjectTable::GetObject(pGame->GetSelectionGroup().GetLeader(), pObject) != 0)
        return;
    const auto* pLeader = dynamic_cast<const CGameSprite*>(pObject);
    if (pLeader == nullptr)
        return;
    const auto& entries = pLeader->GetGroundItems();
    const int64_t nCount = int64_t(entries.size());
    const int64_t nPage = pLeader->GetGroundItemPage();
    const bool bPaged = nCount > wm::kQuickLootPage || nPage > 0;
    auto* pBack = dynamic_cast<CUIControlButton*>(pBar->GetControl(wm::kQuickLootBack));
    auto* pForward = dynamic_cast<CUIControlButton*>(pBar->GetControl(wm::kQuickLootForward));
    if (pBack == nullptr || pForward == nullptr)
        return;
    pBack->SetEnabled(bPaged && nPage > 0);
    pForward->SetEnabled(bPaged && (nPage + 1) * wm::kQuickLootPage < nCount);
    for (uint32_t nId = wm::kFirstQuickLoot; nId <= wm::kLastQuickLoot; nId++) {
        auto* pButton = dynamic_cast<CUIControlButtonToggleWorldP32C1*>(pBar->GetControl(nId));
        if (pButton == nullptr)
            return;
        const int64_t nEntry = nPage * wm::kQuickLootPage + (nId - wm::kFirstQuickLoot);
        if (nEntry < 0 || nEntry >= nCount) {
            pButton->SetItem(CResRef());
            pButton->SetEnabled(false);
            continue;
        }
        const CGameSprite::CGroundItemEntry& entry = entries[size_t(nEntry)];
        pButton->SetEnabled(true);
        pButton->SetItem(entry.m_item);
        pButton->SetContainer(entry.m_idContainer);
        pButton->SetIcon(entry.m_icon);
        pButton->SetIconFrame(entry.m_nCharges);
    }
}

// ---- Other slots ----

void CScreenWorld::UpdateMultiplayerButton()
{
    CUIPanel* pSide = m_manager.GetPanel(kSidePanel);
    CUIControlBase* pButton = pSide != nullptr ? pSide->GetControl(wm::kMultiplayerButton) : nullptr;
    if (pButton == nullptr)
        return;
    pButton->SetActive(wm::SessionOpen());
    pButton->InvalidateRect(nullptr);
}

void CScreenWorld::OnWindowChanged()
{
    CScreenBase::OnWindowChanged();
    const int32_t w = g_draw.nUIWidth, h = g_draw.nUIHeight;
    if (CUIPanel* pPanel = m_manager.GetPanel(wm::kLeftCorner))
        pPanel->SetPosition(CPoint(0, h - pPanel->GetSize().cy));
    if (CUIPanel* pPanel = m_manager.GetPanel(wm::kRightCorner))
        pPanel->SetPosition(CPoint(w - pPanel->GetSize().cx, h - pPanel->GetSize().cy));
    if (CUIPanel* pPanel = m_manager.GetPanel(kSidePanel))
        pPanel->SetPosition(CPoint(0, 0));
    if (CUIPanel* pPanel = m_manager.GetPanel(kPortraitPanel))
        pPanel->SetPosition(CPoint(w - pPanel->GetSize().cx, 0));
}

void CScreenWorld::OnResize(int32_t nWidth, int32_t nHeight)
{
    (void)nWidth, (void)nHeight;
    CVisGame* pGame = Game();
    if (CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr)
        pArea->GetAreaView().UpdateZoomedView();
}

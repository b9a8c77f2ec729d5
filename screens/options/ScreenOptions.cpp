// The options screen's lifecycle, per-frame update, drawing and keys.

#include "screens/options/ScreenOptions.h"
#include "screens/common/ScreenKeyCodes.h"

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"
#include "screens/start/ScreenStart.h"
#include "screens/world/ScreenWorld.h"
#include "ui/GameCursor.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"

namespace {

using namespace screen_keys;
constexpr uint32_t kGraphicsButton = 7, kFullScreenToggle = 9;
constexpr uint32_t kMainPictureFirst = 13, kMainPictureMiddle = 14, kMainPictureLast = 15;

// The panels made inactive at initialisation, in this order; 14, 15 and
// 16 (a key-binding page and two more message pages) are never shown.
constexpr uint32_t kInactivePanels[] = {3, 4, 5, 6, 7, 12, 8, 9, 10, 13, 14, 16, 15};

CGameArea* OptionsVisibleArea()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
}

}  // namespace

bool CScreenOptions::InSession() { return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen(); }

CScreenOptions::CScreenOptions() = default;

CScreenOptions::~CScreenOptions()
{
    while (!m_lOptionsSnapshots.IsEmpty())
        delete m_lOptionsSnapshots.RemoveTail();
}

// ---- Lifecycle ----

void CScreenOptions::EngineInitialized()
{
    RegisterOptionsControlClasses();
    CResRef name;
    name = "GUIOPT";
    GetManager()->LoadScreen(this, name);
    SetPortraitSelection(0);
    SetWheelTarget(nullptr);
    m_bFromStartScreen = 0;
    if (!GetManager()->IsLoaded())
        return;
    for (uint32_t nPanel : kInactivePanels) {
        if (CUIPanel* pPanel = Panel(nPanel))
            pPanel->SetActive(false);
    }
    GetManager()->MovePanelAfter(kStartMainPage, kMainPage);
    if (g_pMesoth != nullptr && g_pMesoth->IsFakeTouchUI()) {
        for (uint32_t nPanel : {kMainPage, kStartMainPage}) {
            CUIPanel* pPanel = Panel(nPanel);
            if (auto* pButton = pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(kGraphicsButton))
                                                  : nullptr)
                pButton->SetEnabled(false);
        }
    }
}

void CScreenOptions::EngineActivated()
{
    if (!GetManager()->IsLoaded())
        return;
    CScreenWorld* pWorld = WorldScreen();
    if (OptionsVisibleArea() != nullptr && !InSession() && pWorld != nullptr) {
        m_bWasPaused = pWorld->IsPaused() ? 1 : 0;
        if (m_bWasPaused == 0)
            pWorld->TogglePauseGame(0, 1, 0);
    }
    CResRef font;
    font = "TREVAN";
    m_fontTitle.SetResRef(font);
    font = "STONESML";
    m_fontText.SetResRef(font);
    if (CUIPanel* pStartPage = Panel(kStartMainPage)) {
        CResRef mosaic;
        mosaic = "START";
        pStartPage->GetMosaic().SetResRef(mosaic);
    }
    if (m_bFromStartScreen == 0) {
        if (GetTopPage() != nullptr)
            ShowFullScreenToggle();
        else
            UpdateMainPage();
        UpdatePortraits(kPortraitPanel);
        UpdateScreenButtons();
    } else {
        for (uint32_t nPanel : {kSidePanel, kPortraitPanel}) {
            if (CUIPanel* pPanel = Panel(nPanel))
                pPanel->SetActive(false);
        }
        if (GetTopPage() != nullptr) {
            ShowFullScreenToggle();
        } else {
            ShowPage(kStartMainPage);
            if (CUIPanel* pMain = Panel(kMainPage)) {
                pMain->SetActive(false);
                pMain->SetInactiveRender(false);
            }
        }
    }
    UpdateCampaignPictures();
    ApplyCursorState(0);
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetCursor(0, false, -1);
    GetManager()->InvalidateRect(nullptr);
    if (CVisGame* pGame = Game())
        pGame->LoadKeymap();
}

// A page on top at activation: the graphics page's full-screen toggle
// follows the window, and the page is refreshed.
void CScreenOptions::ShowFullScreenToggle()
{
    CUIPanel* pGraphics = Panel(kGraphicsPage);
    if (auto* pToggle = pGraphics != nullptr ? dynamic_cast<CUIControlButtonToggle*>(pGraphics->GetControl(kFullScreenToggle))
                                             : nullptr)
        pToggle->SetSelected(IsFullScreen());
    UpdatePage(GetTopPage()->GetId(), false);
}

// Panel 13's pictures: the first or the last by the start screen's mode,
// the middle one always, each with the campaign's frame.
void CScreenOptions::UpdateCampaignPictures()
{
    CUIPanel* pPage = Panel(kStartMainPage);
    if (pPage == nullptr)
        return;
    const uint16_t nFrame = CampaignFrame();
    auto* pFirst = dynamic_cast<CUIControlButtonStartP0C6*>(pPage->GetControl(kMainPictureFirst));
    auto* pLast = dynamic_cast<CUIControlButtonStartP0C6*>(pPage->GetControl(kMainPictureLast));
    if (pFirst != nullptr && pLast != nullptr) {
        pFirst->SetInactiveRender(false);
        pLast->SetInactiveRender(false);
        CScreenStart* pStart = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetStartScreen() : nullptr;
        const bool bCampaign = pStart != nullptr && pStart->GetEngineState() == CScreenStart::kModeCampaign;
        pFirst->SetActive(bCampaign);
        pLast->SetActive(!bCampaign);
        if (bCampaign)
            pFirst->SetFrameIfChanged(nFrame);
    }
    if (auto* pMiddle = dynamic_cast<CUIControlButtonStartP0C6*>(pPage->GetControl(kMainPictureMiddle)))
        pMiddle->SetFrameIfChanged(nFrame);
}

uint16_t CScreenOptions::CampaignFrame()
{
    const CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->IsExpansionCampaign())
        return 1;
    if (pGame != nullptr && pGame->IsDuskMeresCampaign())
        return 2;
    return 0;
}

void CScreenOptions::EngineDeactivated()
{
    CScreenWorld* pWorld = WorldScreen();
    if (OptionsVisibleArea() != nullptr && !InSession() && m_bWasPaused == 0 && pWorld != nullptr)
        pWorld->TogglePauseGame(0, 1, 0);
    if (CVisGame* pGame = Game())
        pGame->WriteGameOptions();
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->SaveProgramOptions();
}

bool CScreenOptions::IsFullScreen()
{
    CVidMode* pVidMode = g_pMesoth != nullptr ? *g_pMesoth->GetVideoModeMember() : nullptr;
    SDL_Window* pWindow = pVidMode != nullptr ? pVidMode->GetWindow() : nullptr;
    return pWindow != nullptr && (SDL_GetWindowFlags(pWindow) & SDL_WINDOW_FULLSCREEN) != 0;
}

// ---- Per frame ----

void CScreenOptions::TimerSynchronousUpdate()
{
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->TimerUpdateWorld(false);
    ApplyCursorState(0);
    if (GetTopPage() != nullptr)
        GetManager()->InvalidateRect(nullptr);
    GetManager()->TimerUpdate();
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->UpdatePointer();
}

void CScreenOptions::Render()
{
    CVidMode* pVidMode = g_pMesoth != nullptr ? g_pMesoth->GetVideoMode() : nullptr;
    if (pVidMode == nullptr)
        return;
    CVisGame* pGame = Game();
    if (pGame != nullptr)
        pGame->WriteSavePreview();
    if (CGameArea* pArea = OptionsVisibleArea()) {
        DrawEnableScissor();
        pArea->Render(pVidMode, pArea->GetKeyScrollDirection());
        DrawDisableScissor();
        LayVeil();
    }
    GetManager()->Render();
    pVidMode->Flip(true);
}

// Over the whole window while the main page is enabled; else only around a
// rectangle of the main page's size centred in the window, so that the page
// shown there is not dimmed.
void CScreenOptions::LayVeil()
{
    const int32_t nWidth = g_draw.nUIWidth, nHeight = g_draw.nUIHeight;
    const CRect rScreen(0, 0, nWidth, nHeight);
    CUIPanel* pMain = Panel(kMainPage);
    if (pMain == nullptr || pMain->IsEnabled()) {
        DrawFillRect(rScreen, rScreen, screen_common::kDimColor);
        return;
    }
    const int32_t nLeft = (nWidth - pMain->GetSize().cx) / 2, nTop = (nHeight - pMain->GetSize().cy) / 2;
    const int32_t nRight = nLeft + pMain->GetSize().cx, nBottom = nTop + pMain->GetSize().cy;
    const CRect strips[] = {CRect(0, 0, nLeft, nHeight), CRect(nRight, 0, nWidth, nHeight),
                            CRect(nLeft, 0, nRight, nTop), CRect(nLeft, nBottom, nRight, nHeight)};
    for (const CRect& r : strips) {
        if (r.Width() > 0 && r.Height() > 0)
            DrawFillRect(r, rScreen, screen_common::kDimColor);
    }
}

// ---- Keys ----

void CScreenOptions::OnKeyDown(int32_t nKeys)
{
    for (int32_t i = 0; i < nKeys && i < m_keys.kCount; i++) {
        const uint32_t nKey = m_keys.m_buffer[i];
        if (GetManager()->OnKeyDown(int32_t(nKey)))
            continue;
        if (nKey == kKeyEscape) {
            if (GetTopPage() != nullptr)
                OnPageCancel();
            else if (g_pOstrelMesoth != nullptr)
                SelectEngine(g_pOstrelMesoth->GetWorldScreen());
        } else if (nKey == kKeyReturn) {
            if (GetTopPage() != nullptr)
                OnPageAccept();
        } else if (nKey == kKeyTab) {
            GetManager()->ArmToolTip();
        } else if (nKey == kKeyPrintScreen) {
            if (CVidMode* pVidMode = g_pMesoth != nullptr ? g_pMesoth->GetVideoMode() : nullptr)
                pVidMode->RequestScreenShot();
        } else if (GetTopPage() == nullptr) {
            ActOnKeyBinding(nKey);
        }
    }
}

// The first binding of the key with the Ctrl state held now acts; one
// without an action here ends the search all the same.
void CScreenOptions::ActOnKeyBinding(uint32_t nKey)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    for (int32_t n = 0; n < CVisGame::kKeyBindings; n++) {
        if (pGame->GetKeymapKey(n) != nKey || (pGame->GetKeymapCtrl(n) != 0) != (m_bCtrlKey != 0))
            continue;
        // The tab of each screen binding; 8 the multiplayer arbitration.
        constexpr int32_t kTabs[] = {3, 4, 0, 2, 1, 5, 6, 0};
        CScreenBase* pActive = g_pMesoth != nullptr ? dynamic_cast<CScreenBase*>(g_pMesoth->GetActiveEngine()) : nullptr;
        if (n < 8 && pActive != nullptr) {
            pActive->SwitchToTab(kTabs[n]);
        } else if (n == 8 && pActive != nullptr) {
            CUIPanel* pSide = Panel(kSidePanel);
            CUIControlBase* pButton = pSide != nullptr ? pSide->GetControl(kMultiplayerButton) : nullptr;
            if (pButton != nullptr && pButton->IsActive())
                pActive->SwitchToTab(8);
        } else if (n == 31) {
            OnRestButtonClick();
        } else if (n >= 175 && n <= 180) {
            SelectCharacter(n - 175);
        }
        return;
    }
}

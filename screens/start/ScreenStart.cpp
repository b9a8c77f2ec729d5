// The start screen's lifecycle, keys, per-frame update and popup stack.

#include "screens/start/ScreenStart.h"
#include "screens/common/ScreenKeyCodes.h"

#include <SDL.h>

#include <cstdlib>
#include <ctime>

#include "app/KeyTables.h"
#include "app/Options.h"
#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"
#include "resource/ResourceIndex.h"
#include "screens/chapter/ScreenChapter.h"
#include "screens/boot/ScreenSplash.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "sound/Sound.h"
#include "sound/SoundMixer.h"
#include "ui/GameCursor.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace {

// The session layer's application identifier: the same on every peer, so
// that only this game's sessions are listed and joined.
constexpr uint32_t kSessionGuid[4] = {0x4F535452, 0x454C5354, 0x41525431, 0x00000162};
constexpr int32_t kMaxSessionPlayers = 6;
constexpr int32_t kNoticeStrref = 71532, kNoticeButtonStrref = 9372;
constexpr int32_t kQuitStrref = 13731, kOptionsStrref = 13905;
using namespace screen_keys;
constexpr int32_t kLogoCursor = 100;

CGameCursor* StartCursor() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr; }

CString FetchText(int32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr && nStrref >= 0)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    return strText;
}

CUIControlTextDisplay* TextDisplay(CUIPanel& panel, uint32_t nId)
{
    return dynamic_cast<CUIControlTextDisplay*>(panel.GetControl(nId));
}

}  // namespace

CScreenStart::CScreenStart() { InitKeyTableShort(m_pVirtualKeys, kKeyCount); }

CScreenStart::~CScreenStart() = default;

// ---- Lifecycle ----

void CScreenStart::EngineInitialized()
{
    RegisterStartControlClasses();
    CResRef name;
    name = "START";
    GetManager()->LoadScreen(this, name);
    if (!GetManager()->IsLoaded())
        return;
    SetWheelTarget(nullptr);
    for (uint32_t nPanel : {1u, 2u, 3u, 4u, 5u, 6u, 8u, 7u, 9u}) {
        if (CUIPanel* pPanel = Panel(nPanel))
            pPanel->SetActive(false);
    }
    GetManager()->MovePanelAfter(kNoticePanel, kMainMenuPanel);
    for (uint32_t nPanel : {10u, 11u, 12u}) {
        if (CUIPanel* pPanel = Panel(nPanel))
            pPanel->SetActive(false);
    }
    if (!m_background.IsEmpty())
        SetBackground(m_background);
}

void CScreenStart::EngineActivated()
{
    CResRef font;
    font = "STONESML";
    m_fontText.SetResRef(font);
    if (g_pSoundMixer != nullptr)
        g_pSoundMixer->DimMusic(false);
    if (g_pOstrelMesoth == nullptr)
        return;
    COstrelMesoth& app = *g_pOstrelMesoth;
    const bool bFirst = app.GetStartUpPending() != 0;
    const bool bSession = app.IsHost() || app.IsJoin();
    if (bFirst && !bSession) {
        app.GetNetwork().SetGuid(kSessionGuid[0], kSessionGuid[1], kSessionGuid[2], kSessionGuid[3]);
        app.GetNetwork().SetMaxPlayers(kMaxSessionPlayers);
        app.GetNetwork().SetSessionFlag(true, 0);
    }
    if (bFirst && bSession) {
        // The connection screen starts the session of the command line.
        m_bPlayLogo = 0;
        return;
    }
    app.SetStartUpPending(0);
    CGameCursor* pCursor = StartCursor();
    if (m_bPlayLogo != 0) {
        if (pCursor != nullptr)
            pCursor->SetVisible(false);
        return;
    }
    UpdateMainPanel();
    GetManager()->InvalidateRect(nullptr);
    if (pCursor != nullptr) {
        pCursor->SetCursor(0, false, -1);
        pCursor->SetVisible(true);
    }
}

// ---- Keys ----

void CScreenStart::OnKeyDown(int32_t nKeys)
{
    for (int32_t i = 0; i < nKeys && i < kKeyCount; i++) {
        const uint32_t nKey = m_pVirtualKeysFlags[i];
        if (GetManager()->OnKeyDown(int32_t(nKey)))
            continue;
        const int32_t nTop = GetPopup();
        if (nKey == kKeyEscape) {
            if (nTop == int32_t(kMessagePanel))
                OnPopupResult(0);
            else if (nTop == int32_t(kVersionPanel))
                OnPopupConfirm();
            else if (nTop == int32_t(kNoticePanel))
                DismissPopup();
            else if (nTop < 0 && m_nMode != kModeCampaign)
                ReturnToMainMode();
        } else if (nKey == kKeyReturn) {
            if (nTop == int32_t(kMessagePanel))
                OnPopupResult(0);
            else if (nTop == int32_t(kVersionPanel))
                OnPopupConfirm();
        } else if (nKey == kKeyTab) {
            GetManager()->ArmToolTip();
        } else if (nKey == kKeyPrintScreen && g_pVidMode != nullptr) {
            g_pVidMode->RequestScreenShot();
        }
    }
}

// ---- Frames ----

void CScreenStart::TimerSynchronousUpdate()
{
    if (m_bPlayCredits != 0 && g_pOstrelMesoth != nullptr) {
        if (CScreenChapter* pChapter = g_pOstrelMesoth->GetChapterScreen()) {
            pChapter->PlayCredits("25ecred");
            if (CEngine* pActive = g_pOstrelMesoth->GetActiveEngine())
                pActive->SelectEngine(pChapter);
        }
        m_bPlayCredits = 0;
    }
    if (m_bShowSplash != 0) {
        m_bShowSplash = 0;
        if (g_pOstrelMesoth != nullptr)
            g_pOstrelMesoth->SelectEngine(g_pOstrelMesoth->GetSplashScreen());
    }
    if (m_bPlayLogo != 0) {
        LogoStep();
        return;
    }
    if (CUIPanel* pTop = GetTopPopup(); pTop != nullptr && pTop->GetId() == kNoticePanel)
        pTop->InvalidateRect(nullptr);
    CGameCursor* pCursor = StartCursor();
    if (m_bRestoreCursor != 0) {
        m_bRestoreCursor = 0;
        if (pCursor != nullptr) {
            pCursor->SetCursor(0, true, -1);
            pCursor->SetVisible(true);
        }
    } else if (g_pSoundMixer != nullptr && g_pSoundMixer->GetCurrentSong() == -1) {
        CVisGame* pGame = Game();
        int32_t nSong = 33;
        if (pGame != nullptr && pGame->IsExpansionCampaign())
            nSong = 81;
        else if (pGame != nullptr && pGame->IsDuskMeresCampaign())
            nSong = 106;
        g_pSoundMixer->StartSong(nSong, 1, false);
    }
    ApplyCursorState(0);
    if (pCursor != nullptr)
        pCursor->UpdatePointer();
    GetManager()->TimerUpdate();
}

void CScreenStart::LogoStep()
{
    srand(unsigned(time(nullptr)));
    m_bPlayLogo = 0;
    m_bRestoreCursor = 1;
    UpdateMainPanel();
    GetManager()->InvalidateRect(nullptr);
    if (CGameCursor* pCursor = StartCursor()) {
        pCursor->SetCursor(0, false, -1);
        pCursor->SetVisible(true);
        pCursor->SetCursor(kLogoCursor, false, -1);
        pCursor->SetVisible(false);
        pCursor->UpdatePointer();
    }
    if (FileExistsAlias("install:/movies/logo.wbm") && g_pOstrelMesoth != nullptr &&
        g_pOstrelMesoth->GetMoviePlayerScreen() != nullptr)
        g_pOstrelMesoth->GetMoviePlayerScreen()->PlayMovie("LOGO");
    ShowPopup(kMainMenuPanel);
    if (ReadOptionInt("Game Options", "One Time Popup", 1) == 0) {
        WriteOption("Game Options", "One Time Popup", "1", false);
        m_nPopupType = kPopupNotice;
        m_nPopupStrref = kNoticeStrref;
        m_nPopupButtonStrrefs[0] = kNoticeButtonStrref;
        ShowPopup(kNoticePanel);
    }
}

void CScreenStart::Render()
{
    if (m_bExitRequested != 0 && g_pMesoth != nullptr)
        g_pMesoth->ShutDown(-1, nullptr, nullptr);
    CScreenBase::Render();
    if (g_pVidMode != nullptr)
        g_pVidMode->Flip(true);
    if (m_bMenuLogged == 0 && GetPopup() == int32_t(kMainMenuPanel)) {
        m_bMenuLogged = 1;
        SDL_Log("Start: the main menu shows");
    }
}

// ---- Background ----

void CScreenStart::SetBackground(const CResRef& mosaic)
{
    m_background = mosaic;
    if (CUIPanel* pPanel = Panel(kMainPanel)) {
        pPanel->GetMosaic().SetResRef(mosaic);
        pPanel->InvalidateRect(nullptr);
    }
}

CResRef CScreenStart::GetBackground()
{
    CUIPanel* pPanel = Panel(kMainPanel);
    return pPanel != nullptr ? pPanel->GetMosaic().m_cResMosaic.m_resRef : m_background;
}

// ---- The popup stack ----

CUIPanel* CScreenStart::GetTopPopup() const
{
    return m_lPopupPanels.IsEmpty() ? nullptr : const_cast<CTypedPtrList<CUIPanel*>&>(m_lPopupPanels).GetTail();
}

int32_t CScreenStart::GetPopup() const
{
    CUIPanel* pTop = GetTopPopup();
    return pTop != nullptr ? int32_t(pTop->GetId()) : -1;
}

void CScreenStart::RaisePopup(CUIPanel& panel)
{
    panel.SetActive(true);
    panel.SetInactiveRender(true);
    panel.InvalidateRect(nullptr);
    PlayGUISound("GAM_03");
    panel.SetEnabled(true);
}

void CScreenStart::ShowPopup(uint32_t nPanel)
{
    CUIPanel* pPanel = Panel(nPanel);
    if (pPanel == nullptr) {
        SDL_Log("Start: START has no panel %u", nPanel);
        return;
    }
    ReleaseCapture();
    CUIPanel* pUnder = m_lPopupPanels.IsEmpty() ? Panel(kMainPanel) : GetTopPopup();
    if (pUnder != nullptr)
        pUnder->SetEnabled(false);
    m_lPopupPanels.AddTail(pPanel);
    ResetPopupPanel(nPanel);
    RaisePopup(*pPanel);
    UpdatePopupPanel(nPanel);
}

void CScreenStart::DismissPopup()
{
    ReleaseCapture();
    CUIPanel* pMain = Panel(kMainPanel);
    if (!m_lPopupPanels.IsEmpty()) {
        CUIPanel* pTop = m_lPopupPanels.RemoveTail();
        pTop->SetActive(false);
        pTop->SetInactiveRender(false);
        if (pMain != nullptr)
            pMain->InvalidateRect(nullptr);
    }
    if (m_lPopupPanels.IsEmpty()) {
        if (pMain != nullptr)
            pMain->SetEnabled(true);
        PlayGUISound("GAM_04");
        UpdateMainPanel();
        return;
    }
    CUIPanel* pTop = GetTopPopup();
    RaisePopup(*pTop);
    UpdatePopupPanel(pTop->GetId());
}

void CScreenStart::ResetPopupPanel(uint32_t nPanel)
{
    CUIPanel* pPanel = Panel(nPanel);
    if (pPanel == nullptr)
        return;
    switch (nPanel) {
    case kMessagePanel: FillMessagePopup(*pPanel); break;
    case kVersionPanel: FillVersionPopup(*pPanel); break;
    case kCampaignPanel: FillCampaignPanel(*pPanel); break;
    case kNoticePanel: FillOneTimePopup(*pPanel); break;
    case kMainMenuPanel: FillMainMenuPanel(*pPanel); break;
    default: break;
    }
}

void CScreenStart::UpdatePopupPanel(uint32_t nPanel)
{
    if (nPanel != kVersionPanel)
        return;
    if (CUIPanel* pPanel = Panel(nPanel))
        SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(1)));
}

void CScreenStart::SetControlText(CUIPanel& panel, uint32_t nControl, int32_t nStrref)
{
    if (auto* pButton = dynamic_cast<CUIControlButton*>(panel.GetControl(nControl)))
        pButton->SetText(FetchText(nStrref));
}

void CScreenStart::FillMessagePopup(CUIPanel& panel)
{
    m_nPopupButtonCount = 1;
    CTlkString text;
    if (g_pOstrelMesoth != nullptr && m_nPopupStrref >= 0)
        g_pOstrelMesoth->GetTlkTable().Fetch(uint32_t(m_nPopupStrref), text);
    if (!text.m_sound.m_resRef.IsEmpty()) {
        CSound sound(text.m_sound.m_resRef, 0, 0, false, 0x7FFFFFFF);
        sound.SetChannel(0, nullptr);
        sound.SetFireAndForget(1);
        sound.Play(false);
    }
    if (CUIControlTextDisplay* pText = TextDisplay(panel, 0)) {
        pText->RemoveAll();
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(text.m_szText));
    }
    for (int32_t n = 0; n < m_nPopupButtonCount; n++)
        SetControlText(panel, uint32_t(n + 1), GetPopupButtonStrref(n));
}

void CScreenStart::FillOneTimePopup(CUIPanel& panel)
{
    m_nPopupButtonCount = 1;
    if (CUIControlTextDisplay* pText = TextDisplay(panel, 0)) {
        pText->RemoveAll();
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(FetchText(kNoticeStrref)));
    }
    SetControlText(panel, 2, kNoticeButtonStrref);
}

void CScreenStart::FillCampaignPanel(CUIPanel& panel)
{
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetTlkTable().SetToken("TM", CString("\x99"));
    SetControlText(panel, 4, kQuitStrref);
    m_nMode = kModeMainMenu;
}

void CScreenStart::FillMainMenuPanel(CUIPanel& panel)
{
    SetControlText(panel, 5, kQuitStrref);
    SetControlText(panel, 4, kOptionsStrref);
}

void CScreenStart::SetPopupButtonStrref(int32_t n, int32_t nStrref)
{
    if (n >= 0 && n < kPopupButtons)
        m_nPopupButtonStrrefs[n] = nStrref;
}

int32_t CScreenStart::GetPopupButtonStrref(int32_t n) const
{
    return n >= 0 && n < kPopupButtons ? m_nPopupButtonStrrefs[n] : -1;
}

void CScreenStart::OnPopupResult(int32_t nButton)
{
    if (nButton != 0)
        return;
    if (m_nPopupType == kPopupSessionEnded) {
        DismissPopup();
        ShowPopup(kMainMenuPanel);
    } else if (m_nPopupType == kPopupNotice) {
        DismissPopup();
    }
}

void CScreenStart::OnPopupConfirm()
{
    if (GetPopup() == int32_t(kVersionPanel))
        DismissPopup();
}

// ---- Session end ----

void CScreenStart::ShowSessionEndedNotice()
{
    CMultiplayerMessages* pMessages = g_pOstrelMesoth != nullptr ? &g_pOstrelMesoth->GetMultiplayerMessages() : nullptr;
    if (pMessages != nullptr && pMessages->HasVersionMismatch()) {
        ShowPopup(kVersionPanel);
        pMessages->SetVersionMismatch(false);
    } else {
        m_nPopupType = kPopupSessionEnded;
        m_nPopupStrref = 10803;
        m_nPopupButtonStrrefs[0] = 11973;
        ShowPopup(kMessagePanel);
    }
    if (CGameCursor* pCursor = StartCursor())
        pCursor->SetVisible(true);
}

void CScreenStart::FillVersionPopup(CUIPanel& panel)
{
    CUIControlTextDisplay* pText = TextDisplay(panel, 0);
    if (pText != nullptr)
        pText->RemoveAll();
    if (g_pOstrelMesoth == nullptr)
        return;
    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
    tlk.SetToken("SERVERVERSION", messages.GetServerVersion());
    tlk.SetToken("CLIENTVERSION", messages.GetClientVersion());
    static constexpr int32_t kReasons[] = {11830, 11832, 1614, 4397};
    const int32_t nReason = messages.GetVersionMismatchReason();
    const int32_t nStrref = nReason >= 1 && nReason <= 4 ? kReasons[nReason - 1] : -1;
    if (pText != nullptr)
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(FetchText(nStrref)));
}

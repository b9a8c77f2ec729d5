// The options screen's page stack, the options snapshots, the message pages
// and what its buttons lead to: save, load, quit and rest.

#include <SDL.h>

#include "app/Options.h"
#include "app/OstrelMesoth.h"
#include "app/StartUp.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "resource/TlkTable.h"
#include "screens/load/ScreenLoad.h"
#include "screens/movies/ScreenMovies.h"
#include "screens/options/ScreenOptions.h"
#include "screens/save/ScreenSave.h"
#include "screens/start/ScreenStart.h"
#include "sound/Sound.h"
#include "sound/SoundMixer.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace {

constexpr uint32_t kLoadButton = 5, kSaveButton = 6, kReturnButton = 11, kCampaignPicture = 12;
constexpr uint32_t kVersionLabel = 0x1000000B;
constexpr int32_t kNoGameReturnStrref = 15416, kGameReturnStrref = 97942;
constexpr int kOptionsPartySlots = 6;

// A settings page's help display and its scroll bar, and the help text it
// opens with.
struct CHelpPlace {
    uint32_t nPage, nText, nScrollBar;
    int32_t nOpeningStrref;
};
constexpr CHelpPlace kHelpPlaces[] = {
    {CScreenOptions::kGraphicsPage, 33, 34, 18038},      {CScreenOptions::kSoundPage, 14, 15, 18040},
    {CScreenOptions::kGameplayPage, 40, 41, 18042},      {CScreenOptions::kFeedbackPage, 28, 29, 18043},
    {CScreenOptions::kAutoPausePage, 15, 16, 18044},     {CScreenOptions::kCharacterSoundsPage, 16, 17, 18041},
};

const CHelpPlace* HelpPlaceOf(uint32_t nPage)
{
    for (const CHelpPlace& place : kHelpPlaces) {
        if (place.nPage == nPage)
            return &place;
    }
    return nullptr;
}

bool IsMessagePage(uint32_t nPage)
{
    return nPage >= CScreenOptions::kOneButtonPage && nPage <= CScreenOptions::kThreeButtonPage;
}

}  // namespace

// ---- The page stack ----

CUIPanel* CScreenOptions::GetTopPage() const
{
    return m_lPopupPanels.IsEmpty() ? nullptr : const_cast<CTypedPtrList<CUIPanel*>&>(m_lPopupPanels).GetTail();
}

void CScreenOptions::ShowPage(uint32_t nPanelId)
{
    CUIPanel* pPage = Panel(nPanelId);
    if (pPage == nullptr) {
        SDL_Log("Options: GUIOPT has no panel %u", nPanelId);
        return;
    }
    ReleaseCapture();
    if (CUIPanel* pTop = GetTopPage())
        EnablePanel(pTop->GetId(), false);
    else
        EnableMainPanels(false);
    m_lPopupPanels.AddTail(pPage);
    ResetPage(nPanelId);
    ShowPopupPanel(nPanelId, true);
    EnablePanel(nPanelId, true);
    UpdatePage(nPanelId, true);
}

void CScreenOptions::ClosePage()
{
    ReleaseCapture();
    if (m_lPopupPanels.IsEmpty())
        return;
    CUIPanel* pClosed = m_lPopupPanels.RemoveTail();
    ShowPopupPanel(pClosed->GetId(), false);
    if (pClosed->GetId() == kSoundPage && g_pSoundMixer != nullptr)
        g_pSoundMixer->DimMusic(m_bMusicWasDimmed != 0);
    if (CUIPanel* pTop = GetTopPage()) {
        ShowPopupPanel(pTop->GetId(), true);
        EnablePanel(pTop->GetId(), true);
        UpdatePage(pTop->GetId(), false);
        return;
    }
    EnableMainPanels(true);
    UpdateMainPage();
}

void CScreenOptions::CloseAllPages()
{
    // A cancel that only leaves an SQL menu closes nothing, and the next
    // closes the page; a theme whose menu stays current would keep the page
    // for ever, so a second pass in a row that closes nothing ends it.
    bool bClosedNothing = false;
    while (!m_lPopupPanels.IsEmpty()) {
        const int nBefore = m_lPopupPanels.GetCount();
        OnPageCancel();
        if (m_lPopupPanels.GetCount() < nBefore) {
            bClosedNothing = false;
            continue;
        }
        if (bClosedNothing) {
            SDL_Log("Options: page %u stays open, its menu would not be left", GetTopPage()->GetId());
            break;
        }
        bClosedNothing = true;
    }
}

void CScreenOptions::EnableMainPanels(bool bEnable)
{
    if (bEnable)
        PlayGUISound("GAM_04");
    const bool bInGame = m_bFromStartScreen == 0;
    EnablePanel(kMainPage, bEnable);
    for (uint32_t nPanel : {kSidePanel, kPortraitPanel}) {
        if (CUIPanel* pPanel = Panel(nPanel)) {
            pPanel->SetEnabled(bEnable && bInGame);
            pPanel->SetInactiveRender(bInGame);
        }
    }
    UpdatePortraits(kPortraitPanel);
    UpdateScreenButtons();
}

void CScreenOptions::UpdateMainPage()
{
    CUIPanel* pMain = Panel(kMainPage);
    if (pMain == nullptr)
        return;
    const bool bMayLoadAndSave = !InSession() || g_pMesoth->GetNetwork().IsHost();
    for (uint32_t nButton : {kLoadButton, kSaveButton}) {
        if (auto* pButton = dynamic_cast<CUIControlButton*>(pMain->GetControl(nButton)))
            pButton->SetEnabled(bMayLoadAndSave);
    }
    CString strVersion;
    GetVersionString(strVersion);
    if (pMain->GetControl(kVersionLabel) != nullptr)
        LabelSetTextf(pMain, kVersionLabel, "%s", static_cast<const char*>(strVersion));
    if (auto* pPicture = dynamic_cast<CUIControlButtonStartP0C6*>(pMain->GetControl(kCampaignPicture)))
        pPicture->SetFrameIfChanged(CampaignFrame());
}

void CScreenOptions::ResetPage(uint32_t nPanelId)
{
    CUIPanel* pPage = Panel(nPanelId);
    if (pPage == nullptr)
        return;
    if (IsMessagePage(nPanelId)) {
        FillMessagePage(*pPage);
        return;
    }
    const CHelpPlace* pHelp = HelpPlaceOf(nPanelId);
    if (pHelp == nullptr)
        return;
    if (nPanelId == kSoundPage && g_pSoundMixer != nullptr) {
        // The music is heard at its own volume while its slider is set.
        m_bMusicWasDimmed = g_pSoundMixer->IsMusicNotDimmed() ? 0 : 1;
        g_pSoundMixer->DimMusic(false);
    }
    SetControlTextStrref(nPanelId, pHelp->nText, pHelp->nOpeningStrref);
    if (nPanelId == kGraphicsPage || nPanelId == kSoundPage || nPanelId == kGameplayPage)
        GetManager()->InvalidateRect(nullptr);
}

void CScreenOptions::UpdatePage(uint32_t nPanelId, bool bFullRefresh)
{
    (void)bFullRefresh;
    CUIPanel* pPage = Panel(nPanelId);
    if (pPage == nullptr)
        return;
    if (nPanelId == kStartMainPage) {
        GetManager()->InvalidateRect(nullptr);
        CVisGame* pGame = Game();
        const bool bLoaded = pGame != nullptr && pGame->IsGameInProgress() != 0;
        SetControlTextStrref(kStartMainPage, kReturnButton, bLoaded ? kGameReturnStrref : kNoGameReturnStrref);
        return;
    }
    if (const CHelpPlace* pHelp = HelpPlaceOf(nPanelId))
        SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(pPage->GetControl(pHelp->nScrollBar)));
}

void CScreenOptions::FillMessagePage(CUIPanel& page)
{
    m_nPopupButtonCount = int32_t(page.GetId() - kOneButtonPage) + 1;
    CTlkString text;
    if (g_pOstrelMesoth != nullptr && m_nPopupStrref >= 0)
        g_pOstrelMesoth->GetTlkTable().Fetch(uint32_t(m_nPopupStrref), text);
    if (!text.m_sound.m_resRef.IsEmpty()) {
        CSound sound(text.m_sound.m_resRef, 0, 0, false, 0x7FFFFFFF);
        sound.SetChannel(0, nullptr);
        sound.SetFireAndForget(1);
        sound.Play(false);
    }
    if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(page.GetControl(kMessageText))) {
        pText->RemoveAll();
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(text.m_szText));
    }
    for (int32_t n = 0; n < m_nPopupButtonCount; n++)
        SetControlTextStrref(page.GetId(), uint32_t(n), m_nPopupButtonStrrefs[n]);
}

// ---- Confirm and cancel ----

void CScreenOptions::OnPageAccept()
{
    CUIPanel* pTop = GetTopPage();
    if (pTop == nullptr)
        return;
    switch (pTop->GetId()) {
    case kOneButtonPage:
    case kTwoButtonPage:
        OnPopupResult(0);
        break;
    case kGraphicsPage:
        ApplyGraphicsPage(*pTop);
        [[fallthrough]];
    case kSoundPage:
    case kGameplayPage:
    case kFeedbackPage:
    case kAutoPausePage:
    case kCharacterSoundsPage:
        PopOptionsSnapshot(nullptr);
        ClosePage();
        break;
    case kStartMainPage:
        ReturnToStartScreen();
        break;
    default:
        break;
    }
}

void CScreenOptions::OnPageCancel()
{
    CUIPanel* pTop = GetTopPage();
    if (pTop == nullptr)
        return;
    CVisGame* pGame = Game();
    switch (pTop->GetId()) {
    case kOneButtonPage:
    case kTwoButtonPage:
    case kThreeButtonPage:
        ClosePage();
        break;
    case kGraphicsPage:
    case kSoundPage:
        PopOptionsSnapshot(pGame != nullptr ? &pGame->GetOptions() : nullptr);
        if (pTop->GetId() == kSoundPage && pGame != nullptr)
            pGame->ApplySoundVolumes();
        ClosePage();
        break;
    case kGameplayPage:
    case kFeedbackPage:
    case kAutoPausePage:
    case kCharacterSoundsPage:
        if (LeaveSqlMenu())
            break;
        PopOptionsSnapshot(pGame != nullptr ? &pGame->GetOptions() : nullptr);
        ClosePage();
        break;
    case kStartMainPage:
        ReturnToStartScreen();
        break;
    default:
        break;
    }
}

// An SQL menu current over the page is left first; the page and its
// snapshot stay for the next cancel.
bool CScreenOptions::LeaveSqlMenu()
{
    if (g_pDatabase == nullptr)
        return false;
    bool bMenu = false;
    sql_query(g_pDatabase, "SELECT value FROM gui SEARCH key currentmenu;");
    while (sql_query(g_pDatabase, nullptr) != 0) {
        if (sql_columnasint(g_pDatabase, 0) != -1)
            bMenu = true;
    }
    if (bMenu)
        sql_exec(g_pDatabase, "goto('');");
    return bMenu;
}

// Page 13 left by its return, confirm or cancel: the flag goes first, so
// that the side bar and the portraits come back for the next visit in game.
void CScreenOptions::ReturnToStartScreen()
{
    m_bFromStartScreen = 0;
    ClosePage();
    if (g_pOstrelMesoth != nullptr)
        SelectEngine(g_pOstrelMesoth->GetStartScreen());
}

// The window switches and the interface scale is stored and applied only
// now; a page without the two toggles leaves both as they are.
void CScreenOptions::ApplyGraphicsPage(CUIPanel& page)
{
    auto* pFullScreen = dynamic_cast<CUIControlButtonToggle*>(page.GetControl(9));
    auto* pScaleUI = dynamic_cast<CUIControlButtonToggle*>(page.GetControl(14));
    if (pFullScreen == nullptr || pScaleUI == nullptr || g_pMesoth == nullptr)
        return;
    if (pFullScreen->IsSelected() != IsFullScreen())
        g_pMesoth->ToggleFullScreen();
    WriteOption("Graphics", "Scale UI", pScaleUI->IsSelected() ? "1" : "0", false);
    if (CVidMode* pVidMode = g_pMesoth->GetVideoMode())
        g_pMesoth->ApplyUIScale(pVidMode->m_nWindowWidth, pVidMode->m_nWindowHeight);
    OnWindowChanged();
}

// ---- The options snapshots ----

void CScreenOptions::PushOptionsSnapshot(const CGameOptions& options)
{
    m_lOptionsSnapshots.AddTail(new CGameOptions(options));
}

void CScreenOptions::PopOptionsSnapshot(CGameOptions* pTarget)
{
    if (m_lOptionsSnapshots.IsEmpty())
        return;
    CGameOptions* pSnapshot = m_lOptionsSnapshots.RemoveTail();
    if (pTarget != nullptr)
        *pTarget = *pSnapshot;
    delete pSnapshot;
}

// ---- The message pages ----

void CScreenOptions::OfferMessage(int32_t nType, int32_t nStrref, std::initializer_list<int32_t> buttons)
{
    m_nPopupType = nType;
    m_nPopupStrref = nStrref;
    int n = 0;
    for (int32_t nButton : buttons)
        SetPopupButtonStrref(n++, nButton);
    if (n >= 1 && n <= 3)
        ShowPage(kOneButtonPage + uint32_t(n - 1));
}

void CScreenOptions::OnPopupResult(int32_t nButton)
{
    switch (m_nPopupType) {
    case kPopupSaveRefused:
    case kPopupRestRefused:
        if (nButton == 0)
            ClosePage();
        break;
    case kPopupQuitUnsavable:
    case kPopupQuitUnchanged:
        if (nButton == 0 || nButton == 1)
            ClosePage();
        if (nButton == 0)
            QuitToStartScreen();
        break;
    case kPopupQuitSavable:
        if (nButton >= 0 && nButton <= 2)
            ClosePage();
        if (nButton == 0)
            OpenSaveScreen(1);
        else if (nButton == 1)
            QuitToStartScreen();
        break;
    case kPopupLoad:
        if (nButton == 0 || nButton == 1)
            ClosePage();
        if (nButton == 0 && g_pOstrelMesoth != nullptr) {
            CScreenLoad* pLoad = g_pOstrelMesoth->GetLoadScreen();
            CVisGame* pGame = Game();
            const uint32_t bExpansion = pGame != nullptr && pGame->IsExpansionCampaign() != 0 ? 1 : 0;
            pLoad->SetExpansionCampaignList(bExpansion);
            pLoad->SetMainCampaignList(bExpansion ^ 1);
            OpenLoadScreen();
        }
        break;
    case kPopupRest:
        if (nButton == 0 || nButton == 1)
            ClosePage();
        if (nButton == 0 && Game() != nullptr)
            Game()->RequestRest(255, 1, 0, 1, 0);
        break;
    default:
        break;
    }
}

// ---- Actions ----

void CScreenOptions::OpenSaveScreen(int32_t nMode)
{
    if (g_pOstrelMesoth == nullptr)
        return;
    CScreenSave* pSave = g_pOstrelMesoth->GetSaveScreen();
    pSave->RescanSaveSlots(nMode);
    SelectEngine(pSave);
}

void CScreenOptions::OpenLoadScreen()
{
    if (g_pOstrelMesoth == nullptr)
        return;
    COstrelMesoth& app = *g_pOstrelMesoth;
    CVisGame* pGame = Game();
    const bool bSession = InSession();
    const int32_t nMode = bSession ? CScreenLoad::kModeInSession : CScreenLoad::kModeInGame;
    if (bSession && pGame != nullptr && pGame->GetMultiplayerSettings().GetOptionL() == 0) {
        // The other machines keep the party's object ids over the load.
        for (int32_t n = 0; n < kOptionsPartySlots; n++) {
            const int32_t nId = pGame->GetCharacterId(n);
            if (nId != -1)
                app.GetMultiplayerMessages().SendObjectIdPair(nId);
        }
        app.GetMultiplayerMessages().SendObjectIdTables();
        pGame->GetMultiplayerSettings().SetOptionA(0);
        pGame->GetMultiplayerSettings().SetOptionL(1);
    }
    if (g_pSoundMixer != nullptr)
        g_pSoundMixer->StopMusic(false);
    if (pGame != nullptr)
        pGame->DestroyGame(1, 0);
    app.GetMultiplayerMessages().SendObjectPurge();
    CScreenLoad* pLoad = app.GetLoadScreen();
    pLoad->RescanSaveSlots(nMode);
    SelectEngine(pLoad);
}

void CScreenOptions::QuitToStartScreen()
{
    if (g_pOstrelMesoth == nullptr)
        return;
    COstrelMesoth& app = *g_pOstrelMesoth;
    if (g_pSoundMixer != nullptr)
        g_pSoundMixer->StopMusic(true);
    m_bFromStartScreen = 0;
    CVisGame* pGame = Game();
    CScreenStart* pStart = app.GetStartScreen();
    pStart->SetMode(pGame != nullptr && pGame->IsTutorialGame() ? CScreenStart::kModeMainMenu
                                                                 : CScreenStart::kModeCampaign);
    SelectEngine(pStart);
    if (InSession()) {
        pStart->ShowSessionEndedNotice();
        app.GetNetwork().CloseSession(true);
        app.GetMultiplayerMessages().SetSessionEnded(false);
    }
    if (pGame != nullptr)
        pGame->DestroyGame(1, 0);
}

void CScreenOptions::OnRestButtonClick()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    uint32_t nReason = 0;
    if (!pGame->ArePartyMembersTogether(nReason, 0))
        OfferMessage(kPopupRestRefused, int32_t(nReason), {11973});
    else if (pGame->GetOptions().m_bOverConfirmEverything != 0)
        OfferMessage(kPopupRest, 15358, {17199, 13727});
    else
        pGame->RequestRest(255, 1, 0, 1, 0);
}

void CScreenOptions::SelectCharacter(int32_t nSlot)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || nSlot < 0 || nSlot >= pGame->GetNumCharacters())
        return;
    const int32_t nOld = m_nPortraitSelection;
    m_nPortraitSelection = nSlot;
    ApplyCursorState(0);
    UpdateMainPage();
    if (CUIPanel* pPortraits = Panel(kPortraitPanel)) {
        for (int32_t n : {nOld, nSlot}) {
            if (CUIControlBase* pPortrait = n >= 0 ? pPortraits->GetControl(uint32_t(n)) : nullptr)
                pPortrait->InvalidateRect(nullptr);
        }
    }
}

void CScreenOptions::OnPageButtonClick(uint32_t nPanelId, uint32_t nControlId)
{
    ReleaseCapture();
    CVisGame* pGame = Game();
    const bool bMainPage = nPanelId == kMainPage || nPanelId == kStartMainPage;
    auto openSettings = [&](uint32_t nPage) {
        if (pGame != nullptr)
            PushOptionsSnapshot(pGame->GetOptions());
        ShowPage(nPage);
    };
    if (bMainPage && nControlId >= 7 && nControlId <= 9) {
        openSettings(nControlId == 7 ? kGraphicsPage : nControlId == 8 ? kSoundPage : kGameplayPage);
    } else if (nPanelId == kSoundPage && nControlId == 13) {
        openSettings(kCharacterSoundsPage);
    } else if (nPanelId == kGameplayPage && (nControlId == 5 || nControlId == 6)) {
        openSettings(nControlId == 5 ? kFeedbackPage : kAutoPausePage);
    } else if (nPanelId == kMainPage) {
        OnMainPageButtonClick(nControlId);
    } else if (nPanelId == kStartMainPage && nControlId == kReturnButton) {
        ReturnToStartScreen();
    } else if (nPanelId == kStartMainPage && nControlId == 12 && g_pOstrelMesoth != nullptr) {
        CScreenMovies* pMovies = g_pOstrelMesoth->GetMoviesScreen();
        pMovies->Open(0);
        SelectEngine(pMovies);
    }
}

// Load, save, quit and return of the main page in game.
void CScreenOptions::OnMainPageButtonClick(uint32_t nControlId)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    uint32_t nReason = 0;
    switch (nControlId) {
    case kLoadButton:
        OfferMessage(kPopupLoad, 19531, {15590, 13727});
        break;
    case kSaveButton:
        if (!pGame->CanSaveGame(nReason, false, false))
            OfferMessage(kPopupSaveRefused, int32_t(nReason), {11973});
        else
            OpenSaveScreen(0);
        break;
    case 10:
        if (!pGame->IsChangedSinceSave())
            OfferMessage(kPopupQuitUnchanged, 19532, {15417, 13727});
        else if (!pGame->CanSaveGame(nReason, false, false))
            OfferMessage(kPopupQuitUnsavable, 16516, {15417, 13727});
        else
            OfferMessage(kPopupQuitSavable, 16456, {15589, 15417, 13727});
        break;
    case kReturnButton:
        if (CUIPanel* pSide = Panel(kSidePanel)) {
            if (auto* pTab = dynamic_cast<CUIControlButton*>(pSide->GetControl(0)))
                pTab->OnLButtonClick(CPoint(0, 0));
        }
        break;
    default:
        break;
    }
}

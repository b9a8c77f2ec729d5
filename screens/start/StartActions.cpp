// The start screen's main panel by mode, its button actions and the four
// campaign starts.

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "screens/party/ScreenParty.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/connection/ScreenConnection.h"
#include "screens/load/ScreenLoad.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/options/ScreenOptions.h"
#include "screens/start/ScreenStart.h"
#include "sound/SoundMixer.h"
#include "ui/GameCursor.h"
#include "ui/UIPanel.h"

namespace {

// Main-panel buttons and their texts.
constexpr uint32_t kPicture = 6, kPictureSecond = 7;
constexpr int32_t kNewGameStatus = 8;  // character-status action: being created

CVisGame* StartGame() { return Game(); }

void ClearArenaFlag()
{
    if (CVisGame* pGame = StartGame())
        pGame->GetGameMode().m_bArenaGame = 0;
}

// The campaign picture frame: the expansion first, then the third campaign.
uint16_t CampaignFrame()
{
    const CVisGame* pGame = StartGame();
    if (pGame != nullptr && pGame->IsExpansionCampaign())
        return 1;
    if (pGame != nullptr && pGame->IsDuskMeresCampaign())
        return 2;
    return 0;
}

bool IsExpansion()
{
    const CVisGame* pGame = StartGame();
    return pGame != nullptr && pGame->IsExpansionCampaign() != 0;
}

void SetLoadFilters(uint32_t bExpansionOnly, uint32_t bMainOnly)
{
    if (CScreenLoad* pLoad = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetLoadScreen() : nullptr) {
        pLoad->SetExpansionCampaignList(bExpansionOnly);
        pLoad->SetMainCampaignList(bMainOnly);
    }
}

}  // namespace

// ---- The main panel ----

void CScreenStart::ShowButton(CUIPanel& panel, uint32_t nControl, int32_t nStrref)
{
    auto* pButton = dynamic_cast<CUIControlButton*>(panel.GetControl(nControl));
    if (pButton == nullptr)
        return;
    CString strText;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    pButton->SetText(strText);
    pButton->SetEnabled(true);
}

void CScreenStart::HideButton(CUIPanel& panel, uint32_t nControl, bool bRedraw)
{
    auto* pButton = dynamic_cast<CUIControlButton*>(panel.GetControl(nControl));
    if (pButton == nullptr)
        return;
    pButton->SetEnabled(false);
    pButton->SetActive(false);
    pButton->SetInactiveRender(false);
    if (bRedraw) {
        CRect rArea = pButton->GetRect();
        panel.InvalidateRect(&rArea);
    }
}

void CScreenStart::UpdateMainPanel()
{
    CUIPanel* pPanel = Panel(kMainPanel);
    if (pPanel == nullptr)
        return;
    CUIPanel& panel = *pPanel;
    switch (m_nMode) {
    case kModeCampaign:
        ShowButton(panel, 0, 15413);
        ShowButton(panel, 1, 15414);
        if (CString strText; g_pOstrelMesoth != nullptr) {
            g_pOstrelMesoth->FetchString(strText, 15417);
            if (auto* pButton = dynamic_cast<CUIControlButton*>(panel.GetControl(3)))
                pButton->SetText(strText);
        }
        HideButton(panel, 3, false);
        ShowButton(panel, 4, 13905);
        ShowButton(panel, 5, 15416);
        for (uint32_t nPicture : {kPicture, kPictureSecond}) {
            if (auto* pPicture = dynamic_cast<CUIControlButtonStartP0C6*>(panel.GetControl(nPicture)))
                pPicture->SetFrameIfChanged(CampaignFrame());
        }
        if (CUIPanel* pTop = GetTopPopup(); pTop != nullptr && pTop->GetId() != 0)
            UpdatePopupPanel(pTop->GetId());
        break;
    case kModeSinglePlayer:
        ShowButton(panel, 0, 13728);
        ShowButton(panel, 1, 13729);
        if (IsExpansion())
            ShowButton(panel, 2, 71175);
        else
            HideButton(panel, 2, true);
        ShowButton(panel, 3, 15416);
        HideButton(panel, 4, true);
        HideButton(panel, 5, true);
        break;
    case kModeMultiplayerChar:
        ShowButton(panel, 0, 20642);
        HideButton(panel, 1, true);
        ShowButton(panel, 2, 11825);
        ShowButton(panel, 3, 15416);
        HideButton(panel, 4, true);
        HideButton(panel, 5, true);
        break;
    default:
        break;
    }
}

void CScreenStart::OnMainButtonClick(uint32_t nControl)
{
    switch (m_nMode) {
    case kModeCampaign:
        if (nControl == 0)
            EnterSinglePlayerMode();
        else if (nControl == 1)
            OpenConnectionScreen();
        else if (nControl == 4)
            OpenOptionsScreen();
        else if (nControl == 5) {
            m_nMode = kModeMainMenu;
            ShowPopup(kMainMenuPanel);
        }
        break;
    case kModeSinglePlayer:
        if (nControl == 0) {
            StartNewGame();
        } else if (nControl == 1) {
            SetLoadFilters(IsExpansion() ? 1 : 0, IsExpansion() ? 0 : 1);
            OpenLoadScreen();
        } else if (nControl == 2 && IsExpansion()) {
            SetLoadFilters(0, 1);
            OpenLoadScreen();
        } else if (nControl == 3) {
            ReturnToMainMode();
        }
        break;
    case kModeMultiplayerChar:
        ClearArenaFlag();
        if (nControl == 2)
            StartMultiplayerCharGen();
        else if (nControl == 3)
            ReturnToMainMode();
        break;
    default:
        break;
    }
}

// ---- Button actions ----

void CScreenStart::ReturnToMainMode()
{
    m_nMode = kModeCampaign;
    UpdateMainPanel();
}

void CScreenStart::EnterSinglePlayerMode()
{
    m_nMode = kModeSinglePlayer;
    UpdateMainPanel();
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->ResetScreens();
}

void CScreenStart::StartNewGame()
{
    CVisGame* pGame = StartGame();
    if (g_pOstrelMesoth == nullptr || pGame == nullptr)
        return;
    CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
    ReleaseCapture();
    ClearArenaFlag();
    pGame->LoadStartingGame(true, false);
    if (pGame->IsDuskMeresCampaign()) {
        SelectEngine(g_pOstrelMesoth->GetPartyScreen());
    } else {
        settings.SetCharacterStatus(0, kNewGameStatus);
        if (CScreenCharGen* pCharGen = g_pOstrelMesoth->GetCharGenScreen()) {
            pCharGen->StartCharGen(0, 1);
            SelectEngine(pCharGen);
        }
    }
    m_nMode = kModeCampaign;
}

void CScreenStart::OpenLoadScreen()
{
    ClearArenaFlag();
    ReleaseCapture();
    if (CScreenLoad* pLoad = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetLoadScreen() : nullptr) {
        pLoad->RescanSaveSlots(0);
        SelectEngine(pLoad);
    }
    m_nMode = kModeCampaign;
}

void CScreenStart::OpenConnectionScreen()
{
    ReleaseCapture();
    if (CScreenConnection* pConnection = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetConnectionScreen() : nullptr) {
        pConnection->PrepareEntry(false);
        SelectEngine(pConnection);
    }
}

void CScreenStart::OpenOptionsScreen()
{
    ReleaseCapture();
    if (g_pOstrelMesoth == nullptr)
        return;
    CScreenOptions* pOptions = g_pOstrelMesoth->GetOptionsScreen();
    if (pOptions != nullptr)
        pOptions->SetFromStartScreen(true);
    if (CVisGame* pGame = StartGame())
        pGame->ReadGameOptions();
    SelectEngine(pOptions);
}

void CScreenStart::StartMultiplayerCharGen()
{
    ReleaseCapture();
    CVisGame* pGame = StartGame();
    if (g_pOstrelMesoth == nullptr || pGame == nullptr)
        return;
    pGame->LoadStartingGame(true, false);
    if (CScreenCharGen* pCharGen = g_pOstrelMesoth->GetCharGenScreen()) {
        pCharGen->StartCharGen(-1, 4);
        SelectEngine(pCharGen);
    }
}

void CScreenStart::QuitGame()
{
    ReleaseCapture();
    m_bExitRequested = 1;
}

// ---- Campaign starts ----

void CScreenStart::StartCampaign(const char* pszMovie, int32_t bExpansion, int32_t bThird, const char* pszTable)
{
    if (pszMovie != nullptr && g_pSoundMixer != nullptr)
        g_pSoundMixer->StartSong(-1, 5, false);
    if (pszMovie != nullptr && g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetMoviePlayerScreen() != nullptr)
        g_pOstrelMesoth->GetMoviePlayerScreen()->PlayMovie(pszMovie);
    if (pszMovie != nullptr) {
        m_nMode = kModeCampaign;
        CResRef mosaic;
        mosaic = "Start";
        SetBackground(mosaic);
    }
    if (CVisGame* pGame = StartGame()) {
        pGame->SetCampaignFlag(pszMovie == nullptr ? 1 : 0);
        if (bExpansion >= 0)
            pGame->SetExpansionCampaign(bExpansion);
        pGame->SetThirdCampaign(bThird);
        pGame->LoadStartTable(pszTable);
    }
}

void CScreenStart::StartMainCampaign()
{
    StartCampaign("INTRO15F", 0, 0, "STARTARE");
    DismissPopup();
    if (CGameCursor* pCursor = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr) {
        pCursor->SetCursor(0, false, -1);
        pCursor->SetVisible(true);
    }
}

void CScreenStart::StartSecondCampaign()
{
    StartCampaign("INTRO", 1, 0, "STARTARE");
    DismissPopup();
}

void CScreenStart::StartThirdCampaign()
{
    StartCampaign("duskmere", 0, 1, "STARTDM");
    DismissPopup();
}

void CScreenStart::StartTutorial()
{
    // The expansion flag stays as it is.
    StartCampaign(nullptr, -1, 0, "STARTARE");
    StartNewGame();
}

// The session's interruption hold: a rest, a save or a world movie pauses
// the game and closes joining until every player has passed the sync
// point; and the records of what clients asked the host for, run when the
// game allows.
#include <cstring>

#include "app/OstrelMesoth.h"
#include "script/VariableTable.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "screens/ScreenChapter.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/world/ScreenWorld.h"
#include "screens/worldmap/ScreenWorldMap.h"

namespace {

constexpr uint32_t kHoldRestNotice = 17558;   // the game pauses while the party rests
constexpr uint32_t kHoldSaveNotice = 19716;   // the game pauses while every player saves
constexpr uint32_t kHoldMovieNotice = 17557;  // the game pauses while every player watches
constexpr uint8_t kHoldNoDream = 255;
constexpr uint8_t kLastChapter = 11;

CVisGame* HoldGame()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
}

uint32_t HoldLocalPlayerId()
{
    return g_pMesoth != nullptr ? uint32_t(g_pMesoth->GetNetwork().GetLocalPlayerID()) : 0;
}

// The modes of a running dialog keep every request waiting.
bool IsHoldDialogMode(int32_t nMode)
{
    return nMode == CGameMode::kModeDialog || nMode == CGameMode::kModeDialogPaused;
}

}  // namespace

// ---- The hold

void CScreenWorld::BeginInterruptionHold(uint32_t nStrref, bool bNotice)
{
    // A hold begun inside another (the rest's own movie) keeps what the
    // first one put aside: the join option and the pause come back once.
    if (m_bInterruptionHold != 0)
        return;
    if (CVisGame* pGame = HoldGame()) {
        CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
        m_nSavedPauseOption = settings.GetOptionJ();
        settings.SetOptionJ(0, true);
    }
    m_bPausedBeforeHold = m_bPaused;
    m_bInterruptionHold = 1;
    if (m_bPaused == 0) {
        if (bNotice) {
            CString strText;
            g_pOstrelMesoth->FetchString(strText, nStrref);
            DisplayText(CString(), strText, -1, 0);
        }
        TogglePauseGame(0, 1, HoldLocalPlayerId());
    }
}

void CScreenWorld::HoldForSave()
{
    BeginInterruptionHold(kHoldSaveNotice, true);
}

bool CScreenWorld::ReleaseInterruptionHold()
{
    // Outside a session the barrier answers -1, never a release.
    if (g_pOstrelMesoth->GetMultiplayerMessages().WaitForSync('S', '1') != 1)
        return false;
    m_bInterruptionHold = 0;
    if (m_bPausedBeforeHold == 0 && m_bPaused != 0)
        TogglePauseGame(0, 1, HoldLocalPlayerId());
    if (CVisGame* pGame = HoldGame())
        pGame->GetMultiplayerSettings().SetOptionJ(m_nSavedPauseOption, true);
    return true;
}

void CScreenWorld::ProceedAfterSync()
{
    g_pOstrelMesoth->GetMultiplayerMessages().UpdateScriptBarrier();
}

// ---- Rest

void CScreenWorld::StartRest(uint32_t nQuality, uint8_t bInn, uint8_t bMovie, uint32_t nCost)
{
    BeginInterruptionHold(kHoldRestNotice, bMovie != 0);
    CVisGame* pGame = HoldGame();
    const uint8_t bDone = pGame != nullptr ? pGame->Rest(kHoldNoDream, nQuality, bInn, bMovie, nCost) : 0;
    if (bDone == 1 && bInn == 1) {
        m_bInterruptionHold = 0;
        if (pGame != nullptr)
            pGame->GetMultiplayerSettings().SetOptionJ(m_nSavedPauseOption, true);
    }
}

// ---- World movies and travel

void CScreenWorld::StartWorldMovie(const CResRef& movie)
{
    BeginInterruptionHold(kHoldMovieNotice, true);
    g_pOstrelMesoth->GetMultiplayerMessages().SendMovieAnnounce(movie);
    m_currentMovie = movie;
    m_currentMovie.MakeUpper();
    if (g_pOstrelMesoth->GetMoviePlayerScreen() != nullptr) {
        MarkSpecialMovie(true);
        PlayCurrentMovie();
    }
    m_currentMovie = CResRef();
}

void CScreenWorld::StartTravel(uint32_t nPlayerId, uint16_t nDirection)
{
    m_travelRequest.m_nPlayerId = nPlayerId;
    m_travelRequest.m_nDirection = nDirection;
    g_pOstrelMesoth->GetMultiplayerMessages().SendTravelSelect(1, int32_t(nPlayerId), nDirection);
    if (CScreenWorldMap* pMap = g_pOstrelMesoth->GetWorldMapScreen()) {
        pMap->SetupForTravel(1, nDirection, nPlayerId == HoldLocalPlayerId() ? 1 : 0);
        SelectEngine(pMap);
    }
}

// ---- The request records

void CScreenWorld::QueueChapterRequest(uint8_t nChapter, const CResRef& name)
{
    if (nChapter > kLastChapter) {
        m_chapterRequest = CChapterRequest{};
        return;
    }
    m_chapterRequest = CChapterRequest{1, nChapter, name};
}

void CScreenWorld::QueueTextScreenRequest(const CResRef& name)
{
    m_textScreenRequest = CNameRequest{1, name};
}

void CScreenWorld::QueueMovieRequest(const CResRef& name)
{
    m_movieRequest = CNameRequest{1, name};
}

void CScreenWorld::QueueTravelRequest(uint32_t nPlayerId, uint16_t nDirection)
{
    m_travelRequest = CTravelRequest{1, nPlayerId, nDirection};
}

void CScreenWorld::QueueRest(uint32_t nQuality, uint8_t bInn, uint8_t bMovie, uint32_t nCost)
{
    m_restRequest = CRestRequest{1, nQuality, bInn, bMovie, nCost};
}

void CScreenWorld::RunHostRequests(CVisGame& game)
{
    // Each record is looked at again: one that ran may have started a hold
    // or a dialog that keeps the rest waiting.
    auto allowed = [&]() {
        return !IsHoldDialogMode(game.GetGameMode().GetMode()) && !game.GetMultiplayerSettings().IsDialogRunning() &&
               m_bInterruptionHold == 0;
    };
    if (m_chapterRequest.m_bPending != 0 && allowed()) {
        m_chapterRequest.m_bPending = 0;
        const CGameVariable* pChapter = game.GetGlobalVariables().Find("CHAPTER");
        CScreenChapter* pScreen = g_pOstrelMesoth->GetChapterScreen();
        if (pScreen != nullptr && (pChapter == nullptr || pChapter->m_nValue < int32_t(m_chapterRequest.m_nChapter)))
            pScreen->StartChapter(m_chapterRequest.m_nChapter, m_chapterRequest.m_name);
        m_chapterRequest.m_nChapter = 255;
    }
    if (m_textScreenRequest.m_bPending != 0 && allowed()) {
        m_textScreenRequest.m_bPending = 0;
        if (CScreenChapter* pScreen = g_pOstrelMesoth->GetChapterScreen())
            pScreen->StartTextScreen(m_textScreenRequest.m_name);
    }
    if (m_movieRequest.m_bPending != 0 && allowed()) {
        m_movieRequest.m_bPending = 0;
        StartWorldMovie(m_movieRequest.m_name);
    }
    if (m_travelRequest.m_bPending != 0 && allowed()) {
        m_travelRequest.m_bPending = 0;
        StartTravel(m_travelRequest.m_nPlayerId, m_travelRequest.m_nDirection);
    }
    if (m_restRequest.m_bPending != 0 && allowed()) {
        m_restRequest.m_bPending = 0;
        StartRest(m_restRequest.m_nQuality, m_restRequest.m_bInn, m_restRequest.m_bMovie, m_restRequest.m_nCost);
    }
}

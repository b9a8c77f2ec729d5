// The world screen's per-tick world update: every step of one game tick in
// its fixed order, the area remark it chooses and the automated adjustment
// of the options to the machine's speed.
#include "screens/world/ScreenWorld.h"

#include <SDL.h>

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/AreaTiles.h"
#include "area/SelectionGroup.h"
#include "area/Vistaron.h"
#include "animation/CreatureAnimation.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/PauseAnnounce.h"
#include "screens/ScreenChapter.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/start/ScreenStart.h"
#include "script/GameDialog.h"
#include "sound/SoundMixer.h"
#include "ui/GameButtonArray.h"
#include "ui/GameCursor.h"
#include "ui/UIControl.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"

namespace {

constexpr int32_t kModeDialog = CGameMode::kModeDialog;             // 0x182
constexpr int32_t kModeDialogPaused = CGameMode::kModeDialogPaused; // 0x502
constexpr int32_t kModeGameOver = CGameMode::kModeGameOver;         // 0x1016e
constexpr int32_t kModeHidden = CGameMode::kModeHidden;             // 0x3016e
constexpr int32_t kModeEnded = CGameMode::kModeGameEnded;           // 0x1000
constexpr int32_t kAnnounceTicks = 450;   // the host repeats the pause state and the time this often
constexpr uint32_t kHeaderSecondTone = 0x8;
constexpr uint32_t kStateDead = 0x800;
constexpr uint8_t kBoredEvent = 9;
constexpr uint32_t kRemarkTicks = 600;
constexpr int32_t kPauseRefused = 17122;
constexpr uint32_t kAutoPauseTextColor = 0xBED7D7;
constexpr int32_t kFadeGuardTicks = 300;
constexpr int32_t kFadeInSteps = 20;
constexpr int32_t kActionBarSelectState = 109;
constexpr uint32_t kAutoAdjustTicks = 30;
constexpr uint32_t kChatPanel = 16;
constexpr uint32_t kChatControl = 10;

bool InSession()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
}

bool IsHost()
{
    return InSession() && g_pMesoth->GetNetwork().IsHost();
}

bool IsClient()
{
    return InSession() && !g_pMesoth->GetNetwork().IsHost();
}

bool IsDialogMode(int32_t nMode)
{
    return nMode == kModeDialog || nMode == kModeDialogPaused;
}

bool IsPartyLostMode(int32_t nMode)
{
    return nMode == kModeGameOver || nMode == kModeHidden;
}

// The visible area's tiles are decoded again at the next draw, in the
// tone that now holds.
void InvalidateTiles(CVisGame& game)
{
    CGameArea* pArea = game.GetVisibleArea();
    if (pArea == nullptr)
        return;
    for (int32_t k = 0; k < CVistaron::kLayers; k++)
        if (CTileSet* pLayer = pArea->GetAreaView().GetTileSet(k))
            pLayer->InvalidateTiles();
}

CGameObject* Resolve(int32_t nId)
{
    CGameObject* pObject = nullptr;
    return CObjectTable::GetObject(nId, pObject) == 0 ? pObject : nullptr;
}

uint32_t LocalPlayerId()
{
    return g_pMesoth != nullptr ? uint32_t(g_pMesoth->GetNetwork().GetLocalPlayerID()) : 0;
}

// The event kind of an area remark by the area's type word; 0 none.
uint8_t RemarkKind(const CGameArea& area, const CTimerWorld& clock)
{
    const uint16_t nType = area.GetAreaType();
    if ((nType & 0x10) != 0)
        return 15;
    if ((nType & 0x20) != 0)
        return 17;
    if ((nType & 0x8) != 0)
        return 16;
    if ((nType & 0x2) != 0)
        return clock.IsDay() ? 18 : clock.IsNight() ? 19 : 0;
    return 0;
}

}  // namespace

void CScreenWorld::TimerUpdateWorld(bool bActive)
{
    // The area took each pointer event as it came: the record lasts a tick.
    m_pointerEvents.clear();
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    m_bProtagonistInAR4000 = 0;
    if (--m_nPauseAnnounceDelay < 1 && IsHost()) {
        m_nPauseAnnounceDelay = kAnnounceTicks;
        pause_announce::SendPauseAnnounce(m_bInterruptionHold, m_bPaused, LocalPlayerId());
    }
    UpdateHalt(*pGame);
    if (pGame->GetWorldTimer().IsActive())
        UpdateWhileClockRuns(*pGame);
    if (UpdateMultiplayerQuit(*pGame) || pGame->IsGameInProgress() == 0)
        return;
    UpdatePartyArbitration(*pGame);
    UpdateClock(*pGame);
    const bool bRunning = pGame->GetWorldTimer().IsActive();
    if (bActive)
        UpdateInterface();
    ApplyPendingPassedTime(bActive);
    UpdateOutsideAreas(*pGame);
    UpdateAreas(bActive);
    if (IsHost())
        UpdateAreaUnloading();
    if (bActive)
        UpdateBoredRemark(*pGame);
    UpdateFollowObject(*pGame);
    if (bRunning)
        pGame->GetPendingAreaMoves().Update();
    if (pGame->GetGameMode().GetMode() != kModeEnded)
        m_pDialog->Step();
    UpdateChat();
    UpdateRemarks(*pGame);
    const bool bEnded = CountDownGameOver();
    UpdateAutoPause(*pGame);
    UpdateDeathPanel();
    if (IsHost())
        UpdateHostRequests(*pGame);
    m_weather.TimerUpdate();
    UpdateMovies();
    m_nVerbalCooldown -= m_nVerbalCooldown > 0 ? 1 : 0;
    // The flag is shared with cutscenes: only a game over's is cleared here.
    if (m_nPostDialogDelay > 0 && --m_nPostDialogDelay == 0 && pGame->GetGameMode().GetMode() != kModeGameOver &&
        pGame->GetGameOverState() != 0)
        pGame->GetGameMode().m_bCutsceneRunning = 0;
    CheckPartyLost(bEnded);
    m_nMessageDelayA -= m_nMessageDelayA > 0 ? 1 : 0;
    m_nActionHoldDelay -= m_nActionHoldDelay > 0 ? 1 : 0;
    CountDownWorldTimers();
    ClampView(*pGame);
    UpdateFadeGuard(*pGame);
    if (m_nUnloadBlockDelay > 0 && pGame->GetWorldTimer().IsActive())
        m_nUnloadBlockDelay--;
    m_nHighlightTicks -= m_nHighlightTicks > 0 ? 1 : 0;
    if (CSoundMixer* pMixer = g_pMesoth->GetSoundMixer())
        pMixer->UpdateSoundList();
}

void CScreenWorld::UpdateHalt(CVisGame& game)
{
    if (!IsPartyLostMode(game.GetGameMode().GetMode()) || game.GetHaltCountdown() <= 0)
        return;
    game.SetHaltCountdown(0);
    game.SetHaltExemptId(-1);
    if (game.GetGreyCountdown() > 0) {
        game.SetGreyCountdown(0);
        InvalidateTiles(game);
    }
}

void CScreenWorld::UpdateWhileClockRuns(CVisGame& game)
{
    if (game.GetHaltCountdown() > 0) {
        game.SetHaltCountdown(game.GetHaltCountdown() - 1);
        if (game.GetHaltCountdown() == 0)
            game.SetHaltExemptId(-1);
    }
    if (game.GetGreyCountdown() > 0) {
        game.SetGreyCountdown(game.GetGreyCountdown() - 1);
        if (game.GetGreyCountdown() == 0)
            InvalidateTiles(game);
    }
    if (CGameArea* pArea = game.GetVisibleArea(); pArea != nullptr && (pArea->GetHeaderFlags() & kHeaderSecondTone) != 0) {
        if (game.GetSecondToneCountdown() == 0)
            InvalidateTiles(game);
        game.SetSecondToneCountdown(2);
    }
    if (game.GetSecondToneCountdown() > 0) {
        game.SetSecondToneCountdown(game.GetSecondToneCountdown() - 1);
        if (game.GetSecondToneCountdown() == 0)
            InvalidateTiles(game);
    }
    CGameMode& mode = game.GetGameMode();
    if (mode.m_nCutsceneGraceTicks > 0 && mode.GetMode() != kModeGameOver)
        mode.m_nCutsceneGraceTicks--;
    AdjustAutomatedOptions();
    UpdateGathering();
}

bool CScreenWorld::UpdateMultiplayerQuit(CVisGame& game)
{
    if (m_bQuitToStartRequested == 0)
        return false;
    if (g_pOstrelMesoth->GetMultiplayerMessages().WaitForSync('S', '6') == 0)
        return true;
    if (CScreenStart* pStart = g_pOstrelMesoth->GetStartScreen()) {
        pStart->SetReturnFlag(true);
        pStart->SetMode(0);
        SelectEngine(pStart);
    }
    if (InSession())
        g_pMesoth->GetNetwork().CloseSession(true);
    game.DestroyGame(1, 0);
    m_bQuitToStartRequested = 0;
    return true;
}

void CScreenWorld::UpdatePartyArbitration(CVisGame& game)
{
    if (game.GetWorldTimer().IsActive() && m_nModalPanelId != GetPartyArbitrationPanelId() &&
        m_nArbitrationDelay <= 0 && game.HasPendingPartyChanges()) {
        if (!InSession()) {
            m_bPausedBeforeArbitration = m_bPaused;
            OpenPartyArbitration();
        } else if (IsHost()) {
            RequestPartyArbitration();
        }
    }
    m_nArbitrationDelay -= m_nArbitrationDelay > 0 ? 1 : 0;
}

void CScreenWorld::UpdateClock(CVisGame& game)
{
    CTimerWorld& clock = game.GetWorldTimer();
    clock.Tick(false);
    // Also while the clock stands: the players hear the same value twice.
    if (IsHost() && clock.GetGameTime() % kAnnounceTicks == 0)
        g_pOstrelMesoth->GetMultiplayerMessages().SendWorldTime(clock.GetGameTime(), 0);
}

void CScreenWorld::UpdateInterface()
{
    EnablePanelsByMode();
    if (!m_manager.IsLoaded())
        return;
    UpdatePortraits(kPortraitPanel);
    UpdateScreenButtons();
    m_manager.TimerUpdate();
    CVisGame* pGame = Game();
    if (pGame->GetSelectionGroup().IsEmpty() && pGame->GetButtonArray().GetState() == kActionBarSelectState)
        pGame->UpdateButtonBarForSelection();
}

void CScreenWorld::UpdateOutsideAreas(CVisGame& game)
{
    const bool bRunning = game.GetWorldTimer().IsActive();
    const uint32_t nCounter = g_pMesoth->GetFrameCounter();
    // The dead that left every area still count down their effects.
    for (int n = 0; n < game.GetNumCharacters(); n++) {
        auto* pSprite = dynamic_cast<CGameSprite*>(Resolve(game.GetCharacterId(n)));
        if (pSprite != nullptr && pSprite->GetArea() == nullptr && (pSprite->GetStateFlags() & kStateDead) != 0 &&
            pSprite->ShouldUpdate(bRunning, nCounter))
            pSprite->ProcessAI();
    }
    auto* pRunner = dynamic_cast<CGameAIObject*>(Resolve(game.GetGameScriptRunner()));
    if (pRunner == nullptr)
        return;
    if (pRunner->GetListPosition() == nullptr && game.GetVisibleArea() != nullptr)
        pRunner->AddToArea(game.GetVisibleArea(), CPoint(0, 0), 0, CGameArea::kListBack);
    pRunner->ProcessAI();
}

void CScreenWorld::UpdateBoredRemark(CVisGame& game)
{
    if (g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->UpdatePointer();
    if (m_bBoredTimerStarted == 0) {
        m_nBoredTimer = 0;
        m_bBoredTimerStarted = 1;
        return;
    }
    const int32_t nMode = game.GetGameMode().GetMode();
    if (game.GetWorldTimer().IsActive() && !IsDialogMode(nMode) && !IsPartyLostMode(nMode))
        m_nBoredTimer++;
    const int32_t nBoredTime = int32_t(std::min<uint32_t>(game.GetOptions().m_nBoredTime, INT32_MAX));
    const int32_t nPartySize = game.GetNumCharacters();
    for (int32_t nTries = 0; m_nBoredTimer > nBoredTime && nTries < 2 * nPartySize; nTries++) {
        auto* pSprite = dynamic_cast<CGameSprite*>(Resolve(game.GetCharacterId(RandomRange(nPartySize))));
        if (pSprite == nullptr)
            return;
        if (!pSprite->IsControllable(0))
            continue;
        const int32_t nId = pSprite->GetId();
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(new CMessagePlaySoundSetEntry(kBoredEvent, 1, 1, nId, nId),
                                                        false);
        m_nBoredTimer = nBoredTime - (nBoredTime >> 2);
    }
}

void CScreenWorld::UpdateFollowObject(CVisGame& game)
{
    if (m_nFollowObjectId == uint32_t(-1))
        return;
    CGameObject* pObject = Resolve(int32_t(m_nFollowObjectId));
    CGameArea* pArea = game.GetVisibleArea();
    if (pObject == nullptr || pArea == nullptr || pObject->GetArea() != pArea)
        return;
    CenterViewOn(*pArea, *pObject);
}

void CScreenWorld::CenterViewOn(CGameArea& area, CGameObject& object)
{
    CVistaron& view = area.GetAreaView();
    const CRect& rView = view.GetViewRect();
    int64_t nHeight = 0;
    if (auto* pSprite = dynamic_cast<CGameSprite*>(&object))
        if (CCreatureAnimation* pAnimation = pSprite->GetAnimation().GetAnimation())
            nHeight = pAnimation->GetHeightOffset();
    const CPoint pt = object.GetPosition();
    const int64_t x = int64_t(pt.x) - rView.Width() / 2;
    const int64_t y = int64_t(pt.y) - rView.Height() / 2 - nHeight;
    view.SetViewPosition(int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
                         int32_t(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)), true);
}

void CScreenWorld::UpdateChat()
{
    CUIControlTextDisplay* pText = nullptr;
    if (m_nModalPanelId == int32_t(kChatPanel)) {
        if (CUIPanel* pPanel = m_manager.GetPanel(kChatPanel))
            pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(kChatControl));
    } else if (m_pMessageText != nullptr && m_pMessageText->GetPanel() != nullptr) {
        CUIPanel* pPanel = m_pMessageText->GetPanel();
        switch (pPanel->GetId()) {
        case 4: case 7: case 12: case 18: case 22: case 29:
            pText = m_pMessageText;
            break;
        case 13: case 14: case 30: case 31:
            pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(kMessageControl));
            break;
        default:
            break;
        }
    }
    if (pText != nullptr)
        m_posChatShown = g_pOstrelMesoth->GetMultiplayerMessages().GetChatHistory().ShowNewLines(pText, m_posChatShown);
}

void CScreenWorld::UpdateRemarks(CVisGame& game)
{
    const CGameMode& mode = game.GetGameMode();
    if (mode.m_bCutsceneRunning == 0 && game.GetWorldTimer().IsActive() &&
        g_pMesoth->GetActiveEngine() == static_cast<CEngine*>(this) && m_nUnloadBlockDelay <= 0 &&
        m_nPostDialogDelay <= 0 && mode.GetMode() != kModeHidden) {
        UpdatePartyBanter();
        QueueAreaRemark();
        UpdateSoundSetQueue();
        return;
    }
    m_banterSpeakers[0] = m_banterSpeakers[1] = -1;
}

void CScreenWorld::QueueAreaRemark()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const CTimerWorld& clock = pGame->GetWorldTimer();
    if (m_nBoredTimer == 0 || !clock.IsActive() || clock.GetGameTime() % kRemarkTicks != 0)
        return;
    if (RandomRange(100) > 15)
        return;
    m_bBoredTimerStarted = 0;
    m_nBoredTimer = 0;
    const int32_t nId = pGame->GetCharacterId(RandomRange(pGame->GetNumCharacters()));
    if (nId == m_nLastRemarkSpeakerId && RandomRange(10) != 0)
        return;
    m_nLastRemarkSpeakerId = nId;
    auto* pSprite = dynamic_cast<CGameSprite*>(Resolve(nId));
    if (pSprite == nullptr || pSprite->GetArea() == nullptr)
        return;
    const uint8_t nKind = RemarkKind(*pSprite->GetArea(), clock);
    if (nKind == 0)
        return;
    const int32_t nSlot = pSprite->PickSoundSetSlot(nKind);
    CVoiceQueueEntry entry;
    entry.m_nSpeakerId = nId;
    entry.m_nSlot = nSlot;
    entry.m_nDelay = uint32_t(std::max(0, pSprite->GetSoundSetLineDuration(nSlot)));
    m_soundSetQueue.push_back(entry);
}

bool CScreenWorld::CountDownGameOver()
{
    CVisGame* pGame = Game();
    int32_t nCountdown = pGame->GetGameOverCountdown();
    if (nCountdown <= 0)
        return false;
    bool bEnded = false;
    if (--nCountdown <= 0) {
        if (!IsClient())
            pGame->ShowGameOverMovie();
        bEnded = true;
    }
    pGame->SetGameOverCountdown(nCountdown);
    return bEnded;
}

void CScreenWorld::CheckPartyLost(bool bEnded)
{
    CVisGame* pGame = Game();
    if (!CanPartyStillAct() && pGame->GetGameOverCountdown() <= 0 && !bEnded && m_bDeathMovieRunning == 0 &&
        pGame->GetGameMode().GetMode() != kModeEnded)
        pGame->StartGameOver();
}

void CScreenWorld::UpdateAutoPause(CVisGame& game)
{
    const int32_t nMode = game.GetGameMode().GetMode();
    if (m_autoPause.m_nObjectId == -1 || game.GetGameMode().m_bCutsceneRunning != 0 || IsPartyLostMode(nMode)) {
        m_autoPause.m_nObjectId = -1;
        return;
    }
    const CAutoPauseRequest request = m_autoPause;
    m_autoPause.m_nObjectId = -1;
    CObjectMessageHandler& handler = g_pOstrelMesoth->GetObjectMessageHandler();
    auto post = [&](int32_t nText) {
        handler.AddMessage(new CMessageDisplayText(request.m_nName, nText, request.m_nColor, kAutoPauseTextColor, -1,
                                                   request.m_nObjectId, request.m_nObjectId),
                           false);
    };
    if (request.m_nText != -1)
        post(request.m_nText);
    if (m_bPaused == 0 && TogglePauseGame(1, 1, 0) == 0)
        post(kPauseRefused);
    if (game.GetOptions().m_bAutoPauseCenter != 0 && game.GetPartySlot(request.m_nObjectId) != -1)
        if (CGameObject* pMember = Resolve(request.m_nObjectId);
            pMember != nullptr && pMember->GetArea() != nullptr && pMember->GetArea() == game.GetVisibleArea())
            CenterViewOn(*game.GetVisibleArea(), *pMember);
}

void CScreenWorld::UpdateDeathPanel()
{
    if (m_nModalPanelId != kDeathPanel)
        return;
    CUIPanel* pPanel = m_manager.GetPanel(uint32_t(kDeathPanel));
    if (pPanel == nullptr)
        return;
    for (uint32_t nControl : {1u, 2u}) {
        CUIControlBase* pControl = pPanel->GetControl(nControl);
        const bool bEnabled = m_bInterruptionHold == 0 && !(nControl == 1 && IsClient());
        if (pControl != nullptr)
            pControl->SetActive(bEnabled);
    }
}

void CScreenWorld::UpdateHostRequests(CVisGame& game)
{
    CTimerWorld& clock = game.GetWorldTimer();
    if (m_partyTransfer.m_bPending != 0 && clock.GetGameTime() >= m_partyTransfer.m_nTime) {
        CPartyTransfer transfer = m_partyTransfer;
        m_partyTransfer.m_bPending = 0;
        m_partyTransfer.m_nTime = uint32_t(-1);
        TransferParty(transfer);
    }
    CMultiplayerSettings& settings = game.GetMultiplayerSettings();
    const bool bDialogMode = IsDialogMode(game.GetGameMode().GetMode());
    RunHostRequests(game);
    if (!bDialogMode && !settings.IsDialogRunning() && m_bInterruptionHold == 0) {
        if (m_bArbitrationRequest != 0) {
            m_bArbitrationRequest = 0;
            StartPartyArbitration();
        }
    }
    // The dialog watchdog: a session dialog whose mode is gone ends after 30 ticks.
    if (settings.IsDialogRunning()) {
        m_nDialogWatchdogTicks = bDialogMode ? 0 : m_nDialogWatchdogTicks + 1;
        if (m_nDialogWatchdogTicks >= 30) {
            g_pOstrelMesoth->GetMultiplayerMessages().SendDialogEnd();
            m_nDialogWatchdogTicks = 0;
        }
    }
    if (m_bInterruptionHold != 0)
        ReleaseInterruptionHold();
    // The script barrier, raised by a script of the host or a client.
    ProceedAfterSync();
}

void CScreenWorld::UpdateMovies()
{
    if (!m_pendingMovie.IsEmpty()) {
        const CResRef movie = m_pendingMovie;
        m_pendingMovie = CResRef();
        PlayNamedMovie(movie, 0, 0);
    }
    CEngine* pActive = g_pMesoth->GetActiveEngine();
    const bool bPlaying = pActive != nullptr && pActive == static_cast<CEngine*>(g_pOstrelMesoth->GetMoviePlayerScreen());
    if (m_bDeathMovieRunning != 0 && !bPlaying) {
        m_bDeathMovieRunning = 0;
        OpenDeathPanel();
    }
}

void CScreenWorld::ClampView(CVisGame& game)
{
    CGameArea* pArea = game.GetVisibleArea();
    if (pArea == nullptr)
        return;
    CVistaron& view = pArea->GetAreaView();
    int32_t x = 0, y = 0;
    view.GetViewPosition(x, y);
    const CRect& rView = view.GetViewRect();
    const int64_t w = rView.Width();
    int64_t h = rView.Height();
    if (const CUIPanel* pPanel = Panel(uint32_t(GetActiveMessagePanel())); pPanel != nullptr && pPanel->IsActive())
        h -= int64_t(double(pPanel->GetSize().cy) * double(view.GetZoom()));
    const int64_t nWidth = pArea->GetWidth(), nHeight = pArea->GetHeight();
    int64_t nx = x, ny = y;
    if (nWidth > w)
        nx = std::clamp<int64_t>(nx, 0, nWidth - w);
    if (nHeight > h)
        ny = std::clamp<int64_t>(ny, 0, nHeight - h);
    view.SetViewPosition(int32_t(nx), int32_t(ny), true);
}

void CScreenWorld::UpdateFadeGuard(CVisGame& game)
{
    CVidMode* pVidMode = g_pMesoth->GetVideoMode();
    if (pVidMode == nullptr)
        return;
    const bool bFadedOut = pVidMode->IsFadedOut();
    if (!bFadedOut)
        m_nFadeGuard = 0;
    else if (m_nFadeGuard == 0)
        m_nFadeGuard = kFadeGuardTicks;
    // A dialog on a black screen would be read by nobody.
    const bool bDialog = IsDialogMode(game.GetGameMode().GetMode()) && bFadedOut;
    if (!((m_nFadeGuard > 0 && game.GetWorldTimer().IsActive()) || bDialog))
        return;
    m_nFadeGuard--;
    if ((m_nFadeGuard <= 0 || bDialog) && bFadedOut) {
        pVidMode->SetFade(0, 0);
        for (int32_t n = 0; n < kFadeInSteps; n++)
            pVidMode->StepFade();
        InvalidateScreen();
    }
}

int32_t CScreenWorld::GetPartyArbitrationPanelId()
{
    return InSession() ? 16 : 24;
}

void CScreenWorld::OpenPartyArbitration()
{
    m_nArbitrationOpenings++;
}

void CScreenWorld::StartPartyArbitration()
{
    m_nArbitrationOpenings++;
}

// ---- Automated adjustment ----

namespace {

// The flags by threshold number (0 the first, translucent shadows).
uint32_t& AutomatedFlag(CGameOptions& options, int n)
{
    return n == 0 ? options.m_nFixedOn1 : options.m_fixedWords[n - 1];
}

int32_t Threshold(const CGameOptions& options, int n)
{
    return int32_t((&options.m_nAutomatedTranslucentShadows)[n]);
}

// The compared thresholds and the flag each sets when the load is below it.
struct CAutomatedRule {
    int nThreshold;
    uint32_t nFlagBelow;
};
constexpr CAutomatedRule kAutomatedRules[] = {
    {1, 1},   // very low performance
    {2, 1},   // low performance
    {5, 1},   // disable casting glows
    {6, 1},   // disable VEF video cells
    {9, 0},   // foot steps
    {10, 0},  // attack sounds
    {11, 0},  // 3D animations
    {12, 1},  // disable VVC sounds
};
constexpr int kAutomatedFlags = 14;

}  // namespace

void CScreenWorld::RestAutomatedFlags(CGameOptions& options)
{
    // On at rest: translucent shadows, mid and high level brighten, foot
    // steps, attack sounds and 3D animations.
    for (int n = 0; n < kAutomatedFlags; n++)
        AutomatedFlag(options, n) = (n == 0 || (n >= 7 && n <= 11)) ? 1 : 0;
}

void CScreenWorld::AdjustAutomatedOptions(CGameOptions& options, uint32_t nUpdates, uint32_t nMaxFrameRate,
                                          uint32_t nGameTime)
{
    RestAutomatedFlags(options);
    if (options.m_bAutomatedSpeedAdjustment == 0 || nGameTime % kAutoAdjustTicks != 0 || nMaxFrameRate == 0)
        return;
    const int64_t nLoad = int64_t(nUpdates) * 100 / nMaxFrameRate;
    for (const CAutomatedRule& rule : kAutomatedRules)
        if (nLoad < Threshold(options, rule.nThreshold))
            AutomatedFlag(options, rule.nThreshold) = rule.nFlagBelow;
}

void CScreenWorld::AdjustAutomatedOptions()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || g_pMesoth == nullptr)
        return;
    AdjustAutomatedOptions(pGame->GetOptions(), g_pMesoth->GetTimerFramesPerSecond(), g_nFrameRateCap,
                           pGame->GetWorldTimer().GetGameTime());
}

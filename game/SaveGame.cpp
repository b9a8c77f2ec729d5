// Saving a game: whether it may be saved now, and writing the save folder.
// A save is built in a sibling of its folder and swapped in whole (see
// SaveFolderSwap.h), so a crash or a failed write never costs the previous
// save; in a session every machine holds the game until all have saved.
#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "foundation/SafeName.h"
#include "game/SaveFolderSwap.h"
#include "game/Store.h"
#include "game/VisGame.h"
#include "multiplayer/HostSyncWait.h"
#include "multiplayer/MultiplayerMessages.h"
#include "resource/AtomicFile.h"
#include "resource/ResourceIndex.h"
#include "resource/SaveGame.h"
#include "screens/ScreenChapter.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/store/ScreenStore.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr int32_t kSaveTotal = 5000000;
constexpr int32_t kSaveStep = 312500;
constexpr int32_t kSessionWaitStep = 1250000;
constexpr uint32_t kSyncCheckInterval = 60000;  // ms before the host gives up on a player

// Refusals of CanSaveGame.
constexpr uint32_t kClientCannotSave = 17194;
constexpr uint32_t kDialogMode = 19253;
constexpr uint32_t kSessionDialog = 19254;
constexpr uint32_t kGameHeld = 19255;
constexpr uint32_t kStoreOpen = 10841;
constexpr uint32_t kDamageOverTime = 16502;
constexpr uint16_t kDamageOpcode = 12;
constexpr uint32_t kWaitingForPlayers = 19714;

uint32_t (*s_pfnSaveWaitClock)() = SDL_GetTicks;

bool SessionOpen()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
}

bool HasTimedEffect(const CGameSprite& sprite, uint16_t nOpcode)
{
    for (const auto& pEffect : sprite.GetTimedEffectList())
        if (pEffect->GetOpcode() == nOpcode)
            return true;
    return false;
}

// The first of the game-wide refusals that applies; -1 when none.
uint32_t GameWideRefusal(CVisGame& game, bool bNotForSave, bool bIgnoreDialogCooldown)
{
    const CScreenWorld* pWorld = WorldScreen();
    CEngine* pActive = g_pMesoth != nullptr ? g_pMesoth->GetActiveEngine() : nullptr;
    int32_t nMode = game.GetGameMode().GetMode();
    if (!bNotForSave && SessionOpen() && !g_pMesoth->GetNetwork().IsHost())
        return kClientCannotSave;
    if (nMode == CGameMode::kModeDialog || nMode == CGameMode::kModeDialogPaused)
        return kDialogMode;
    if (pWorld != nullptr && pWorld->GetPostDialogDelay() > 0 && !bIgnoreDialogCooldown)
        return kDialogMode;
    if (game.GetMultiplayerSettings().IsDialogRunning())
        return kSessionDialog;
    if (pWorld != nullptr && pWorld->IsInterruptionHold())
        return kGameHeld;
    if (pActive != nullptr && g_pOstrelMesoth != nullptr &&
        (pActive == static_cast<CEngine*>(g_pOstrelMesoth->GetMoviePlayerScreen()) ||
         pActive == static_cast<CEngine*>(g_pOstrelMesoth->GetChapterScreen())))
        return kGameHeld;
    if (nMode == CGameMode::kModeHidden || game.GetGameMode().m_bCutsceneRunning != 0)
        return kGameHeld;
    if (!bNotForSave && pActive != nullptr && g_pOstrelMesoth != nullptr &&
        pActive == static_cast<CEngine*>(g_pOstrelMesoth->GetStoreScreen()))
        return kStoreOpen;
    return uint32_t(-1);
}

}  // namespace

uint32_t CVisGame::s_nStartExperience = 89000;

void CVisGame::SetSaveWaitClock(uint32_t (*pfnTicks)())
{
    s_pfnSaveWaitClock = pfnTicks != nullptr ? pfnTicks : SDL_GetTicks;
}

bool CVisGame::CanSaveGame(uint32_t& nStrref, bool bNotForSave, bool bIgnoreDialogCooldown)
{
    nStrref = GameWideRefusal(*this, bNotForSave, bIgnoreDialogCooldown);
    if (nStrref != uint32_t(-1))
        return false;
    for (CGameArea* pArea : m_areas) {
        if (pArea != nullptr && !pArea->CanSaveGame(nStrref, bNotForSave))
            return false;
    }
    for (int n = 0; n < m_nPartySize; n++) {
        CGameSprite* pSprite = ResolveSprite(m_partyMembers[n]);
        if (pSprite != nullptr && HasTimedEffect(*pSprite, kDamageOpcode)) {
            nStrref = kDamageOverTime;
            return false;
        }
    }
    nStrref = uint32_t(-1);
    return true;
}

// Everything of the save into the staging folder: stores, game file,
// areas, world map and talk-table overrides into memory resources, then
// the game file and the container. False at the first write that fails.
bool CVisGame::WriteSaveFolder(const CString& strFolder)
{
    for (CStore* pStore : m_stores) {
        if (pStore != nullptr && !pStore->Save()) {
            SDL_Log("Save %s: store %s could not be stored", static_cast<const char*>(strFolder),
                    static_cast<const char*>(pStore->GetResRef().GetResRefStr()));
            return false;
        }
    }
    if (!WriteGameFile(strFolder)) {
        SDL_Log("Save %s: the game file could not be written", static_cast<const char*>(strFolder));
        return false;
    }
    for (CGameArea* pArea : m_areas) {
        if (pArea == nullptr || (pArea->GetHeaderFlags() & 0x1) != 0)
            continue;
        if (!pArea->SaveToResource()) {
            SDL_Log("Save %s: area %s could not be stored", static_cast<const char*>(strFolder),
                    static_cast<const char*>(pArea->GetResRef().GetResRefStr()));
            return false;
        }
    }
    if (!m_worldMap.Marshal()) {
        SDL_Log("Save %s: the world map could not be stored", static_cast<const char*>(strFolder));
        return false;
    }
    if (g_pOstrelMesoth != nullptr && !g_pOstrelMesoth->GetTlkTable().m_override.BuildOverrideFile()) {
        SDL_Log("Save %s: the talk-table overrides could not be stored", static_cast<const char*>(strFolder));
        return false;
    }
    if (!SaveGameWrite(0, strFolder + "/OSTREL.SAV")) {
        SDL_Log("Save %s: the container could not be written", static_cast<const char*>(strFolder));
        return false;
    }
    return true;
}

// A session's save first holds the game and gathers every character.
void CVisGame::BeginSessionSave(bool bProgress)
{
    CEngine* pActive = g_pMesoth->GetActiveEngine();
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld != nullptr && pActive != nullptr &&
        (pActive == static_cast<CEngine*>(g_pOstrelMesoth->GetInventoryScreen()) ||
         pActive == static_cast<CEngine*>(g_pOstrelMesoth->GetStoreScreen())))
        pActive->SelectEngine(pWorld);
    if (pWorld != nullptr)
        pWorld->HoldForSave();
    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    messages.RequestCharacterData(true, 0, bProgress);
    messages.FlushQueuedRemoteObjects();
    messages.SendCharacterDataToAll(true, 0, bProgress);
    messages.SendSyncPoint('S', '1');
}

// Every machine waits until all have passed the save; the host gives up on
// one straggler a minute. False when the session closed meanwhile.
bool CVisGame::WaitForPlayersAfterSave()
{
    CProgressBar& bar = g_pMesoth->GetProgressBar();
    bar.SetTextStrRef(kWaitingForPlayers).SetWaiting(1);
    CScreenWorld* pWorld = WorldScreen();
    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    const bool bHost = g_pMesoth->GetNetwork().IsHost();
    // The world screen's own test takes the barrier step; the host's wait
    // serves the others and removes a straggler each minute.
    CHostSyncWait wait('S', '1', s_pfnSaveWaitClock, kSyncCheckInterval);
    while (pWorld != nullptr && pWorld->IsInterruptionHold() && SessionOpen()) {
        const bool bEnded = pWorld->ReleaseInterruptionHold();
        if (!bHost || bEnded)
            messages.PollBlockingMessages();
        else if (wait.Serve())
            messages.FlushQueuedRemoteObjects();
        g_pMesoth->RequestFrame();
    }
    if (!SessionOpen())
        return false;
    bar.SetRemote(0).SetWaiting(0);
    g_pMesoth->SetProgressDisplayValue(0);
    return true;
}

bool CVisGame::SaveGame(bool bOwnProgress, bool bCallerProgress, bool bPreview)
{
    if (m_sSaveName.IsEmpty())
        return false;
    if (const char* pszWhy = FindUnsafeNamePart(m_sSaveName)) {
        SDL_Log("Save: \"%s\" cannot name a save folder (%s); nothing is saved",
                static_cast<const char*>(m_sSaveName), pszWhy);
        return false;
    }
    bool bProgress = bOwnProgress || bCallerProgress;
    if (bOwnProgress && !bCallerProgress && g_pMesoth != nullptr)
        g_pMesoth->GetProgressBar().SetProgress(0).SetTotal(kSaveTotal).SetLoadFlag(1);
    if (bProgress)
        UpdateProgress(0, 1);
    const CScreenMultiPlayer* pMultiPlayer = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetMultiPlayerScreen() : nullptr;
    // Creatures on their way are written into the master area, unless the
    // game is being launched from the multiplayer screen.
    CEngine* pActive = g_pMesoth != nullptr ? g_pMesoth->GetActiveEngine() : nullptr;
    if (pActive == nullptr || pActive != static_cast<const CEngine*>(pMultiPlayer)) {
        m_areaMovesAwaitingLoad.ApplyToArea(m_pMasterArea);
        m_pendingAreaMoves.ApplyToArea(m_pMasterArea);
    }
    bool bSessionSteps = SessionOpen() && (pMultiPlayer == nullptr || !pMultiPlayer->IsLaunching());
    if (bSessionSteps)
        BeginSessionSave(bProgress);
    if (g_pMesoth != nullptr) {
        g_pMesoth->RequestFrame();
        g_pMesoth->SetProgressDisplayValue(0);
    }
    if (bCallerProgress)
        UpdateProgress(kSaveStep, 0);
    if (bProgress)
        UpdateProgress(kSaveStep, 0);
    CString strFolder;
    GetCurrentSaveFolder(strFolder);
    // The folder's paths are resolved once for every step of the save. The
    // files go into the staging folder by its resolved path, which the
    // save has just made: it needs neither its folders made again nor its
    // alias looked up for each file.
    CSaveFolderPaths folder(strFolder);
    RecoverSaveFolder(folder);
    bool bWritten = BeginSaveFolder(folder);
    const CString& strStaging = folder.m_strStaging;
    // Nothing reads the staging folder before the swap, so its files are
    // flushed together just before it, not each between the work of the
    // next. A staging folder made afresh holds only what the save writes.
    CDeferredFileFlushes flushes(bWritten ? static_cast<const char*>(strStaging) : "", folder.m_bFreshStaging);
    bWritten = bWritten && WriteSaveFolder(strStaging);
    m_sPreviewArea = "";
    if (bWritten && bPreview) {
        m_bSavePreviewPending = 1;
        if (CGameArea* pArea = GetVisibleArea())
            m_sPreviewArea = pArea->GetResRef().GetResRefStr();
        CString strAutoSave;
        if (m_sSaveName.Compare(GetSaveSlotName(strAutoSave, 0)) == 0)
            WriteAreaPreview(strStaging, m_sPreviewArea);
    }
    bWritten = flushes.Flush() && bWritten;
    // A save that could not be swapped in is no save: the caller hears so.
    bWritten = bWritten && CommitSaveFolder(folder);
    if (!bWritten) {
        AbandonSaveFolder(folder);
        m_bSavePreviewPending = 0;
        SDL_Log("Save %s failed; the previous save is kept", static_cast<const char*>(strFolder));
    }
    if (bProgress) {
        UpdateProgress(kSaveStep, 0);
        if (g_pMesoth != nullptr)
            g_pMesoth->RequestFrame();
        UpdateProgress(kSaveStep, 0);
    }
    WriteGameOptions();
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->SaveProgramOptions();
    m_nSaveLoadValue = int32_t(m_worldTimer.GetGameTime());
    if (bSessionSteps && !WaitForPlayersAfterSave())
        return bWritten;
    if (bProgress)
        UpdateProgress(kSessionWaitStep, 0);
    if (bOwnProgress && !bCallerProgress && g_pMesoth != nullptr) {
        CProgressBar& bar = g_pMesoth->GetProgressBar();
        bar.AddProgress(bar.GetTotal() - bar.GetProgress());
        bar.SetLoadFlag(1);
        g_pMesoth->RequestFrame();
    }
    m_areaMovesAwaitingLoad.ClearMoveFlags();
    m_pendingAreaMoves.ClearMoveFlags();
    return bWritten;
}

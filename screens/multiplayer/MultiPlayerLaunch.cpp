// The launch of a session's game. The host builds the starting game, saves
// it into "default", loads it back and serves the clients' requests for it;
// each client fetches the game file, the world map and the host's talk
// overrides and loads the same game. Sync points keep the machines at the
// same step; the whole launch blocks the frame it runs in.
//
// The progress record's fields as the 'B','S' packets carry them: the
// loading flag is its waiting byte, the host's waiting flag its remote
// byte and the seconds left its mode.

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/OstrelMesoth.h"
#include "app/ProgressBar.h"
#include "area/GameArea.h"
#include "game/SaveFolderSwap.h"
#include "game/VisGame.h"
#include "multiplayer/HostSyncWait.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "resource/Res.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/start/ScreenStart.h"
#include "screens/world/ScreenWorld.h"

namespace mp_launch {

constexpr int32_t kStrrefHostLaunch = 16617, kStrrefClientLaunch = 16618;
constexpr uint32_t kTypeGame = 1013, kTypeWorldMap = 1015, kTypeTalkOverrides = 1011;
constexpr int kRequestPasses = 100;
constexpr char kLaunchSave[] = "default";

COstrelMesoth& LaunchApp() { return *g_pOstrelMesoth; }
CVisGame& LaunchVisGame() { return *LaunchApp().GetObjectGame(); }
CNetwork& LaunchNetwork() { return LaunchApp().GetNetwork(); }
CMultiplayerMessages& LaunchMessages() { return LaunchApp().GetMultiplayerMessages(); }
CProgressBar& LaunchProgress() { return LaunchApp().GetProgressBar(); }

int32_t CountPlayers()
{
    int32_t n = 0;
    for (int32_t nSlot = 0; nSlot < CNetwork::kMaxPlayers; nSlot++)
        n += LaunchNetwork().GetPlayerID(nSlot) != 0 ? 1 : 0;
    return n;
}

// Every 'B','S' that has arrived goes to the progress record; then a frame.
void TakeProgress()
{
    LaunchMessages().ApplyLoadingProgress();
    LaunchApp().RequestFrame();
}

void SetLoading(bool bOn)
{
    LaunchProgress().SetWaiting(bOn ? 1 : 0);
    if (!bOn)
        LaunchProgress().SetActive(false);
}

CResRef NameOf(const char* psz)
{
    CResRef name;
    name = psz;
    return name;
}

// A fetched resource becomes the file of that name in the save folder, so
// that the load reads the host's game as a save of this machine's own.
void WriteFetched(const char* pszName, uint32_t nType, const char* pszFile)
{
    CRes* pRes = GetResObject(NameOf(pszName), int32_t(nType), true);
    const auto* pData = pRes != nullptr ? static_cast<const char*>(CRes::Demand(pRes)) : nullptr;
    if (pData != nullptr && pRes->GetSize() > 0) {
        CString strFolder;
        LaunchVisGame().GetCurrentSaveFolder(strFolder);
        CSaveFolderPaths paths(strFolder);
        std::error_code error;
        std::filesystem::create_directories(static_cast<const char*>(paths.m_strNative), error);
        std::ofstream out(std::filesystem::path(static_cast<const char*>(paths.m_strNative)) / pszFile,
                          std::ios::binary);
        out.write(pData, std::streamsize(pRes->GetSize()));
        if (!out)
            SDL_Log("Multiplayer launch: %s could not be written into %s", pszFile, static_cast<const char*>(strFolder));
    }
    CRes::Release(pRes);
}

}  // namespace mp_launch

using namespace mp_launch;

bool CScreenMultiPlayer::CanLaunch()
{
    if (m_nEngineState == kStateInGame)
        return true;
    if (m_nEngineState != kStateSetup || g_pOstrelMesoth == nullptr)
        return false;
    CMultiplayerSettings& settings = LaunchVisGame().GetMultiplayerSettings();
    if (settings.IsJoining())
        return false;
    const bool bOpen = LaunchNetwork().IsSessionOpen();
    for (int32_t nSlot = 0; nSlot < kPartySlots; nSlot++) {
        if (bOpen && LaunchNetwork().GetPlayerID(nSlot) != 0 && !settings.IsPlayerSlotListed(nSlot))
            return false;
        if (settings.GetCharacterStatus(nSlot) == 2)
            return false;
        if (LaunchVisGame().GetPartyOrderId(nSlot) != -1 && settings.GetCharacterReady(nSlot) == 0)
            return false;
    }
    if (bOpen && !LaunchNetwork().IsHost() && settings.GetOptionL() != 0)
        return false;
    return LaunchVisGame().GetPartyOrderId(0) != -1;
}

void CScreenMultiPlayer::LaunchGame()
{
    if (!CanLaunch())
        return;
    if (m_nEngineState == kStateInGame) {
        SelectEngine(LaunchApp().GetWorldScreen());
        return;
    }
    if (m_nEngineState != kStateSetup)
        return;
    LaunchVisGame().DeleteSaveGame(kLaunchSave);
    LaunchVisGame().SetSaveName(kLaunchSave);
    const bool bHost = LaunchNetwork().IsSessionOpen() && LaunchNetwork().IsHost();
    const int32_t nTotal = kLaunchTotal + (bHost ? kHostLaunchTotal : 0);
    m_bLaunching = 1;
    LaunchProgress().SetProgress(0).SetTotal(nTotal);
    if (bHost)
        LaunchAsHost(nTotal);
    else
        LaunchAsClient(nTotal);
    FinishLaunch();
}

// Up to 100 passes over the requests that have already arrived, one each,
// until every client has asked for its two files.
void CScreenMultiPlayer::ServeQueuedRequests()
{
    int32_t nServed = 0;
    for (int nPass = 0; nPass < kRequestPasses; nPass++) {
        const int32_t nPlayers = CountPlayers();
        if (nServed >= 2 * nPlayers - 2)
            break;
        int32_t nSenderSlot = -1;
        CPacket packet;
        if (LaunchMessages().FetchMessageFromAnyPlayer('R', 'D', nSenderSlot, packet)) {
            LaunchMessages().OnResourceRequest(nSenderSlot, packet);
            nServed++;
        }
        LaunchApp().RequestFrame();
    }
}

void CScreenMultiPlayer::LaunchAsHost(int32_t nTotal)
{
    CMultiplayerSettings& settings = LaunchVisGame().GetMultiplayerSettings();
    LaunchVisGame().CompactParty();
    const uint8_t nJoin = settings.GetOptionJ();
    settings.SetOptionJ(0, false);
    settings.SetOptionL(0);
    LaunchVisGame().PlacePartyAtStart(1);
    if (LaunchVisGame().IsExpansionCampaign() != 0)
        LaunchVisGame().StartNewGame(0, 1, -1);
    for (int nArea = 0; nArea < CVisGame::kAreaSlots; nArea++)
        if (CGameArea* pArea = LaunchVisGame().GetArea(nArea))
            pArea->UpdateObjectLists();
    LaunchVisGame().SaveGame(false, true, false);
    ReleaseCapture();
    LaunchMessages().SendSyncPoint('C', '@');
    LaunchProgress().SetTextStrRef(kStrrefHostLaunch);
    SetLoading(true);
    ServeQueuedRequests();
    SetLoading(false);
    LaunchVisGame().DestroyGame(0, 1);
    LaunchVisGame().LoadGame(false, true);
    LaunchMessages().SendSyncPoint('C', 'C');
    ServeQueuedRequests();
    LaunchProgress().SetProgress(nTotal - 1);
    LaunchApp().RequestFrame();
    LaunchProgress().SetRemote(1).SetMode(LaunchMessages().GetClientTimeout());
    LaunchProgress().SetProgress(nTotal);
    if (LaunchNetwork().IsSessionOpen())
        LaunchMessages().SendLoadingProgress(LaunchProgress());
    CHostSyncWait wait('S', 'A');
    while (wait.Step() == 0)
        LaunchApp().RequestFrame();
    LaunchProgress().SetRemote(0);
    LaunchMessages().SendSyncPoint('C', 'B');
    settings.SetOptionJ(nJoin, false);
}

void CScreenMultiPlayer::LaunchAsClient(int32_t nTotal)
{
    ReleaseCapture();
    if (LaunchVisGame().IsGameInProgress() != 0)
        LaunchVisGame().DestroyGame(0, 1);
    LaunchProgress().SetTextStrRef(kStrrefClientLaunch);
    SetLoading(true);
    bool bFetched = LaunchMessages().WaitForSyncWithUI('C', '@') == 1 &&
                    LaunchMessages().RequestResource(NameOf("OSTREL"), kTypeGame, true, true, false);
    if (bFetched) {
        WriteFetched("OSTREL", kTypeGame, "OSTREL.GAM");
        const char* pszMap = LaunchVisGame().IsExpansionWorldMap() ? "WORLDM25" : "WORLDMAP";
        bFetched = LaunchMessages().RequestResource(NameOf(pszMap), kTypeWorldMap, true, true, false);
        if (bFetched)
            WriteFetched(pszMap, kTypeWorldMap, (std::string(pszMap) + ".WMP").c_str());
    }
    if (!bFetched) {
        SDL_Log("Multiplayer launch: the host's game could not be fetched; the session ends");
        SetLoading(false);
        LaunchNetwork().CloseSession(true);
        return;
    }
    SetLoading(false);
    LaunchVisGame().LoadGame(false, true);
    LaunchMessages().WaitForSyncWithUI('C', 'C');
    LaunchMessages().RequestResource(NameOf("DEFAULT"), kTypeTalkOverrides, true, true, false);
    LaunchProgress().SetProgress(nTotal - 1);
    LaunchApp().RequestFrame();
    if (LaunchNetwork().IsSessionOpen())
        LaunchMessages().SendLoadingProgress(LaunchProgress());
    LaunchMessages().SendSyncPoint('S', 'A');
    LaunchProgress().SetProgress(nTotal);
    while (LaunchMessages().WaitForSync('C', 'B') == 0)
        TakeProgress();
}

void CScreenMultiPlayer::FinishLaunch()
{
    if (LaunchNetwork().IsSessionOpen())
        TakeProgress();
    LaunchProgress().SetRemote(0);
    m_bLaunching = 0;
    if (LaunchNetwork().IsSessionOpen()) {
        SelectEngine(LaunchApp().GetWorldScreen());
        // The selection call toggles: a member the saved game had selected
        // already stays so.
        const int32_t nFirst = LaunchVisGame().GetProtagonistId();
        if (!LaunchVisGame().GetSelectionGroup().Contains(nFirst))
            LaunchVisGame().SelectCharacter(nFirst, 0);
        LaunchVisGame().UpdateButtonBarForSelection();
        return;
    }
    EndLostSession();
}

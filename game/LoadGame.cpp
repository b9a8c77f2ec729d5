// Loading a game: a saved game from the current save folder, or the
// installation's starting game. Both start from an empty game and read the
// container of changed resources (a save only), the game file and the world
// map. A load that finds no usable game file ends with false, a log line
// and the empty game of the reset; it never builds half a game.
#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "foundation/ByteOrder.h"
#include "foundation/SafeName.h"
#include "game/SaveFolderSwap.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "resource/OverrideFileNames.h"
#include "resource/Res.h"
#include "resource/ResourceIndex.h"
#include "resource/SaveGame.h"
#include "screens/load/ScreenLoad.h"
#include "script/GameScriptRunner.h"
#include "script/Script.h"
#include "sound/SoundMixer.h"

namespace {

constexpr int32_t kLoadTotal = 8000000;
constexpr int32_t kSavedGameStep = 312500;     // each early step of a saved game
constexpr int32_t kStartingGameStep = 156250;  // each early step of the starting game
constexpr uint32_t kGameTypeOffset = 100;      // u32 game type in the game file's header
constexpr uint32_t kExpansionGameType = 5;     // the party has crossed into the expansion

// The game resource's data when it holds at least a header; null, with a
// log line, when there is none.
const uint8_t* DemandGameData(CRes* pRes, const char* pszFrom)
{
    const auto* pData = static_cast<const uint8_t*>(CRes::Demand(pRes));
    if (pData == nullptr || pRes->GetSize() < kGameTypeOffset + 4) {
        SDL_Log("Load %s: no game file; the game stays empty", pszFrom);
        return nullptr;
    }
    return pData;
}

}  // namespace

void CVisGame::BeginLoad(bool bOwnProgress, bool bCallerProgress)
{
    if (m_bGameLoaded != 0)
        DestroyGame(0, 0);
    if (bOwnProgress && !bCallerProgress && g_pMesoth != nullptr)
        g_pMesoth->GetProgressBar().SetProgress(0).SetTotal(kLoadTotal).SetLoadFlag(1);
    m_bLoadingGame = 1;
    InitNewGameState();
    ServiceMusic();
}

void CVisGame::AdvanceLoad(bool bProgress, int32_t nAmount)
{
    if (bProgress)
        UpdateProgress(nAmount, 0);
}

// The end of both loads: the clock marks the game as unchanged since now,
// and a display of the load's own runs to its end.
void CVisGame::FinishLoad(bool bOwnProgress, bool bCallerProgress)
{
    m_bLoadingGame = 0;
    m_nSaveLoadValue = int32_t(m_worldTimer.GetGameTime());
    ServiceMusic();
    if (bOwnProgress && !bCallerProgress && g_pMesoth != nullptr) {
        CProgressBar& bar = g_pMesoth->GetProgressBar();
        bar.AddProgress(bar.GetTotal() - bar.GetProgress());
        bar.SetLoadFlag(1);
        g_pMesoth->RequestFrame();
    }
}

namespace {

// A world map kept as a loose file of the save folder replaces what the
// container or the installation gave.
void ReadSavedWorldMapFrom(CWorldMap& worldMap, const CFolderFileNames& files, const char* pszName)
{
    CResRef resRef = ResRefOf(pszName);
    CString strNative;
    if (files.FindFile(CString(pszName) + ".WMP", strNative)) {
        if (CRes* pRes = GetResObject(resRef, RES_TYPE_WMP, true))
            LoadNativeResourceFile(pRes, strNative, 0);
    }
    worldMap.Unmarshal(resRef);
}

}  // namespace

void CVisGame::ReadSavedWorldMap(const CString& strFolder, const char* pszName)
{
    ReadSavedWorldMapFrom(m_worldMap, CFolderFileNames(CSaveFolderPaths(strFolder).m_strNative), pszName);
}

bool CVisGame::LoadGame(bool bOwnProgress, bool bCallerProgress)
{
    bool bProgress = bOwnProgress || bCallerProgress;
    BeginLoad(bOwnProgress, bCallerProgress);
    AdvanceLoad(bProgress, kSavedGameStep);
    m_bFromStartingGame = 0;
    CString strFolder;
    GetCurrentSaveFolder(strFolder);
    if (const char* pszWhy = FindUnsafeNamePart(m_sSaveName)) {
        SDL_Log("Load: \"%s\" cannot name a save folder (%s); the game stays empty",
                static_cast<const char*>(m_sSaveName), pszWhy);
        FinishLoad(bOwnProgress, bCallerProgress);
        return false;
    }
    // The folder's path is resolved once, and its names read once, for the
    // container, the game file and the world map alike.
    CSaveFolderPaths paths(strFolder);
    RecoverSaveFolder(paths);
    CFolderFileNames files(paths.m_strNative);
    CString strNative;
    if (files.FindFile("OSTREL.SAV", strNative))
        SaveGameReadNative(strNative);
    else
        SaveGameRead(strFolder + "/OSTREL.SAV");
    ServiceMusic();
    AdvanceLoad(bProgress, kSavedGameStep);
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetTlkTable().LoadOverrides();
    // Only the save's own game file makes it a save: the installation's
    // game under the save's name would be a new game passed off as the save.
    CRes* pGame = GetResObject(ResRefOf("OSTREL"), RES_TYPE_GAM, true);
    bool bOwnFile = pGame != nullptr && (files.FindFile("OSTREL.GAM", strNative)
                                             ? LoadNativeResourceFile(pGame, strNative, 0)
                                             : pGame->LoadOverrideFile(strFolder + "/OSTREL.GAM", 0));
    const uint8_t* pData = bOwnFile ? DemandGameData(pGame, strFolder) : nullptr;
    if (!bOwnFile)
        SDL_Log("Load %s: the save holds no game file; the game stays empty", static_cast<const char*>(strFolder));
    bool bOk = pData != nullptr;
    if (bOk) {
        if (ReadLE32(pData + kGameTypeOffset) == kExpansionGameType) {
            ReadSavedWorldMapFrom(m_worldMap, files, "WORLDM25");
            SetGameScript("OSTREL25");
        } else {
            ReadSavedWorldMapFrom(m_worldMap, files, "WORLDMAP");
        }
        bOk = UnmarshalGameFile(pData, pGame->GetSize(), bProgress);
        if (!bOk)
            SDL_Log("Load %s: the game file was refused; the game stays empty", static_cast<const char*>(strFolder));
    }
    m_bResyncPlayers = 0;
    ServiceMusic();
    if (bOk && g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen() && g_pMesoth->GetNetwork().IsHost())
        m_remoteIds.RebuildAfterLoad();
    FinishLoad(bOwnProgress, bCallerProgress);
    if (bOk && m_bExpansionCampaign != 0)
        RunExpansionStartAfterLoad();
    CRes::Release(pGame);
    return bOk;
}

bool CVisGame::LoadStartingGame(bool bOwnProgress, bool bCallerProgress)
{
    bool bProgress = bOwnProgress || bCallerProgress;
    BeginLoad(bOwnProgress, bCallerProgress);
    AdvanceLoad(bProgress, kStartingGameStep);
    for (const char* pszName : {"CHAPTER", "DREAM"}) {
        CGameVariable variable;
        variable.SetName(pszName);
        variable.m_nValue = -1;
        m_globals.Add(variable);
    }
    m_bFromStartingGame = 1;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetTlkTable().LoadOverrides();
    ServiceMusic();
    AdvanceLoad(bProgress, kStartingGameStep);
    m_worldMap.Unmarshal(ResRefOf("WORLDMAP"));
    CResHelper<RES_TYPE_GAM> game;
    game.SetResRef(ResRefOf("OSTREL"));
    const uint8_t* pData = DemandGameData(game.m_pRes, "of the starting game");
    bool bOk = pData != nullptr && UnmarshalGameFile(pData, game.m_pRes->GetSize(), bProgress);
    if (pData != nullptr && !bOk)
        SDL_Log("Load of the starting game: the game file was refused; the game stays empty");
    m_bResyncPlayers = 0;
    m_sSaveName = "default";
    AdvanceLoad(bProgress, kStartingGameStep);
    FinishLoad(bOwnProgress, bCallerProgress);
    SetReputation(-1, 0);
    CRes::Release(game.m_pRes);
    return bOk;
}

// The global script runner, while it exists, takes another script.
void CVisGame::SetGameScript(const char* pszScript)
{
    CGameObject* pObject;
    if (m_nGameScriptRunner == -1 || CObjectTable::GetObject(m_nGameScriptRunner, pObject) != 0)
        return;
    if (auto* pRunner = dynamic_cast<CGameAIObject*>(pObject))
        pRunner->SetScript(0, new CScript(ResRefOf(pszScript)));
}

// A session's load screen that lists main-campaign saves runs the crossing
// on this game even when its file marks it as crossed already.
void CVisGame::RunExpansionStartAfterLoad()
{
    bool bForce = g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen() && g_pOstrelMesoth != nullptr &&
                  g_pOstrelMesoth->GetLoadScreen() != nullptr &&
                  g_pOstrelMesoth->GetLoadScreen()->GetMainCampaignList() != 0;
    int32_t bSaved = m_bExpansionRules;
    if (bForce)
        m_bExpansionRules = 0;
    StartExpansionCampaign(0, 0, uint32_t(-1));
    if (bForce && bSaved != 0)
        m_bExpansionRules = bSaved;
}

// The reset that every load runs first: every per-game part of the game
// object goes back to the state of a game that has not begun.
#include <algorithm>
#include <iterator>

#include "app/Engine.h"
#include "app/OstrelMesoth.h"
#include "game/GameServices.h"
#include "game/Store.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "resource/ResourceIndex.h"
#include "script/GameScriptRunner.h"
#include "script/Script.h"
#include "screens/world/ScreenWorld.h"
#include "script/ScriptCompiler.h"
#include "sound/SoundMixer.h"
#include "video/VidMode.h"

namespace {

constexpr uint32_t kTransitionText = 16484;   // shown by the travel actions
constexpr uint32_t kTransitionSound = 15307;  // played by them
constexpr int32_t kGradientRows[2] = {54, 65}; // rows of the two range palettes

}  // namespace

void CVisGame::InitNewGameState()
{
    std::fill(std::begin(m_playerModes), std::end(m_playerModes), -1);
    // As many tile textures as the video mode grants the area views.
    m_tileCache.Init(g_pVidMode);
    CNetwork* pNetwork = g_pMesoth != nullptr ? &g_pMesoth->GetNetwork() : nullptr;
    if (pNetwork == nullptr || !pNetwork->IsSessionOpen() || pNetwork->IsHost())
        std::fill(std::begin(m_localPermissions.m_permissions), std::end(m_localPermissions.m_permissions), 1);
    LoadKeymap();
    ReadGameOptions();
    InitEngines();
    m_buttonArray.SetState(0);
    if (g_pVidMode != nullptr)
        g_pVidMode->m_rgbLightColor = 0xFFFFFF;
    m_worldTimer.SetGameTime(1);
    if (g_pOstrelMesoth != nullptr) {
        g_pOstrelMesoth->GetTlkTable().Fetch(kTransitionText, m_transitionTexts[0]);
        g_pOstrelMesoth->GetTlkTable().Fetch(kTransitionSound, m_transitionTexts[1]);
    }
    for (int n = 0; n < kMaxPartySize; n++)
        EnablePortrait(n, false);
    ResetModeRecord();
    m_bPartyAI = 1;
    m_bAreaMapToggle = 1;
    m_bShowTriggers = 0;
    m_bGameLoaded = 1;
    m_creatures.RemoveAll();
    m_creatures2.RemoveAll();
    m_familiars.RemoveAll();
    m_nLootingContainerId = -1, m_nLootingCreatureId = -1;
    for (CResRef& familiar : m_familiarDefaults)
        familiar = CResRef();
    m_bHasFamiliar = 0;
    m_journal.Clear();
    m_globals.Clear();
    m_namedObjects.Clear();
    m_replacementIds.clear();
    for (int n = 0; n < 2; n++) {
        m_rangePalettes[n].SetType(1);
        m_rangePalettes[n].SetRange(0, kGradientRows[n], m_colorGradients);
    }
    m_nGameOverCountdown = 0;
    m_bDreamOnLastRest = 0;
    m_bRestWoundsLeft = 0;
    m_areaMovesAwaitingLoad.RemoveAll();
    m_pendingAreaMoves.RemoveAll();
    CreateGameScriptRunner();
    m_nHaltCountdown = 0;
    m_nHaltExemptId = -1;
    m_nGreyCountdown = 0;
    m_nSecondToneCountdown = 0;
    if (g_pVidMode != nullptr)
        g_pVidMode->SetViewState(false, 1);
    delete m_pScriptCompiler;
    m_pScriptCompiler = new CScriptCompiler();
    for (CStore*& pStore : m_stores) {
        delete pStore;
        pStore = nullptr;
    }
    std::fill(std::begin(m_storeUses), std::end(m_storeUses), uint8_t(0));
    // The scripts' world-screen countdowns belong to the game that set them.
    if (CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr) {
        pWorld->SetWorldTimer(0, 0);
        pWorld->SetWorldTimer(1, 0);
    }
    m_nGameOverState = 0;
    m_bReadingGameFile = 0;
    m_bExpansionRules = 0;
    m_nGameFileValue2 = 0;
    m_spellEffectNames.SetCounter(0);
    m_bNoRestInterruption = 0;
    if (g_pMesoth != nullptr)
        g_pMesoth->LayoutForResolution();
    RunStatementToEnd("UPDATE quests SET state = (id == 1);");
    RunStatementToEnd("UPDATE journals_quests SET state = 0;");
}

// Every screen prepares for a game; the music keeps going between them.
void CVisGame::InitEngines()
{
    if (g_pMesoth == nullptr)
        return;
    const CPtrList& engines = g_pMesoth->GetEngines();
    for (POSITION pos = engines.GetHeadPosition(); pos != nullptr;) {
        ServiceMusic();
        static_cast<CEngine*>(engines.GetNext(pos))->EngineGameInit();
    }
}

void CVisGame::ResetModeRecord()
{
    for (COwnedObject*& pObject : m_gameMode.m_ownedObjects)
        pObject = nullptr;
    m_gameMode.SetMode(CGameMode::kModeNone);
    m_gameMode.m_bCutsceneRunning = 0;
    m_gameMode.m_nCutsceneGraceTicks = 0;
    for (CString& strText : m_chargenTexts)
        strText.Empty();
    m_pMasterArea = nullptr;
}

// The game's own script runs in a runner of its own, which the object
// table keeps until the game is torn down.
void CVisGame::CreateGameScriptRunner()
{
    CGameScriptRunner* pRunner = CGameScriptRunner::Create(0x71);
    if (pRunner == nullptr) {
        m_nGameScriptRunner = -1;
        return;
    }
    CResRef script;
    script = "OSTREL";
    pRunner->SetScript(0, new CScript(script));
    m_nGameScriptRunner = pRunner->GetId();
}

#include "screens/world/ScreenWorld.h"

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"
#include "game/ObjectTable.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/world/WorldDialogControls.h"
#include "screens/world/WorldPanelControls.h"
#include "script/GameDialog.h"
#include "ui/UIControl.h"
#include "ui/UIPanel.h"
#include "ui/GameCursor.h"

CScreenWorld::CScreenWorld() : m_dialog(std::make_unique<CGameDialog>()), m_pDialog(m_dialog.get())
{
    InitKeyTableFull(m_keyTable, kKeyCount);
    RegisterWorldPanelClasses();
    RegisterWorldDialogClasses();
}

CScreenWorld::~CScreenWorld() = default;

void CScreenWorld::ApplyPendingPassedTime(bool bActive)
{
    uint32_t nTicks = m_nTimeToPass;
    m_nTimeToPass = 0;
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr || nTicks == 0)
        return;
    for (int n = 0; n < CVisGame::kAreaSlots; n++) {
        CGameArea* pArea = pGame->GetArea(n);
        if (pArea != nullptr && pArea->IsLoaded())
            pArea->PassTime(nTicks);
    }
    // Those that left are gone from the shown area before it is drawn.
    if (CGameArea* pVisible = pGame->GetVisibleArea(); bActive && pVisible != nullptr)
        pVisible->UpdateObjectLists();
    m_weather.Update();
}

namespace {

constexpr uint32_t kStateHeld = 0x2000;     // a held creature cannot act


bool SessionOpen()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
}

}  // namespace

bool CScreenWorld::CanPartyStillAct() const
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return true;
    for (int n = 0; n < pGame->GetNumCharacters(); n++) {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(pGame->GetPartyMemberId(n), pObject) != 0)
            continue;
        const auto* pSprite = dynamic_cast<const CGameSprite*>(pObject);
        if (pSprite != nullptr && pSprite->IsAlive() && (pSprite->GetStateFlags() & kStateHeld) == 0 &&
            pSprite->GetActivityFlagA())
            return true;
    }
    return false;
}

bool CScreenWorld::UpdateGameOver()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return false;
    CGameMode& mode = pGame->GetGameMode();
    if (mode.m_nCutsceneGraceTicks > 0 && mode.GetMode() != CGameMode::kModeGameOver)
        mode.m_nCutsceneGraceTicks--;
    bool bEnded = false;
    if (pGame->GetGameOverCountdown() > 0) {
        pGame->SetGameOverCountdown(pGame->GetGameOverCountdown() - 1);
        if (pGame->GetGameOverCountdown() <= 0) {
            if (!SessionOpen() || g_pMesoth->GetNetwork().IsHost())
                pGame->ShowGameOverMovie();
            bEnded = true;
        }
    }
    CEngine* pActive = g_pMesoth->GetActiveEngine();
    bool bMoviePlaying = !m_pendingMovie.IsEmpty() ||
                         (pActive != nullptr && pActive == static_cast<CEngine*>(g_pOstrelMesoth->GetMoviePlayerScreen()));
    if (m_bDeathMovieRunning != 0 && !bMoviePlaying) {
        m_bDeathMovieRunning = 0;
        OpenDeathPanel();
    }
    if (!CanPartyStillAct() && pGame->GetGameOverCountdown() <= 0 && !bEnded && m_bDeathMovieRunning == 0 &&
        mode.GetMode() != CGameMode::kModeGameEnded)
        pGame->StartGameOver();
    return bEnded;
}

void CScreenWorld::UpdateGathering()
{
    CVisGame* pGame = Game();
    CGameObject* pObject = nullptr;
    const CGameArea* pArea = nullptr;
    if (SessionOpen() && pGame != nullptr && CObjectTable::GetObject(pGame->GetProtagonistId(), pObject) == 0 &&
        pObject != nullptr)
        pArea = pObject->GetArea();
    if (pArea != nullptr && pArea->GetResRef() == "AR4000") {
        m_bProtagonistInAR4000 = 1;
        m_nProtagonistInAR4000Ticks++;
    } else {
        m_bProtagonistInAR4000 = 0;
        m_nProtagonistInAR4000Ticks = 0;
    }
}

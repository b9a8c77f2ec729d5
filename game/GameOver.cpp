// The end of the game when the party is lost: the game freezes as for a
// cutscene, a short wait lets the last blows land, the death movie plays
// and the world screen then ends the game.

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"
#include "ui/GameCursor.h"

namespace {

constexpr int32_t kGameOverWaitTicks = 90;
constexpr int32_t kCutsceneGraceTicks = 45;
constexpr uint32_t kAreaKeepsGameOnDeath = 0x10;  // the party's death does not end the game here
constexpr uint8_t kPlainPointerState = 4;

}  // namespace

void CVisGame::StartGameOver()
{
    CGameArea* pVisible = GetVisibleArea();
    if (m_bNoGameOver != 0 || m_gameMode.m_bArenaGame != 0 ||
        (pVisible != nullptr && (pVisible->GetHeaderFlags() & kAreaKeepsGameOnDeath) != 0))
        return;
    m_nGameOverState = 1;
    m_gameMode.SetMode(CGameMode::kModeGameOver);
    m_gameMode.m_bCutsceneRunning = 1;
    m_gameMode.m_nCutsceneGraceTicks = kCutsceneGraceTicks;
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetCursor(0, false, -1);
    m_nPointerState = kPlainPointerState;
    if (pVisible != nullptr)
        pVisible->SetScrollState(0);
    m_nGameOverCountdown = kGameOverWaitTicks;
}

void CVisGame::ShowGameOverMovie()
{
    int32_t nMode = m_gameMode.GetMode();
    if (nMode == CGameMode::kModeGameOver || nMode == CGameMode::kModeHidden)
        m_gameMode.SetMode(CGameMode::kModeNone);
    m_gameMode.m_bCutsceneRunning = 0;
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    if (pWorld == nullptr)
        return;
    CEngine* pActive = g_pMesoth->GetActiveEngine();
    if (pActive == nullptr)
        g_pMesoth->SelectEngine(pWorld);
    else if (pActive != static_cast<CEngine*>(pWorld))
        pActive->SelectEngine(pWorld);
    pWorld->PlayNamedMovie(CResRef() = "DEATHAND", 0, 0);
    pWorld->SetDeathMovieRunning(true);
}

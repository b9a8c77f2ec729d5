// The world screen's side of a rest in a session: the host holds the game
// while the party rests, or keeps the rest until nothing keeps it.
#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr uint32_t kRestNotice = 17558;  // the game pauses while the party rests
constexpr uint8_t kNoDream = 255;


}  // namespace

void CScreenWorld::StartRest(uint32_t nQuality, uint8_t bInn, uint8_t bMovie, uint32_t nCost)
{
    BeginHold(kRestNotice, bMovie != 0);
    CVisGame* pGame = Game();
    const uint8_t bDone = pGame != nullptr ? pGame->Rest(kNoDream, nQuality, bInn, bMovie, nCost) : 0;
    if (bDone == 1 && bInn == 1)
        EndHoldNow();
}

void CScreenWorld::QueueRest(uint32_t nQuality, uint8_t bInn, uint8_t bMovie, uint32_t nCost)
{
    m_queuedRest = CQueuedRest{1, nQuality, bInn, bMovie, nCost};
}

bool CScreenWorld::RunQueuedRest()
{
    CVisGame* pGame = Game();
    if (m_queuedRest.m_bPending == 0 || pGame == nullptr || !pGame->CanStartRestNow())
        return false;
    const CQueuedRest rest = m_queuedRest;
    m_queuedRest.m_bPending = 0;
    StartRest(rest.m_nQuality, rest.m_bInn, rest.m_bMovie, rest.m_nCost);
    return true;
}

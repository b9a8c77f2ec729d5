// An area's roll that may interrupt the party's rest.
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "foundation/Numeric.h"
#include "game/VisGame.h"

namespace {

constexpr int kRestHours = 8;

}  // namespace

bool CGameArea::CheckRestInterruption(uint32_t& nTicks)
{
    nTicks = 0;
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    const uint32_t nNow = pGame != nullptr ? pGame->GetWorldTimer().GetGameTime() : 0;
    for (int nHour = 0; nHour < kRestHours; nHour++) {
        const uint32_t nInto = uint32_t(nHour) * CTimerWorld::kTicksPerHour;
        const uint32_t nTimeOfDay = (nNow + nInto) % CTimerWorld::kTicksPerDay;
        const bool bDay = nTimeOfDay >= CTimerWorld::TIME_DAWN && nTimeOfDay < CTimerWorld::TIME_DUSK;
        if (RandomRange(100) < int32_t(m_nRestChance[bDay ? 0 : 1])) {
            nTicks = nInto;
            return true;
        }
    }
    return false;
}

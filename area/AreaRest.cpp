// An area's roll that may interrupt the party's rest, and the creatures
// that the interruption brings.
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "script/GameObject.h"

namespace {

constexpr int kRestHours = 8;
constexpr uint16_t kChanceCap = 100;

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
        uint16_t& nChance = m_nRestChance[bDay ? 0 : 1];
        if (RandomRange(100) < int32_t(nChance)) {
            // A chance above certainty is spent a hundred at a time.
            if (nChance > kChanceCap)
                nChance = uint16_t(nChance - kChanceCap);
            nTicks = nInto;
            BringRestCreatures();
            return true;
        }
    }
    return false;
}

void CGameArea::BringRestCreatures()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    CGameObject* pLeader = nullptr;
    if (pGame == nullptr || CObjectTable::GetObject(pGame->GetSelectionGroup().GetLeader(), pLeader) != 0 ||
        pLeader == nullptr)
        return;
    std::vector<const CResRef*> names;
    for (const CResRef& name : m_restCreatures)
        if (!name.IsEmpty())
            names.push_back(&name);
    if (names.empty())
        return;
    for (uint16_t n = 0; n < m_nRestCreatureNumber; n++) {
        bool bRefused = false;
        const CResRef& name = *names[size_t(RandomRange(int32_t(names.size())))];
        if (SpawnCreature(name, pLeader->GetPosition(), m_nRestLifetime, bRefused) == nullptr && bRefused)
            break;
    }
}

// Poison as game time passes: the second count and the damage each second.

#include "effects/PeriodicEffect.h"

#include <algorithm>
#include <cstdint>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffectClasses.h"
#include "game/GameMode.h"
#include "game/VisGame.h"

namespace {

constexpr uint32_t kPoisonDamageType = 0x200000;

}  // namespace

CPeriodicEffect* CPeriodicEffectPoison::Copy() const
{
    auto* pCopy = new CPeriodicEffectPoison(GetKind(), m_nPassStep);
    pCopy->CopyBaseFrom(*this);
    pCopy->m_nMode = m_nMode;
    pCopy->m_nAmount = m_nAmount;
    pCopy->m_nDamagePerHit = m_nDamagePerHit;
    pCopy->m_nInterval = m_nInterval;
    pCopy->m_nRemainingTicks = m_nRemainingTicks;
    pCopy->m_nSecondCounter = m_nSecondCounter;
    return pCopy;
}

bool CPeriodicEffectPoison::PoisonWaits(CGameSprite& creature)
{
    const int32_t nMode = CurrentGameMode();
    if (nMode == CGameMode::kModeGameOver || nMode == CGameMode::kModeHidden)
        return true;
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetHaltCountdown() != 0 && pGame->GetHaltExemptId() != creature.GetId() &&
           creature.GetDerivedStats().GetStat(CGameSprite::kStatKeepsColours) == 0;
}

int32_t CPeriodicEffectPoison::TakeSeconds(int32_t nElapsed, bool& bDone)
{
    int32_t nSeconds = nElapsed / kTicksPerSecond;
    m_nPassCounter += m_nPassStep;
    const int32_t nOld = m_nRemainingTicks;
    const int64_t nLeft = int64_t(nOld) - nElapsed;
    // Time running backwards, or a count that would wrap, leaves nothing.
    m_nRemainingTicks = nLeft > nOld || nLeft < INT32_MIN ? 0 : int32_t(nLeft);
    bDone = false;
    if (m_nRemainingTicks < 1) {
        bDone = true;
        nSeconds = nOld / kTicksPerSecond;
    }
    const bool bBoundary = m_nPassCounter % kTicksPerSecond == 0;
    if (nSeconds == 0 && !bBoundary)
        return 0;
    if (bBoundary) {
        nSeconds++;
        m_nPassCounter = 0;
    }
    return std::min(nSeconds, kMaxSecondsPerPass);
}

void CPeriodicEffectPoison::DealPoison(CGameSprite& creature, int32_t n) const
{
    auto* pDamage = new CGameEffectDamage();
    pDamage->SetParam1(uint32_t(n));
    pDamage->SetParam2(kPoisonDamageType);
    pDamage->SetSourceId(GetSourceId(), creature.GetId());
    creature.AddEffect(pDamage, CGameSprite::kListTimed, 1, 1);
}

bool CPeriodicEffectPoison::Process(CGameSprite& creature, uint32_t nElapsed)
{
    if (PoisonWaits(creature))
        return false;
    bool bDone = false;
    const int32_t nSeconds = TakeSeconds(int32_t(nElapsed), bDone);
    for (int32_t i = 0; i < nSeconds; i++) {
        switch (m_nMode) {
        case 0:
            if (m_nAmount < 1)
                return true;
            DealPoison(creature, 1);
            break;
        case 2:
            DealPoison(creature, m_nDamagePerHit);
            break;
        case 3:
            if (++m_nSecondCounter == m_nInterval) {
                m_nSecondCounter = 0;
                DealPoison(creature, m_nDamagePerHit);
            }
            break;
        default:
            break;
        }
        if (creature.GetBaseStats().m_hitPoints <= 0)
            break;
    }
    return bDone;
}

// Poison, disease and regeneration as game time passes: the second count,
// and the hit points each second moves through an effect added to the
// creature.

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

void CPeriodicEffectPoison::CopyPoisonFrom(const CPeriodicEffectPoison& other)
{
    CopyBaseFrom(other);
    m_nMode = other.m_nMode;
    m_nAmount = other.m_nAmount;
    m_nDamagePerHit = other.m_nDamagePerHit;
    m_nInterval = other.m_nInterval;
    m_nRemainingTicks = other.m_nRemainingTicks;
    m_nSecondCounter = other.m_nSecondCounter;
}

CPeriodicEffect* CPeriodicEffectPoison::Copy() const
{
    auto* pCopy = new CPeriodicEffectPoison(GetKind(), m_nPassStep);
    pCopy->CopyPoisonFrom(*this);
    return pCopy;
}

CPeriodicEffect* CPeriodicEffectDisease::Copy() const
{
    auto* pCopy = new CPeriodicEffectDisease;
    pCopy->CopyPoisonFrom(*this);
    return pCopy;
}

CPeriodicEffect* CPeriodicEffectRegeneration::Copy() const
{
    auto* pCopy = new CPeriodicEffectRegeneration;
    pCopy->CopyPoisonFrom(*this);
    return pCopy;
}

bool CPeriodicEffectPoison::PoisonWaits(CGameSprite& creature, bool bByPartyLoss)
{
    if (bByPartyLoss) {
        const int32_t nMode = CurrentGameMode();
        if (nMode == CGameMode::kModeGameOver || nMode == CGameMode::kModeHidden)
            return true;
    }
    // The game-wide halt stops every creature but the one it spares and
    // those whose statistics exempt them.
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
        // The last pass gives what the ticks left still held.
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

bool CPeriodicEffectPoison::MovePoints(CGameSprite& creature, int32_t n) const
{
    if (n != 0) {
        auto* pDamage = new CGameEffectDamage();
        pDamage->SetParam1(uint32_t(n));
        pDamage->SetParam2(kPoisonDamageType);
        pDamage->SetSourceId(GetSourceId(), creature.GetId());
        creature.AddEffect(pDamage, CGameSprite::kListTimed, 1, 1);
    }
    return creature.GetBaseStats().m_hitPoints <= 0;
}

bool CPeriodicEffectRegeneration::MovePoints(CGameSprite& creature, int32_t n) const
{
    if (n != 0) {
        auto* pHeal = new CGameEffectHeal();
        pHeal->SetParam1(uint32_t(n));
        pHeal->SetParam2(0);
        creature.AddEffect(pHeal, CGameSprite::kListTimed, 1, 1);
    }
    return creature.GetBaseStats().m_hitPoints >= creature.GetDerivedStats().m_maxHitPoints;
}

bool CPeriodicEffectPoison::Process(CGameSprite& creature, uint32_t nElapsed)
{
    if (PoisonWaits(creature, WaitsForPartyLoss()))
        return false;
    bool bDone = false;
    const int32_t nSeconds = TakeSeconds(int32_t(nElapsed), bDone);
    for (int32_t i = 0; i < nSeconds; i++) {
        int32_t nPoints = 0;
        switch (m_nMode) {
        case kModeSteady:
            if (m_nAmount < 1)
                return true;
            nPoints = 1;
            break;
        case kModeRate:
            nPoints = m_nDamagePerHit;
            break;
        case kModeInterval:
            if (++m_nSecondCounter == m_nInterval) {
                m_nSecondCounter = 0;
                nPoints = m_nDamagePerHit;
            }
            break;
        default:
            break;
        }
        if (MovePoints(creature, nPoints))
            break;
    }
    return bDone;
}

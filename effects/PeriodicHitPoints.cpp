// Disease and regeneration over time: the seconds a run of the periodic
// list brings, and the points each second moves through an effect added to
// the creature.

#include "effects/PeriodicEffect.h"

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffectClasses.h"
#include "game/GameMode.h"
#include "game/VisGame.h"

namespace {

constexpr int32_t kHitPointsTicksPerSecond = 15;
constexpr int32_t kHitPointsMostSeconds = 1000;   // a long time passing is cut to this many seconds
constexpr uint32_t kDiseaseDamageType = 0x200000; // poison damage
constexpr int16_t kHitPointsStatHaltExempt = 197;

// The game-wide halt stops every creature but the one it spares and those
// whose statistics exempt them.
bool HitPointsHeldByHalt(CGameSprite& creature)
{
    const CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetHaltCountdown() != 0 && pGame->GetHaltExemptId() != creature.GetId() &&
           creature.GetDerivedStats().GetStat(kHitPointsStatHaltExempt) == 0;
}

}  // namespace

void CPeriodicEffectHitPoints::CopyFieldsTo(CPeriodicEffectHitPoints& copy) const
{
    copy.m_nPassCounter = m_nPassCounter;
    copy.SetSourceId(GetSourceId());
    copy.m_nType = m_nType;
    copy.m_nAmount = m_nAmount;
    copy.m_nRate = m_nRate;
    copy.m_nInterval = m_nInterval;
    copy.m_nRemaining = m_nRemaining;
    copy.m_nSeconds = m_nSeconds;
    if (IsFinished())
        copy.SetFinished();
}

bool CPeriodicEffectHitPoints::Process(CGameSprite& creature, uint32_t nElapsed)
{
    if (HitPointsHeldByHalt(creature) || Waits())
        return false;
    const int32_t nTicks = int32_t(nElapsed);
    int32_t nSeconds = nTicks / kHitPointsTicksPerSecond;
    m_nPassCounter++;
    const int32_t nOld = m_nRemaining;
    m_nRemaining = int32_t(uint32_t(m_nRemaining) - uint32_t(nTicks));
    if (m_nRemaining > nOld)
        m_nRemaining = 0;
    bool bDone = false;
    if (m_nRemaining < 1) {
        // The last run gives what the ticks left still held.
        bDone = true;
        nSeconds = nOld / kHitPointsTicksPerSecond;
    }
    const bool bSecondDue = m_nPassCounter % kHitPointsTicksPerSecond == 0;
    if (nSeconds == 0 && !bSecondDue)
        return bDone;
    if (bSecondDue) {
        nSeconds++;
        m_nPassCounter = 0;
    }
    nSeconds = std::min(nSeconds, kHitPointsMostSeconds);
    for (int32_t n = 0; n < nSeconds; n++) {
        int16_t nPoints = 0;
        switch (m_nType) {
        case kTypeSteady:
            if (m_nAmount < 1)
                return true;
            nPoints = 1;
            break;
        case kTypeRate:
            nPoints = m_nRate;
            break;
        case kTypeInterval:
            if (++m_nSeconds == m_nInterval) {
                m_nSeconds = 0;
                nPoints = m_nRate;
            }
            break;
        default:
            break;
        }
        if (nPoints != 0 && MovePoints(creature, nPoints))
            break;
    }
    return bDone;
}

CPeriodicEffect* CPeriodicEffectDisease::Copy() const
{
    auto* pCopy = new CPeriodicEffectDisease;
    CopyFieldsTo(*pCopy);
    return pCopy;
}

bool CPeriodicEffectDisease::MovePoints(CGameSprite& creature, int16_t n)
{
    auto* pDamage = new CGameEffectDamage();
    pDamage->SetParam1(uint32_t(int32_t(n)));
    pDamage->SetParam2(kDiseaseDamageType);
    pDamage->SetSourceId(GetSourceId(), creature.GetId());
    creature.AddEffect(pDamage, 1, 1, 1);
    return creature.GetBaseStats().m_hitPoints <= 0;
}

bool CPeriodicEffectDisease::Waits() const
{
    const int32_t nMode = CurrentGameMode();
    return nMode == CGameMode::kModeGameOver || nMode == CGameMode::kModeHidden;
}

CPeriodicEffect* CPeriodicEffectRegeneration::Copy() const
{
    auto* pCopy = new CPeriodicEffectRegeneration;
    CopyFieldsTo(*pCopy);
    return pCopy;
}

bool CPeriodicEffectRegeneration::MovePoints(CGameSprite& creature, int16_t n)
{
    auto* pHeal = new CGameEffectHeal();
    pHeal->SetParam1(uint32_t(int32_t(n)));
    pHeal->SetParam2(0);
    creature.AddEffect(pHeal, 1, 1, 1);
    return creature.GetBaseStats().m_hitPoints >= creature.GetDerivedStats().m_maxHitPoints;
}

#include "effects/PeriodicEffect.h"

#include "creature/GameSprite.h"

void CPeriodicEffectList::Process(CGameSprite& creature, uint32_t nElapsed)
{
    Walk(creature, nElapsed, false);
}

void CPeriodicEffectList::ProcessPaced(CGameSprite& creature, uint32_t nElapsed)
{
    Walk(creature, nElapsed, true);
    m_nPassCounter++;
}

void CPeriodicEffectList::Walk(CGameSprite& creature, uint32_t nElapsed, bool bPaced)
{
    // Entries hit by a cure or a death while the walk runs are only marked
    // finished, so indices stay valid until the removals at the end.
    const size_t nCount = m_effects.size();
    std::vector<size_t> gone;
    for (size_t i = 0; i < nCount; i++) {
        CPeriodicEffect& effect = *m_effects[i];
        if (effect.IsFinished()) {
            gone.push_back(i);
            continue;
        }
        if (bPaced)
            effect.SetPassCounter(int32_t(m_nPassCounter));
        if (effect.Process(creature, nElapsed) || effect.IsDone() || effect.IsFinished())
            gone.push_back(i);
    }
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        m_effects.erase(m_effects.begin() + std::ptrdiff_t(*it));
}

void CPeriodicEffectList::Copy(const CPeriodicEffectList& other)
{
    if (&other == this)
        return;
    m_effects.clear();
    // A kind without a copy (null) is left out.
    for (const std::unique_ptr<CPeriodicEffect>& p : other.m_effects)
        if (CPeriodicEffect* pCopy = p->Copy())
            m_effects.emplace_back(pCopy);
}

void CPeriodicEffectList::FinishKind(uint16_t nKind)
{
    for (const std::unique_ptr<CPeriodicEffect>& p : m_effects)
        if (p->GetKind() == nKind)
            p->SetFinished();
}

// ---- The colour pulse ----

void CPeriodicEffectColorPulse::SetTargetColor(uint8_t nRed, uint8_t nGreen, uint8_t nBlue)
{
    m_channels[0].m_nTarget = nRed, m_channels[1].m_nTarget = nGreen, m_channels[2].m_nTarget = nBlue;
}

void CPeriodicEffectColorPulse::SetCurrentColor(uint8_t nRed, uint8_t nGreen, uint8_t nBlue)
{
    m_channels[0].m_nCurrent = nRed, m_channels[1].m_nCurrent = nGreen, m_channels[2].m_nCurrent = nBlue;
}

uint32_t CPeriodicEffectColorPulse::GetCurrentColor() const
{
    return uint32_t(m_channels[0].m_nCurrent) | uint32_t(m_channels[1].m_nCurrent) << 8 |
           uint32_t(m_channels[2].m_nCurrent) << 16;
}

uint32_t CPeriodicEffectColorPulse::GetTargetColor() const
{
    return uint32_t(m_channels[0].m_nTarget) | uint32_t(m_channels[1].m_nTarget) << 8 |
           uint32_t(m_channels[2].m_nTarget) << 16;
}

bool CPeriodicEffectColorPulse::Process(CGameSprite& creature, uint32_t nElapsed)
{
    (void)nElapsed;
    CGameAnimation& animation = creature.GetAnimation();
    animation.SetColorEffectAll(m_nType, GetCurrentColor(), 1);
    const int32_t nPass = ++m_nPassCounter;
    if (nPass == 1) {
        for (CChannel& c : m_channels) {
            if (m_nType == 0)
                c.m_nStep = uint8_t((255 - c.m_nTarget) / m_nPeriod);
            else if (m_nType == 1 || m_nType == 2)
                c.m_nStep = uint8_t(c.m_nTarget / m_nPeriod);
        }
    }
    if (nPass > 2 * int32_t(m_nPeriod)) {
        if (m_bRestoreOnEnd != 0) {
            animation.ClearColorEffects();
            creature.SetStateMessagePending();
        }
        return true;
    }
    // Type 0 heads down first, the others up; the bytes wrap.
    const bool bFirstHalf = nPass <= int32_t(m_nPeriod);
    const bool bUp = (m_nType == 0) != bFirstHalf;
    for (CChannel& c : m_channels)
        c.m_nCurrent = uint8_t(bUp ? c.m_nCurrent + c.m_nStep : c.m_nCurrent - c.m_nStep);
    return false;
}

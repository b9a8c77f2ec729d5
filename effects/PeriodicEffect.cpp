#include "effects/PeriodicEffect.h"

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
        if (effect.Process(creature, nElapsed) || effect.IsFinished())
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

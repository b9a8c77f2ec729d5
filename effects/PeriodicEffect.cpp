#include "effects/PeriodicEffect.h"

void CPeriodicEffectList::Process(CGameSprite& creature, uint32_t bFlag)
{
    const size_t nCount = m_effects.size();
    std::vector<size_t> gone;
    for (size_t i = 0; i < nCount; i++) {
        CPeriodicEffect& effect = *m_effects[i];
        if (effect.IsFinished()) {
            gone.push_back(i);
            continue;
        }
        effect.SetPassCounter(int32_t(m_nPassCount));
        if (effect.Process(creature, bFlag))
            gone.push_back(i);
    }
    m_nPassCount++;
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        m_effects.erase(m_effects.begin() + std::ptrdiff_t(*it));
}

void CPeriodicEffectList::Copy(const CPeriodicEffectList& other)
{
    if (&other == this)
        return;
    m_effects.clear();
    for (const std::unique_ptr<CPeriodicEffect>& p : other.m_effects)
        m_effects.emplace_back(p->Copy());
}

void CPeriodicEffectList::FinishKind(uint16_t nKind)
{
    for (const std::unique_ptr<CPeriodicEffect>& p : m_effects)
        if (p->GetKind() == nKind)
            p->SetFinished();
}

#include "animation/CreatureAnimationEffect.h"

CCreatureAnimationEffect::CCreatureAnimationEffect(uint16_t nAnimationId, const uint8_t*, int16_t nFacing)
{
    m_animationID = nAnimationId;
    SetOrientation(nFacing);
}

void CCreatureAnimationEffect::SetOrientation(int16_t nFacing)
{
    m_currentBamDirection = int16_t(nFacing & 15);
}

bool CCreatureAnimationEffect::DetectedByInfravision()
{
    return false;
}

bool CCreatureAnimationEffect::Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t,
                                      const CRect&, int32_t, bool, int32_t, uint8_t)
{
    return false;
}

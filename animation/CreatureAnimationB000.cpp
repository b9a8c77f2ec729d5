#include "animation/CreatureAnimationB000.h"

CCreatureAnimationB000::CCreatureAnimationB000(uint16_t nAnimationId, const uint8_t*, int16_t nFacing)
{
    m_animationID = nAnimationId;
    InitSelectionRect();
    SetOrientation(nFacing);
}

void CCreatureAnimationB000::SetOrientation(int16_t nFacing)
{
    m_currentBamDirection = int16_t(nFacing & 15);
}

bool CCreatureAnimationB000::Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t,
                                    const CRect&, int32_t, bool, int32_t, uint8_t)
{
    return false;
}

#include "animation/CreatureAnimationFlying.h"

CCreatureAnimationFlying::CCreatureAnimationFlying(uint16_t nAnimationId, const uint8_t*, int16_t nFacing)
{
    m_animationID = nAnimationId;
    SetOrientation(nFacing);
}

void CCreatureAnimationFlying::SetOrientation(int16_t nFacing)
{
    m_currentBamDirection = int16_t(nFacing & 15);
}

bool CCreatureAnimationFlying::CanLieDown()
{
    return false;
}

bool CCreatureAnimationFlying::DetectedByInfravision()
{
    return false;
}

uint8_t CCreatureAnimationFlying::GetMoveType()
{
    return 2;
}

uint32_t CCreatureAnimationFlying::GetPathSmooth()
{
    return 1;
}

bool CCreatureAnimationFlying::Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t,
                                      const CRect&, int32_t, bool, int32_t, uint8_t)
{
    return false;
}

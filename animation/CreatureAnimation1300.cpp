#include "animation/CreatureAnimation1300.h"

CCreatureAnimation1300::CCreatureAnimation1300(uint16_t nAnimationId, const uint8_t*, int16_t nFacing)
{
    m_animationID = nAnimationId;
    InitSelectionRect();
    SetOrientation(nFacing);
}

void CCreatureAnimation1300::SetOrientation(int16_t nFacing)
{
    m_currentBamDirection = int16_t(nFacing & 15);
}

bool CCreatureAnimation1300::Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t,
                                    const CRect&, int32_t, bool, int32_t, uint8_t)
{
    return false;
}

#include "animation/CreatureAnimationCharacter.h"

CCreatureAnimationCharacter::CCreatureAnimationCharacter(uint16_t nAnimationId, const uint8_t*, int16_t nFacing)
{
    m_animationID = nAnimationId;
    InitSelectionRect();
    SetOrientation(nFacing);
}

void CCreatureAnimationCharacter::SetOrientation(int16_t nFacing)
{
    m_currentBamDirection = int16_t(nFacing & 15);
}

bool CCreatureAnimationCharacter::IsCharacterAnimationId(uint16_t nAnimationId)
{
    return (nAnimationId & 0x0F00) != 0x400 || (nAnimationId & 0x000F) > 6;
}

bool CCreatureAnimationCharacter::Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&,
                                         uint32_t, uint32_t, const CRect&, int32_t, bool, int32_t, uint8_t)
{
    return false;
}

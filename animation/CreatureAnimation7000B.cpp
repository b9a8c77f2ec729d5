#include "animation/CreatureAnimation7000B.h"

CCreatureAnimation7000B::CCreatureAnimation7000B(uint16_t nAnimationId, const uint8_t*, int16_t nFacing)
{
    m_animationID = nAnimationId;
    InitSelectionRect();
    SetOrientation(nFacing);
}

void CCreatureAnimation7000B::SetOrientation(int16_t nFacing)
{
    m_currentBamDirection = int16_t(nFacing & 15);
}

bool CCreatureAnimation7000B::Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t,
                                     const CRect&, int32_t, bool, int32_t, uint8_t)
{
    return false;
}

bool IsAnimation7000Id(uint16_t nAnimationId)
{
    // By sub-id, one bit per low nibble that the second layout takes.
    static const uint16_t kSecondLayout[16] = {
        0x0003, 0x0003, 0x000F, 0x0000, 0x0007, 0x0003, 0xFFFF, 0x0007,
        0xFFFF, 0x001F, 0x001F, 0x007F, 0x0003, 0xFFFF, 0x0003, 0x0000,
    };
    return ((kSecondLayout[(nAnimationId >> 8) & 15] >> (nAnimationId & 15)) & 1) == 0;
}

#pragma once

// Monsters split over three files (0xA000).
// Until its drawing is built the family keeps the base class's bodies and
// draws nothing.

#include "animation/CreatureAnimation.h"

class CCreatureAnimationA000 : public CCreatureAnimation {
public:
    CCreatureAnimationA000(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);
    void SetOrientation(int16_t nFacing) override;
    bool Render(CVistaron* pView, void* pUnused, const CRect& rFrame, const CPoint& pos, const CPoint& ptCenter,
                uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx, int32_t nWallMode, bool bFillQuad,
                int32_t nPosZ, uint8_t nTransparency) override;

    int16_t m_currentBamDirection = 0;  // the facing drawn, 0 to 15
};

#pragma once

// Birds (0xD000): off the search map, never lying down, no shadow, no
// selection ellipse, no sound table.
//
// File: prefix + "G1", nine cycles per group, one per stored facing 0 to
// 8; facing f of 9 to 15 shows stored facing 16 - f mirrored. Groups: 0 and
// 1 two ways of flying (the walk group is chosen by chance per kind of
// bird), 2 the rest. A bird answers Ready to most requests and always
// restarts its cycle at frame 0.

#include "animation/CreatureAnimationSmall.h"

class CCreatureAnimationFlying : public CSmallFamilyAnimation {
public:
    CCreatureAnimationFlying(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);
    ~CCreatureAnimationFlying() override;

    void SetOrientation(int16_t nFacing) override;
    bool CanLieDown() override;
    bool DetectedByInfravision() override;
    uint8_t GetMoveType() override;
    uint32_t GetPathSmooth() override;
    bool IsMirrored() override;
    bool Render(CVistaron* pView, void* pUnused, const CRect& rFrame, const CPoint& pos, const CPoint& ptCenter,
                uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx, int32_t nWallMode, bool bFillQuad,
                int32_t nPosZ, uint8_t nTransparency) override;
    int16_t SetSequence(int16_t nSequence) override;

    CVidCell m_g1VidCell;  // prefix + "G1"

protected:
    int LoadedCells(CVidCell* (&cells)[kMaxCells]) override;
};

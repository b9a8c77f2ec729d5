#pragma once

// Lasting spell and area effects placed as creatures (ids 0x0000-0x0FFF):
// flame springs, clouds, webs, grease, storms, spatter, glyphs and prisms.
//
// One looping file, sometimes drawn over a second one (the shadow file of
// spatter and glyphs). The effect picks its cycle itself: the creature's
// sequence requests change nothing and are all answered Ready. Its own
// state is the cycle, whether it is shown, and a lift (the height in
// pixels its frame is drawn above the ground), all driven by
// IncrementFrame. Only the flame springs (sub-id 0x000) and one prism
// (0x0B01) turn: nine stored facings, 9 to 15 drawn mirrored as 16 - f.
//
// Ids by sub-id (id & 0xF00), variant (id & 0xF0) and low nibble (id & 0xF)
// choose the file and behaviour; an id outside that table binds no file and
// draws nothing. Effects never have colour effects, a selection ellipse or
// infravision.

#include <cstdint>

#include "animation/CreatureAnimation.h"
#include "video/VidBitmap.h"
#include "video/VidCell.h"
#include "video/VidPalette.h"

class CCreatureAnimationEffect : public CCreatureAnimation {
public:
    CCreatureAnimationEffect(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);
    ~CCreatureAnimationEffect() override;

    // The effect cell's frame, or the frame covering it lifted and the
    // second cell under it.
    void GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ) override;
    // A posZ of 0 stands for the lift.
    void CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ, int32_t nWidth,
                         int32_t nHeight) override;
    void SetOrientation(int16_t nFacing) override;
    bool DetectedByInfravision() override;
    uint8_t GetMoveType() override;
    bool IsMirrored() override;
    bool IsEndOfSequence() override;
    bool IsPastEndOfSequence() override;
    uint16_t GetCurrentSequenceLength() override;
    void IncrementFrame() override;
    bool Render(CVistaron* pView, void* pUnused, const CRect& rFrame, const CPoint& pos, const CPoint& ptCenter,
                uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx, int32_t nWallMode, bool bFillQuad,
                int32_t nPosZ, uint8_t nTransparency) override;
    // Ignores the request: Ready.
    int16_t SetSequence(int16_t nSequence) override;

    CVidCell* m_currentVidCell = nullptr;        // the effect cell
    CVidCell* m_currentVidCellShadow = nullptr;  // the second cell drawn under it, or null
    CVidCell m_effectVidCell;                    // the effect's file
    CVidCell m_shadowVidCell;                    // the second file ("SPSHADOW")
    CVidPalette m_currentPalette{1};             // the seven ranges, for the effects that take them
    uint8_t m_bTranslucent = 0;                  // drawn half transparent
    uint8_t m_bVisible = 1;                      // drawn at all (blinking effects toggle it)
    uint16_t m_nLift = 0;                        // pixels above the ground the frame is drawn at
    uint16_t m_nLiftStep = 0;                    // pixels the frame falls per step
    uint16_t m_currentBamSequence = 0;           // current cycle (before the facing)
    int16_t m_currentBamDirection = 0;           // facing 0 to 15
    uint8_t m_extendDirectionTest = 8;           // last stored facing
    uint32_t m_bPaletteBitmap = 0;               // the cell draws with m_paletteBitmap's colours
    CVidBitmap m_paletteBitmap;                  // recolours the effect

private:
    bool Turns() const;
    // Shows cycle n (with the facing for the turning effects) at a frame.
    void ShowCycle(uint16_t nCycle, uint16_t nFrame);
    void RandomCycle();
    void Advance();
    // The blinking cloud, web and grease (0x500, 0x700, 0x800).
    void StepBlinking();
    // The falling storms (0x600, 0x900).
    void StepFalling();
    // The glowing areas of 0xA00.
    void StepGlowing();
    // The height the frame is drawn at: posZ, or the lift when posZ is 0.
    int32_t Height(int32_t nPosZ) const;
};

#pragma once

// Posed figures, lying or sitting (0x4000).
//
// File: the whole BAM name comes from the sub-id (and low nibble, and the
// variant nibble's second choice); sixteen cycles per group, one per
// facing. A figure never turns: it keeps the facing it was made with, and
// its cycle is group x 16 + that facing. Groups and sequences as the plain
// townsfolk set (PlainSetStep). No sound table, no rule tables.

#include "animation/CreatureAnimationSmall.h"

class CCreatureAnimation4000 : public CSmallFamilyAnimation {
public:
    CCreatureAnimation4000(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);
    ~CCreatureAnimation4000() override;

    bool CanLieDown() override;
    bool IsMirrored() override;
    bool Render(CVistaron* pView, void* pUnused, const CRect& rFrame, const CPoint& pos, const CPoint& ptCenter,
                uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx, int32_t nWallMode, bool bFillQuad,
                int32_t nPosZ, uint8_t nTransparency) override;
    int16_t SetSequence(int16_t nSequence) override;
    bool GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame) override;
    bool GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird, CString& strFourth) override;

    CVidCell m_vidCell;           // the figure's file
    uint8_t m_bCanLieDown = 1;    // a dying figure goes to the back list

protected:
    int LoadedCells(CVidCell* (&cells)[kMaxCells]) override;

private:
    void SelectCycle();
};

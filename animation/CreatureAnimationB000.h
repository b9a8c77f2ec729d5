#pragma once

// Farm animals and townsfolk in the plain set (0xB000).
//
// File: prefix + "G1", eight cycles per group, one per pair of facings
// (cycle g x 8 + f / 2) for the facings 0 to 7; the facings 8 to 15 come
// from prefix + "G1E" or, while "Sprite Mirror" is on, from the west file
// mirrored with the cycle g x 8 + ((15 - f) mod 16) / 2.
//
// Groups: 0 ready, 1 pause, 2 damage, 3 die, 4 lying. The set has no walk:
// Walk answers Ready. No sound table, and the rule tables are not read.

#include "animation/CreatureAnimationSmall.h"

class CCreatureAnimationB000 : public CSmallFamilyAnimation {
public:
    CCreatureAnimationB000(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);
    ~CCreatureAnimationB000() override;

    void SetOrientation(int16_t nFacing) override;
    bool IsInvulnerable() override;
    bool IsMirrored() override;
    bool Render(CVistaron* pView, void* pUnused, const CRect& rFrame, const CPoint& pos, const CPoint& ptCenter,
                uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx, int32_t nWallMode, bool bFillQuad,
                int32_t nPosZ, uint8_t nTransparency) override;
    int16_t SetSequence(int16_t nSequence) override;
    bool GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame) override;
    bool GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird, CString& strFourth) override;

    CVidCell m_g1VidCell;          // prefix + "G1"
    CVidCell m_g1eVidCell;         // prefix + "G1E", bound with the option off
    uint32_t m_bInvulnerable = 0;  // child townsfolk while gore is off

protected:
    int LoadedCells(CVidCell* (&cells)[kMaxCells]) override;
};

// The sequences of the two sets without walking (0xB000 and 0x4000): the
// group shown for a request, whether it starts at a random frame when the
// group changes, and the answer. Unknown requests keep the group.
struct CPlainSetStep {
    int16_t nGroup;   // cycle group
    bool bRandom;     // a random start on a change of group
    int16_t nAnswer;  // the sequence the creature keeps
};
CPlainSetStep PlainSetStep(int16_t nSequence, int16_t nCurrentGroup);

#pragma once

// Small animals and townsfolk in the detailed set (0xC000).
//
// File: prefix + "G1", eight cycles per group, one per pair of facings
// (cycle g x 8 + f / 2) for the facings 0 to 9; the facings 10 to 15 come
// from prefix + "G1E" or, while "Sprite Mirror" is on, from the west file
// mirrored with the cycle g x 8 + ((17 - f) mod 16) / 2.
//
// Groups: 0 walk, 1 ready, 2 pause, 3 damage, 4 die, 5 lying.
// Sub-ids 0x000 to 0x500 are animals (bats fly: 0xC500 answers Ready to
// every request but Walk and is unseen by infravision); 0x600 to 0xB00 are
// townsfolk, the variant nibble choosing the second prefix of the row.
// The sound table is named like the prefix.

#include "animation/CreatureAnimationSmall.h"

class CCreatureAnimationC000 : public CSmallFamilyAnimation {
public:
    CCreatureAnimationC000(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);
    ~CCreatureAnimationC000() override;

    void SetOrientation(int16_t nFacing) override;
    CVidPalette* GetAnimationPalette(uint8_t nColorRange) override;
    void GetAnimationResRef(CString& strResRef, uint8_t nColorRange) override;
    bool DetectedByInfravision() override;
    uint8_t GetMoveType() override;
    uint32_t GetPathSmooth() override;
    const char* GetSndWalk(char* pszOut8, int16_t nTerrain) override;
    bool IsInvulnerable() override;
    bool IsMirrored() override;
    bool Render(CVistaron* pView, void* pUnused, const CRect& rFrame, const CPoint& pos, const CPoint& ptCenter,
                uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx, int32_t nWallMode, bool bFillQuad,
                int32_t nPosZ, uint8_t nTransparency) override;
    int16_t SetSequence(int16_t nSequence) override;

    CString m_resRef;              // prefix
    CVidCell m_g1VidCell;          // prefix + "G1"
    CVidCell m_g1eVidCell;         // prefix + "G1E", bound with the option off
    uint32_t m_bInvulnerable = 0;  // child townsfolk while gore is off
    uint32_t m_bPathSmooth = 0;    // paths smoothed (bats)
    uint8_t m_moveType = 0;        // 2: flies

protected:
    int LoadedCells(CVidCell* (&cells)[kMaxCells]) override;

private:
    // The bats of id 0xC500 lose their shadow and are drawn unlit.
    bool IsUnlitBat() const { return m_animationID == 0xC500; }
};

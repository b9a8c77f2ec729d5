#pragma once

// The four-part monster, prefix "MDEM": sub-id 0x300 of 0x1000 (the low
// byte plays no part). The parts and what every multi-part family shares:
// animation/CreatureAnimationParts.h.
//
// Split BAMs: each part keeps each cycle of its group in a BAM of its own,
// named prefix + "G" + group digit + part digit + cycle character (left
// out while there is none), so a change of sequence rebinds the parts and a
// turn only changes the cycle index, row x 9 + stored facing (f for f <= 8,
// 16 - f above, drawn flipped).
//
//   sequence                    group  row, character  answer
//   1 Awake, 5 Die, 16 Sleep    1      4, '4'          itself
//   2 Cast                      2      6, '6'          2
//   3 Conjure                   2      5, '5'          3
//   4 Damage                    1      3, '3'          4
//   6 Pause                     1      2, '2'          6
//   7 Ready, 14 Emerge, 15 Hide 1      1, none         7
//   8 Shoot                     2      3, '3'          8
//   9 Lying                     1      5, '5'          9
//   10 Walk                     1      0, '1'          10
//   11 Slash                    2      0, none         0
//   12 Backslash                2      1, '1'          0
//   13 Jab                      2      2, '2'          0
//   0 and any other             unchanged              itself
//
// Pause entered from outside group 1 row 2, and Ready, Emerge and Hide from
// outside group 1 row 1, start at a random frame. The parts keep their own
// pulse phases.

#include "animation/CreatureAnimationParts.h"

class CCreatureAnimation1300 : public CLargePartsAnimation {
public:
    static constexpr int32_t kGroups = 2;

    CCreatureAnimation1300(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);
    ~CCreatureAnimation1300() override;
    void SetOrientation(int16_t nFacing) override;
    void GetAnimationResRef(CString& strResRef, uint8_t nColorRange) override;
    bool CanLieDown() override;
    bool DetectedByInfravision() override;
    uint32_t GetPathSmooth() override;
    const char* GetSndWalk(char* pszOut8, int16_t nTerrain) override;
    int16_t SetSequence(int16_t nSequence) override;
    bool RenderTo(CAnimationPartTarget& target, const CPoint& pos, uint32_t dwFlags, uint32_t rgbTint,
                  int32_t nWallMode, bool bFillQuad, int32_t nPosZ, uint8_t nTransparency) override;
    using CCreatureAnimation::m_bUnlit;

    CVidCell* m_currentVidCellBase = nullptr;  // first part of the current group
    CVidCell* m_g1VidCellBase = nullptr;       // group 1, the array's start
    CVidCell* m_g2VidCellBase = nullptr;       // group 2
    uint16_t m_currentBamSequence = 1;         // row of the cycle, 0-6
    uint16_t m_shootBamSequence = 3;           // row of Attack - Shoot
    uint32_t m_bSplitBams = 1;                 // one BAM per group, part and cycle
    char m_cycleChar = 0;                      // last character of the names; 0: none
    uint8_t m_bDetectedByInfravision = 1;      // answer of DetectedByInfravision
    uint8_t m_bCanLieDown = 1;                 // answer of CanLieDown
    uint32_t m_pathSmooth = 1;                 // answer of GetPathSmooth
    char m_shootCycleChar = '3';               // cycle character of Attack - Shoot

private:
    // Binds every part of group g (1 or 2) to its name for m_cycleChar.
    void BindGroup(int32_t nGroup);
};

#pragma once

// Large monsters drawn in four parts (sub-ids 0x000, prefix "MWYV", and
// 0x100, prefix "MTAN", of 0x1000; the low byte plays no part). The parts
// and what every multi-part family shares: animation/CreatureAnimationParts.h.
//
// BAM names: prefix + "G" + group digit (1-3) + part digit (1-4), so MWYVG11
// to MWYVG34; east cells add "E" (MTANG11E). A cycle index is row x 16 +
// stored facing. Facings 0-9 are stored; 10-15 are drawn from the east cells
// while they are in use (the creature has them, "Sprite Mirror" is off and
// they were made at construction), else from west cells flipped: the Walk
// cycle (group 1, row 0) from 16 - f, every other cycle from 17 - f.
//
//   sequence                     group  row              answer
//   1 Awake, 5 Die, 16 Sleep     2      3                itself
//   2 Cast                       2 (3)  1 (2)            2
//   3 Conjure, 7 Ready           2      1                itself
//   8 Shoot, 14 Emerge, 15 Hide  2      1                7
//   4 Damage                     2      2                4
//   6 Pause                      2      0                6
//   9 Lying                      2      4                9
//   10 Walk                      1      0                10
//   11 Slash                     3      0                0
//   12 Backslash                 3      1                0
//   13 Jab                       3      2 (0)            0
//   0 and any other              unchanged               itself
//
// Values in brackets are those of a creature that keeps its Cast cycle in
// group 3 (MTAN). Pause entered from elsewhere starts at a random frame, and
// Awake one frame back so that the Die frames play backwards.

#include <memory>

#include "animation/CreatureAnimationParts.h"

class CCreatureAnimation1000 : public CLargePartsAnimation {
public:
    CCreatureAnimation1000(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);
    ~CCreatureAnimation1000() override;
    void SetOrientation(int16_t nFacing) override;
    void GetAnimationResRef(CString& strResRef, uint8_t nColorRange) override;
    uint32_t GetPathSmooth() override;
    const char* GetSndAmbient(char* pszOut8) override;
    const char* GetSndWalk(char* pszOut8, int16_t nTerrain) override;
    // Only while "Sprite Mirror" is on, east BAMs or not.
    bool IsMirrored() override;
    int16_t SetSequence(int16_t nSequence) override;
    bool RenderTo(CAnimationPartTarget& target, const CPoint& pos, uint32_t dwFlags, uint32_t rgbTint,
                  int32_t nWallMode, bool bFillQuad, int32_t nPosZ, uint8_t nTransparency) override;
    // The east cells are drawn for facings past m_extendDirectionTest.
    bool EastCellsInUse() const;

    CVidCell* m_currentVidCellBase = nullptr;   // first part of the current west group
    CVidCell* m_g1VidCellBase = nullptr;        // west group 1, the array's start
    CVidCell* m_g2VidCellBase = nullptr;        // west group 2
    CVidCell* m_g3VidCellBase = nullptr;        // west group 3
    CVidCell* m_currentVidCellEast = nullptr;   // first part of the current east group; null without east cells
    CVidCell* m_g1VidCellEast = nullptr;        // east group 1, the east array's start
    CVidCell* m_g2VidCellEast = nullptr;        // east group 2
    CVidCell* m_g3VidCellEast = nullptr;        // east group 3
    uint16_t m_currentBamSequence = 0;          // row of the cycle in its BAM, 0-4
    uint32_t m_bAltCycles = 0;                  // Cast kept in group 3
    uint32_t m_bEastBams = 0;                   // east BAMs exist for facings 10-15
    uint32_t m_pathSmooth = 0;                  // answer of GetPathSmooth

protected:
    bool IsDrawnFlipped() const override;
    CVidCell* ExtraColourCells() override;

private:
    std::unique_ptr<CVidCell[]> m_pEastCells;   // the west groups' shape with "E" names; null when not made
    const char* m_pszWalk = "WAL_17";           // footstep stem
    int32_t m_nWalkPicks = 2;                   // footstep letters
    const char* m_pszAmbient = nullptr;         // ambient stem; null: none
};

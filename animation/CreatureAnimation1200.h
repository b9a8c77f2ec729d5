#pragma once

// Dragons: sub-id 0x200 of 0x1000, nine parts a frame, chosen by the low
// nibble (the nibble 0x00F0 plays no part); the factory sends the sub-ids
// 0x400-0xF00 here too, as one-part animations on the names G11 to G51.
// The parts and what every multi-part family shares:
// animation/CreatureAnimationParts.h.
//
//   nibble  prefix  variant palettes (groups 1-5)  sound table
//   0       MDR1    -                              MDR1
//   1       MDR2    -                              MDR2
//   2       MDR3    -                              MDR3
//   3       MDR1    MDR1_GR1 .. MDR1_GR5           MDR4
//   4       MDR1    MDR1_AQ1 .. MDR1_AQ5           MDR1
//   5       MDR1    MDR1_BL1 .. MDR1_BL5           MDR5
//   6       MDR1    MDR1_BR1 .. MDR1_BR5           MDR6
//   7       MDR1    MDR1_MC1 .. MDR1_MC5           MDR1
//   8       MDR1    MDR1_PU1 .. MDR1_PU5           MDR7
//   9-15    empty   -                              empty
//
// Split BAMs: one per group, part, cycle row and stored facing, named
// prefix + group digit + part digit + cycle character + facing digit
// (MDR12100: group 2, part 1, row 0, facing 0). Facings 0-8 are stored,
// f above 8 is drawn from 16 - f flipped; a cycle index is row x 9 +
// stored facing. Every turn and every sequence rebinds the nine parts of
// the drawn group; a group is first bound when a sequence selects it.
//
//   sequence                    group  row, character  answer
//   1 Awake, 5 Die, 16 Sleep    4      1, '1'          itself
//   2 Cast, 8 Shoot             5      1, '1'          itself
//   3 Conjure                   2      0, '0'          3
//   4 Damage                    4      0, '0'          4
//   6 Pause                     2      0, '0'          6
//   7 Ready, 14 Emerge, 15 Hide 2      0, '0'          7
//   9 Lying                     4      2, '2'          9
//   10 Walk                     1      0, '0'          10
//   11, 12, 13 attacks          3      0, '0'          0
//   0 and any other             unchanged              itself
//
// Pause, Ready, Emerge and Hide entered from outside group 2 row 0 start
// at a random frame. Parts whose effect rectangle lies outside the view's
// world rectangle are not drawn; the recoloured dragons draw every part
// with the colour table of the group's palette bitmap.

#include "animation/CreatureAnimationParts.h"

class CCreatureAnimation1200 : public CLargePartsAnimation {
public:
    static constexpr int32_t kGroups = 5;

    CCreatureAnimation1200(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);
    ~CCreatureAnimation1200() override;
    void SetOrientation(int16_t nFacing) override;
    uint32_t GetPathSmooth() override;
    const char* GetSndWalk(char* pszOut8, int16_t nTerrain) override;
    int16_t SetSequence(int16_t nSequence) override;
    // The current frame's rectangle and centre, not fixed limits.
    void GetSizeLimits(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ) override;
    int32_t GetHeightOffset() override;
    void GetOffsetPoint(CPoint& ptOffset) override;
    bool RenderTo(CAnimationPartTarget& target, const CPoint& pos, uint32_t dwFlags, uint32_t rgbTint,
                  int32_t nWallMode, bool bFillQuad, int32_t nPosZ, uint8_t nTransparency) override;
    // Sub-id 0x200 with a low nibble 0-8.
    bool IsDragon() const;
    // The group (1-5) that m_currentVidCellBase points at.
    int32_t CurrentGroup() const;

    CVidCell* m_currentVidCellBase = nullptr;      // first part of the current group
    CVidCell* m_gVidCellBase[kGroups] = {};        // first part of groups 1-5; the first is the array's start
    uint16_t m_currentBamSequence = 0;             // row of the cycle, 0-2
    uint32_t m_bVariantPalettes = 0;               // drawn with the group's palette bitmap
    CVidBitmap* m_currentVariantPalette = nullptr; // the palette of the current group
    CVidBitmap m_variantPalettes[kGroups];         // palette bitmaps of groups 1-5 (colour tables only)
    uint32_t m_bSplitBams = 0;                     // one BAM per group, part, row and facing
    char m_cycleChar = '0';                        // seventh character of the split names
    char m_directionChar = '0';                    // eighth: the stored facing

private:
    // Binds every part of a group to its split name, with one phase.
    void BindSplitGroup(int32_t nGroup);
};

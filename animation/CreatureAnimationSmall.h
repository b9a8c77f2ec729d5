#pragma once

// What the one-cell families share: birds (CreatureAnimationFlying.h),
// posed figures (CreatureAnimation4000.h), the two townsfolk sets
// (CreatureAnimationB000.h, CreatureAnimationC000.h) and the monsters whose
// sequences are spread over three files (CreatureAnimation9000.h,
// CreatureAnimationA000.h).
//
// One cell is drawn at a time (m_currentVidCell); a family may keep an east
// file beside each west file for the facings past m_extendDirectionTest,
// bound only while "Sprite Mirror" is off (the option is read when the
// animation is made). Cycles are numbered group x n + facing slot, n being
// the family's stored facings per group.
//
// Colours: with m_falseColor the seven ranges go through m_currentPalette,
// which every loaded cell draws with; without it the colour operations act
// on the whole cell (its tint and its pulsing effect). Only the body layer
// (codes 0x00 to 0x06) is coloured.

#include <cstdint>

#include "animation/CreatureAnimation.h"
#include "video/VidCell.h"
#include "video/VidPalette.h"

class CSmallFamilyAnimation : public CCreatureAnimation {
public:
    static constexpr int kMaxCells = 6;  // three files, each with its east file

    ~CSmallFamilyAnimation() override;

    // (0, 0, width, height) of the drawn frame and its centre; posZ unread.
    void GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ) override;
    // The centre counts from the right edge while IsMirrored.
    void CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ, int32_t nWidth,
                         int32_t nHeight) override;
    bool IsFalseColor() override;
    bool IsBeginningOfSequence() override;
    bool IsEndOfSequence() override;
    bool IsPastEndOfSequence() override;
    uint16_t GetCurrentSequenceLength() override;
    void IncrementFrame() override;
    void DecrementFrame() override;
    void ClearColorEffects(uint8_t nColorRange) override;
    void ClearColorEffectsAll() override;
    void SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod) override;
    void SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod) override;
    void SetColorRange(uint8_t nColorRange, uint8_t nRangeValue) override;
    void SetColorRangeAll(uint8_t nRangeValue) override;

    CVidCell* m_currentVidCell = nullptr;   // the cell drawn now; always one of the family's cells
    CVidCell* m_baseVidCell = nullptr;      // west file of the current sequence
    CVidCell* m_extendVidCell = nullptr;    // its east file (bound only with the option off)
    CVidPalette m_currentPalette{1};        // palette of the seven ranges
    int16_t m_currentBamSequence = 0;       // cycle group
    int16_t m_currentBamDirection = 0;      // the facing asked for, 0 to 15
    uint32_t m_falseColor = 1;              // ranges through m_currentPalette
    uint8_t m_extendDirectionTest = 9;      // last facing the west files store

protected:
    CSmallFamilyAnimation();

    // The cells the family has loaded (colour operations, palette, shadow).
    virtual int LoadedCells(CVidCell* (&cells)[kMaxCells]) = 0;

    // Binds the cell to prefix + suffix; an empty prefix binds nothing.
    static void BindCell(CVidCell& cell, const CString& strPrefix, const char* pszSuffix);
    // With m_falseColor: the ranges from the creature's values, given to
    // every loaded cell.
    void GivePalette(const uint8_t* pColorRangeValues);
    // Mirrored facings would cast the shadow to the wrong side: palette
    // entry 1 turns transparent, or without false colour each loaded cell
    // leaves its shadow entry out.
    void RemoveShadow();
    // The current cell at frame 0, or at a random frame of its cycle.
    void StartFrame(bool bRandom);
    // Tells whether the mirror option is on now.
    static bool MirrorOption();
    // The east-or-west choice of the families with east files: the drawn
    // cell and the pair cycle group x 8 + f / 2, or mirrored from the west
    // file with ((nMirrorBase - f) mod 16) / 2 while the option is on.
    void TurnByPairs(int16_t nFacing, int16_t nMirrorBase);

    // Steps 1 and 3 to 5 of the families' drawing: the frame at pos lifted
    // by posZ through the view's cell protocol, lit (the light darkens the
    // cell's tint for this draw, walls cut) or unlit. dwFlags holds the
    // family's bits; 0x2 is added here for a transparency.
    bool DrawCell(CVistaron* pView, const CRect& rFrame, const CPoint& pos, const CPoint& ptCenter,
                  uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx, int32_t nWallMode, bool bFillQuad,
                  int32_t nPosZ, uint8_t nTransparency, bool bLit);
    // The flags of the families with east files: 0x10 mirrored, 0x4 while
    // the option is off, 0x1 with the option on and no transparency, else
    // 0x80.
    uint32_t EastFileFlags(uint32_t dwFlags, uint8_t nTransparency);
};

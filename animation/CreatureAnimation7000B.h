#pragma once

// Monster family 0x7000, second layout: the ids IsAnimation7000Id refuses.
//
// Files: prefix + "G1" and "G2" hold 8 cycles per group, one per pair of
// facings (cycle g x 8 + f / 2) for the facings 0 to 9; the facings 10 to 15
// come from the east files prefix + "G1E" and "G2E" (cycles g x 8 + 5 to 7)
// or, while "Sprite Mirror" is on, from the west files mirrored with the
// cycle g x 8 + ((17 - f) mod 16) / 2. The option is read once, when the
// animation is made: the east files are bound and the shadow removed then.
// No weapon, overlay, split files or table lookup; the ids take the rows
// of the first layout's sub-id table (Find7000Row).

#include "animation/CreatureAnimation.h"
#include "video/VidCell.h"
#include "video/VidPalette.h"

class CCreatureAnimation7000B : public CCreatureAnimation {
public:
    CCreatureAnimation7000B(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);
    ~CCreatureAnimation7000B() override;

    void GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ) override;
    void CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ, int32_t nWidth,
                         int32_t nHeight) override;
    void SetOrientation(int16_t nFacing) override;
    CVidPalette* GetAnimationPalette(uint8_t nColorRange) override;
    void GetAnimationResRef(CString& strResRef, uint8_t nColorRange) override;
    bool DetectedByInfravision() override;
    const char* GetSndWalk(char* pszOut8, int16_t nTerrain) override;
    bool IsFalseColor() override;
    bool IsMirrored() override;
    bool IsBeginningOfSequence() override;
    bool IsEndOfSequence() override;
    bool IsPastEndOfSequence() override;
    uint16_t GetCurrentSequenceLength() override;
    void IncrementFrame() override;
    void DecrementFrame() override;
    bool Render(CVistaron* pView, void* pUnused, const CRect& rFrame, const CPoint& pos, const CPoint& ptCenter,
                uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx, int32_t nWallMode, bool bFillQuad,
                int32_t nPosZ, uint8_t nTransparency) override;
    // Layer 0x00 only, on the west and (option off) east cells.
    void ClearColorEffects(uint8_t nColorRange) override;
    void ClearColorEffectsAll() override;
    void SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod) override;
    void SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod) override;
    void SetColorRange(uint8_t nColorRange, uint8_t nRangeValue) override;
    void SetColorRangeAll(uint8_t nRangeValue) override;
    int16_t SetSequence(int16_t nSequence) override;
    bool GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame) override;
    bool GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird, CString& strFourth) override;

    CString m_resRef;                     // prefix, four characters
    CVidCell* m_currentVidCell;           // the cell drawn now
    CVidCell* m_currentVidCellBase;       // west file of the current sequence
    CVidCell* m_currentVidCellEast;       // east file of the current sequence
    CVidCell m_g1VidCell;                 // prefix + "G1"
    CVidCell m_g1VidCellEast;             // prefix + "G1E", bound with the option off
    CVidCell m_g2VidCell;                 // prefix + "G2"
    CVidCell m_g2VidCellEast;             // prefix + "G2E", bound with the option off
    CVidPalette m_currentPalette{1};      // palette of the seven ranges
    int16_t m_currentBamSequence = 1;     // cycle group
    int16_t m_currentBamDirection = 0;    // the facing drawn, 0 to 15
    uint32_t m_falseColor = 1;            // ranges through m_currentPalette
    uint32_t m_bTranslucent = 0;          // always drawn translucent
    uint32_t m_bPaletteBitmap = 0;        // m_paletteBitmap replaces the drawn palette
    CVidBitmap m_paletteBitmap;           // colour table of a colour variant
    uint8_t m_bDetectedByInfravision = 1; // seen by infravision
    uint8_t m_extendDirectionTest = 9;    // last facing of the west files

private:
    // The cells that colour operations reach: two, or four with the east files.
    int LayerCells(CVidCell* (&cells)[4]);
};

// The factory's choice within family 0x7000: true for the first layout
// (CCreatureAnimation7000), false for the second. Reads the sub-id and the
// low nibble only.
bool IsAnimation7000Id(uint16_t nAnimationId);

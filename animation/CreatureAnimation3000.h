#pragma once

// Monster family 0x3000: "MAKH", a creature that hides below ground and
// emerges.
//
// Two layers, each composed and drawn on its own: the under layer from
// "DG1" to "DG3" first, then the body from "G1" to "G3" (each with an "E"
// BAM for facings 10 to 15, or drawn mirrored while "Sprite Mirror" is on).
// The body BAM and the under BAM always change together, and both take the
// cycle 8 x action + facing part of the 0x8000 layout. What the sequences
// show depends on whether the creature has emerged; while hidden it cannot
// be targeted and has no selection ellipse, while emerged it does not walk.
// No weapon layer and no colour ranges; colour effects touch the body only.

#include "animation/CreatureAnimation.h"
#include "foundation/CString.h"
#include "video/VidCell.h"

class CCreatureAnimation3000 : public CCreatureAnimation {
public:
    enum : int { kG1, kG2, kG3 };  // the three BAMs of each layer

    CCreatureAnimation3000(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);
    ~CCreatureAnimation3000() override;

    // The union of the body and under frames.
    void GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ) override;
    void CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ, int32_t nWidth,
                         int32_t nHeight) override;
    void SetOrientation(int16_t nFacing) override;
    // 0 while emerged.
    uint8_t GetMoveScale() override;
    uint8_t GetMoveScaleDefault() override;
    // Empty while hidden.
    const CRect& GetEllipseRect() override;
    bool IsFalseColor() override;
    bool IsMirrored() override;
    bool IsBeginningOfSequence() override;
    bool IsEndOfSequence() override;
    bool IsPastEndOfSequence() override;
    uint16_t GetCurrentSequenceLength() override;
    void IncrementFrame() override;
    void DecrementFrame() override;
    // Reads none of rFrame, ptCenter and rFx: each layer computes its own.
    bool Render(CVistaron* pView, void* pUnused, const CRect& rFrame, const CPoint& pos, const CPoint& ptCenter,
                uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx, int32_t nWallMode, bool bFillQuad,
                int32_t nPosZ, uint8_t nTransparency) override;
    void ClearColorEffects(uint8_t nColorRange) override;
    void ClearColorEffectsAll() override;
    void SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod) override;
    void SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod) override;
    int16_t SetSequence(int16_t nSequence) override;
    // False while hidden.
    bool CanBeTargeted() override;
    bool GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame) override;
    bool GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird, CString& strFourth) override;

    // The BAM both layers show (kG1 to kG3).
    int GetBam() const { return int((m_currentVidCellBase - &m_vidCells[0][0]) / 2); }

    CString m_resRef;                                 // "MAKH", or empty for other ids
    CVidCell* m_currentVidCell = nullptr;             // the body cell drawn now
    CVidCell* m_currentVidCellBase = nullptr;         // the body's stored-facings cell
    CVidCell* m_currentVidCellExtend = nullptr;       // the body's extended-facings cell
    CVidCell m_vidCells[3][2];                        // (stored, extended) of "G1" to "G3"
    CVidCell* m_currentVidCellUnder = nullptr;        // the under cell drawn now
    CVidCell* m_currentVidCellUnderBase = nullptr;    // the under layer's stored cell
    CVidCell* m_currentVidCellUnderExtend = nullptr;  // the under layer's extended cell
    CVidCell m_underVidCells[3][2];                   // (stored, extended) of "DG1" to "DG3"
    int16_t m_currentBamSequence = 3;                 // the action within the shown BAMs
    int16_t m_currentBamDirection = 0;                // the facing, 0 to 15
    uint32_t m_emerged = 0;                           // 0 hidden (at construction), 1 emerged
    uint8_t m_extendDirectionTest = 9;                // the last facing the BAMs store

private:
    // Both layers to BAM nBam with action nAction.
    void SelectBam(int nBam, int16_t nAction);
    // One layer's whole composition; false when its canvas was refused.
    bool RenderLayer(CVistaron* pView, CVidCell* pCell, const CPoint& pos, uint32_t dwFlags, uint32_t rgbTint,
                     int32_t nWallMode, bool bFillQuad, int32_t nPosZ, uint8_t nTransparency, bool& bDrawn);
    // The body cells (extended ones while "Sprite Mirror" is off) of layer
    // 0x00; none for another layer.
    int BodyCells(uint8_t nColorRange, CVidCell** ppCells);
};

#pragma once

// Monsters with one file per sequence and a weapon layer (0xE000).
//
// Every sequence is its own BAM, named by the four-character prefix and a
// suffix ("MCyc" + "Sc" = MCycSc). A BAM holds one cycle per pair of
// facings for facings 0 to 9 (cycle = facing / 2); facings 10 to 15 come
// from a second BAM whose name adds "E" (MCycScE, cycles 5 to 7), or, while
// "Sprite Mirror" is on, from the stored cycles ((17 - facing) mod 16) / 2
// drawn mirrored. The weapon layer's BAMs insert the first character of the
// weapon's animation code after the prefix (MCycSA1) and follow the body's
// suffix, cycle and frame.
//
// The family has no colour ranges: colour effects act on whole cells, and
// Render combines the tint they leave with the caller's, max(0, T + C - 255)
// per channel, putting the cells' own tint back after the draw.
//
// The helpers of monster_cells below are the rules that the 0x8000, 0x2000
// and 0x3000 families draw by as well: which cycle and file a facing takes,
// the draw flags, which layer goes first, the union of two frames and the
// composition steps around the layers' blits.

#include "animation/CreatureAnimation.h"
#include "foundation/CString.h"
#include "video/VidCell.h"

class CCreatureAnimationE000 : public CCreatureAnimation {
public:
    static constexpr int kBodySuffixes = 14;    // one BAM pair per body sequence
    static constexpr int kWeaponSuffixes = 12;  // every body suffix but "De" and "Tw"
    // Body suffixes, in the order of m_vidCells.
    enum : int { kA1, kA2, kA3, kA4, kGu, kSl, kDe, kGH, kSd, kSc, kSp, kCa, kTw, kWk };

    CCreatureAnimationE000(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);
    ~CCreatureAnimationE000() override;

    void GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ) override;
    void CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ, int32_t nWidth,
                         int32_t nHeight) override;
    void SetOrientation(int16_t nFacing) override;
    // Reads the code's first character and item flag 0x80 only.
    void EquipWeapon(const CString& strItemCode, uint8_t* pColorRangeValues, uint32_t nItemFlags,
                     const uint16_t* pAttackProbabilities) override;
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
    void ClearColorEffects(uint8_t nColorRange) override;
    void ClearColorEffectsAll() override;
    void SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod) override;
    void SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod) override;
    int16_t SetSequence(int16_t nSequence) override;
    bool IsAwakeReversed() override;
    bool GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame) override;
    bool GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird, CString& strFourth) override;

    // The suffix of a body pair ("A1" ... "Wk").
    static const char* BodySuffix(int nSuffix);
    // The body suffix shown now.
    int GetBodySuffix() const;

    CString m_resRef;                                  // the four-character prefix; empty for ids without one
    CVidCell* m_currentVidCell = nullptr;              // the body cell drawn now
    CVidCell* m_currentVidCellBase = nullptr;          // the shown suffix's stored-facings cell
    CVidCell* m_currentVidCellExtend = nullptr;        // its extended-facings ("E") cell
    CVidCell m_vidCells[kBodySuffixes][2];             // (stored, extended) per body suffix
    CVidCell* m_currentVidCellWeapon = nullptr;        // the weapon cell drawn now; null: no weapon layer
    CVidCell* m_currentVidCellWeaponBase = nullptr;    // the weapon's stored cell; null while unarmed
    CVidCell* m_currentVidCellWeaponExtend = nullptr;  // the weapon's extended cell; null while unarmed
    CVidCell m_weaponVidCells[kWeaponSuffixes][2];     // (stored, extended) per weapon suffix
    int16_t m_currentBamDirection = 0;                 // the facing, 0 to 15
    uint32_t m_renderWeapons = 1;                      // 0 while Die or Lying hides the weapon
    uint32_t m_weaponInFront = 0;                      // item flag 0x80: the weapon over the side facings
    uint8_t m_detectedByInfravision = 1;               // seen by infravision
    uint8_t m_extendDirectionTest = 9;                 // the last facing the BAMs store

private:
    // The id table; an id it does not list asks EXTANIM.
    void ApplyIdTable();
    void LookUpAttributes();
    // Makes suffix S the shown pair, and the weapon's when one is equipped.
    void SelectSuffix(int nSuffix);
    // A body pair whose stored BAM was found when its name was bound.
    bool SuffixExists(int nSuffix) const { return m_vidCells[nSuffix][0].m_cResCell.m_pRes != nullptr; }
    void RemoveWeapon();
    // Every cell of layer 0x00 or 0x10 (extended ones while "Sprite Mirror"
    // is off), the weapon layer only while a weapon is shown.
    template <typename F> void ForLayerCells(uint8_t nColorRange, F f);
};

namespace monster_cells {

// The cycle part (0 to 7) a facing draws, for a family whose BAMs store the
// facings 0 to nLastStored: bExtended tells that it comes from the "E" file
// ("Sprite Mirror" off, facing past nLastStored); with the option on, such a
// facing takes the stored cycle of its mirror image.
int16_t FacingCycle(int16_t nFacing, uint8_t nLastStored, bool& bExtended);
// The caller's flags plus: 0x10 mirrored; 0x4 while "Sprite Mirror" is off;
// 0x1 with the option on and opaque, else 0x80; 0x2 when translucent.
uint32_t DrawFlags(uint32_t dwFlags, bool bMirrored, uint8_t nTransparency);
// The second layer is drawn under the body: by the drawn facing
// (16 - facing when mirrored) and whether the weapon is held in front.
bool SecondLayerFirst(int16_t nFacing, bool bMirrored, bool bInFront);
// The union of two frames aligned at their centres; pSecond null counts
// only the body.
void FrameUnion(CVidCell* pBody, CVidCell* pSecond, CRect& rFrame, CPoint& ptCenter);
// Where the frame lands on the screen, mirrored about the position.
void FxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ, int32_t nWidth, int32_t nHeight,
            bool bMirrored);
// max(0, T + C - 255) per channel.
uint32_t CombineTint(uint32_t rgbOwn, uint32_t rgbCaller);
// The opening steps of one composition; false when the canvas could not be
// reserved or there is no view (nothing drawn).
bool BeginFrame(CVistaron* pView, CRect& rFrame, uint32_t dwFlags, const CPoint& ptDraw, const CPoint& ptCenter);
// Blits the layers into the canvas in order; null cells are skipped.
void BlitLayers(CVistaron* pView, CVidCell* pFirst, CVidCell* pSecond, const CPoint& ptCenter, uint32_t dwFlags,
                uint8_t nTransparency);
// The closing steps: walls cut, quad filled, the canvas drawn.
bool FinishFrame(CVistaron* pView, const CRect& rFrame, const CPoint& pos, int32_t nPosZ, const CPoint& ptCenter,
                 const CRect& rFx, int32_t nWallMode, bool bFillQuad, uint32_t dwFlags);
// Whole-cell colour effects: kind 0 the tint, 1 and 2 the cell's effect.
void ClearWholeCell(CVidCell& cell);
void SetWholeCellEffect(CVidCell& cell, uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod);
// Per-range colour effects through the cell's palette ranges.
void ClearRangeEffect(CVidCell& cell, uint8_t nRange);
void SetRangeEffect(CVidCell& cell, uint8_t nEffectKind, uint8_t nRange, uint32_t rgb, uint8_t nPeriod);
// Binds a cell to prefix + middle + suffix.
void Bind(CVidCell& cell, const CString& strPrefix, const char* pszMiddle, const char* pszSuffix);

}  // namespace monster_cells

#pragma once

// Small humanoid monsters (0x8000): "MGNL", "MHOB" and "MKOB".
//
// Two BAMs, prefix + "G1" and prefix + "G2", hold their actions one after
// another, eight cycles per action: action a and facing f take cycle
// 8a + f / 2 for the stored facings 0 to 9, and the facings 10 to 15 take
// 8a + f / 2 of the "E" BAMs ("G1E", "G2E"), or, while "Sprite Mirror" is
// on, the stored cycle of the mirror image drawn mirrored (the facing rule
// of monster_cells, animation/CreatureAnimationE000.h).
//
//   "G1"  0 Walk   1 Ready, Cast, Conjure, Emerge, Hide   2 Pause
//         3 Damage   4 Die, Awake (backwards), Sleep   5 Lying
//   "G2"  0 Slash, Backslash, Jab   1 Backslash, Jab   2 Shoot
//
// Each animation accepts two weapon codes; the weapon's BAMs insert the
// code's first character after the prefix (MGNLSG1) and follow the body's
// BAM, action, facing and frame. A weapon of the second code (type 1) sends
// every attack to "G2" action 2. Body and weapon draw through palettes whose
// seven colour ranges come from the creature's colours; colour effects go
// into the cells' per-range effects, and Render sets the caller's tint into
// the cells.
//
// The 0x2000 family (animation/CreatureAnimation2000.h) keeps this layout
// and derives from this class.

#include "animation/CreatureAnimation.h"
#include "foundation/CString.h"
#include "video/VidCell.h"
#include "video/VidPalette.h"

class CCreatureAnimation8000 : public CCreatureAnimation {
public:
    enum : int { kG1, kG2 };  // the two BAMs

    CCreatureAnimation8000(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);
    ~CCreatureAnimation8000() override;

    void GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ) override;
    void CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ, int32_t nWidth,
                         int32_t nHeight) override;
    void SetOrientation(int16_t nFacing) override;
    // Reads the whole code, the seven colours and item flag 0x80.
    void EquipWeapon(const CString& strItemCode, uint8_t* pColorRangeValues, uint32_t nItemFlags,
                     const uint16_t* pAttackProbabilities) override;
    // The body palette for 0x00, the weapon's for 0x10 while armed, else null.
    CVidPalette* GetAnimationPalette(uint8_t nColorRange) override;
    void GetAnimationResRef(CString& strResRef, uint8_t nColorRange) override;
    const char* GetSndWalk(char* pszOut8, int16_t nTerrain) override;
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
    void SetColorRange(uint8_t nColorRange, uint8_t nRangeValue) override;
    void SetColorRangeAll(uint8_t nRangeValue) override;
    int16_t SetSequence(int16_t nSequence) override;
    bool GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame) override;
    bool GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird, CString& strFourth) override;

    // The BAM the body shows (kG1 or kG2).
    int GetBodyBam() const { return m_currentVidCellBase == &m_vidCells[kG2][0] ? kG2 : kG1; }

    CString m_resRef;                                  // the prefix; empty for other ids
    CVidCell* m_currentVidCell = nullptr;              // the body cell drawn now
    CVidCell* m_currentVidCellBase = nullptr;          // the shown BAM's stored-facings cell
    CVidCell* m_currentVidCellExtend = nullptr;        // its extended-facings cell
    CVidCell m_vidCells[2][2];                         // (stored, extended) of "G1" and "G2"
    CVidPalette m_currentPalette{1};                   // body palette; the body cells draw with it
    CVidCell* m_currentVidCellWeapon = nullptr;        // the weapon cell drawn now; null: no weapon layer
    CVidCell* m_currentVidCellWeaponBase = nullptr;    // the weapon's stored cell; null while unarmed
    CVidCell* m_currentVidCellWeaponExtend = nullptr;  // the weapon's extended cell; null while unarmed
    CVidCell m_weaponVidCells[2][2];                   // (stored, extended) of the weapon's "G1" and "G2"
    CVidPalette m_weaponPalette{1};                    // weapon palette; the weapon cells draw with it
    int16_t m_currentBamSequence = 1;                  // the action within the shown BAM
    int16_t m_currentBamDirection = 0;                 // the facing, 0 to 15
    uint32_t m_renderWeapons = 1;                      // 0 while Awake, Die, Sleep or Lying hide the weapon
    uint32_t m_weaponInFront = 0;                      // item flag 0x80: the weapon over the side facings
    uint8_t m_weaponType = 0;                          // index of the equipped code in m_weaponCodes
    uint8_t m_extendDirectionTest = 9;                 // the last facing the BAMs store
    CString m_weaponCodes[2];                          // the weapon codes the animation accepts

protected:
    // For a family of this layout: every member at its default, the id set.
    explicit CCreatureAnimation8000(uint16_t nAnimationId);
    // The rest of construction once the id table is applied: speed, sounds,
    // ellipse, cells, palettes (filled and given only with colour ranges),
    // the starting action and the facing.
    void BuildCells(const uint8_t* pColorRangeValues, bool bFalseColor, int16_t nStartAction, int16_t nFacing);
    // The tail every sequence shares: BAM nBam with action nAction (nBam -1
    // keeps both), a random start frame when asked and the action changes,
    // the weapon hidden when asked, Awake stepped back one frame.
    void ShowAction(int nBam, int16_t nAction, bool bRandomStart, bool bHideWeapon, bool bAwake);
    // The weapon bound for the code, or removed; the code's index in
    // m_weaponCodes, -1 when removed.
    int EquipWeaponCode(const CString& strItemCode, const uint8_t* pColorRangeValues, uint32_t nItemFlags);
    // The cells of layer 0x00 or 0x10 (extended ones while "Sprite Mirror"
    // is off) into ppCells (room for 4), the weapon layer only while armed
    // unless bEvenUnarmed; returns how many.
    int LayerCells(uint8_t nColorRange, bool bEvenUnarmed, CVidCell** ppCells);
    void FillPalette(CVidPalette& palette, const uint8_t* pColorRangeValues);

private:
    void ApplyIdTable();
    void RemoveWeapon();
};

#pragma once

// Monster family 0x7000, first layout: every 0x7000 id that IsAnimation7000Id
// accepts (sub-ids 0x300 and 0xF00 whole, the other sub-ids' remaining low
// nibbles, and whatever the id tables send to EXTANIM).
//
// Files: a body prefix of four characters (m_resRef) with the suffixes "G1"
// and "G2". Each file holds cycle groups of nine cycles, one per stored
// facing 0 to 8; facing f of 9 to 15 shows stored facing 16 - f mirrored,
// so the cycle of a group g is g x 9 + s. A split animation keeps one file
// per group, named with a code character after "G1" or "G2" (MTROG11); the
// cycle numbers stay the same.
//
// Layers, drawn in this order: the body; an overlay (a second prefix drawn
// with flag 0x8); a weapon, from prefix + "G1" / "G2" + the weapon's code
// (never with the split code), which follows the body's file, cycle and
// frame and is left out of the sequences that put weapons away.
//
// Colours: through the body palette when the animation is false-colour;
// some variants replace the drawn frame's palette with the colour table of
// a palette bitmap instead (per file for some split ones).

#include "animation/CreatureAnimation.h"
#include "video/VidCell.h"
#include "video/VidPalette.h"

// What one id of the family sets beyond the constructor's defaults, shared
// by both layouts of the family (the second uses the rows of its ids only).
struct C7000Row {
    const char* pszPrefix = "";            // body prefix
    uint8_t nSpeed = 0;                    // default handed to EXTSPEED
    int32_t nSndFreq = -1;                 // a footstep every n-th step
    uint8_t nPersonalSpace = 3;            // radius in search-map cells
    uint8_t nColorBlood = 47;              // blood colour
    uint8_t nColorChunks = 0;              // chunk colour; 255 none
    const char* pszSndFall = "FAL_02B";    // fall sound; "" none
    const char* pszPaletteBitmap = "";     // palette bitmap; "" none
    const char* pszPaletteG1 = "";         // per-file palette bitmaps of split files; "" none
    const char* pszPaletteG2 = "";         //
    const char* pszSounds = "";            // sound table; "" the prefix
    const char* pszOverlay = "";           // overlay prefix; "" no overlay layer
    bool bFalseColor = true;               // colour ranges through the body palette
    bool bTranslucent = false;             // always drawn translucent
    bool bInfravision = true;              // seen by infravision
    bool bSplit = false;                   // one file per cycle group
    bool bPathSmooth = false;              // paths smoothed
    bool bUnlit = false;                   // no light tint, no shadow bits
    bool bBlendFlag1 = false;              // drawn with flag 0x8
    bool bRadius12 = false;                // selection ellipse of half-width 12
};

// Fills the row of an id of family 0x7000 (sub-id tables, elementals of
// 0x300, the low bytes of 0xF00); false when the id is to be looked up in
// EXTANIM on top of the presets already filled.
bool Find7000Row(uint16_t nAnimationId, C7000Row& row);

// The seven ranges of a palette from the creature's colour values and the
// game's gradient bitmap; nothing without values or a game.
void Fill7000Ranges(CVidPalette& palette, const uint8_t* pColorRangeValues);

// Bodies both layouts draw and colour with.
// The cell's tint darkened by the light: each channel loses what the
// light's channel lacks of full, down to 0.
uint32_t Darken7000Tint(uint32_t rgbCell, uint32_t rgbLight);
// The translucency of an always-translucent animation: 128 + t x 128 / 255,
// at most 255 (the formula's 256 for t = 255 would wrap to opaque).
uint8_t Translucency7000(uint8_t nTransparency);
// The cell draws with the bitmap's colour table; without one, with its own.
void Give7000PaletteBitmap(CVidCell& cell, const CVidBitmap& bitmap);
// The screen rectangle of a frame of that size and centre drawn at pos,
// lifted by posZ, flipped about its centre when mirrored.
void Calculate7000FxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ, int32_t nWidth,
                         int32_t nHeight, bool bMirrored);
// One cell's colour operations: by range through the palette when
// bRanges, else on the whole cell (tint, whole-cell effects).
void Clear7000CellColors(CVidCell& cell, uint8_t nRange, bool bRanges);
void Set7000CellColor(CVidCell& cell, uint8_t nEffectKind, uint8_t nRange, uint32_t rgb, uint8_t nPeriod,
                      bool bRanges);

class CCreatureAnimation7000 : public CCreatureAnimation {
public:
    CCreatureAnimation7000(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);
    ~CCreatureAnimation7000() override;

    void GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ) override;
    void CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ, int32_t nWidth,
                         int32_t nHeight) override;
    void SetOrientation(int16_t nFacing) override;
    // The weapon layer of the item's code; an empty code or a missing "G1"
    // file removes it. Without attack values Attack - Shoot takes group 3.
    void EquipWeapon(const CString& strItemCode, uint8_t* pColorRangeValues, uint32_t nItemFlags,
                     const uint16_t* pAttackProbabilities) override;
    CVidPalette* GetAnimationPalette(uint8_t nColorRange) override;
    void GetAnimationResRef(CString& strResRef, uint8_t nColorRange) override;
    bool CanLieDown() override;
    bool DetectedByInfravision() override;
    uint32_t GetPathSmooth() override;
    const char* GetSndAmbient(char* pszOut8) override;
    // Null for a terrain without a footstep name.
    const char* GetSndWalk(char* pszOut8, int16_t nTerrain) override;
    bool IsFalseColor() override;
    bool IsMirrored() override;
    bool IsBeginningOfSequence() override;
    bool IsEndOfSequence() override;
    bool IsPastEndOfSequence() override;
    uint16_t GetCurrentSequenceLength() override;
    // Body, overlay and the equipped weapon step together, also while the
    // weapon is not drawn.
    void IncrementFrame() override;
    void DecrementFrame() override;
    bool Render(CVistaron* pView, void* pUnused, const CRect& rFrame, const CPoint& pos, const CPoint& ptCenter,
                uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx, int32_t nWallMode, bool bFillQuad,
                int32_t nPosZ, uint8_t nTransparency) override;
    // Layers 0x00 (body) and 0x10 (weapon, while equipped); the overlay
    // keeps its own colours.
    void ClearColorEffects(uint8_t nColorRange) override;
    void ClearColorEffectsAll() override;
    void SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod) override;
    void SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod) override;
    void SetColorRange(uint8_t nColorRange, uint8_t nRangeValue) override;
    void SetColorRangeAll(uint8_t nRangeValue) override;
    int16_t SetSequence(int16_t nSequence) override;
    void GetSizeLimits(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ) override;
    // Only the id 0x7F3D plays Awake forwards.
    bool IsAwakeReversed() override;
    bool GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame) override;
    bool GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird, CString& strFourth) override;
    // Attack - Shoot's group and split code, chosen by the attack code for
    // the id 0x7F3D.
    virtual void SetShootBamSequence(uint16_t nGroup);
    virtual void SetShootSplitBamCode(char chCode);

    CString m_resRef;                           // body prefix, four characters
    CVidCell* m_currentVidCell;                 // body cell drawn now
    CVidCell* m_currentVidCellBase;             // body file of the current sequence
    CVidCell m_g1VidCell;                       // prefix + "G1" (+ split code)
    CVidCell m_g2VidCell;                       // prefix + "G2" (+ split code)
    CVidPalette m_currentPalette{1};            // body palette of the seven ranges
    CVidCell* m_currentVidCellWeapon = nullptr; // weapon cell drawn now; null: no weapon
    CVidCell* m_currentVidCellWeaponBase = nullptr; // weapon file matching the body file
    CVidCell m_g1VidCellWeapon;                 // prefix + "G1" + weapon code
    CVidCell m_g2VidCellWeapon;                 // prefix + "G2" + weapon code
    CVidPalette m_weaponPalette{1};             // weapon palette
    int16_t m_currentBamSequence = 1;           // cycle group of the current sequence
    int16_t m_currentBamDirection = 0;          // the facing drawn, 0 to 15
    uint16_t m_shootBamSequence = 3;            // group of Attack - Shoot
    uint32_t m_falseColor = 1;                  // ranges through m_currentPalette
    uint32_t m_bTranslucent = 0;                // always drawn translucent
    uint32_t m_bPaletteBitmap = 0;              // m_paletteBitmap replaces the drawn palette
    CVidBitmap m_paletteBitmap;                 // colour table of a colour variant
    uint32_t m_bPaletteBitmapPerFile = 0;       // split files switch the palette bitmap
    CResRef m_resRefPaletteG1;                  // palette bitmap of the G1 files
    CResRef m_resRefPaletteG2;                  // palette bitmap of the G2 files
    uint32_t m_renderWeapons = 1;               // the weapon takes part in this sequence
    uint8_t m_bDetectedByInfravision = 1;       // seen by infravision
    uint8_t m_extendDirectionTest = 8;          // last stored facing
    uint32_t m_bPathSmooth = 0;                 // answer of GetPathSmooth
    uint32_t m_bSplitBams = 0;                  // one file per cycle group
    char m_splitBamCode = 0;                    // code of the current split file; 0 none
    char m_shootSplitBamCode = '3';             // code of Attack - Shoot
    uint32_t m_bOverlayLayer = 0;               // an overlay layer is drawn
    CString m_resRefOverlay;                    // overlay prefix
    CVidCell* m_currentVidCellOverlay;          // overlay cell drawn now
    CVidCell* m_currentVidCellOverlayBase;      // overlay file of the current sequence
    CVidCell m_g1VidCellOverlay;                // overlay prefix + "G1" (+ split code)
    CVidCell m_g2VidCellOverlay;                // overlay prefix + "G2" (+ split code)

private:
    void ApplyRow(const C7000Row& row);
    // EXTANIM's columns over the presets, or the fall-back animation,
    // which also sets the speed's default.
    void LookUpAttributes(uint8_t& nSpeed);
    // The stored facing of the facing drawn.
    int16_t StoredFacing() const;
    bool WeaponEquipped() const { return m_currentVidCellWeapon != nullptr; }
    bool WeaponDrawn() const { return m_renderWeapons != 0 && WeaponEquipped(); }
    // Rebinds a file cell to prefix + suffix + the split code.
    static void BindFile(CVidCell& cell, const CString& strPrefix, const char* pszFile, char chCode);
    // The Die group of the id 0x7F3D from the visible area's "FINALFIGHT".
    static bool FinalFightReached();
    // The cells of a colour code's layer; false for other layers or a
    // weapon layer without a weapon.
    bool LayerCells(uint8_t nColorRange, CVidCell*& pFirst, CVidCell*& pSecond, CVidPalette*& pPalette);
};

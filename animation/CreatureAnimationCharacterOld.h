#pragma once

// The older character layout: class nibble 0x400 with race nibble 0 to 6,
// of 0x5000 and 0x6000 (the gender nibble plays no part). Seven special
// characters whose looks are fixed here, one row per race nibble; the rule
// table EXTANIM is never read for them. Five layers are drawn, each from
// BAMs of its own: the body, a shadow, and the weapon, shield and helmet.
//
// Cells come in pairs: the even cell holds the cycles of facings 0 to 9
// (group x 8 + facing / 2), the odd cell, the east file ("E"), those of
// facings 10 to 15. While "Sprite Mirror" is on the east files of body and
// equipment are never bound: facings 10 to 15 are drawn flipped from the
// cycle of 16 - f (the 16-facing Walk) or of 17 - f (every other cycle),
// and the shadow takes its facing's own cycle from its "X" file.
//
//   pair  body, shadow, helmet    weapon, shield   used for
//   0/1   "G1"                    "G1"             general cycles, Walk at even facings
//   2/3   "W2"                    "W2"             Walk at odd facings
//   4/5   "CA"                    -                Cast, Conjure
//   6/7   slot 1 "A1" "A2" "SA" "SX"   4/5         Slash, Shoot
//   8/9   slot 2 "A3" "A4"        6/7              Backslash
//   10/11 slot 3 "A5" "A6"        8/9              Jab
//
// Names: body RESREF + armour level ('1' only) + suffix; shadow
// RESREF_SHADOW + suffix; weapon and shield HEIGHT_CODE + item code +
// suffix; helmet HEIGHT_CODE_HELMET + item code + suffix. The shield has
// only the "A1", "A3" and "A5" attack files.
//
// The attack kind is a bit set for melee files (0x04 "A1", 0x08 "A3", 0x10
// "A5"; 0x20 "A2", 0x40 "A4", 0x80 "A6" two-handed) or a whole value for
// launchers (1 "SA", 2 "SX", 3 "A1" in slot 1).

#include "animation/CreatureAnimation.h"
#include "video/VidCell.h"
#include "video/VidPalette.h"

class CCreatureAnimationCharacterOld : public CCreatureAnimation {
public:
    enum : int {
        kBodyCells = 12,         // body, shadow and helmet: six pairs
        kWeaponCells = 10,       // weapon and shield: five pairs
        kPairGeneral = 0,        // "G1"
        kPairWalk = 2,           // "W2"
        kPairCast = 4,           // "CA"
        kBodyFirstAttack = 6,    // body, shadow and helmet attack slot 1
        kWeaponFirstAttack = 4,  // weapon and shield attack slot 1
    };
    static constexpr uint8_t kAttackStart = 0x1C;     // "A1", "A3", "A5"
    static constexpr uint8_t kAttackTwoHanded = 0xE0; // any of these bits: two-handed files

    CCreatureAnimationCharacterOld(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);
    ~CCreatureAnimationCharacterOld() override;

    void GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ) override;
    void CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ, int32_t nWidth,
                         int32_t nHeight) override;
    // Keeps the body's frame index across the turn, in every layer.
    void SetOrientation(int16_t nFacing) override;
    // Only levels up to '1' (signed characters) are taken.
    void EquipArmor(char chArmorLevel, uint8_t* pColorRangeValues) override;
    // Nothing without EQUIP_HELMET; an empty code takes the helmet off.
    void EquipHelmet(const CString& strItemCode, uint8_t* pColorRangeValues) override;
    void EquipShield(const CString& strItemCode, uint8_t* pColorRangeValues) override;
    // Words 0-2 melee (two-handed by flag 0x2 or 0x1000), then words 3, 4, 5
    // launchers, the last non-zero one winning; flag 0x80 draws it in front.
    // The attack files of body, shadow and the other layers follow the words
    // even for an empty code. Null words count as all zero.
    void EquipWeapon(const CString& strItemCode, uint8_t* pColorRangeValues, uint32_t nItemFlags,
                     const uint16_t* pAttackProbabilities) override;
    // Codes 0x00, 0x10, 0x20, 0x30 only; null for an absent layer.
    CVidPalette* GetAnimationPalette(uint8_t nColorRange) override;
    // Names only for the race-2 animation: body, weapon, shield.
    void GetAnimationResRef(CString& strResRef, uint8_t nColorRange) override;
    bool CanLieDown() override;
    bool DetectedByInfravision() override;
    uint32_t GetPathSmooth() override;
    const char* GetSndArmor(char* pszOut8) override;
    const char* GetSndWalk(char* pszOut8, int16_t nTerrain) override;
    bool IsFalseColor() override;
    bool IsInvulnerable() override;
    bool IsMirrored() override;
    bool IsBeginningOfSequence() override;
    bool IsEndOfSequence() override;
    bool IsPastEndOfSequence() override;
    uint16_t GetCurrentSequenceLength() override;
    // Body, shadow and every layer with a drawn cell step, shown or not.
    void IncrementFrame() override;
    void DecrementFrame() override;
    bool Render(CVistaron* pView, void* pUnused, const CRect& rFrame, const CPoint& pos, const CPoint& ptCenter,
                uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx, int32_t nWallMode, bool bFillQuad,
                int32_t nPosZ, uint8_t nTransparency) override;
    // The shadow never takes colours.
    void ClearColorEffects(uint8_t nColorRange) override;
    void ClearColorEffectsAll() override;
    void SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod) override;
    void SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod) override;
    void SetColorRange(uint8_t nColorRange, uint8_t nRangeValue) override;
    void SetColorRangeAll(uint8_t nRangeValue) override;
    int16_t SetSequence(int16_t nSequence) override;
    bool GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame) override;
    bool GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird, CString& strFourth) override;

    CString m_resRef;             // RESREF: prefix of the body BAMs
    CString m_resRefShadow;       // RESREF_SHADOW: prefix of the shadow BAMs
    CString m_heightCode;         // HEIGHT_CODE: prefix of the weapon and shield BAMs
    CString m_heightCodeHelmet;   // HEIGHT_CODE_HELMET: prefix of the helmet BAMs
    char m_armorCode = '1';       // armour level in the body names
    char m_armorMaxCode = '1';    // ARMOR_MAX_CODE: the highest level taken

    // ---- Body ----
    CVidCell m_bodyVidCells[kBodyCells];
    CVidCell* m_currentVidCell = nullptr;        // the cell drawn
    CVidCell* m_currentVidCellBase = nullptr;    // the pair's cell of facings 0-9
    CVidCell* m_currentVidCellExtend = nullptr;  // the pair's cell of facings 10-15
    CVidPalette m_currentPalette{1};             // ranges from the colour values (FALSE_COLOR)

    // ---- Weapon (null cells: nothing equipped) ----
    CString m_weaponResRef;                            // the weapon's item code
    CVidCell* m_currentVidCellWeapon = nullptr;        // the cell drawn
    CVidCell* m_currentVidCellWeaponBase = nullptr;    // the pair's cell of facings 0-9
    CVidCell* m_currentVidCellWeaponExtend = nullptr;  // the pair's cell of facings 10-15
    CVidCell m_weaponVidCells[kWeaponCells];
    CVidPalette m_weaponPalette{1};                    // the weapon's ranges

    // ---- Shield ----
    CString m_shieldResRef;                            // the shield's item code
    CVidCell* m_currentVidCellShield = nullptr;        // the cell drawn
    CVidCell* m_currentVidCellShieldBase = nullptr;    // the pair's cell of facings 0-9
    CVidCell* m_currentVidCellShieldExtend = nullptr;  // the pair's cell of facings 10-15
    CVidCell m_shieldVidCells[kWeaponCells];
    CVidPalette m_shieldPalette{1};                    // the shield's ranges

    // ---- Helmet ----
    CString m_helmetResRef;                            // the helmet's item code
    CVidCell* m_currentVidCellHelmet = nullptr;        // the cell drawn
    CVidCell* m_currentVidCellHelmetBase = nullptr;    // the pair's cell of facings 0-9
    CVidCell* m_currentVidCellHelmetExtend = nullptr;  // the pair's cell of facings 10-15
    CVidCell m_helmetVidCells[kBodyCells];
    CVidPalette m_helmetPalette{1};                    // the helmet's ranges

    // ---- Shadow (always present, never coloured) ----
    CVidCell* m_currentVidCellShadow = nullptr;        // the cell drawn
    CVidCell* m_currentVidCellShadowBase = nullptr;    // the pair's cell of facings 0-9
    CVidCell* m_currentVidCellShadowExtend = nullptr;  // the pair's "E" (or "X") cell
    CVidCell m_shadowVidCells[kBodyCells];

    int16_t m_currentBamSequence = 1;      // the cycle group
    int16_t m_currentBamDirection = 0;     // the facing, 0 to 15
    int32_t m_renderWeapons = 1;           // the weapon and shield layers are drawn
    int32_t m_renderHelmet = 1;            // the helmet layer is drawn
    int32_t m_equipHelmet = 1;             // EQUIP_HELMET: the helmet layer exists
    int32_t m_weaponInFront = 0;           // the weapon's item flag 0x80
    int32_t m_falseColor = 1;              // FALSE_COLOR: body colours through the palette, else tints
    uint8_t m_attackKind = kAttackStart;   // the attack files bound (table at the top)
    uint8_t m_extendDirectionTest = 9;     // the highest facing in the base files
    uint8_t m_bDetectedByInfravision = 1;  // DETECTED_BY_INFRAVISION
    uint8_t m_bInvulnerable = 0;           // always 0
    uint8_t m_bCanLieDown = 1;             // CAN_LIE_DOWN

private:
    // One layer seen through its members.
    struct Layer {
        CVidCell** ppDrawn;    // the drawn-cell pointer
        CVidCell** ppBase;     // the base-file pointer
        CVidCell** ppExtend;   // the east-file pointer
        CVidCell* pCells;      // its cells, "G1" first
        int nCells;            // 12 or 10
        int nFirstAttack;      // the even cell of attack slot 1
        CVidPalette* pPalette; // its palette; null for the shadow
    };
    // Layers by the high nibble of their colour-range codes; the shadow after them.
    enum : uint8_t { kLayerBody = 0, kLayerWeapon = 1, kLayerShield = 2, kLayerHelmet = 3, kLayerShadow = 4 };
    Layer GetLayer(uint8_t nLayer);
    CString LayerPrefix(uint8_t nLayer) const;
    // The body row of the race nibble.
    void DescribeRace();
    // Binds the pair at the even cell nCell to prefix + suffix (+ "E", or
    // + "X" for the shadow under "Sprite Mirror").
    void BindPair(uint8_t nLayer, int nCell, const char* pszSuffix);
    // The attack-slot pairs of a layer from m_attackKind.
    void BindAttackPairs(uint8_t nLayer);
    // Points the layer's base and extend at the pair at the even cell nCell.
    void PointPair(uint8_t nLayer, int nCell);
    // The 16-facing Walk shows: body base cell 0 in group 0, or cell 2.
    bool IsWalkShown() const;
    // The cycle of the drawn body and equipment cells at the current facing.
    uint16_t FacingCycle() const;
    // The drawn cell of a layer (east file or base file), at the facing's
    // cycle and the given frame.
    void ShowFacing(uint8_t nLayer, int16_t nFrame);
    // After an equip: the layer's pairs, drawn cell, cycle and frame.
    void ShowEquippedLayer(uint8_t nLayer, const uint8_t* pColorRangeValues);
    void RemoveLayer(uint8_t nLayer);
    // A layer that has an item (the body always; the helmet needs EQUIP_HELMET).
    bool IsPresent(uint8_t nLayer);
    // Calls f on the cells a colour reaches: the even ones, and the odd
    // ones unless "Sprite Mirror" is on.
    template <typename F> void ForColourCells(uint8_t nLayer, F f);
};

#pragma once

// Characters: party members and most people of the world (0x5000 and 0x6000,
// but for the older layout's ids). A body drawn from one set of BAMs per
// armour level, with up to three equipment layers (weapon, shield, helmet)
// drawn from their own BAMs over or under it frame by frame, each layer with
// its own ranged palette.
//
// The id below the family nibble:
//   0x0F00  class   0x000 cleric, 0x100 fighter, 0x200 mage, 0x300 thief,
//                   0x400 special characters, 0x500 monk
//   0x00F0  gender  0 male, any other value female
//   0x000F  race    0 human, 1 elf, 2 dwarf, 3 halfling, 4 gnome, 5 half-orc
// A class and race the built-in table knows is described by it; any other
// id by its EXTANIM row (keyed by the id in decimal), and without a row it
// is drawn as a male human with the "CHMB" BAMs.
//
// BAM names (cut to 8 characters, upper-cased):
//   body    RESREF + armour digit + "G1" [+ split digit], "CA", attack slots
//   weapon  HEIGHT_CODE + item code + "G1", attack slots
//   shield  HEIGHT_CODE + item code + "G1", attack slots (an off-hand
//           weapon is drawn in this layer, its code ending in 'O')
//   helmet  HEIGHT_CODE_HELMET + item code + "G1", "CA", attack slots
// Attack slots by attack kind: 1 "SA", 2 "SX", 3 "SS" (slot 1 only),
// 4 "A1" "A3" "A5" (one-handed, the start), 5 "A2" "A4" "A6" (two-handed),
// 0x11 and 0x13 "A7" "A8" "A9" (off hand alone, both hands).
// Within a BAM, cycle = cycle group x 9 + stored facing; facings 9 to 15 are
// drawn from 16 - facing, mirrored. The general BAM holds groups 0 to 10,
// the cast BAM 0 to 7, an attack BAM group 0.
//
// Rows of EXTANIM are game data: a RESREF or RESREF_PAPERDOLL shorter than 4
// characters, or a height code shorter than 2, has no place for the letter
// the names put into it. Such a letter is left out (never written into the
// digit or item code that follows), and construction logs one line naming
// the id.

#include "animation/CreatureAnimation.h"
#include "foundation/PooledNew.h"
#include "video/VidCell.h"
#include "video/VidPalette.h"

#include <memory>

class CCreatureAnimationCharacter : public CCreatureAnimation {
public:
    // Made and dropped with every character creature built.
    OSTREL_POOLED_NEW_UNLESS_SANITIZED(CCreatureAnimationCharacter)

    // Cells of the layers, in their arrays.
    enum : int {
        kCellGeneral = 0,
        kBodyCast = 1,        // body and helmet
        kBodyAttack = 2,      // body and helmet: attack slots 1 to 3
        kWeaponAttack = 1,    // weapon and shield: attack slots 1 to 3
        kBodyCells = 5,
        kWeaponCells = 4,
    };
    static constexpr uint8_t kAttackOneHanded = 4;
    static constexpr uint8_t kAttackTwoHanded = 5;
    static constexpr uint8_t kAttackOffHandOnly = 0x11;
    static constexpr uint8_t kAttackBothHands = 0x13;

    CCreatureAnimationCharacter(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);
    ~CCreatureAnimationCharacter() override;

    // False exactly for the older layout's ids: class nibble 0x400 with race
    // nibble 0 to 6.
    static bool IsCharacterAnimationId(uint16_t nAnimationId);
    // The footstep of a character on a terrain code: "WAL_19" and five
    // choices for the id 0x6403, else four choices of the terrain's name;
    // null for terrains without footsteps.
    static const char* CharacterSndWalk(char* pszOut8, int16_t nTerrain, uint16_t nAnimationId);
    // The armour sound of a level: "" at '1', else "ARM_0" + level and
    // one of six letters or none.
    static const char* CharacterSndArmor(char* pszOut8, char chArmorCode);
    // Ranges 0-6 of a palette from the colour values, through the game's
    // gradient bitmap; nothing without a game or values.
    static void FillPalette(CVidPalette& palette, const uint8_t* pColorRangeValues);
    // Layers aligned at their frame centres: the rectangle (0, 0, w, h) that
    // holds them all and where their common centre lies in it. The first
    // cell is the body; null cells are skipped.
    static void LayeredFrameRect(CVidCell* const* pCells, int nCells, CRect& rFrame, CPoint& ptCenter);
    // The BAM names of the drawn body, weapon, shield and helmet cells ("" for
    // a null cell); true.
    static bool LayerResourceNames(CVidCell* pBody, CVidCell* pWeapon, CVidCell* pShield, CVidCell* pHelmet,
                                   CString& strBody, CString& strWeapon, CString& strShield, CString& strHelmet);

    void GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ) override;
    void CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ, int32_t nWidth,
                         int32_t nHeight) override;
    // Keeps the body's frame index across the turn, in every present layer.
    void SetOrientation(int16_t nFacing) override;
    // A level above ARMOR_MAX_CODE is ignored.
    void EquipArmor(char chArmorLevel, uint8_t* pColorRangeValues) override;
    // Nothing without EQUIP_HELMET; an empty code takes the helmet off.
    void EquipHelmet(const CString& strItemCode, uint8_t* pColorRangeValues) override;
    void EquipShield(const CString& strItemCode, uint8_t* pColorRangeValues) override;
    // Six animation words: any of words 0-2 makes a melee weapon (flag 0x400
    // off hand, 0x2 or 0x1000 two-handed), else word 3, 4 or 5 a launcher;
    // all zero (or none) changes nothing. Flag 0x80 draws it in front.
    void EquipWeapon(const CString& strItemCode, uint8_t* pColorRangeValues, uint32_t nItemFlags,
                     const uint16_t* pAttackProbabilities) override;
    void EquipWeaponOneHanded(const CString& strItemCode, uint8_t* pColorRangeValues);
    void EquipWeaponOffHand(const CString& strItemCode, uint8_t* pColorRangeValues);
    // Codes 0x00, 0x10, 0x20, 0x30 only; null for an absent layer.
    CVidPalette* GetAnimationPalette(uint8_t nColorRange) override;
    // The paper doll of layer 0x00, 0x10, 0x20 or 0x30; "" otherwise, for an
    // absent layer and for the special characters (class nibble 0x400).
    void GetAnimationResRef(CString& strResRef, uint8_t nColorRange) override;
    bool CanLieDown() override;
    bool DetectedByInfravision() override;
    uint32_t GetPathSmooth() override;
    // "" for mages and armour level '1'.
    const char* GetSndArmor(char* pszOut8) override;
    const char* GetSndWalk(char* pszOut8, int16_t nTerrain) override;
    bool IsFalseColor() override;
    bool IsInvulnerable() override;
    bool IsMirrored() override;
    bool IsBeginningOfSequence() override;
    bool IsEndOfSequence() override;
    bool IsPastEndOfSequence() override;
    uint16_t GetCurrentSequenceLength() override;
    // Every present layer steps, drawn or hidden.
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
    // The body's palette takes all seven at once.
    void SetColorRanges(const uint8_t* pRangeValues) override;
    int16_t SetSequence(int16_t nSequence) override;
    bool GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame) override;
    bool GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird, CString& strFourth) override;

    // ---- Animation attributes (EXTANIM's columns) ----
    CString m_resRefPaperDoll;    // RESREF_PAPERDOLL: prefix of the paper dolls
    CString m_resRef;             // RESREF: prefix of the body BAMs; position 3 follows the armour
    CString m_heightCode;         // HEIGHT_CODE: prefix of the weapon and shield BAMs
    CString m_heightCodeHelmet;   // HEIGHT_CODE_HELMET: prefix of the helmet BAMs
    CString m_heightCodeShield;   // HEIGHT_CODE_SHIELD: the shield's paper-doll prefix when not empty
    char m_armorCode = '1';       // armour level now, '1' to m_armorMaxCode
    char m_armorMaxCode = '4';    // ARMOR_MAX_CODE: the highest armour level

    // ---- Body ----
    CVidCell* m_currentVidCell = nullptr;      // the cell drawn
    CVidCell* m_currentVidCellBase = nullptr;  // the cell of the current sequence
    CVidCell m_bodyVidCells[kBodyCells];       // general, cast, attack slots 1-3
    CVidPalette m_currentPalette{1};           // ranges from the colour values

    // ---- Weapon (a null drawn cell: nothing equipped; both pointers set together) ----
    CString m_weaponResRef;                         // the weapon's item code
    CVidCell* m_currentVidCellWeapon = nullptr;     // the cell drawn
    CVidCell* m_currentVidCellWeaponBase = nullptr; // the cell of the current sequence
    std::unique_ptr<CVidCell[]> m_weaponVidCells;   // general, attack slots 1-3; made when first bound
    CVidPalette m_weaponPalette{0};                 // the weapon's ranges; ranged once first shown

    // ---- Shield, or the off-hand weapon ----
    CString m_shieldResRef;                         // the shield's (or off-hand weapon's) item code
    CVidCell* m_currentVidCellShield = nullptr;     // the cell drawn
    CVidCell* m_currentVidCellShieldBase = nullptr; // the cell of the current sequence
    std::unique_ptr<CVidCell[]> m_shieldVidCells;   // general, attack slots 1-3; made when first bound
    CVidPalette m_shieldPalette{0};                 // the shield's ranges; ranged once first shown

    // ---- Helmet ----
    CString m_helmetResRef;                         // the helmet's item code
    CVidCell* m_currentVidCellHelmet = nullptr;     // the cell drawn
    CVidCell* m_currentVidCellHelmetBase = nullptr; // the cell of the current sequence
    std::unique_ptr<CVidCell[]> m_helmetVidCells;   // general, cast, attack slots 1-3; made when first bound
    CVidPalette m_helmetPalette{0};                 // the helmet's ranges; ranged once first shown

    int16_t m_currentBamSequence = 1;     // the cycle group
    int16_t m_currentBamDirection = 0;    // the facing, 0 to 15
    int32_t m_renderWeapons = 1;          // the weapon and shield layers are drawn
    int32_t m_renderHelmet = 1;           // the helmet layer is drawn
    int32_t m_equipHelmet = 1;            // EQUIP_HELMET: the helmet layer exists
    int32_t m_weaponInFront = 0;          // the weapon's item flag 0x80: over the body in the side facings
    int32_t m_falseColor = 1;             // FALSE_COLOR: body colours from palette ranges, else tints only
    uint8_t m_attackKind = kAttackOneHanded; // what the attack slots hold (table at the top)
    uint8_t m_extendDirectionTest = 8;    // the highest facing stored in the BAMs
    uint8_t m_bDetectedByInfravision = 1; // DETECTED_BY_INFRAVISION
    uint8_t m_bInvulnerable = 0;          // always 0
    uint8_t m_bCanLieDown = 1;            // CAN_LIE_DOWN
    char m_armorBaseCode = 'B';           // RESREF_ARMORBASE: position 3 below the highest level
    char m_armorSpecificCode = 'F';       // RESREF_ARMORSPECIFIC: position 3 at the highest level, and the paper doll's
    int32_t m_bDoubleBlit = 0;            // DOUBLE_BLIT: kept, changes nothing
    int32_t m_bSplitBams = 0;             // SPLIT_BAMS: the general body cycles spread over BAMs by digit
    char m_splitBamCode = 0;              // the digit after the general body name in split mode; 0 none

private:
    // One equipment layer seen through its members.
    struct Layer {
        CVidCell** ppDrawn;    // the drawn-cell pointer
        CVidCell** ppBase;     // the sequence-cell pointer
        CVidCell* pCells;      // its cells, general first
        int nCells;            // 4 or 5
        int nFirstAttack;      // index of attack slot 1
        CVidPalette* pPalette; // its palette
    };
    // Layers by the high nibble of their colour-range codes.
    enum : uint8_t { kLayerBody = 0, kLayerWeapon = 1, kLayerShield = 2, kLayerHelmet = 3 };
    Layer GetLayer(uint8_t nLayer);
    // Present: the body always; a layer when something is equipped (the
    // helmet also needs EQUIP_HELMET).
    bool IsPresent(uint8_t nLayer);

    // False when the built-in table does not cover the id.
    bool DescribeBuiltIn();
    void DescribeFromRules();
    void LogShortNames() const;
    class BamName;
    // The start of a layer's BAM names: the body's prefix and armour digit,
    // or a height code and the item code.
    BamName LayerPrefix(uint8_t nLayer) const;
    void BindBodyGeneral();
    // The attack slots of the body or a layer (0 body) from three suffixes;
    // a null suffix keeps its cell.
    void BindAttackSlots(uint8_t nLayer, const char* const* pSuffixes);
    // Binds the general cell of a layer and makes it drawn and current.
    void ShowLayerGeneral(uint8_t nLayer, const uint8_t* pColorRangeValues);
    // Gives a layer's palette its entries and links its cells to them, once.
    void MakeLayerPalette(const Layer& layer);
    // The layer's cells, made fresh the first time. Until then the layer has
    // none (a null pCells): fresh cells hold no effect, so clearing theirs
    // changes nothing and is skipped.
    Layer MakeLayerCells(uint8_t nLayer);
    void RemoveLayer(uint8_t nLayer);
    // The drawn cell at the current cycle and facing, at the body's frame.
    void SynchroniseLayer(uint8_t nLayer);
    uint16_t CurrentCycle() const;
    void SetLayerSequenceCell(uint8_t nLayer, int nCell);
    void ClearLayerCells(CVidCell* pCells, int nCells, uint8_t nRange);
    void SetLayerEffect(CVidCell* pCells, int nCells, uint8_t nKind, uint8_t nRange, uint32_t rgb,
                        uint8_t nPeriod);
};

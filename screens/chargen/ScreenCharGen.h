#pragma once

// Character generation: builds a new character step by step. For now it
// keeps the slot and mode its openers start it with.

#include <cstdint>

#include "app/ScreenBase.h"
#include "screens/common/ScreenCommon.h"

class C2DArray;
class CGameSprite;
class CUIControlTextDisplay;

class CScreenCharGen : public CScreenBase {
public:
    CScreenCharGen() = default;

    // The shared slots of the game screens.
    CFullKeyTableShort m_keys;
    SCREEN_KEY_TABLE_SLOTS()
    SCREEN_RELEASE_CAPTURE_SLOT()
    SCREEN_CTRL_SLOTS(uint8_t)
    SCREEN_SHIFT_SLOTS(uint8_t)
    SCREEN_CAPS_LOCK_SLOTS()

    // The creature being generated; -1 while there is none.
    int32_t GetCreatureId() const { return m_nCreatureId; }
    void SetCreatureId(int32_t nId) { m_nCreatureId = nId; }
    // Prepares the generation of a new character for a party slot (-1: a
    // multiplayer character not yet placed) in a mode that says where the
    // screen returns. The steps are not built yet: the call is kept.
    void StartCharGen(int32_t nSlot, int32_t nMode)
    {
        m_nSlot = nSlot;
        m_nMode = nMode;
        m_nStarts++;
    }
    int32_t GetSlot() const { return m_nSlot; }
    int32_t GetMode() const { return m_nMode; }
    uint32_t GetStartCount() const { return m_nStarts; }
    // A proficiency of a summary: its name and one '+' per star, for 1 to
    // 19 stars; nothing otherwise.
    static void AppendProficiencyLine(CUIControlTextDisplay* pText, int32_t nStars, uint32_t nNameStrref);

    // ---- The finishing steps and the spell tables (CharGenCreature.cpp,
    // CharGenSpellTables.cpp) ----
    // The mark character generation sets on the characters it makes.
    static constexpr uint8_t kGeneratedMark = 1;
    static void MarkGenerated(CGameSprite& sprite);
    // A fresh creature's record: flags, start experience, armour class,
    // attacks, morale, dialog "MULTIG", reputation, no biography; its
    // effects applied again.
    void ResetBaseCreature(CGameSprite& sprite);
    // The end of the skills step: starting gold, effects applied again.
    void FinishCharacter(CGameSprite& sprite);
    // On accept: script "DPLAYER3", the alignment's reputation, gold when
    // it has none.
    void CompleteCharacter(CGameSprite& sprite);
    // The spell level the spell step shows, 1-based.
    uint8_t GetCurrentSpellLevel() const { return m_nCurrentSpellLevel; }
    void SetCurrentSpellLevel(uint8_t nLevel) { m_nCurrentSpellLevel = nLevel; }
    // Wizard spells the character may take at the current spell level
    // ("MxSplWiz" plus 1) and spells a sorcerer knows there ("SplSrcKn"),
    // read at (spell level - 1, wizard level - 1).
    int32_t GetWizardSpellSlots(CGameSprite& sprite);
    int32_t GetSorcererSpellsKnown(CGameSprite& sprite);
    // The cell both read, as a leading decimal number (0 for none); a place
    // outside the table reads its default cell.
    static int32_t ReadSpellTableCell(const C2DArray& table, int32_t nSpellLevel, int32_t nWizardLevel);

private:
    uint8_t m_nCurrentSpellLevel = 1;  // the spell step's level
    // ---- end of the finishing steps and the spell tables ----

    int32_t m_nCreatureId = -1;  // the new character
    int32_t m_nSlot = -1;        // the party slot being filled
    int32_t m_nMode = 0;         // the opener's mode
    uint32_t m_nStarts = 0;      // StartCharGen calls
};

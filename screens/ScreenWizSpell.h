#pragma once

// The wizard spell screen: a party member's spell book and memorisation.

#include <cstdint>

#include "app/ScreenBase.h"
#include "screens/common/ScreenCommon.h"
#include "resource/ResRef.h"

class CScreenWizSpell : public CScreenBase {
public:
    // What an effect asked the screen to let the player choose: spells up
    // to a level, of a kind, how many, for the stored-spell resource.
    struct CEffectSelection {
        uint8_t m_bAsked = 0;       // a choice is asked for
        uint8_t m_nLevelLimit = 0;  // highest spell level offered
        uint8_t m_nKind = 0;        // kind of choice
        uint16_t m_nCount = 0;      // spells to choose
        CResRef m_name;             // the resource the choice stores for
    };

    CScreenWizSpell() = default;

    // The shared slots of the game screens.
    CFullKeyTable m_keys;
    SCREEN_KEY_TABLE_SLOTS()
    SCREEN_BACKGROUND_TICK_SLOT()
    SCREEN_CTRL_SLOTS(uint8_t)


    // Takes an effect's request to choose spells to store; the selection
    // mode itself reads it when the screen opens.
    void StartEffectSpellSelection(uint8_t nLevelLimit, uint8_t nKind, uint16_t nCount, const CResRef& name)
    {
        m_effectSelection.m_bAsked = 1;
        m_effectSelection.m_nLevelLimit = nLevelLimit;
        m_effectSelection.m_nKind = nKind;
        m_effectSelection.m_nCount = nCount;
        m_effectSelection.m_name = name;
    }
    const CEffectSelection& GetEffectSelection() const { return m_effectSelection; }

private:
    CEffectSelection m_effectSelection;
};

#pragma once

// The priest spell screen: a party member's priest spells and memorisation.
// So far what the action bar asks of it to describe a spell: the spell
// described, the popup shown and whether closing it goes back to the game.

#include <cstdint>

#include "app/ScreenBase.h"
#include "screens/common/ScreenCommon.h"
#include "resource/ResRef.h"

class CScreenPriestSpell : public CScreenBase {
public:
    static constexpr uint32_t kPopupDescription = 3;
    static constexpr uint32_t kNoPopup = uint32_t(-1);

    CScreenPriestSpell() = default;

    // The shared slots of the game screens.
    CFullKeyTable m_keys;
    SCREEN_KEY_TABLE_SLOTS()
    SCREEN_BACKGROUND_TICK_SLOT()
    SCREEN_CTRL_SLOTS(uint8_t)


    // The spell whose description the description popup shows.
    void SetInfoSpell(const CResRef& spell) { m_infoSpell = spell; }
    const CResRef& GetInfoSpell() const { return m_infoSpell; }
    // Shows a popup panel over the screen (the description is 3).
    void OpenPopup(uint32_t nPanel) { m_nPopup = nPanel; }
    uint32_t GetPopup() const { return m_nPopup; }
    // Set: closing the description returns to the main game screen.
    void SetReturnToGame(bool b) { m_bReturnToGame = b ? 1 : 0; }
    bool GetReturnToGame() const { return m_bReturnToGame != 0; }

private:
    CResRef m_infoSpell;          // the described spell
    uint32_t m_nPopup = kNoPopup; // the popup shown, kNoPopup none
    uint8_t m_bReturnToGame = 0;  // closing the description goes to the game
};

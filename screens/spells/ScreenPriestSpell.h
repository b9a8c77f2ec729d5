#pragma once

// The priest spell screen ("GUIPR"): a party member's priest book of seven
// levels, toggles 55..61, popups 3 (description), 4 (message) and 5
// (question). The action bar also shows a spell's description here: with
// the description mode set the screen's engine state is 1 and Done goes
// back to the main game screen.

#include <cstdint>

#include "screens/spells/ScreenSpellBook.h"

class CScreenPriestSpell : public CScreenSpellBook {
public:
    static constexpr uint32_t kPopupDescription = kDescriptionPanel;
    static constexpr uint32_t kMessagePanel = 4;
    static constexpr uint32_t kQuestionPanel = 5;

    CScreenPriestSpell();

    int32_t GetEngineState() override { return m_bDescriptionMode; }
    bool CanCast(CGameSprite& sprite) const override { return CanCastPriestSpells(sprite); }
    static bool CanCastPriestSpells(const CGameSprite& sprite);

    // Set: the screen only describes a spell for the action bar.
    void SetReturnToGame(bool b) { m_bDescriptionMode = b ? 1 : 0; }
    bool GetReturnToGame() const { return m_bDescriptionMode != 0; }
    // The top popup is one of this screen's three.
    bool IsPopupOpen() const;

    void OnPopupDone() override;
    void OnPopupCancel() override;

protected:
    void RefreshOnCharacterChange() override;

private:
    int32_t m_bDescriptionMode = 0;  // opened to describe a spell for the action bar
};

#pragma once

// The character record screen: a party member's statistics, level-ups and
// biography.

#include <cstdint>

#include "app/ScreenBase.h"
#include "screens/common/ScreenCommon.h"

class CScreenRecord : public CScreenBase {
public:
    static constexpr uint32_t kBiographyPanel = 12;

    CScreenRecord() = default;

    // The shared slots of the game screens.
    CFullKeyTableShort m_keys;
    SCREEN_KEY_TABLE_SLOTS()
    SCREEN_DIMMED_RENDER_SLOT()
    SCREEN_RBUTTON_SLOTS()
    SCREEN_CTRL_SLOTS(uint8_t)
    SCREEN_SHIFT_SLOTS(uint8_t)
    SCREEN_CAPS_LOCK_SLOTS()

    // The panel shown on top of the screen (12 the biography), 0 for none.
    uint32_t GetTopPanelId() const { return m_nTopPanel; }
    void SetTopPanelId(uint32_t nPanel) { m_nTopPanel = nPanel; }

    // The level-up ability filter: bit 0 always, 0x20 a mage part at 18 or
    // more, 0x10 a cleric or druid part at 14 or more.
    void SetLevelUpAbilityFlags(uint8_t nFlags) { m_nLevelUpAbilityFlags = nFlags; }
    uint8_t GetLevelUpAbilityFlags() const { return m_nLevelUpAbilityFlags; }
    // Set while character generation borrows the screen for a new
    // character's level-up.
    bool IsFromCharGen() const { return m_bFromCharGen != 0; }
    void SetFromCharGen(bool b) { m_bFromCharGen = b ? 1 : 0; }

private:
    uint32_t m_nTopPanel = 0;            // pop-up panel on top
    uint8_t m_nLevelUpAbilityFlags = 0;  // left by the last ability count
    uint8_t m_bFromCharGen = 0;          // opened from character generation
};

#pragma once

// The character record screen: a party member's statistics, level-ups and
// biography.

#include <cstdint>

#include "app/ScreenBase.h"

class CScreenRecord : public CScreenBase {
public:
    CScreenRecord() = default;

    // The level-up ability filter: bit 0 always, 0x20 a mage part at 18 or
    // more, 0x10 a cleric or druid part at 14 or more.
    void SetLevelUpAbilityFlags(uint8_t nFlags) { m_nLevelUpAbilityFlags = nFlags; }
    uint8_t GetLevelUpAbilityFlags() const { return m_nLevelUpAbilityFlags; }

private:
    uint8_t m_nLevelUpAbilityFlags = 0;  // left by the last ability count
};

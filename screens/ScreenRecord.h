#pragma once

// The character record screen: a party member's statistics, level-ups and
// biography.

#include <cstdint>

#include "app/ScreenBase.h"

class CScreenRecord : public CScreenBase {
public:
    static constexpr uint32_t kBiographyPanel = 12;

    CScreenRecord() = default;
    // The panel shown on top of the screen (12 the biography), 0 for none.
    uint32_t GetTopPanelId() const { return m_nTopPanel; }
    void SetTopPanelId(uint32_t nPanel) { m_nTopPanel = nPanel; }

private:
    uint32_t m_nTopPanel = 0;  // pop-up panel on top
};

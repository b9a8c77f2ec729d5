#pragma once

// The load screen: lists the saved games and loads one. For now it keeps
// what its openers hand it: the two campaign filters of the list and the
// mode of the last rescan, which decides where a load or a cancel leads.

#include <cstdint>

#include "app/ScreenBase.h"

class CScreenLoad : public CScreenBase {
public:
    CScreenLoad() = default;
    // 1 while the screen lists only the saves of the main campaign.
    uint32_t GetMainCampaignList() const { return m_bMainSavesOnly; }
    void SetMainCampaignList(uint32_t b) { m_bMainSavesOnly = b; }
    // 1 while it lists only the saves of the expansion campaign.
    uint32_t GetExpansionCampaignList() const { return m_bExpansionSavesOnly; }
    void SetExpansionCampaignList(uint32_t b) { m_bExpansionSavesOnly = b; }
    // Reads the save folders again for an opening in that mode. The
    // catalogue is not built yet: the mode is kept and the rescans counted.
    void RescanSaveSlots(int32_t nMode)
    {
        m_nMode = nMode;
        m_nRescans++;
    }
    int32_t GetMode() const { return m_nMode; }
    uint32_t GetRescanCount() const { return m_nRescans; }

private:
    uint32_t m_bMainSavesOnly = 1;       // the list shows main-campaign saves
    uint32_t m_bExpansionSavesOnly = 0;  // the list shows expansion saves
    int32_t m_nMode = 0;                 // the opener's mode
    uint32_t m_nRescans = 0;             // rescans asked for
};

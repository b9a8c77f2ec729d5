#pragma once

// The load screen: lists the saved games and loads one.

#include "app/ScreenBase.h"

class CScreenLoad : public CScreenBase {
public:
    CScreenLoad() = default;
    // 1 while the screen lists the saves of the main campaign.
    uint32_t GetMainCampaignList() const { return m_bMainCampaignList; }
    void SetMainCampaignList(uint32_t b) { m_bMainCampaignList = b; }

private:
    uint32_t m_bMainCampaignList = 1;  // the list shows main-campaign saves
};

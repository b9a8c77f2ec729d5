#pragma once

// The main game screen's clock, the dialog's confirm button and the drawing
// of the dialog speaker's portrait.

#include <cstdint>

#include "ui/UIControlButton.h"
#include "video/VidCell.h"

// The clock: a gear, a dial of the hours and a hand, animated from the game
// time while the clock runs and greyed while it stands; a click pauses or
// resumes the game. World panel 0 control 9, the folded corner's panel 33
// control 62, and the help screen's panel 3 control 16.
class CUIControlButtonWorldClock : public CUIControlButtonToggle {
public:
    static constexpr uint32_t kCornerClock = 62;   // the folded side bar's clock
    static constexpr int32_t kToolTipText = 16410;  // the date and the time
    static constexpr uint32_t kStoppedTint = 0xB4B4B4;

    CUIControlButtonWorldClock(CUIPanel* pPanel, const CUIControlRecord& record);

    void ActivateToolTip(bool bOver) override;
    void DisplayToolTip() override;
    bool Render(bool bForce) override;
    void OnLButtonClick(const CPoint& pt) override;

    // The frames that the game time gives each cell: the gear and the hand
    // turn with the low 16 bits of the time, the dial shows the hour of the
    // day. A cell without frames stays at frame 0.
    static uint16_t GearFrame(uint32_t nGameTime, uint32_t nFrames);
    static uint16_t DialFrame(uint32_t nGameTime);
    uint16_t GetGearFrame() const { return m_nGearFrame; }
    uint16_t GetDialFrame() const { return m_nDialFrame; }
    uint16_t GetHandFrame() const { return m_nHandFrame; }
    bool WasRunning() const { return m_bRunning != 0; }

private:
    // The corner clock stays silent while the side bar shows.
    bool IsHiddenCorner() const;

    CVidCell m_gear;           // "CGEAR"
    CVidCell m_dial;           // "CDIAL"
    CVidCell m_hand;           // "CPEN"
    uint16_t m_nGearFrame = 0;
    uint16_t m_nDialFrame = 0;
    uint16_t m_nHandFrame = 0;
    int32_t m_bRunning = 1;    // the clock ran at the last update
};

// The dialog's confirm button (panel 9 control 0): the highlighted reply is
// taken and the button waits disabled for the next state.
class CUIControlButtonWorldP9C0 : public CUIControlButton {
public:
    CUIControlButtonWorldP9C0(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButton(pPanel, record, kClickLeft, 0)
    {
    }
    void OnLButtonClick(const CPoint& pt) override;
};

// Registers the classes with the control registry.
void RegisterWorldDialogClasses();

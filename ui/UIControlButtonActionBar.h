#pragma once

// The twelve buttons of panel 3 of the main game screen: button n (the
// control id) shows bar button n. The bar decides what it shows and what
// its clicks do; the control lets a press through only on a button that
// shows something and draws its own frames only where the bar draws none.

#include "ui/UIControlButton.h"

class CGameButtonArray;

class CUIControlButtonToggleWorldActionBar : public CUIControlButton {
public:
    CUIControlButtonToggleWorldActionBar(CUIPanel* pPanel, const CUIControlRecord& record);

    bool OnLButtonDown(const CPoint& pt) override;
    bool Render(bool bForce) override;
    void OnLButtonClick(const CPoint& pt) override;
    void OnRButtonClick(const CPoint& pt) override;

private:
    // The game's bar; null without a game.
    static CGameButtonArray* Bar();
    int32_t Index() const { return int32_t(m_nId); }
};

// Registers the class with the control registry.
void RegisterActionBarClasses();

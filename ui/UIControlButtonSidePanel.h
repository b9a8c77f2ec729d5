#pragma once

// The buttons of the game screens' side columns: the tabs that switch
// between the screens that show the party, the world screen's rest, quick
// save and help buttons, and the buttons that fold the two columns of the
// world screen away and bring them back.

#include "ui/UIControlButton.h"

class CScreenBase;

// A tab: selected (frame 2) exactly while its screen is the active one;
// the screens set that through UpdateScreenButtons. A click asks the active
// screen to switch to the tab's screen.
class CUIControlButtonTab : public CUIControlButtonToggle {
public:
    CUIControlButtonTab(CUIPanel* pPanel, const CUIControlRecord& record, int32_t nStrref, uint16_t nKeyBinding,
                        CScreenBase* pScreen);

    void OnLButtonClick(const CPoint& pt) override;
    CScreenBase* GetScreen() const { return m_pScreen; }

private:
    CScreenBase* m_pScreen;  // the tab's screen; null for the multiplayer tab. Not owned.
};

class CUIControlButtonTabWorld : public CUIControlButtonTab {
public:
    CUIControlButtonTabWorld(CUIPanel* pPanel, const CUIControlRecord& record);
};
class CUIControlButtonTabAreaMap : public CUIControlButtonTab {
public:
    CUIControlButtonTabAreaMap(CUIPanel* pPanel, const CUIControlRecord& record);
};
class CUIControlButtonTabJournal : public CUIControlButtonTab {
public:
    CUIControlButtonTabJournal(CUIPanel* pPanel, const CUIControlRecord& record);
};
class CUIControlButtonTabInventory : public CUIControlButtonTab {
public:
    CUIControlButtonTabInventory(CUIPanel* pPanel, const CUIControlRecord& record);
};
class CUIControlButtonTabRecord : public CUIControlButtonTab {
public:
    CUIControlButtonTabRecord(CUIPanel* pPanel, const CUIControlRecord& record);
};
class CUIControlButtonTabWizSpell : public CUIControlButtonTab {
public:
    CUIControlButtonTabWizSpell(CUIPanel* pPanel, const CUIControlRecord& record);
};
class CUIControlButtonTabPriestSpell : public CUIControlButtonTab {
public:
    CUIControlButtonTabPriestSpell(CUIPanel* pPanel, const CUIControlRecord& record);
};
class CUIControlButtonTabOptions : public CUIControlButtonTab {
public:
    CUIControlButtonTabOptions(CUIPanel* pPanel, const CUIControlRecord& record);
};
class CUIControlButtonTabMultiPlayer : public CUIControlButtonTab {
public:
    CUIControlButtonTabMultiPlayer(CUIPanel* pPanel, const CUIControlRecord& record);
};

// Rest: the active screen's rest request.
class CUIControlButtonWorldP0C13 : public CUIControlButton {
public:
    CUIControlButtonWorldP0C13(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Quick save: the world screen's.
class CUIControlButtonWorldP0C13V2 : public CUIControlButton {
public:
    CUIControlButtonWorldP0C13V2(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Help: the active screen hands over to the help screen.
class CUIControlButtonWorldP0C13V3 : public CUIControlButton {
public:
    CUIControlButtonWorldP0C13V3(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Folds a column of the world screen away or brings it back: the left
// (tab) column moves the view by the panel's scaled width so the ground
// stays where it was; the right (portrait) column leaves the view. Not a
// toggle, whatever its name says.
class CUIControlButtonToggleWorldP0C13 : public CUIControlButton {
public:
    static constexpr uint32_t kLeftTabButton = 60;
    static constexpr uint32_t kRightTabButton = 61;

    CUIControlButtonToggleWorldP0C13(CUIPanel* pPanel, const CUIControlRecord& record, int32_t bLeftColumn);

    // The tab button of a column is not drawn while its column shows.
    bool Render(bool bForce) override;
    void OnLButtonClick(const CPoint& pt) override;

private:
    void FoldLeft();
    void FoldRight();

    int32_t m_bLeftColumn;  // 1 the tab column, 0 the portrait column
};

// The application's active screen when it is a game screen; else null.
CScreenBase* ActiveGameScreen();

// Registers these with the control registry.
void RegisterSidePanelClasses();

#pragma once

// The base of every screen. It turns the engine interface, through which the
// event pump and the frame loop drive the active screen, into a screen with
// an embedded UI manager: raw events go to the UI manager first, and the
// viewport, text input, redraw requests and window changes are forwarded to
// it. It also keeps what the game screens share: the selected and the
// highlighted party portrait, the side panel of screen buttons, the portrait
// panel, the mouse-wheel target and the chat text that moves with the player
// from screen to screen.
//
// Panel conventions of the game screens' layouts: panel 0 is the side panel,
// whose controls 0 to 7 are toggle buttons that each carry the screen they
// switch to and whose control 8 is the multiplayer button; panel 1 is the
// portrait panel, whose controls 0 to 5 show party slots 0 to 5.

#include <cstdint>

#include "app/Engine.h"
#include "foundation/CString.h"
#include "ui/UIManager.h"

class CUIControlLabel;
class CUIControlScrollBar;
class CUIControlTextDisplay;
class CUIPanel;

class CScreenBase : public CEngine {
public:
    static constexpr uint32_t kSidePanel = 0;
    static constexpr uint32_t kPortraitPanel = 1;
    static constexpr uint32_t kMultiplayerButton = 8;
    static constexpr int kMaxPortraits = 6;
    static constexpr uint32_t kHighlightColor = 0x0000FF;
    static constexpr uint32_t kLabelColor = 0xFFFFFF;
    static constexpr int kFormatBufferSize = 4096;

    CScreenBase();
    ~CScreenBase() override;

    // ---- Engine operations ----
    void SetViewport(const CRect& rViewport) override;
    // Hands over to pEngine: the outgoing screen's tooltip goes, the pointer
    // becomes the default, and the chat text and its keyboard state move to
    // the incoming screen.
    void SelectEngine(CEngine* pEngine) override;
    // True when the UI manager consumed the event.
    bool OnEvent(SDL_Event* pEvent) override;
    bool CheckMouseWheel() override { return m_pWheelTarget != nullptr; }
    // Scrolls the wheel target nCount times by nAmount while it and its
    // panel are active.
    void OnMouseWheel(bool bUp, int32_t nCount, int32_t nAmount, int32_t nUnused) override;
    void OnTextInput(const char* pszText) override;
    // The pointer, its buttons and the keys go to the UI manager, which
    // routes them to the menus, panels and controls.
    bool CheckMouseMove() override { return true; }
    bool CheckLButton() override { return true; }
    bool CheckRButton() override { return true; }
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnLButtonDown(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override;
    void OnLButtonDblClk(int32_t x, int32_t y) override;
    void OnRButtonDown(int32_t x, int32_t y) override;
    void OnRButtonUp(int32_t x, int32_t y) override;
    // Each key the pump reported in the key table's flags.
    void OnKeyDown(int32_t nKeys) override;
    // The manager's hover and tooltip timing and its movie.
    void TimerSynchronousUpdate() override;
    // The panels, the current menu and the interface movie.
    void Render() override;
    // Panels back at their layout positions; the side panel at the top left
    // and the portrait panel at the top right.
    void OnWindowChanged() override;
    void VisitPanels() override;
    void InvalidateScreen() override;
    // Every second frame of the application adds a tick to the game's play
    // counter; then the timed entries step.
    void UpdateTimers() override;

    // ---- Screen operations ----
    virtual CUIManager* GetManager() { return &m_manager; }
    // Both reset a slot that lies at or beyond the party size (0 and -1), and
    // the reset stays.
    virtual int32_t GetPortraitSelection();
    virtual int32_t GetPortraitHighlight();
    virtual void SetPortraitSelection(int32_t nSlot) { m_nPortraitSelection = nSlot; }
    virtual void SetPortraitHighlight(int32_t nSlot) { m_nPortraitHighlight = nSlot; }
    // Stores the selection and redraws the portrait that was selected.
    virtual void SelectPortrait(int32_t nSlot);
    // A double click on a side portrait: the area map centres its view on
    // that member; the other screens ignore it.
    virtual void CenterOnCharacter(int32_t nSlot) { (void)nSlot; }
    virtual void Reserved62(int32_t nArg1, int32_t nArg2) { (void)nArg1, (void)nArg2; }
    virtual void Reserved63(int32_t nArg) { (void)nArg; }
    virtual void Reserved64() {}
    // The rest button: the screens that show the party ask it to rest; the
    // others (store, help, multiplayer) keep this empty request.
    virtual void OnRestButtonClick() {}
    // Items near the selection's leader may have moved: a screen that
    // shows them refreshes its list.
    virtual void RefreshGroundItems() {}
    // The game's cursor state picks the pointer; state 4 leaves the choice
    // to the screen, which passes nCursor.
    virtual void ApplyCursorState(int32_t nCursor);
    // Enables the portraits of the slots that hold a party member.
    virtual void UpdatePortraits(uint32_t nPanelId);
    // Shows the button of the active screen pressed and the multiplayer
    // button only within a session.
    virtual void UpdateScreenButtons();
    virtual void EnablePortrait(uint32_t nPanelId, uint32_t nControlId, bool bEnabled);
    // Called on the outgoing screen during a hand-over.
    virtual void OnLeaveEngine() {}
    // Redraws the portrait of a party member on the active screen.
    virtual void RedrawPortraitOf(int32_t nObjectId);
    // The items of a creature changed: screens that show them refresh.
    virtual void OnCharacterItemsChanged(int32_t nObjectId) { (void)nObjectId; }
    virtual void Reserved72() {}
    // The chat line being typed and whether the chat box has the keyboard;
    // a screen without a chat box has neither.
    virtual void GetChatEditBoxStatus(CString& strText, int32_t& nState);
    virtual void SetChatEditBoxStatus(const CString& strText, int32_t nState) { (void)strText, (void)nState; }
    virtual int32_t Reserved75() { return 0; }

    // ---- Helpers the screens share ----
    // Formats with printf rules (at most 4095 characters kept) and appends
    // the text to a text area.
    POSITION TextDisplayAppendf(CUIControlTextDisplay* pTextArea, const char* pszFormat, ...)
        __attribute__((format(printf, 3, 4)));
    // Formats the same way into the text of a label of the panel.
    void LabelSetTextf(CUIPanel* pPanel, uint32_t nControlId, const char* pszFormat, ...)
        __attribute__((format(printf, 4, 5)));
    // The label's text colour: highlighted or plain.
    void SetLabelHighlight(CUIPanel* pPanel, uint32_t nControlId, bool bOn);
    // Plays an interface sound once, to its end.
    static void PlayGUISound(const char* pszSound);
    // A popup panel shown (active, drawn while inactive, redrawn whole, the
    // sound "GAM_03") or hidden (inactive, not drawn, panel 2 redrawn whole).
    void ShowPopupPanel(uint32_t nPanelId, bool bShow);
    // The same over the main panel: shown, it is activated, redrawn and
    // heard; hidden, it is deactivated and panel 0 is redrawn.
    void ShowPopupPanelOverMain(uint32_t nPanelId, bool bShow);
    void EnablePanel(uint32_t nPanelId, bool bEnable);
    // Panel 0 of the screen enabled (with the sound "GAM_04") or disabled.
    void EnableMainPanel(bool bEnable);
    // The control (a label, a button or a text display) shows the
    // talk-table text of the strref.
    void SetControlTextStrref(uint32_t nPanelId, uint32_t nControlId, int32_t nStrref);
    // What a side-panel tab (0 to 8) does, called on the active screen:
    // prepares and switches to its screen unless that screen is already
    // active.
    void SwitchToTab(int32_t nTab);

    CUIControlScrollBar* GetWheelTarget() const { return m_pWheelTarget; }
    void SetWheelTarget(CUIControlScrollBar* pTarget) { m_pWheelTarget = pTarget; }

protected:
    // The manager's panel nId, null when it has none.
    CUIPanel* Panel(uint32_t nId) const { return m_manager.GetPanel(nId); }
    // Ends the manager's input capture when a control holds it.
    void ReleaseCapture()
    {
        if (m_manager.GetCapture() != nullptr)
            m_manager.ReleaseCapture();
    }

    int32_t m_nPortraitSelection = 0;              // party slot shown selected
    int32_t m_nPortraitHighlight = -1;             // party slot shown highlighted, -1 for none
    CUIManager m_manager;                          // the screen's panels and controls
    CUIControlScrollBar* m_pWheelTarget = nullptr; // what the mouse wheel scrolls; not owned
};

// Appends one entry to a text area with no name, the area's own colours, the
// marker (-1 for none) and the jump flag (the entry becomes the first line
// in view); returns the entry.
POSITION TextDisplayAppend(CUIControlTextDisplay* pTextArea, const CString& strText, int32_t nMarker,
                           bool bJump);

#pragma once

// The panels and controls of one screen. Every screen embeds one; it is
// built empty and receives its panels when the screen is initialised from
// its CHU resource. The screen forwards its viewport, raw events, text input
// and redraw requests to it.

#include <cstdint>

#include "foundation/Geometry.h"
#include "foundation/PtrList.h"

union SDL_Event;
class CUIControlBase;
class CUIPanel;

class CUIManager {
public:
    CUIManager();
    // Unloads the panels and frees them.
    ~CUIManager();
    CUIManager(const CUIManager&) = delete;
    CUIManager& operator=(const CUIManager&) = delete;

    // Takes ownership of a panel of the screen's layout; the manager counts
    // as loaded from then on.
    void AddPanel(CUIPanel* pPanel);
    // Frees every panel; the manager is no longer loaded.
    void UnloadPanels();
    bool IsLoaded() const { return m_bLoaded != 0; }
    // An inactive manager offers its panels nothing.
    bool IsActive() const { return m_bActive != 0; }
    void SetActive(bool bActive) { m_bActive = bActive ? 1 : 0; }
    // True when the point (UI units) lies inside an active panel of this
    // loaded, active manager: it belongs to the interface, not the game.
    bool IsPointOverPanel(int32_t x, int32_t y) const;

    // Null when there is no such panel or nothing is loaded.
    CUIPanel* GetPanel(uint32_t nId) const;
    // Every panel redraws the rectangle; null redraws everything.
    void InvalidateRect(const CRect* pRect);
    // Puts every panel back at its layout position.
    void ResetPanelPositions();
    void SetViewport(const CRect& rViewport) { m_rViewport = rViewport; }
    const CRect& GetViewport() const { return m_rViewport; }
    // True when a panel or control consumed the event.
    bool OnEvent(SDL_Event* pEvent);
    // Text typed while the screen is active; goes to the control that has
    // the keyboard, when there is one.
    void OnTextInput(const char* pszText);
    void SetToolTipControl(CUIControlBase* pControl) { m_pToolTipControl = pControl; }
    CUIControlBase* GetToolTipControl() const { return m_pToolTipControl; }
    // Hides the tooltip being shown, if any.
    void ClearToolTip() { m_pToolTipControl = nullptr; }
    // Walks the panels; panels keep nothing that needs rebuilding.
    void VisitPanels();
    const CTypedPtrList<CUIPanel*>& GetPanels() const { return m_lPanels; }
    // The first status word: not 0 while the screen keeps its view
    // rectangle for a hidden interface.
    uint32_t GetStatusWord() const { return m_nStatus; }
    void SetStatusWord(uint32_t n) { m_nStatus = n; }

private:
    CTypedPtrList<CUIPanel*> m_lPanels{10};     // owned, in layout order
    uint8_t m_bLoaded = 0;                      // panels came from the layout
    uint8_t m_bActive = 1;                      // offers its panels input
    CRect m_rViewport;                          // the screen's viewport, UI units
    uint32_t m_nStatus = 0;                     // first status word
    CUIControlBase* m_pToolTipControl = nullptr; // whose tooltip shows; not owned
};

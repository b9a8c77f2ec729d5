#pragma once

// A panel: one rectangle of a screen's layout with the controls on it. The
// panels of a screen come from its CHU resource; the panel owns its controls.

#include <cstdint>

#include "foundation/Geometry.h"
#include "foundation/PtrList.h"

class CUIControlBase;
class CUIManager;

class CUIPanel {
public:
    // Flags that mark panels which the application stretches to the UI height.
    static constexpr uint16_t kFlagStretchRight = 8;  // the portrait panel at the right edge
    static constexpr uint16_t kFlagStretchLeft = 4;   // the side panel at the left edge

    CUIPanel(CUIManager* pManager, uint32_t nId, const CPoint& ptOrigin, const CSize& size, uint16_t nFlags = 0);
    ~CUIPanel();
    CUIPanel(const CUIPanel&) = delete;
    CUIPanel& operator=(const CUIPanel&) = delete;

    // Takes ownership of the control.
    void AddControl(CUIControlBase* pControl);
    // Null when the panel has no control of that id.
    CUIControlBase* GetControl(uint32_t nId) const;
    // Marks the panel for redrawing; null marks the whole panel.
    void InvalidateRect(const CRect* pRect);
    // Recomputes the panel after its position or size changed.
    void Relayout();

    uint32_t GetId() const { return m_nId; }
    uint16_t GetFlags() const { return m_nFlags; }
    CUIManager* GetManager() const { return m_pManager; }
    const CPoint& GetPosition() const { return m_ptPosition; }
    void SetPosition(const CPoint& pt) { m_ptPosition = pt; }
    const CPoint& GetOriginalPosition() const { return m_ptOrigin; }
    const CSize& GetSize() const { return m_size; }
    void SetSize(const CSize& size) { m_size = size; }
    bool IsActive() const { return m_bActive != 0; }
    void SetActive(bool bActive) { m_bActive = bActive ? 1 : 0; }
    // The screen rectangle the panel covers now.
    CRect GetRect() const;
    // Redraw requests since the last draw; drawing the panel clears it.
    int32_t GetInvalidateCount() const { return m_nInvalidateCount; }
    const CTypedPtrList<CUIControlBase*>& GetControls() const { return m_lControls; }

private:
    CUIManager* m_pManager;                       // the manager that owns the panel
    uint32_t m_nId;                               // id within the screen's layout
    uint16_t m_nFlags;                            // layout flags of the CHU record
    uint8_t m_bActive = 1;                        // shown and taking input
    CPoint m_ptOrigin;                            // position of the CHU record
    CPoint m_ptPosition;                          // current position, UI units
    CSize m_size;                                 // width and height, UI units
    int32_t m_nInvalidateCount = 0;               // pending redraw requests
    CTypedPtrList<CUIControlBase*> m_lControls{10}; // owned
};

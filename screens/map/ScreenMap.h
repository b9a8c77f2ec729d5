#pragma once

// The area map: the small map of an area with the party's positions, the
// part of the area the main view shows and the player's map notes. The
// game goes on behind it. From it the player moves the main view, adds,
// edits and deletes notes, opens the world map, rests, switches to the
// other side screens and returns to the world screen. An effect may open
// it in pick mode, in which a click picks a point for a creature.
//
// Panels of "GUIMAP": 0 the side tabs (0-8) and rest (9); 1 the portraits
// (0-5); 2 the map: world map 1, the map view 2, the notes toggle 3, the
// hover label 0x10000003, the note markers 10 and above; 3 and 4 message
// popups with one and two buttons (0-1, text 3); 5 the note panel: OK 0,
// the editor 1, Cancel 2, Delete 3, the colours 4-11, the editor's bar 12.

#include <cstdint>

#include "app/ScreenBase.h"
#include "foundation/Geometry.h"
#include "foundation/PtrList.h"
#include "screens/common/ScreenCommon.h"
#include "screens/map/UIControlButtonMapView.h"
#include "ui/UIControlButton.h"
#include "ui/UIPanel.h"
#include "video/VidFont.h"

class CUIControlTextEditor;

class CScreenMap : public CScreenBase {
public:
    static constexpr uint32_t kMapPanel = 2;
    static constexpr uint32_t kOnePopup = 3;
    static constexpr uint32_t kTwoPopup = 4;
    static constexpr uint32_t kNotePanel = 5;
    static constexpr uint32_t kWorldMapButton = 1;
    static constexpr uint32_t kNotesToggle = 3;
    static constexpr uint32_t kHoverLabel = 0x10000003;
    static constexpr uint32_t kNoteEditor = 1;
    static constexpr uint32_t kPopupText = 3;
    static constexpr uint16_t kNoHighlight = 0xFFFF;
    static constexpr int32_t kNoScroll = 8;
    static constexpr int32_t kPickCursor = 20;
    // A left press held this many ticks in place counts as a right click.
    static constexpr uint32_t kLongPressTicks = 10;
    static constexpr int32_t kLongPressSlack = 10;
    static constexpr int32_t kScrollStraight = 20;
    static constexpr int32_t kScrollDiagonal = 14;

    CScreenMap();
    ~CScreenMap() override;

    // ---- Engine operations ----
    void EngineActivated() override;
    void EngineDeactivated() override { screen_common::ReleaseMouseCapture(m_manager); }
    void EngineGameInit() override;
    void EngineGameUninit() override { m_manager.UnloadPanels(); }
    SCREEN_CTRL_SLOTS(uint8_t)
    SCREEN_SHIFT_SLOTS(int32_t)
    SCREEN_CAPS_LOCK_SLOTS()
    void OnLButtonDblClk(int32_t x, int32_t y) override;
    void OnLButtonDown(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override;
    SCREEN_RBUTTON_SLOTS()
    int16_t GetNumVirtualKeys() override { return int16_t(m_keys.kCount); }
    CKeyInfo* GetVirtualKeys() override { return m_keys.m_keys; }
    uint32_t* GetVirtualKeysFlags() override { return m_keys.m_buffer; }
    void OnKeyDown(int32_t nKeys) override;
    void OnKeyUp(int32_t nKeys) override;
    void TimerSynchronousUpdate() override;
    SCREEN_DIMMED_RENDER_SLOT()
    // A portrait's click: shows that member's area when it differs.
    void SelectPortrait(int32_t nSlot) override { SelectCharacter(nSlot); }
    void CenterOnCharacter(int32_t nSlot) override;
    void OnRestButtonClick() override;
    void OnLeaveEngine() override;

    // ---- The map ----
    // Its map view (control 2 of panel 2); null until the layout has one.
    CUIControlButtonMapView* GetMapView()
    {
        CUIPanel* pPanel = GetManager()->GetPanel(CUIControlButtonMapView::kPanel);
        return pPanel != nullptr
                   ? dynamic_cast<CUIControlButtonMapView*>(pPanel->GetControl(CUIControlButtonMapView::kControl))
                   : nullptr;
    }
    // The area of the selected member (or the visible area) to the view.
    void ShowSelectedArea();
    void SelectCharacter(int32_t nSlot);
    // The hover label's text; -1 clears it.
    void ShowHoverText(int32_t nStrref);
    int32_t GetHoverStrref() const { return m_nHoverStrref; }
    uint16_t GetHighlightedMember() const { return m_nHighlightedMember; }
    int32_t GetScrollDirection() const { return m_nScrollDirection; }
    // The world-map button: the world map opens for travel from here.
    void OnWorldMapButtonClick();
    // The notes toggle: the game's show-notes flag flips.
    void OnNotesToggleClick();

    // ---- Pick mode ----
    // While a creature's id is set, a click on the map picks a point for
    // it, passed on with the parameter; the point may be unexplored only
    // with the flag. (-1, 0, 0) ends the mode.
    void SetPickMode(int32_t nObjectId, int32_t nParameter, bool bAllowUnexplored)
    {
        m_nPickObjectId = nObjectId;
        m_nPickParameter = nParameter;
        m_bPickAllowsUnexplored = bAllowUnexplored ? 1 : 0;
    }
    bool IsPickMode() const { return m_nPickObjectId != -1; }
    bool PickAllowsUnexplored() const { return m_bPickAllowsUnexplored != 0; }
    int32_t GetPickObjectId() const { return m_nPickObjectId; }
    int32_t GetPickParameter() const { return m_nPickParameter; }

    // ---- Popups ----
    void PushPopup(uint32_t nPanel);
    void PopPopup();
    // Return: the top popup's first answer, or the note stored.
    void AcceptPopup();
    void CancelPopup() { PopPopup(); }
    void OnPopupButton(int32_t nIndex);
    int GetPopupCount() const { return m_lPopups.GetCount(); }
    uint32_t GetTopPopupId() const;
    int32_t GetPopupMode() const { return m_nPopupMode; }
    int32_t GetPopupStrref() const { return m_nPopupStrref; }
    // The note panel's editor.
    CUIControlTextEditor* NoteEditor() const;
    // The note panel's Delete.
    void DeleteEditedNote();

private:
    void EnableMainPanels(bool bEnable);
    void InitPopup(uint32_t nPanel);
    void InitMessagePopup(uint32_t nPanel);
    void InitNotePanel();
    void StoreNote();
    void UpdateHover();
    void ScrollView();
    void OnMapKey(uint32_t nKey);
    bool PointOverPanel(uint32_t nPanel, const CPoint& pt) const;

    CFullKeyTableShort m_keys;                 // the game screens' 95 keys and their codes
    CTypedPtrList<CUIPanel*> m_lPopups{10};    // open popups, top at the tail; the manager owns them
    uint16_t m_nHighlightedMember = kNoHighlight;  // member whose portrait and mark are highlighted
    int32_t m_nPopupMode = 0;                  // 0 message popup, 1 rest confirmation
    int32_t m_nPopupStrref = -1;               // text of the message popup
    int32_t m_nPopupButtons = 0;               // 1 (popup 3) or 2 (popup 4)
    int32_t m_aPopupButtonStrref[2] = {-1, -1};  // texts of the popup buttons
    uint8_t m_bReturnOnRelease = 0;            // a double click on the map asked for the world screen
    CVidFont m_fontTitle;                      // "TREVAN"
    CVidFont m_fontTool;                       // "TOOLFONT"
    CVidFont m_fontText;                       // "STONESML"
    int32_t m_nHoverStrref = -1;               // text in the hover label; -1 none
    int32_t m_nPickObjectId = -1;              // creature that picks a point; -1: no pick mode
    int32_t m_nPickParameter = 0;              // passed on with the picked point
    uint8_t m_bPickAllowsUnexplored = 0;       // the picked point may be unexplored
    int32_t m_nScrollDirection = kNoScroll;    // arrow scroll 0 up .. 7 up-left, 8 none
    uint32_t m_nPressTime = 0;                 // world time of the last left press; 0 none
    CRect m_rPress{-1, -1, -1, -1};            // that press +-10 pixels
};

// ---- The control classes of "GUIMAP" besides the map view's ----

// Panel 2, control 1: the world map.
class CUIControlButtonMapWorld : public CUIControlButton {
public:
    static constexpr uint32_t kRecordSize = CUIControlButton::kRecordSize;
    CUIControlButtonMapWorld(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Panel 2, control 3: shows the notes or hides them.
class CUIControlButtonToggleMapP2C3 : public CUIControlButtonToggle {
public:
    static constexpr uint32_t kRecordSize = CUIControlButton::kRecordSize;
    CUIControlButtonToggleMapP2C3(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Panels 3 and 4, controls 0 and 1: answer (id).
class CUIControlButtonMapPopup : public CUIControlButton {
public:
    static constexpr uint32_t kRecordSize = CUIControlButton::kRecordSize;
    CUIControlButtonMapPopup(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Panel 5, control 0: OK stores the note.
class CUIControlButtonMapP5C0 : public CUIControlButton {
public:
    static constexpr uint32_t kRecordSize = CUIControlButton::kRecordSize;
    CUIControlButtonMapP5C0(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Panel 5, control 2: Cancel.
class CUIControlButtonMapP5C2 : public CUIControlButton {
public:
    static constexpr uint32_t kRecordSize = CUIControlButton::kRecordSize;
    CUIControlButtonMapP5C2(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Panel 5, control 3: Delete.
class CUIControlButtonMapP5C3 : public CUIControlButton {
public:
    static constexpr uint32_t kRecordSize = CUIControlButton::kRecordSize;
    CUIControlButtonMapP5C3(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

void RegisterMapControlClasses();

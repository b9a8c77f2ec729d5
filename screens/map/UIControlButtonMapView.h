#pragma once

// The area-map screen's map view (control 2 of panel 2): the small map of
// one area shaded by the party's explored state, the party's marks, and the
// outline of the part of the area the main view shows. It converts between
// map and area pixels (5 / 32), moves the main view on a click or a drag,
// opens the note panel on a right click and places the note markers.
// Beside it: the note markers of panel 2 (ids 10 and above) and the note
// colour buttons of the note panel.
//
// Coordinates: the map image is centred in the control; positions it is
// given are in its panel's coordinates (the manager's convention), area
// points in area pixels.

#include <cstdint>

#include "foundation/Geometry.h"
#include "resource/ResRef.h"
#include "ui/UIControlButton.h"
#include "video/VidMosaic.h"

class CGameArea;
class CGameSprite;
class CScreenMap;

class CUIControlButtonMapView : public CUIControlButton {
public:
    static constexpr uint32_t kPanel = 2;    // its panel and id on the area-map screen
    static constexpr uint32_t kControl = 2;
    static constexpr int32_t kMembers = 8;   // bits of the moved-members mask
    static constexpr int32_t kMarkers = 6;   // party marks
    static constexpr uint32_t kFirstNoteMarker = 11;  // ids handed to the markers made at run time
    static constexpr uint32_t kOutlineColor = 0x00FF00;
    static constexpr uint32_t kImageDrawFlags = 0x20000;  // the image takes the tint
    static constexpr int32_t kTileSize = 64;
    static constexpr uint32_t kRecordSize = CUIControlButton::kRecordSize;

    // Area to map pixels and back, truncating toward zero.
    static int32_t ToMap(int32_t n) { return int32_t(int64_t(n) * 5 / 32); }
    static int32_t ToArea(int32_t n) { return int32_t(int64_t(n) * 32 / 5); }

    CUIControlButtonMapView(CUIPanel* pPanel, const CUIControlRecord& record);
    // A view the program places itself (no cell).
    CUIControlButtonMapView(CUIPanel* pPanel, uint32_t nId);
    ~CUIControlButtonMapView() override;

    // ---- Control operations ----
    void OnMouseMove(const CPoint& pt) override;
    bool OnLButtonDown(const CPoint& pt) override;
    void OnLButtonUp(const CPoint& pt) override;
    void ActivateToolTip(bool bOver) override;
    // Only while shown: the render count becomes the redraw count.
    void InvalidateRect(const CRect* pRect = nullptr) override;
    bool Render(bool bForce) override;
    bool NeedRender() const override;
    void OnLButtonClick(const CPoint& pt) override;
    void OnRButtonClick(const CPoint& pt) override;

    // ---- The area shown ----
    // Binds the area's small map ("mos" of the area's name; an area of long
    // nights whose night map is missing takes the day map), its tint, the
    // party's marks and the view rectangle; builds the area's note grid.
    void SetArea(CGameArea* pArea);
    CGameArea* GetArea() const { return m_pArea; }
    bool HasMap() const { return m_bValid != 0; }
    const CResRef& GetImageName() const { return m_imageName; }
    uint32_t GetTint() const { return m_nTint; }
    CSize GetImageSize() const { return m_sizeImage; }

    // ---- Coordinates ----
    // The image's top-left in the panel (the centring offset floored at 0).
    CPoint GetMapOrigin() const;
    // The area point under a panel point, clamped to the image.
    CPoint ControlToWorld(const CPoint& pt) const;

    // ---- The main view ----
    // Asks for the main view's top-left; while redraws are pending only
    // recorded. Applied it is clamped into the area (a view wider than the
    // area sits at half the overhang, centring the area in it).
    void SetViewPosition(const CPoint& pt);
    CPoint GetViewTopLeft() const { return CPoint(m_rView.left, m_rView.top); }
    const CRect& GetViewRect() const { return m_rView; }
    const CPoint& GetAppliedPosition() const { return m_ptApplied; }
    const CPoint& GetRequestedPosition() const { return m_ptRequested; }
    bool IsDragging() const { return m_bDragging != 0; }
    const CPoint& GetGrabOffset() const { return m_ptGrab; }

    // ---- Party marks ----
    // Redraws the map around entry n within the radius (at least 96).
    void InvalidateMarker(int32_t n, int32_t nRadius);
    void RequestOverlayRedraw();
    // Whether the creature stands under the screen point of the map.
    bool IsMemberUnderPoint(CGameSprite& sprite, const CPoint& ptScreen) const;
    int32_t GetMarkerCount() const { return m_nMarkers; }
    int32_t GetMarkerId(int32_t n) const { return n >= 0 && n < kMarkers ? m_markers[n].m_nId : -1; }
    CPoint GetMarkerPosition(int32_t n) const
    {
        return n >= 0 && n < kMarkers ? CPoint(m_markers[n].x, m_markers[n].y) : CPoint(-1, -1);
    }
    uint8_t GetOverlayCount() const { return m_nOverlayCount; }

    // Bit n: party member n moved; an index outside the mask marks nothing.
    void MarkMemberMoved(int32_t nPartyIndex)
    {
        if (nPartyIndex >= 0 && nPartyIndex < kMembers)
            m_nMovedMembers = uint8_t(m_nMovedMembers | (1u << nPartyIndex));
    }
    uint8_t GetMovedMembers() const { return m_nMovedMembers; }
    // The marks are drawn anew.
    void ClearMovedMembers() { m_nMovedMembers = 0; }

    // ---- Note markers ----
    // Places and shows the markers of the shown area where their centre is
    // explored (bShow, notes shown, an image bound); else hides them all.
    void UpdateNoteMarkers(bool bShow);
    // The id of the next marker made at run time: 11 first.
    uint32_t NextNoteMarkerId() { return ++m_nNoteIdCounter; }
    void SetNotesChanged() { m_bNotesChanged = 1; }
    bool GetNotesChanged() const { return m_bNotesChanged != 0; }

private:
    CScreenMap* Screen() const;
    // The image's top-left on screen as Render places it (no zero floor).
    CPoint DrawOrigin() const;
    // The image's rectangle on screen, cut to the control.
    CRect ImageRect() const;
    void DrawExploredCells(const CRect& rImage);
    void DrawMarkers(const CRect& rClip, const CPoint& ptOrigin);
    void DrawOutline(const CRect& rClip, const CPoint& ptOrigin);
    // The markers and the outline alone; false when nothing was due.
    bool RenderOverlays();
    bool IsExplored(const CPoint& ptArea) const;
    // Clamps the top-left into the area and moves the main view there.
    void ApplyViewPosition(const CPoint& pt);
    void Init();

    struct CMarker {
        int32_t x = -1, y = -1;  // area position
        int32_t m_nId = -1;      // object id; -1 unused
    };

    CVidMosaic m_image;            // the area's small map
    CGameArea* m_pArea = nullptr;  // the area shown; null when none
    uint32_t m_nTint = 0xFFFFFF;   // lighting tint given to the map image
    uint8_t m_bValid = 0;          // an image was found for the area
    uint8_t m_bDragging = 0;       // a left press started inside the view rectangle
    uint8_t m_bDragged = 0;        // the pointer moved while dragging
    CPoint m_ptGrab;               // press point minus the view rectangle's top-left
    CRect m_rView;                 // the part of the area the main view shows
    uint8_t m_nOverlayCount = 0;   // frames in which marks and outline are still to be drawn
    CPoint m_ptApplied;            // last view top-left applied
    CPoint m_ptRequested;          // last one asked for
    CMarker m_markers[kMarkers];   // area positions of party members
    int16_t m_nMarkers = 0;        // entries in use
    uint32_t m_nNoteIdCounter = 10;  // last control id handed to a note marker
    uint8_t m_bNotesChanged = 0;   // the markers must be rebuilt
    uint8_t m_nMovedMembers = 0;   // bit n: party member n moved since its mark was drawn
    CResRef m_imageName;           // the bound image's name; empty none
    CSize m_sizeImage;             // its size
};

// A note marker: every control of panel 2 with id 10 or above; its id is
// the note's. It shows frame 0 of the "FLAG1" sequence of the note's colour
// centred on its point, and only while visible.
class CUIControlButtonMapP2C3 : public CUIControlButton {
public:
    static constexpr uint32_t kRecordSize = CUIControlButton::kRecordSize;

    CUIControlButtonMapP2C3(CUIPanel* pPanel, const CUIControlRecord& record);
    // A marker the note grid makes for a note: its centre at the panel
    // point, the colour's sequence, the area it belongs to.
    CUIControlButtonMapP2C3(CUIPanel* pPanel, uint32_t nId, const CPoint& ptCentre, uint16_t nColour,
                            const CResRef& area);

    // A hidden marker is not there: the map under it takes the pointer.
    bool IsOver(const CPoint& pt) const override { return m_bVisible != 0 && CUIControlButton::IsOver(pt); }
    void OnMouseMove(const CPoint& pt) override;
    bool Render(bool bForce) override;
    // Takes the value only for a marker of the shown area while notes show.
    void SetInactiveRender(bool bRender) override;
    void OnRButtonClick(const CPoint& pt) override;

    bool IsVisible() const { return m_bVisible != 0; }
    void SetVisible(bool b) { m_bVisible = b ? 1 : 0; }
    bool IsPlaced() const { return m_nPlaced != 0; }
    void SetPlaced() { m_nPlaced = 1; }
    const CResRef& GetAreaName() const { return m_area; }
    const CPoint& GetPoint() const { return m_ptPoint; }
    // The note colour: the sequence shown.
    uint16_t GetColour() const { return m_nColour; }

private:
    void CentreOnFrame();

    uint8_t m_bVisible = 0;   // shown
    int32_t m_nPlaced = 0;    // moved by the map origin once
    CResRef m_area;           // the area it belongs to
    CPoint m_ptPoint;         // its centre, before the origin
    uint16_t m_nColour = 0;   // sequence of "FLAG1"
};

// The note panel's colour buttons (controls 4-11): colour (id - 4), the
// sequence of "FLAG1" of that number; a colour the animation has no
// sequence for is neither drawn nor pressed.
class CUIControlButtonMapNoteFlag : public CUIControlButtonToggle {
public:
    static constexpr uint32_t kFirstFlag = 4;
    static constexpr uint32_t kLastFlag = 11;
    static constexpr uint32_t kRecordSize = CUIControlButton::kRecordSize;

    CUIControlButtonMapNoteFlag(CUIPanel* pPanel, const CUIControlRecord& record);

    bool OnLButtonDown(const CPoint& pt) override;
    bool Render(bool bForce) override;
    void OnLButtonClick(const CPoint& pt) override;

    int32_t GetColour() const { return m_nColour; }
    bool IsUsableFlag() const { return m_bUsableFlag != 0; }

private:
    int32_t m_nColour;          // control id - 4
    uint8_t m_bUsableFlag = 0;  // "FLAG1" has the colour's sequence
};

// The name of the note markers' and colour buttons' animation.
const char* NoteFlagCellName();

#pragma once

// The world map: travel between areas. In travel mode (1) the party has
// left its area through a world-map exit and the player who started it
// picks a destination; in view mode (0), opened from the area map, nothing
// can be chosen.
//
// Panels of "GUIWMAP": 0 alone, 1 in a session (with the chat); control 4
// of either is the map. Every area of map 0 has an icon rectangle in map
// pixels while a travel is set up.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/ScreenBase.h"
#include "foundation/Geometry.h"
#include "resource/ResRef.h"
#include "screens/common/ScreenCommon.h"
#include "video/VidCell.h"
#include "video/VidFont.h"
#include "video/VidMosaic.h"

class CUIPanel;
class CUIControlBase;
class CWorldMap;
struct CWorldMapAreaEntry;

class CScreenWorldMap : public CScreenBase {
public:
    static constexpr uint32_t kMapControl = 4;
    static constexpr uint32_t kChatControl = 5;
    static constexpr int32_t kNoArea = -1;
    static constexpr int32_t kNoLink = -1;
    static constexpr int32_t kNoScroll = 8;
    static constexpr uint32_t kEncounterText = 16493;
    // Arrival direction of an encounter and of a link without edge bits.
    static constexpr int32_t kNoEdge = 10;
    static constexpr uint32_t kTicksPerTravelUnit = 18000;
    // Label colours by icon state.
    static constexpr uint32_t kPressedColor = 0xC8C8C8;
    static constexpr uint32_t kHoverColor = 0x00007D;
    static constexpr uint32_t kVisitedColor = 0xE6FFE6;
    static constexpr uint32_t kReachableColor = 0xFFA3A3;
    static constexpr uint32_t kKnownColor = 0xFFFFFF;

    CScreenWorldMap() = default;

    // The shared slots of the game screens.
    CFullKeyTableShort m_keys;
    SCREEN_KEY_TABLE_SLOTS()
    SCREEN_RBUTTON_SLOTS()
    SCREEN_CTRL_SLOTS(uint8_t)
    SCREEN_SHIFT_SLOTS(uint8_t)
    SCREEN_CAPS_LOCK_SLOTS()

    void EngineGameInit() override;
    void EngineGameUninit() override { m_manager.UnloadPanels(); }
    // The area behind, dimmed, the panels and the map over them.
    void Render() override;

    // Back to its state before any session.
    void Reset() {}

    // The forced destination: the game keeps it (and its game file).
    static CResRef GetPendingArea();
    static void SetPendingArea(const CResRef& area);

    // ---- Travel ----
    // Readies the map for a visit: mode (1 travel, 0 view), the exit
    // direction (0 south, 4 west, 8 north, 12 east) and whether this
    // machine's player chooses. The caller then selects this screen.
    void SetupForTravel(uint8_t nMode, int32_t nDirection, uint8_t bInitiator);
    // The area map's world-map button: a view from the area map.
    void OpenFromAreaMap() { SetupForTravel(0, 8, 0); }
    // Ticks to the area, -1 without a route.
    int64_t GetTravelTime(int32_t nArea);
    // The click on an area's icon.
    void TravelToMapArea(int32_t nArea);
    // Closes the visit; travelled 0 when no journey was made.
    void EndTravel(uint8_t bTravelled);
    bool CanChooseDestination() const { return m_bInitiator == 1 && m_bWaiting == 0 && m_nMode == 1; }
    // The hand-over to the destination area (today: the party's arrival is
    // recorded here; the move itself follows).
    void TravelToArea(const CResRef& destination, const CString& strEntrance, int32_t nDirection,
                      uint8_t bCentre, int64_t nTime);

    int32_t GetMode() const { return m_nMode; }
    uint8_t GetTravelKind() const { return uint8_t(m_nMode); }
    int32_t GetTravelDirection() const { return m_nDirection; }
    uint8_t IsInitiator() const { return m_bInitiator; }
    uint8_t IsWaiting() const { return m_bWaiting; }
    int32_t GetLinkIndex() const { return m_nLinkIndex; }
    const CResRef& GetAreaName() const { return m_areaName; }
    // The last hand-over made by TravelToArea.
    struct CArrival {
        CResRef m_area;
        CString m_entrance;
        int32_t m_nDirection = -1;
        uint8_t m_bCentre = 0;
        int64_t m_nTime = 0;
        int32_t m_nCount = 0;  // hand-overs so far
    };
    const CArrival& GetLastArrival() const { return m_arrival; }

    // ---- The map view ----
    CRect GetAreaIconRect(uint32_t nMap, uint32_t nArea);
    int32_t GetAreaAtPoint(const CPoint& pt) const;
    void InvalidateAreaIcon(int32_t nArea);
    CPoint GetPartyMarkerPosition();
    void SetViewOrigin(const CPoint& pt);
    void CenterOnParty();
    void ScrollStep(int32_t nDirection);
    void UpdateEdgeScroll(int32_t x, int32_t y);
    // Draws the part of the map in the dirty rectangle (control
    // coordinates); false when nothing is set up.
    bool DrawMap(const CRect& rDirty);

    const CPoint& GetViewOrigin() const { return m_ptViewOrigin; }
    int32_t GetScrollDirection() const { return m_nScrollDirection; }
    const std::vector<CRect>& GetIconRects() const { return m_iconRects; }
    void SetHoveredArea(int32_t n) { m_nHoveredArea = n; }
    void SetPressedArea(int32_t n, uint8_t bOver) { m_nPressedArea = n, m_bPressedOver = bOver; }
    void SetDragging(uint8_t b) { m_bDragging = b; }
    // The frame and label colour of an area's icon in its current state.
    void IconState(const CWorldMapAreaEntry& area, int32_t nArea, uint16_t& nFrame, uint32_t& rgbLabel);
    CUIPanel* GetActivePanel() const;
    CUIControlBase* GetMapControl() const;
    // The map control's screen rectangle ((0, 0, 0, 0) without one).
    CRect MapControlRect() const;
    CSize MapSize() const;

private:
    struct CStart {
        int32_t m_nCurrent = kNoArea;   // area the journey starts from
        int32_t m_nExcluded = kNoLink;  // the standing link's reverse
        uint64_t m_nTime = 0;           // the part on the standing link
    };
    // The current area and starting time; false when the position does not
    // name an area of map 0.
    bool FindStart(CWorldMap& map, int32_t nTarget, CStart& start) const;
    bool LinkCounts(CWorldMap& map, int32_t nLink, const CStart& start) const;
    void AutoSave();

    int32_t m_nMode = 0;                  // 0 view, 1 travel
    int32_t m_nDirection = -1;            // exit direction of the party
    int32_t m_nLinkIndex = kNoLink;       // copy of the party's world-map link
    CResRef m_areaName;                   // copy of its world-map area
    uint8_t m_bInitiator = 0;             // this machine's player chooses
    uint8_t m_bWaiting = 0;               // a client waits for the host's travel
    uint32_t m_nActivePanel = 0;
    int32_t m_nHoveredArea = kNoArea;
    int32_t m_nPressedArea = kNoArea;
    uint8_t m_bPressedOver = 0;
    uint8_t m_bDragging = 0;
    int32_t m_nScrollDirection = kNoScroll;
    CPoint m_ptViewOrigin;
    std::vector<CRect> m_iconRects;       // per area of map 0, map pixels
    CVidMosaic m_background;              // the map's mosaic
    std::unique_ptr<CVidCell> m_pIconCell = std::make_unique<CVidCell>();    // the area icons
    std::unique_ptr<CVidCell> m_pMarkerCell = std::make_unique<CVidCell>();  // "WMDAG"
    CVidFont m_labelFont;                 // "FLOATTXT"
    CArrival m_arrival;
};

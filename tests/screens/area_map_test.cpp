// The area-map screen over "OSTAR1" with its own panel file, driven by SDL
// events: the map view's scale and drag, the note panel, pick mode and the
// screen's keys. The area is 2048 x 1536 unless a test asks for another,
// so that its small map fills the 320 x 240 view exactly.

#include <SDL.h>

#include "app/install/map_resources.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "screens/map/ScreenMap.h"
#include "screens/worldmap/ScreenWorldMap.h"
#include "ui/UIControlTextEditor.h"
#include "ui/side_columns_fixture.h"

namespace {

namespace map_res = map_resources;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kOutline = 0x00FF00;

class AreaMapTest : public side_columns::SideColumnsTest {
protected:
    // The map's resources join the override folder before the program
    // starts: "OSTAR1" for 2048 x 1536, "OSTAR2" for 640 x 480.
    std::string PanelFile() override
    {
        const Bytes chu = map_res::MapPanels(), flag = map_res::FlagCell(), button = map_res::ButtonCell();
        WriteOverride("GUIMAP.chu", std::string(chu.begin(), chu.end()));
        WriteOverride("FLAG1.bam", std::string(flag.begin(), flag.end()));
        WriteOverride("OSTMAPB.bam", std::string(button.begin(), button.end()));
        const Bytes large = map_res::SmallMap(2048, 1536), small = map_res::SmallMap(640, 480);
        WriteOverride("OSTAR1.mos", std::string(large.begin(), large.end()));
        WriteOverride("OSTAR2.mos", std::string(small.begin(), small.end()));
        return side_columns::SideColumnsTest::PanelFile();
    }
    void Open(uint16_t nWidth = 2048, uint16_t nHeight = 1536)
    {
        Enter(nWidth, nHeight);
        if (nWidth != 2048) {
            CResRef name;
            name = "OSTAR2";
            m_pArea->SetResRef(name);
        }
        m_pApp->GetTlkTable().LoadOverrides();
        m_pArea->GetVisibility().ExploreAll();
        m_pMap = m_pApp->GetMapScreen();
        m_pMap->EngineGameInit();
        ASSERT_TRUE(m_pMap->GetManager()->IsLoaded());
        g_nControlRedrawFrames = 0;
        m_pWorld->SelectEngine(m_pMap);
        m_pMap->OnWindowChanged();
        ASSERT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pMap));
        m_pView = m_pMap->GetMapView();
        ASSERT_NE(m_pView, nullptr);
        ASSERT_TRUE(m_pView->HasMap());
    }
    // The screen point of a map point.
    CPoint OnMap(int32_t x, int32_t y)
    {
        const CPoint p = m_pMap->GetManager()->GetPanel(CScreenMap::kMapPanel)->GetPosition();
        return CPoint(p.x + x, p.y + y);
    }
    void ClickMap(int32_t x, int32_t y, uint8_t nButton = SDL_BUTTON_LEFT)
    {
        const CPoint p = OnMap(x, y);
        Click(p.x, p.y, nButton);
    }
    CSize ViewSize() { return CSize(View().GetViewRect().Width(), View().GetViewRect().Height()); }
    CGameAreaNotes& Notes() { return m_pArea->GetNotes(); }
    static int32_t ToAreaPoint(int32_t n) { return CUIControlButtonMapView::ToArea(n); }
    CUIControlTextEditor* Editor() { return m_pMap->NoteEditor(); }
    static SDL_Event Key(uint32_t nType, SDL_Keycode nKey)
    {
        SDL_Event event{};
        event.type = nType;
        event.key.state = nType == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = nKey;
        return event;
    }
    void KeyDown(SDL_Keycode nKey) { Pump({Key(SDL_KEYDOWN, nKey)}); }
    void KeyUp(SDL_Keycode nKey) { Pump({Key(SDL_KEYUP, nKey)}); }
    // A note typed at a map point and stored with Return.
    void WriteNote(int32_t x, int32_t y, const char* pszText)
    {
        ClickMap(x, y, SDL_BUTTON_RIGHT);
        ASSERT_EQ(m_pMap->GetTopPopupId(), CScreenMap::kNotePanel);
        Editor()->SetText(CString(pszText));
        KeyDown(SDLK_RETURN);
    }

    CScreenMap* m_pMap = nullptr;
    CUIControlButtonMapView* m_pView = nullptr;
};

TEST(MapViewScale, AreaAndMapPixelsTruncateTowardZero)
{
    struct Case {
        int32_t nArea, nMap;
    } cases[] = {{320, 50}, {31, 4}, {-31, -4}, {6, 0}, {-7, -1}, {2048, 320}};
    for (const Case& c : cases)
        EXPECT_EQ(CUIControlButtonMapView::ToMap(c.nArea), c.nMap) << c.nArea;
    EXPECT_EQ(CUIControlButtonMapView::ToArea(50), 320);
    EXPECT_EQ(CUIControlButtonMapView::ToArea(-1), -6);
}

// A click at map point (50, 25) asks the view to centre on (320, 160); the
// frame shows the map and the outline where the view went.
TEST_F(AreaMapTest, MapViewScaleClickCentresTheView)
{
    Open();
    EXPECT_EQ(m_pView->GetMapOrigin(), CPoint(0, 0));
    EXPECT_EQ(m_pView->ControlToWorld(CPoint(50, 25)), CPoint(320, 160));
    ClickMap(50, 25);
    const CSize v = ViewSize();
    EXPECT_EQ(m_pView->GetRequestedPosition(), CPoint(320 - v.cx / 2, 160 - v.cy / 2));
    const CPoint tl = m_pView->GetViewTopLeft();
    EXPECT_EQ(tl, ViewPosition());
    const std::vector<uint32_t> px = Frame(m_pMap);
    const CPoint o = OnMap(CUIControlButtonMapView::ToMap(tl.x), CUIControlButtonMapView::ToMap(tl.y));
    bool bOutline = false;
    for (int32_t d = -1; d <= 1; d++)
        bOutline = bOutline || At(px, o.x + d, o.y + 20) == kOutline || At(px, o.x + 20, o.y + d) == kOutline;
    EXPECT_TRUE(bOutline);
    const CPoint far = OnMap(300, 230);
    EXPECT_NE(At(px, far.x, far.y), kOutline);
    EXPECT_NE(At(px, far.x, far.y), 0u) << "the map is drawn";
}

// An area narrower than the view sits at half the overhang: m / 2 with m
// negative, centring the area in the view.
TEST_F(AreaMapTest, MapViewScaleWideViewSitsAtHalfTheOverhang)
{
    Open(640, 480);
    ASSERT_TRUE(View().SetViewRect(CRect(0, 0, 900, 700)));
    m_pView->SetViewPosition(CPoint(100, 100));
    // m = 640 - 900 - 1 = -261 and 480 - 700 - 1 = -221: half of each.
    EXPECT_EQ(m_pView->GetViewTopLeft(), CPoint(-130, -110));
    EXPECT_EQ(m_pView->GetViewRect().Width(), 900);
}

// The night version of an area of long nights takes the day map when it
// has none of its own; without the night bit there is no map. The image
// takes the view's lighting tint.
TEST_F(AreaMapTest, MapViewScaleNightAreaTakesTheDayMap)
{
    Open();
    EXPECT_EQ(m_pView->GetTint(), View().GetMapTint(false));
    CResRef night;
    night = "OSTAR1N";
    m_pArea->SetResRef(night);
    m_pArea->SetAreaType(CGameArea::kTypeExtendedNight);
    m_pView->SetArea(m_pArea);
    EXPECT_TRUE(m_pView->HasMap());
    EXPECT_EQ(CString(m_pView->GetImageName().GetResRefStr()), "OSTAR1");
    m_pArea->SetAreaType(0);
    m_pView->SetArea(m_pArea);
    EXPECT_FALSE(m_pView->HasMap());
}

// Dragging the view rectangle moves it by the pointer's travel, keeping
// the grab offset rather than centring on the pointer.
TEST_F(AreaMapTest, MapViewDragKeepsTheGrabOffset)
{
    Open();
    m_pView->SetViewPosition(CPoint(0, 0));
    ASSERT_EQ(m_pView->GetViewTopLeft(), CPoint(0, 0));
    const CPoint a = OnMap(10, 10), b = OnMap(30, 20);
    Pump({sdl_events::Motion(a.x, a.y), Press(SDL_MOUSEBUTTONDOWN, a.x, a.y)});
    EXPECT_TRUE(m_pView->IsDragging());
    EXPECT_EQ(m_pView->GetGrabOffset(), CPoint(64, 64));
    Pump({sdl_events::Motion(b.x, b.y)});
    Pump({Press(SDL_MOUSEBUTTONUP, b.x, b.y)});
    EXPECT_EQ(m_pView->GetViewTopLeft(), CPoint(128, 64));
    EXPECT_FALSE(m_pView->IsDragging());
}

// A right click on an unexplored point, or with notes hidden, does nothing;
// a note is added, edited with its text unchanged (kept as it was) and
// deleted; a colour "FLAG1" has no sequence for cannot be drawn or clicked.
TEST_F(AreaMapTest, MapNotePanelAddEditDelete)
{
    Open();
    CAreaVisibility& vis = m_pArea->GetVisibility();
    vis.ClearCellExplored(vis.PointToCell(CPoint(ToAreaPoint(100), ToAreaPoint(100))));
    ClickMap(100, 100, SDL_BUTTON_RIGHT);
    EXPECT_EQ(m_pMap->GetPopupCount(), 0) << "unexplored";
    m_pGame->SetShowMapNotes(false);
    ClickMap(40, 40, SDL_BUTTON_RIGHT);
    EXPECT_EQ(m_pMap->GetPopupCount(), 0) << "notes hidden";
    m_pGame->SetShowMapNotes(true);

    const int nBefore = Notes().GetCount();
    WriteNote(150, 150, "GLAIVE cache");
    EXPECT_EQ(m_pMap->GetPopupCount(), 0);
    ASSERT_EQ(Notes().GetCount(), nBefore + 1);
    const int nLast = nBefore;
    const uint32_t nStrref = Notes().GetNote(nLast).Strref();
    EXPECT_GE(nStrref, 3000000u);
    EXPECT_EQ(CGameAreaNotes::NoteText(nStrref), "GLAIVE cache");
    const int32_t nId = Notes().GetNote(nLast).m_nId;
    EXPECT_GE(nId, 11);

    // The same cell opens the note; Return with the text unchanged keeps it.
    ClickMap(145, 145, SDL_BUTTON_RIGHT);  // the same cell, not a double click
    ASSERT_EQ(m_pMap->GetTopPopupId(), CScreenMap::kNotePanel);
    EXPECT_EQ(Editor()->GetText(), "GLAIVE cache");
    EXPECT_EQ(Notes().GetEditedNoteId(), nId);
    KeyDown(SDLK_RETURN);
    ASSERT_EQ(Notes().GetCount(), nBefore + 1);
    EXPECT_EQ(Notes().GetNote(nLast).Strref(), nStrref) << "not rewritten";
    EXPECT_EQ(Notes().GetNote(nLast).m_nId, nId);

    // The colours: "FLAG1" has three sequences, so flags 7-11 are unusable.
    // Drawn, the note's marker shows and takes the right click itself.
    Frame(m_pMap);
    const CPoint ptMarker = OnMap(150, 150);
    CUIControlBase* pMarker = m_pMap->GetManager()->GetPanel(CScreenMap::kMapPanel)->GetControl(uint32_t(nId));
    ASSERT_NE(pMarker, nullptr);
    EXPECT_TRUE(pMarker->IsActive());
    Click(ptMarker.x, ptMarker.y, SDL_BUTTON_RIGHT);
    ASSERT_EQ(m_pMap->GetTopPopupId(), CScreenMap::kNotePanel);
    EXPECT_EQ(Editor()->GetText(), "GLAIVE cache");
    CUIPanel* pNotes = m_pMap->GetManager()->GetPanel(CScreenMap::kNotePanel);
    auto* pUsable = dynamic_cast<CUIControlButtonMapNoteFlag*>(pNotes->GetControl(5));
    auto* pNone = dynamic_cast<CUIControlButtonMapNoteFlag*>(pNotes->GetControl(7));
    ASSERT_NE(pUsable, nullptr);
    ASSERT_NE(pNone, nullptr);
    EXPECT_TRUE(pUsable->IsUsableFlag());
    EXPECT_FALSE(pNone->IsUsableFlag());
    EXPECT_FALSE(pNone->Render(true));
    EXPECT_FALSE(pNone->OnLButtonDown(CPoint(0, 0)));
    const CPoint f = pNotes->GetPosition();
    Click(f.x + 20 + 24 * 1 + 4, f.y + 244);
    EXPECT_EQ(Notes().GetPendingColour(), 1);
    EXPECT_TRUE(pUsable->IsSelected());

    // Delete.
    Click(f.x + 225, f.y + 275);
    EXPECT_EQ(m_pMap->GetPopupCount(), 0);
    EXPECT_EQ(Notes().GetCount(), nBefore);
    EXPECT_EQ(m_pMap->GetManager()->GetPanel(CScreenMap::kMapPanel)->GetControl(uint32_t(nId)), nullptr);
}

// The notes toggle hides the markers with the game's flag and shows them
// again; a double click on the map returns to the world screen.
TEST_F(AreaMapTest, MapNotePanelToggleAndDoubleClick)
{
    Open();
    WriteNote(150, 150, "OSTAR1 well");
    Frame(m_pMap);
    const int32_t nId = Notes().GetNote(Notes().GetCount() - 1).m_nId;
    CUIControlBase* pMarker = m_pMap->GetManager()->GetPanel(CScreenMap::kMapPanel)->GetControl(uint32_t(nId));
    ASSERT_NE(pMarker, nullptr);
    EXPECT_TRUE(pMarker->IsActive());
    ClickMap(35, 285);
    EXPECT_FALSE(m_pGame->GetShowMapNotes());
    EXPECT_FALSE(pMarker->IsActive());
    ClickMap(46, 288);  // far enough from the first click not to make a double click
    EXPECT_TRUE(m_pGame->GetShowMapNotes());
    EXPECT_TRUE(pMarker->IsActive());

    const CPoint p = OnMap(200, 50);
    Pump({sdl_events::Motion(p.x, p.y), Press(SDL_MOUSEBUTTONDOWN, p.x, p.y), Press(SDL_MOUSEBUTTONUP, p.x, p.y),
          Press(SDL_MOUSEBUTTONDOWN, p.x, p.y)});
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pMap));
    Pump({Press(SDL_MOUSEBUTTONUP, p.x, p.y)});
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld));
}

// A left press held over 10 ticks in place acts as a right click.
TEST_F(AreaMapTest, MapNotePanelLongPressOpensIt)
{
    Open();
    const CPoint p = OnMap(60, 60);
    CTimerWorld& clock = m_pGame->GetWorldTimer();
    Pump({sdl_events::Motion(p.x, p.y), Press(SDL_MOUSEBUTTONDOWN, p.x, p.y)});
    clock.SetGameTime(clock.GetGameTime() + 11);
    Pump({Press(SDL_MOUSEBUTTONUP, p.x + 3, p.y + 3)});
    EXPECT_EQ(m_pMap->GetTopPopupId(), CScreenMap::kNotePanel);
    EXPECT_EQ(Notes().GetEditedNoteId(), -1);
    EXPECT_TRUE(Notes().GetNewNoteFlag());
}

// Pick mode without permission refuses an unexplored point; a pick whose
// creature is gone only ends the mode and returns to the world screen.
TEST_F(AreaMapTest, MapPickModeRefusesUnexploredAndSurvivesAGoneCreature)
{
    Open();
    CAreaVisibility& vis = m_pArea->GetVisibility();
    const CPoint ptDark(ToAreaPoint(200), ToAreaPoint(200));
    vis.ClearCellExplored(vis.PointToCell(ptDark));
    m_pMap->SetPickMode(m_pMember->GetId(), 7, false);
    ClickMap(200, 200);
    EXPECT_TRUE(m_pMap->IsPickMode());
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pMap));

    m_pMap->SetPickMode(0x7FFF0000, 7, true);
    ClickMap(200, 200);
    EXPECT_FALSE(m_pMap->IsPickMode());
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld));
    EXPECT_FALSE(CAreaVisibility::IsTileExplored(vis.GetCellValue(vis.PointToCell(ptDark))));

    // With a creature the point is revealed.
    m_pWorld->SelectEngine(m_pMap);
    m_pMap->SetPickMode(m_pMember->GetId(), 7, true);
    ClickMap(200, 200);
    EXPECT_FALSE(m_pMap->IsPickMode());
    EXPECT_TRUE(CAreaVisibility::IsTileExplored(vis.GetCellValue(vis.PointToCell(ptDark))));
}

// Up then Right scroll 14 on both axes a frame; letting Up go goes on right
// at 20. A portrait's double click centres the map on its member.
TEST_F(AreaMapTest, AreaMapScreenKeysScrollAndCentre)
{
    Open();
    m_pView->SetViewPosition(CPoint(400, 400));
    const CPoint a = m_pView->GetViewTopLeft();
    KeyDown(SDLK_UP);
    KeyDown(SDLK_RIGHT);
    EXPECT_EQ(m_pMap->GetScrollDirection(), 1);
    m_pMap->TimerSynchronousUpdate();
    EXPECT_EQ(m_pView->GetViewTopLeft(), CPoint(a.x + 14, a.y - 14));
    KeyUp(SDLK_UP);
    EXPECT_EQ(m_pMap->GetScrollDirection(), 2);
    m_pMap->TimerSynchronousUpdate();
    EXPECT_EQ(m_pView->GetViewTopLeft(), CPoint(a.x + 34, a.y - 14));
    KeyUp(SDLK_RIGHT);
    EXPECT_EQ(m_pMap->GetScrollDirection(), 8);

    // While redraws are pending a move is only recorded; the next drawn
    // frame applies it.
    g_nControlRedrawFrames = 2;
    m_pView->InvalidateRect(nullptr);
    m_pView->SetViewPosition(CPoint(600, 500));
    EXPECT_EQ(m_pView->GetViewTopLeft(), CPoint(a.x + 34, a.y - 14));
    Frame(m_pMap);
    EXPECT_EQ(m_pView->GetViewTopLeft(), CPoint(600, 500));

    g_nControlRedrawFrames = 0;
    CUIPanel* pPortraits = m_pMap->GetManager()->GetPanel(1);
    const CPoint p(pPortraits->GetPosition().x + 10, pPortraits->GetPosition().y + 10);
    Pump({sdl_events::Motion(p.x, p.y), Press(SDL_MOUSEBUTTONDOWN, p.x, p.y), Press(SDL_MOUSEBUTTONUP, p.x, p.y),
          Press(SDL_MOUSEBUTTONDOWN, p.x, p.y), Press(SDL_MOUSEBUTTONUP, p.x, p.y)});
    const CSize v = ViewSize();
    EXPECT_EQ(m_pView->GetRequestedPosition(), CPoint(200 - v.cx / 2, 200 - v.cy / 2));
}

// "Pausing Map" 0 starts a stopped clock unless the world screen is paused;
// Escape closes the note panel, a second Escape returns to the world
// screen; in the third campaign the world-map button is disabled.
TEST_F(AreaMapTest, AreaMapScreenKeysClockEscapeAndWorldMap)
{
    Open();
    CTimerWorld& clock = m_pGame->GetWorldTimer();
    m_pGame->GetOptions().m_bPausingMap = 0;
    m_pMap->SelectEngine(m_pWorld);
    clock.StopTime();
    m_pWorld->SelectEngine(m_pMap);
    EXPECT_TRUE(clock.IsActive());
    m_pMap->SelectEngine(m_pWorld);
    m_pWorld->TogglePauseGame(0, 1, 0);
    ASSERT_TRUE(m_pWorld->IsPaused());
    m_pWorld->SelectEngine(m_pMap);
    EXPECT_FALSE(clock.IsActive()) << "the player's pause holds";
    m_pMap->SelectEngine(m_pWorld);
    m_pWorld->TogglePauseGame(0, 1, 0);
    m_pWorld->SelectEngine(m_pMap);

    ClickMap(150, 150, SDL_BUTTON_RIGHT);
    ASSERT_EQ(m_pMap->GetTopPopupId(), CScreenMap::kNotePanel);
    KeyDown(SDLK_ESCAPE);
    EXPECT_EQ(m_pMap->GetPopupCount(), 0);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pMap));
    KeyUp(SDLK_ESCAPE);
    KeyDown(SDLK_ESCAPE);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld));

    auto* pButton = dynamic_cast<CUIControlButton*>(
        m_pMap->GetManager()->GetPanel(CScreenMap::kMapPanel)->GetControl(CScreenMap::kWorldMapButton));
    ASSERT_NE(pButton, nullptr);
    m_pWorld->SelectEngine(m_pMap);
    EXPECT_TRUE(pButton->IsEnabled());
    m_pGame->SetThirdCampaign(1);
    m_pMap->SelectEngine(m_pWorld);
    m_pWorld->SelectEngine(m_pMap);
    EXPECT_FALSE(pButton->IsEnabled());
    m_pGame->SetThirdCampaign(0);
    m_pMap->SelectEngine(m_pWorld);
    m_pWorld->SelectEngine(m_pMap);
    ClickMap(5, 285);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetWorldMapScreen()));
    EXPECT_EQ(m_pApp->GetWorldMapScreen()->GetTravelDirection(), 8);
}

}  // namespace

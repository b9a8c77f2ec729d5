// The world map's travel: its set-up, the route's time, the encounter rolls
// and the click on a destination; and its view: the origin's clamps and
// centring, the icon hit test, the marker, the edge zones and what it draws.
// Maps come from the world-map writer; the generator is seeded.

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/install/worldmap_resources.h"
#include "game/WorldMap.h"
#include "game/state_fixture.h"
#include "game/wmp_writer.h"
#include "multiplayer/MultiplayerMessages.h"
#include "resource/Res.h"
#include "screens/world/ScreenWorld.h"
#include "screens/worldmap/ScreenWorldMap.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"
#include "video/gl_context.h"
#include "ui/ui_fixture.h"

namespace {

namespace wr = worldmap_resources;

constexpr uint32_t kTravelUnit = 18000;
constexpr uint32_t kShown = CWorldMapAreaEntry::kVisible | CWorldMapAreaEntry::kReachable;

std::vector<uint32_t> s_mapFrame;  // the screen at the last present
void KeepMapFrame()
{
    s_mapFrame = glctx::ReadBack(0, 0, 1024, 768, 768);
}

CResRef MapRef(const char* psz)
{
    CResRef r;
    r = psz;
    return r;
}

class WorldMapTest : public GameOnScreenTest {
protected:
    void SetUp() override
    {
        GameOnScreenTest::SetUp();
        ASSERT_TRUE(glctx::Open(1024, 768));
        glctx::StartDrawLayer(1024, 768);
        if (CVidMode* pVidMode = *m_pApp->GetVideoModeMember())
            pVidMode->SetWindowSize(1024, 768);
        // The labels go back to the UI's projection: the same as the window's.
        DrawSetOrtho(0, 1024, 768, 0, 0);
        DrawSetWindowProjection();
        MakeParty({0});
        m_pMap = m_pApp->GetWorldMapScreen();
        m_pMap->EngineGameInit();
        m_pArea->SetHeaderFlags(1);  // no auto-save unless a test wants one
        LoadMap(wr::StartingWorldMap());
        StandAt("OSTAR1", -1);
        srand(7);
    }

    void TearDown() override
    {
        if (m_pApp != nullptr && m_pApp->GetNetwork().IsSessionOpen())
            m_pApp->GetNetwork().CloseSession(true);
        DrawShutdown();
        GameOnScreenTest::TearDown();
    }

    void LoadMap(const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(m_pGame->GetWorldMap().ReadFromData(bytes.data(), uint32_t(bytes.size())));
    }
    void StandAt(const char* pszArea, int32_t nLink)
    {
        m_pGame->GetGameMode().m_modeArea = MapRef(pszArea);
        m_pGame->GetGameMode().m_nModeValue = nLink;
    }
    // A picture of map 0 in place of the installation's, by name.
    static void PutPicture(const char* pszName, int32_t nType, const std::vector<uint8_t>& bytes)
    {
        CRes* pRes = GetResObject(MapRef(pszName), nType, true);
        ASSERT_NE(pRes, nullptr);
        pRes->SetData(const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size()), 0, true);
    }
    CWorldMapAreaEntry& Area(uint32_t n) { return m_pGame->GetWorldMap().GetArea(0, n); }
    CWorldMapLinkEntry& Link(uint32_t n) { return m_pGame->GetWorldMap().GetLink(0, n); }
    void Travel(int32_t nMode = 1, int32_t nDirection = 4, uint8_t bInitiator = 1)
    {
        m_pMap->SetupForTravel(uint8_t(nMode), nDirection, bInitiator);
    }
    std::string Position() const
    {
        return std::string(m_pGame->GetGameMode().m_modeArea.GetResRefStr()) + " " +
               std::to_string(m_pGame->GetGameMode().m_nModeValue);
    }

    // A line of areas 0 - 1 - 2 (east and back) and a lone area 3; link 0
    // is 0 to 1 (distance a), 1 is 1 to 2 (distance b), 2 is 1 to 0, 3 is 2
    // to 1. Links to the right carry the encounters.
    static std::vector<uint8_t> Line(uint32_t a, uint32_t b, uint32_t nChance = 0,
                                     std::vector<std::string> encounters = {})
    {
        wmp_writer::Page page;
        page.areas.resize(4);
        const char* names[4] = {"OSTWEST", "OSTMID", "OSTEAST", "OSTLONE"};
        for (int i = 0; i < 4; i++) {
            page.areas[size_t(i)].name = names[i];
            page.areas[size_t(i)].x = 100 * i;
        }
        auto link = [&](uint32_t to, uint32_t d, bool bRight) {
            wmp_writer::Link l;
            l.to = to, l.distance = d;
            if (bRight) {
                l.chance = nChance;
                for (size_t i = 0; i < encounters.size() && i < 5; i++)
                    l.encounters[i] = encounters[i];
            }
            return l;
        };
        page.areas[0].east = {link(1, a, true)};
        page.areas[1].west = {link(0, a, false)};
        page.areas[1].east = {link(2, b, true)};
        page.areas[2].west = {link(1, b, false)};
        return wmp_writer::Write({page});
    }

    CScreenWorldMap* m_pMap = nullptr;
};

using WorldMapSetup = WorldMapTest;
using TravelTimeRule = WorldMapTest;
using TravelEncounterRoll = WorldMapTest;
using TravelDestinationClick = WorldMapTest;
using MapViewGeometry = WorldMapTest;
using MapIconHitTest = WorldMapTest;
using MapDrawIcons = WorldMapTest;

}  // namespace

// ---- Set-up

TEST_F(WorldMapSetup, ChoosesThePanelCopiesThePositionAndRevealsByTheExitEdge)
{
    Travel(1, 12, 1);  // east: the cave (west of the yard) stays hidden
    EXPECT_EQ(Area(3).m_dwFlags & kShown, 0u);
    EXPECT_TRUE(m_pMap->GetManager()->GetPanel(0)->IsActive());
    EXPECT_FALSE(m_pMap->GetManager()->GetPanel(1)->IsActive());
    EXPECT_EQ(m_pMap->GetIconRects().size(), wr::kStartingAreas);
    EXPECT_EQ(m_pMap->GetAreaName(), MapRef("OSTAR1"));
    EXPECT_EQ(m_pMap->GetLinkIndex(), -1);
    EXPECT_TRUE(m_pMap->CanChooseDestination());

    Travel(0, 4, 0);  // a view reveals nothing
    EXPECT_EQ(Area(3).m_dwFlags & kShown, 0u);
    EXPECT_FALSE(m_pMap->CanChooseDestination());
    StandAt("OSTAR1", 0);  // on a link: nothing either
    Travel(1, 4, 1);
    EXPECT_EQ(Area(3).m_dwFlags & kShown, 0u);
    StandAt("OSTAR1", -1);
    Travel(1, 4, 1);
    EXPECT_EQ(Area(3).m_dwFlags & kShown, kShown);

    // A session shows panel 1 with its chat.
    OpenSession(0);
    Travel(1, 4, 1);
    EXPECT_FALSE(m_pMap->GetManager()->GetPanel(0)->IsActive());
    EXPECT_TRUE(m_pMap->GetManager()->GetPanel(1)->IsActive());

    m_pMap->EndTravel(1);
    EXPECT_TRUE(m_pMap->GetIconRects().empty());
    EXPECT_FALSE(m_pMap->GetManager()->GetPanel(1)->IsActive());
}

TEST_F(WorldMapSetup, IconRectanglesFollowTheFrameAndWidenForTheCaption)
{
    Travel();
    // The cave has no caption: the 16 x 16 frame around its centre.
    EXPECT_EQ(m_pMap->GetIconRects()[3], CRect(12, 192, 28, 208));
    // The yard's caption is wider than the icon: both sides grow by half
    // the excess and one, the bottom by the font's height and two.
    CVidFont font;
    font.SetResRef(MapRef("FLOATTXT"));
    const int32_t nWidth = font.GetStringWidth("Ostrel Yard", 0x1000);
    ASSERT_GT(nWidth, 16);
    const int32_t nGrow = ((nWidth - 16) >> 1) + 1;
    EXPECT_EQ(m_pMap->GetIconRects()[0], CRect(92 - nGrow, 72, 108 + nGrow, 88 + font.GetFontHeight() + 2));
}

// ---- Travel time

TEST_F(TravelTimeRule, SumsTheRouteAndHalvesTheStandingLink)
{
    LoadMap(Line(2, 3));
    struct Case {
        const char* pszLabel;
        int32_t nLink;   // standing link, -1 in OSTWEST
        int32_t nTarget;
        int64_t nTime;
    };
    const Case cases[] = {
        {"own area", -1, 0, 0},
        {"one link", -1, 1, 2 * kTravelUnit},
        {"two links", -1, 2, 5 * kTravelUnit},
        {"no route", -1, 3, -1},
        {"on the link, its origin", 0, 0, kTravelUnit},
        {"on the link, its end", 0, 1, kTravelUnit},
        {"on the link, beyond", 0, 2, kTravelUnit + 3 * kTravelUnit},
        {"on its reverse, back", 2, 0, kTravelUnit},
        {"a link beyond the map", 99, 1, -1},
        {"a negative link", -7, 1, -1},
        {"a target beyond the map", -1, 40, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszLabel);
        StandAt("OSTWEST", c.nLink);
        Travel();
        EXPECT_EQ(m_pMap->GetTravelTime(c.nTarget), c.nTime);
    }
    StandAt("NOWHERE", -1);
    Travel();
    EXPECT_EQ(m_pMap->GetTravelTime(1), -1);
}

TEST_F(TravelTimeRule, LongLinksAreKeptAtTheThirtyTwoBitMaximum)
{
    LoadMap(Line(0xFFFFFFFF, 0x10000));
    StandAt("OSTWEST", -1);
    Travel();
    EXPECT_EQ(m_pMap->GetTravelTime(1), int64_t(UINT32_MAX));
    EXPECT_EQ(m_pMap->GetTravelTime(2), int64_t(UINT32_MAX));
    // The journey hands the same kept time over.
    m_pMap->TravelToMapArea(2);
    EXPECT_EQ(m_pMap->GetLastArrival().m_nTime, int64_t(UINT32_MAX));
}

// ---- Encounters

TEST_F(TravelEncounterRoll, CandidatesAndChancesDecide)
{
    struct Case {
        const char* pszLabel;
        uint32_t nChance;
        std::vector<std::string> encounters;
        bool bSome;      // some trips meet an encounter
        bool bAll;       // every trip does
    };
    const Case cases[] = {
        {"no names", 250, {}, false, false},
        {"only loaded areas", 250, {"OSTAR1", "", "OSTAR1"}, false, false},
        {"chance 100", 100, {"OSTAMB01"}, true, false},
        {"chance 101", 101, {"OSTAMB01"}, true, true},
        {"chance 0", 0, {"OSTAMB01"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszLabel);
        int nMet = 0;
        constexpr int kTrips = 600;
        for (int i = 0; i < kTrips; i++) {
            LoadMap(Line(1, 1, c.nChance, c.encounters));
            StandAt("OSTWEST", -1);
            Travel();
            m_pMap->TravelToMapArea(1);
            nMet += m_pMap->GetLastArrival().m_nDirection == CScreenWorldMap::kNoEdge &&
                            m_pMap->GetLastArrival().m_bCentre == 1
                        ? 1
                        : 0;
        }
        EXPECT_EQ(nMet > 0, c.bSome) << nMet;
        EXPECT_EQ(nMet == kTrips, c.bAll) << nMet;
    }
}

TEST_F(TravelEncounterRoll, HighChancesFallByAHundredAfterEachEncounter)
{
    LoadMap(Line(2, 2, 250, {"OSTAMB01"}));
    const uint32_t expected[] = {150, 50};
    for (uint32_t nAfter : expected) {
        StandAt("OSTWEST", -1);
        Travel();
        m_pMap->TravelToMapArea(1);
        EXPECT_EQ(m_pMap->GetLastArrival().m_bCentre, 1);
        EXPECT_EQ(Link(0).m_nEncounterChance, nAfter);
        // The party stands on the link, half way: the ambush's area.
        EXPECT_EQ(Position(), "OSTAMB01 0");
        EXPECT_EQ(m_pMap->GetLastArrival().m_nTime, int64_t(kTravelUnit));
        EXPECT_EQ(m_pMap->GetLastArrival().m_entrance.GetLength(), 0);
    }
    // 50 now: a journey may or may not meet one; the chance stays.
    for (int i = 0; i < 40; i++) {
        StandAt("OSTWEST", -1);
        Travel();
        m_pMap->TravelToMapArea(1);
    }
    EXPECT_EQ(Link(0).m_nEncounterChance, 50u);
}

TEST_F(TravelEncounterRoll, TheBountyRollTurnsTheLastTwoCharactersIntoTen)
{
    m_pGame->SetReputation(1, 0);  // the bounty table's row 1: 35 in a hundred
    ASSERT_EQ(m_pGame->GetRules().GetBountyChance(uint16_t(m_pGame->GetReputation())), 35);
    for (const char* pszName : {"OSTAMB01", "A"}) {
        SCOPED_TRACE(pszName);
        const std::string plain = pszName;
        const std::string bounty = plain.size() >= 2 ? plain.substr(0, plain.size() - 2) + "10" : plain;
        int nPlain = 0, nBounty = 0;
        for (int i = 0; i < 80; i++) {
            LoadMap(Line(1, 1, 101, {pszName}));
            StandAt("OSTWEST", -1);
            Travel();
            m_pMap->TravelToMapArea(1);
            const std::string got(m_pMap->GetLastArrival().m_area.GetResRefStr());
            nPlain += got == plain ? 1 : 0;
            nBounty += got == bounty && plain != bounty ? 1 : 0;
        }
        EXPECT_EQ(nPlain + nBounty, 80);
        EXPECT_GT(nPlain, 0);
        if (plain != bounty)
            EXPECT_GT(nBounty, 0);
    }
}

// ---- The click

TEST_F(TravelDestinationClick, OwnAreaEndsWithoutAJourneyAndOthersTravel)
{
    m_pArea->SetHeaderFlags(0);  // saving allowed
    m_pGame->SetSaveName("default");
    m_pApp->SelectEngine(m_pMap);
    Travel(1, 12, 1);
    const size_t nSent = m_pApp->GetMultiplayerMessages().GetSentTravelRequests().size();
    m_pMap->TravelToMapArea(0);
    EXPECT_EQ(m_pMap->GetLastArrival().m_nCount, 0);
    EXPECT_STREQ(m_pGame->GetSaveName(), "default");
    EXPECT_EQ(Position(), "OSTAR1 -1");
    EXPECT_TRUE(m_pMap->GetIconRects().empty());
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pApp->GetWorldScreen()));
    // Travel off is told (nothing was travelled).
    EXPECT_EQ(m_pApp->GetMultiplayerMessages().GetSentTravelRequests().size(), nSent + 1);
    EXPECT_EQ(std::string(m_pApp->GetMultiplayerMessages().GetSentTravelRequests().back()), "select 0 0 0");

    // To the hill: a save in the auto-save slot, the position, the entrance
    // and the edge of the link's flags (bit 1: west, direction 4).
    Travel(1, 12, 1);
    m_pMap->TravelToMapArea(1);
    CString strAuto;
    EXPECT_STREQ(m_pGame->GetSaveName(), CVisGame::GetSaveSlotName(strAuto, 0));
    EXPECT_EQ(Position(), "OSTHILL -1");
    EXPECT_EQ(std::string(m_pMap->GetLastArrival().m_area.GetResRefStr()), "OSTHILL");
    EXPECT_EQ(std::string(m_pMap->GetLastArrival().m_entrance), "EXITW");
    EXPECT_EQ(m_pMap->GetLastArrival().m_nDirection, 4);
    EXPECT_EQ(m_pMap->GetLastArrival().m_nTime, int64_t(2 * kTravelUnit));
}

TEST_F(TravelDestinationClick, TheClickIsIgnoredWhereItMayNotChoose)
{
    Travel(1, 12, 1);
    Area(1).m_dwFlags = CWorldMapAreaEntry::kVisible;  // not reachable
    m_pMap->TravelToMapArea(1);
    m_pMap->TravelToMapArea(2);  // the ford is only known
    Travel(0, 8, 0);              // a view
    Area(1).m_dwFlags = kShown;
    m_pMap->TravelToMapArea(1);
    Travel(1, 12, 0);  // another player chooses
    m_pMap->TravelToMapArea(1);
    StandAt("OSTAR1", 999);  // a saved link beyond the map
    Travel(1, 12, 1);
    m_pMap->TravelToMapArea(1);
    EXPECT_EQ(m_pMap->GetLastArrival().m_nCount, 0);
    EXPECT_EQ(Position(), "OSTAR1 999");
    EXPECT_EQ(m_pMap->GetPartyMarkerPosition(), CPoint(0, 0));
}

TEST_F(TravelDestinationClick, EdgeBitsGiveTheDirection)
{
    struct Case {
        uint32_t nFlags;
        int32_t nDirection;
    };
    const Case cases[] = {{1, 0}, {4, 8}, {8, 12}, {2, 4}, {5, 0}, {0, 10}, {16, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nFlags);
        LoadMap(Line(1, 1));
        Link(0).m_dwArrivalFlags = c.nFlags;
        std::memset(Link(0).m_szEntrance, 0, sizeof Link(0).m_szEntrance);
        StandAt("OSTWEST", -1);
        Travel();
        m_pMap->TravelToMapArea(1);
        EXPECT_EQ(m_pMap->GetLastArrival().m_nDirection, c.nDirection);
        EXPECT_EQ(m_pMap->GetLastArrival().m_entrance.GetLength(), 0);
    }
}

TEST_F(TravelDestinationClick, AClientSendsItsChoiceAndWaits)
{
    OpenSession(1);  // a client
    Travel(1, 12, 1);
    m_pMap->TravelToMapArea(1);
    const std::vector<CString>& sent = m_pApp->GetMultiplayerMessages().GetSentTravelRequests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(std::string(sent.back()), "saveload OSTHILL -1 EXITW 4 0 36000");
    EXPECT_EQ(m_pMap->IsWaiting(), 1);
    EXPECT_FALSE(m_pMap->CanChooseDestination());
    EXPECT_EQ(m_pMap->GetLastArrival().m_nCount, 0);
    EXPECT_FALSE(m_pMap->GetIconRects().empty()) << "the map stays open";
    const size_t nSent = sent.size();
    m_pMap->TravelToMapArea(1);
    EXPECT_EQ(sent.size(), nSent);
    // Closing without a journey tells the host.
    Travel(1, 12, 1);
    m_pMap->EndTravel(0);
    EXPECT_EQ(std::string(sent.back()), "cancel");
}

// ---- The view

TEST_F(MapViewGeometry, OriginClampsBothWaysAndCentres)
{
    struct Case {
        uint16_t w, h;
        int32_t nMinX, nMaxX, nMinY, nMaxY;
    };
    const Case cases[] = {{800, 600, 0, 160, 0, 200}, {300, 200, -340, 0, -200, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const std::string name = "WMTEST" + std::to_string(c.w);
        PutPicture(name.c_str(), RES_TYPE_MOS, uitest::SolidMosaic(c.w, c.h, 0x404040));
        m_pGame->GetWorldMap().GetMap(0).m_background = MapRef(name.c_str());
        Travel();
        ASSERT_EQ(m_pMap->MapSize().cx, c.w);
        ASSERT_EQ(m_pMap->MapSize().cy, c.h);
        for (const CPoint& pt : {CPoint(-5000, -5000), CPoint(5000, 5000), CPoint(-5000, 5000)}) {
            m_pMap->SetViewOrigin(pt);
            const CPoint o = m_pMap->GetViewOrigin();
            EXPECT_TRUE(o.x == c.nMinX || o.x == c.nMaxX) << o.x;
            EXPECT_TRUE(o.y == c.nMinY || o.y == c.nMaxY) << o.y;
        }
        m_pMap->SetViewOrigin(CPoint(-100, -50));
        if (c.w == 300) {
            EXPECT_EQ(m_pMap->GetViewOrigin(), CPoint(-100, -50));
            m_pMap->CenterOnParty();
            EXPECT_EQ(m_pMap->GetViewOrigin(), CPoint(-170, -100));
        } else {
            EXPECT_EQ(m_pMap->GetViewOrigin(), CPoint(0, 0));
            // The yard at (100, 80) in the middle where the map allows.
            m_pMap->CenterOnParty();
            EXPECT_EQ(m_pMap->GetViewOrigin(), CPoint(0, 0));
            m_pMap->ScrollStep(3);
            EXPECT_EQ(m_pMap->GetViewOrigin(), CPoint(14, 14));
            m_pMap->SetDragging(1);
            m_pMap->ScrollStep(3);
            EXPECT_EQ(m_pMap->GetViewOrigin(), CPoint(14, 14));
            m_pMap->SetDragging(0);
        }
    }
}

TEST_F(MapViewGeometry, MarkerStandsOnTheAreaOrTheLinkMidpoint)
{
    wmp_writer::Page page;
    page.areas.resize(2);
    page.areas[0].name = "OSTWEST", page.areas[0].x = 100, page.areas[0].y = 40;
    page.areas[1].name = "AR2626", page.areas[1].x = 301, page.areas[1].y = 61;
    wmp_writer::Link l;
    l.to = 1;
    page.areas[0].east = {l};
    LoadMap(wmp_writer::Write({page}));
    struct Case {
        const char* pszArea;
        int32_t nLink;
        CPoint pt;
    };
    const Case cases[] = {{"OSTWEST", 0, CPoint(200, 50)}, {"OSTWEST", -1, CPoint(100, 40)},
                          {"NOWHERE", -1, CPoint(301, 61)}, {"", -1, CPoint(0, 0)}, {"OSTWEST", 5, CPoint(0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszArea);
        StandAt(c.pszArea, c.nLink);
        Travel();
        EXPECT_EQ(m_pMap->GetPartyMarkerPosition(), c.pt);
    }
}

TEST_F(MapViewGeometry, EdgeZonesSetTheScrollDirection)
{
    const int32_t W = g_draw.nUIWidth, H = g_draw.nUIHeight;
    struct Case {
        int32_t x, y, nDirection;
    };
    const Case cases[] = {{0, 0, 7},      {W - 1, H / 2, 2}, {W / 2, H / 2, 8}, {0, H / 2, 6},  {0, H - 1, 5},
                          {W - 1, 0, 1},  {W - 1, H - 1, 3}, {W / 2, 0, 0},     {W / 2, H - 1, 4}, {W - 2, 0, 1}};
    for (const Case& c : cases) {
        m_pMap->UpdateEdgeScroll(c.x, c.y);
        EXPECT_EQ(m_pMap->GetScrollDirection(), c.nDirection) << c.x << "," << c.y;
    }
}

TEST_F(MapIconHitTest, ALaterIconWinsOnlyWhenReachable)
{
    wmp_writer::Page page;
    page.areas.resize(2);
    page.areas[0].name = "OSTWEST", page.areas[0].x = 100, page.areas[0].y = 100;
    page.areas[1].name = "OSTMID", page.areas[1].x = 106, page.areas[1].y = 104;
    LoadMap(wmp_writer::Write({page}));
    StandAt("OSTWEST", -1);
    struct Case {
        uint32_t nFirst, nSecond;
        int32_t nHit;
    };
    const Case cases[] = {{kShown, kShown, 1}, {kShown, CWorldMapAreaEntry::kVisible, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        Area(0).m_dwFlags = c.nFirst;
        Area(1).m_dwFlags = c.nSecond;
        Travel();
        const CPoint o = m_pMap->GetViewOrigin();
        EXPECT_EQ(m_pMap->GetAreaAtPoint(CPoint(104 - o.x, 104 - o.y)), c.nHit);
        EXPECT_EQ(m_pMap->GetAreaAtPoint(CPoint(95 - o.x, 95 - o.y)), 0);
        EXPECT_EQ(m_pMap->GetAreaAtPoint(CPoint(300 - o.x, 300 - o.y)), -1);
    }
}

TEST_F(MapDrawIcons, IconsInTheirStatesAndTheMarker)
{
    // Four frames only: hovered, the reachable frame shows.
    for (uint16_t nFrames : {uint16_t(6), uint16_t(4)}) {
        SCOPED_TRACE(nFrames);
        const std::string name = "WMICON" + std::to_string(nFrames);
        PutPicture(name.c_str(), RES_TYPE_BAM, wr::IconCells(nFrames));
        m_pGame->GetWorldMap().GetMap(0).m_iconAnimation = MapRef(name.c_str());
        Travel(1, 4, 1);
        m_pMap->SetHoveredArea(1);
        m_pMap->SetViewOrigin(CPoint(0, 0));
        DrawClear();
        ASSERT_TRUE(m_pMap->DrawMap(CRect(0, 0, wr::kControlWidth, wr::kControlHeight)));
        DrawFlush();
        KeepMapFrame();
        ASSERT_EQ(s_mapFrame.size(), size_t(1024 * 768));
        const CRect r = m_pMap->MapControlRect();
        auto at = [&](int32_t x, int32_t y) { return s_mapFrame[size_t(r.top + y) * 1024 + size_t(r.left + x)] & 0xFFFFFF; };
        // The palette's words read back as they are written.
        auto rgb = [](uint32_t c) { return c; };
        EXPECT_EQ(rgb(at(100 - 6, 80 - 6)), wr::kIconColour[1]) << "the yard, visited";
        EXPECT_EQ(rgb(at(300, 360)), wr::kIconColour[2]) << "the ford, known";
        EXPECT_EQ(rgb(at(20, 200)), wr::kIconColour[0]) << "the cave, revealed";
        EXPECT_EQ(rgb(at(420 - 6, 100 - 6)), wr::kIconColour[nFrames > 4 ? 4 : 0]) << "the hill, hovered";
        EXPECT_EQ(rgb(at(100, 80)), wr::kMarkerColour) << "the party's marker";
        EXPECT_EQ(rgb(at(600, 20)), uint32_t(wr::kBackGrey) * 0x010101) << "the background";
    }
    m_pMap->EndTravel(1);
    EXPECT_FALSE(m_pMap->DrawMap(CRect(0, 0, wr::kControlWidth, wr::kControlHeight)));
}

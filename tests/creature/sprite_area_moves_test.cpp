// Creatures moved between areas: into their own area, a loaded one or one
// that is not loaded, the open cell they land on, a creature held outside
// the areas; travel regions walked to and used, with the delay of the walk;
// and the leave on foot (actions 108, 176, 276, 277): out of sight, out of
// the view, beyond it, to the view's corner, cut short. The creatures come
// from CRE resources and the areas from area files of a temporary
// installation; messages run through the game's own handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "area/AreaMoveList.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "area/view_fixture.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "script/VariableTable.h"

namespace {

constexpr uint8_t kMovesBlocked = 0, kMovesOpen = 1;
const CPoint kMovesGatePoint{120, 90};  // the entrance "OSGATE" of the area not loaded
constexpr uint16_t kMovesGateFacing = 4;

CPoint MovesCellOf(const CPoint& pt)
{
    return CAreaSearchMap::PixelToSearchCell(pt);
}

CResRef MovesRef(const char* psz)
{
    CResRef resRef;
    resRef = psz;
    return resRef;
}

class AreaMovesTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        cre_writer::Creature c;
        c.scriptName = "OSWANDERER";
        WriteCreature("OSWANDER", c);
        // An area that is not loaded: its entrance is read from its file.
        area_writer::Area far;
        far.header.U16(0x10, 640).U16(0x12, 480);
        area_writer::Rec gate(area_writer::kSize[area_writer::kEntrances]);
        gate.Name(0, "OSGATE").Pt(0x20, uint16_t(kMovesGatePoint.x), uint16_t(kMovesGatePoint.y)).U16(0x24, kMovesGateFacing);
        far.records[area_writer::kEntrances].push_back(gate.b);
        const area_writer::Bytes bytes = area_writer::Write(far);
        WriteOverride("OSMOV9.are", std::string(bytes.begin(), bytes.end()));
        Start();
        m_pGame->SetGameLoaded(1);
    }
    void TearDown() override
    {
        if (m_pGame != nullptr)
            m_pGame->SetGameLoaded(0);
        VisGameTest::TearDown();
    }

    // A loaded area over the grid in the game's slot, every cell seen; its
    // travel regions (a box at (x, 100)-(x + 20, 120) to the area and
    // entrance named) and an entrance "OSHERE" at (300, 200).
    struct Region {
        uint16_t x;
        const char* pszDest;
        const char* pszEntrance;
    };
    CGameArea& MakeArea(const char* pszName, int nSlot, const search_bitmap::Grid& grid,
                        const std::vector<Region>& regions = {})
    {
        area_writer::Area a;
        a.header.Ref(0x08, pszName).U16(0x10, uint16_t(grid.width * 16)).U16(0x12, uint16_t(grid.height * 12));
        for (const Region& r : regions) {
            area_writer::Rec rec(area_writer::kSize[area_writer::kRegions]);
            rec.Name(0, "OSEXIT").U16(0x20, CGameTrigger::kKindTravel).Pt(0x22, r.x, 100);
            rec.Pt(0x26, uint16_t(r.x + 20), 120).Ref(0x3C, r.pszDest).Name(0x44, r.pszEntrance);
            a.records[area_writer::kRegions].push_back(rec.b);
        }
        area_writer::Rec here(area_writer::kSize[area_writer::kEntrances]);
        here.Name(0, "OSHERE").Pt(0x20, 300, 200).U16(0x24, 12);
        a.records[area_writer::kEntrances].push_back(here.b);
        CGameArea* pArea = search_bitmap::MakeSeenArea(*m_pGame, pszName, a, grid, nSlot);
        if (pArea == nullptr)
            throw std::runtime_error("the test area does not load");
        return *pArea;
    }

    // The creature of "OSWANDER.cre", standing at the point of the area
    // (in no area for null).
    CGameSprite* Enter(CGameArea* pArea, const CPoint& pt)
    {
        CGameSprite* p = LoadCreature("OSWANDER");
        EXPECT_NE(p, nullptr);
        if (pArea != nullptr) {
            p->AddToArea(pArea, pt, 0, CGameArea::kListFront);
            pArea->AdoptActor(p);
            pArea->UpdateObjectLists();
        }
        Handler().FlushQueue();
        return p;
    }

    static int16_t Run(CGameSprite& s)
    {
        s.StepCurrentAction(false);
        return s.GetLastActionResult();
    }

    CAreaMoveList& Awaiting() { return m_pGame->GetAreaMovesAwaitingLoad(); }
    CAreaMoveList& Pending() { return m_pGame->GetPendingAreaMoves(); }
};

class MoveToAreaPoint : public AreaMovesTest {};
class TravelRegionUse : public AreaMovesTest {};

// A large area whose view of 800 x 600 stands at (1000, 800): the leaving
// creature's world, with a loaded "OSMOV2" to go to.
class LeaveAreaBody : public AreaMovesTest {
protected:
    void SetUp() override
    {
        AreaMovesTest::SetUp();
        m_pThere = &MakeArea("OSMOV2", 1, search_bitmap::Grid(40, 40, kMovesOpen));
    }
    CGameArea& Stage(const char* pszName, const search_bitmap::Grid& grid, const CPoint& ptView)
    {
        CGameArea& area = MakeArea(pszName, 0, grid);
        EXPECT_TRUE(view_fixture::ActivateView(area, CRect(0, 0, 800, 600)));
        area.GetAreaView().SetViewPosition(ptView.x, ptView.y, true);
        int32_t x = 0, y = 0;
        area.GetAreaView().GetViewPosition(x, y);
        EXPECT_EQ(CPoint(x, y), ptView);
        return area;
    }
    // A creature the party sees, standing at the point, given the leave.
    CGameSprite* Leaver(CGameArea& area, const CPoint& pt, uint16_t nAction, const char* pszDest, int32_t nInt1 = 0)
    {
        CGameSprite* p = Enter(&area, pt);
        p->SetSeenByParty(8);
        CScriptAction leave(nAction, CPoint(-1, -1), nInt1, 0);
        leave.SetString1(pszDest);
        if (*pszDest != '\0') {
            leave.SetInt1(300), leave.SetInt2(200), leave.SetInt3(5);
        }
        p->SetCurrentAction(leave);
        return p;
    }
    CGameArea* m_pThere = nullptr;
};

}  // namespace

// ---- The move to an area's point

// The creature's own area, named in lower case, is a walk to the point; a
// creature in no area and not on its way anywhere is refused unless asked
// anyway.
TEST_F(MoveToAreaPoint, OwnAreaByNameWalksAndNoAreaIsRefused)
{
    CGameArea& own = MakeArea("OSMOV1", 0, search_bitmap::Grid(40, 40, kMovesOpen));
    CGameSprite* p = Enter(&own, CPoint(60, 60));
    EXPECT_EQ(p->MoveToAreaPoint("osmov1", CPoint(400, 300), 3, 0, 0, p->GetPosition()), -1);
    EXPECT_EQ(p->GetArea(), &own);
    EXPECT_TRUE(p->GetPathRequest() != nullptr || p->GetPath() != nullptr);
    EXPECT_EQ(Awaiting().GetCount() + Pending().GetCount(), 0);

    CGameSprite* q = Enter(nullptr, CPoint());
    EXPECT_EQ(q->MoveToAreaPoint("OSMOV1", CPoint(100, 100), 0, 0, 0, CPoint()), -2);
    EXPECT_EQ(q->GetArea(), nullptr);
    EXPECT_EQ(Awaiting().GetCount(), 0);
    EXPECT_EQ(q->MoveToAreaPoint("OSMOV1", CPoint(100, 100), 0, 0, 1, CPoint()), -1);
    EXPECT_EQ(q->GetArea(), &own);
}

// Into an area that is not loaded: the creature leaves its area (its queue
// with it) and waits in no area; a second move of it replaces the first.
TEST_F(MoveToAreaPoint, UnloadedAreaListsTheMoveAndASecondReplacesIt)
{
    CGameArea& own = MakeArea("OSMOV1", 0, search_bitmap::Grid(40, 40, kMovesOpen));
    CGameSprite* p = Enter(&own, CPoint(60, 60));
    const int32_t nId = p->GetId();
    p->AddAction(CScriptAction(63, CPoint(-1, -1), 5, 0));
    EXPECT_EQ(p->MoveToAreaPoint("osmov9", CPoint(200, 100), 6, 0, 0, CPoint(60, 60)), -1);
    EXPECT_EQ(p->GetArea(), nullptr);
    CGameObject* pObject = nullptr;
    ASSERT_EQ(CObjectTable::GetObject(nId, pObject), 0) << "kept while on its way";
    EXPECT_EQ(pObject, p);
    EXPECT_EQ(p->GetQueueLength(), 0);
    EXPECT_NE(p->GetFlags() & CAreaMoveList::kFlagInTransit, 0u);
    ASSERT_EQ(Awaiting().GetCount(), 1);
    EXPECT_EQ(Awaiting().GetEntries()[0].m_area, MovesRef("OSMOV9"));
    EXPECT_EQ(Awaiting().GetEntries()[0].m_ptFrom, CPoint(60, 60));

    EXPECT_EQ(p->MoveToAreaPoint("OSMOV8", CPoint(50, 50), 2, 0, 0, CPoint(60, 60)), -1);
    ASSERT_EQ(Awaiting().GetCount(), 1);
    const CAreaMoveEntry& entry = Awaiting().GetEntries()[0];
    EXPECT_EQ(entry.m_area, MovesRef("OSMOV8"));
    EXPECT_EQ(entry.m_ptDest, CPoint(50, 50));
    EXPECT_EQ(entry.m_nFacing, 2);
}

// Into a loaded area: onto the open cell nearest a blocked one, or with
// statistic 75 onto the blocked cell itself; facing at once, registered
// under its script name, the destination where it stands.
TEST_F(MoveToAreaPoint, BlockedCellWithAndWithoutStatistic75)
{
    CGameArea& own = MakeArea("OSMOV1", 0, search_bitmap::Grid(40, 40, kMovesOpen));
    search_bitmap::Grid grid(40, 40, kMovesOpen);
    grid.Fill(18, 18, 22, 22, kMovesBlocked);
    CGameArea& there = MakeArea("OSMOV2", 1, grid);
    const CPoint blocked = CAreaSearchMap::CellCentre(CPoint(20, 20));
    for (uint32_t nStat75 : {0u, 1u}) {
        SCOPED_TRACE(nStat75);
        CGameSprite* p = Enter(&own, CPoint(60, 60));
        p->GetDerivedStats().m_stat75 = nStat75;
        EXPECT_EQ(p->MoveToAreaPoint("OSMOV2", blocked, 9, 0, 0, p->GetPosition()), -1);
        ASSERT_EQ(p->GetArea(), &there);
        const CPoint cell = MovesCellOf(p->GetPosition());
        if (nStat75 != 0) {
            EXPECT_EQ(p->GetPosition(), blocked);
        } else {
            EXPECT_TRUE(cell.x < 18 || cell.x > 22 || cell.y < 18 || cell.y > 22) << cell.x << "," << cell.y;
            EXPECT_LE(std::max(std::abs(cell.x - 20), std::abs(cell.y - 20)), 4);
        }
        EXPECT_EQ(p->GetPosition(), CAreaSearchMap::CellCentre(cell));
        EXPECT_EQ(p->GetFacing(), 9);
        EXPECT_EQ(p->GetDestination(), p->GetPosition());
        const CGameVariable* pNamed = there.GetNamedObjects().Find("OSWANDERER");
        ASSERT_NE(pNamed, nullptr);
        EXPECT_EQ(pNamed->m_nValue, p->GetId());
        EXPECT_EQ(Awaiting().GetCount() + Pending().GetCount(), 0);
    }
}

// A creature held outside the areas is moved only by message: the message
// waits in the handler, and its run places it.
TEST_F(MoveToAreaPoint, KeptElsewhereMovesByMessage)
{
    CGameArea& own = MakeArea("OSMOV1", 0, search_bitmap::Grid(40, 40, kMovesOpen));
    CGameSprite* p = Enter(nullptr, CPoint());
    p->SetPersistent(true);  // one of the game's own creatures
    p->SetKeptElsewhere(true);
    EXPECT_EQ(p->MoveToAreaPoint("osmov1", CPoint(200, 150), 0, 5, 0, CPoint()), -1);
    EXPECT_EQ(p->GetArea(), nullptr);
    EXPECT_EQ(Pending().GetCount(), 0) << "not listed, for all its delay";
    ASSERT_EQ(Queued<CMessageMoveToArea>().size(), 1u);
    EXPECT_EQ(Queued<CMessageMoveToArea>()[0]->GetArea(), MovesRef("OSMOV1"));
    Handler().Update();
    EXPECT_EQ(p->GetArea(), &own);
}

// ---- Travel regions

// A region whose entrance does not exist, in a loaded destination or in
// the file of one not loaded, refuses every way through it.
TEST_F(TravelRegionUse, MissingEntranceRefused)
{
    MakeArea("OSMOV2", 1, search_bitmap::Grid(40, 40, kMovesOpen));
    CGameArea& own = MakeArea("OSMOV1", 0, search_bitmap::Grid(40, 40, kMovesOpen),
                              {{40, "OSMOV9", "OSNOGATE"}, {200, "OSMOV2", "OSNOGATE"}, {400, "OSMOV7", "OSGATE"}});
    const auto& regions = own.GetRegions();
    ASSERT_EQ(regions.size(), 3u);
    for (size_t i = 0; i < regions.size(); i++) {
        SCOPED_TRACE(i);
        CGameSprite* p = Enter(&own, CPoint(regions[i]->GetPosition().x + 8, 110));  // inside it
        p->GetAnimation().SetMoveScale(8);
        const CResRef to = regions[i]->m_destinationArea;
        EXPECT_EQ(p->UseTravelRegion(regions[i].get(), 0), -2);
        EXPECT_EQ(p->WalkToTravelRegion(to), -2);
        EXPECT_EQ(p->TravelWithDelay(to), -2);
        EXPECT_EQ(p->GetArea(), &own);
    }
    CGameSprite* p = Enter(&own, CPoint(300, 300));
    EXPECT_EQ(p->WalkToTravelRegion(MovesRef("OSMOV5")), -2) << "no region leads there";
    EXPECT_EQ(p->UseTravelRegion(p, 0), -2) << "not a region";
    EXPECT_EQ(Awaiting().GetCount() + Pending().GetCount(), 0);
}

// 10 cells from the region at a movement speed of 8: the move is listed
// behind 10 x 16 / 8 = 20 ticks, at the entrance the destination's file
// names. No speed, no move.
TEST_F(TravelRegionUse, DelayFromDistanceAndSpeed)
{
    CGameArea& own = MakeArea("OSMOV1", 0, search_bitmap::Grid(40, 40, kMovesOpen), {{40, "OSMOV9", "OSGATE"}});
    const CPoint region = MovesCellOf(own.GetRegions()[0]->GetPosition());
    CGameSprite* p = Enter(&own, CAreaSearchMap::CellCentre(CPoint(region.x + 10, region.y + 3)));
    p->GetAnimation().SetMoveScale(8);
    ASSERT_EQ(p->GetAnimation().GetMoveScale(), 8);
    EXPECT_EQ(p->TravelWithDelay(MovesRef("OSMOV9")), -1);
    ASSERT_EQ(Pending().GetCount(), 1);
    const CAreaMoveEntry& entry = Pending().GetEntries()[0];
    EXPECT_EQ(entry.m_nDelay, 20);
    EXPECT_EQ(entry.m_area, MovesRef("OSMOV9"));
    EXPECT_EQ(entry.m_ptDest, kMovesGatePoint);
    EXPECT_EQ(entry.m_nFacing, kMovesGateFacing);
    EXPECT_EQ(p->GetArea(), nullptr);

    CGameSprite* q = Enter(&own, CPoint(300, 300));
    q->GetAnimation().SetMoveScale(0);
    EXPECT_EQ(q->TravelWithDelay(MovesRef("OSMOV9")), -2);
}

// Away from the region the creature walks to it (0, the region
// remembered); standing inside it, it goes through into the loaded
// destination at the entrance.
TEST_F(TravelRegionUse, WalksToTheRegionThenThrough)
{
    CGameArea& there = MakeArea("OSMOV2", 1, search_bitmap::Grid(40, 40, kMovesOpen));
    CGameArea& own = MakeArea("OSMOV1", 0, search_bitmap::Grid(40, 40, kMovesOpen), {{40, "OSMOV2", "OSHERE"}});
    const CGameTrigger& region = *own.GetRegions()[0];
    CGameSprite* p = Enter(&own, CPoint(400, 300));
    p->SetCurrentAction(CScriptAction(22, CPoint(-1, -1), 0, 0));
    EXPECT_EQ(p->WalkToTravelRegion(MovesRef("OSMOV2")), 0);
    EXPECT_EQ(p->GetTravelRegionId(), region.GetId());
    EXPECT_EQ(p->GetArea(), &own);

    p->SetPosition(CPoint(50, 110));
    EXPECT_EQ(p->WalkToTravelRegion(MovesRef("OSMOV2")), -1);
    ASSERT_EQ(p->GetArea(), &there);
    EXPECT_EQ(MovesCellOf(p->GetPosition()), MovesCellOf(CPoint(300, 200)));
    EXPECT_EQ(p->GetFacing(), 12);
}

// ---- Leaving the area on foot

// Out of the party's sight a creature leaves on its first step: into the
// named area at once, or out of the game at its next update. A party
// member leaves the party first. Message 69 sets the leaving flag where it
// runs.
TEST_F(LeaveAreaBody, UnseenCreatureLeavesAtOnce)
{
    CGameArea& area = Stage("OSLVE1", search_bitmap::Grid(200, 200, kMovesOpen), CPoint(1000, 800));
    for (const char* pszDest : {"", "OSMOV2"}) {
        SCOPED_TRACE(pszDest);
        CGameSprite* p = Leaver(area, CPoint(1400, 1100), 108, pszDest);
        const int32_t nId = p->GetId();
        ASSERT_TRUE(m_pGame->AddCharacterToParty(nId, 0));
        p->SetSeenByParty(0);
        EXPECT_EQ(Run(*p), -1);
        EXPECT_EQ(m_pGame->GetPartySlot(nId), -1);
        EXPECT_EQ(p->GetPath(), nullptr);
        EXPECT_EQ(p->GetPathRequest(), nullptr);
        if (*pszDest != '\0') {
            ASSERT_EQ(p->GetArea(), m_pThere);
            EXPECT_EQ(MovesCellOf(p->GetPosition()), MovesCellOf(CPoint(300, 200)));
            EXPECT_EQ(p->GetFacing(), 5);
            EXPECT_FALSE(p->GetAreaExitMarker());
            continue;
        }
        // An empty destination: gone from the game at the next update.
        EXPECT_EQ(p->GetArea(), &area);
        EXPECT_NE(p->GetClearActionsRequest(), 0u);
        EXPECT_TRUE(p->GetAreaExitMarker());
        p->AIUpdate();
        CGameObject* pObject = nullptr;
        EXPECT_TRUE(CObjectTable::GetObject(nId, pObject) != 0 || pObject->GetArea() == nullptr);
    }
    CGameSprite* q = Enter(&area, CPoint(1200, 1000));
    CMessageSetLeaving(q->GetId(), q->GetId()).Run();
    EXPECT_TRUE(q->GetAreaExitMarker());
}

// Action 176 with a first integer of 2 walks for 30 steps while in view,
// and leaves on the 31st.
TEST_F(LeaveAreaBody, TimedLeaveEndsAfterItsSeconds)
{
    CGameArea& area = Stage("OSLVE1", search_bitmap::Grid(200, 200, kMovesOpen), CPoint(1000, 800));
    CGameSprite* p = Leaver(area, CPoint(1400, 1100), 176, "", 2);
    for (int nStep = 0; nStep < 30; nStep++) {
        ASSERT_EQ(Run(*p), 0) << nStep;
        ASSERT_EQ(p->GetClearActionsRequest(), 0u) << nStep;
    }
    EXPECT_EQ(Run(*p), -1);
    EXPECT_NE(p->GetClearActionsRequest(), 0u);
}

// A creature left of (and above) the view's centre heads one view beyond
// it on its side, V.left - W - 1; where that and the other side both lie
// off the area's cells, the point is clamped into the area.
TEST_F(LeaveAreaBody, LeftOfViewHeadsBeyondIt)
{
    const struct {
        const char* pszArea;
        int32_t nCells;      // the area's side in cells
        CPoint ptView, ptAt;
        CPoint ptEscape;
    } cases[] = {
        {"OSLVE1", 200, {1000, 800}, {1100, 900}, {1000 - 800 - 1, 800 - 600 - 1}},
        {"OSLVE2", 75, {0, 0}, {100, 100}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszArea);
        CGameArea& area = Stage(c.pszArea, search_bitmap::Grid(c.nCells, c.nCells, kMovesOpen), c.ptView);
        CGameSprite* p = Leaver(area, c.ptAt, 276, "");
        EXPECT_EQ(Run(*p), 0);
        EXPECT_EQ(p->GetCurrentAction().GetDest(), c.ptEscape);
        EXPECT_EQ(p->GetDestination(), c.ptEscape);
        EXPECT_EQ(p->GetCurrentAction().GetInt2(), 0);
        EXPECT_TRUE(p->GetPathRequest() != nullptr || p->GetPath() != nullptr);
    }
}

// Walled in, with no straight way to any point of the view's edges, the
// creature heads for the view's top-left corner and marks the fallback.
TEST_F(LeaveAreaBody, NoWalkableLineTakesTheViewCorner)
{
    search_bitmap::Grid grid(200, 200, kMovesBlocked);
    grid.Fill(82, 86, 92, 96, kMovesOpen);
    CGameArea& area = Stage("OSLVE1", grid, CPoint(1000, 800));
    CGameSprite* p = Leaver(area, CPoint(1400, 1100), 108, "");
    EXPECT_EQ(Run(*p), 0);
    EXPECT_EQ(p->GetCurrentAction().GetDest(), CPoint(1000, 800));
    EXPECT_EQ(p->GetCurrentAction().GetInt2(), 1);
    EXPECT_EQ(p->GetDestination(), CPoint(1000, 800));
}

// Action 108 cut short by another action: with a destination area the
// creature is moved there at once; without one nothing more happens.
TEST_F(LeaveAreaBody, InterruptedLeaveWithAndWithoutDestination)
{
    CGameArea& area = Stage("OSLVE1", search_bitmap::Grid(200, 200, kMovesOpen), CPoint(1000, 800));
    for (const char* pszDest : {"OSMOV2", ""}) {
        SCOPED_TRACE(pszDest);
        CGameSprite* p = Leaver(area, CPoint(1400, 1100), 108, pszDest);
        ASSERT_EQ(Run(*p), 0);
        ASSERT_TRUE(p->GetAreaExitMarker());
        p->SetCurrentAction(CScriptAction(63, CPoint(-1, -1), 6, 0));
        EXPECT_EQ(p->GetCurrentAction().GetActionId(), 63);
        if (*pszDest == '\0') {
            EXPECT_EQ(p->GetArea(), &area);
            EXPECT_TRUE(p->GetAreaExitMarker());
            continue;
        }
        ASSERT_EQ(p->GetArea(), m_pThere);
        EXPECT_EQ(MovesCellOf(p->GetPosition()), MovesCellOf(CPoint(300, 200)));
        EXPECT_EQ(p->GetFacing(), 5);
        EXPECT_FALSE(p->GetAreaExitMarker());
    }
}

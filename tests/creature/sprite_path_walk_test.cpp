// How a creature collects its path and walks it cell by cell: creatures with
// a probe animation over SR bitmaps, with the real path search, object table
// and message handler of a running installation. Walk is called here once
// per frame, after the search and the messages, as the update calls it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "area/GameArea.h"
#include "area/PathRequest.h"
#include "area/PathSearch.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/CreatureMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "screens/map/ScreenMap.h"
#include "screens/map/UIControlButtonMapView.h"
#include "ui/UIPanel.h"

namespace {

// Speed, footprint, flight and sounds as the test sets them. The walk sound
// of terrain t is "OSSTEPt".
class CPathWalkProbe : public CCreatureAnimation {
public:
    CPathWalkProbe() { m_animationID = 0x6000; }
    uint32_t GetPathSmooth() override { return m_nWalkMode; }
    uint8_t GetMoveType() override { return m_nMoveType; }
    uint8_t GetMoveScale() override { return m_nSpeed; }
    uint8_t GetPersonalSpace() override { return m_nSpace; }
    int32_t GetSndWalkFreq() override { return m_nStepEvery; }
    const char* GetSndWalk(char* p, int16_t nTerrain) override
    {
        std::snprintf(p, 9, "OSSTEP%d", nTerrain % 10);
        return p;
    }
    const char* GetSndArmor(char* p) override { return Empty(p); }
    const char* GetSndFall(char* p) override { return Empty(p); }
    const char* GetSndAmbient(char* p) override { return Empty(p); }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t) override
    {
        return false;
    }

    uint32_t m_nWalkMode = 0;
    uint8_t m_nMoveType = 0;
    uint8_t m_nSpeed = 16;
    uint8_t m_nSpace = 1;
    int32_t m_nStepEvery = 0;  // no footsteps unless a test asks

private:
    static const char* Empty(char* p)
    {
        p[0] = '\0';
        return p;
    }
};

CPoint PathWalkOffset(CPoint pt, int32_t dx, int32_t dy)
{
    return CPoint(pt.x + dx, pt.y + dy);
}

CPoint PathWalkCentre(CPoint cell)
{
    return CPoint(cell.x * 16 + 8, cell.y * 12 + 6);
}

uint32_t PathWalkNode(CPoint cell)
{
    return uint32_t(PathNodeIndex(cell.x, cell.y));
}

uint32_t* PathWalkNodes(const std::vector<CPoint>& cells)
{
    auto* p = new uint32_t[cells.size()];
    for (size_t i = 0; i < cells.size(); i++)
        p[i] = PathWalkNode(cells[i]);
    return p;
}

CPoint PathWalkCellOf(const CGameSprite* p)
{
    return CAreaSearchMap::PixelToSearchCell(p->GetPosition());
}

class PathWalkTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        Start();
        srand(73);
    }

    void TearDown() override
    {
        PathSearchStep();
        VisGameTest::TearDown();
    }

    // An area over the grid (terrain 1 open, 0 walls), explored and seen;
    // the game's visible area.
    CGameArea& MakeArea(const search_bitmap::Grid& grid)
    {
        CGameArea& area = search_bitmap::MakeSeenArea(*m_pGame, "OSPWLK", grid, uint16_t(grid.width * 16), uint16_t(grid.height * 12));
        return area;
    }

    // A creature at the centre of a cell, on the front list and the search
    // map (moving, unless it is made to stand).
    CGameSprite* Creature(CGameArea& area, CPoint cell, uint8_t nSpeed = 16, bool bStanding = false)
    {
        cre_writer::Creature c;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "walker");
        auto* pProbe = new CPathWalkProbe;
        pProbe->m_nSpeed = nSpeed;
        pSprite->GetAnimation().Adopt(pProbe);
        m_probes[pSprite] = pProbe;
        const CPoint pt = PathWalkCentre(cell);
        pSprite->AddToArea(&area, pt, 0, CGameArea::kListFront);
        area.AdoptActor(pSprite);
        area.UpdateObjectLists();
        // On the search map at that very cell, whoever stands there, with
        // its fixed position (the jump lifts what it puts down).
        pSprite->AddToSearchMap(cell);
        pSprite->GetActiveStats().m_stat75 = 1;
        pSprite->JumpToPoint(pt.x, pt.y, 0, 1, 0);
        pSprite->GetActiveStats().m_stat75 = 0;
        pSprite->SetStandingStill(bStanding);
        return pSprite;
    }
    CPathWalkProbe& Probe(CGameSprite* p) { return *m_probes[p]; }
    CObjectMessageHandler& Messages() { return m_pApp->GetObjectMessageHandler(); }

    // One frame: the search, the messages, then the walk.
    void Frame(CGameSprite* p)
    {
        PathSearchStep();
        Messages().Update();
        p->Walk();
    }
    // Frames until the walker stops (at most n).
    int WalkToEnd(CGameSprite* p, int n)
    {
        int i = 0;
        for (; i < n && (p->GetPath() != nullptr || p->GetPathRequest() != nullptr || i == 0); i++)
            Frame(p);
        Messages().Update();
        return i;
    }
    uint8_t Occupants(CGameArea& area, CPoint cell) { return area.GetSearchMap().GetCellFlags(cell) & 0x7E; }

    std::map<CGameSprite*, CPathWalkProbe*> m_probes;
};

// ---- Collecting the request ----

TEST_F(PathWalkTest, PathCollectRealSearchWalksAroundAWall)
{
    search_bitmap::Grid grid(30, 20, 1);
    grid.Fill(10, 0, 10, 15, 0);  // a wall with a gap at the bottom
    CGameArea& area = MakeArea(grid);
    CGameSprite* p = Creature(area, CPoint(5, 5));
    CGameSprite* pFollower = Creature(area, CPoint(2, 18));
    p->m_idNotifyOnStart = pFollower->GetId();
    const CPoint goal = PathWalkCentre(CPoint(15, 5));
    p->SetWalkGoal(goal);
    p->SetPathTo(goal, 0);
    ASSERT_NE(p->GetPathRequest(), nullptr);
    Frame(p);  // searched and collected: the path comes with the message
    EXPECT_EQ(p->GetPathRequest(), nullptr);
    EXPECT_EQ(p->GetPath(), nullptr);
    EXPECT_EQ(p->GetCurrentSequence(), 10);
    EXPECT_EQ(p->m_idNotifyOnStart, -1);
    Messages().Update();
    ASSERT_NE(p->GetPath(), nullptr);
    EXPECT_GT(p->GetPathLength(), 10);
    EXPECT_TRUE(pFollower->GetArrivalSignal()) << "the follower is told that the walk started";

    WalkToEnd(p, 400);
    EXPECT_EQ(p->GetPosition(), goal);
    EXPECT_EQ(p->GetCurrentSequence(), 6);
    EXPECT_EQ(Occupants(area, CPoint(15, 5)), 0x10) << "its footprint came along";
    EXPECT_EQ(Occupants(area, CPoint(5, 5)), 0);
}

TEST_F(PathWalkTest, PathCollectCountdownAndFinishedStates)
{
    CGameArea& area = MakeArea(search_bitmap::Grid(30, 20, 1));
    CGameSprite* p = Creature(area, CPoint(5, 5));
    // A retry counts its wait down, then joins the primary list.
    CPathRequest* r = nullptr;
    do {
        p->SetPathTo(PathWalkCentre(CPoint(20, 5)), 1);
        r = p->GetPathRequest();
    } while (r->m_nDelay < 2);
    for (int n = r->m_nDelay; n > 1; n--) {
        p->Walk();
        EXPECT_EQ(m_pGame->GetPendingSearchList().Find(r), nullptr);
    }
    p->Walk();
    EXPECT_EQ(r->m_nDelay, 0);
    EXPECT_NE(m_pGame->GetPendingSearchList().Find(r), nullptr);
    p->Walk();
    EXPECT_EQ(p->GetPathRequest(), r) << "queued: it waits";
    PathSearchStep();

    // Requests as the search leaves them: no route, a failed search, a
    // route of one node, a route of none.
    const struct {
        const char* what;
        uint8_t nState;
        std::vector<uint32_t> nodes;
        bool bFailed;
        int nMessages;  // path, clear path, sequence
    } cases[] = {
        {"no route", CPathRequest::kNothingToSearch, {}, true, 0},
        {"search failed", CPathRequest::kFailed, {}, false, 0},
        {"one node", CPathRequest::kDone, {PathWalkNode(CPoint(5, 5))}, false, 3},
        {"no node", CPathRequest::kDone, {}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        p->SetPathTo(PathWalkCentre(CPoint(20, 5)), 0);
        PathSearchStep();
        r = p->GetPathRequest();
        r->m_nState = c.nState;
        r->m_path = c.nodes;
        r->m_nResult = 1;
        p->SetSequence(7);
        const int nQueued = Messages().GetQueuedCount();
        p->Walk();
        EXPECT_EQ(p->GetPathRequest(), nullptr);
        EXPECT_EQ(p->GetPathFailed(), c.bFailed);
        EXPECT_EQ(Messages().GetQueuedCount(), nQueued + c.nMessages);
        Messages().Update();
        EXPECT_EQ(p->GetPath(), nullptr);
        EXPECT_EQ(p->GetCurrentSequence(), 6);
    }
}

TEST_F(PathWalkTest, PathCollectContinuationMovesToPrimaryList)
{
    CGameArea& area = MakeArea(search_bitmap::Grid(30, 20, 1));
    CGameSprite* p = Creature(area, CPoint(5, 5));
    p->SetPathTo(PathWalkCentre(CPoint(25, 5)), 0);
    PathSearchStep();
    CPathRequest* r = p->GetPathRequest();
    // The route ends short of the goal: it is walked while the rest waits.
    r->m_path = {PathWalkNode(CPoint(5, 5)), PathWalkNode(CPoint(6, 5)), PathWalkNode(CPoint(7, 5))};
    r->m_nResult = 0;
    p->Walk();
    ASSERT_EQ(p->GetPathRequest(), r);
    EXPECT_EQ(r->m_nKind, 1);
    EXPECT_EQ(r->m_ptStartCell, CPoint(7, 5));
    EXPECT_NE(m_pGame->GetPendingSearchList2().Find(r), nullptr);
    EXPECT_EQ(p->GetCurrentSequence(), 10);
    Messages().Update();
    EXPECT_EQ(p->GetPathLength(), 3);
    for (int n = 0; n < 10 && p->GetPath() != nullptr; n++)
        p->Walk();
    EXPECT_EQ(p->GetPath(), nullptr);
    EXPECT_EQ(p->GetCurrentSequence(), 7) << "the continuation is still pending";

    // Out of path before the continuation was searched: a copy takes the
    // primary list and the old one is given up.
    p->Walk();
    CPathRequest* pCopy = p->GetPathRequest();
    ASSERT_NE(pCopy, nullptr);
    EXPECT_NE(pCopy, r);
    EXPECT_EQ(r->m_nState, CPathRequest::kGivenUp);
    EXPECT_EQ(pCopy->m_nKind, 0);
    EXPECT_EQ(pCopy->m_goals, r->m_goals);
    EXPECT_NE(m_pGame->GetPendingSearchList().Find(pCopy), nullptr);
}

TEST_F(PathWalkTest, ArrivalSignalMessagesAndThePathMessage)
{
    CGameArea& area = MakeArea(search_bitmap::Grid(30, 20, 1));
    CGameSprite* p = Creature(area, CPoint(5, 5));
    CMessageSetArrivalSignal(-1, p->GetId()).Run();
    EXPECT_TRUE(p->GetArrivalSignal());
    CMessageClearArrivalSignal(-1, p->GetId()).Run();
    EXPECT_FALSE(p->GetArrivalSignal());

    const uint32_t nodes[] = {PathWalkNode(CPoint(5, 5)), PathWalkNode(CPoint(9, 5))};
    CMessageSetPath(nodes[0], nodes, 2, 1, CPoint(152, 66), p->GetId(), p->GetId()).Run();
    EXPECT_EQ(p->GetPathNodes(), (std::vector<uint32_t>{nodes[0], nodes[1]}));
    EXPECT_EQ(p->GetCurrentSequence(), 10);
    // A path with no node drops the path held and starts nothing.
    p->SetSequence(6);
    p->SetPath(nullptr, 0);
    p->SetPath(new uint32_t[1], 0);
    EXPECT_EQ(p->GetPath(), nullptr);
    EXPECT_EQ(p->GetCurrentSequence(), 6);
    p->Walk();
    EXPECT_EQ(p->GetPosition(), PathWalkCentre(CPoint(5, 5)));
}

// ---- Steps ----

TEST_F(PathWalkTest, WalkStepSpeedsAndZeroStep)
{
    CGameArea& area = MakeArea(search_bitmap::Grid(30, 20, 1));
    const struct {
        const char* what;
        uint8_t nSpeed;
        CPoint start;                // pixels
        std::vector<CPoint> cells;   // the path
        CPoint after;                // position after one walk
        int nSequence;               // its sequence then
    } cases[] = {
        {"speed 9 over 8 pixels", 9, CPoint(176, 126), {CPoint(11, 10), CPoint(10, 10)}, CPoint(168, 126), 10},
        {"speed 4 east", 4, CPoint(88, 66), {CPoint(5, 5), CPoint(9, 5)}, CPoint(92, 66), 10},
        {"speed 4 south: 3 pixels", 4, CPoint(88, 66), {CPoint(5, 5), CPoint(5, 9)}, CPoint(88, 69), 10},
        {"speed 16 a cell an update", 16, CPoint(88, 66), {CPoint(5, 5), CPoint(9, 5)}, CPoint(104, 66), 10},
        {"a zero step", 9, PathWalkCentre(CPoint(5, 5)), {CPoint(5, 5), CPoint(5, 5)}, PathWalkCentre(CPoint(5, 5)), 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* p = Creature(area, CPoint(c.start.x / 16, c.start.y / 12), c.nSpeed);
        p->JumpToPoint(c.start.x, c.start.y, 0, 1, 0);
        p->SetPath(PathWalkNodes(c.cells), uint32_t(c.cells.size()));
        p->Walk();
        EXPECT_EQ(p->GetPosition(), c.after);
        EXPECT_EQ(p->GetCurrentSequence(), c.nSequence);
        EXPECT_EQ(p->GetPath() == nullptr, c.nSequence == 6) << "a zero step drops the path";
        p->RemoveFromSearchMap(PathWalkCellOf(p), p->GetAIType().GetEnemyAlly(), 1);
        p->JumpToPoint(-100, -100, 0, 0, 0);
    }
}

TEST_F(PathWalkTest, WalkStepBackwardsPosAndFlyer)
{
    CGameArea& area = MakeArea(search_bitmap::Grid(30, 20, 1));
    CGameSprite* p = Creature(area, CPoint(10, 10));
    // Short and near: it may step backwards rather than turn round.
    p->SetFacing(12);
    p->SetPath(PathWalkNodes({CPoint(10, 10), CPoint(9, 10), CPoint(8, 10)}), 3);
    EXPECT_TRUE(p->MayWalkBackwards());
    p->Walk();
    EXPECT_FALSE(p->IsWalkingBackwards());
    // A long way back: the walk frames run backwards while it turns.
    p = Creature(area, CPoint(20, 10));
    p->SetFacing(12);
    std::vector<CPoint> far;
    for (int x = 20; x >= 12; x--)
        far.emplace_back(x, 10);
    p->SetPath(PathWalkNodes(far), uint32_t(far.size()));
    EXPECT_FALSE(p->MayWalkBackwards());
    p->Walk();
    EXPECT_TRUE(p->IsWalkingBackwards());
    // Where a walker will stand, unless state 0x20 keeps it where it is.
    EXPECT_EQ(p->GetPos(), PathWalkCentre(CPoint(12, 10)));
    p->SetStateFlags(0x20);
    EXPECT_EQ(p->GetPos(), p->GetPosition());
    p->SetStateFlags(0);

    // A flyer's footprint stays where it was put.
    CGameSprite* pFlyer = Creature(area, CPoint(5, 15));
    Probe(pFlyer).m_nMoveType = 2;
    pFlyer->SetPath(PathWalkNodes({CPoint(5, 15), CPoint(12, 15)}), 2);
    for (int n = 0; n < 20; n++)
        pFlyer->Walk();
    EXPECT_EQ(PathWalkCellOf(pFlyer), CPoint(12, 15));
    EXPECT_EQ(Occupants(area, CPoint(5, 15)), 0x10);
    EXPECT_EQ(Occupants(area, CPoint(12, 15)), 0);
}

TEST_F(PathWalkTest, WalkStepLongRouteToItsEnd)
{
    // 40,000 nodes snaking through a 200 x 200 map: past any 16-bit count.
    CGameArea& area = MakeArea(search_bitmap::Grid(200, 200, 1));
    std::vector<CPoint> cells;
    for (int32_t y = 0; y < 200; y++)
        for (int32_t i = 0; i < 200; i++)
            cells.emplace_back(y % 2 == 0 ? i : 199 - i, y);
    CGameSprite* p = Creature(area, cells[0]);
    p->SetPath(PathWalkNodes(cells), uint32_t(cells.size()));
    ASSERT_EQ(p->GetPathLength(), 40000);
    int n = 0;
    while (p->GetPath() != nullptr && n < 45000) {
        p->Walk();
        n++;
    }
    EXPECT_EQ(p->GetPath(), nullptr);
    EXPECT_EQ(p->GetPosition(), PathWalkCentre(cells.back()));
    EXPECT_EQ(p->GetCurrentSequence(), 6);
    EXPECT_EQ(Occupants(area, cells.back()), 0x10);
}

TEST_F(PathWalkTest, WalkStepSightAndAreaMapMarks)
{
    search_bitmap::Grid grid(30, 20, 1);
    grid.Set(6, 5, 0);  // a wall cell at the walk's end (a door closed on it)
    CGameArea& area = MakeArea(grid);
    CGameSprite* p = Creature(area, CPoint(4, 5));
    m_pGame->AddCharacterToParty(p->GetId(), 0);
    CAreaVisibility& vis = area.GetVisibility();
    vis.AddViewer(p->GetPosition(), p->GetId(), p->GetVisibleTerrainTable(), 14, 0);
    p->JumpToPoint(72, 66, 0, 1, 0);
    // The area map shows: its view marks the members that moved.
    m_pApp->SelectEngine(m_pApp->GetMapScreen());
    CUIManager* pManager = m_pApp->GetMapScreen()->GetManager();
    if (pManager->GetPanel(2) == nullptr) {
        auto* pPanel = new CUIPanel(pManager, 2, CPoint(0, 0), CSize(100, 100));
        pPanel->AddControl(new CUIControlButtonMapView(pPanel, 2));
        pManager->AddPanel(pPanel);
    }
    CUIControlButtonMapView* pView = m_pApp->GetMapScreen()->GetMapView();
    ASSERT_NE(pView, nullptr);
    pView->ClearMovedMembers();

    p->SetPath(PathWalkNodes({CPoint(4, 5), CPoint(6, 5)}), 2);
    p->Walk();  // 72 -> 88: the same 32-pixel block
    EXPECT_EQ(p->GetLastViewerPos(), CPoint(72, 66));
    EXPECT_EQ(pView->GetMovedMembers(), 0);
    p->Walk();  // 104: a new block, a wall under it
    EXPECT_EQ(p->GetLastViewerPos(), CPoint(72, 66)) << "no sight from inside a wall";
    EXPECT_FALSE(p->GetViewUpdatedAtEnd());
    EXPECT_EQ(pView->GetMovedMembers(), 1);
    p->Walk();  // the end: the sight catches up
    EXPECT_EQ(p->GetPath(), nullptr);
    EXPECT_EQ(p->GetLastViewerPos(), p->GetPosition());
    EXPECT_TRUE(p->GetViewUpdatedAtEnd());

    // A jump marks every member; with "Pausing Map" only in a session.
    CGameSprite* pOther = Creature(area, CPoint(20, 15));
    m_pGame->AddCharacterToParty(pOther->GetId(), 1);
    pView->ClearMovedMembers();
    p->JumpToPoint(300, 200, 0, 1, 0);
    EXPECT_EQ(pView->GetMovedMembers(), 3);
    pView->ClearMovedMembers();
    m_pGame->GetOptions().m_bPausingMap = 1;
    p->JumpToPoint(200, 100, 0, 1, 0);
    EXPECT_EQ(pView->GetMovedMembers(), 0);
    m_pGame->GetOptions().m_bPausingMap = 0;
}

// ---- Blocked steps ----

TEST_F(PathWalkTest, WalkBlockedCellsCheckedInOrderAndPlannedAgain)
{
    // A fast walker crosses two cells an update; a moving creature stands on
    // the first or the second of them.
    for (int32_t nBlocked : {6, 7}) {
        SCOPED_TRACE(nBlocked);
        CGameArea& area = MakeArea(search_bitmap::Grid(30, 20, 1));
        CGameSprite* p = Creature(area, CPoint(5, 5), 32);
        m_pGame->AddCharacterToParty(p->GetId(), 0);
        Creature(area, CPoint(nBlocked, 5));
        p->SetFacing(12);
        const CPoint start = p->GetPosition(), fixed = p->GetFixedPos();
        p->SetPath(PathWalkNodes({CPoint(5, 5), CPoint(12, 5)}), 2);
        p->Walk();
        EXPECT_EQ(p->GetPosition(), start) << "the step is undone";
        EXPECT_EQ(p->GetFixedPos(), fixed);
        EXPECT_EQ(p->GetPrevPos(), PathWalkOffset(start, -32, 0)) << "one step behind by its facing";
        EXPECT_EQ(Occupants(area, CPoint(5, 5)), 0x10);
        EXPECT_EQ(p->GetPath(), nullptr);
        ASSERT_NE(p->GetPathRequest(), nullptr);
        EXPECT_EQ(p->GetPathRequest()->m_goals, std::vector<CPoint>{PathWalkCentre(CPoint(12, 5))});
        EXPECT_EQ(p->GetPathRequest()->m_bReRoute, 1u);
    }
}

TEST_F(PathWalkTest, WalkBlockedQueuedRequestCopiedAndOthersUnchecked)
{
    CGameArea& area = MakeArea(search_bitmap::Grid(30, 20, 1));
    CGameSprite* p = Creature(area, CPoint(5, 5));
    Creature(area, CPoint(7, 5));  // a moving creature: never pushed
    // A continuation on the secondary list while the route is walked.
    auto* pGoOn = new CPathRequest;
    pGoOn->m_pSearchMap = &area.GetSearchMap();
    pGoOn->m_goals = {PathWalkCentre(CPoint(20, 5))};
    p->SubmitPathRequest(pGoOn, 0, 1);
    p->SetPath(PathWalkNodes({CPoint(5, 5), CPoint(6, 5), CPoint(7, 5), CPoint(8, 5)}), 4);
    for (int n = 0; n < 4; n++)
        p->Walk();
    EXPECT_EQ(PathWalkCellOf(p), CPoint(6, 5));
    EXPECT_EQ(pGoOn->m_nState, CPathRequest::kGivenUp) << "the search deletes it";
    CPathRequest* pCopy = p->GetPathRequest();
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->m_goals, pGoOn->m_goals);
    EXPECT_EQ(pCopy->m_bReRoute, 1u);
    EXPECT_EQ(pCopy->m_nKind, 0);

    // Controlled by another machine it walks what it was sent, unchecked.
    OpenSession(0);
    CGameSprite* pCopyWalker = Creature(area, CPoint(5, 10));
    Creature(area, CPoint(7, 10));
    pCopyWalker->SetControllingPlayer(102);
    pCopyWalker->SetPath(PathWalkNodes({CPoint(5, 10), CPoint(9, 10)}), 2);
    for (int n = 0; n < 6; n++)
        pCopyWalker->Walk();
    EXPECT_EQ(PathWalkCellOf(pCopyWalker), CPoint(9, 10));
    EXPECT_EQ(pCopyWalker->GetPathRequest(), nullptr);
}

// ---- Pushing aside ----

class PushAsideTest : public PathWalkTest {
protected:
    // A corridor one cell high (row 5, x 1..28) in a 30 x 10 map.
    CGameArea& Corridor()
    {
        search_bitmap::Grid grid(30, 10, 0);
        grid.Fill(1, 5, 28, 5, 1);
        return MakeArea(grid);
    }
    // A party member walking east along row 5 from x.
    CGameSprite* Walker(CGameArea& area, int32_t x, int32_t nTo)
    {
        CGameSprite* p = Creature(area, CPoint(x, 5));
        m_pGame->AddCharacterToParty(p->GetId(), m_pGame->GetNumCharacters());
        p->SetPath(PathWalkNodes({CPoint(x, 5), CPoint(nTo, 5)}), 2);
        return p;
    }
};

TEST_F(PushAsideTest, PushAsideAlongTheWayAndBackOnce)
{
    CGameArea& area = Corridor();
    CGameSprite* p = Walker(area, 5, 12);
    CGameSprite* pStanding = Creature(area, CPoint(6, 5), 16, true);
    m_pGame->AddCharacterToParty(pStanding->GetId(), 1);
    p->Walk();
    EXPECT_EQ(PathWalkCellOf(p), CPoint(6, 5));
    EXPECT_EQ(PathWalkCellOf(pStanding), CPoint(7, 5)) << "one cell further along the way";
    EXPECT_EQ(pStanding->GetPosition(), PathWalkCentre(CPoint(7, 5)));
    EXPECT_EQ(pStanding->GetBumpWait(), 5);
    EXPECT_EQ(pStanding->GetBumpHome(), CPoint(6, 5));
    EXPECT_EQ(pStanding->GetCurrentSequence(), 10);
    EXPECT_EQ(pStanding->GetFacing(), 12) << "turned toward its new cell";
    // Pushed again, it keeps its first home.
    p->Walk();
    EXPECT_EQ(PathWalkCellOf(pStanding), CPoint(8, 5));
    EXPECT_EQ(pStanding->GetBumpHome(), CPoint(6, 5));
    EXPECT_EQ(Occupants(area, CPoint(8, 5)), 0x02);
    EXPECT_EQ(Occupants(area, CPoint(6, 5)), 0);
}

TEST_F(PushAsideTest, PushAsideThenBackHomeOnceItsCellIsFree)
{
    CGameArea& area = Corridor();
    CGameSprite* p = Walker(area, 5, 12);
    CGameSprite* pStanding = Creature(area, CPoint(6, 5), 16, true);
    m_pGame->AddCharacterToParty(pStanding->GetId(), 1);
    p->Walk();
    ASSERT_EQ(PathWalkCellOf(pStanding), CPoint(7, 5));
    m_pGame->GetWorldTimer().StartTime();
    // While the walker stands on its home, the pushed creature waits.
    pStanding->AIUpdate();
    EXPECT_EQ(PathWalkCellOf(pStanding), CPoint(7, 5));
    EXPECT_EQ(pStanding->GetBumpHome(), CPoint(6, 5));
    // The walker gone, the next update sets it back at once.
    p->JumpToPoint(16 * 20 + 8, 12 * 5 + 6, 0, 0, 0);
    ASSERT_EQ(PathWalkCellOf(p), CPoint(20, 5));
    pStanding->AIUpdate();
    EXPECT_EQ(PathWalkCellOf(pStanding), CPoint(6, 5));
    EXPECT_EQ(pStanding->GetBumpWait(), 0);
    EXPECT_EQ(pStanding->GetBumpHome(), CPoint(-1, -1));
    EXPECT_EQ(Occupants(area, CPoint(7, 5)), 0);
    EXPECT_NE(Occupants(area, CPoint(6, 5)), 0);
}

TEST_F(PushAsideTest, PushAsideFirstFreeNeighbourThenInTurn)
{
    // Ahead a wall: the first free slot in the order is north (slot 1).
    search_bitmap::Grid grid(30, 10, 0);
    grid.Fill(1, 5, 6, 5, 1);
    grid.Set(6, 4, 1);
    CGameArea& area = MakeArea(grid);
    CGameSprite* p = Creature(area, CPoint(5, 5));
    p->SetPath(PathWalkNodes({CPoint(5, 5), CPoint(6, 5)}), 2);
    CGameSprite* pStanding = Creature(area, CPoint(6, 5), 16, true);
    p->Walk();
    EXPECT_EQ(PathWalkCellOf(pStanding), CPoint(6, 4));
    EXPECT_EQ(PathWalkCellOf(p), CPoint(6, 5));

    // No free neighbour (the way back is held by a moving creature): the
    // one in the way pushes the next one on.
    CGameArea& corridor = Corridor();
    CGameSprite* pWalker = Walker(corridor, 5, 12);
    Creature(corridor, CPoint(5, 5));  // moving, behind the walker
    CGameSprite* pFirst = Creature(corridor, CPoint(6, 5), 16, true);
    CGameSprite* pSecond = Creature(corridor, CPoint(7, 5), 16, true);
    pWalker->Walk();
    EXPECT_EQ(PathWalkCellOf(pWalker), CPoint(6, 5));
    EXPECT_EQ(PathWalkCellOf(pFirst), CPoint(7, 5));
    EXPECT_EQ(PathWalkCellOf(pSecond), CPoint(8, 5));
    EXPECT_FALSE(pWalker->IsPushing());
    EXPECT_EQ(pFirst->GetFacing(), 0) << "a creature pushing in turn is not turned";
}

TEST_F(PushAsideTest, PushAsideRefusedByEnemyWalkerAndMovingCreature)
{
    const struct {
        const char* what;
        uint8_t nEnemyAlly;
        int32_t nStat190;
        bool bMovingThere;  // a moving creature counted in the cell too
        bool bPushed;
    } cases[] = {
        {"a party walker", 2, 0, false, true},
        {"an enemy walker", 255, 0, false, false},
        {"an enemy that pushes anyway", 255, 1, false, true},
        {"a moving creature counted", 2, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGameArea& area = Corridor();
        CGameSprite* p = Creature(area, CPoint(5, 5));
        CObjectSpecifier type = p->GetAIType();
        type.SetEnemyAlly(c.nEnemyAlly);
        p->SetAITypeEx(type, true, true);
        p->GetDerivedStats().SetStat(190, c.nStat190);
        p->SetPath(PathWalkNodes({CPoint(5, 5), CPoint(12, 5)}), 2);
        CGameSprite* pStanding = Creature(area, CPoint(6, 5), 16, true);
        if (c.bMovingThere)
            area.GetSearchMap().AddObject(CPoint(6, 5), 2, 1, 0);
        p->Walk();
        EXPECT_EQ(PathWalkCellOf(pStanding) == CPoint(7, 5), c.bPushed);
        EXPECT_EQ(PathWalkCellOf(p), c.bPushed ? CPoint(6, 5) : CPoint(5, 5));
        EXPECT_EQ(p->GetPathRequest() != nullptr, !c.bPushed) << "blocked: planned again";
    }
}

TEST_F(PushAsideTest, PushAsideNearTheBottomOfAWideMap)
{
    // 40 x 10 cells; a walker whose footprint reaches two rows down pushes
    // at the last row: rows below the map are not read.
    CGameArea& area = MakeArea(search_bitmap::Grid(40, 10, 1));
    CGameSprite* p = Creature(area, CPoint(20, 9));
    p->RemoveFromSearchMap(CPoint(20, 9), p->GetAIType().GetEnemyAlly(), 1);  // lifted, as while it walks
    Probe(p).m_nSpace = 5;
    CGameSprite* pStanding = Creature(area, CPoint(22, 8), 16, true);
    EXPECT_TRUE(p->PushAside(CPoint(20, 9), CPoint(21, 9)));
    EXPECT_EQ(PathWalkCellOf(pStanding), CPoint(23, 7)) << "the first neighbour clear of the walker's footprint";
    EXPECT_EQ(pStanding->GetBumpHome(), CPoint(22, 8));
}

TEST_F(PathWalkTest, CoversCellFootprints)
{
    CGameArea& area = MakeArea(search_bitmap::Grid(30, 20, 1));
    CGameSprite* p = Creature(area, CPoint(10, 10));
    const struct {
        uint8_t nSpace;
        CPoint offset;
        bool bCovered;
    } cases[] = {
        {1, {0, 0}, true},  {1, {1, 0}, false}, {3, {1, 1}, true},   {3, {2, 0}, false},
        {5, {2, 1}, true},  {5, {2, 2}, false}, {5, {-2, 0}, true},  {7, {3, 1}, true},
        {7, {3, 2}, false}, {7, {0, -3}, true}, {7, {-4, 0}, false},
    };
    for (const auto& c : cases) {
        Probe(p).m_nSpace = c.nSpace;
        EXPECT_EQ(p->CoversCell(CPoint(10 + c.offset.x, 10 + c.offset.y)), c.bCovered)
            << int(c.nSpace) << ": " << c.offset.x << "," << c.offset.y;
    }
}

// ---- The arc motion ----

TEST_F(PathWalkTest, ArcStepStraightByFacingAndArc)
{
    CGameArea& area = MakeArea(search_bitmap::Grid(30, 20, 1));
    CGameSprite* p = Creature(area, CPoint(10, 10), 8);
    // Four steps over 40 pixels, the origin m_ptPrevPos: the first moves
    // 10 pixels along the facing (7 of y).
    const struct {
        uint16_t nFacing;
        bool bAlongX;
        int32_t nMoved;  // from the origin
    } cases[] = {{0, false, 7}, {4, true, -10}, {8, false, -7}, {12, true, 10}, {6, false, -7}};
    for (const auto& c : cases) {
        p->SetFacing(c.nFacing);
        p->ResetBlurOrigin();
        p->SetArcMotion(4, 40, 0, 0);
        const CPoint o = p->GetPrevPos(), before = p->GetPosition();
        p->StepArcMove();
        const CPoint& now = p->GetPosition();
        EXPECT_EQ(c.bAlongX ? now.x - o.x : now.y - o.y, c.nMoved) << c.nFacing;
        EXPECT_EQ(c.bAlongX ? now.y : now.x, c.bAlongX ? before.y : before.x) << c.nFacing;
    }
    // Sequence 7 as the last step is due; nothing after the last.
    p->SetSequence(10);
    p->SetArcMotion(4, 40, 0, 0);
    for (int n = 0; n < 3; n++) {
        EXPECT_EQ(p->GetCurrentSequence(), 10);
        p->StepArcMove();
    }
    EXPECT_EQ(p->GetCurrentSequence(), 7);
    p->StepArcMove();
    const CPoint end = p->GetPosition();
    p->StepArcMove();
    EXPECT_EQ(p->GetArcStepsDone(), 4);
    EXPECT_EQ(p->GetPosition(), end);

    // An arc: on the circle of radius 40 round the origin, and it faces
    // along the circle.
    p->SetArcMotion(20, 40, 1, 0);
    const CPoint o = p->GetPrevPos();
    p->StepArcMove();
    const double theta = 8.0 / 40;  // speed 8, one step
    EXPECT_EQ(p->GetPosition(),
              PathWalkOffset(o, int32_t(40 * std::cos(theta)), -int32_t(40 * std::sin(theta) * 3 / 4)));
    EXPECT_EQ(p->GetDesiredDirection(), (p->GetDirectionTo(o) + 4) % 16);
    // No distance: the step stays on the origin.
    p->SetArcMotion(3, 0, -1, 1.0);
    p->StepArcMove();
    EXPECT_EQ(p->GetPosition(), p->GetPrevPos());
}

// ---- Footsteps ----

TEST_F(PathWalkTest, FootstepSoundByTerrainAndAlternating)
{
    search_bitmap::Grid grid(30, 20, 1);
    grid.Fill(8, 0, 29, 19, 3);
    CGameArea& area = MakeArea(grid);
    CGameSprite* p = Creature(area, CPoint(5, 5), 4);
    Probe(p).m_nStepEvery = 2;
    p->SetFootstepSound();
    EXPECT_TRUE(p->GetSndWalk(0).GetResRef() == "OSSTEP1");
    // Every second update a footstep, the other sound each time.
    p->SetPath(PathWalkNodes({CPoint(5, 5), CPoint(12, 5)}), 2);
    std::vector<int> indexes;
    for (int n = 0; n < 5; n++) {
        p->Walk();
        indexes.push_back(p->GetFootstepIndex());
    }
    EXPECT_EQ(indexes, (std::vector<int>{1, 1, 0, 0, 1}));
    EXPECT_EQ(p->GetFootstepCount(), 5u);
    EXPECT_EQ(p->GetSndWalk(1).GetVolume(), 100);
    // Into terrain 3: the sound in use takes its walk sound.
    for (int n = 0; n < 40 && PathWalkCellOf(p).x < 8; n++)
        p->Walk();
    EXPECT_TRUE(p->GetSndWalk(p->GetFootstepIndex()).GetResRef() == "OSSTEP3");

    // Quiet: state 0x1000, or outside the visible area.
    const uint32_t nCount = p->GetFootstepCount();
    p->SetStateFlags(0x1000);
    p->Walk();
    p->SetStateFlags(0);
    m_pGame->SetVisibleArea(1);
    p->Walk();
    m_pGame->SetVisibleArea(0);
    EXPECT_EQ(p->GetFootstepCount(), nCount);

    // A straight walk takes its footstep sounds too.
    CGameSprite* pDirect = Creature(area, CPoint(10, 10));
    Probe(pDirect).m_nWalkMode = 1;
    pDirect->SetPathTo(PathWalkCentre(CPoint(14, 10)), 0);
    ASSERT_NE(pDirect->GetPath(), nullptr);
    EXPECT_TRUE(pDirect->GetSndWalk(0).GetResRef() == "OSSTEP3");
}

}  // namespace

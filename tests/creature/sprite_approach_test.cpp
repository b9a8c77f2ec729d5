// How a creature walks toward an object, its place in a formation and a
// point: creatures built from records, with a probe animation, in a
// code-built area of 640 x 480 pixels over a 40 x 40 search map. The probe
// never walks straight, so every walk is a request on the game's lists,
// read there instead of searched; a request taken back stands for a search
// that found nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/PathRequest.h"
#include "area/PathSearch.h"
#include "area/SearchMap.h"
#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "area/view_fixture.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "foundation/Numeric.h"
#include "game/GameOptions.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/ObjectMessageHandler.h"
#include "script/Script.h"
#include "script/VariableTable.h"

namespace {

// Footprint, flight and presence as the test sets them; paths are always
// searched.
class CApproachProbe : public CCreatureAnimation {
public:
    CApproachProbe(uint16_t nId, uint8_t nSpace) : m_nSpace(nSpace) { m_animationID = nId; }
    uint32_t GetPathSmooth() override { return 0; }
    uint8_t GetMoveType() override { return m_nMoveType; }
    uint8_t GetPersonalSpace() override { return m_nSpace; }
    bool CanBeTargeted() override { return m_bPresent; }
    int16_t SetSequence(int16_t nSequence) override { return nSequence; }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t) override
    {
        return false;
    }

    uint8_t m_nSpace;
    uint8_t m_nMoveType = 0;
    bool m_bPresent = true;
};

CPoint ApproachCentre(CPoint cell)
{
    return CAreaSearchMap::CellCentre(cell);
}

class SpriteApproachTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        Start();
        SeedRandom(147);
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSAPPR", search_bitmap::Grid(40, 40, 1), 640, 480);
    }

    void TearDown() override
    {
        PathSearchStep();  // requests taken back meanwhile are deleted by the search
        VisGameTest::TearDown();
    }

    // A creature standing at the centre of the cell, on the area's lists
    // and search map, its current action the given one.
    CGameSprite* Creature(CPoint cell, uint8_t nSpace = 3, uint16_t nAnimation = 0x6000, CGameArea* pArea = nullptr)
    {
        pArea = pArea != nullptr ? pArea : m_pArea;
        std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "approach");
        auto* pProbe = new CApproachProbe(nAnimation, nSpace);
        pSprite->GetAnimation().Adopt(pProbe);
        m_probes[pSprite] = pProbe;
        pSprite->AddToArea(pArea, ApproachCentre(cell), 0, CGameArea::kListFront);
        pArea->AdoptActor(pSprite);
        pArea->UpdateObjectLists();
        pSprite->AddToSearchMap(cell);
        return pSprite;
    }
    CApproachProbe& Probe(CGameSprite* p) { return *m_probes[p]; }

    // An area of the records in the game's slot, 640 x 480 over an open
    // search map.
    CGameArea& AreaOf(const char* pszName, area_writer::Area a, int nSlot)
    {
        a.header.Ref(0x08, pszName).U16(0x10, 640).U16(0x12, 480);
        const area_writer::Bytes bytes = area_writer::Write(a);
        auto* pArea = new CGameArea(uint8_t(nSlot));
        CResRef name;
        name = pszName;
        pArea->SetResRef(name);
        pArea->LoadFromData(bytes.data(), uint32_t(bytes.size()));
        search_bitmap::Install(*pArea, search_bitmap::Grid(40, 40, 1));
        m_pGame->SetArea(nSlot, pArea);
        return *pArea;
    }
    // A second area, not the visible one.
    CGameArea& OtherArea() { return AreaOf("OSAPP2", area_writer::Area(), 1); }

    static void Act(CGameSprite* p, const CScriptAction& action) { p->GetCurrentAction() = action; }

    // Requests waiting on either list, those taken back included.
    int Waiting() const
    {
        return int(m_pGame->GetPendingSearchList().GetCount() + m_pGame->GetPendingSearchList2().GetCount());
    }

    // The routine called until it hands over a new request (at most eight
    // calls, the request interval); every result must be the expected one.
    template <class TStep>
    CPathRequest* UntilRequest(CGameSprite* p, TStep step, int16_t nExpected)
    {
        const int nBefore = Waiting();
        for (int n = 0; n < 8; n++) {
            EXPECT_EQ(step(), nExpected) << "call " << n;
            if (Waiting() != nBefore)
                return p->GetPathRequest();
        }
        return nullptr;
    }

    CGameArea* m_pArea = nullptr;
    std::map<CGameSprite*, CApproachProbe*> m_probes;
};

// ---- Toward an object ----

TEST_F(SpriteApproachTest, MoveToObjectStepArrivesBySizeTerm)
{
    // Two footprints of 3 make a size term of 1: arrived within two cells on
    // both axes. A footprint of 0 would make it negative; it counts as 0, so
    // such a creature must still walk to the next cell.
    const struct {
        uint8_t nMine, nTheirs;
        CPoint offset;
        int16_t nResult;
    } cases[] = {
        {3, 3, {2, 2}, -1},  {3, 3, {-2, 1}, -1}, {3, 3, {0, -2}, -1},
        {3, 3, {3, 0}, 1},   {3, 3, {-1, 3}, 1},  {0, 3, {1, 1}, -1},
        {0, 3, {2, 0}, 1},   {0, 0, {0, -2}, 1},  {0, 0, {-1, 0}, -1},
        {5, 7, {3, 3}, -1},  {5, 7, {6, 0}, 1},
    };
    int nRow = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nMine) + "/" + std::to_string(c.nTheirs) + " at " +
                     std::to_string(c.offset.x) + "," + std::to_string(c.offset.y));
        const CPoint from(10, 3 * nRow++);
        CGameSprite* pTarget = Creature(CPoint(from.x + c.offset.x, from.y + c.offset.y), c.nTheirs);
        CGameSprite* p = Creature(from, c.nMine);
        Act(p, CScriptAction(22, CPoint(-1, -1), 0, 0));
        if (c.nResult == -1) {
            EXPECT_EQ(p->MoveToObject(pTarget), -1);
            EXPECT_EQ(p->GetMoveDestination(), p->GetPosition());
            EXPECT_EQ(p->GetPathRequest(), nullptr);
            continue;
        }
        const CPathRequest* r = UntilRequest(p, [&] { return p->MoveToObject(pTarget); }, 1);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_targetIds, std::vector<int32_t>{pTarget->GetId()});
        EXPECT_TRUE(r->m_goals.empty());
        EXPECT_EQ(r->m_pSearchMap, &m_pArea->GetSearchMap());
        EXPECT_EQ(std::memcmp(r->m_costs, p->GetTerrainTable(), 16), 0);
        EXPECT_EQ(r->m_nEnemyAlly, p->GetAIType().GetEnemyAlly());
        EXPECT_EQ(r->m_nKind, 0);
        EXPECT_EQ(p->GetWalkGoal(), pTarget->GetPosition());
    }
}

TEST_F(SpriteApproachTest, MoveToObjectStepFollowNeverArrives)
{
    CGameSprite* pTarget = Creature({20, 20});
    CGameSprite* p = nullptr;
    // Within the size term + 4 (5 cells) it stands, and stops a walk under
    // way; even next to the target it never arrives.
    for (int32_t y : {15, 16, 18, 19, 20}) {
        SCOPED_TRACE(y);
        p = Creature({21, y});
        Act(p, CScriptAction(180, CPoint(-1, -1), 0, 0));
        p->SetPathNodes({uint32_t(PathNodeIndex(21, y)), uint32_t(PathNodeIndex(22, y))});
        EXPECT_EQ(p->MoveToObject(pTarget), 1);
        m_pApp->GetObjectMessageHandler().Update();
        EXPECT_EQ(p->GetPath(), nullptr) << "the walk was stopped";
        EXPECT_EQ(Waiting(), 0);
    }
    // The target moves off: the follower walks again.
    pTarget->JumpToPoint(ApproachCentre({21, 32}).x, ApproachCentre({21, 32}).y, 0, 1, 0);
    const CPathRequest* r = UntilRequest(p, [&] { return p->MoveToObject(pTarget); }, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_targetIds, std::vector<int32_t>{pTarget->GetId()});
}

TEST_F(SpriteApproachTest, MoveToObjectStepKeepsWalkingAndAsksEveryEighthCall)
{
    // Action 208 may not be taken over while it walks (0); the others may (1).
    CGameSprite* pTarget = Creature({30, 30});
    for (int16_t nAction : {22, 208, 3}) {
        SCOPED_TRACE(nAction);
        CGameSprite* p = Creature({5, 5 + 3 * (nAction % 7)});
        Act(p, CScriptAction(uint16_t(nAction), CPoint(-1, -1), 0, 0));
        const int16_t nKeep = nAction == 208 ? 0 : 1;
        ASSERT_NE(UntilRequest(p, [&] { return p->MoveToObject(pTarget); }, nKeep), nullptr);

        // While the goal stays and the search is under way, nothing more.
        const int nBefore = Waiting();
        for (int n = 0; n < 16; n++)
            EXPECT_EQ(p->MoveToObject(pTarget), nKeep);
        EXPECT_EQ(Waiting(), nBefore);

        // A search that found nothing is asked again on every eighth call.
        for (int n = 0; n < 16; n++) {
            p->CancelPathSearch();
            EXPECT_EQ(p->MoveToObject(pTarget), nKeep);
        }
        EXPECT_EQ(Waiting(), nBefore + 2);
    }
}

TEST_F(SpriteApproachTest, MoveToObjectStepTargetInAnotherArea)
{
    CGameArea& other = OtherArea();
    CGameSprite* pTarget = Creature({5, 5}, 3, 0x6000, &other);
    CGameSprite* p = Creature({5, 5});
    Act(p, CScriptAction(22, CPoint(-1, -1), 0, 0));

    // No exit leads there: the walk fails, and the area counts as changed.
    m_pArea->SetStoredInResource(1);
    EXPECT_EQ(p->MoveToObject(pTarget), -2);
    EXPECT_EQ(p->GetNoAreaCount(), 1);
    EXPECT_FALSE(m_pArea->IsStoredInResource());
    EXPECT_EQ(Waiting(), 0);

    // A party member never leaves for it; nor does anyone for a target in
    // no area. The area is left as it was.
    CGameSprite* pMember = Creature({8, 8});
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pMember->GetId(), -1));
    Act(pMember, CScriptAction(22, CPoint(-1, -1), 0, 0));
    std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
    auto* pNowhere = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "nowhere");  // the object table's
    m_pArea->SetStoredInResource(1);
    EXPECT_EQ(pMember->MoveToObject(pTarget), -2);
    EXPECT_EQ(p->MoveToObject(pNowhere), -2);
    EXPECT_TRUE(m_pArea->IsStoredInResource());

    // Back in one area the count starts again; a new action clears it too.
    EXPECT_EQ(p->GetNoAreaCount(), 2);
    EXPECT_EQ(p->MoveToObject(Creature({20, 20})), 1);
    EXPECT_EQ(p->GetNoAreaCount(), 0);
    EXPECT_EQ(p->MoveToObject(pTarget), -2);
    p->SetCurrentAction(CScriptAction(22, CPoint(-1, -1), 0, 0));
    EXPECT_EQ(p->GetNoAreaCount(), 0);
}

TEST_F(SpriteApproachTest, MoveToObjectStepDoorApproachPoints)
{
    // A door is walked to at the nearer of its two approach points; beside a
    // creature's own footprint of 3 it is reached within four cells.
    area_writer::Area a;
    a.records[area_writer::kDoors].push_back(
        area_writer::Rec(256).Name(0, "OSDOOR").Pt(0xB0, 100, 66).Pt(0xB4, 500, 306).b);
    m_pArea = &AreaOf("OSAPP4", a, 0);
    ASSERT_EQ(m_pArea->GetDoors().size(), 1u);
    CGameObject* pDoor = m_pArea->GetDoors()[0].get();
    const struct {
        CPoint cell;
        CPoint goal;
        int16_t nResult;
    } cases[] = {
        {{2, 12}, {100, 66}, 1},  {{38, 30}, {500, 306}, 1}, {{36, 25}, {500, 306}, 1},
        {{10, 5}, {100, 66}, -1}, {{27, 21}, {500, 306}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cell.x) + "," + std::to_string(c.cell.y));
        CGameSprite* p = Creature(c.cell);
        Act(p, CScriptAction(22, CPoint(-1, -1), 0, 0));
        if (c.nResult == -1) {
            EXPECT_EQ(p->MoveToObject(pDoor), -1);
            continue;
        }
        const CPathRequest* r = UntilRequest(p, [&] { return p->MoveToObject(pDoor); }, 1);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_targetIds, std::vector<int32_t>{pDoor->GetId()});
        EXPECT_EQ(p->GetWalkGoal(), c.goal);
    }
}

TEST_F(SpriteApproachTest, MoveToObjectStepRestrictionAndBurrower)
{
    CGameSprite* pTarget = Creature({30, 30});
    CGameSprite* p = Creature({5, 5});
    Act(p, CScriptAction(22, CPoint(-1, -1), 0, 0));
    p->GetActiveStats().m_stat71 = 2;
    EXPECT_EQ(p->MoveToObject(pTarget), -2);
    EXPECT_EQ(p->GetLastFeedBackKind(), 15);
    p->GetActiveStats().m_stat71 = 1;
    EXPECT_NE(UntilRequest(p, [&] { return p->MoveToObject(pTarget); }, 1), nullptr);
    EXPECT_EQ(p->GetLastFeedBackKind(), 14);

    // A burrower goes under first, and asks for nothing while it does.
    CGameSprite* pBurrower = Creature({5, 20}, 5, 0x3000);
    Act(pBurrower, CScriptAction(208, CPoint(-1, -1), 0, 0));
    EXPECT_EQ(pBurrower->MoveToObject(pTarget), 0);
    EXPECT_EQ(pBurrower->GetCurrentSequence(), CGameSprite::kSeqLower);
    Probe(pBurrower).m_bPresent = false;
    EXPECT_EQ(pBurrower->MoveToObject(pTarget), 0);
    EXPECT_EQ(pBurrower->GetPathRequest(), nullptr);
    pBurrower->SetSequence(CGameSprite::kSeqReady);
    EXPECT_NE(UntilRequest(pBurrower, [&] { return pBurrower->MoveToObject(pTarget); }, 0), nullptr);
}

// ---- A place in the formation ----

TEST_F(SpriteApproachTest, FormationPlaceBehindTheLeader)
{
    // Formation 6 laid out with the leader's back to it: a leader facing 4
    // turns it a quarter, so the places lie 0 or 2 cells to its right and
    // up to 2 cells above or below it.
    CGameSprite* pLeader = Creature({20, 20});
    pLeader->SetFacing(4);
    CGameSprite* p = Creature({5, 5});
    m_pGame->GetSelectionGroup().AddMember(pLeader->GetId());
    m_pGame->GetSelectionGroup().AddMember(p->GetId());
    const CPoint places[] = {{20, 20}, {20, 18}, {20, 22}, {22, 20}, {22, 18}, {22, 22}};
    for (int32_t nPlace = 0; nPlace < 8; nPlace++) {
        SCOPED_TRACE(nPlace);
        Act(p, CScriptAction(215, CPoint(-1, -1), 6, nPlace));
        p->CancelPathSearch();
        const CPathRequest* r = UntilRequest(p, [&] { return p->FollowInFormation(pLeader); }, 1);
        ASSERT_NE(r, nullptr);
        // Places beyond the group of two stand in for the leader's own.
        const CPoint cell = places[nPlace < 6 ? nPlace : 0];
        EXPECT_EQ(r->m_goals, std::vector<CPoint>{ApproachCentre(cell)});
        EXPECT_TRUE(r->m_targetIds.empty());
        EXPECT_TRUE(p->GetFollowPlanned());
        // The goal asked for stays: no new request while it is searched.
        const int nBefore = Waiting();
        for (int n = 0; n < 10; n++)
            EXPECT_EQ(p->FollowInFormation(pLeader), 1);
        EXPECT_EQ(Waiting(), nBefore);
    }
}

TEST_F(SpriteApproachTest, FormationPlaceReachedOrLeaderGone)
{
    CGameSprite* pLeader = Creature({20, 20});
    pLeader->SetFacing(4);
    CGameSprite* p = Creature({22, 18});
    Act(p, CScriptAction(215, CPoint(-1, -1), 6, 4));
    // Standing in its place, it keeps it: never done, nothing asked.
    for (int n = 0; n < 10; n++)
        EXPECT_EQ(p->FollowInFormation(pLeader), 1);
    EXPECT_EQ(Waiting(), 0);
    EXPECT_EQ(p->FollowInFormation(nullptr), -2);
    p->GetActiveStats().m_stat71 = 2;
    EXPECT_EQ(p->FollowInFormation(pLeader), -2);
    EXPECT_EQ(p->GetLastFeedBackKind(), 15);
}

// ---- Toward a point ----

TEST_F(SpriteApproachTest, MoveToPointStepGoalsInsideTheArea)
{
    // The area is 640 x 480: one past its last pixel is outside.
    const struct {
        CPoint pt;
        int16_t nResult;
    } cases[] = {
        {{640, 100}, -2}, {{100, 480}, -2}, {{-1, 100}, -2}, {{100, -1}, -2},
        {{639, 479}, 1},  {{0, 0}, 1},      {{88, 66}, -1},  {{95, 71}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pt.x) + "," + std::to_string(c.pt.y));
        CGameSprite* p = Creature({5, 5});  // pixels 80..95 x 60..71
        Act(p, CScriptAction(23, c.pt, 0, 0));
        EXPECT_EQ(p->MoveToPointAction(), c.nResult);
        if (c.nResult == -1) {
            EXPECT_EQ(p->GetMoveDestination(), p->GetPosition());
        }
        if (c.nResult == 1) {
            ASSERT_NE(p->GetPathRequest(), nullptr);
            EXPECT_EQ(p->GetPathRequest()->m_goals, std::vector<CPoint>{c.pt});
        }
        CGameSprite* pOther = Creature({5, 5});
        Act(pOther, CScriptAction(3, CPoint(-1, -1), 0, 0));
        EXPECT_EQ(pOther->MoveToPoint(c.pt), c.nResult);
        // The same goal again is not asked for twice.
        const int nBefore = Waiting();
        EXPECT_EQ(pOther->MoveToPoint(c.pt), c.nResult);
        EXPECT_EQ(Waiting(), nBefore);
    }
}

TEST_F(SpriteApproachTest, MoveToPointStepGoalFromVariableOrView)
{
    // 297: the point packed in an area variable named after its scope.
    CGameVariable packed;
    packed.SetName("OSTARGET");
    packed.m_nValue = 200 * 65536 + 100;
    m_pArea->GetVariables().Add(packed);
    CGameSprite* p = Creature({30, 30});
    CScriptAction fromVariable(297, CPoint(500, 400), 0, 0);
    fromVariable.SetString1("MYAREAOSTARGET");
    Act(p, fromVariable);
    EXPECT_EQ(p->MoveToPointAction(), 1);
    ASSERT_NE(p->GetPathRequest(), nullptr);
    EXPECT_EQ(p->GetPathRequest()->m_goals, std::vector<CPoint>{CPoint(200, 100)});
    // A missing variable gives the area's corner.
    fromVariable.SetString1("MYAREAOSNOTSET");
    Act(p, fromVariable);
    EXPECT_EQ(p->MoveToPointAction(), 1);
    EXPECT_EQ(p->GetPathRequest()->m_goals, std::vector<CPoint>{CPoint(0, 0)});

    // 239: the centre of the view, whatever the action's point.
    ASSERT_TRUE(view_fixture::ActivateView(*m_pArea, CRect(0, 0, 320, 240)));
    m_pArea->GetAreaView().SetViewPosition(100, 60, true);
    int32_t x = 0, y = 0;
    m_pArea->GetAreaView().GetViewPosition(x, y);
    Act(p, CScriptAction(239, CPoint(500, 400), 3, 0));
    EXPECT_EQ(p->MoveToPointAction(), 1);
    EXPECT_EQ(p->GetPathRequest()->m_goals, std::vector<CPoint>{CPoint(x + 160, y + 120)});

    // A burrower still going under answers 239 with 0 until the action has
    // run its first integer of steps, then 1; 207 always with 0.
    CGameSprite* pBurrower = Creature({5, 30}, 5, 0x3000);
    pBurrower->SetCurrentAction(CScriptAction(239, CPoint(-1, -1), 3, 0));
    std::vector<int16_t> results;
    for (int n = 0; n < 5; n++) {
        pBurrower->StepCurrentAction(false);
        results.push_back(pBurrower->GetLastActionResult());
    }
    EXPECT_EQ(results, (std::vector<int16_t>{0, 0, 0, 1, 1}));
    EXPECT_EQ(pBurrower->GetPathRequest(), nullptr);
    Act(pBurrower, CScriptAction(207, CPoint(500, 400), 0, 0));
    EXPECT_EQ(pBurrower->MoveToPointAction(), 0);
}

TEST_F(SpriteApproachTest, MoveToPointStepRetriesBehindAPause)
{
    CGameSprite* p = Creature({5, 5});
    const CPoint goal(500, 400);
    p->SetCurrentAction(CScriptAction(23, goal, 0, 0));
    std::vector<int32_t> pauses, retries;
    int nSteps = 0;
    while (p->GetCurrentAction().GetActionId() != 0 && nSteps++ < 200) {
        const CScriptAction current = p->GetCurrentAction();
        p->StepCurrentAction(false);
        // Every search finds nothing.
        if (p->GetPathRequest() != nullptr)
            p->CancelPathSearch();
        if (current.GetActionId() != 23 || p->GetLastActionResult() != -1)
            continue;
        ASSERT_EQ(p->GetQueueLength(), 1) << "the walk again, behind the pause, now current";
        const CScriptAction& pause = p->GetCurrentAction();
        EXPECT_EQ(pause.GetActionId(), 83);
        EXPECT_EQ(pause.GetDest(), CPoint(-1, -1));
        EXPECT_EQ(pause.GetInt2(), -1);
        pauses.push_back(pause.GetInt1());
        const CScriptAction& again = p->GetQueuedAction(0);
        EXPECT_EQ(again.GetActionId(), 23);
        EXPECT_EQ(again.GetDest(), goal);
        retries.push_back(again.GetInt2());
    }
    EXPECT_EQ(retries, (std::vector<int32_t>{1, 2, 3, 4}));
    for (int32_t n : pauses)
        EXPECT_TRUE(n >= 1 && n <= 8) << n;
    EXPECT_EQ(p->GetLastActionResult(), -2) << "the fifth failed walk";
}

TEST_F(SpriteApproachTest, MoveToPointStepRetryKeepsTheJourneyFirst)
{
    search_bitmap::Grid grid(40, 40, 1);
    grid.Fill(30, 30, 32, 32, 0);  // a wall no walker enters
    m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSAPP3", grid, 640, 480);
    for (int16_t nHead : {93, 91, 84}) {
        SCOPED_TRACE(nHead);
        CGameSprite* p = Creature({5, 5});
        p->SetCurrentAction(CScriptAction(90, CPoint(300, 200), 0, 2));
        p->AddAction(CScriptAction(uint16_t(nHead), CPoint(-1, -1), 0, 0));
        p->StepCurrentAction(false);
        p->CancelPathSearch();
        EXPECT_EQ(p->MoveToPointAction(), -1);
        EXPECT_EQ(p->GetMoveDestination(), p->GetPosition());
        ASSERT_EQ(p->GetQueueLength(), 3);
        const bool bKept = nHead != 84;
        EXPECT_EQ(p->GetQueuedAction(bKept ? 0 : 2).GetActionId(), nHead);
        EXPECT_EQ(p->GetQueuedAction(bKept ? 1 : 0).GetActionId(), 83);
        EXPECT_EQ(p->GetQueuedAction(bKept ? 2 : 1).GetActionId(), 90);
        EXPECT_EQ(p->GetQueuedAction(bKept ? 2 : 1).GetInt2(), 3);
    }
    // An interrupted walk is not queued again; a goal in the wall fails.
    CGameSprite* p = Creature({5, 5});
    p->SetCurrentAction(CScriptAction(23, CPoint(300, 200), 0, 0));
    p->StepCurrentAction(false);
    p->CancelPathSearch();
    p->SetInterrupt(true);
    EXPECT_EQ(p->MoveToPointAction(), -1);
    EXPECT_EQ(p->GetQueueLength(), 0);
    p->SetCurrentAction(CScriptAction(23, ApproachCentre({31, 31}), 0, 0));
    p->StepCurrentAction(false);
    p->CancelPathSearch();
    EXPECT_EQ(p->MoveToPointAction(), -2);
    // A first integer of -2 gives up at once.
    p->SetCurrentAction(CScriptAction(23, CPoint(300, 200), -2, 0));
    p->StepCurrentAction(false);
    p->CancelPathSearch();
    EXPECT_EQ(p->MoveToPointAction(), -2);
    EXPECT_EQ(p->MoveToPoint(CPoint(300, 200)), -2);
}

TEST_F(SpriteApproachTest, MoveToPointStepRequestFields)
{
    CGameSprite* p = Creature({5, 5});
    CGameSprite* pFriend = Creature({8, 5});
    m_pGame->GetSelectionGroup().AddMember(pFriend->GetId());
    m_pGame->GetSelectionGroup().AddMember(p->GetId());
    Act(p, CScriptAction(23, CPoint(500, 400), 0, 0));
    ASSERT_EQ(p->MoveToPointAction(), 1);
    const CPathRequest* r = p->GetPathRequest();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_groupIds, (std::vector<int32_t>{pFriend->GetId(), p->GetId()}));
    EXPECT_EQ(r->m_bWalkerOnMap, 1u);
    EXPECT_EQ(std::memcmp(r->m_costs, p->GetTerrainTable(), 16), 0);
    EXPECT_EQ(r->m_nKind, 0);
    EXPECT_NE(m_pGame->GetPendingSearchList().Find(const_cast<CPathRequest*>(r)), nullptr);

    // A flyer outside the selection, asked to search from where it stands.
    CGameSprite* pFlyer = Creature({5, 20});
    Probe(pFlyer).m_nMoveType = 2;
    Act(pFlyer, CScriptAction(23, CPoint(500, 400), -2, 0));
    ASSERT_EQ(pFlyer->MoveToPointAction(), 1);
    r = pFlyer->GetPathRequest();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->m_groupIds.empty());
    EXPECT_EQ(r->m_bWalkerOnMap, 0u);
    EXPECT_EQ(std::memcmp(r->m_costs, pFlyer->GetTerrainTableBase(), 16), 0);
    EXPECT_EQ(r->m_nKind, 2);
    EXPECT_EQ(r->m_ptStartCell, CPoint(5, 20));
    EXPECT_EQ(r->m_nLimitNormalOther, 110);
    EXPECT_EQ(r->m_nLimitExtendedOther, CPathSearch::GetTenthBudget());
    EXPECT_NE(m_pGame->GetPendingSearchList2().Find(const_cast<CPathRequest*>(r)), nullptr);

    // A walk that may not move at all fails with feedback 15.
    p->GetActiveStats().m_stat71 = 2;
    EXPECT_EQ(p->MoveToPointAction(), -2);
    EXPECT_EQ(p->GetLastFeedBackKind(), 15);
}

TEST_F(SpriteApproachTest, MoveToPointStepPartyMemberReplanned)
{
    m_pGame->GetOptions().m_bEnhancedPathSearch = 1;
    CGameSprite* pMember = Creature({5, 5});
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pMember->GetId(), -1));
    CGameSprite* pStranger = Creature({5, 10});
    for (CGameSprite* p : {pMember, pStranger}) {
        Act(p, CScriptAction(23, CPoint(500, 400), 0, 0));
        ASSERT_EQ(p->MoveToPointAction(), 1);
    }
    // The timer starts at 0..14 and counts each call: the member's walk is
    // searched again between the 47th and the 61st call, the stranger's never.
    const CPathRequest* pFirst = pMember->GetPathRequest();
    const CPathRequest* pStrangers = pStranger->GetPathRequest();
    int nAgain = 0;
    for (int n = 1; n <= 61; n++) {
        pStranger->MoveToPointAction();
        ASSERT_EQ(pMember->MoveToPointAction(), 1);
        if (pMember->GetPathRequest() != pFirst) {
            EXPECT_GE(n, 47);
            nAgain++;
            pFirst = pMember->GetPathRequest();
        }
    }
    EXPECT_EQ(nAgain, 1);
    EXPECT_EQ(pStranger->GetPathRequest(), pStrangers);

    // Without the option the timer stands still.
    m_pGame->GetOptions().m_bEnhancedPathSearch = 0;
    for (int n = 0; n < 80; n++)
        pMember->MoveToPointAction();
    EXPECT_EQ(pMember->GetPathRequest(), pFirst);
}

}  // namespace

// How a creature faces, changes its sequence, asks for a walk, is set down
// at a point and follows a leader: creatures with a probe animation in an
// area of 640 x 480 pixels over an SR bitmap, in a running installation,
// with a seeded generator.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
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
#include "creature/Item.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "foundation/Numeric.h"
#include "game/GameOptions.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "script/Script.h"

namespace {

// An animation whose answers the test sets: walk mode, movement kind, the
// three sound names and the sequence it takes (-2: the one asked).
class CWalkProbeAnimation : public CCreatureAnimation {
public:
    explicit CWalkProbeAnimation(uint16_t nId) { m_animationID = nId; }
    uint32_t GetPathSmooth() override { return m_nWalkMode; }
    uint8_t GetMoveType() override { return m_nMoveType; }
    uint8_t GetMoveScale() override { return 8; }
    uint8_t GetPersonalSpace() override { return 3; }
    const char* GetSndArmor(char* p) override { return Name(p, m_armor); }
    const char* GetSndFall(char* p) override { return Name(p, m_fall); }
    const char* GetSndAmbient(char* p) override { return Name(p, m_ambient); }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t) override
    {
        return false;
    }
    int16_t SetSequence(int16_t n) override
    {
        m_nAsked++;
        return m_nAnswer == -2 ? n : m_nAnswer;
    }

    uint32_t m_nWalkMode = 1;
    uint8_t m_nMoveType = 0;
    std::string m_armor = "OSARMR1", m_fall = "OSFALL1", m_ambient = "OSAMB1";
    int16_t m_nAnswer = -2;
    int m_nAsked = 0;

private:
    static const char* Name(char* p, const std::string& s)
    {
        std::strncpy(p, s.c_str(), 8);
        p[8 < s.size() ? 8 : s.size()] = '\0';
        return p;
    }
};

CPoint WalkCentre(CPoint cell)
{
    return CPoint(cell.x * 16 + 8, cell.y * 12 + 6);
}

uint32_t WalkNode(CPoint pt)
{
    return uint32_t(PathNodeIndex(pt.x / 16, pt.y / 12));
}

bool InList(CTypedPtrList<void*>& list, void* p)
{
    return list.Find(p) != nullptr;
}

class SpriteWalkTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        // A blade whose ability holds six attack-motion percentages.
        itm_writer::Item blade;
        blade.abilities.resize(1);
        itm_writer::Bytes bytes = itm_writer::Write(blade);
        const size_t nAbility = itm_writer::kHeaderSize;
        const uint16_t motions[6] = {30, 20, 10, 0, 15, 0};
        for (int n = 0; n < 6; n++)
            bytes[nAbility + 0x2C + 2 * n] = uint8_t(motions[n]), bytes[nAbility + 0x2D + 2 * n] = 0;
        WriteOverride("OSBLADE.itm", std::string(bytes.begin(), bytes.end()));
        Start();
        srand(70);
    }

    void TearDown() override
    {
        PathSearchStep();  // requests given up meanwhile are deleted by the search
        VisGameTest::TearDown();
    }

    // A 40 x 40 search map of terrain 1 (walls where the test puts terrain
    // 0), explored and seen everywhere; the game's visible area.
    CGameArea& MakeArea(const search_bitmap::Grid& grid)
    {
        CGameArea& area = search_bitmap::MakeSeenArea(*m_pGame, "OSWLK1", grid, 640, 480);
        return area;
    }
    CGameArea& OpenArea() { return MakeArea(search_bitmap::Grid(40, 40, 1)); }

    // A creature standing at the point on the area's front list and search
    // map, with a probe animation of that id.
    CGameSprite* Creature(CGameArea& area, CPoint pt, uint16_t nAnimation = 0x6000)
    {
        cre_writer::Creature c;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "walker");
        auto* pProbe = new CWalkProbeAnimation(nAnimation);
        pSprite->GetAnimation().Adopt(pProbe);
        m_probes[pSprite] = pProbe;
        pSprite->AddToArea(&area, pt, 0, CGameArea::kListFront);
        area.AdoptActor(pSprite);
        area.UpdateObjectLists();
        pSprite->AddToSearchMap(CAreaSearchMap::PixelToSearchCell(pt));
        return pSprite;
    }
    CWalkProbeAnimation& Probe(CGameSprite* p) { return *m_probes[p]; }
    CObjectMessageHandler& Messages() { return m_pApp->GetObjectMessageHandler(); }

    std::map<CGameSprite*, CWalkProbeAnimation*> m_probes;
};

// ---- Facing ----

TEST_F(SpriteWalkTest, DirectionSlopeTableAndTheSquashedView)
{
    const struct {
        CPoint to;
        uint16_t nDirection;
    } cases[] = {
        {{100, 0}, 12}, {{-100, 0}, 4}, {{0, 100}, 0}, {{0, -100}, 8}, {{100, -100}, 10}, {{0, 0}, 0},
        {{-100, -100}, 6}, {{-100, 100}, 2}, {{100, 100}, 14}, {{100, 59}, 13}, {{100, 300}, 15},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CGameSprite::GetDirection(CPoint(0, 0), c.to), c.nDirection) << c.to.x << "," << c.to.y;

    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(300, 300));
    // 59 pixels down is 78 in the square space: south-east, not east of it.
    EXPECT_EQ(p->GetDirectionTo(CPoint(400, 359)), 14);
    p->SetDirection(9);
    EXPECT_EQ(p->GetDirectionTo(CPoint(300, 300)), 9) << "its own spot: the facing it turns to";
    // Points no map holds, as a peer's message may name them: a facing
    // still, without an overflow for the sanitizer to stop on.
    for (const CPoint& far : {CPoint(300, 774844074), CPoint(INT32_MIN, INT32_MAX), CPoint(INT32_MAX, INT32_MIN)})
        EXPECT_LT(p->GetDirectionTo(far), 16) << far.x << "," << far.y;
    EXPECT_LT(CGameSprite::GetDirection(CPoint(INT32_MAX, INT32_MAX), CPoint(INT32_MIN, INT32_MIN)), 16);
}

TEST_F(SpriteWalkTest, TurnShortWayAndHalfTurns)
{
    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(300, 300));
    const struct {
        uint16_t nFrom, nTo;
        int16_t nStep, nPause;
    } cases[] = {
        {0, 4, 1, 0}, {4, 0, -1, 0}, {2, 12, -1, 0}, {12, 2, 1, 0}, {15, 0, 1, 0},
        {0, 8, 1, 4}, {8, 0, 1, 4}, {3, 11, 1, 4}, {11, 3, 1, 4}, {5, 5, -1, 0},
    };
    for (const auto& c : cases) {
        p->SetFacing(c.nFrom);
        p->SetDirection(c.nTo);
        EXPECT_EQ(p->GetDesiredDirection(), c.nTo);
        EXPECT_EQ(p->GetFacing(), c.nFrom) << "the update turns it";
        EXPECT_EQ(p->GetTurnStep(), c.nStep) << c.nFrom << "->" << c.nTo;
        EXPECT_EQ(p->GetTurnPause(), c.nPause) << c.nFrom << "->" << c.nTo;
    }
    // Walking backwards: a half turn keeps it facing forward, any other
    // turn ends the backward walk.
    p->SetFacing(4);
    p->SetSequence(10);
    p->SetWalkingBackwards(true);
    p->SetDirection(12);
    EXPECT_EQ(p->GetDesiredDirection(), 4);
    EXPECT_EQ(p->GetTurnStep(), -1);
    EXPECT_TRUE(p->IsWalkingBackwards());
    p->SetDirection(6);
    EXPECT_EQ(p->GetDesiredDirection(), 6);
    EXPECT_FALSE(p->IsWalkingBackwards());
}

// ---- Sequences ----

TEST_F(SpriteWalkTest, SequenceChangeRulesAndEvenDirections)
{
    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(300, 300));
    CWalkProbeAnimation& probe = Probe(p);
    p->SetSequence(6);
    const int nAsked = probe.m_nAsked;
    p->SetSequence(6);
    EXPECT_EQ(probe.m_nAsked, nAsked) << "the same sequence again changes nothing";
    p->SetSequence(7);
    p->SetSequence(7);
    EXPECT_EQ(probe.m_nAsked, nAsked + 2) << "ready is set again";

    // The direction rounds down to even, except while walking.
    p->SetFacing(5);
    p->SetSequence(6);
    EXPECT_EQ(p->GetFacing(), 4);
    EXPECT_EQ(p->GetDesiredDirection(), 4);
    p->SetFacing(5);
    p->SetDirection(9);
    p->SetSequence(10);
    EXPECT_EQ(p->GetFacing(), 5);
    EXPECT_EQ(p->GetDesiredDirection(), 9) << "a turn under way keeps its goal";

    // Damage starts the hit flash; lying dead stops the twitches.
    p->SetDeadTwitches(3);
    p->SetSequence(4);
    EXPECT_TRUE(p->IsHitFlashOn());
    p->SetSequence(9);
    EXPECT_EQ(p->GetDeadTwitches(), 0);

    // Frozen or stone: the sequence stays; only none becomes dying.
    probe.m_nAnswer = -1;
    p->SetSequence(3);
    ASSERT_EQ(p->GetCurrentSequence(), 0xFFFF);
    probe.m_nAnswer = -2;
    p->SetStateFlags(0x40);
    p->SetSequence(6);
    EXPECT_EQ(p->GetCurrentSequence(), 5);
    p->SetSequence(6);
    EXPECT_EQ(p->GetCurrentSequence(), 5);
}

TEST_F(SpriteWalkTest, SequenceChangeAttackMotionByRoll)
{
    CGameArea& area = OpenArea();
    CGameSprite* pArmed = Creature(area, CPoint(300, 300));
    CResRef blade;
    blade = "OSBLADE";
    pArmed->GetEquipment().m_items[11] = new CItem(blade, 0, 0, 0, 0, 0);
    pArmed->GetEquipment().m_selectedWeapon = 11;
    pArmed->GetEquipment().m_selectedWeaponAbility = 0;
    CGameSprite* pFinal = Creature(area, CPoint(400, 300), 0x7F3D);
    CGameSprite* pBare = Creature(area, CPoint(500, 300));
    pBare->GetEquipment().m_selectedWeapon = 12;  // an empty slot: the fist is taken
    // Percentages 30, 20, 10, 0, 15, 0 in order.
    auto armed = [](int r) -> int { return r < 30 ? 11 : r < 50 ? 12 : r < 60 ? 13 : r < 75 ? 0 : 7; };
    auto final = [](int r) -> int { return r < 25 ? 11 : r < 50 ? 12 : r < 75 ? 13 : 8; };
    const struct {
        CGameSprite* pSprite;
        int (*pfnExpected)(int);
    } cases[] = {{pArmed, armed}, {pFinal, final}, {pBare, [](int) { return 7; }}};
    for (const auto& c : cases) {
        // Silent, so that no sound's variance draws from the generator.
        Probe(c.pSprite).m_armor = Probe(c.pSprite).m_ambient = "";
        std::set<int> seen;
        for (unsigned nSeed = 1; nSeed <= 60; nSeed++) {
            c.pSprite->SetSequence(6);
            srand(nSeed);
            c.pSprite->SetSequence(0);
            seen.insert(c.pSprite->GetCurrentSequence());
        }
        // Every motion the table allows comes up, and no other.
        std::set<int> allowed;
        for (int r = 0; r < 100; r++)
            allowed.insert(c.pfnExpected(r));
        EXPECT_EQ(seen, allowed);
    }
    EXPECT_EQ(pBare->GetEquipment().m_selectedWeapon, CGameSpriteEquipment::kFistSlot);
}

TEST_F(SpriteWalkTest, SequenceChangeSoundsAndWhenTheyKeepQuiet)
{
    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(300, 300));
    p->SetSequence(3);
    EXPECT_EQ(p->GetArmorSoundIndex(), 1);
    EXPECT_TRUE(p->GetSndSequence(1).GetResRef() == "OSARMR1");
    EXPECT_TRUE(p->GetSndAmbient().GetResRef() == "OSAMB1");
    EXPECT_TRUE(p->GetSndFall().GetResRef().IsEmpty());
    p->SetSequence(5);
    EXPECT_EQ(p->GetArmorSoundIndex(), 0);
    EXPECT_TRUE(p->GetSndFall().GetResRef() == "OSFALL1");

    const struct {
        const char* what;
        void (*pfnSet)(CVisGame&, CGameArea&, CGameSprite&);
        bool bAmbient;  // the ambient loop still starts
    } cases[] = {
        {"in battle", [](CVisGame& g, CGameArea& a, CGameSprite&) {
             g.GetOptions().m_bDisableFootStepsDuringCombat = 1;
             a.SetSongTimer(20);
         }, false},
        {"footsteps off", [](CVisGame& g, CGameArea&, CGameSprite& s) {
             g.GetOptions().m_soundFootStepsOn = 0;
             g.AddCharacterToParty(s.GetId(), 0);
         }, false},
        {"outside the visible area", [](CVisGame& g, CGameArea&, CGameSprite&) { g.SetVisibleArea(1); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* pQuiet = Creature(area, CPoint(400, 400));
        EXPECT_TRUE(pQuiet->GetSndAmbient().GetResRef() == "OSAMB1") << "its entry starts the loop";
        pQuiet->GetSndAmbient().SetResRef(CResRef());  // what the sequence change does alone
        c.pfnSet(*m_pGame, area, *pQuiet);
        pQuiet->SetSequence(3);
        EXPECT_EQ(pQuiet->GetArmorSoundIndex(), 0);
        EXPECT_TRUE(pQuiet->GetSndSequence(1).GetResRef().IsEmpty());
        EXPECT_EQ(pQuiet->GetSndAmbient().GetResRef() == "OSAMB1", c.bAmbient);
        m_pGame->GetOptions().m_bDisableFootStepsDuringCombat = 0;
        m_pGame->GetOptions().m_soundFootStepsOn = 1;
        area.SetSongTimer(0);
        m_pGame->SetVisibleArea(0);
    }
}

// ---- Asking for a walk ----

TEST_F(SpriteWalkTest, DirectRouteWalkedAtOnceWithoutARequest)
{
    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(200, 246));
    CGameSprite* pFollower = Creature(area, CPoint(100, 100));
    p->m_idNotifyOnStart = pFollower->GetId();
    const uint8_t nFlags = area.GetSearchMap().GetCellFlags(CPoint(12, 20));
    const int nQueued = Messages().GetQueuedCount();
    p->SetPathTo(CPoint(300, 246), 0);
    EXPECT_EQ(p->GetPathRequest(), nullptr);
    ASSERT_NE(p->GetPath(), nullptr);
    EXPECT_EQ(p->GetPathNodes(), (std::vector<uint32_t>{WalkNode(CPoint(200, 246)), WalkNode(CPoint(300, 246))}));
    EXPECT_EQ(p->GetCurrentSequence(), 10);
    EXPECT_TRUE(p->IsStateSyncRequested());
    EXPECT_EQ(p->m_idNotifyOnStart, -1);
    EXPECT_EQ(Messages().GetQueuedCount(), nQueued + 1) << "the follower is told";
    EXPECT_EQ(area.GetSearchMap().GetCellFlags(CPoint(12, 20)), nFlags) << "back on the search map";
    EXPECT_TRUE(m_pGame->GetPendingSearchList().IsEmpty());
}

TEST_F(SpriteWalkTest, DirectRouteRefusedMakesARequest)
{
    search_bitmap::Grid grid(40, 40, 1);
    grid.Set(30, 20, 0);  // a wall under one goal
    CGameArea& area = MakeArea(grid);
    Creature(area, WalkCentre({25, 30}));  // one stands on another goal
    const struct {
        const char* what;
        CPoint goal;
        int32_t bRetry;
        uint32_t nWalkMode;
    } cases[] = {
        {"460 pixels", CPoint(200 + 460, 246), 0, 1},  // beyond the map too
        {"a retry", CPoint(300, 246), 1, 1},
        {"a blocked goal", WalkCentre({30, 20}), 0, 1},
        {"an occupied goal", WalkCentre({25, 30}), 0, 1},
        {"no straight walks", CPoint(300, 246), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* p = Creature(area, CPoint(200, 246));
        Probe(p).m_nWalkMode = c.nWalkMode;
        p->SetPathTo(c.goal, c.bRetry);
        EXPECT_EQ(p->GetPath(), nullptr);
        ASSERT_NE(p->GetPathRequest(), nullptr);
        EXPECT_EQ(p->GetPathRequest()->m_goals, std::vector<CPoint>{c.goal});
        EXPECT_EQ(p->GetCurrentSequence(), 7);
    }
    // Unexplored ground is not walked straight either.
    CGameSprite* p = Creature(area, CPoint(200, 246));
    area.GetVisibility().UnexploreAll();
    p->SetPathTo(CPoint(300, 246), 0);
    EXPECT_EQ(p->GetPath(), nullptr);
    EXPECT_NE(p->GetPathRequest(), nullptr);
}

TEST_F(SpriteWalkTest, PathRequestFieldsOfAWalkAndAFlight)
{
    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(200, 246));
    Probe(p).m_nWalkMode = 0;
    p->SetPathTo(CPoint(500, 400), 0);
    CPathRequest* r = p->GetPathRequest();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_pSearchMap, &area.GetSearchMap());
    EXPECT_EQ(std::memcmp(r->m_costs, p->GetTerrainTable(), 16), 0) << "the walking table";
    EXPECT_EQ(r->m_bReRoute, 0u);
    EXPECT_EQ(r->m_nDelay, 0);
    EXPECT_EQ(r->m_bWalkerOnMap, 1u);
    EXPECT_EQ(r->m_bSmoothing, 0u);
    EXPECT_EQ(r->m_nWalkerId, p->GetId());
    EXPECT_EQ(r->m_nState, CPathRequest::kWaiting);
    EXPECT_TRUE(InList(m_pGame->GetPendingSearchList(), r));
    EXPECT_EQ(m_pGame->GetSearchBudget(), 0);

    // A new order gives the old request up; a retry waits 0 to 14 updates
    // before it joins a list.
    p->SetPathTo(CPoint(500, 400), 1);
    EXPECT_EQ(r->m_nState, CPathRequest::kGivenUp) << "the search deletes it";
    std::set<int> waits;
    for (int n = 0; n < 200; n++) {
        p->SetPathTo(CPoint(500, 400), 1);
        r = p->GetPathRequest();
        waits.insert(r->m_nDelay);
        EXPECT_EQ(r->m_bReRoute, 1u);
        EXPECT_EQ(InList(m_pGame->GetPendingSearchList(), r), r->m_nDelay == 0);
        PathSearchStep();
    }
    EXPECT_EQ(*waits.begin(), 0);
    EXPECT_EQ(*waits.rbegin(), 14);

    // A flyer: the base table, never off the map, never lifted or set down.
    CGameSprite* pFlyer = Creature(area, WalkCentre({5, 5}));
    pFlyer->RemoveFromSearchMap(CPoint(5, 5), pFlyer->GetAIType().GetEnemyAlly(), 3);
    Probe(pFlyer).m_nMoveType = 2;
    for (uint32_t nMode : {1u, 0u}) {
        Probe(pFlyer).m_nWalkMode = nMode;
        pFlyer->SetPathTo(WalkCentre({30, 30}), 0);
        EXPECT_EQ(area.GetSearchMap().GetCellFlags(CPoint(5, 5)), 0);
    }
    r = pFlyer->GetPathRequest();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::memcmp(r->m_costs, pFlyer->GetTerrainTableBase(), 16), 0);
    EXPECT_EQ(r->m_bWalkerOnMap, 0u);
}

TEST_F(SpriteWalkTest, PathRequestFieldsOfSubmissionsAndMessages)
{
    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(200, 246));
    Probe(p).m_nWalkMode = 0;
    auto request = [&area](CPoint goal) {
        auto* r = new CPathRequest;
        r->m_pSearchMap = &area.GetSearchMap();
        r->m_goals = {goal};
        return r;
    };
    const std::vector<uint32_t> path = {WalkNode(CPoint(200, 246)), WalkNode(CPoint(260, 246))};

    // List 1 keeps the path being walked, list 0 drops it.
    p->SetPathNodes(path);
    CPathRequest* pGoOn = request(CPoint(500, 300));
    p->SubmitPathRequest(pGoOn, 0, 1);
    EXPECT_EQ(p->GetPathNodes(), path);
    EXPECT_EQ(pGoOn->m_nKind, 1);
    EXPECT_TRUE(InList(m_pGame->GetPendingSearchList2(), pGoOn));
    // The stored request submitted again stays the one waiting.
    p->SubmitPathRequest(pGoOn, 0, 1);
    EXPECT_EQ(p->GetPathRequest(), pGoOn);
    EXPECT_EQ(pGoOn->m_nState, CPathRequest::kWaiting);
    CPathRequest* pFresh = request(CPoint(500, 300));
    p->SubmitPathRequest(pFresh, 0, 0);
    EXPECT_TRUE(p->GetPathNodes().empty());
    EXPECT_EQ(pGoOn->m_nState, CPathRequest::kGivenUp);
    EXPECT_TRUE(InList(m_pGame->GetPendingSearchList(), pFresh));
    p->SubmitPathRequest(nullptr, 0, 0);
    EXPECT_EQ(p->GetPathRequest(), pFresh);

    // A straight walk takes the place of a submitted request.
    Probe(p).m_nWalkMode = 1;
    p->SubmitPathRequest(request(CPoint(260, 246)), 0, 0);
    EXPECT_EQ(p->GetPathRequest(), nullptr);
    EXPECT_EQ(p->GetPathNodes(), path);

    // The messages: a request copy on its list, a point, and the clearing.
    Probe(p).m_nWalkMode = 0;
    CPathRequest carried;
    carried.m_goals = {CPoint(480, 300)};
    carried.m_nEnemyAlly = 200;
    CMessageRequestPath(carried, 1, p->GetId(), p->GetId()).Run();
    ASSERT_NE(p->GetPathRequest(), nullptr);
    EXPECT_EQ(p->GetPathRequest()->m_goals[0], CPoint(480, 300));
    EXPECT_EQ(p->GetPathRequest()->m_nEnemyAlly, 200);
    EXPECT_EQ(p->GetPathRequest()->m_pSearchMap, &area.GetSearchMap());
    EXPECT_TRUE(InList(m_pGame->GetPendingSearchList2(), p->GetPathRequest()));
    CMessageRequestPath(CPoint(420, 100), p->GetId(), p->GetId()).Run();
    EXPECT_EQ(p->GetPathRequest()->m_goals[0], CPoint(420, 100));
    CMessageMoveToDialogPoint(CPoint(40, 60), p->GetId(), p->GetId()).Run();
    EXPECT_EQ(p->GetPathRequest()->m_goals[0], CPoint(40, 60));
    p->SetPathNodes(path);
    CMessageClearPath(p->GetId(), p->GetId()).Run();
    EXPECT_EQ(p->GetPathRequest(), nullptr);
    EXPECT_EQ(p->GetPath(), nullptr);
}

// ---- Jumps ----

TEST_F(SpriteWalkTest, JumpToPointPlacesOnTheFreeSpot)
{
    search_bitmap::Grid grid(40, 40, 1);
    grid.Set(10, 10, 0);
    const struct {
        const char* what;
        CPoint to;
        bool bStat75;
        bool bExact;  // set down on the point itself, else on a cell corner
    } cases[] = {
        {"a free point", CPoint(301, 155), false, true},
        {"an occupied point", WalkCentre({20, 20}), false, false},
        {"a blocked point", WalkCentre({10, 10}), false, false},
        {"outside", CPoint(-50, 700), false, false},
        {"a blocked point without a search", WalkCentre({10, 10}), true, true},
        {"outside without a search", CPoint(-50, 700), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CGameArea& area = MakeArea(grid);  // each case on its own map
        Creature(area, WalkCentre({20, 20}));
        CGameSprite* p = Creature(area, CPoint(100, 400));
        p->GetActiveStats().m_stat75 = c.bStat75 ? 1 : 0;
        EXPECT_EQ(p->JumpToPoint(c.to.x, c.to.y, 0, 1, 0), -1);
        const CPoint pos = p->GetPosition();
        if (c.bExact) {
            EXPECT_EQ(pos, c.to);
        } else {
            EXPECT_EQ(pos.x % 16, 0);
            EXPECT_EQ(pos.y % 12, 0);
            EXPECT_TRUE(pos.x >= 0 && pos.x < 640 && pos.y >= 0 && pos.y < 480);
        }
        if (c.bStat75 && !c.bExact) {
            EXPECT_EQ(pos, CPoint(0, 468)) << "the kept point's own cell";
        }
        EXPECT_EQ(p->GetFixedPos(), CPoint(pos.x * 1024, pos.y * 4096 / 3));
        EXPECT_EQ(area.GetSearchMap().GetCellFlags(CAreaSearchMap::PixelToSearchCell(pos)) & 0x70, 0x10)
            << "on the search map where it stands";
    }
    cre_writer::Creature c;
    std::vector<uint8_t> bytes = cre_writer::Write(c);
    auto* pNowhere = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "nowhere");
    EXPECT_EQ(pNowhere->JumpToPoint(100, 100, 1, 0, 1), -2);
    pNowhere->RemoveAndDelete();
}

TEST_F(SpriteWalkTest, JumpToPointKeepPathAndSight)
{
    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(200, 246));
    Probe(p).m_nWalkMode = 0;
    const std::vector<uint32_t> path = {WalkNode(CPoint(200, 246)), WalkNode(CPoint(260, 246))};
    auto order = [&] {
        p->SetPathNodes(path);
        p->SetPathTo(CPoint(500, 100), 0);
        p->SetPathNodes(path);
    };
    // keepPath 0: path and search go even without a move.
    order();
    p->JumpToPoint(200, 246, 0, 0, 0);
    EXPECT_EQ(p->GetPathRequest(), nullptr);
    Messages().Update();
    EXPECT_EQ(p->GetPath(), nullptr);
    // keepPath 1: nothing goes without a move; a move drops only the path.
    order();
    p->JumpToPoint(p->GetPosition().x, p->GetPosition().y, 0, 1, 0);
    Messages().Update();
    EXPECT_NE(p->GetPath(), nullptr);
    EXPECT_NE(p->GetPathRequest(), nullptr);
    p->SetBump(5, CPoint(3, 3));
    p->JumpToPoint(300, 246, 1, 1, 1);
    Messages().Update();
    EXPECT_EQ(p->GetPath(), nullptr);
    EXPECT_EQ(p->GetBumpWait(), 0);
    EXPECT_EQ(p->GetBumpHome(), CPoint(-1, -1));
    EXPECT_FALSE(p->IsStateSyncRequested()) << "the state went out with the jump";

    // A viewer's sight follows the jump.
    area.GetVisibility().AddViewer(p->GetPosition(), p->GetId(), p->GetVisibleTerrainTable(), 14, 0);
    p->SetSightRefresh(true);
    p->JumpToPoint(400, 300, 0, 1, 0);
    EXPECT_EQ(p->GetLastViewerPos(), CPoint(400, 300));
    EXPECT_FALSE(p->GetSightRefresh());
}

TEST_F(SpriteWalkTest, JumpToPointActionTakesTheFamiliarsAlong)
{
    CGameArea& area = OpenArea();
    CGameSprite* pHero = Creature(area, CPoint(100, 100));
    CGameSprite* pOther = Creature(area, CPoint(100, 200));
    CGameSprite* pFamiliar = Creature(area, CPoint(100, 300));
    m_pGame->AddCharacterToParty(pHero->GetId(), 0);
    m_pGame->GetCreatureList2().AddTail(pFamiliar->GetId());
    const CScriptAction jump(48, CPoint(400, 300), 0, 0);
    for (CGameSprite* p : {pOther, pHero}) {
        p->SetCurrentAction(jump);
        EXPECT_EQ(p->JumpToActionPoint(), -1);
        EXPECT_EQ(p->GetPosition(), CPoint(400, 300));
        Messages().Update();
        // Only the protagonist sends the familiar after it.
        const bool bSent = pFamiliar->GetQueueLength() > 0 && pFamiliar->GetQueuedAction(0).GetActionId() == 48;
        EXPECT_EQ(bSent, p == pHero);
        if (bSent) {
            EXPECT_EQ(pFamiliar->GetQueuedAction(0).GetDest(), CPoint(400, 300));
        }
        p->JumpToPoint(100, 100 * (p == pHero ? 1 : 2), 0, 1, 0);
    }
}

// ---- Following and turning ----

TEST_F(SpriteWalkTest, FollowOffsetAsksEveryEighthStep)
{
    CGameArea& area = OpenArea();
    CGameSprite* pLeader = Creature(area, CPoint(100, 100));
    CGameSprite* p = Creature(area, CPoint(500, 400));
    Probe(p).m_nWalkMode = 0;
    m_pGame->GetSelectionGroup().AddMember(pLeader->GetId());
    // Installing the action draws its follow phase (0..7 at luck 0); this
    // seed's first draw starts it at 0.
    SeedRandom(3);
    p->SetCurrentAction(CScriptAction(47, CPoint(2, 1), 0, 0));
    ASSERT_EQ(p->GetFollowSteps(), 0);
    EXPECT_EQ(p->FollowAtOffset(nullptr), -2);

    // The goal moves on every step: a request on steps 0 and 8 only.
    int nRequests = 0;
    const CPathRequest* pLast = nullptr;
    for (int n = 0; n < 16; n++) {
        pLeader->SetWalkGoal(CPoint(100 + 4 * n, 100));
        EXPECT_EQ(p->FollowAtOffset(pLeader), 1);
        if (p->GetPathRequest() != pLast)
            nRequests++, pLast = p->GetPathRequest();
    }
    EXPECT_EQ(nRequests, 2);
    ASSERT_NE(pLast, nullptr);
    const CPoint anchor(100 + 4 * 8, 100), goal(anchor.x + 32, anchor.y + 12);
    EXPECT_EQ(pLast->m_goals, (std::vector<CPoint>{goal, anchor}));
    EXPECT_EQ(pLast->m_bFirstGoalOnly, 1u);
    EXPECT_EQ(pLast->m_groupIds, std::vector<int32_t>{pLeader->GetId()});
    EXPECT_EQ(pLast->m_nEnemyAlly, p->GetAIType().GetEnemyAlly());

    // Once asked for, a goal that stays put needs no new request; in place,
    // nothing is asked.
    const CPoint still(pLeader->GetWalkGoal().x + 32, pLeader->GetWalkGoal().y + 12);
    EXPECT_EQ(p->GetWalkGoal(), still);
    EXPECT_EQ(p->FollowAtOffset(pLeader), 1);  // step 16 asks
    pLast = p->GetPathRequest();
    EXPECT_TRUE(p->GetFollowPlanned());
    EXPECT_EQ(p->FollowAtOffset(pLeader), 1);
    EXPECT_EQ(p->GetFollowSteps(), 0);
    EXPECT_EQ(p->GetPathRequest(), pLast);
    p->JumpToPoint(still.x, still.y, 0, 1, 0);
    pLeader->SetWalkGoal(CPoint(-1, -1));
    pLeader->JumpToPoint(still.x - 30, still.y - 12, 0, 1, 0);  // the goal moves within its cell
    EXPECT_EQ(p->FollowAtOffset(pLeader), 1);
    EXPECT_FALSE(p->GetFollowPlanned());
    EXPECT_EQ(p->GetPathRequest(), pLast);
}

TEST_F(SpriteWalkTest, FaceActionTurnsAndTellsTheOthers)
{
    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(300, 300));
    p->SetFacing(0);
    p->RequestStateSync(0);
    p->SetCurrentAction(CScriptAction(84, CPoint(-1, -1), 12, 0));
    EXPECT_EQ(p->FaceDirection(), -1);
    EXPECT_EQ(p->GetDesiredDirection(), 12);
    EXPECT_EQ(p->GetFacing(), 0) << "the turn comes with the updates";
    EXPECT_TRUE(p->IsStateSyncRequested());

    CGameSprite* pTarget = Creature(area, CPoint(300, 100));
    p->RequestStateSync(0);
    EXPECT_EQ(p->FaceObject(pTarget), -1);
    EXPECT_EQ(p->GetDesiredDirection(), 8);
    EXPECT_TRUE(p->IsStateSyncRequested());
    EXPECT_EQ(p->FaceObject(nullptr), -2);

    // Not placed: it turns and tells nobody.
    cre_writer::Creature c;
    std::vector<uint8_t> bytes = cre_writer::Write(c);
    auto* pNowhere = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "nowhere");
    pNowhere->RequestStateSync(0);
    pNowhere->SetCurrentAction(CScriptAction(206, CPoint(-1, -1), 3, 0));
    EXPECT_EQ(pNowhere->FaceDirection(), -1);
    EXPECT_EQ(pNowhere->GetDesiredDirection(), 3);
    EXPECT_FALSE(pNowhere->IsStateSyncRequested());
    pNowhere->RemoveAndDelete();

    // Controlled by another machine: only that one tells.
    OpenSession(0);
    p->SetControllingPlayer(102);
    p->RequestStateSync(0);
    EXPECT_EQ(p->FaceObject(pTarget), -1);
    EXPECT_FALSE(p->IsStateSyncRequested());
}

}  // namespace

// Creatures on their way between areas: the delayed moves counted down
// each tick, the moves that wait for their area to load, what a save and
// a deleted creature do to them, and the area's retry of a move that
// waited for an answer.
#include <gtest/gtest.h>

#include <fstream>

#include "area/AreaMoveList.h"
#include "orders_fixture.h"
#include "resource/ResourceIndex.h"

namespace {

// A creature whose arrival in an area sends another creature on its way:
// the move list gains an entry while it walks its entries.
CAreaMoveEntry g_moveOnArrival;
class CArrivalMover : public CGameSprite {
public:
    using CGameSprite::CGameSprite;
    void AddToArea(CGameArea* pArea, const CPoint& pt, int32_t nZ, uint8_t nList) override
    {
        g_pOstrelMesoth->GetObjectGame()->GetPendingAreaMoves().AddMove(g_moveOnArrival);
        CGameSprite::AddToArea(pArea, pt, nZ, nList);
    }
};

class AreaMoveListTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        m_pFrom = BlankArea(0, "OSTMV1");
        m_pTo = BlankArea(1, "OSTMV2");
        ASSERT_NE(m_pTo, nullptr);
    }
    void TearDown() override
    {
        m_pGame->SetGameLoaded(0);  // the game goes after the screens it would tell
        OrdersTest::TearDown();
    }

    // A creature in no area, in transit.
    template <typename T = CGameSprite>
    T* Traveller()
    {
        cre_writer::Creature c;
        c.flags = CAreaMoveList::kFlagInTransit;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new T(bytes.data(), uint32_t(bytes.size()), "OSTTRAVEL");
        EXPECT_TRUE(pSprite->IsBuilt());
        return pSprite;
    }
    static CAreaMoveEntry Move(const CGameSprite* pSprite, const char* pszArea, const CPoint& pt, int32_t nDelay)
    {
        CAreaMoveEntry entry;
        entry.m_nId = pSprite != nullptr ? pSprite->GetId() : 0x7FFF0000;
        entry.m_area = pszArea;
        entry.m_ptDest = pt;
        entry.m_nFacing = 6;
        entry.m_nDelay = nDelay;
        return entry;
    }
    CAreaMoveList& Pending() { return m_pGame->GetPendingAreaMoves(); }
    CAreaMoveList& Awaiting() { return m_pGame->GetAreaMovesAwaitingLoad(); }

    CGameArea* m_pFrom = nullptr;
    CGameArea* m_pTo = nullptr;
};

}  // namespace

TEST_F(AreaMoveListTest, AreaMoveListDelayCountsDownThenTheCreatureArrives)
{
    CGameSprite* pSprite = Traveller();
    Pending().AddMove(Move(pSprite, "OSTMV1", CPoint(50, 50), 9));
    Pending().AddMove(Move(pSprite, "OSTMV2", CPoint(205, 130), 3));  // the newer move of the creature
    ASSERT_EQ(Pending().GetCount(), 1);
    m_pGame->SetGameLoaded(1);
    m_pGame->GetWorldTimer().StartTime();
    CScreenWorld* pWorld = m_pApp->GetWorldScreen();
    for (int nTick = 1; nTick <= 2; nTick++) {
        pWorld->TimerUpdateWorld(false);
        EXPECT_EQ(pSprite->GetArea(), nullptr) << "tick " << nTick;
    }
    EXPECT_EQ(Pending().GetEntries()[0].m_nDelay, 1);
    m_pGame->GetWorldTimer().StopTime();
    pWorld->TimerUpdateWorld(false);
    EXPECT_EQ(Pending().GetEntries()[0].m_nDelay, 1) << "only while the clock runs";
    Pending().Update();
    EXPECT_EQ(Pending().GetCount(), 0);
    EXPECT_EQ(pSprite->GetArea(), m_pTo);
    EXPECT_EQ(pSprite->GetPosition(), CentreOf(CellOf(CPoint(205, 130))));
    EXPECT_EQ(pSprite->GetDestination(), pSprite->GetPosition());
    EXPECT_EQ(pSprite->GetFacing(), 6);
    EXPECT_EQ(pSprite->GetFlags() & CAreaMoveList::kFlagInTransit, 0u);
}

TEST_F(AreaMoveListTest, AreaMoveListUnloadedAreaWaitsUntilItLoads)
{
    CGameSprite* pSprite = Traveller();
    Pending().AddMove(Move(pSprite, "OSTMV9", CPoint(100, 100), 1));
    Pending().Update();
    EXPECT_EQ(Pending().GetCount(), 0);
    ASSERT_EQ(Awaiting().GetCount(), 1);
    EXPECT_EQ(Awaiting().GetEntries()[0].m_nDelay, 0);
    EXPECT_EQ(pSprite->GetArea(), nullptr);

    area_writer::Area a;
    a.header.Ref(0x08, "OSTMV9").U16(0x10, 640).U16(0x12, 480);
    const area_writer::Bytes bytes = area_writer::Write(a);
    std::ofstream("override/OSTMV9.are", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    RescanOverrides("OSTMV9", "are");
    search_bitmap::InstallBitmap("OSTMV9SR", search_bitmap::Grid(40, 40, 3));
    CGameArea* pLoaded = m_pGame->LoadArea("OSTMV9", 255, 0, 0);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(Awaiting().GetCount(), 0);
    EXPECT_EQ(pSprite->GetArea(), pLoaded);
    EXPECT_EQ(pSprite->GetPosition(), CentreOf(CellOf(CPoint(100, 100))));
}

TEST_F(AreaMoveListTest, AreaMoveListSaveAndADeletedCreature)
{
    CGameSprite* pSprite = Traveller();
    CGameSprite* pGone = Traveller();
    Awaiting().AddMove(Move(pSprite, "OSTMV9", CPoint(100, 100), 0));
    Pending().AddMove(Move(pGone, "OSTMV2", CPoint(100, 100), 1));
    pGone->RemoveAndDelete();
    // A save writes the creature on its way into the master area and
    // clears its flag; the deleted one is passed over.
    Awaiting().ApplyToArea(m_pFrom);
    Pending().ApplyToArea(m_pFrom);
    const size_t nActors = m_pFrom->GetActors().size();
    std::vector<uint8_t> file = m_pFrom->Marshal();
    auto pCopy = LoadBytes(area_writer::Bytes(file.begin(), file.end()), "OSTMV1");
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetActors().size(), nActors + 1);
    Awaiting().ClearMoveFlags();
    Pending().ClearMoveFlags();
    EXPECT_EQ(pSprite->GetFlags() & CAreaMoveList::kFlagInTransit, 0u);
    // Its move comes due: the deleted creature is forgotten.
    Pending().Update();
    EXPECT_EQ(Pending().GetCount(), 0);
    EXPECT_EQ(Awaiting().GetCount(), 1);
    EXPECT_EQ(m_pTo->GetPendingAdditionCount(), 0);
}

TEST_F(AreaMoveListTest, AreaMoveListArrivalThatSendsAnotherKeepsTheWalk)
{
    CGameSprite* pFirst = Traveller<CArrivalMover>();
    CGameSprite* pSecond = Traveller();
    CGameSprite* pThird = Traveller();
    g_moveOnArrival = Move(pThird, "OSTMV2", CPoint(300, 300), 1);
    for (int i = 0; i < 6; i++)  // eight in all: the list is full, a new entry moves it
        Pending().AddMove(Move(Traveller(), "OSTMV2", CPoint(400, 60 + 30 * i), 5));
    Pending().AddMove(Move(pFirst, "OSTMV2", CPoint(100, 100), 1));
    Pending().AddMove(Move(pSecond, "OSTMV2", CPoint(200, 200), 1));
    Pending().Update();
    EXPECT_EQ(pFirst->GetArea(), m_pTo);
    EXPECT_EQ(pSecond->GetArea(), m_pTo) << "the walk went on past the arrival";
    EXPECT_EQ(pThird->GetArea(), nullptr) << "a move listed during the walk waits for the next tick";
    ASSERT_EQ(Pending().GetCount(), 7);
    EXPECT_EQ(Pending().GetEntries()[6].m_nDelay, 1);
    Pending().Update();
    EXPECT_EQ(pThird->GetArea(), m_pTo);
}

TEST_F(AreaMoveListTest, AreaMoveListTickRetriesAMoveThatWaitedForItsAnswer)
{
    CGameSprite* pSprite = Creature(m_pFrom, CPoint(100, 100), false);
    pSprite->SetPersistent(true);  // only the game's own creatures change areas
    CScriptAction leave(110, CPoint(300, 240), 4, 0);
    leave.SetString1("OSTMV2");
    pSprite->SetCurrentAction(leave);
    pSprite->AddAction(CScriptAction(63, CPoint(-1, -1), 2, 0));
    // The clock stands: the creature's own update never runs here.
    m_pFrom->AIUpdate();
    EXPECT_EQ(pSprite->GetArea(), m_pFrom) << "a move not yet answered 0 is the creature's own";
    pSprite->SetActionResult(CGameAIObject::kActionRunning);
    m_pFrom->AIUpdate();
    EXPECT_EQ(pSprite->GetArea(), m_pTo);
    EXPECT_EQ(pSprite->GetFacing(), 4);
    EXPECT_EQ(pSprite->GetCurrentAction().GetActionId(), 63) << "on with its queue";
}

TEST_F(AreaMoveListTest, AreaMoveListMoveToAreaPointChoosesWalkTransferOrList)
{
    const struct {
        const char* what;
        bool bInArea, bInTransit;
        const char* pszArea;
        int16_t nDelay;
        int32_t bAnyway;
        int16_t nResult;
        int nAwaiting, nPending;  // entries listed
        bool bArrives;            // stands in the target area after
    } cases[] = {
        {"its own area: a walk", true, false, "OSTMV1", 0, 0, -1, 0, 0, false},
        {"a loaded area", true, false, "OSTMV2", 0, 0, -1, 0, 0, true},
        {"an area not loaded", true, false, "OSTMV9", 0, 0, -1, 1, 0, false},
        {"a delay", true, false, "OSTMV2", 5, 0, -1, 0, 1, false},
        {"in no area", false, false, "OSTMV2", 0, 0, -2, 0, 0, false},
        {"in no area, in transit", false, true, "OSTMV2", 0, 0, -1, 0, 0, true},
        {"in no area, asked anyway", false, false, "OSTMV9", 3, 1, -1, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Awaiting().RemoveAll();
        Pending().RemoveAll();
        CGameSprite* pSprite = c.bInArea ? Creature(m_pFrom, CPoint(60, 60), false) : Traveller();
        if (!c.bInTransit)
            pSprite->SetFlags(pSprite->GetFlags() & ~CAreaMoveList::kFlagInTransit);
        EXPECT_EQ(pSprite->MoveToAreaPoint(c.pszArea, CPoint(300, 200), 9, c.nDelay, c.bAnyway, CPoint(60, 60)),
                  c.nResult);
        EXPECT_EQ(Awaiting().GetCount(), c.nAwaiting);
        EXPECT_EQ(Pending().GetCount(), c.nPending);
        EXPECT_EQ(pSprite->GetArea() == m_pTo, c.bArrives);
        const bool bListed = c.nAwaiting + c.nPending > 0;
        EXPECT_EQ((pSprite->GetFlags() & CAreaMoveList::kFlagInTransit) != 0, bListed);
        if (bListed) {
            const CAreaMoveEntry& entry = (c.nAwaiting != 0 ? Awaiting() : Pending()).GetEntries()[0];
            EXPECT_EQ(pSprite->GetArea(), nullptr);
            EXPECT_EQ(entry.m_nDelay, c.nDelay);
            EXPECT_EQ(entry.m_ptFrom, CPoint(60, 60));
            EXPECT_EQ(entry.m_nFacing, 9);
        }
        const bool bWalks = pSprite->GetPathRequest() != nullptr || pSprite->GetPath() != nullptr;
        EXPECT_EQ(bWalks, c.pszArea == std::string("OSTMV1"));
    }
}

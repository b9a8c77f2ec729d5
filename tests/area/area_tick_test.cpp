// The area's tick: its object lists change only when applied, objects that
// come, go or delete one another on the way, the update masks and the
// stopped clock, passing time, and the counters creatures keep in the area.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "area/AreaObjects.h"
#include "area/Visibility.h"
#include "area_fixture.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "script/GameAIObject.h"

namespace {

// An object that counts its updates and runs a test's step in them.
class CTickProbe : public CGameObject {
public:
    void AIUpdate() override
    {
        m_nUpdates++;
        if (m_bDeleteSelf)
            RemoveAndDelete();
        else if (m_onUpdate)
            m_onUpdate(*this);
    }
    int m_nUpdates = 0;                          // AIUpdate calls
    bool m_bDeleteSelf = false;                  // deletes itself in its update
    std::function<void(CTickProbe&)> m_onUpdate; // the test's step
};

class AreaTickTest : public AreaTest {
protected:
    void SetUp() override
    {
        AreaTest::SetUp();
        area_writer::Area a;
        a.header.U16(0x10, 640).U16(0x12, 480);
        m_pArea = LoadBytes(area_writer::Write(a), "OSTAR9");
        ASSERT_NE(m_pArea, nullptr);
        m_pGame->GetWorldTimer().StartTime();
    }

    void TearDown() override
    {
        m_pArea.reset();
        AreaTest::TearDown();
    }

    // A registered probe in the area's list; the object table owns it.
    CTickProbe* Probe(uint8_t nList = 0, uint8_t nMask = 0, CGameArea* pArea = nullptr)
    {
        auto* pProbe = new CTickProbe();
        int32_t nId;
        EXPECT_EQ(CObjectTable::Add(nId, pProbe), 0);
        pProbe->SetUpdateMask(nMask);
        pProbe->AddToArea(pArea != nullptr ? pArea : m_pArea.get(), CPoint{100, 100}, 0, nList);
        return pProbe;
    }

    static bool Resolves(int32_t nId)
    {
        CGameObject* pObject;
        return CObjectTable::GetObject(nId, pObject) == 0;
    }

    int Listed(int32_t nId, uint8_t nList) const
    {
        int n = 0;
        const auto& list = m_pArea->GetLiveList(nList);
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            n += list.GetNext(pos) == intptr_t(nId) ? 1 : 0;
        return n;
    }

    void Tick(uint32_t nFrame)
    {
        const_cast<uint32_t&>(*g_pMesoth->GetFrameCounterMember()) = nFrame;
        m_pArea->AIUpdate();
    }

    // A probe whose updates are written down in m_walked, kept in m_probes.
    CTickProbe* Logged(CTickProbe* p)
    {
        p->m_onUpdate = [this](CTickProbe& me) { m_walked.push_back(me.GetId()); };
        m_probes.push_back(p);
        return p;
    }

    // The ids of m_probes as the live lists hold them, lists 0 to 3.
    std::vector<int32_t> ListedProbes() const
    {
        std::vector<int32_t> ids;
        for (uint8_t nList = 0; nList < 4; nList++) {
            const auto& list = m_pArea->GetLiveList(nList);
            for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
                const int32_t nId = int32_t(list.GetNext(pos));
                for (CTickProbe* p : m_probes)
                    if (p->GetId() == nId)
                        ids.push_back(nId);
            }
        }
        return ids;
    }

    std::unique_ptr<CGameArea> m_pArea;
    std::vector<int32_t> m_walked;       // ids in the order their updates ran
    std::vector<CTickProbe*> m_probes;   // the logged probes still alive
};

}  // namespace

TEST_F(AreaTickTest, AreaPendingListsJoinAndLeaveOnlyWhenApplied)
{
    // The area's own circles object stands in the list already.
    const auto nOwn = m_pArea->GetLiveList(2).GetCount();
    CTickProbe* pProbe = Probe(2);
    const int32_t nId = pProbe->GetId();
    EXPECT_EQ(pProbe->GetListPosition(), nullptr);
    EXPECT_EQ(Listed(nId, 2), 0);
    m_pArea->UpdateObjectLists();
    ASSERT_NE(pProbe->GetListPosition(), nullptr);
    EXPECT_EQ(Listed(nId, 2), 1);

    // Leaving keeps the node until the apply, marked so that no search or
    // walk takes it for the object.
    pProbe->RemoveFromArea();
    EXPECT_EQ(m_pArea->GetLiveList(2).GetCount(), nOwn + 1);
    EXPECT_EQ(Listed(nId, 2), 0);
    m_pArea->UpdateObjectLists();
    EXPECT_EQ(m_pArea->GetLiveList(2).GetCount(), nOwn);
    EXPECT_TRUE(Resolves(nId));
}

TEST_F(AreaTickTest, AreaPendingListsDropAnAdditionWhoseObjectLeftFirst)
{
    auto other = std::make_unique<CGameArea>(1);
    CTickProbe* pLeft = Probe();
    CTickProbe* pDeleted = Probe();
    CTickProbe* pMoved = Probe();
    CTickProbe* pBack = Probe();
    CTickProbe* pStays = Probe();
    const int32_t nDeleted = pDeleted->GetId();
    pLeft->RemoveFromArea();
    pDeleted->RemoveAndDelete();
    pMoved->RemoveFromArea();
    pMoved->AddToArea(other.get(), CPoint{5, 5}, 0, 0);
    pBack->RemoveFromArea();
    pBack->AddToArea(m_pArea.get(), CPoint{5, 5}, 0, 1);
    m_pArea->UpdateObjectLists();
    other->UpdateObjectLists();

    EXPECT_EQ(pLeft->GetListPosition(), nullptr);
    EXPECT_EQ(Listed(pLeft->GetId(), 0), 0);
    EXPECT_EQ(Listed(nDeleted, 0), 0);
    EXPECT_EQ(Listed(pMoved->GetId(), 0), 0);
    EXPECT_EQ(other->GetLiveList(0).GetCount(), 1);
    EXPECT_EQ(Listed(pBack->GetId(), 0), 0);
    EXPECT_EQ(Listed(pBack->GetId(), 1), 1);
    EXPECT_EQ(Listed(pStays->GetId(), 0), 1);
    EXPECT_EQ(m_pArea->GetLiveList(0).GetCount(), 1);
    pMoved->RemoveFromArea();
}

TEST_F(AreaTickTest, AreaPendingListsGroundPileIsFoundBeforeItJoins)
{
    CGameContainer* pPile = m_pArea->MakeGroundPile(CPoint{200, 150});
    ASSERT_NE(pPile, nullptr);
    EXPECT_EQ(pPile->GetObjectType(), CGameObject::kTypeContainer);
    EXPECT_EQ(pPile->GetListPosition(), nullptr);
    EXPECT_EQ(m_pArea->GetContainerAt(CPoint{200, 150}), pPile->GetId());
    m_pArea->UpdateObjectLists();
    EXPECT_EQ(m_pArea->GetContainerAt(CPoint{200, 150}), pPile->GetId());
    EXPECT_EQ(m_pArea->GetContainerAt(CPoint{300, 150}), -1);
}

TEST_F(AreaTickTest, AreaTickSurvivesObjectsDeletingAndAddingOnTheWay)
{
    CTickProbe* pSelf = Probe();
    CTickProbe* pKiller = Probe();
    CTickProbe* pVictim = Probe();
    CTickProbe* pMaker = Probe();
    const int32_t nSelf = pSelf->GetId();
    const int32_t nVictim = pVictim->GetId();
    m_pArea->UpdateObjectLists();
    pSelf->m_bDeleteSelf = true;
    pKiller->m_onUpdate = [&](CTickProbe& me) {
        me.m_onUpdate = nullptr;
        pVictim->RemoveAndDelete();
    };
    CTickProbe* pMade = nullptr;
    pMaker->m_onUpdate = [&](CTickProbe& me) {
        me.m_onUpdate = nullptr;
        pMade = Probe();
    };

    Tick(0);
    EXPECT_FALSE(Resolves(nSelf));
    EXPECT_FALSE(Resolves(nVictim));
    ASSERT_NE(pMade, nullptr);
    EXPECT_EQ(pMade->m_nUpdates, 0);
    EXPECT_EQ(pKiller->m_nUpdates, 1);
    EXPECT_EQ(pMaker->m_nUpdates, 1);
    Tick(1);
    EXPECT_EQ(pMade->m_nUpdates, 1);
    EXPECT_EQ(m_pArea->GetLiveList(0).GetCount(), 3);
}

// The tick visits the listed objects in list order, lists 0 to 3, through
// many rounds of leaving, joining, moving between lists and deletion; an
// apply in the middle of a walk changes nothing of the walk already begun:
// an object that left and joined again on the way keeps its old turn, one
// deleted on the way is passed over, one that joined waits for the next.
TEST_F(AreaTickTest, AreaTickWalksTheListsInOrderThroughChurn)
{
    for (int i = 0; i < 16; i++)
        Logged(Probe(uint8_t(i % 4)));
    for (uint32_t nRound = 0; nRound < 6; nRound++) {
        // Every third probe of this round leaves and joins another list;
        // one is deleted, one new one comes.
        for (size_t i = nRound % 3; i < m_probes.size(); i += 3) {
            const uint8_t nList = uint8_t((m_probes[i]->GetListType() + 1 + nRound) % 4);
            m_probes[i]->RemoveFromArea();
            m_probes[i]->AddToArea(m_pArea.get(), CPoint{100, 100}, 0, nList);
        }
        m_probes[nRound]->RemoveAndDelete();
        m_probes.erase(m_probes.begin() + nRound);
        Logged(Probe(uint8_t(nRound % 4)));
        m_pArea->UpdateObjectLists();
        const std::vector<int32_t> expected = ListedProbes();
        ASSERT_EQ(expected.size(), m_probes.size());
        m_walked.clear();
        Tick(nRound);
        EXPECT_EQ(m_walked, expected) << "round " << nRound;
    }

    // On the way: the first listed probe moves a later one to the front
    // list, deletes another, makes a new one, and applies the lists.
    m_pArea->UpdateObjectLists();
    const std::vector<int32_t> before = ListedProbes();
    ASSERT_GE(before.size(), 8u);
    CTickProbe* pFirst = nullptr;
    CTickProbe* pMoved = nullptr;
    CTickProbe* pDeleted = nullptr;
    for (CTickProbe* p : m_probes) {
        pFirst = p->GetId() == before[0] ? p : pFirst;
        pMoved = p->GetId() == before[before.size() - 2] ? p : pMoved;
        pDeleted = p->GetId() == before[4] ? p : pDeleted;
    }
    ASSERT_TRUE(pFirst != nullptr && pMoved != nullptr && pDeleted != nullptr);
    const int32_t nDeleted = pDeleted->GetId();
    CTickProbe* pMade = nullptr;
    bool bChurned = false;
    pFirst->m_onUpdate = [&](CTickProbe& me) {
        m_walked.push_back(me.GetId());
        if (std::exchange(bChurned, true))
            return;
        pMoved->RemoveFromArea();
        pMoved->AddToArea(m_pArea.get(), CPoint{100, 100}, 0, 0);
        std::erase(m_probes, pDeleted);
        pDeleted->RemoveAndDelete();
        pMade = Logged(Probe(1));
        m_pArea->UpdateObjectLists();
    };
    m_walked.clear();
    Tick(10);
    std::vector<int32_t> expected = before;
    std::erase(expected, nDeleted);
    EXPECT_EQ(m_walked, expected);
    ASSERT_NE(pMade, nullptr);
    EXPECT_EQ(pMade->m_nUpdates, 0);
    EXPECT_EQ(Listed(pMoved->GetId(), 0), 1);

    // The next tick walks the lists as they now stand.
    m_walked.clear();
    Tick(11);
    EXPECT_EQ(m_walked, ListedProbes());
    EXPECT_EQ(pMade->m_nUpdates, 1);
}

// The same churn left for the tick's own apply: objects that left, joined
// again (often on the node another one just freed) or were deleted drop out
// of the walk then, in the walk and in every later one, also when an object
// applies the lists again on the way.
TEST_F(AreaTickTest, AreaTickWalksTheListsInOrderWhenItApplies)
{
    for (int i = 0; i < 24; i++)
        Logged(Probe(uint8_t(i % 4)));
    m_pArea->UpdateObjectLists();
    for (uint32_t nRound = 0; nRound < 8; nRound++) {
        // Some leave and join the same list or another, one is deleted, one
        // new one comes; only the tick applies it.
        for (size_t i = nRound % 4; i < m_probes.size(); i += 4) {
            const uint8_t nList = uint8_t((m_probes[i]->GetListType() + nRound / 2) % 4);
            m_probes[i]->RemoveFromArea();
            m_probes[i]->AddToArea(m_pArea.get(), CPoint{100, 100}, 0, nList);
        }
        m_probes[nRound]->RemoveAndDelete();
        m_probes.erase(m_probes.begin() + nRound);
        Logged(Probe(uint8_t(nRound % 4)));
        m_walked.clear();
        Tick(nRound);
        const std::vector<int32_t> expected = ListedProbes();
        ASSERT_EQ(expected.size(), m_probes.size());
        EXPECT_EQ(m_walked, expected) << "round " << nRound;
    }

    // Churn again for the tick; the first probe walked takes the lists as
    // the tick's apply left them, then moves one, deletes another ahead of
    // it and applies the lists.
    for (size_t i = 1; i < m_probes.size(); i += 3) {
        m_probes[i]->RemoveFromArea();
        m_probes[i]->AddToArea(m_pArea.get(), CPoint{100, 100}, 0, uint8_t(i % 4));
    }
    m_probes[2]->RemoveAndDelete();
    m_probes.erase(m_probes.begin() + 2);
    std::vector<int32_t> applied;
    int32_t nDeleted = -1;
    for (CTickProbe* p : m_probes) {
        p->m_onUpdate = [&](CTickProbe& me) {
            m_walked.push_back(me.GetId());
            if (!applied.empty())
                return;
            applied = ListedProbes();
            CTickProbe* pMoved = nullptr;
            CTickProbe* pDeleted = nullptr;
            for (CTickProbe* q : m_probes) {
                pMoved = q->GetId() == applied[applied.size() - 3] ? q : pMoved;
                pDeleted = q->GetId() == applied[applied.size() / 2] ? q : pDeleted;
            }
            pMoved->RemoveFromArea();
            pMoved->AddToArea(m_pArea.get(), CPoint{100, 100}, 0, 0);
            nDeleted = pDeleted->GetId();
            std::erase(m_probes, pDeleted);
            pDeleted->RemoveAndDelete();
            m_pArea->UpdateObjectLists();
        };
    }
    m_walked.clear();
    Tick(20);
    ASSERT_FALSE(applied.empty());
    std::vector<int32_t> expected = applied;
    std::erase(expected, nDeleted);
    EXPECT_EQ(m_walked, expected);
    m_walked.clear();
    Tick(21);
    EXPECT_EQ(m_walked, ListedProbes());
    EXPECT_EQ(m_walked.size(), m_probes.size());
}

TEST_F(AreaTickTest, AreaTickFollowsUpdateMasksAndTheClock)
{
    CTickProbe* pEvery = Probe(0, 0);
    CTickProbe* pOther = Probe(1, 1);
    CTickProbe* pFourth = Probe(3, 3);
    CGameAIObject* pRunner = m_pArea->GetScriptRunner();
    ASSERT_NE(pRunner, nullptr);
    pRunner->SetUpdateMask(1);
    for (uint32_t nFrame = 0; nFrame < 4; nFrame++)
        Tick(nFrame);
    EXPECT_EQ(pEvery->m_nUpdates, 4);
    EXPECT_EQ(pOther->m_nUpdates, 2);
    EXPECT_EQ(pFourth->m_nUpdates, 1);
    EXPECT_EQ(pRunner->GetAITicks(), 2u);

    m_pGame->GetWorldTimer().StopTime();
    for (uint32_t nFrame = 4; nFrame < 8; nFrame++)
        Tick(nFrame);
    EXPECT_EQ(pEvery->m_nUpdates, 4);
    EXPECT_EQ(pRunner->GetAITicks(), 2u);
}

TEST_F(AreaTickTest, AreaTickStepsAreaObjectsAndTheirOutlines)
{
    auto pArea = LoadBytes(area_writer::Write(area_fixture::MakeArea()));
    ASSERT_NE(pArea, nullptr);
    pArea.swap(m_pArea);
    CGameContainer& chest = *m_pArea->GetContainers()[0];
    CGameDoor& gate = *m_pArea->GetDoors()[0];
    CGameTrigger& region = *m_pArea->GetRegions()[0];
    CGameTiledObject& tiled = *m_pArea->GetTiledObjects()[0];
    for (CGameAIObject* pObject : std::initializer_list<CGameAIObject*>{&chest, &gate, &region, &tiled})
        pObject->SetUpdateMask(0);
    chest.SetHighlightTime(5);
    gate.SetHighlightTime(1);
    region.SetHighlightTime(3);
    for (uint32_t nFrame = 0; nFrame < 3; nFrame++)
        Tick(nFrame);
    EXPECT_EQ(chest.GetHighlightTime(), 2u);
    EXPECT_EQ(gate.GetHighlightTime(), 0u);
    EXPECT_EQ(region.GetHighlightTime(), 0u);
    for (CGameAIObject* pObject : std::initializer_list<CGameAIObject*>{&chest, &gate, &region, &tiled})
        EXPECT_EQ(pObject->GetAITicks(), 3u);
    pArea.swap(m_pArea);
}

TEST_F(AreaTickTest, AreaPassTimeKeepsSoundsSpawnPointsAndAnimations)
{
    auto pArea = LoadBytes(area_writer::Write(area_fixture::MakeArea()));
    ASSERT_NE(pArea, nullptr);
    pArea.swap(m_pArea);
    CTickProbe* pPlain = Probe(2);
    m_pArea->UpdateObjectLists();
    CGameSpawnPoint& spawn = *m_pArea->GetSpawnPoints()[0];
    spawn.m_nTrackedTime = 500;
    m_pArea->PassTime(300);
    m_pArea->UpdateObjectLists();
    EXPECT_EQ(pPlain->GetArea(), nullptr);
    EXPECT_EQ(Listed(pPlain->GetId(), 2), 0);
    const CGameObject* kept[] = {m_pArea->GetAmbients()[0].get(), &spawn, m_pArea->GetAnimations()[0].get(),
                                 m_pArea->GetContainers()[0].get(), m_pArea->GetActors()[0].get()};
    for (const CGameObject* pObject : kept) {
        EXPECT_EQ(pObject->GetArea(), m_pArea.get()) << int(pObject->GetObjectType());
        EXPECT_NE(pObject->GetListPosition(), nullptr) << int(pObject->GetObjectType());
    }
    EXPECT_EQ(spawn.m_nTrackedTime, 200);
    m_pArea->PassTime(900);
    EXPECT_EQ(spawn.m_nTrackedTime, 0);
    EXPECT_EQ(m_pArea->GetPassedTime(), 1200u);
    pArea.swap(m_pArea);
}

TEST_F(AreaTickTest, AreaCountersPartyMembersFromUncountedAndAtTheEnds)
{
    CGameArea& area = *m_pArea;
    EXPECT_EQ(area.GetPartyMemberCount(), 255);
    area.OnPartyMemberLeave();
    EXPECT_EQ(area.GetPartyMemberCount(), 255);
    area.OnPartyMemberEnter();
    EXPECT_EQ(area.GetPartyMemberCount(), 1);
    area.OnPartyMemberEnter();
    area.OnPartyMemberLeave();
    area.OnPartyMemberLeave();
    EXPECT_EQ(area.GetPartyMemberCount(), 0);
    area.OnPartyMemberLeave();
    EXPECT_EQ(area.GetPartyMemberCount(), 0);
    EXPECT_EQ(area.m_bReady, 1);
}

TEST_F(AreaTickTest, AreaCountersCountDownToZeroAndShift)
{
    CGameArea& area = *m_pArea;
    EXPECT_EQ(area.GetSongTimer(), -45);
    area.SetBattleCountdown(2);
    area.OnActivate();
    for (uint32_t nFrame = 0; nFrame < 3; nFrame++)
        Tick(nFrame);
    EXPECT_EQ(area.GetBattleCountdown(), 0);
    EXPECT_EQ(area.GetSongTimer(), -45);
    EXPECT_EQ(area.GetActivationCountdown(), 5);
    area.SetSong(CGameArea::kSongBattle, 3, true);
    EXPECT_EQ(area.GetSongTimer(), 150);
    for (uint32_t nFrame = 0; nFrame < 151; nFrame++)
        Tick(nFrame);
    EXPECT_EQ(area.GetSongTimer(), 0);
    EXPECT_EQ(area.GetActivationCountdown(), 0);

    // Enemy steps shift every update; releases and projectiles at the
    // clock's interval.
    area.CountEnemyStep();
    area.CountEnemyStep();
    area.CountAcceleratedStep();
    Tick(0);
    EXPECT_EQ(area.GetEnemySteps(0), 0);
    EXPECT_EQ(area.GetEnemySteps(1), 2);
    EXPECT_EQ(area.GetAcceleratedSteps(), 0);
    Tick(1);
    EXPECT_EQ(area.GetEnemySteps(2), 2);
    area.CountRelease();
    area.CountExtension();
    area.CountProjectile();
    Tick(2);
    EXPECT_EQ(area.GetReleases(0), 1);
    m_pGame->GetWorldTimer().SetGameTime(area_fixture::kTimeStored + CGameArea::kCounterInterval);
    Tick(3);
    EXPECT_EQ(area.GetReleases(0), 0);
    EXPECT_EQ(area.GetReleases(1), 1);
    EXPECT_EQ(area.GetExtensions(), 0);
    EXPECT_EQ(area.GetProjectileCount(1), 1);
}

TEST_F(AreaTickTest, AreaCountersHostileCountRefusesTheSave)
{
    uint32_t nStrref = 0;
    EXPECT_TRUE(m_pArea->CanSaveGame(nStrref, false));
    m_pArea->m_nHostileCount[1] = 1;
    EXPECT_FALSE(m_pArea->CanSaveGame(nStrref, false));
    EXPECT_EQ(nStrref, 3041u);
}

TEST_F(AreaTickTest, AreaCountersCellCountKeepsToItsFourBits)
{
    const CPoint pt{40, 30};
    m_pArea->SetCellByte(pt, 0x05);
    for (int i = 0; i < 16; i++)
        m_pArea->IncrementCellCount(pt);
    EXPECT_EQ(m_pArea->GetCellByte(pt), 0xF5);
    // The other cell of the pair shares the byte.
    EXPECT_EQ(m_pArea->GetCellCount(CPoint{pt.x + 16, pt.y}), 15);
    for (int i = 0; i < 16; i++)
        m_pArea->DecrementCellCount(pt);
    EXPECT_EQ(m_pArea->GetCellByte(pt), 0x05);
    m_pArea->IncrementCellCount(CPoint{640, 30});
    m_pArea->IncrementCellCount(CPoint{-1, 30});
    EXPECT_EQ(m_pArea->GetCellByte(CPoint{640, 30}), 0);
}

TEST_F(AreaTickTest, AreaCountersSightPointsOfAnOwnerAreDropped)
{
    CGameArea::CSightPoint mine;
    mine.m_pt = CPoint{100, 100};
    mine.m_nOwnerId = 7;
    mine.m_nRange = 4;
    CGameArea::CSightPoint theirs = mine;
    theirs.m_nOwnerId = 8;
    m_pArea->GetVisibility().AddViewer(mine.m_pt, 7, mine.m_terrain, 4, 0);
    m_pArea->GetVisibility().AddViewer(theirs.m_pt, 8, theirs.m_terrain, 4, 0);
    m_pArea->AddSightPoint(mine);
    m_pArea->AddSightPoint(theirs);
    m_pArea->AddSightPoint(mine);
    m_pArea->RemoveSightPoints(7);
    ASSERT_EQ(m_pArea->GetSightPoints().size(), 1u);
    EXPECT_EQ(m_pArea->GetSightPoints()[0].m_nOwnerId, 8);
    EXPECT_FALSE(m_pArea->GetVisibility().HasViewer(7));
    EXPECT_TRUE(m_pArea->GetVisibility().HasViewer(8));
}

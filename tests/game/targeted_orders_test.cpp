// Targeted orders: the points and objects picked while an order waits, the
// fill-up of an early finish, and the order each button kind gives the
// selection leader.
#include "game_fixture.h"

#include "game/ObjectTable.h"

namespace {

class TargetedOrdersTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        Start();
        std::vector<uint8_t> record = cre_writer::Write(cre_writer::Creature());
        m_pLeader = new CGameSprite(record.data(), uint32_t(record.size()), "LEADER");
        ASSERT_TRUE(m_pLeader->IsBuilt());
        m_pOther = new CGameSprite(record.data(), uint32_t(record.size()), "OTHER");
        m_pGame->GetSelectionGroup().AddMember(m_pLeader->GetId());
    }
    // Arms an order of that kind for n targets; the leader was busy.
    CSpriteOrders& Arm(uint16_t nKind, int32_t nTargets)
    {
        m_pGame->SetState(1, 0);
        m_pGame->SetStateTargetsLeft(nTargets);
        CSpriteOrders& orders = m_pLeader->GetOrders();
        orders = CSpriteOrders();
        orders.m_pendingButton = {nKind, 7, 9, CResRef() = "SPWI101"};
        CScriptAction busy;
        busy.SetActionId(3);
        m_pLeader->ClearActions(false);
        m_pLeader->SetInterrupt(false);
        m_pLeader->m_nOrderCountdown = 0;
        m_pLeader->AddAction(busy);
        orders.m_memorized = {CResRef() = "SPWI101"};
        return orders;
    }

    CGameSprite* m_pLeader = nullptr;
    CGameSprite* m_pOther = nullptr;
};

TEST_F(TargetedOrdersTest, AnEarlyFinishFillsUpWithTheFirstPoint)
{
    CSpriteOrders& orders = Arm(1, 3);
    m_pGame->OnStatePointPicked(-1, -1);  // nothing picked yet: nothing happens
    EXPECT_EQ(m_pGame->GetStateTargetsLeft(), 3);
    m_pGame->OnStatePointPicked(10, 20);
    m_pGame->OnStatePointPicked(30, 40);
    ASSERT_EQ(size_t(m_pLeader->GetQueueLength()), 1u);  // still waiting
    m_pGame->OnStatePointPicked(-1, -1);

    ASSERT_EQ(size_t(m_pLeader->GetQueueLength()), 1u);
    const CScriptAction& action = m_pLeader->GetQueuedAction(0);
    EXPECT_EQ(action.GetActionId(), 95);
    EXPECT_EQ(action.GetDest(), CPoint(10, 20));
    EXPECT_STREQ(action.GetString1(), "SPWI101");
    EXPECT_EQ(orders.m_points, (std::vector<CPoint>{{10, 20}, {30, 40}, {10, 20}}));
    EXPECT_TRUE(m_pLeader->GetInterrupt());
    EXPECT_EQ(m_pLeader->m_nOrderCountdown, 75);
    EXPECT_EQ(m_pLeader->GetMarkedTarget(), -1);
}

TEST_F(TargetedOrdersTest, EachKindGivesItsOrder)
{
    struct Case {
        uint16_t kind;
        uint16_t pointAction;   // 0: no action
        uint16_t objectAction;
    } cases[] = {{2, 97, 34}, {3, 192, 191}, {4, 114, 113}, {6, 95, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CSpriteOrders& orders = Arm(c.kind, 1);
        orders.m_nPendingAbility = 4;
        m_pGame->OnStatePointPicked(5, 6);
        ASSERT_EQ(size_t(m_pLeader->GetQueueLength()), 1u);
        EXPECT_EQ(m_pLeader->GetQueuedAction(0).GetActionId(), c.pointAction);
        EXPECT_EQ(m_pLeader->GetQueuedAction(0).GetDest(), CPoint(5, 6));
        EXPECT_EQ(orders.m_nPendingAbility, c.kind == 3 ? -1 : 4);
        if (c.kind == 2) {
            EXPECT_EQ(m_pLeader->GetQueuedAction(0).GetInt1(), 7);
            EXPECT_EQ(m_pLeader->GetQueuedAction(0).GetInt2(), 9);
        }

        Arm(c.kind, 2);
        m_pGame->OnStateObjectPicked(m_pOther->GetId());
        m_pGame->OnStateObjectPicked(m_pLeader->GetId());
        ASSERT_EQ(size_t(m_pLeader->GetQueueLength()), 1u);
        const CScriptAction& action = m_pLeader->GetQueuedAction(0);
        EXPECT_EQ(action.GetActionId(), c.objectAction);
        EXPECT_EQ(action.GetTarget().GetInstance(), m_pOther->GetId());
        bool bKeepsTargets = c.kind == 2 || c.kind == 6;
        EXPECT_EQ(orders.m_targets.size(), bKeepsTargets ? 2u : 0u);
    }
}

TEST_F(TargetedOrdersTest, CastingAtOnceGivesNoAction)
{
    CSpriteOrders& orders = Arm(5, 1);
    m_pGame->OnStatePointPicked(8, 9);
    ASSERT_EQ(size_t(m_pLeader->GetQueueLength()), 1u);
    EXPECT_EQ(m_pLeader->GetQueuedAction(0).GetActionId(), 3);  // the queue is untouched
    ASSERT_EQ(orders.m_casts.size(), 1u);
    EXPECT_EQ(orders.m_casts[0].m_point, CPoint(8, 9));
    EXPECT_TRUE(orders.m_memorized.empty());
    EXPECT_EQ(orders.m_nSpellStateUpdates, 1);

    Arm(5, 1);
    m_pGame->OnStateObjectPicked(m_pOther->GetId());
    ASSERT_EQ(orders.m_casts.size(), 1u);
    EXPECT_EQ(orders.m_casts[0].m_nTarget, m_pOther->GetId());
    Arm(5, 1);
    m_pGame->OnStateObjectPicked(CObjectTable::MakeId(0, 999));  // does not resolve
    EXPECT_TRUE(orders.m_casts.empty());
    EXPECT_EQ(orders.m_memorized.size(), 1u);
}

TEST_F(TargetedOrdersTest, AnEmptySelectionIgnoresEveryPick)
{
    CSpriteOrders& orders = Arm(1, 1);
    m_pGame->GetSelectionGroup().RemoveAll();
    m_pGame->OnStatePointPicked(1, 2);
    m_pGame->OnStateObjectPicked(m_pOther->GetId());
    EXPECT_EQ(m_pGame->GetStateTargetsLeft(), 1);
    m_pGame->GetSelectionGroup().AddMember(m_pLeader->GetId());
    m_pGame->OnStatePointPicked(-1, -1);  // nothing was kept to finish with
    EXPECT_EQ(m_pLeader->GetQueuedAction(0).GetActionId(), 3);
}

}  // namespace

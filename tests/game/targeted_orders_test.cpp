// Targeted orders: the points and objects picked while an order waits, the
// fill-up of an early finish, and the order each button kind gives the
// selection leader.
#include "game_fixture.h"

#include "creature/spl_writer.h"
#include "game/ObjectTable.h"

namespace {

class TargetedOrdersTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        spl_writer::Spell spell;
        spell.abilities.push_back(spl_writer::Ability());
        spl_writer::Bytes bytes = spl_writer::Write(spell);
        WriteOverride("SPWI101.spl", std::string(bytes.begin(), bytes.end()));
        Start();
        cre_writer::Creature mage;
        mage.infos = {{0, 1, 1, 1, 0, 1}};
        mage.memorized = {{"SPWI101", 1, 0}};
        std::vector<uint8_t> record = cre_writer::Write(mage);
        m_pLeader = new CGameSprite(record.data(), uint32_t(record.size()), "LEADER");
        ASSERT_TRUE(m_pLeader->IsBuilt());
        record = cre_writer::Write(cre_writer::Creature());
        m_pOther = new CGameSprite(record.data(), uint32_t(record.size()), "OTHER");
        m_pGame->GetSelectionGroup().AddMember(m_pLeader->GetId());
    }
    // Arms an order of that kind for n targets; the leader was busy and
    // holds one castable copy of the spell.
    CGameButtonArray& Arm(uint16_t nKind, int32_t nTargets)
    {
        m_pGame->SetState(1, 0);
        m_pGame->SetTargetCount(nTargets);
        CGameButtonArray& bar = m_pGame->GetButtonArray();
        CButtonData use;
        use.m_abilityId = CAbilityId::OfItem(7, 9);
        use.m_abilityId.m_nKind = nKind;
        use.m_abilityId.m_resRef = "SPWI101";
        m_pLeader->SetCurrentButton(use);
        bar.m_nAimedAbility = 0;
        CScriptAction busy;
        busy.SetActionId(3);
        m_pLeader->ClearActions(false);
        m_pLeader->SetInterrupt(false);
        m_pLeader->m_nOrderCountdown = 0;
        m_pLeader->AddAction(busy);
        m_pLeader->m_lstExtraTargetIds.clear();
        m_pLeader->m_lstExtraTargetPoints.clear();
        if (CMemorizedSpell* p = m_pLeader->GetMemorizedSpellMage(0, 0))
            p->m_wFlags |= 1;
        return bar;
    }

    // Castable copies of the spell in the leader's first wizard level.
    int Castable() const
    {
        int n = 0;
        for (int i = 0; CMemorizedSpell* p = m_pLeader->GetMemorizedSpellMage(0, i); i++)
            n += (p->m_wFlags & 1) != 0 ? 1 : 0;
        return n;
    }

    CGameSprite* m_pLeader = nullptr;
    CGameSprite* m_pOther = nullptr;
};

TEST_F(TargetedOrdersTest, AnEarlyFinishFillsUpWithTheFirstPoint)
{
    Arm(1, 3);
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
    EXPECT_EQ(m_pLeader->m_lstExtraTargetPoints, (std::vector<CPoint>{{10, 20}, {30, 40}, {10, 20}}));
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
        CGameButtonArray& bar = Arm(c.kind, 1);
        bar.m_nAimedAbility = 4;
        m_pGame->OnStatePointPicked(5, 6);
        ASSERT_EQ(size_t(m_pLeader->GetQueueLength()), 1u);
        EXPECT_EQ(m_pLeader->GetQueuedAction(0).GetActionId(), c.pointAction);
        EXPECT_EQ(m_pLeader->GetQueuedAction(0).GetDest(), CPoint(5, 6));
        EXPECT_EQ(bar.m_nAimedAbility, c.kind == 3 ? -1 : 4);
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
        EXPECT_EQ(m_pLeader->m_lstExtraTargetIds.size(), bKeepsTargets ? 2u : 0u);
    }
}

TEST_F(TargetedOrdersTest, CastingAtOnceGivesNoAction)
{
    Arm(5, 1);
    ASSERT_EQ(Castable(), 1);
    const int nUpdates = m_pGame->GetButtonArray().GetButtonUpdateCount();
    m_pGame->OnStatePointPicked(8, 9);
    ASSERT_EQ(size_t(m_pLeader->GetQueueLength()), 1u);
    EXPECT_EQ(m_pLeader->GetQueuedAction(0).GetActionId(), 3);  // the queue is untouched
    EXPECT_EQ(Castable(), 0);                                    // the books paid for it
    EXPECT_EQ(m_pGame->GetButtonArray().GetButtonUpdateCount(), nUpdates + 1);

    Arm(5, 1);
    m_pGame->OnStateObjectPicked(m_pOther->GetId());
    EXPECT_EQ(Castable(), 0);
    Arm(5, 1);
    m_pGame->OnStateObjectPicked(CObjectTable::MakeId(0, 999));  // does not resolve
    EXPECT_EQ(Castable(), 1);
}

TEST_F(TargetedOrdersTest, AnEmptySelectionIgnoresEveryPick)
{
    Arm(1, 1);
    m_pGame->GetSelectionGroup().RemoveAll();
    m_pGame->OnStatePointPicked(1, 2);
    m_pGame->OnStateObjectPicked(m_pOther->GetId());
    EXPECT_EQ(m_pGame->GetStateTargetsLeft(), 1);
    m_pGame->GetSelectionGroup().AddMember(m_pLeader->GetId());
    m_pGame->OnStatePointPicked(-1, -1);  // nothing was kept to finish with
    EXPECT_EQ(m_pLeader->GetQueuedAction(0).GetActionId(), 3);
}

}  // namespace

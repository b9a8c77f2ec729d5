// Items that scripts create, give, take back from the party and destroy,
// and the messages those items travel in.
#include <gtest/gtest.h>

#include "script/creation_fixture.h"

namespace {

constexpr int kFirstGeneral = 18;
constexpr int kLastGeneral = 33;

class ItemActionTest : public CreationTest {
protected:
    void WriteInstallationMore() override
    {
        // Rows satisfied in table order; the default cell is the consolation.
        WriteOverride("TAKEX.2da", "2DA V1.0\nARROWX\n  ITEM\n0 GEMX\n1 RINGX\n2 HELMX\n");
    }

    // A party member standing in the area at the point.
    CGameSprite* Member(const CPoint& pt)
    {
        std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature{});
        // The object table owns the creature.
        auto* pMember = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "member");
        EXPECT_TRUE(m_pGame->AddCharacterToParty(pMember->GetId(), int16_t(m_nMembers++)));
        pMember->SetArea(m_pArea);
        pMember->SetPosition(pt);
        return pMember;
    }

    std::vector<const CMessageRemoveSlotItem*> Removals() { return Queued<CMessageRemoveSlotItem>(); }

    // The scriptable object's operation, which the creature's own hides.
    static bool Give(CGameAIObject& receiver, CItem* pItem, int32_t nCount)
    {
        return receiver.GiveItem(pItem, true, true, nCount, false);
    }

    int m_nMembers = 0;
};

TEST_F(ItemActionTest, CreateItemCarriesCountsAbove65535ToTheNextTick)
{
    CGameContainer* pChest = Chest();
    size_t nBefore = Items(*pChest).size();
    EXPECT_EQ(Run(*pChest, ItemAction(82, "ARROWX", 70000)), CGameAIObject::kActionRunning);
    EXPECT_EQ(pChest->GetCurrentAction().GetInt1(), 70000 - 65535);
    EXPECT_EQ(RunAgain(*pChest), CGameAIObject::kActionDone);
    auto items = Items(*pChest);
    ASSERT_EQ(items.size(), nBefore + 2);
    EXPECT_EQ(items[nBefore], std::make_pair(std::string("ARROWX"), 65535));
    EXPECT_EQ(items[nBefore + 1], std::make_pair(std::string("ARROWX"), 4465));

    // The counted form reads its count from a variable and becomes the
    // plain form; a missing variable counts 0.
    SetVariable(m_pGame->GetGlobalVariables(), "GEMCOUNT", 3);
    EXPECT_EQ(Run(*pChest, ItemAction(256, "GLOBALGEMCOUNT", 0, "GEMX")), CGameAIObject::kActionDone);
    EXPECT_EQ(pChest->GetCurrentAction().GetActionId(), 82);
    EXPECT_EQ(Run(*pChest, ItemAction(256, "GLOBALNOSUCH", 0, "GEMX")), CGameAIObject::kActionDone);
    items = Items(*pChest);
    EXPECT_EQ(items[items.size() - 2], std::make_pair(std::string("GEMX"), 3));
    EXPECT_EQ(items.back(), std::make_pair(std::string("GEMX"), 0));
    EXPECT_EQ(Run(*pChest, ItemAction(82, "NOSUCH", 1)), CGameAIObject::kActionFailed);
}

TEST_F(ItemActionTest, CreateItemPlacesByKindOfActor)
{
    CGameSprite* pStranger = MakeCreature(cre_writer::Creature{});
    EXPECT_EQ(Run(*pStranger, ItemAction(82, "GEMX", 1)), CGameAIObject::kActionDone);
    EXPECT_EQ(SlotName(*pStranger, 34), "GEMX");  // from the last quick slot down

    CGameSprite* pMember = Member(CPoint(200, 200));
    EXPECT_EQ(Run(*pMember, ItemAction(82, "GEMX", 1)), CGameAIObject::kActionDone);
    EXPECT_EQ(SlotName(*pMember, kFirstGeneral), "GEMX");

    // All 16 general slots full: the item lies at the member's feet.
    for (int nSlot = kFirstGeneral; nSlot <= kLastGeneral; nSlot++) {
        if (pMember->GetEquipment().m_items[nSlot] == nullptr)
            pMember->GetEquipment().m_items[nSlot] = NewItem("HELMX");
    }
    EXPECT_EQ(Run(*pMember, ItemAction(82, "RINGX", 1)), CGameAIObject::kActionFailed);
    ASSERT_NE(PileAt(*pMember), nullptr);
    EXPECT_EQ(Items(*PileAt(*pMember)), (std::vector<std::pair<std::string, int>>{{"RINGX", 1}}));
    EXPECT_FALSE(Give(*pMember, NewItem("GEMX"), 1));
    EXPECT_EQ(Items(*PileAt(*pMember)).size(), 2u);
}

TEST_F(ItemActionTest, GiveItemPlacesEveryCopy)
{
    CGameSprite* pStranger = MakeCreature(cre_writer::Creature{});
    EXPECT_TRUE(Give(*pStranger, NewItem("GEMX"), 3));
    EXPECT_EQ(CountItems(*pStranger, "GEMX"), 3);
    EXPECT_EQ(SlotName(*pStranger, 33), "GEMX");
    EXPECT_EQ(SlotName(*pStranger, 31), "GEMX");
    EXPECT_NE(pStranger->GetEquipment().m_items[33]->GetInstanceFlags() & 0x2, 0u);

    // A bag's worth at once, one copy at a time.
    CGameContainer* pChest = Chest();
    size_t nBefore = Items(*pChest).size();
    EXPECT_TRUE(Give(*pChest, NewItem("ARROWX"), 32767));
    EXPECT_EQ(Items(*pChest).size(), nBefore + 32767);
}

TEST_F(ItemActionTest, TakePartyItemByActionKind)
{
    CGameContainer* pChest = Chest();
    CGameSprite* pMember = Member(CPoint(200, 200));
    pMember->GetEquipment().m_items[18] = NewItem("GEMX");
    pMember->GetEquipment().m_items[19] = NewItem("GEMX");
    size_t nBefore = Items(*pChest).size();

    // One is enough for 116, even when the member holds more.
    EXPECT_EQ(Run(*pChest, ItemAction(116, "GEMX")), CGameAIObject::kActionDone);
    ASSERT_EQ(Removals().size(), 1u);
    EXPECT_EQ(Removals()[0]->GetValue(), 18);
    EXPECT_EQ(Removals()[0]->GetTarget(), pMember->GetId());
    EXPECT_EQ(Items(*pChest).size(), nBefore + 1);
    RunMessages();
    EXPECT_EQ(CountItems(*pMember, "GEMX"), 1);

    // 188 takes all; nothing left fails.
    pMember->GetEquipment().m_items[20] = NewItem("GEMX");
    EXPECT_EQ(Run(*pChest, ItemAction(188, "GEMX")), CGameAIObject::kActionDone);
    EXPECT_EQ(Removals().size(), 2u);
    RunMessages();
    EXPECT_EQ(CountItems(*pMember, "GEMX"), 0);
    EXPECT_EQ(Run(*pChest, ItemAction(116, "GEMX")), CGameAIObject::kActionFailed);
}

TEST_F(ItemActionTest, TakeUnitsReturnsTheSurplus)
{
    CGameContainer* pChest = Chest();
    CGameSprite* pMember = Member(CPoint(200, 200));
    pMember->GetEquipment().m_items[20] = NewItem("ARROWX", 20);
    EXPECT_EQ(Run(*pChest, ItemAction(204, "ARROWX", 5)), CGameAIObject::kActionDone);
    EXPECT_EQ(Items(*pChest).back(), std::make_pair(std::string("ARROWX"), 5));
    auto returned = Queued<CMessageGiveItem>();
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0]->GetTarget(), pMember->GetId());
    EXPECT_EQ(returned[0]->GetItem().m_usageCounts[0], 15);
    RunMessages();
    EXPECT_EQ(pMember->GetEquipment().m_items[20], nullptr);
    ASSERT_NE(pMember->GetEquipment().m_items[kFirstGeneral], nullptr);
    EXPECT_EQ(pMember->GetEquipment().m_items[kFirstGeneral]->GetStack(), 15);
}

TEST_F(ItemActionTest, TakeNearSkipsFarAndElsewhere)
{
    CGameContainer* pChest = Chest();
    const CPoint pt = pChest->GetPosition();
    CGameSprite* pFar = Member(CPoint(pt.x + 16 * 11, pt.y));
    CGameSprite* pAway = Member(pt);
    pAway->SetArea(nullptr);
    pFar->GetEquipment().m_items[18] = NewItem("GEMX");
    pAway->GetEquipment().m_items[18] = NewItem("GEMX");
    EXPECT_EQ(Run(*pChest, ItemAction(193, "GEMX")), CGameAIObject::kActionFailed);
    EXPECT_TRUE(Removals().empty());
    CGameSprite* pNear = Member(CPoint(pt.x + 16 * 10, pt.y));
    pNear->GetEquipment().m_items[18] = NewItem("GEMX");
    EXPECT_EQ(Run(*pChest, ItemAction(193, "GEMX")), CGameAIObject::kActionDone);
    ASSERT_EQ(Removals().size(), 1u);
    EXPECT_EQ(Removals()[0]->GetTarget(), pNear->GetId());
}

TEST_F(ItemActionTest, TakeByTableCountsRowsAndConsoles)
{
    CGameContainer* pChest = Chest();
    CGameSprite* pMember = Member(CPoint(200, 200));
    pMember->GetEquipment().m_items[18] = NewItem("GEMX");
    pMember->GetEquipment().m_items[19] = NewItem("RINGX");
    pMember->GetEquipment().m_items[20] = NewItem("HELMX");
    EXPECT_EQ(Run(*pChest, ItemAction(226, "TAKEX", 2)), CGameAIObject::kActionDone);
    ASSERT_EQ(Removals().size(), 2u);
    EXPECT_EQ(Removals()[1]->GetValue(), 19);
    RunMessages();

    // Nothing of the table held: the default item instead.
    delete pMember->GetEquipment().m_items[20];
    pMember->GetEquipment().m_items[20] = nullptr;
    EXPECT_EQ(Run(*pChest, ItemAction(226, "TAKEX", 2)), CGameAIObject::kActionDone);
    EXPECT_EQ(Items(*pChest).back().first, "ARROWX");
}

TEST_F(ItemActionTest, GivenItemsTravelInMessages)
{
    CGameContainer* pChest = Chest();
    CGameSprite* pStranger = MakeCreature(cre_writer::Creature{});
    CScriptAction give = ItemAction(140, "RINGX", 1);
    give.SetTarget(ById(*pStranger));
    EXPECT_EQ(Run(*pChest, give), CGameAIObject::kActionDone);
    ASSERT_EQ(Queued<CMessageGiveItem>().size(), 1u);
    RunMessages();
    EXPECT_EQ(SlotName(*pStranger, kFirstGeneral), "RINGX");

    // The replacing form takes the place of the named item.
    pStranger->GetEquipment().m_items[1] = NewItem("HELMX");
    CScriptAction replace = ItemAction(278, "GEMX", 1, "HELMX");
    replace.SetTarget(ById(*pStranger));
    EXPECT_EQ(Run(*pChest, replace), CGameAIObject::kActionDone);
    ASSERT_EQ(Queued<CMessageGiveItemReplacing>().size(), 1u);
    RunMessages();
    EXPECT_EQ(SlotName(*pStranger, 1), "GEMX");

    CScriptAction missing = ItemAction(140, "NOSUCH", 1);
    missing.SetTarget(ById(*pStranger));
    EXPECT_EQ(Run(*pChest, missing), CGameAIObject::kActionFailed);
    EXPECT_EQ(Run(*pChest, ItemAction(140, "RINGX", 1)), CGameAIObject::kActionFailed);  // nobody
}

TEST_F(ItemActionTest, DestroyItemFromCreatureOrContainer)
{
    CGameSprite* pStranger = MakeCreature(cre_writer::Creature{});
    pStranger->GetEquipment().m_items[20] = NewItem("RINGX");
    int nQueued = m_pGame->GetQueuedDeletionCount();
    EXPECT_EQ(Run(*pStranger, ItemAction(169, "RINGX")), CGameAIObject::kActionDone);
    EXPECT_EQ(pStranger->GetEquipment().m_items[20], nullptr);
    EXPECT_EQ(m_pGame->GetQueuedDeletionCount(), nQueued + 1);
    EXPECT_EQ(Run(*pStranger, ItemAction(169, "RINGX")), CGameAIObject::kActionFailed);

    CGameContainer* pChest = Chest();
    pChest->AddItem(NewItem("GEMX"));
    size_t nBefore = Items(*pChest).size();
    EXPECT_EQ(Run(*pChest, ItemAction(169, "GEMX")), CGameAIObject::kActionDone);
    EXPECT_EQ(Items(*pChest).size(), nBefore - 1);
    EXPECT_EQ(Run(*Gate(), ItemAction(169, "GEMX")), CGameAIObject::kActionFailed);
}

}  // namespace

// The run of the use-item-charges message on a creature's slot.
#include "game/item_fixture.h"

using ItemChargesRunTest = ItemTest;

TEST_F(ItemChargesRunTest, ChargesOfTheAbilityGoDownButNeverBelowZero)
{
    itm_writer::Item wand = WithAbility(WithAbility(Kind(kWand), 3), 3);
    WriteItem("WANDTWO", wand);
    Start();
    CGameSprite* pMember = Member(cre_writer::Creature());
    CItem* pItem = New("WANDTWO");
    pItem->SetUsageCount(0, 5);
    pItem->SetUsageCount(1, 2);
    Put(pMember, 16, pItem);
    const int32_t nId = pMember->GetId();
    Handler().AddMessage(new CMessageUseItemCharges(16, 1, 1, -1, nId), false);
    Handler().AddMessage(new CMessageUseItemCharges(16, 3, 0, -1, nId), false);
    Handler().AddMessage(new CMessageUseItemCharges(16, 9, 0, -1, nId), false);
    Handler().AddMessage(new CMessageUseItemCharges(17, 1, 0, -1, nId), false);  // an empty slot
    Handler().AddMessage(new CMessageUseItemCharges(200, 1, 0, -1, nId), false);  // no such slot
    Handler().Update();
    EXPECT_EQ(pItem->GetUsageCount(1), 1);
    EXPECT_EQ(pItem->GetUsageCount(0), 0);
}

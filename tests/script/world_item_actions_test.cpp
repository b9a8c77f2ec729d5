// Visual effects that scripts make, items they replace on creatures and the
// stock of stores.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "projectile/VEFObject.h"
#include "script/CreationActions.h"
#include "script/GameScriptRunner.h"
#include "script/creation_fixture.h"
#include "projectile/visual_fixture.h"

namespace {

class VisualEffectActionTest : public CreationTest {
protected:
    void SetUp() override
    {
        CreationTest::SetUp();
        ASSERT_TRUE(visual_fixture::WriteVisualAnimation("GLOWX"));
        // A second loaded area beside the one on screen.
        area_writer::Bytes bytes = area_writer::Write(area_fixture::MakeArea());
        m_pOther = new CGameArea(1);
        m_pOther->SetResRef(Name("OSTAR2"));
        ASSERT_TRUE(m_pOther->LoadFromData(bytes.data(), uint32_t(bytes.size())));
        m_pGame->SetArea(1, m_pOther);
    }

    // The visual effects listed in an area, as (name, x, y).
    static std::vector<std::tuple<std::string, int, int>> Effects(CGameArea& area)
    {
        std::vector<std::tuple<std::string, int, int>> effects;
        area.UpdateObjectLists();
        const auto& list = area.GetLiveList(CVEFObject::kEffectList);
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            CGameObject* pObject;
            if (CObjectTable::GetObject(int32_t(list.GetNext(pos)), pObject) != 0)
                continue;
            if (auto* pEffect = dynamic_cast<CVEFObject*>(pObject))
                effects.emplace_back(std::string(pEffect->GetResRef().GetResRefStr()), pEffect->GetPosition().x,
                                     pEffect->GetPosition().y);
        }
        return effects;
    }

    static CScriptAction EffectAt(uint16_t nId, const CPoint& pt)
    {
        CScriptAction action = ItemAction(nId, "GLOWX");
        action.SetDest(pt.x, pt.y);
        return action;
    }

    using Effect = std::tuple<std::string, int, int>;
    CGameArea* m_pOther = nullptr;  // owned by the game
};

TEST_F(VisualEffectActionTest, EffectAtPointLandsInTheActorsOrTheShownArea)
{
    CGameSprite* pCreature = MakeCreature(cre_writer::Creature{});
    pCreature->SetArea(m_pOther);
    EXPECT_EQ(Run(*pCreature, EffectAt(272, CPoint(40, 50))), CGameAIObject::kActionDone);
    EXPECT_EQ(Effects(*m_pOther), std::vector<Effect>{Effect("GLOWX", 40, 50)});
    EXPECT_TRUE(Effects(*m_pArea).empty());

    // The game's own runner acts in the area on screen.
    // The object table keeps the runner to the end of the game.
    CGameAIObject* pRunner = CGameScriptRunner::Create(0x71);
    ASSERT_NE(pRunner, nullptr);
    EXPECT_EQ(Run(*pRunner, EffectAt(272, CPoint(60, 70))), CGameAIObject::kActionFailed);  // in no area
    pRunner->SetArea(m_pOther);
    EXPECT_EQ(Run(*pRunner, EffectAt(272, CPoint(60, 70))), CGameAIObject::kActionDone);
    EXPECT_EQ(Effects(*m_pArea), std::vector<Effect>{Effect("GLOWX", 60, 70)});
    pRunner->SetArea(nullptr);
}

TEST_F(VisualEffectActionTest, EffectOnTargetShowsOnScreen)
{
    CGameSprite* pCreature = MakeCreature(cre_writer::Creature{});
    pCreature->SetArea(m_pOther);
    CGameSprite* pTarget = MakeCreature(cre_writer::Creature{});
    pTarget->SetArea(m_pOther);
    pTarget->SetPosition(CPoint(300, 200));
    CScriptAction action = ItemAction(273, "GLOWX");
    action.SetTarget(ById(*pTarget));
    EXPECT_EQ(Run(*pCreature, action), CGameAIObject::kActionDone);
    EXPECT_EQ(Effects(*m_pArea), std::vector<Effect>{Effect("GLOWX", 300, 200)});
    EXPECT_TRUE(Effects(*m_pOther).empty());
    action.SetTarget(CObjectSpecifier::NoObjectSpecifier());
    EXPECT_EQ(Run(*pCreature, action), CGameAIObject::kActionFailed);
}

TEST_F(VisualEffectActionTest, MessageMakesTheEffectInALoadedArea)
{
    CMessageCreateVisualEffect there(Name("GLOWX"), "OSTAR2", CPoint(10, 20), 30, 40, 32, 5, 7);
    there.Run();
    ASSERT_EQ(Effects(*m_pOther), std::vector<Effect>{Effect("GLOWX", 10, 20)});
    CMessageCreateVisualEffect nowhere(Name("GLOWX"), "OSTAR9", CPoint(10, 20), 30, 40, 32, 5, 7);
    nowhere.Run();
    EXPECT_TRUE(Effects(*m_pArea).empty());
}

class StoreActionTest : public CreationTest {
protected:
    uint32_t Stock(const char* pszItem) { return m_pGame->CountStoreItem(Name("SHOPX"), Name(pszItem), false); }
};

TEST_F(StoreActionTest, RemoveAndAddStock)
{
    CGameContainer* pChest = Chest();
    EXPECT_EQ(Stock("GEMX"), 7u);
    EXPECT_EQ(Run(*pChest, ItemAction(362, "SHOPX", 2, "GEMX")), CGameAIObject::kActionDone);
    EXPECT_EQ(Stock("GEMX"), 5u);
    EXPECT_EQ(Run(*pChest, ItemAction(362, "SHOPX", 0, "GEMX")), CGameAIObject::kActionDone);  // all of it
    EXPECT_EQ(Stock("GEMX"), 0u);

    EXPECT_EQ(Run(*pChest, ItemAction(363, "SHOPX", -1, "RINGX")), CGameAIObject::kActionFailed);
    EXPECT_EQ(Run(*pChest, ItemAction(363, "SHOPX", 3, "RINGX")), CGameAIObject::kActionDone);
    EXPECT_EQ(Stock("RINGX"), 3u);
    EXPECT_EQ(Run(*pChest, ItemAction(363, "SHOPX", 0, "HELMX")), CGameAIObject::kActionDone);
    EXPECT_EQ(Stock("HELMX"), 65535u);  // no count: an unlimited entry

    const char* bad[][2] = {{"NOSHOP", "GEMX"}, {"SHOPX", "NOSUCH"}, {"GEMX", "GEMX"}};
    for (const auto& names : bad) {
        EXPECT_EQ(Run(*pChest, ItemAction(362, names[0], 1, names[1])), CGameAIObject::kActionFailed) << names[0];
        EXPECT_EQ(Run(*pChest, ItemAction(363, names[0], 1, names[1])), CGameAIObject::kActionFailed) << names[0];
    }
}

TEST_F(StoreActionTest, ReplacedItemKeepsCountsAndFlags)
{
    CGameSprite* pCreature = MakeCreature(cre_writer::Creature{});
    CItem* pOld = NewItem("HELMX", 3);
    pOld->SetInstanceFlags(CItem::kIdentified);
    pCreature->GetEquipment().m_items[20] = pOld;
    pCreature->SetCurrentAction(ItemAction(356, "HELMX", 0, "RINGX"));
    EXPECT_EQ(pCreature->ReplaceItemAction(), CGameAIObject::kActionDone);
    ASSERT_EQ(Queued<CMessageReplaceItem>().size(), 1u);
    RunMessages();
    const CItem* pNew = pCreature->GetEquipment().m_items[20];
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->GetResRef(), "RINGX");
    EXPECT_EQ(pNew->GetRawUsage(0), 3);
    EXPECT_TRUE(pNew->IsIdentified());

    pCreature->SetCurrentAction(ItemAction(356, "HELMX", 0, "RINGX"));
    EXPECT_EQ(pCreature->ReplaceItemAction(), CGameAIObject::kActionFailed);  // no longer carried
    pCreature->SetCurrentAction(ItemAction(356, "RINGX", 0, "NOSUCH"));
    EXPECT_EQ(pCreature->ReplaceItemAction(), CGameAIObject::kActionFailed);

    // A container's entry is replaced the same way.
    CGameContainer* pChest = Chest();
    pChest->AddItem(NewItem("GEMX", 1));
    CItem ring(Name("RINGX"), 0, 0, 0, 0, 0);
    CMessageReplaceItem message(creation_actions::RecordOf(ring), Name("GEMX"), -1, pChest->GetId());
    message.Run();
    EXPECT_EQ(Items(*pChest).back(), std::make_pair(std::string("RINGX"), 1));
}

}  // namespace

// The container panel in the running program: the party member of the
// generated home's save loots OSTAR1's chest, the panel shows the chest's
// item and a click on its slot takes the item into the backpack, read back
// from the offscreen frames.

#include "app/install/install_writer.h"
#include "app/install/load_resources.h"
#include "app/install/world_resources.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "one_member_save.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameAIObject.h"
#include "ui/sdl_events.h"

namespace {

using namespace start_resources;

class ContainerRoadTest : public OneMemberSaveTest {
protected:
    void LoadTheSave()
    {
        ASSERT_TRUE(install_writer::WriteGroundLayout(std::filesystem::path(m_dir / "install") / "override"));
        StartToMenu();
        WriteSave(load_resources::kHomeSaveFolder, OneMemberSave());
        ClickThroughToLoad();
        Step();
        ASSERT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetWorldScreen()));
    }
    // Inside container slot n, clear of the icon's border.
    static CPoint SlotPoint(uint32_t n)
    {
        const world_resources::Place panel = world_resources::ContainerPanel();
        const world_resources::Place slot = world_resources::ContainerControl(n);
        return CPoint(panel.x + slot.x + 12, panel.y + slot.y + 12);
    }
};

using ContainerLootRoad = ContainerRoadTest;

}  // namespace

TEST_F(ContainerLootRoad, ALootedChestShowsItsItemAndASlotClickTakesItToThePack)
{
    LoadTheSave();
    Step();
    CGameArea* pArea = GameObject()->GetVisibleArea();
    ASSERT_NE(pArea, nullptr);
    ASSERT_FALSE(pArea->GetContainers().empty());
    CGameContainer* pChest = pArea->GetContainers()[0].get();
    while (pChest->GetItemCount() > 0) {
        CItem* pItem = pChest->PeekItem(0);
        pChest->SetItem(0, nullptr);
        pChest->CompactItems();
        delete pItem;
    }
    CResRef gem;
    gem = world_resources::kGemItem;
    auto* pGem = new CItem(gem, 0, 0, 0, 0, 0);
    pGem->SetIdentified();
    pChest->AddItem(pGem);
    auto* pMember = dynamic_cast<CGameSprite*>(Member());
    ASSERT_NE(pMember, nullptr);
    pMember->SetPosition(CPoint(pChest->GetPosition().x, pChest->GetPosition().y - 10));

    // The member's loot action opens the panel over the chest.
    CObjectSpecifier target = CObjectSpecifier::EmptySpecifier();
    target.SetInstance(pChest->GetId());
    pMember->SetCurrentAction(CScriptAction(112, target, 0, 0, 0));
    EXPECT_EQ(pMember->ExecuteAction(), CGameAIObject::kActionDone);
    CScreenWorld* pWorld = m_pApp->GetWorldScreen();
    ASSERT_EQ(pWorld->GetModalPanelId(), CScreenWorld::kContainerPanelId);
    std::vector<uint32_t> px = Step();
    const CPoint pt = SlotPoint(0);
    EXPECT_EQ(Grey(px, pt.x, pt.y), world_resources::kGemGrey) << "the gem's icon in slot 0";
    EXPECT_EQ(Grey(px, SlotPoint(1).x, SlotPoint(1).y), world_resources::kSlotGrey) << "slot 1 is empty";
    const world_resources::Place panel = world_resources::ContainerPanel();
    const world_resources::Place picture = world_resources::ContainerControl(50);
    EXPECT_EQ(Grey(px, panel.x + picture.x + picture.w / 2, panel.y + picture.y + picture.h / 2),
              world_resources::kPictureGrey)
        << "the bag's picture";

    Click(pt.x, pt.y);
    sdl_events::Push(sdl_events::Motion(pt.x + 300, pt.y));  // the pointer off the slot
    px = Step();
    EXPECT_EQ(pWorld->GetModalPanelId(), CScreenWorld::kContainerPanelId);
    EXPECT_EQ(Grey(px, pt.x, pt.y), world_resources::kSlotGrey) << "slot 0 drawn empty";
    int nFound = -1;
    for (int n = 18; n <= 33 && nFound == -1; n++) {
        const CItem* pItem = pMember->GetEquipment().m_items[n];
        if (pItem != nullptr && pItem->GetResRef() == world_resources::kGemItem)
            nFound = n;
    }
    EXPECT_NE(nFound, -1) << "the gem is in the backpack";
    EXPECT_EQ(pChest->CountItems(), 0);
}

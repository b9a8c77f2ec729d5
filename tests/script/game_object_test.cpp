// The game object base: the per-tick update test, placing into an area's
// live lists and leaving them, and what a fresh scriptable object holds.
#include "object_fixture.h"

#include <algorithm>

#include "area/GameArea.h"

namespace {

struct CUpdateCase {
    uint8_t nMask;
    int32_t nId;
    uint32_t nCounter;
    bool bClockRunning;
    bool bExpected;
};

bool IsListed(const CGameArea& area, uint8_t nList, int32_t nId)
{
    const CTypedPtrList<intptr_t>& list = area.GetLiveList(nList);
    return list.Find(intptr_t(nId)) != nullptr;
}

}  // namespace

TEST(GameObject, ShouldUpdateFollowsMaskIdAndClock)
{
    const CUpdateCase cases[] = {
        // mask 1: even ids on even counters, odd ids on odd ones
        {1, 4, 10, true, true},   {1, 4, 11, true, false},  {1, 5, 10, true, false},
        {1, 5, 11, true, true},   {1, -1, 10, true, false}, {1, -1, 11, true, true},
        // mask 0: every tick
        {0, 4, 11, true, true},   {0, -1, 10, true, true},
        // mask 3: every fourth tick, by the id's low two bits
        {3, 6, 10, true, true},   {3, 6, 12, true, false},  {3, 7, 11, true, true},
        {3, -1, 15, true, true},  {3, -1, 13, true, false},
        // a stopped clock updates nothing
        {0, 4, 4, false, false},  {1, 5, 11, false, false}, {3, 7, 11, false, false},
    };
    for (const CUpdateCase& c : cases) {
        CGameObject object;
        object.SetUpdateMask(c.nMask);
        object.SetId(c.nId);
        EXPECT_EQ(object.ShouldUpdate(c.bClockRunning, c.nCounter), c.bExpected)
            << "mask " << int(c.nMask) << " id " << c.nId << " counter " << c.nCounter << " clock "
            << c.bClockRunning;
    }
}

TEST_F(ScriptObjectTest, GameObjectEntersAndLeavesTheAreaList)
{
    StartGame();
    CGameArea* pArea = ShowArea();
    auto* pObject = Register<CGameObject>();
    EXPECT_FALSE(pObject->IsOnMap());
    EXPECT_EQ(pObject->GetPos(), CPoint(-1, -1));

    pObject->AddToArea(pArea, CPoint(0, 0), 7, 2);
    EXPECT_EQ(pObject->GetListPosition(), nullptr);
    pArea->UpdateObjectLists();
    EXPECT_TRUE(pObject->IsOnMap());
    EXPECT_EQ(pObject->GetListType(), 2);
    EXPECT_NE(pObject->GetListPosition(), nullptr);
    EXPECT_TRUE(IsListed(*pArea, 2, pObject->GetId()));

    // A second placement is refused while the first holds.
    pObject->AddToArea(pArea, CPoint(50, 60), 0, 3);
    pArea->UpdateObjectLists();
    EXPECT_EQ(pObject->GetPos(), CPoint(0, 0));
    EXPECT_EQ(pObject->GetListType(), 2);
    EXPECT_FALSE(IsListed(*pArea, 3, pObject->GetId()));

    // Passing time takes a plain object out of its area; it lives on.
    EXPECT_FALSE(pObject->PassTime(30));
    EXPECT_EQ(pObject->GetArea(), nullptr);
    EXPECT_EQ(pObject->GetPos(), CPoint(-1, -1));
    EXPECT_EQ(pObject->GetZ(), 0);
    EXPECT_EQ(pObject->GetListPosition(), nullptr);
    EXPECT_FALSE(IsListed(*pArea, 2, pObject->GetId()));
    EXPECT_TRUE(IsRegistered(pObject->GetId()));

    uint32_t nStrref = 0;
    EXPECT_FALSE(pObject->CanSaveGame(nStrref, 0));
    EXPECT_EQ(nStrref, 16502u);
}

TEST_F(ScriptObjectTest, GameObjectFreshScriptableObject)
{
    StartGame();
    auto* pObject = Register();
    EXPECT_EQ(pObject->GetObjectType(), CGameObject::kTypeAIObject);
    // The stand-in identity, without a name.
    EXPECT_TRUE(pObject->GetOwnType().IdentifiersEqualRecord(CObjectSpecifier::PlaceholderSpecifier()));
    EXPECT_TRUE(pObject->GetOwnType().GetName().IsEmpty());
    ASSERT_EQ(pObject->GetPendingTriggerCount(), 1);
    EXPECT_EQ(pObject->GetPendingTriggers().front().GetId(), 54);
    EXPECT_EQ(pObject->GetActionResult(), -1);
    EXPECT_TRUE(pObject->GetForceScriptPass());
    EXPECT_EQ(pObject->GetForceScriptPass2(), 0);
    EXPECT_EQ(pObject->GetResponseNumber(), 0xFFFF);
    EXPECT_EQ(pObject->GetBlockNumber(), 0xFFFF);
    EXPECT_EQ(pObject->GetScriptLevel(), 0xFFFF);
    EXPECT_GE(pObject->GetScriptSkipCounter(), 0);
    EXPECT_LE(pObject->GetScriptSkipCounter(), 14);
    EXPECT_EQ(pObject->GetCurrentAction().GetActionId(), 0);
    EXPECT_EQ(pObject->GetBaseReaction(), 10);
    EXPECT_EQ(pObject->GetFloatingTextId(), -1);
    EXPECT_EQ(pObject->GetVisualRange(), 448);
    EXPECT_EQ(pObject->GetAudibleRange(), 672);
    EXPECT_EQ(pObject->GetDefaultVisualRange(), 448u);
    const CObjectSpecifier& none = CObjectSpecifier::NoObjectSpecifier();
    for (int n = 0; n < CGameAIObject::kTriggerObjects; n++) {
        auto kind = CGameAIObject::ETriggerObject(n);
        EXPECT_TRUE(pObject->GetRecordedObject(kind).IdentifiersEqual(none));
        EXPECT_TRUE(pObject->GetSentRecordedObject(kind).IdentifiersEqual(none));
    }
    EXPECT_TRUE(pObject->GetRecordRA().IdentifiersEqual(none));
    EXPECT_TRUE(pObject->GetRecordRB().IdentifiersEqual(none));
    EXPECT_TRUE(pObject->GetRecordRC().IdentifiersEqual(none));
    // The terrain tables: line of sight passes codes 8 and 12 that walking
    // does not.
    EXPECT_EQ(pObject->GetVisibleTerrainTable()[8], 5);
    EXPECT_EQ(pObject->GetTerrainTable()[8], 255);
    EXPECT_EQ(pObject->GetVisibleTerrainTable()[12], 5);
    EXPECT_EQ(pObject->GetTerrainTable()[12], 255);
    EXPECT_EQ(pObject->GetVisibleTerrainTable()[13], 255);
}

TEST_F(ScriptObjectTest, GameObjectScriptNameKeepsThirtyTwoCharacters)
{
    StartGame();
    auto* pObject = Register();
    pObject->SetScriptName("Keeper of the Thirty-Two Lanterns and more");
    EXPECT_STREQ(pObject->GetScriptName(), "Keeper of the Thirty-Two Lantern");
}

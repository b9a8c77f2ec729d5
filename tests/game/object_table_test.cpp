// The object table: ids, stale and invalid lookups, slot reuse, emptying,
// the serial running past 32767 and a full table; and the remote-id map.
#include <gtest/gtest.h>

#include <vector>

#include "game/ObjectTable.h"
#include "game/RemoteIdMap.h"
#include "script/GameObject.h"

namespace {

// Counts its destructions.
class CCountedObject : public CGameObject {
public:
    explicit CCountedObject(int* pDestroyed = nullptr, uint8_t nType = kTypeNone) : m_pDestroyed(pDestroyed)
    {
        m_nObjectType = nType;
    }
    ~CCountedObject() override
    {
        if (m_pDestroyed != nullptr)
            (*m_pDestroyed)++;
    }

private:
    int* m_pDestroyed;
};

class ObjectTableTest : public ::testing::Test {
protected:
    void SetUp() override { CObjectTable::Clean(); }
    void TearDown() override { CObjectTable::Clean(); }

    static int32_t Add(CGameObject* pObject)
    {
        int32_t nId = -2;
        EXPECT_EQ(CObjectTable::Add(nId, pObject), 0);
        return nId;
    }
    static uint8_t Lookup(int32_t nId)
    {
        CGameObject* pObject = reinterpret_cast<CGameObject*>(1);
        uint8_t nResult = CObjectTable::GetObject(nId, pObject);
        if (nResult != 0) {
            EXPECT_EQ(pObject, nullptr);
        }
        return nResult;
    }
};

TEST_F(ObjectTableTest, LookupsTellFoundStaleAndInvalid)
{
    EXPECT_EQ(Lookup(-1), 3);
    auto* pObject = new CCountedObject;
    int32_t nId = Add(pObject);
    EXPECT_EQ(nId, 0);
    EXPECT_EQ(pObject->GetId(), nId);  // the object's own specifier carries it
    CGameObject* pFound;
    EXPECT_EQ(CObjectTable::GetObject(nId, pFound), 0);
    EXPECT_EQ(pFound, pObject);

    EXPECT_EQ(Lookup(CObjectTable::MakeId(0, 1)), 3);   // serial not handed out yet
    EXPECT_EQ(Lookup(CObjectTable::MakeId(1, 0)), 3);   // beyond the highest slot
    EXPECT_EQ(Lookup(int32_t(0x00008000)), 3);          // negative serial

    EXPECT_EQ(CObjectTable::Delete(nId), 0);
    delete pObject;
    EXPECT_EQ(Lookup(nId), 2);
    EXPECT_EQ(CObjectTable::Delete(nId), 2);
    auto* pNext = new CCountedObject;
    int32_t nNext = Add(pNext);
    EXPECT_EQ(nNext >> 16, nId >> 16);  // the slot is reused under a new serial
    EXPECT_NE(nNext, nId);
    EXPECT_EQ(Lookup(nId), 2);
    EXPECT_EQ(Lookup(nNext), 0);
}

TEST_F(ObjectTableTest, FreedSlotsAreReusedNewestFirst)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; i++)
        ids.push_back(Add(new CCountedObject));
    CGameObject* pA;
    CGameObject* pB;
    CObjectTable::GetObject(ids[0], pA);
    CObjectTable::GetObject(ids[2], pB);
    CObjectTable::Delete(ids[0]);
    CObjectTable::Delete(ids[2]);
    delete pA;
    delete pB;
    EXPECT_EQ(Add(new CCountedObject) >> 16, 2);
    EXPECT_EQ(Add(new CCountedObject) >> 16, 0);
    EXPECT_EQ(Add(new CCountedObject) >> 16, 3);
}

// Emptying leaves no freed slot behind: the next addition takes slot 0, not
// the slot freed before the emptying.
TEST_F(ObjectTableTest, DeleteAllForgetsTheFreedSlots)
{
    CObjectTable table;
    for (int i = 0; i < 3; i++)
        Add(new CCountedObject);
    CGameObject* pMiddle;
    ASSERT_EQ(CObjectTable::GetObject(CObjectTable::MakeId(1, 1), pMiddle), 0);
    CObjectTable::Delete(CObjectTable::MakeId(1, 1));
    delete pMiddle;
    table.DeleteAll();
    int32_t nId = Add(new CCountedObject);
    EXPECT_EQ(nId >> 16, 0);
    EXPECT_EQ(Lookup(nId), 0);
    EXPECT_EQ(Add(new CCountedObject) >> 16, 1);
}

TEST_F(ObjectTableTest, CleanDestroysEveryObjectAndStartsAtZero)
{
    int nDestroyed = 0;
    for (int i = 0; i < 5; i++)
        Add(new CCountedObject(&nDestroyed));
    CGameObject* pThird;
    ASSERT_EQ(CObjectTable::GetObject(CObjectTable::MakeId(2, 2), pThird), 0);
    CObjectTable::Delete(CObjectTable::MakeId(2, 2));
    delete pThird;
    ASSERT_EQ(nDestroyed, 1);
    CObjectTable::Clean();
    EXPECT_EQ(nDestroyed, 5);
    EXPECT_EQ(Add(new CCountedObject), 0);
    EXPECT_EQ(CObjectTable::FindIdBySerial(0), 0);
    EXPECT_EQ(CObjectTable::FindIdBySerial(7), -1);
}

TEST_F(ObjectTableTest, ReplaceKeepsTheIdAndDestroysTheOldObject)
{
    int nDestroyed = 0;
    int32_t nId = Add(new CCountedObject(&nDestroyed));
    auto* pNew = new CCountedObject;
    EXPECT_EQ(CObjectTable::ReplaceObject(nId, pNew), 0);
    EXPECT_EQ(nDestroyed, 1);
    EXPECT_EQ(pNew->GetId(), nId);
    EXPECT_EQ(CObjectTable::ReplaceObject(-1, pNew), 3);
}

TEST_F(ObjectTableTest, IdsStayResolvableWhenTheSerialRunsPast32767)
{
    int32_t nKept = Add(new CCountedObject);
    int32_t nLast = -1;
    for (int i = 0; i < 40000; i++) {
        auto* pObject = new CCountedObject;
        nLast = Add(pObject);
        ASSERT_EQ(Lookup(nLast), 0) << "cycle " << i;
        ASSERT_EQ(CObjectTable::Delete(nLast), 0);
        delete pObject;
    }
    EXPECT_EQ(Lookup(nKept), 0);
    EXPECT_EQ(Lookup(nLast), 2);
    int32_t nNew = Add(new CCountedObject);
    EXPECT_EQ(Lookup(nNew), 0);
    EXPECT_GE(nNew & 0xFFFF, 0);
    EXPECT_LE(nNew & 0xFFFF, 0x7FFF);
}

TEST_F(ObjectTableTest, AFullTableRefusesTheAddition)
{
    for (int i = 0; i < CObjectTable::kCapacity; i++)
        Add(new CCountedObject);
    auto* pExtra = new CCountedObject;
    int32_t nId = 0;
    EXPECT_EQ(CObjectTable::Add(nId, pExtra), -1);
    EXPECT_EQ(nId, -1);
    delete pExtra;
    EXPECT_EQ(Lookup(CObjectTable::MakeId(CObjectTable::kCapacity - 1, CObjectTable::kCapacity - 1)), 0);
}

TEST(RemoteIdMapTest, PairsAreUniqueAndBucketsGrow)
{
    CRemoteIdMap map(100);
    int32_t nLocal = -1;
    EXPECT_FALSE(map.Find(1, 5, nLocal));
    EXPECT_TRUE(map.Add(1, 5, 9, 0));
    EXPECT_FALSE(map.Add(1, 5, 10, 0));  // the first entry stays
    EXPECT_TRUE(map.Find(1, 5, nLocal));
    EXPECT_EQ(nLocal, 9);
    int32_t nFar = CObjectTable::MakeId(500, 3);
    EXPECT_TRUE(map.Add(2, nFar, 11, 0));
    EXPECT_EQ(map.GetBucketCount(), 501);
    EXPECT_TRUE(map.Find(2, nFar, nLocal));
    EXPECT_EQ(nLocal, 11);
    EXPECT_FALSE(map.Find(1, nFar, nLocal));
    EXPECT_TRUE(map.Find(1, 5, nLocal));  // entries survive the growth
}

TEST(RemoteIdMapTest, RemoveLocalIdDropsEveryEntryOfTheObject)
{
    CRemoteIdMap map(100);
    int32_t nId = CObjectTable::MakeId(3, 7);
    map.Add(4, nId, nId, 0);
    map.Add(1, CObjectTable::MakeId(120, 2), nId, 0);  // another bucket
    map.Add(4, 77, 78, 0);
    EXPECT_TRUE(map.RemoveLocalId(nId));
    int32_t nLocal;
    EXPECT_FALSE(map.Find(4, nId, nLocal));
    EXPECT_FALSE(map.Find(1, CObjectTable::MakeId(120, 2), nLocal));
    EXPECT_TRUE(map.Find(4, 77, nLocal));
    map.RemoveAll();
    EXPECT_EQ(map.GetEntryCount(), 0);
}

TEST(RemoteIdMapTest, ApplyGivesTheObjectItsControllerAndRemoteId)
{
    CObjectTable::Clean();
    auto* pObject = new CCountedObject;
    int32_t nId;
    CObjectTable::Add(nId, pObject);
    CRemoteIdMap map(100);
    EXPECT_TRUE(map.Add(3, 0x50004, nId, 1));
    EXPECT_EQ(pObject->GetControllingPlayer(), 3);
    EXPECT_EQ(pObject->GetRemoteObjectId(), 0x50004);
    EXPECT_FALSE(map.Add(3, 0x50005, CObjectTable::MakeId(0, 9), 1));  // unresolved: entry kept, false
    int32_t nLocal;
    EXPECT_TRUE(map.Find(3, 0x50005, nLocal));
    CObjectTable::Clean();
}

}  // namespace

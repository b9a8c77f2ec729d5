// The game's store cache: use counts, the last release writing the store,
// a full cache, and the host's side of a session: the store messages that
// clients send and the store requests it serves.
#include <gtest/gtest.h>

#include "foundation/ByteOrder.h"
#include "game/store_fixture.h"
#include "messages/GameMessages.h"

namespace {

sto_writer::Store Bag()
{
    sto_writer::Store s;
    s.type = 5;
    s.items = {sto_writer::Entry{"SWORDX", 0, {1, 0, 0}, 1, 1, 0}, sto_writer::Entry{"GEMX", 0, {1, 0, 0}, 1, 0, 0}};
    return s;
}

CMessageItemRecord Record(const char* pszName, uint16_t nCount0, uint32_t nFlags)
{
    CMessageItemRecord record;
    std::memcpy(record.m_resRef, pszName, std::strlen(pszName));
    record.m_usageCounts[0] = nCount0;
    record.m_nFlags = nFlags;
    return record;
}

}  // namespace

class StoreCacheTest : public StoreTest {};

TEST_F(StoreCacheTest, LastReleaseWritesTheStoreAndFreesItsSlot)
{
    PutStore("BAGA", Bag());
    sto_writer::Bytes original = StoreBytes("BAGA");
    m_pGame->AcquireStore(Name("BAGA"), false);
    m_pGame->AcquireStore(Name("BAGA"), false);
    CStore* pCached = m_pGame->FindCachedStore(Name("BAGA"));
    ASSERT_NE(pCached, nullptr);
    EXPECT_EQ(m_pGame->GetStoreUses(0), 2);
    EXPECT_EQ(pCached->GetItemCount(), 1);  // the empty entry went on the way in
    pCached->AddItem(Item("GEMX"));

    m_pGame->ReleaseStore(Name("BAGA"));
    EXPECT_EQ(m_pGame->FindCachedStore(Name("BAGA")), pCached);
    EXPECT_EQ(StoreBytes("BAGA"), original);

    m_pGame->ReleaseStore(Name("BAGA"));
    EXPECT_EQ(m_pGame->FindCachedStore(Name("BAGA")), nullptr);
    EXPECT_EQ(m_pGame->GetCachedStore(0), nullptr);
    CStore written(Name("BAGA"));
    ASSERT_EQ(written.GetItemCount(), 2);
    EXPECT_EQ(written.FindItem(Name("GEMX"), false, false), 1u);
    m_pGame->ReleaseStore(Name("BAGA"));  // nothing left to release
}

TEST_F(StoreCacheTest, AcquireWithSaveWritesTheCachedCopyFirst)
{
    PutStore("BAGA", Bag());
    m_pGame->AcquireStore(Name("BAGA"), false);
    m_pGame->FindCachedStore(Name("BAGA"))->AddItem(Item("CHEAPX"));
    m_pGame->AcquireStore(Name("BAGA"), true);
    EXPECT_EQ(m_pGame->GetStoreUses(0), 2);
    EXPECT_EQ(CStore(Name("BAGA")).FindItem(Name("CHEAPX"), false, false), 1u);
}

TEST_F(StoreCacheTest, ThirteenthStoreIsNotCachedWhileTwelveAreInUse)
{
    for (int n = 0; n <= CVisGame::kStoreSlots; n++) {
        std::string name = "SACK" + std::to_string(n);
        PutStore(name.c_str(), Bag());
        m_pGame->AcquireStore(Name(name.c_str()), false);
    }
    EXPECT_NE(m_pGame->FindCachedStore(Name("SACK11")), nullptr);
    EXPECT_EQ(m_pGame->FindCachedStore(Name("SACK12")), nullptr);
    m_pGame->ReleaseStore(Name("SACK3"));
    m_pGame->AcquireStore(Name("SACK12"), false);
    EXPECT_EQ(m_pGame->GetCachedStore(3), m_pGame->FindCachedStore(Name("SACK12")));
}

TEST_F(StoreCacheTest, HostRunsTheClientsStoreMessagesOnItsCachedCopy)
{
    PutStore("BAGA", Bag());
    OpenSession(0);
    InjectMessage(102, CMessageAcquireStore(Name("BAGA")));
    InjectMessage(102, CMessageStoreAddItem(Name("BAGA"), Record("CHEAPX", 1, 1), 0));
    InjectMessage(102, CMessageStoreAddItem(Name("BAGA"), Record("GEMX", 4, 1), 3));
    InjectMessage(102, CMessageStoreTakeItem(Name("BAGA"), Name("SWORDX")));
    InjectMessage(102, CMessageStoreReplaceItem(Name("BAGA"), Name("CHEAPX"), Name("SOURX")));
    Handler().Update();

    CStore* pCached = m_pGame->FindCachedStore(Name("BAGA"));
    ASSERT_NE(pCached, nullptr);
    EXPECT_EQ(m_pGame->GetStoreUses(0), 1);
    ASSERT_EQ(pCached->GetItemCount(), 3);
    EXPECT_EQ(pCached->GetItemStock(0), 0u);                            // taken
    EXPECT_EQ(pCached->FindItem(Name("SOURX"), false, false), 1u);      // added, then renamed
    EXPECT_EQ(pCached->GetItemStock(2), 65535u);                        // added unlimited
    EXPECT_EQ(SentCodes(), "");  // a client's change is not echoed

    InjectMessage(102, CMessageReleaseStore(Name("BAGA")));
    Handler().Update();
    EXPECT_EQ(m_pGame->FindCachedStore(Name("BAGA")), nullptr);
    EXPECT_EQ(CStore(Name("BAGA")).FindItem(Name("SOURX"), false, false), 1u);
}

TEST_F(StoreCacheTest, HostServesAStoreRequestFromItsCache)
{
    PutStore("BAGA", Bag());
    OpenSession(0);
    std::vector<uint8_t> request = {0xF6, 0x03, 0, 0, 'B', 'A', 'G', 'A'};
    Packets().Inject(103, 'R', 'D', request);
    Packets().Inject(103, 'R', 'D', {0xF6, 0x03, 0});  // no name: dropped
    Handler().Update();

    ASSERT_EQ(SentCodes(), "RR");
    const CPacket& answer = Packets().GetSent().front();
    EXPECT_EQ(answer.m_nPlayerId, 103);
    EXPECT_EQ(answer.m_payload, ResourceAnswer("BAGA", 1014, StoreBytes("BAGA")));
    EXPECT_NE(m_pGame->FindCachedStore(Name("BAGA")), nullptr);  // held for the client
}

TEST_F(StoreCacheTest, ClientMarksItsCopyStaleOnTheHostsMessages)
{
    PutStore("BAGA", Bag());
    PutStore("BAGB", Bag());
    OpenSession(1);
    InjectMessage(101, CMessageStoreAddItem(Name("BAGA"), Record("GEMX", 1, 1), 0));
    InjectMessage(101, CMessageStoreReplaceItem(Name("BAGB"), Name("SWORDX"), Name("SOURX")));
    Handler().Update();
    EXPECT_FALSE(CStore(Name("BAGA")).IsLoaded());
    EXPECT_FALSE(CStore(Name("BAGB")).IsLoaded());
    EXPECT_EQ(m_pGame->FindCachedStore(Name("BAGA")), nullptr);
}

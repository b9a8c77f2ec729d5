// The store transfers: outside a session the resource is read, changed and
// written back; in a session the host changes its cached copy and tells the
// clients, and a client asks the host, fetching the store first when its
// own copy is stale.
#include <gtest/gtest.h>

#include <ostream>

#include <memory>

#include "game/store_fixture.h"
#include "messages/GameMessages.h"

namespace {

using sto_writer::Entry;

sto_writer::Store Bag(uint16_t nCapacity, std::vector<Entry> items)
{
    sto_writer::Store s;
    s.type = 5;
    s.capacity = nCapacity;
    s.buyTypes = {5, 20, 36};
    s.items = std::move(items);
    return s;
}

Entry Swords(uint32_t nStock, uint32_t nFlags = 1)
{
    return Entry{"SWORDX", 0, {1, 0, 0}, nFlags, nStock, 0};
}

}  // namespace

class StoreTransfersTest : public StoreTest {};

struct BagCase {
    const char* pszLabel;
    uint32_t nType;
    uint16_t nCapacity;
    uint32_t nHeld;          // units of swords already in it
    const char* pszItem;
    uint16_t nCount0;
    uint32_t nStrRef;        // -1 when it fits
};

void PrintTo(const BagCase& c, std::ostream* pOut)
{
    *pOut << c.pszLabel;
}

class StoreTransfersBagTest : public StoreTest, public ::testing::WithParamInterface<BagCase> {};

TEST_P(StoreTransfersBagTest, PutItemInBag)
{
    const BagCase& c = GetParam();
    sto_writer::Store s = Bag(c.nCapacity, {Swords(c.nHeld)});
    s.type = c.nType;
    PutStore("BAGA", s);
    sto_writer::Bytes before = StoreBytes("BAGA");
    m_pGame->GetGameMode().m_nPartyGold = 100;
    CItem item = Item(c.pszItem, c.nCount0);
    uint32_t nStrRef = 0;

    bool bFits = m_pGame->PutItemInBag(Name("BAGA"), &item, nStrRef);
    EXPECT_EQ(nStrRef, c.nStrRef);
    EXPECT_EQ(bFits, c.nStrRef == uint32_t(-1));
    if (!bFits) {
        EXPECT_EQ(StoreBytes("BAGA"), before);
        EXPECT_EQ(m_pGame->GetPartyGold(), 100u);
        return;
    }
    // Arrows of price 2 at the bag's buy markup of 50: 1 gold each.
    EXPECT_EQ(m_pGame->GetPartyGold(), 100u + c.nCount0);
    EXPECT_EQ(m_pGame->CountStoreItem(Name("BAGA"), Name(c.pszItem), false), c.nCount0);
}

INSTANTIATE_TEST_SUITE_P(
    Bags, StoreTransfersBagTest,
    ::testing::Values(BagCase{"FiveArrowsOverflow", 5, 20, 16, "ARROWX", 5, 54692},
                      BagCase{"FourArrowsFit", 5, 20, 16, "ARROWX", 4, uint32_t(-1)},
                      BagCase{"NoCapacityAlwaysFits", 5, 0, 16, "ARROWX", 5, uint32_t(-1)},
                      BagCase{"BagIntoBag", 5, 0, 0, "BAGX", 1, 54696},
                      BagCase{"NotItsKind", 5, 0, 0, "GEMX", 1, 54696},
                      BagCase{"NotAContainer", 0, 0, 0, "ARROWX", 5, 54696}),
    [](const auto& info) { return std::string(info.param.pszLabel); });

struct RemoveCase {
    const char* pszLabel;
    std::vector<uint32_t> stocks;  // of the sword entries
    uint32_t nCount;
    int16_t nResult;
    std::vector<uint32_t> after;
};

void PrintTo(const RemoveCase& c, std::ostream* pOut)
{
    *pOut << c.pszLabel;
}

class StoreTransfersRemoveTest : public StoreTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(StoreTransfersRemoveTest, RemoveStoreItem)
{
    const RemoveCase& c = GetParam();
    std::vector<Entry> items = {Entry{"GEMX", 0, {1, 0, 0}, 1, 9, 0}};
    for (uint32_t n : c.stocks)
        items.push_back(Swords(n));
    PutStore("SHOPA", Bag(0, items));
    EXPECT_EQ(m_pGame->RemoveStoreItem(Name("SHOPA"), Name("SWORDX"), c.nCount), c.nResult);
    CStore written(Name("SHOPA"));
    ASSERT_EQ(written.GetItemCount(), int(c.after.size() + 1));  // written in both cases
    for (size_t i = 0; i < c.after.size(); i++)
        EXPECT_EQ(written.GetItemStock(int(i + 1)), c.after[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreTransfersRemoveTest,
    ::testing::Values(RemoveCase{"SecondEntryHoldsEnough", {2, 10}, 5, 5, {0, 5}},
                      RemoveCase{"EntriesRunOut", {2, 2}, 5, 0, {0, 0}},
                      RemoveCase{"FirstEntryExactly", {5, 10}, 5, 5, {0, 10}},
                      RemoveCase{"NoneOfIt", {}, 1, 0, {}}),
    [](const auto& info) { return std::string(info.param.pszLabel); });

TEST_F(StoreTransfersTest, SpendingMoreChargesThanLeftKeepsTheWand)
{
    PutStore("BAGA", Bag(0, {Entry{"WANDX", 0, {2, 0, 0}, 1, 1, 0}}));
    EXPECT_TRUE(m_pGame->UseStoreItemCharges(Name("BAGA"), Name("WANDX"), 3, 0));
    EXPECT_FALSE(m_pGame->UseStoreItemCharges(Name("BAGA"), Name("GEMX"), 1, 0));
    CStore written(Name("BAGA"));
    ASSERT_EQ(written.GetItemCount(), 2);
    EXPECT_EQ(written.GetItemStock(0), 0u);
    EXPECT_EQ(written.GetItemEntry(1)->m_usageCounts[0], 1);  // one charge, never destroyed
    EXPECT_EQ(written.GetItemStock(1), 1u);
}

TEST_F(StoreTransfersTest, AddTakeReplaceAndCount)
{
    PutStore("SHOPA", Bag(0, {Swords(2, 0), Swords(3, 1)}));
    const CResRef shop = Name("SHOPA");
    EXPECT_EQ(m_pGame->CountStoreItem(shop, Name("SWORDX"), false), 5u);
    EXPECT_EQ(m_pGame->CountStoreItem(shop, Name("SWORDX"), true), 3u);  // lore 10: the first two come unidentified

    EXPECT_TRUE(m_pGame->AddStoreItem(shop, Name("GEMX"), 0, 1));
    EXPECT_TRUE(m_pGame->AddStoreItem(shop, Name("CHEAPX"), 4, 1));
    EXPECT_EQ(m_pGame->CountStoreItem(shop, Name("GEMX"), false), 65535u);  // count 0: unlimited
    EXPECT_EQ(m_pGame->CountStoreItem(shop, Name("CHEAPX"), false), 4u);

    std::unique_ptr<CItem> pTaken(m_pGame->TakeStoreItem(shop, Name("CHEAPX")));
    ASSERT_NE(pTaken, nullptr);
    EXPECT_TRUE(pTaken->GetResRef() == Name("CHEAPX"));
    EXPECT_EQ(m_pGame->CountStoreItem(shop, Name("CHEAPX"), false), 3u);
    EXPECT_EQ(m_pGame->TakeStoreItem(shop, Name("SOURX")), nullptr);

    EXPECT_TRUE(m_pGame->ReplaceStoreItem(shop, Name("CHEAPX"), Name("SOURX")));
    EXPECT_FALSE(m_pGame->ReplaceStoreItem(shop, Name("CHEAPX"), Name("SOURX")));
    EXPECT_EQ(m_pGame->CountStoreItem(shop, Name("SOURX"), false), 3u);
    EXPECT_EQ(SentCodes(), "");  // no session, no messages
}

// ---- In a session

TEST_F(StoreTransfersTest, HostChangesItsCacheAndTellsTheClients)
{
    PutStore("SHOPA", Bag(0, {Swords(4)}));
    OpenSession(0);
    // A client holds the store: the host's changes stay in its cache.
    m_pGame->AcquireStore(Name("SHOPA"), false);
    EXPECT_EQ(m_pGame->RemoveStoreItem(Name("SHOPA"), Name("SWORDX"), 2), 2);
    EXPECT_TRUE(m_pGame->AddStoreItem(Name("SHOPA"), Name("GEMX"), 3, 1));
    EXPECT_TRUE(m_pGame->ReplaceStoreItem(Name("SHOPA"), Name("GEMX"), Name("SOURX")));
    EXPECT_EQ(SentCodes(), "C79 C79 C78 C131");
    EXPECT_EQ(Handler().GetQueuedCount(), 0);  // never run here

    CStore* pCached = m_pGame->FindCachedStore(Name("SHOPA"));
    ASSERT_NE(pCached, nullptr);
    EXPECT_EQ(m_pGame->GetStoreUses(0), 1);
    EXPECT_EQ(pCached->GetItemStock(0), 2u);
    EXPECT_EQ(pCached->FindItem(Name("SOURX"), false, false), 1u);
    EXPECT_EQ(pCached->GetItemStock(1), 3u);
    // Each transfer wrote the cache into the resource before it began.
    CStore written(Name("SHOPA"));
    EXPECT_EQ(written.GetItemStock(0), 2u);
    EXPECT_EQ(written.FindItem(Name("GEMX"), false, false), 1u);

    // The host's own addition goes out with its options only when unlimited.
    const auto& sent = Packets().GetSent();
    CMessageStoreAddItem added;
    ASSERT_TRUE(added.Unmarshal(sent[2].m_payload.data(), uint32_t(sent[2].m_payload.size())));
    EXPECT_EQ(added.GetOptions(), 0u);
    EXPECT_EQ(added.GetItem().m_usageCounts[0], 3);
}

TEST_F(StoreTransfersTest, ClientAsksTheHostAndMarksItsCopyStale)
{
    PutStore("SHOPA", Bag(0, {Swords(4)}));
    OpenSession(1);
    EXPECT_TRUE(m_pGame->AddStoreItem(Name("SHOPA"), Name("GEMX"), 0, 1));
    // Acquire, the change, release: in that order.
    EXPECT_EQ(SentCodes(), "C116 C78 C96");
    const auto& sent = Packets().GetSent();
    CMessageStoreAddItem added;
    ASSERT_TRUE(added.Unmarshal(sent[1].m_payload.data(), uint32_t(sent[1].m_payload.size())));
    EXPECT_EQ(added.GetOptions(), 3u);
    EXPECT_EQ(StoreBytes("SHOPA")[3], 'O');
    EXPECT_EQ(CStore(Name("SHOPA")).GetItemCount(), 0);

    // Counting changes nothing: no messages, the copy stays.
    Packets().Clear();
    PutStore("SHOPB", Bag(0, {Swords(4)}));
    EXPECT_EQ(m_pGame->CountStoreItem(Name("SHOPB"), Name("SWORDX"), false), 4u);
    EXPECT_EQ(SentCodes(), "");
}

TEST_F(StoreTransfersTest, ClientFetchesAStaleStoreFromTheHost)
{
    sto_writer::Bytes hosts = sto_writer::Write(Bag(0, {Swords(1), Swords(9)}));
    PutStore("SHOPA", Bag(0, {Swords(9)}));
    CStore::InvalidateCopy(Name("SHOPA"));
    OpenSession(1);
    Packets().Inject(101, 'R', 'R', ResourceAnswer("SHOPA", 1014, hosts));

    EXPECT_EQ(m_pGame->RemoveStoreItem(Name("SHOPA"), Name("SWORDX"), 5), 5);
    // The request holds the store on the host: no acquire of its own.
    EXPECT_EQ(SentCodes(), "RD C79 C79 C79 C79 C79 C79 C96");
    const std::vector<uint8_t> request = {0xF6, 0x03, 0, 0, 'S', 'H', 'O', 'P', 'A'};
    EXPECT_EQ(Packets().GetSent().front().m_payload, request);
    EXPECT_EQ(Packets().GetSent().front().m_nPlayerId, 101);
    EXPECT_FALSE(CStore(Name("SHOPA")).IsLoaded());
}

TEST_F(StoreTransfersTest, ClientsFailedFetchClosesTheSession)
{
    OpenSession(1);
    // The answer announces more data than it brings.
    std::vector<uint8_t> answer = ResourceAnswer("SHOPA", 1014, sto_writer::Write(Bag(0, {})));
    answer.resize(answer.size() - 1);
    Packets().Inject(101, 'R', 'R', answer);
    CItem item = Item("ARROWX", 5);
    uint32_t nStrRef = 0;
    EXPECT_FALSE(m_pGame->PutItemInBag(Name("SHOPA"), &item, nStrRef));
    EXPECT_FALSE(m_pApp->GetNetwork().IsSessionOpen());
    EXPECT_EQ(m_pGame->AddStoreItem(Name("SHOPA"), Name("GEMX"), 1, 1), true);  // outside a session again
}

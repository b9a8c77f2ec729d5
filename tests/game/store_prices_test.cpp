// Store prices and units of stock: what a store pays and asks, how added
// items become units, and what one unit taken out looks like.
#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "game/store_fixture.h"

namespace {

using sto_writer::Entry;

struct Goods {
    const char* pszName;
    uint16_t nCount0;
    uint32_t nFlags;
};

sto_writer::Store MakeStore(uint32_t nType, std::vector<Entry> items)
{
    sto_writer::Store s;
    s.type = nType;
    s.items = std::move(items);
    return s;
}

Entry Unlimited(const char* pszName)
{
    Entry e;
    e.name = pszName;
    e.itemFlags = 1;
    e.stock = 3;
    e.supply = 1;
    return e;
}

}  // namespace

// ---- What the store pays

struct BuyCase {
    const char* pszLabel;
    uint32_t nType;
    uint32_t nMarkup;
    uint32_t nDepreciation;
    std::vector<Entry> stock;
    Goods item;
    uint32_t nExpected;
};

void PrintTo(const BuyCase& c, std::ostream* pOut)
{
    *pOut << c.pszLabel;
}

class StorePricesBuyTest : public StoreTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(StorePricesBuyTest, BuyingPrice)
{
    const BuyCase& c = GetParam();
    sto_writer::Store s = MakeStore(c.nType, c.stock);
    s.buyMarkup = c.nMarkup;
    s.depreciation = c.nDepreciation;
    PutStore("SHOPA", s);
    CStore store(Name("SHOPA"));
    EXPECT_EQ(store.GetBuyingPrice(Item(c.item.pszName, c.item.nCount0, c.item.nFlags)), c.nExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StorePricesBuyTest,
    ::testing::Values(
        BuyCase{"UnidentifiedMarkup2", 0, 2, 0, {}, {"SWORDX", 1, 0}, 1},
        BuyCase{"UnidentifiedMarkup1", 0, 1, 0, {}, {"SWORDX", 1, 0}, 1},
        BuyCase{"UnidentifiedMarkup0", 0, 0, 0, {}, {"SWORDX", 1, 0}, 0},
        BuyCase{"ThreeInStock", 0, 50, 10, {Entry{"SWORDX", 0, {1, 0, 0}, 1, 3, 0}}, {"SWORDX", 1, 1}, 20},
        BuyCase{"SixInStockKeepTheFloor", 0, 50, 10, {Entry{"SWORDX", 0, {1, 0, 0}, 1, 6, 0}}, {"SWORDX", 1, 1}, 20},
        BuyCase{"StockOverTwoEntries", 0, 50, 10,
                {Entry{"SWORDX", 0, {1, 0, 0}, 1, 1, 0}, Entry{"SWORDX", 0, {1, 0, 0}, 0, 1, 0}},
                {"SWORDX", 1, 1}, 30},
        BuyCase{"MarkupBelowTheFloor", 0, 15, 10, {Entry{"SWORDX", 0, {1, 0, 0}, 1, 3, 0}}, {"SWORDX", 1, 1}, 15},
        BuyCase{"GemsNeverDepreciate", 0, 50, 10, {Entry{"GEMX", 0, {1, 0, 0}, 1, 3, 0}}, {"GEMX", 1, 1}, 25},
        BuyCase{"UnlimitedEntryPaysTheFloor", 0, 50, 0, {Unlimited("SWORDX")}, {"SWORDX", 1, 1}, 20},
        BuyCase{"RoundsUpToOneInAShop", 0, 50, 0, {}, {"CHEAPX", 1, 1}, 1},
        BuyCase{"StaysZeroInAContainer", 5, 50, 0, {}, {"CHEAPX", 1, 1}, 0},
        BuyCase{"WorthlessItem", 0, 50, 0, {}, {"FREEARW", 5, 1}, 0},
        BuyCase{"UsedWand", 0, 100, 0, {}, {"WANDX", 3, 1}, 300},
        BuyCase{"UsedWandOfFullValue", 0, 100, 0, {}, {"WANDFULL", 3, 1}, 1000},
        BuyCase{"ArrowsByThePiece", 0, 50, 0, {}, {"ARROWX", 7, 1}, 7},
        // Ten arrows in stock (two units of five) take ten points off.
        BuyCase{"ArrowsDepreciateByPieces", 0, 50, 1, {Entry{"ARROWX", 0, {5, 0, 0}, 1, 2, 0}}, {"ARROWX", 7, 1},
                5}),
    [](const auto& info) { return std::string(info.param.pszLabel); });

// ---- What the store asks

struct SellCase {
    const char* pszLabel;
    uint32_t nType;
    uint32_t nMarkup;
    uint32_t nFlags;
    uint8_t nCharisma;
    int16_t nReputation;
    Goods item;
    uint32_t nExpected;
};

void PrintTo(const SellCase& c, std::ostream* pOut)
{
    *pOut << c.pszLabel;
}

class StorePricesSellTest : public StoreTest, public ::testing::WithParamInterface<SellCase> {};

TEST_P(StorePricesSellTest, SellingPrice)
{
    const SellCase& c = GetParam();
    sto_writer::Store s = MakeStore(c.nType, {});
    s.sellMarkup = c.nMarkup;
    s.flags = c.nFlags;
    PutStore("SHOPA", s);
    CStore store(Name("SHOPA"));
    EXPECT_EQ(store.GetSellingPrice(Item(c.item.pszName, c.item.nCount0, c.item.nFlags), c.nCharisma, c.nReputation),
              c.nExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StorePricesSellTest,
    ::testing::Values(SellCase{"Plain", 0, 100, 3, 10, 10, {"SWORDX", 1, 1}, 100},
                      SellCase{"BadReputation", 0, 100, 3, 10, 1, {"SWORDX", 1, 1}, 145},
                      SellCase{"ReputationIgnored", 0, 100, 3 | 0x2000, 10, 1, {"SWORDX", 1, 1}, 100},
                      SellCase{"HighCharisma", 0, 100, 3, 18, 10, {"SWORDX", 1, 1}, 84},
                      SellCase{"UsedWandOfFullValue", 0, 100, 3, 10, 10, {"WANDFULL", 3, 1}, 300},
                      SellCase{"ArrowsByThePiece", 0, 150, 3, 10, 10, {"ARROWX", 7, 1}, 21},
                      SellCase{"RoundsUpToOneInAShop", 0, 100, 3, 10, 10, {"FREEARW", 5, 1}, 1},
                      SellCase{"StaysZeroInAContainer", 5, 100, 3, 10, 10, {"FREEARW", 5, 1}, 0}),
    [](const auto& info) { return std::string(info.param.pszLabel); });

// ---- Units of stock

struct AddCase {
    const char* pszLabel;
    uint32_t nType;
    std::vector<Entry> before;
    std::vector<Goods> added;
    std::vector<Entry> after;  // name, count 0 and stock are compared
};

void PrintTo(const AddCase& c, std::ostream* pOut)
{
    *pOut << c.pszLabel;
}

class StorePricesStockTest : public StoreTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(StorePricesStockTest, AddedItemsBecomeUnits)
{
    const AddCase& c = GetParam();
    PutStore("SHOPA", MakeStore(c.nType, c.before));
    CStore store(Name("SHOPA"));
    for (const Goods& g : c.added)
        store.AddItem(Item(g.pszName, g.nCount0, g.nFlags));
    ASSERT_EQ(store.GetItemCount(), int(c.after.size()));
    for (size_t i = 0; i < c.after.size(); i++) {
        const CStoreFileItem* pEntry = store.GetItemEntry(int(i));
        CResRef name;
        EXPECT_TRUE(store.GetItemResRef(name, int(i)) == Name(c.after[i].name.c_str())) << i;
        EXPECT_EQ(pEntry->m_usageCounts[0], c.after[i].counts[0]) << i;
        EXPECT_EQ(pEntry->m_nStock, c.after[i].stock) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StorePricesStockTest,
    ::testing::Values(
        AddCase{"ArrowsByThePiece", 0, {}, {{"ARROWX", 7, 1}}, {Entry{"ARROWX", 0, {1, 0, 0}, 0, 7, 0}}},
        AddCase{"FreeArrowsByTheStack", 0, {}, {{"FREEARW", 7, 1}}, {Entry{"FREEARW", 0, {40, 0, 0}, 0, 1, 0}}},
        AddCase{"FreeArrowsInABagByThePiece", 5, {}, {{"FREEARW", 7, 1}}, {Entry{"FREEARW", 0, {1, 0, 0}, 0, 7, 0}}},
        AddCase{"JoinUnitsOfFiveRoundingUp", 0, {Entry{"ARROWX", 0, {5, 0, 0}, 1, 2, 0}}, {{"ARROWX", 7, 1}},
                {Entry{"ARROWX", 0, {5, 0, 0}, 0, 4, 0}}},
        AddCase{"PotionsOneUnitEach", 0, {}, {{"POTIONX", 3, 1}}, {Entry{"POTIONX", 0, {1, 0, 0}, 0, 3, 0}}},
        AddCase{"WandsShareAShopEntry", 0, {}, {{"WANDX", 3, 1}, {"WANDX", 7, 1}},
                {Entry{"WANDX", 0, {10, 0, 0}, 0, 2, 0}}},
        AddCase{"WandsPartInABag", 5, {}, {{"WANDX", 3, 1}, {"WANDX", 7, 1}, {"WANDX", 3, 1}},
                {Entry{"WANDX", 0, {3, 0, 0}, 0, 2, 0}, Entry{"WANDX", 0, {7, 0, 0}, 0, 1, 0}}},
        AddCase{"StolenPartsInABag", 5, {}, {{"SWORDX", 1, 1}, {"SWORDX", 1, 5}},
                {Entry{"SWORDX", 0, {1, 0, 0}, 0, 1, 0}, Entry{"SWORDX", 0, {1, 0, 0}, 0, 1, 0}}},
        AddCase{"UnlimitedEntryUnchanged", 0, {Unlimited("SWORDX")}, {{"SWORDX", 1, 1}},
                {Entry{"SWORDX", 0, {1, 0, 0}, 0, 3, 0}}}),
    [](const auto& info) { return std::string(info.param.pszLabel); });

class StorePricesTest : public StoreTest {};

TEST_F(StorePricesTest, TotalStockCountsUnlimitedEntriesByStoreType)
{
    std::vector<Entry> items = {Entry{"SWORDX", 0, {1, 0, 0}, 1, 3, 0}, Unlimited("GEMX")};
    PutStore("SHOPA", MakeStore(0, items));
    PutStore("BAGA", MakeStore(5, items));
    EXPECT_EQ(CStore(Name("SHOPA")).GetTotalStockCount(), 2147483647u);
    EXPECT_EQ(CStore(Name("BAGA")).GetTotalStockCount(), 4u);
}

TEST_F(StorePricesTest, AddItemExSetsStockOrMakesItUnlimited)
{
    PutStore("SHOPA", MakeStore(0, {Entry{"SWORDX", 0, {1, 0, 0}, 1, 9, 0}}));
    CStore store(Name("SHOPA"));
    EXPECT_EQ(store.AddItemEx(Item("SWORDX", 5), CStore::kAddSetStock), 0u);
    EXPECT_EQ(store.GetItemStock(0), 5u);  // replaced, not added
    EXPECT_EQ(store.AddItemEx(Item("GEMX", 4), CStore::kAddSetStock | CStore::kAddUnlimited), 1u);
    EXPECT_EQ(store.GetItemStock(1), 65535u);
    EXPECT_EQ(store.AddItemEx(Item("GEMX", 4), 0), 1u);  // an unlimited entry takes no more
    EXPECT_EQ(store.AddItem(CItem()), 0u);
    EXPECT_EQ(store.GetItemCount(), 2);
}

TEST_F(StorePricesTest, UnitTakenOutExpiresIdentifiesAndCounts)
{
    Entry milk{"MILKX", 255, {0, 0, 0}, 0, 2, 0};     // expired at hour 0: turns sour
    Entry old{"SWORDX", 255, {0, 0, 0}, 0, 1, 0};     // expired without a replacement
    Entry fresh{"SWORDX", 256, {0, 2, 0}, 4, 1, 0};   // expires at hour 1
    Entry endless = Unlimited("SWORDX");
    endless.itemFlags = 0;
    PutStore("SHOPA", MakeStore(0, {milk, old, fresh, endless}));
    PutStore("BAGA", MakeStore(5, {fresh}));
    CStore store(Name("SHOPA"));
    CItem unit;

    ASSERT_TRUE(store.GetItem(0, unit));
    EXPECT_TRUE(unit.GetResRef() == Name("SOURX"));
    EXPECT_EQ(unit.GetExpiry(), 0);
    EXPECT_EQ(store.GetItemStock(0), 2u);  // nothing taken

    EXPECT_FALSE(store.GetItem(1, unit));
    ASSERT_EQ(store.GetItemCount(), 3);    // the expired unit went, and its entry with it

    ASSERT_TRUE(store.GetItem(1, unit));
    EXPECT_EQ(unit.GetExpiry(), 256);
    EXPECT_EQ(unit.GetInstanceFlags(), 4u);         // lore 10: not identified
    EXPECT_EQ(unit.GetRawUsage(0), 1);   // a shop's counts are at least 1
    EXPECT_EQ(unit.GetRawUsage(1), 2);
    ASSERT_TRUE(store.GetItem(2, unit));
    EXPECT_EQ(unit.GetInstanceFlags(), 1u);         // unlimited goods come identified
    EXPECT_FALSE(store.GetItem(3, unit));

    CStore bag(Name("BAGA"));
    ASSERT_TRUE(bag.GetItem(0, unit));
    EXPECT_EQ(unit.GetRawUsage(0), 0);   // a container's counts as they are
}

TEST_F(StorePricesTest, FindRenameAndTradeRules)
{
    sto_writer::Store s = MakeStore(5, {Entry{"SWORDX", 7, {2, 3, 4}, 0, 5, 1}, Entry{"SWORDX", 0, {1, 0, 0}, 1, 1, 0}});
    s.buyTypes = {20, 36};
    s.lore = 10;
    PutStore("BAGA", s);
    CStore bag(Name("BAGA"));
    EXPECT_EQ(bag.FindItem(Name("SWORDX"), false, false), 0u);
    EXPECT_EQ(bag.FindItem(Name("SWORDX"), true, true), 1u);
    EXPECT_EQ(bag.FindItem(Name("GEMX"), false, false), CStore::kNotFound);

    EXPECT_EQ(bag.ChangeItemResRef(0, Name("SOURX")), 0u);
    const CStoreFileItem* pEntry = bag.GetItemEntry(0);
    EXPECT_TRUE(bag.FindItem(Name("SOURX"), false, false) == 0u);
    EXPECT_EQ(pEntry->m_nExpiry, 7);
    EXPECT_EQ(pEntry->m_usageCounts[0], 2);
    EXPECT_EQ(pEntry->m_usageCounts[1] + pEntry->m_usageCounts[2], 0);
    EXPECT_EQ(pEntry->m_nStock, 5u);
    EXPECT_EQ(pEntry->m_dwSupplyFlags, 1u);

    EXPECT_TRUE(bag.BuysItemType(Item("SWORDX")));
    EXPECT_FALSE(bag.BuysItemType(Item("BAGX")));  // bags do not go into bags
    EXPECT_FALSE(bag.BuysItemType(Item("GEMX")));
    EXPECT_TRUE(bag.CanIdentifyItem(Item("SWORDX", 1, 0)));
    EXPECT_FALSE(bag.CanIdentifyItem(Item("SWORDX", 1, 1)));  // already identified
    s.lore = 9;
    PutStore("BAGA", s);
    bag.Load(Name("BAGA"));
    EXPECT_FALSE(bag.CanIdentifyItem(Item("SWORDX", 1, 0)));
}

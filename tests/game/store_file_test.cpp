// The store file: the test writer against a hand-made dump, reading and
// writing back every byte, counts and offsets recomputed on save, stale
// copies and damaged files.
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <string>

#include "foundation/ByteOrder.h"
#include "game/store_fixture.h"
#include "hex_bytes.h"

namespace {

using sto_writer::Bytes;

sto_writer::Store SmallBag()
{
    sto_writer::Store s;
    s.type = 5;
    s.nameStrRef = 0x1234;
    s.sellMarkup = 150;
    s.buyMarkup = 40;
    s.depreciation = 5;
    s.stealDifficulty = 30;
    s.capacity = 20;
    s.lore = 7;
    s.identifyPrice = 100;
    s.rumours = "RUMA";
    s.fill = 0xAB;
    sto_writer::Entry e;
    e.name = "SWORDX";
    e.itemFlags = 1;
    e.stock = 2;
    s.items = {e};
    s.buyTypes = {20};
    return s;
}

// Every table and both kept ranges in use.
sto_writer::Store FullShop()
{
    sto_writer::Store s = SmallBag();
    s.type = 1;
    s.flags = 0x2643;
    s.donations = "DONA";
    s.roomFlags = 5;
    s.roomPrices[0] = 10, s.roomPrices[2] = 30;
    s.fill = 0x5C;
    sto_writer::Entry wand;
    wand.name = "WANDX";
    wand.expiry = 300;
    wand.counts[0] = 7;
    wand.supply = 1;
    s.items.push_back(wand);
    s.buyTypes = {20, 35, 36};
    s.drinks = {{"ALEA", 901, 5, 20}, {"MEADA", 902, 9, 40}};
    s.cures = {{"CUREA", 50}};
    return s;
}

}  // namespace

class StoreFileTest : public StoreTest {};

TEST_F(StoreFileTest, WriterMatchesHandMadeDump)
{
    EXPECT_EQ(sto_writer::Write(SmallBag()), Hex("53544F5256312E30 05000000 34120000"
                                                  "03000000 96000000 28000000 05000000"
                                                  "1E00 1400 ABABABABABABABAB B8000000"
                                                  "01000000 9C000000 01000000 07000000"
                                                  "64000000 52554D4100000000 BC000000"
                                                  "00000000 0000000000000000 00000000"
                                                  "00000000000000000000000000000000"
                                                  "BC000000 00000000 ABABABABABABABAB"
                                                  "ABABABABABABABABABABABABABABABAB"
                                                  "ABABABABABABABABABABABAB"
                                                  "53574F5244580000 0000 0100 0000 0000 01000000 02000000 00000000"
                                                  "14000000"));
}

TEST_F(StoreFileTest, ReadsEveryFieldAndWritesTheSameBytesBack)
{
    Bytes original = sto_writer::Write(FullShop());
    PutStore("SHOPA", original);
    CStore store(Name("SHOPA"));
    ASSERT_TRUE(store.IsLoaded());
    EXPECT_EQ(store.GetStoreType(), 1u);
    EXPECT_EQ(store.GetFlags(), 0x2643u);
    EXPECT_EQ(store.GetSellMarkup(), 150u);
    EXPECT_EQ(store.GetBuyMarkup(), 40u);
    EXPECT_EQ(store.GetDepreciation(), 5u);
    EXPECT_EQ(store.GetStealDifficulty(), 30);
    EXPECT_EQ(store.GetCapacity(), 20);
    EXPECT_EQ(store.GetLore(), 7u);
    EXPECT_EQ(store.GetIdentifyPrice(), 100u);
    EXPECT_TRUE(store.GetRumourDialog() == Name("RUMA"));
    EXPECT_TRUE(store.GetDonationDialog() == Name("DONA"));
    EXPECT_EQ(store.GetRoomFlags(), 5u);
    EXPECT_EQ(store.GetRoomPrice(3), 30u);
    EXPECT_EQ(store.GetRoomPrice(5), 0u);
    ASSERT_EQ(store.GetItemCount(), 2);
    EXPECT_EQ(store.GetItemStock(0), 2u);
    EXPECT_EQ(store.GetItemStock(1), 65535u);  // unlimited, whatever its stored stock
    EXPECT_EQ(store.GetItemStock(2), 0u);
    uint32_t nName = 0, nPrice = 0, nStrength = 0;
    ASSERT_TRUE(store.GetDrink(1, nName, nPrice, nStrength));
    EXPECT_EQ(nName, 902u);
    EXPECT_EQ(nPrice, 9u);
    EXPECT_EQ(nStrength, 40u);
    EXPECT_FALSE(store.GetDrink(2, nName, nPrice, nStrength));
    EXPECT_FALSE(store.GetDrink(-1, nName, nPrice, nStrength));
    CResRef spell;
    ASSERT_TRUE(store.GetCure(0, spell, nPrice));
    EXPECT_TRUE(spell == Name("CUREA"));
    EXPECT_EQ(nPrice, 50u);

    store.Save();
    EXPECT_EQ(StoreBytes("SHOPA"), original);
}

TEST_F(StoreFileTest, ReaderFollowsTheHeaderAndSaveRecomputesCountsAndOffsets)
{
    // The items moved behind the cures, and the header claims three.
    sto_writer::Store s = FullShop();
    s.items.push_back(sto_writer::Entry{"GEMX", 0, {1, 0, 0}, 1, 1, 0});
    Bytes moved = sto_writer::Write(s);
    Bytes items(moved.begin() + 156, moved.begin() + 156 + 3 * 28);
    moved.erase(moved.begin() + 156, moved.begin() + 156 + 3 * 28);
    moved.insert(moved.end(), items.begin(), items.end());
    for (uint32_t nOffset : {0x2Cu, 0x4Cu, 0x70u})
        WriteLE32(&moved[nOffset], ReadLE32(&moved[nOffset]) - 3 * 28);
    WriteLE32(&moved[0x34], uint32_t(moved.size() - 3 * 28));
    PutStore("SHOPA", moved);

    CStore store(Name("SHOPA"));
    ASSERT_EQ(store.GetItemCount(), 3);
    CResRef name;
    EXPECT_TRUE(store.GetItemResRef(name, 2) == Name("GEMX"));
    ASSERT_TRUE(store.TakeItemFromStock(2));
    EXPECT_FALSE(store.TakeItemFromStock(2));  // none left
    store.RemoveEmptyItems();
    store.Save();

    Bytes saved = StoreBytes("SHOPA");
    EXPECT_EQ(ReadLE32(&saved[0x38]), 2u);
    EXPECT_EQ(ReadLE32(&saved[0x34]), 156u);
    EXPECT_EQ(ReadLE32(&saved[0x2C]), 156u + 2 * 28);
    EXPECT_EQ(saved, sto_writer::Write(FullShop()));
}

// Save writes the list as it stands, however its entries came and went:
// an entry sold out and another added leave as many entries as were read,
// but not the same ones, and a copy inserted lands after its original.
TEST_F(StoreFileTest, SaveWritesTheEntriesTheListHoldsNow)
{
    PutStore("SHOPA", FullShop());  // SWORDX (stock 2), WANDX (unlimited)
    CStore store(Name("SHOPA"));
    auto savedNames = [&store]() {
        store.Save();
        Bytes saved = StoreBytes("SHOPA");
        std::string strNames;
        for (uint32_t i = 0; i < ReadLE32(&saved[0x38]); i++)
            strNames.append(reinterpret_cast<const char*>(&saved[ReadLE32(&saved[0x34]) + 28 * i])).append(" ");
        return strNames;
    };
    ASSERT_TRUE(store.TakeItemFromStock(0) && store.TakeItemFromStock(0));
    store.RemoveEmptyItems();
    EXPECT_EQ(store.AddItem(Item("GEMX")), 1u);
    EXPECT_EQ(savedNames(), "WANDX GEMX ");
    ASSERT_TRUE(store.TakeItemFromStock(1));
    store.RemoveEmptyItems();
    EXPECT_EQ(savedNames(), "WANDX ");
    ASSERT_TRUE(store.CopyItemEntry(0, Name("SWORDX")));
    EXPECT_EQ(savedNames(), "WANDX SWORDX ");
    store.Load(Name("SHOPA"));  // the store just written, read back whole
    EXPECT_EQ(store.GetItemCount(), 2);
    EXPECT_EQ(savedNames(), "WANDX SWORDX ");
    EXPECT_EQ(store.AddItem(Item("GEMX")), 2u);  // after the entries read
    EXPECT_EQ(savedNames(), "WANDX SWORDX GEMX ");
}

TEST_F(StoreFileTest, StaleCopyIsNotLoaded)
{
    PutStore("BAGA", SmallBag());
    PutStore("BAGB", SmallBag(), -1);  // never written in this game
    CStore::InvalidateCopy(Name("BAGA"));
    CStore::InvalidateCopy(Name("BAGB"));
    EXPECT_EQ(StoreBytes("BAGA")[3], 'O');
    EXPECT_EQ(StoreBytes("BAGB")[3], 'R');

    CLogLines log;
    CStore stale(Name("BAGA"));
    EXPECT_FALSE(stale.IsLoaded());
    EXPECT_EQ(stale.GetItemCount(), 0);
    EXPECT_EQ(log.Text(), "");  // a stale copy is no damage
    CStore foreign(Name("BAGB"));
    EXPECT_FALSE(foreign.IsLoaded());
    EXPECT_EQ(foreign.GetItemCount(), 1);  // read, but not this game's copy
}

struct DamageCase {
    const char* pszName;                // the store read
    void (*pfnDamage)(Bytes& bytes);    // null: the resource is not given data
};

void PrintTo(const DamageCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class StoreFileDamageTest : public StoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(StoreFileDamageTest, DamagedStoreStaysEmptyAndNotLoaded)
{
    // A good store was read first: nothing of it may remain.
    PutStore("SHOPA", FullShop());
    CStore store(Name("SHOPA"));
    ASSERT_TRUE(store.IsLoaded());

    const DamageCase& c = GetParam();
    if (c.pfnDamage != nullptr) {
        Bytes bytes = sto_writer::Write(FullShop());
        c.pfnDamage(bytes);
        PutStore(c.pszName, bytes);
    } else if (std::string(c.pszName) == "EMPTYA") {
        GetResObject(Name(c.pszName), RES_TYPE_STO, true);
    }
    CLogLines log;
    store.Load(Name(c.pszName));
    EXPECT_FALSE(store.IsLoaded());
    EXPECT_EQ(store.GetItemCount(), 0);
    EXPECT_EQ(store.GetDrinkCount() + store.GetCureCount() + store.GetBuyTypeCount(), 0u);
    EXPECT_NE(log.Text().find(c.pszName), std::string::npos) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoreFileDamageTest,
    ::testing::Values(
        DamageCase{"CUTA", [](Bytes& b) { b.resize(100); }},
        DamageCase{"PASTA", [](Bytes& b) { WriteLE32(&b[0x34], uint32_t(b.size()) - 27); }},
        // 0x09249249 x 28 wraps to 0x1C in 32 bits.
        DamageCase{"WRAPA", [](Bytes& b) { WriteLE32(&b[0x38], 0x09249249); }},
        DamageCase{"WRAPB", [](Bytes& b) { WriteLE32(&b[0x30], 0x40000001); }},
        DamageCase{"WILDA", [](Bytes& b) { WriteLE32(&b[0x4C], 0xFFFFFFF0); }},
        DamageCase{"CURESA", [](Bytes& b) { WriteLE32(&b[0x74], 2); }},
        DamageCase{"EMPTYA", nullptr},
        DamageCase{"NOSUCH", nullptr}),
    [](const auto& info) { return std::string(info.param.pszName); });

// The file's size is summed in 64 bits: counts whose 32-bit sum would wrap
// give the true size, which Write refuses as past what a store's offsets
// reach.
TEST(StoreFileSizeTest, StoreSizeIsSummedIn64Bits)
{
    struct Case {
        uint64_t nItems, nBuyTypes, nDrinks, nCures;
        uint64_t nSize;
    } cases[] = {
        {0, 0, 0, 0, 156},
        {1, 2, 3, 4, 156 + 28 + 8 + 60 + 48},
        {0, 0, 0, 0x15555556, 156 + 0x100000008ull},                   // the cures alone wrap
        {0x4924925, 0x10000000, 0x0CCCCCCD, 0, 7516192940ull},                       // every table adds to the wrap
        {0, (0xFFFFFFFFull - 156) / 4, 0, 0, 156 + (0xFFFFFFFFull - 156) / 4 * 4},  // the largest that fits
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStore::FileSize(c.nItems, c.nBuyTypes, c.nDrinks, c.nCures), c.nSize) << c.nCures;
    EXPECT_LE(CStore::FileSize(0, (0xFFFFFFFFull - 156) / 4, 0, 0), uint64_t(UINT32_MAX));
    EXPECT_GT(CStore::FileSize(0, (0xFFFFFFFFull - 156) / 4 + 1, 0, 0), uint64_t(UINT32_MAX));
}

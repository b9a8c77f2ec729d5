// A creature's items: the item part of its record written and read back, the
// order in which its equipped items go on and off, the launcher rules, and
// creatures copied through their records. Item resources and the treasure
// table are files of a temporary installation; creatures are built from
// records.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "creature/CreatureRecord.h"
#include "creature/Item.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "game/item_fixture.h"
#include "game/sdl_log_lines.h"
#include "messages/GameMessages.h"
#include "screens/inventory/ScreenInventory.h"

namespace {

using Effect = ability_effect_writer::Effect;

constexpr uint16_t kLoreOpcode = 21;
constexpr uint16_t kDexterityOpcode = 15;
constexpr int kFist = CGameSpriteEquipment::kFistSlot;

using cre_writer::SlotEntry;

// The selected-weapon entry for a slot.
uint16_t StoredSelection(int nSlot) { return uint16_t(int16_t(nSlot - 35)); }

class CreatureItemsTest : public ItemTest {
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        Effect whileWorn;
        whileWorn.opcode = kLoreOpcode, whileWorn.timing = 2, whileWorn.param1 = 1, whileWorn.target = 1;
        Effect permanent;
        permanent.opcode = kDexterityOpcode, permanent.timing = 1, permanent.param1 = 2, permanent.target = 1;
        Effect timed = whileWorn;
        timed.timing = 0, timed.duration = 600;

        WriteItem("FIST", WithAbility(Kind(0), 1));
        itm_writer::Item worn = Kind(1);
        worn.equipEffects = {whileWorn};
        WriteItem("OSWORN", worn);
        itm_writer::Item charm = Kind(kRing);
        charm.equipEffects = {permanent, timed};
        WriteItem("OSCHARM", charm);
        itm_writer::Item bow = WithAbility(Kind(kBow), 4);
        bow.equipEffects = {whileWorn};
        WriteItem("OSBOW", bow);
        WriteItem("OSXBOW", WithAbility(Kind(kCrossbow), 4));
        itm_writer::Item arrow = Ammunition(kArrow, 1);
        arrow.equipEffects = {whileWorn};
        WriteItem("OSARROW", arrow);
        WriteItem("OSBOLT", Ammunition(31, 2));
        // Unequal to the others' effect: taking it off cannot take theirs.
        itm_writer::Item sword = WithAbility(Kind(kSword), 1);
        Effect swordWorn = whileWorn;
        swordWorn.param1 = 2;
        sword.equipEffects = {swordWorn};
        WriteItem("OSSWORD", sword);
        WriteItem("OSBAG", Kind(kBag));
        WriteItem("OSPLOT", Kind(kArmor, 0));  // its resource does not let it drop
        WriteOverride("T2TREAS.2da",
                      rule_tables::TwoDA("*", {"ITEM", "USE1", "USE2", "USE3", "EXPIRY", "FLAGS"},
                                         {{"A", "OSSWORD", "0", "0", "0", "0", "1"},
                                          {"B", "OSBOW", "0", "0", "0", "0", "1"},
                                          {"C", "OSARROW", "12", "0", "0", "0", "1"}}));
        Start();
    }

    static itm_writer::Item Ammunition(uint16_t nCategory, uint8_t nLauncher)
    {
        itm_writer::Item item = WithAbility(Kind(nCategory, 0x4, 40), 2);
        item.abilities[0].launcher = nLauncher;
        return item;
    }

    // A record's creature with these items in these slots.
    struct Held {
        int slot;
        const char* name;
    };
    static cre_writer::Creature Record(const std::vector<Held>& items, int nSelected = kFist)
    {
        cre_writer::Creature c;
        c.scriptName = "OSCARRY";
        for (const Held& held : items)
            c.Hold(held.slot, held.name);
        if (nSelected != kFist)
            c.slots[38] = StoredSelection(nSelected);
        return c;
    }

    // The creature of a record, in no area and not in the party; the
    // object table owns it, as it owns the copies.
    static CGameSprite* Make(const cre_writer::Creature& c)
    {
        const std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "carrier");
        EXPECT_TRUE(p->IsBuilt());
        return p;
    }

    // The slots of the effects in the equipped list, in list order.
    static std::vector<int> EquippedSlots(CGameSprite* p)
    {
        std::vector<int> slots;
        for (const auto& pEffect : p->GetEquippedEffectList())
            slots.push_back(pEffect->GetRecord().m_nInventorySlot);
        return slots;
    }

    static CString NameAt(CGameSprite* p, int nSlot)
    {
        const CItem* pItem = At(p, nSlot);
        return pItem != nullptr ? pItem->GetResRef().GetResRefStr() : CString();
    }

    struct CWritten {
        uint8_t table[CreatureRecord::kSlotTableSize];
        std::unique_ptr<uint8_t[]> pItems;
        uint32_t nCount = 0;
        uint16_t Entry(int n) const { return ReadLE16(table + 2 * n); }
        CString Name(uint32_t nRecord) const
        {
            CResRef name;
            name.CopyResRef(pItems.get() + nRecord * CreatureRecord::kItemSize);
            return name.GetResRefStr();
        }
    };
    static CWritten Write(CGameSprite* p, bool bBags, bool bHeld)
    {
        CWritten w;
        uint8_t* pItems = nullptr;
        p->MarshalItems(w.table, pItems, w.nCount, bBags, bHeld);
        w.pItems.reset(pItems);
        return w;
    }

    const std::vector<int> kWornOrder = {6, 1, 9, 5, 7, 8, 0, 2, 3, 4};
};

// ---- Writing and reading the items

TEST_F(CreatureItemsTest, ItemsPartNoItemsLeaveOnlyTheSelectedFist)
{
    CGameSprite* p = Make(Record({}));
    EXPECT_EQ(NameAt(p, kFist), "FIST");
    for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots; nSlot++)
        if (nSlot != kFist) {
            EXPECT_EQ(At(p, nSlot), nullptr) << nSlot;
        }
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, kFist);
    EXPECT_EQ(p->GetEquipment().m_selectedWeaponAbility, 0);
    EXPECT_EQ(p->GetItemOnState(kFist), 0);  // not even the fist is put on
    const CWritten w = Write(p, true, false);
    EXPECT_EQ(w.nCount, 0u);
    EXPECT_EQ(w.Entry(38), CreatureRecord::kFistEntry);
}

TEST_F(CreatureItemsTest, ItemsPartStoredSelectionFallsBackToTheFist)
{
    struct Case {
        std::vector<Held> items;
        uint16_t stored;
        uint16_t ability;
        int selected;
    };
    const Case cases[] = {
        {{}, StoredSelection(34), 0, kFist},                       // -1 with slot 34 empty
        {{{34, "OSSWORD"}}, StoredSelection(34), 0, 34},           // -1 with slot 34 filled
        {{{36, "OSSWORD"}}, StoredSelection(36), 1, kFist},        // ability past the item's
        {{{36, "OSSWORD"}}, StoredSelection(37), 0, kFist},        // an empty slot
        {{{36, "OSSWORD"}}, uint16_t(int16_t(-36)), 0, kFist},     // below slot 0
        {{{36, "OSSWORD"}}, uint16_t(4), 0, kFist},                // past slot 38
        {{{12, "OSARROW"}}, StoredSelection(12), 0, 12},           // a quiver: -23
    };
    for (const Case& c : cases) {
        cre_writer::Creature record = Record(c.items);
        record.slots[38] = c.stored, record.slots[39] = c.ability;
        CGameSprite* p = Make(record);
        EXPECT_EQ(p->GetEquipment().m_selectedWeapon, c.selected) << int16_t(c.stored);
    }
}

TEST_F(CreatureItemsTest, ItemsPartQuiverSelectionIsWrittenAsMinus23AndReadBack)
{
    CGameSprite* p = Make(Record({{35, "OSBOW"}, {12, "OSARROW"}}, 12));
    ASSERT_EQ(p->GetEquipment().m_selectedWeapon, 12);
    const CWritten w = Write(p, true, false);
    EXPECT_EQ(int16_t(w.Entry(38)), -23);
    EXPECT_EQ(w.Entry(39), 0);

    std::vector<uint8_t> record;
    p->MarshalInto(record, true);
    auto* pRead = new CGameSprite(record.data(), uint32_t(record.size()), "again");
    ASSERT_TRUE(pRead->IsBuilt());
    EXPECT_EQ(pRead->GetEquipment().m_selectedWeapon, 12);
    EXPECT_EQ(NameAt(pRead, 35), "OSBOW");
}

TEST_F(CreatureItemsTest, ItemsPartRecordsFollowTheWriteOrderAndLeaveBagsOut)
{
    CGameSprite* p = Make(Record({{20, "OSBAG"}, {35, "OSSWORD"}, {4, "OSWORN"}, {3, "OSWORN"}, {11, "OSARROW"}}));
    const CWritten w = Write(p, false, false);
    ASSERT_EQ(w.nCount, 4u);
    // The cloak (entry 17) is written right after the boots, before the
    // weapons and quivers.
    EXPECT_EQ(w.Entry(SlotEntry(3)), 0);
    EXPECT_EQ(w.Entry(SlotEntry(4)), 1);
    EXPECT_EQ(w.Entry(SlotEntry(35)), 2);
    EXPECT_EQ(w.Entry(SlotEntry(11)), 3);
    EXPECT_EQ(w.Entry(SlotEntry(20)), CreatureRecord::kEmptyEntry);
    EXPECT_EQ(w.Name(2), "OSSWORD");

    const CWritten all = Write(p, true, false);
    ASSERT_EQ(all.nCount, 5u);
    EXPECT_EQ(all.Name(all.Entry(SlotEntry(20))), "OSBAG");
}

TEST_F(CreatureItemsTest, ItemsPartTreasureTableFillsTheLowestFreeLooseSlots)
{
    CGameSprite* p = Make(Record({{16, "OSBAG"}, {20, "T2TREAS"}}));
    EXPECT_EQ(NameAt(p, 15), "OSSWORD");
    EXPECT_EQ(NameAt(p, 16), "OSBAG");
    EXPECT_EQ(NameAt(p, 17), "OSBOW");
    EXPECT_EQ(NameAt(p, 18), "OSARROW");
    EXPECT_EQ(At(p, 18)->GetRawUsage(0), 12);
    EXPECT_EQ(At(p, 18)->GetInstanceFlags() & CItem::kIdentified, CItem::kIdentified);
    EXPECT_EQ(At(p, 20), nullptr);

    // With every loose slot but the table's own taken, the first row lands
    // there and the others go, each with a line.
    std::vector<Held> full;
    for (int nSlot = 15; nSlot <= 34; nSlot++)
        full.push_back({nSlot, nSlot == 20 ? "T2TREAS" : "OSBAG"});
    CLogLines log;
    CGameSprite* pFull = Make(Record(full));
    EXPECT_EQ(NameAt(pFull, 20), "OSSWORD");
    EXPECT_TRUE(log.Has("OSCARRY")) << log.Text();
    EXPECT_TRUE(log.Has("OSBOW"));
    EXPECT_TRUE(log.Has("OSARROW"));
}

TEST_F(CreatureItemsTest, ItemsPartEntryPastTheRecordsIsRepairedInACopyOnly)
{
    // The table lies on a read-only page, as in a mapped record: a repair
    // written there would fault.
    const long nPage = sysconf(_SC_PAGESIZE);
    void* pPage = mmap(nullptr, size_t(nPage), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pPage, MAP_FAILED);
    auto* pTable = static_cast<uint8_t*>(pPage);
    memset(pTable, 0xFF, CreatureRecord::kSlotTableSize);
    WriteLE16(pTable + 2 * SlotEntry(1), 0);
    WriteLE16(pTable + 2 * SlotEntry(6), 1);  // equal to the count
    WriteLE16(pTable + 2 * 38, CreatureRecord::kFistEntry);
    WriteLE16(pTable + 2 * 39, 0);
    uint8_t before[CreatureRecord::kSlotTableSize];
    memcpy(before, pTable, sizeof before);
    ASSERT_EQ(mprotect(pPage, size_t(nPage), PROT_READ), 0);

    uint8_t record[CreatureRecord::kItemSize] = {'O', 'S', 'W', 'O', 'R', 'N'};
    CGameSprite* p = Make(Record({}));
    delete At(p, kFist);
    Put(p, kFist, nullptr);
    p->UnmarshalItems(pTable, record, 1, p, false);
    EXPECT_EQ(NameAt(p, 1), "OSWORN");
    EXPECT_EQ(At(p, 6), nullptr);
    EXPECT_EQ(memcmp(before, pTable, sizeof before), 0);
    munmap(pPage, size_t(nPage));
}

TEST_F(CreatureItemsTest, ItemsPartHeldItemGoesToThePointerOrWaitsInASession)
{
    CScreenInventory* pScreen = m_pApp->GetInventoryScreen();
    ASSERT_NE(pScreen, nullptr);
    cre_writer::Creature record = Record({{35, "OSBOW"}});
    record.flags = CreatureRecord::kFlagInventoryOpen;
    cre_writer::Item held;
    held.name = "OSSWORD";
    record.items.insert(record.items.begin(), held);
    record.slots[SlotEntry(35)] = 1;

    CGameSprite* pAlone = Make(record);
    const auto* pOnPointer = dynamic_cast<const CItem*>(pScreen->GetHeldObject());
    ASSERT_NE(pOnPointer, nullptr);
    EXPECT_EQ(pOnPointer->GetResRef(), CResRef() = "OSSWORD");
    EXPECT_EQ(pAlone->GetEquipment().m_pPendingInventoryObject, nullptr);
    EXPECT_EQ(NameAt(pAlone, 35), "OSBOW");

    // Written with the held item, the pointer keeps it.
    const CWritten w = Write(pAlone, true, true);
    ASSERT_EQ(w.nCount, 2u);
    EXPECT_EQ(w.Name(0), "OSSWORD");
    EXPECT_EQ(w.Entry(SlotEntry(35)), 1);
    EXPECT_EQ(pScreen->GetHeldObject(), pOnPointer);

    pScreen->SetHeldObject(nullptr);
    OpenSession(0);
    CGameSprite* pInSession = Make(record);
    EXPECT_EQ(pScreen->GetHeldObject(), nullptr);
    ASSERT_NE(pInSession->GetEquipment().m_pPendingInventoryObject, nullptr);
    EXPECT_EQ(pInSession->GetEquipment().m_pPendingInventoryObject->GetResRef(), CResRef() = "OSSWORD");

    // A held record that names nothing is dropped.
    record.items[0].name = "";
    CGameSprite* pEmpty = Make(record);
    EXPECT_EQ(pEmpty->GetEquipment().m_pPendingInventoryObject, nullptr);
}

// Any table and records read, written, read again and written again give
// the same bytes twice: whatever reading repairs or resolves, it does once.
TEST_F(CreatureItemsTest, ItemsPartArbitraryRecordsSettleAfterOneReading)
{
    CScreenInventory* pScreen = m_pApp->GetInventoryScreen();
    const char* const names[] = {"OSSWORD", "osbow", "T2TREAS", "", "*", "12", "OSARROW*3", "OSBAG", "NOSUCH"};
    std::mt19937 random(89);
    auto readAndWrite = [&](const uint8_t* pTable, const std::vector<uint8_t>& items, bool bHeld) {
        pScreen->SetHeldObject(nullptr);
        CGameSprite sprite;
        sprite.UnmarshalItems(pTable, items.data(), uint32_t(items.size() / CreatureRecord::kItemSize), &sprite,
                              bHeld);
        const bool bHeldNow =
            sprite.GetEquipment().m_pPendingInventoryObject != nullptr || pScreen->GetHeldObject() != nullptr;
        CWritten w = Write(&sprite, true, true);
        pScreen->SetHeldObject(nullptr);
        std::vector<uint8_t> out(w.table, w.table + CreatureRecord::kSlotTableSize);
        out.push_back(bHeldNow ? 1 : 0);
        out.insert(out.end(), w.pItems.get(), w.pItems.get() + w.nCount * CreatureRecord::kItemSize);
        return out;
    };
    for (int nRound = 0; nRound < 60; nRound++) {
        const uint32_t nCount = random() % 12;
        std::vector<uint8_t> items(nCount * CreatureRecord::kItemSize);
        for (uint32_t n = 0; n < nCount; n++) {
            uint8_t* p = items.data() + n * CreatureRecord::kItemSize;
            for (uint32_t i = 8; i < CreatureRecord::kItemSize; i++)
                p[i] = uint8_t(random());
            const char* pszName = names[random() % std::size(names)];
            memcpy(p, pszName, strnlen(pszName, 8));
        }
        uint8_t table[CreatureRecord::kSlotTableSize];
        for (int n = 0; n < 40; n++)
            WriteLE16(table + 2 * n, random() % 3 == 0 ? uint16_t(random()) : uint16_t(random() % (nCount + 2)));
        const std::vector<uint8_t> first = readAndWrite(table, items, random() % 2 == 0);
        const std::vector<uint8_t> firstItems(first.begin() + CreatureRecord::kSlotTableSize + 1, first.end());
        const std::vector<uint8_t> second =
            readAndWrite(first.data(), firstItems, first[CreatureRecord::kSlotTableSize] != 0);
        EXPECT_EQ(first, second) << "round " << nRound;
    }
}

// ---- Equipping

TEST_F(CreatureItemsTest, EquippingOrderIsWornSlotsThenWeaponThenLauncher)
{
    std::vector<Held> items;
    for (int nSlot : kWornOrder)
        items.push_back({nSlot, "OSWORN"});
    items.push_back({35, "OSBOW"});
    items.push_back({11, "OSARROW"});
    CGameSprite* p = Make(Record(items, 11));
    ASSERT_EQ(p->GetEquipment().m_selectedWeapon, 11);

    // Reading puts the launcher on before the ammunition.
    std::vector<int> read = kWornOrder;
    read.insert(read.end(), {35, 11});
    EXPECT_EQ(EquippedSlots(p), read);

    p->UnequipAll(true);  // looks only: the effects stay
    EXPECT_EQ(EquippedSlots(p), read);
    p->UnequipAll(false);
    EXPECT_TRUE(EquippedSlots(p).empty());
    p->EquipAll(true);
    EXPECT_TRUE(EquippedSlots(p).empty());
    p->EquipAll(false);
    std::vector<int> all = kWornOrder;
    all.insert(all.end(), {11, 35});
    EXPECT_EQ(EquippedSlots(p), all);
}

TEST_F(CreatureItemsTest, EquippingOrderOneSlotOnAndOff)
{
    CGameSprite* p = Make(Record({{35, "OSBOW"}, {36, "OSSWORD"}, {11, "OSARROW"}, {7, "OSCHARM"}}, 11));
    const size_t nEquipped = p->GetEquippedEffectList().size();
    ASSERT_EQ(nEquipped, 2u);  // the arrows and the bow
    const uint8_t nDexterity = p->GetBaseStats().m_DEX;
    const size_t nTimed = p->GetTimedEffectList().size();

    // Slots 10-38 are never equipped one by one.
    for (int nSlot : {10, 11, 20, 34, 35, 36, 38})
        p->EquipSlot(nSlot);
    EXPECT_EQ(p->GetEquippedEffectList().size(), nEquipped);
    EXPECT_EQ(p->GetBaseStats().m_DEX, nDexterity);

    // A weapon that is not the selected one is not on.
    p->UnequipSlot(36);
    EXPECT_EQ(p->GetEquippedEffectList().size(), nEquipped);
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, 11);

    // Permanent and timed equipping effects stay when the item comes off;
    // put on again, the permanent one acts again.
    p->UnequipSlot(7);
    EXPECT_EQ(p->GetBaseStats().m_DEX, nDexterity);
    EXPECT_EQ(p->GetTimedEffectList().size(), nTimed);
    p->EquipSlot(7);
    EXPECT_EQ(p->GetBaseStats().m_DEX, nDexterity + 2);
    EXPECT_EQ(p->GetTimedEffectList().size(), nTimed + 1);

    // The selected quiver comes off with its launcher and leaves the fist.
    p->UnequipSlot(11);
    EXPECT_TRUE(EquippedSlots(p).empty());
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, kFist);
    EXPECT_EQ(p->GetEquipment().m_selectedWeaponAbility, 0);
}

TEST_F(CreatureItemsTest, EquippingOrderMessagesTakeAndReplaceTheEquipment)
{
    CGameSprite* pWearer = Make(Record({{6, "OSWORN"}, {36, "OSSWORD"}}, 36));
    ASSERT_EQ(EquippedSlots(pWearer), (std::vector<int>{6, 36}));

    // The removal of the selected weapon takes its effects and leaves the fist.
    CMessageRemoveSlotItem(36, pWearer->GetId(), pWearer->GetId()).Run();
    EXPECT_EQ(At(pWearer, 36), nullptr);
    EXPECT_EQ(pWearer->GetEquipment().m_selectedWeapon, kFist);
    EXPECT_EQ(EquippedSlots(pWearer), std::vector<int>{6});

    // Another machine's state: the helmet gone, a bow and arrows chosen.
    CGameSprite* pModel = Make(Record({{1, "OSWORN"}, {35, "OSBOW"}, {12, "OSARROW"}}, 12));
    CMessageEquipmentState(pModel, pWearer->GetId(), pWearer->GetId()).Run();
    EXPECT_EQ(At(pWearer, 6), nullptr);
    EXPECT_EQ(NameAt(pWearer, 1), "OSWORN");
    EXPECT_EQ(NameAt(pWearer, kFist), "FIST");
    EXPECT_EQ(pWearer->GetEquipment().m_selectedWeapon, 12);
    EXPECT_EQ(EquippedSlots(pWearer), (std::vector<int>{1, 12, 35}));
}

TEST_F(CreatureItemsTest, LauncherMatchByKindAndCategory)
{
    CGameSprite* p = Make(Record({{36, "OSXBOW"}, {38, "OSXBOW"}, {11, "OSBOLT"}, {12, "OSARROW"}, {37, "OSSWORD"}}));
    const uint8_t* pBolt = At(p, 11)->GetAbility(0);
    const uint8_t* pArrow = At(p, 12)->GetAbility(0);
    const uint8_t* pSword = At(p, 37)->GetAbility(0);
    ASSERT_TRUE(pBolt != nullptr && pArrow != nullptr && pSword != nullptr);

    int32_t nSlot = -5;
    EXPECT_EQ(p->GetLauncher(pBolt, nSlot), At(p, 36));
    EXPECT_EQ(nSlot, 36);
    EXPECT_EQ(p->GetLauncherSlot(11, 0), 36);
    EXPECT_EQ(p->GetLauncher(pArrow, nSlot), nullptr);  // no bow
    EXPECT_EQ(nSlot, 38);
    EXPECT_EQ(p->GetLauncherSlot(12, 0), -1);
    EXPECT_EQ(p->GetLauncher(pSword, nSlot), nullptr);  // not a ranged ability
    EXPECT_EQ(nSlot, 0);

    EXPECT_TRUE(p->IsMatchingLauncher(pBolt, nullptr));
    EXPECT_TRUE(p->IsMatchingLauncher(pBolt, At(p, 38)));
    EXPECT_FALSE(p->IsMatchingLauncher(pArrow, nullptr));
    EXPECT_FALSE(p->IsMatchingLauncher(pArrow, At(p, 36)));
    // Kind 0 needs nothing, yet no item is its launcher.
    EXPECT_TRUE(p->IsMatchingLauncher(pSword, nullptr));
    EXPECT_FALSE(p->IsMatchingLauncher(pSword, At(p, 36)));
    EXPECT_FALSE(p->IsMatchingLauncher(nullptr, nullptr));
}

// ---- Copies

TEST_F(CreatureItemsTest, CreatureCopyKeepsOnlyWhatMayBeDropped)
{
    cre_writer::Creature record = Record({{1, "OSPLOT"}, {35, "OSBOW"}, {36, "OSSWORD"}, {6, "OSWORN"}}, 36);
    record.gold = 500;
    record.items[1].flags = CItem::kNotMovable;  // the bow
    CGameSprite* p = Make(record);

    CGameSprite* pBare = p->Clone(false, false);
    ASSERT_NE(pBare, nullptr);
    EXPECT_EQ(pBare->GetGold(), 0u);
    EXPECT_EQ(At(pBare, 1), nullptr);
    EXPECT_EQ(At(pBare, 35), nullptr);
    EXPECT_EQ(NameAt(pBare, 36), "OSSWORD");
    EXPECT_EQ(NameAt(pBare, kFist), "FIST");
    EXPECT_EQ(pBare->GetEquipment().m_selectedWeapon, 36);
    EXPECT_EQ(EquippedSlots(pBare), (std::vector<int>{6, 36}));

    CGameSprite* pMarked = p->Clone(true, true);
    ASSERT_NE(pMarked, nullptr);
    EXPECT_EQ(pMarked->GetGold(), 500u);
    for (int nSlot : {1, 6, 35, 36})
        EXPECT_NE(At(pMarked, nSlot)->GetInstanceFlags() & CItem::kNotMovable, 0u) << nSlot;
    EXPECT_EQ(At(pMarked, kFist)->GetInstanceFlags() & CItem::kNotMovable, 0u);

    // The model keeps everything.
    EXPECT_EQ(p->GetGold(), 500u);
    EXPECT_EQ(NameAt(p, 1), "OSPLOT");
    EXPECT_EQ(At(p, 36)->GetInstanceFlags() & CItem::kNotMovable, 0u);
}

TEST_F(CreatureItemsTest, CreatureCopyIsPlacedByItsEntry)
{
    // A party character: the saved-character entry.
    CGameSprite* pMember = Make(Record({}));
    pMember->SetPersistent(true);
    pMember->SetPosition(CPoint(123, 77));
    pMember->SetFacing(5);
    CGameSprite* pCopy = pMember->Clone(false, false);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetPosition(), CPoint(123, 77));
    EXPECT_EQ(pCopy->GetFacing(), 5);
    EXPECT_FALSE(pCopy->IsPersistent());
    EXPECT_TRUE(pCopy->GetDialog().IsEmpty());

    // Any other creature: the area actor entry of its area.
    area_writer::Area a;
    a.header.Ref(0x08, "OSCOPY").U16(0x10, 640).U16(0x12, 480);
    const area_writer::Bytes bytes = area_writer::Write(a);
    auto* pArea = new CGameArea(0);
    pArea->SetResRef(CResRef() = "OSCOPY");
    ASSERT_TRUE(pArea->LoadFromData(bytes.data(), uint32_t(bytes.size())));
    search_bitmap::Install(*pArea, search_bitmap::Grid(40, 40, 1));
    m_pGame->SetArea(1, pArea);
    cre_writer::Creature record = Record({});
    record.dialog = "OSTALK";
    const std::vector<uint8_t> creature = cre_writer::Write(record);
    auto* pLocal = new CGameSprite(creature.data(), uint32_t(creature.size()), "local");
    pLocal->AddToArea(pArea, CPoint(210, 150), 0, 0);
    pArea->AdoptActor(pLocal);
    pLocal->SetFacing(9);
    CGameSprite* pLocalCopy = pLocal->Clone(false, false);
    ASSERT_NE(pLocalCopy, nullptr);
    EXPECT_EQ(pLocalCopy->GetPosition(), CPoint(210, 150));
    EXPECT_EQ(pLocalCopy->GetFacing(), 9);
    EXPECT_EQ(pLocalCopy->GetArea(), nullptr);
    EXPECT_TRUE(pLocalCopy->GetDialog().IsEmpty());
    EXPECT_EQ(pLocal->GetDialog(), CResRef() = "OSTALK");
}

TEST_F(CreatureItemsTest, CreatureCopyResourceNameKeepsItsFirstCharacter)
{
    CGameSprite* p = Make(Record({}));
    p->SetResRef(CString("osguard"));
    EXPECT_EQ(p->GetResRef(), CResRef() = "OSGUARD");
    EXPECT_EQ(p->GetResRefFirst(), 'O');
    p->SetResRef(CString("*SGUARD"));
    EXPECT_EQ(p->GetResRef(), CResRef() = "*SGUARD");
    EXPECT_EQ(p->GetResRefFirst(), 'O');
    p->SetResRef(CString("tallname9"));
    EXPECT_EQ(p->GetResRef(), CResRef() = "TALLNAME");
    EXPECT_EQ(p->GetResRefFirst(), 'T');
}

TEST_F(CreatureItemsTest, CreatureCopyBagsGoAndASelectedBagLeavesTheFist)
{
    CGameSprite* p = Make(Record({{20, "OSBAG"}, {35, "OSBAG"}, {36, "OSSWORD"}}));
    p->GetEquipment().m_selectedWeapon = 35;
    p->GetEquipment().m_selectedWeaponAbility = 1;
    p->RemoveBagItems();
    EXPECT_EQ(At(p, 20), nullptr);
    EXPECT_EQ(At(p, 35), nullptr);
    EXPECT_EQ(NameAt(p, 36), "OSSWORD");
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, kFist);
    EXPECT_EQ(p->GetEquipment().m_selectedWeaponAbility, 0);
}

}  // namespace

// The creature record "CRE V1.0": the creature object that holds it, the
// writer and reader section by section, the slot table, the effect forms and
// the checks that refuse a damaged record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "creature/GameSprite.h"
#include "creature/SavedEntry.h"
#include "creature/cre_writer.h"
#include "foundation/ByteOrder.h"
#include "game/ObjectTable.h"
#include "game/hex_bytes.h"
#include "resource/TlkTable.h"

namespace {

std::unique_ptr<CGameSprite> CreRecordRead(const std::vector<uint8_t>& record, uint16_t nFacing = 0)
{
    auto pSprite = std::make_unique<CGameSprite>();
    EXPECT_TRUE(pSprite->Unmarshal(record.data(), uint32_t(record.size()), nFacing, "test"));
    return pSprite;
}

std::vector<uint8_t> CreRecordWrite(CGameSprite& sprite, bool bFullState = true)
{
    uint8_t* pRecord = nullptr;
    uint32_t nSize = 0;
    uint16_t nFacing = 0;
    sprite.Marshal(pRecord, nSize, nFacing, bFullState);
    std::vector<uint8_t> out(pRecord, pRecord + nSize);
    delete[] pRecord;
    return out;
}

CResRef CreRecordName(const char* psz)
{
    CResRef name;
    name = psz;
    return name;
}

uint16_t SlotEntry(const std::vector<uint8_t>& record, int nEntry)
{
    return ReadLE16(record.data() + ReadLE32(record.data() + 0x2B8) + 2 * nEntry);
}

// A creature with every section, in the form the creature writes: 264-byte
// effects, instance = the reading creature's id, no inactive bit.
cre_writer::Creature CreRecordFull(int32_t nInstance)
{
    cre_writer::Creature c;
    c.nameStrRef = 4321;
    c.hitPoints = 17;
    c.maxHitPoints = 30;
    c.effectVersion = 1;
    c.colors[2] = 44;
    c.specialCases[1] = 9;
    c.instance = uint32_t(nInstance);
    c.scriptName = "ORVANTH";
    c.dialog = "DORVAN";
    // Priest, wizard, innate; in a level the reverse of the books' order.
    c.known = {{"OPRAY1", 3, 0}, {"OSPELL2", 0, 1}, {"OSPELL1", 0, 1}, {"OKNACK", 0, 2}};
    c.infos = {{2, 2, 2, 0, 0, 2}, {0, 3, 3, 1, 2, 1}, {0, 1, 1, 2, 3, 0}};
    c.memorized = {{"OPRAY3", 1, 0}, {"OPRAY3", 0, 5}, {"OSPELL1", 1, 0}};
    c.items = {{"GLAIVE", 0, {1, 0, 0}, 1}, {"OSTAR1", 3, {2, 3, 4}, 0}};
    c.slots[9] = 0;   // slot 35
    c.slots[20] = 1;  // slot 17
    c.slots[38] = 0, c.slots[39] = 0;
    c.effects = {cre_writer::Effect264(17, 0, 5, "OSPELL1"), cre_writer::Effect264(101, 9, 12)};
    return c;
}

// ---- The creature object ----

TEST(SpriteLayout, EmptyCreatureHasNoIdAndEmptyParts)
{
    CObjectTable::Clean();
    CGameSprite sprite;
    EXPECT_EQ(CObjectTable::GetNextSerial(), 0);
    EXPECT_FALSE(sprite.IsBuilt());
    for (uint8_t nSlot = 0; nSlot < CGameSprite::kSoundSetSlots; nSlot++) {
        EXPECT_FALSE(sprite.HasSoundSetEntry(nSlot)) << int(nSlot);
        EXPECT_TRUE(sprite.GetSoundSetText(nSlot).m_szText.IsEmpty()) << int(nSlot);
        EXPECT_TRUE(sprite.GetSoundSetText(nSlot).m_sound.m_resRef.IsEmpty()) << int(nSlot);
    }
    // The area file's fields start at "none".
    EXPECT_EQ(sprite.GetExpiryTime(), CGameSprite::kNeverExpires);
    EXPECT_EQ(sprite.GetDestination(), CPoint(-1, -1));
    EXPECT_EQ(sprite.GetSchedule(), 0x7FFFFFFFu);
    EXPECT_EQ(sprite.GetResRefFirst(), '*');
    for (CItem* pItem : sprite.GetEquipment().m_items)
        EXPECT_EQ(pItem, nullptr);
    EXPECT_TRUE(sprite.GetTimedEffectList().empty());
    EXPECT_TRUE(sprite.GetEquippedEffectList().empty());
    EXPECT_EQ(sprite.GetKnownSpellMage(0, 0), nullptr);
    EXPECT_EQ(sprite.GetMemorizationInfo(0, 0), nullptr);
    EXPECT_TRUE(sprite.GetStatsReady());
}

TEST(SpriteLayout, ActiveStatsFollowTheReadyFlag)
{
    CGameSprite sprite;
    sprite.GetDerivedStats().SetStat(36, 18);
    sprite.GetTempStats().SetStat(36, 9);
    EXPECT_EQ(sprite.GetActiveStats().GetStat(36), 18);
    sprite.SetStatsReady(false);
    EXPECT_EQ(sprite.GetActiveStats().GetStat(36), 9);
}

TEST(SpriteLayout, SpecifiersSetAndRestored)
{
    CGameSprite sprite;
    CObjectSpecifier type;
    type.SetGeneral(1), type.SetClass(5), type.SetRace(2);
    sprite.SetAITypeEx(type, true, true);
    CObjectSpecifier other = type;
    other.SetGeneral(4), other.SetClass(7);
    sprite.SetAITypeEx(other, false, false);
    EXPECT_EQ(sprite.GetAIType().GetClass(), 7);
    EXPECT_EQ(sprite.GetStoredAIType().GetClass(), 5);
    sprite.RestoreGeneral();
    EXPECT_EQ(sprite.GetAIType().GetGeneral(), 1);
    EXPECT_EQ(sprite.GetAIType().GetClass(), 7);
    CObjectSpecifier base = type;
    base.SetGeneral(6), base.SetClass(9);
    sprite.SetAITypeEx(base, true, false);
    sprite.RestoreTypeAI();
    EXPECT_EQ(sprite.GetAIType().GetClass(), 5);
    EXPECT_EQ(sprite.GetStoredAIType().GetClass(), 5);
    EXPECT_EQ(sprite.GetStoredAIType().GetGeneral(), 6);  // the base keeps its own GENERAL byte
}

// The fixture writer against a dump made by hand from the layout: the
// section table and one record of each section.
TEST(SpriteLayout, WriterSectionsMatchHandMadeDump)
{
    cre_writer::Creature c;
    c.dialog = "DORVAN";
    c.known = {{"OSPELL1", 2, 1}};
    c.infos = {{2, 3, 4, 1, 0, 1}};
    c.memorized = {{"OSPELL1", 1, 7}};
    c.items = {{"GLAIVE", 5, {1, 2, 3}, 1}};
    c.slots[0] = 0;
    c.effects = {cre_writer::Effect48(0x11, 9, 7)};
    std::vector<uint8_t> record = cre_writer::Write(c);
    std::vector<uint8_t> tail(record.begin() + 0x2A0, record.end());
    std::vector<uint8_t> expected = Hex(
        "D4020000 01000000 E0020000 01000000 F0020000 01000000 FC020000 4C030000 01000000"
        "60030000 01000000 444F525641 4E0000"
        "4F5350454C4C3100 0200 0100"                                   // known spell
        "0200 0300 0400 0100 00000000 01000000"                        // memorisation info
        "4F5350454C4C3100 0100 0700"                                   // memorised spell
        "0000 FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF"
        "FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF E803 0000"
        "474C414956450000 0500 0100 0200 0300 01000000"                 // item
        "1100 00 00 07000000 00000000 0900 00000000 64 00 0000000000000000"
        "00000000 00000000 00000000 00000000 00000000");                 // 48-byte effect
    EXPECT_EQ(tail, expected);
}

// ---- Writer and reader ----

TEST(CreRoundTrip, EverySectionByteIdentical)
{
    CGameSprite probe;
    std::vector<uint8_t> record = cre_writer::Write(CreRecordFull(probe.GetId()));
    std::unique_ptr<CGameSprite> pSprite = CreRecordRead(record);
    EXPECT_EQ(CreRecordWrite(*pSprite), record);
    // Read back, the books hold what the record held.
    EXPECT_STREQ(pSprite->GetKnownSpellPriest(3, 0)->m_resRef, "OPRAY1");
    ASSERT_NE(pSprite->GetMemorizationInfo(0, 2), nullptr);
    EXPECT_EQ(pSprite->GetMemorizationInfo(0, 2)->m_dwCount, 2u);
    EXPECT_EQ(pSprite->GetMemorizedSpellPriest(2, 1)->m_wReserved, 5);
    EXPECT_TRUE(pSprite->HasSpellReady(CreRecordName("OSPELL1")));
    EXPECT_FALSE(pSprite->HasSpellReady(CreRecordName("OSPELL2")));
    EXPECT_EQ(pSprite->GetEquipment().m_selectedWeapon, 35);
    EXPECT_TRUE(pSprite->GetEquipment().m_items[10]->GetResRef() == "FIST");
    EXPECT_TRUE(pSprite->GetEquipment().m_items[17]->GetResRef() == "OSTAR1");
    EXPECT_TRUE(pSprite->GetDialog() == "DORVAN");
    EXPECT_STREQ(pSprite->GetScriptName(), "ORVANTH");
}

// A record read into a creature that holds another leaves nothing of the
// earlier one: no spell, memorisation, item or effect survives it.
TEST(CreRoundTrip, SecondRecordReplacesTheFirstWhole)
{
    CGameSprite probe;
    std::unique_ptr<CGameSprite> pSprite = CreRecordRead(cre_writer::Write(CreRecordFull(probe.GetId())));
    ASSERT_NE(pSprite->GetKnownSpellPriest(3, 0), nullptr);
    ASSERT_FALSE(pSprite->GetTimedEffectList().empty());
    const std::vector<uint8_t> empty = cre_writer::Write({});
    EXPECT_TRUE(pSprite->Unmarshal(empty.data(), uint32_t(empty.size()), 0, "second"));
    EXPECT_EQ(pSprite->GetKnownSpellPriest(3, 0), nullptr);
    EXPECT_EQ(pSprite->GetMemorizationInfo(0, 2), nullptr);
    EXPECT_EQ(pSprite->GetEquipment().m_items[17], nullptr);
    EXPECT_TRUE(pSprite->GetTimedEffectList().empty());
    EXPECT_EQ(CreRecordWrite(*pSprite), CreRecordWrite(*CreRecordRead(empty)));
}

// The saved-character entry carries the record as the creature writes it
// now (with the full state), and the facing the writer reports.
TEST(CreRoundTrip, SavedEntryCarriesTheWrittenRecord)
{
    std::unique_ptr<CGameSprite> pSprite = CreRecordRead(cre_writer::Write(CreRecordFull(0)), 6);
    pSprite->SetGold(55);
    pSprite->SetSoundSetEntry(12, 7001);
    CGameVariable variable{};
    strcpy(variable.m_szName, "TOLLS");
    variable.m_nValue = 2;
    pSprite->GetLocalVariables().Add(variable);
    CSavedCharacterEntry entry;
    std::vector<uint8_t> record;
    pSprite->BuildSavedCharacterEntry(entry, 0, record);
    EXPECT_EQ(record, CreRecordWrite(*pSprite, true));
    EXPECT_EQ(ReadLE32(record.data() + 0x1C), 55u);
    EXPECT_EQ(ReadLE32(record.data() + 0xA4 + 4 * 12), 7001u);  // sound-set slot 12
    EXPECT_EQ(ReadLE32(entry.m_bytes + CSavedCharacterEntry::kRecordSize), uint32_t(record.size()));
    EXPECT_EQ(ReadLE32(entry.m_bytes + CSavedCharacterEntry::kFacing), 6u);
    std::unique_ptr<CGameSprite> pRead = CreRecordRead(record);
    ASSERT_NE(pRead->GetLocalVariables().Find("TOLLS"), nullptr);
}

TEST(CreRoundTrip, ConstitutionBonusLeavesAndReturns)
{
    CGameSprite probe;
    std::vector<uint8_t> record = cre_writer::Write(CreRecordFull(probe.GetId()));
    std::unique_ptr<CGameSprite> pSprite = CreRecordRead(record);
    CCreatureFileHeader& base = pSprite->GetBaseStats();
    pSprite->SetConHPBonus(6);
    base.m_hitPoints = int16_t(base.m_hitPoints + 6);
    base.m_maxHitPointsBase = uint16_t(base.m_maxHitPointsBase + 6);
    pSprite->GetDerivedStats().m_maxHitPoints = 36;
    EXPECT_EQ(CreRecordWrite(*pSprite), record);
    EXPECT_EQ(pSprite->GetHitPoints(), 23);
    EXPECT_EQ(int(base.m_maxHitPointsBase), 36);
    EXPECT_EQ(pSprite->GetDerivedStats().m_maxHitPoints, 36);
}

TEST(CreRoundTrip, ReaderNormalises)
{
    struct {
        const char* pszWhat;
        void (*change)(cre_writer::Creature&);
        void (*check)(CGameSprite&);
    } cases[] = {
        {"colour 0xFF reads as 0", [](cre_writer::Creature& c) { c.colors[3] = 0xFF; },
         [](CGameSprite& s) { EXPECT_EQ(s.GetBaseColors()[3], 0); }},
        {"random colour without its table reads as 0", [](cre_writer::Creature& c) { c.colors[0] = 201; },
         [](CGameSprite& s) { EXPECT_EQ(s.GetBaseColors()[0], 0); }},
        {"dead gives general 3 live and original", [](cre_writer::Creature& c) { c.state = 0x800, c.general = 1; },
         [](CGameSprite& s) {
             EXPECT_EQ(s.GetAIType().GetGeneral(), 3);
             EXPECT_EQ(s.GetStoredAIType2().GetGeneral(), 3);
             EXPECT_EQ(s.GetStoredAIType().GetGeneral(), 1);
         }},
        {"a known spell twice is kept once",
         [](cre_writer::Creature& c) { c.known = {{"OSPELL1", 1, 1}, {"OSPELL1", 1, 1}}; },
         [](CGameSprite& s) {
             EXPECT_NE(s.GetKnownSpellMage(1, 0), nullptr);
             EXPECT_EQ(s.GetKnownSpellMage(1, 1), nullptr);
         }},
        {"0x20000 cancels the pointer item",
         [](cre_writer::Creature& c) { c.flags = 0x30000, c.items = {{"GLAIVE", 0, {}, 0}}; },
         [](CGameSprite& s) {
             EXPECT_EQ(s.GetFlags(), 0x20000u);
             EXPECT_EQ(s.GetEquipment().m_pPendingInventoryObject, nullptr);
         }},
        {"flying family turns in steps of four", [](cre_writer::Creature& c) { c.animation = 0xD100; },
         [](CGameSprite& s) { EXPECT_EQ(s.GetFacing(), 8); }},
        {"others keep their facing", [](cre_writer::Creature& c) { c.animation = 0x6000; },
         [](CGameSprite& s) { EXPECT_EQ(s.GetFacing(), 7); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        cre_writer::Creature creature;
        c.change(creature);
        std::unique_ptr<CGameSprite> pSprite = CreRecordRead(cre_writer::Write(creature), 7);
        c.check(*pSprite);
    }
}

// Every animation whose movement kind is 2 turns in steps of four on
// reading, whatever its family: the flying bat of the 0xC000 family too, not
// its walking twin.
TEST(CreRoundTrip, FlyingFacingByMove)
{
    struct Case {
        uint16_t nAnimation, nFacing, nRead;
    };
    for (const Case& c : {Case{0xC500, 7, 8}, Case{0xC500, 5, 4}, Case{0xC500, 14, 0}, Case{0xC000, 7, 7},
                          Case{0xD100, 9, 8}, Case{0x6000, 14, 14}}) {
        cre_writer::Creature creature;
        creature.animation = c.nAnimation;
        std::unique_ptr<CGameSprite> pSprite = CreRecordRead(cre_writer::Write(creature), c.nFacing);
        EXPECT_EQ(pSprite->GetFacing(), c.nRead) << std::hex << c.nAnimation << std::dec << " " << c.nFacing;
    }
}

TEST(CreRoundTrip, InactiveBitFollowsActivityFlagB)
{
    std::unique_ptr<CGameSprite> pSprite = CreRecordRead(cre_writer::Write({}));
    pSprite->SetActivityFlagB(false);
    EXPECT_EQ(ReadLE32(CreRecordWrite(*pSprite).data() + 0x20) & 0x80000, 0x80000u);
    pSprite->SetActivityFlagB(true);
    EXPECT_EQ(ReadLE32(CreRecordWrite(*pSprite).data() + 0x20) & 0x80000, 0u);
}

// ---- The slot table ----

TEST(CreSlotTable, OnlyTheFist)
{
    std::unique_ptr<CGameSprite> pSprite = CreRecordRead(cre_writer::Write({}));
    ASSERT_NE(pSprite->GetEquipment().m_items[10], nullptr);
    std::vector<uint8_t> record = CreRecordWrite(*pSprite);
    ASSERT_EQ(record.size(), 0x2D4u + 80);
    EXPECT_EQ(ReadLE32(record.data() + 0x2B8), 0x2D4u);
    for (int nEntry = 0; nEntry < 38; nEntry++)
        EXPECT_EQ(SlotEntry(record, nEntry), 0xFFFF) << nEntry;
    EXPECT_EQ(SlotEntry(record, 38), 1000);
    EXPECT_EQ(SlotEntry(record, 39), 0);
    for (uint32_t at : {0x2A0u, 0x2A4u, 0x2A8u, 0x2ACu, 0x2B0u, 0x2B4u, 0x2BCu, 0x2C0u, 0x2C4u, 0x2C8u})
        EXPECT_EQ(ReadLE32(record.data() + at), 0u) << at;
    // A selection with no item written keeps the fist's pair.
    pSprite->GetEquipment().m_selectedWeapon = 36;
    pSprite->GetEquipment().m_selectedWeaponAbility = 1;
    record = CreRecordWrite(*pSprite);
    EXPECT_EQ(SlotEntry(record, 38), 1000);
    EXPECT_EQ(SlotEntry(record, 39), 0);
}

// Every slot filled with its own item: each entry names the item of its slot.
TEST(CreSlotTable, EntryTable)
{
    const int kSlotOfEntry[38] = {6,  1,  9,  5,  7,  8,  0,  2,  3,  35, 36, 37, 38, 11, 12, 13, 14, 4,  15,
                                  16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
    CGameSprite sprite;
    for (int nSlot = 0; nSlot < 39; nSlot++) {
        std::string name = "OITEM" + std::to_string(nSlot);
        sprite.GetEquipment().m_items[nSlot] = new CItem(CreRecordName(name.c_str()), 0, 0, 0, 0, 0);
    }
    std::vector<uint8_t> record = CreRecordWrite(sprite);
    ASSERT_EQ(ReadLE32(record.data() + 0x2C0), 38u);  // the fist is never stored
    const uint32_t nItems = ReadLE32(record.data() + 0x2BC);
    for (int nEntry = 0; nEntry < 38; nEntry++) {
        const uint16_t nIndex = SlotEntry(record, nEntry);
        ASSERT_LT(nIndex, 38) << nEntry;
        const char* pszName = reinterpret_cast<const char*>(record.data() + nItems + 20 * nIndex);
        EXPECT_EQ(std::string(pszName, strnlen(pszName, 8)), "OITEM" + std::to_string(kSlotOfEntry[nEntry]))
            << "entry " << nEntry;
    }
    // Read back, every slot holds its own item again.
    std::unique_ptr<CGameSprite> pRead = CreRecordRead(record);
    for (int nSlot = 0; nSlot < 39; nSlot++) {
        std::string name = nSlot == 10 ? "FIST" : "OITEM" + std::to_string(nSlot);
        EXPECT_TRUE(pRead->GetEquipment().m_items[nSlot]->GetResRef() == name.c_str()) << nSlot;
    }
}

TEST(CreSlotTable, SelectedWeaponEntries)
{
    struct {
        uint8_t nSlot;
        uint16_t nAbility;
        uint16_t nEntry38, nEntry39;
    } cases[] = {
        {10, 0, 1000, 0},
        {36, 1, 1, 1},
        {35, 0, 0, 0},
        {12, 0, uint16_t(-23), 0},  // a quiver
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.nSlot));
        CGameSprite sprite;
        sprite.GetEquipment().m_items[c.nSlot] = new CItem(CreRecordName("GLAIVE"), 0, 0, 0, 0, 0);
        // Set as a read record leaves it: the item has no resource to choose by.
        sprite.GetEquipment().m_selectedWeapon = c.nSlot;
        sprite.GetEquipment().m_selectedWeaponAbility = c.nAbility;
        std::vector<uint8_t> record = CreRecordWrite(sprite);
        EXPECT_EQ(SlotEntry(record, 38), c.nEntry38);
        EXPECT_EQ(SlotEntry(record, 39), c.nEntry39);
        std::unique_ptr<CGameSprite> pRead = CreRecordRead(record);
        EXPECT_EQ(pRead->GetEquipment().m_selectedWeapon, c.nSlot);
        EXPECT_EQ(pRead->GetEquipment().m_selectedWeaponAbility, c.nAbility);
    }
}

TEST(CreSlotTable, PointerItemGoesFirst)
{
    CGameSprite sprite;
    sprite.GetEquipment().m_items[35] = new CItem(CreRecordName("GLAIVE"), 0, 0, 0, 0, 0);
    sprite.GetEquipment().m_pPendingInventoryObject = new CItem(CreRecordName("OSTAR1"), 4, 0, 0, 0, 0);
    std::vector<uint8_t> record = CreRecordWrite(sprite);
    EXPECT_EQ(ReadLE32(record.data() + 0x10) & 0x10000, 0x10000u);
    ASSERT_EQ(ReadLE32(record.data() + 0x2C0), 2u);
    const uint8_t* pItems = record.data() + ReadLE32(record.data() + 0x2BC);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pItems)), "OSTAR1");
    EXPECT_EQ(SlotEntry(record, 9), 1);
    std::unique_ptr<CGameSprite> pRead = CreRecordRead(record);
    ASSERT_NE(pRead->GetEquipment().m_pPendingInventoryObject, nullptr);
    EXPECT_TRUE(pRead->GetEquipment().m_pPendingInventoryObject->GetResRef() == "OSTAR1");
    EXPECT_EQ(CreRecordWrite(*pRead), record);
    // Without a pointer item the bit goes.
    CGameSprite plain;
    plain.SetFlags(0x10000);
    EXPECT_EQ(ReadLE32(CreRecordWrite(plain).data() + 0x10) & 0x10000, 0u);
}

// ---- Effect forms ----

TEST(CreEffectForms, TimingModesByFullState)
{
    cre_writer::Creature c;
    c.effectVersion = 1;
    c.effects = {cre_writer::Effect264(17, 0, 1), cre_writer::Effect264(18, 2, 2), cre_writer::Effect264(19, 9, 3)};
    std::unique_ptr<CGameSprite> pSprite = CreRecordRead(cre_writer::Write(c));
    ASSERT_EQ(pSprite->GetTimedEffectList().size(), 3u);
    CItemEffectRecord worn;
    InitItemEffect(worn, 20);
    worn.m_nTiming = 9;
    pSprite->GetEquippedEffectList().AddEffect(CGameEffect::DecodeEffect(worn, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
    auto opcodes = [](const std::vector<uint8_t>& record) {
        std::vector<uint32_t> out;
        const uint32_t nAt = ReadLE32(record.data() + 0x2C4);
        for (uint32_t i = 0; i < ReadLE32(record.data() + 0x2C8); i++)
            out.push_back(ReadLE32(record.data() + nAt + 264 * i + 8));
        return out;
    };
    EXPECT_EQ(opcodes(CreRecordWrite(*pSprite, true)), (std::vector<uint32_t>{17, 19}));
    EXPECT_EQ(opcodes(CreRecordWrite(*pSprite, false)), (std::vector<uint32_t>{19}));
    EXPECT_EQ(pSprite->GetTimedEffectList().size(), 3u);  // writing keeps them all
}

TEST(CreEffectForms, LocalsTravelOnlyWithFullState)
{
    std::unique_ptr<CGameSprite> pSprite = CreRecordRead(cre_writer::Write({}));
    CGameVariable variable{};
    strcpy(variable.m_szName, "BELLS");
    variable.m_nValue = 3;
    pSprite->GetLocalVariables().Add(variable);
    std::vector<uint8_t> full = CreRecordWrite(*pSprite, true);
    ASSERT_EQ(ReadLE32(full.data() + 0x2C8), 1u);
    const uint8_t* pEffect = full.data() + ReadLE32(full.data() + 0x2C4);
    EXPECT_EQ(ReadLE32(pEffect + 8), 187u);
    EXPECT_STREQ(reinterpret_cast<const char*>(pEffect + 0xA0), "BELLS");
    EXPECT_EQ(full[0x33], 1);
    EXPECT_EQ(ReadLE32(CreRecordWrite(*pSprite, false).data() + 0x2C8), 0u);
    // Read back, the variable is the creature's again, and writing it anew
    // replaces its carrier rather than adding a second one.
    std::unique_ptr<CGameSprite> pRead = CreRecordRead(full);
    const CGameVariable* pBells = pRead->GetLocalVariables().Find("BELLS");
    ASSERT_NE(pBells, nullptr);
    EXPECT_EQ(pBells->m_nValue, 3);
    EXPECT_EQ(CreRecordWrite(*pRead, true), full);
}

TEST(CreEffectForms, ItemEffectRecordsReadAndCopiesDropped)
{
    cre_writer::Creature c;
    c.effects = {cre_writer::Effect48(17, 9, 8), cre_writer::Effect48(186, 9, 1)};
    std::unique_ptr<CGameSprite> pSprite = CreRecordRead(cre_writer::Write(c));
    ASSERT_EQ(pSprite->GetTimedEffectList().size(), 2u);
    EXPECT_EQ(pSprite->GetTimedEffectList().front()->GetParam1(), 8u);
    std::vector<uint8_t> record = CreRecordWrite(*pSprite, false);
    // Written in the stored form, the copy effect too; then it goes.
    ASSERT_EQ(ReadLE32(record.data() + 0x2C8), 2u);
    EXPECT_EQ(record.size() - ReadLE32(record.data() + 0x2C4), 2u * 264);
    ASSERT_EQ(pSprite->GetTimedEffectList().size(), 1u);
    EXPECT_EQ(pSprite->GetTimedEffectList().front()->GetOpcode(), 17);
}

// ---- Damaged records ----

TEST(CreSectionCheck, DamagedRecordsAreRefusedWhole)
{
    struct {
        const char* pszWhat;
        void (*damage)(std::vector<uint8_t>&);
    } cases[] = {
        {"short fixed part", [](std::vector<uint8_t>& r) { r.resize(0x2D3); }},
        {"known spells past the end", [](std::vector<uint8_t>& r) { cre_writer::Put32(r, 0x2A4, 400); }},
        {"memorisation info past the end", [](std::vector<uint8_t>& r) { cre_writer::Put32(r, 0x2AC, 400); }},
        {"memorised spells past the end", [](std::vector<uint8_t>& r) { cre_writer::Put32(r, 0x2B4, 400); }},
        {"slot table past the end", [](std::vector<uint8_t>& r) { cre_writer::Put32(r, 0x2B8, uint32_t(r.size()) - 79); }},
        {"items past the end", [](std::vector<uint8_t>& r) { cre_writer::Put32(r, 0x2C0, 400); }},
        {"effects past the end", [](std::vector<uint8_t>& r) { cre_writer::Put32(r, 0x2C8, 20); }},
        {"offset past the end", [](std::vector<uint8_t>& r) { cre_writer::Put32(r, 0x2C4, 0xFFFFFFF0); }},
        // 0x15555556 records of 12 bytes wrap to 8 bytes in 32 bits.
        {"overflowing count", [](std::vector<uint8_t>& r) { cre_writer::Put32(r, 0x2A4, 0x15555556); }},
        {"overflowing effects", [](std::vector<uint8_t>& r) { cre_writer::Put32(r, 0x2C8, 0x10000000); }},
        {"known level 10", [](std::vector<uint8_t>& r) { cre_writer::Put16(r, ReadLE32(r.data() + 0x2A0) + 8, 10); }},
        {"known level 65535",
         [](std::vector<uint8_t>& r) { cre_writer::Put16(r, ReadLE32(r.data() + 0x2A0) + 8, 0xFFFF); }},
        {"known kind 3", [](std::vector<uint8_t>& r) { cre_writer::Put16(r, ReadLE32(r.data() + 0x2A0) + 10, 3); }},
        {"priest level 7", [](std::vector<uint8_t>& r) { cre_writer::Put16(r, ReadLE32(r.data() + 0x2A8), 7); }},
        {"innate level 1", [](std::vector<uint8_t>& r) {
             cre_writer::Put16(r, ReadLE32(r.data() + 0x2A8) + 32, 1);
         }},
        {"memorisation kind 3", [](std::vector<uint8_t>& r) { cre_writer::Put16(r, ReadLE32(r.data() + 0x2A8) + 6, 3); }},
        {"a run past its section",
         [](std::vector<uint8_t>& r) { cre_writer::Put32(r, ReadLE32(r.data() + 0x2A8) + 12, 4); }},
        {"a run index past its section",
         [](std::vector<uint8_t>& r) { cre_writer::Put32(r, ReadLE32(r.data() + 0x2A8) + 8, 0xFFFFFFFF); }},
        // Each run inside its section, but sharing records: each would be
        // copied again.
        {"overlapping runs",
         [](std::vector<uint8_t>& r) { cre_writer::Put32(r, ReadLE32(r.data() + 0x2A8) + 16 + 8, 1); }},
        {"the same run twice", [](std::vector<uint8_t>& r) {
             cre_writer::Put32(r, ReadLE32(r.data() + 0x2A8) + 16 + 8, 0);
             cre_writer::Put32(r, ReadLE32(r.data() + 0x2A8) + 16 + 12, 2);
         }},
        {"a later run first, overlapping", [](std::vector<uint8_t>& r) {
             cre_writer::Put32(r, ReadLE32(r.data() + 0x2A8) + 8, 1);
             cre_writer::Put32(r, ReadLE32(r.data() + 0x2A8) + 16 + 8, 0);
             cre_writer::Put32(r, ReadLE32(r.data() + 0x2A8) + 16 + 12, 2);
         }},
    };
    CGameSprite probe;
    const std::vector<uint8_t> good = cre_writer::Write(CreRecordFull(probe.GetId()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        std::unique_ptr<CGameSprite> pSprite = CreRecordRead(good);
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        EXPECT_FALSE(pSprite->Unmarshal(bad.data(), uint32_t(bad.size()), 0, "damaged"));
        // Nothing was cleared: the creature writes what it read before.
        EXPECT_EQ(CreRecordWrite(*pSprite), good);
        CObjectTable::Clean();
        CGameSprite built(bad.data(), uint32_t(bad.size()), "damaged");
        EXPECT_FALSE(built.IsBuilt());
    }
}

TEST(CreSectionCheck, EmptySectionsNeedNoOffset)
{
    std::vector<uint8_t> record = cre_writer::Write({});
    cre_writer::Put32(record, 0x2A0, 0xFFFFFFF0);  // count 0: lies nowhere
    cre_writer::Put32(record, 0x2C4, 0xFFFFFFF0);
    CGameSprite sprite;
    EXPECT_TRUE(sprite.Unmarshal(record.data(), uint32_t(record.size()), 0, "empty"));
}

}  // namespace

// Damaged creature records that are kept rather than lost: a slot entry past
// the items read as an empty slot through an area and a saved game, items
// whose resource is missing left out; and the memorisation runs that would
// make a record far larger in memory than on disk, refused.
#include <gtest/gtest.h>

#include <malloc.h>
#ifdef __SANITIZE_ADDRESS__
// The sanitizer runtime's count of the bytes its allocator has handed out.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <memory>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/area_writer.h"
#include "creature/AreaActor.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "foundation/ByteOrder.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "game/gam_writer.h"
#include "game/game_fixture.h"
#include "resource/ResourceIndex.h"

namespace {

// Bytes of the heap in use; the sanitizer's allocator keeps its own count.
size_t HeapInUse()
{
#ifdef __SANITIZE_ADDRESS__
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

constexpr int kPackSlot = 15;
constexpr int kWeaponSlot = 35;

class RecordRepairTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        itm_writer::Item pike;
        pike.abilities.resize(1);
        const itm_writer::Bytes item = itm_writer::Write(pike);
        WriteOverride("OSPIKE.itm", std::string(item.begin(), item.end()));
        Start();
    }

    // One pike in weapon slot 35; the pack's first entry names item 4 of
    // the one there is.
    static cre_writer::Creature Damaged()
    {
        cre_writer::Creature c;
        c.scriptName = "OSWARDEN";
        c.items = {{"OSPIKE", 0, {}, 0}};
        c.slots[cre_writer::SlotEntry(kWeaponSlot)] = 0;
        c.slots[cre_writer::SlotEntry(kPackSlot)] = 4;
        return c;
    }

    static void ExpectRepaired(CGameSprite& sprite)
    {
        ASSERT_NE(sprite.GetEquipment().m_items[kWeaponSlot], nullptr);
        EXPECT_TRUE(sprite.GetEquipment().m_items[kWeaponSlot]->GetResRef() == "OSPIKE");
        EXPECT_EQ(sprite.GetEquipment().m_items[kPackSlot], nullptr);
    }

    static area_writer::Bytes AreaWithActor(const std::vector<uint8_t>& record)
    {
        area_writer::Area area;
        area_writer::Rec actor(CAreaActorRecord::kSize);
        actor.Pt(0x20, 60, 40).Pt(0x24, 60, 40).U32(0x38, 0xFFFFFFFF).U32(0x40, 0xFFFFFF).Ref(0x80, "*OSWARD");
        area.records[area_writer::kActors].push_back(actor.b);
        area.creatures.push_back(record);
        return area_writer::Write(area);
    }

    CGameArea* LoadAreaFile(const char* pszName, const std::vector<uint8_t>& bytes)
    {
        WriteOverride(std::string(pszName) + ".are", std::string(bytes.begin(), bytes.end()));
        RescanOverrides(pszName, "are");
        return m_pGame->LoadArea(pszName, 0xFF, 0, 0);
    }
};

// An area actor and a saved party member whose slot table names an item past
// the items: each loads with that slot empty and its other items, and the
// next save (written, then loaded again) still holds the creature.
TEST_F(RecordRepairTest, SlotTableRepairOnLoad)
{
    const std::vector<uint8_t> record = cre_writer::Write(Damaged());

    CGameArea* pArea = LoadAreaFile("OSMOOR", AreaWithActor(record));
    ASSERT_NE(pArea, nullptr);
    ASSERT_EQ(pArea->GetActors().size(), 1u);
    ExpectRepaired(*pArea->GetActors().front());
    CGameArea* pSaved = LoadAreaFile("OSMOOR2", pArea->Marshal());
    ASSERT_NE(pSaved, nullptr);
    ASSERT_EQ(pSaved->GetActors().size(), 1u);
    ExpectRepaired(*pSaved->GetActors().front());

    gam_writer::Game game;
    gam_writer::Entry member;
    member.flags = 0x8000;
    member.partyIndex = 0;
    member.resRef = "*EMBER";
    member.area = "NO_AREA";
    member.record = record;
    game.party = {member};
    m_pGame->SetLoadingGame(1);
    const gam_writer::Bytes file = gam_writer::Write(game);
    ASSERT_TRUE(m_pGame->UnmarshalGameFile(file.data(), uint32_t(file.size()), 0));
    auto member0 = [this] {
        CGameObject* pObject = nullptr;
        const int32_t nId = m_pGame->GetCharacterId(0);
        return CObjectTable::GetObject(nId, pObject) == 0 ? dynamic_cast<CGameSprite*>(pObject) : nullptr;
    };
    ASSERT_NE(member0(), nullptr);
    ExpectRepaired(*member0());

    uint8_t* pData = nullptr;
    uint32_t nSize = 0;
    m_pGame->MarshalGameFile(pData, nSize, 0);
    const std::vector<uint8_t> saved(pData, pData + nSize);
    delete[] pData;
    m_pGame->DestroyGame(0, 0);
    m_pGame->SetLoadingGame(1);
    ASSERT_TRUE(m_pGame->UnmarshalGameFile(saved.data(), uint32_t(saved.size()), 0));
    ASSERT_NE(member0(), nullptr);
    ExpectRepaired(*member0());
}

// An item whose resource is not here is deleted on reading, in a slot and as
// the pointer item; the record written next holds only the item that is.
TEST_F(RecordRepairTest, MissingItemResource)
{
    cre_writer::Creature c;
    c.flags = 0x10000;  // item 0 was on the pointer
    c.items = {{"OSGONE", 0, {}, 0}, {"OSPIKE", 0, {}, 0}, {"OSLOST", 0, {}, 0}};
    c.slots[cre_writer::SlotEntry(kWeaponSlot)] = 1;
    c.slots[cre_writer::SlotEntry(kPackSlot)] = 2;
    const std::vector<uint8_t> record = cre_writer::Write(c);
    // Built, the object table owns it.
    CGameSprite& sprite = *new CGameSprite(record.data(), uint32_t(record.size()), "missing items");
    ASSERT_TRUE(sprite.IsBuilt());
    EXPECT_TRUE(sprite.GetEquipment().m_items[kWeaponSlot]->GetResRef() == "OSPIKE");
    EXPECT_EQ(sprite.GetEquipment().m_items[kPackSlot], nullptr);
    EXPECT_EQ(sprite.GetEquipment().m_pPendingInventoryObject, nullptr);

    uint8_t* pOut = nullptr;
    uint32_t nSize = 0;
    uint16_t nFacing = 0;
    sprite.Marshal(pOut, nSize, nFacing, true);
    std::unique_ptr<uint8_t[]> pOwned(pOut);
    EXPECT_EQ(ReadLE32(pOut + 0x2C0), 1u) << "one item record";
}

// Memorisation runs: seventeen records (every level) all naming the same
// memorised spells would each copy them, some fifteen times the record in
// memory; runs that share a record are refused, whatever their order, and
// disjoint runs in any order are read.
TEST_F(RecordRepairTest, RecordRunSums)
{
    struct Level {
        uint16_t kind, level;
    };
    std::vector<Level> levels;
    for (uint16_t n = 0; n < 7; n++)
        levels.push_back({0, n});
    for (uint16_t n = 0; n < 9; n++)
        levels.push_back({1, n});
    levels.push_back({2, 0});

    // About 100 KB of memorised records, every run naming all of them.
    cre_writer::Creature big;
    big.memorized.assign(100 * 1024 / 12, cre_writer::MemorizedSpell{"OSBOLT", 1, 0});
    const uint32_t nAll = uint32_t(big.memorized.size());
    for (const Level& l : levels)
        big.infos.push_back({l.level, 1, 1, l.kind, 0, nAll});
    const std::vector<uint8_t> record = cre_writer::Write(big);
    ASSERT_GT(record.size(), 100000u);
    const size_t nBefore = HeapInUse();
    {
        CGameSprite sprite(record.data(), uint32_t(record.size()), "shared runs");
        EXPECT_FALSE(sprite.IsBuilt()) << "refused, it takes no id";
        EXPECT_LT(HeapInUse(), nBefore + 4 * record.size()) << "memory near the record's size";
    }

    struct Case {
        const char* pszWhat;
        std::vector<cre_writer::MemorizationInfo> infos;
        bool bRead;
    };
    const std::vector<Case> cases = {
        {"disjoint, in order", {{0, 1, 1, 1, 0, 2}, {1, 1, 1, 1, 2, 2}}, true},
        {"disjoint, out of order", {{0, 1, 1, 1, 2, 2}, {1, 1, 1, 1, 0, 2}}, true},
        {"touching runs and an empty one", {{0, 1, 1, 1, 0, 1}, {1, 1, 1, 1, 1, 3}, {2, 1, 1, 1, 1, 0}}, true},
        {"the same run twice", {{0, 1, 1, 1, 0, 4}, {1, 1, 1, 1, 0, 4}}, false},
        {"overlapping by one, in order", {{0, 1, 1, 1, 0, 2}, {1, 1, 1, 1, 1, 2}}, false},
        {"overlapping, out of order", {{0, 1, 1, 1, 2, 2}, {1, 1, 1, 1, 0, 3}}, false},
        {"a run inside another", {{0, 1, 1, 1, 0, 4}, {1, 1, 1, 1, 1, 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        cre_writer::Creature small;
        small.memorized.assign(4, cre_writer::MemorizedSpell{"OSBOLT", 1, 0});
        small.infos = c.infos;
        const std::vector<uint8_t> bytes = cre_writer::Write(small);
        // A built one is the object table's; a refused one takes no id.
        std::unique_ptr<CGameSprite> pRefused(new CGameSprite(bytes.data(), uint32_t(bytes.size()), "runs"));
        CGameSprite& sprite = *pRefused;
        EXPECT_EQ(sprite.IsBuilt(), c.bRead);
        if (sprite.IsBuilt())
            pRefused.release();
        if (c.bRead) {
            size_t nEntries = 0;
            for (int nLevel = 0; nLevel < 3; nLevel++)
                for (int i = 0; sprite.GetMemorizedSpellMage(nLevel, i) != nullptr; i++)
                    nEntries++;
            size_t nNamed = 0;
            for (const auto& info : c.infos)
                nNamed += info.count;
            EXPECT_EQ(nEntries, nNamed);
        }
    }
}

}  // namespace

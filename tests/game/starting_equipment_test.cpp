// The expansion's starting equipment from "25StWeap": rows to slots,
// "name,count" cells, the class-kit column and the backpack fallback.

#include <map>

#include "game/item_fixture.h"

class StartingEquipmentTest : public ItemTest {
protected:
    static constexpr int kColumns = 54;
    static constexpr int kRows = 21;

    void SetUp() override
    {
        ItemTest::SetUp();
        WriteItem("ARMORA", Kind(kArmor));
        WriteItem("SHIELDA", Kind(kShield));
        WriteItem("GREATSW", WithAbility(Kind(kSword, 0x6), 1));
        itm_writer::Item dirk = WithAbility(Kind(16), 1);
        dirk.abilities[0].location = 1, dirk.abilities[0].icon = "DIRKAI";  // a weapon button
        WriteItem("DIRKA", dirk);
        WriteItem("ARROWA", Kind(kArrow, 0x4, 40));
        WriteItem("ROPEA", Kind(kPotion));
        WriteItem("STAFFA", Kind(kPotion));
        WriteItem("WANDA", Kind(kPotion));
        WriteItem("ORBA", Kind(kPotion));
    }

    // "25StWeap" with the given cells (column, row) and "*" elsewhere.
    void WriteTable(const std::map<std::pair<int, int>, std::string>& cells)
    {
        rule_tables::Row columns;
        for (int x = 0; x < kColumns; x++)
            columns.push_back("C" + std::to_string(x));
        std::vector<rule_tables::Row> rows;
        for (int y = 0; y < kRows; y++) {
            rule_tables::Row row{"R" + std::to_string(y)};
            for (int x = 0; x < kColumns; x++) {
                auto it = cells.find({x, y});
                row.push_back(it != cells.end() ? it->second : "*");
            }
            rows.push_back(row);
        }
        WriteOverride("25StWeap.2da", rule_tables::TwoDA("*", columns, rows));
    }

    static std::string Name(const CItem* pItem) { return pItem != nullptr ? std::string(pItem->GetResRef().GetResRefStr()) : ""; }
};

TEST_F(StartingEquipmentTest, RowsFillTheirSlotsOrTheBackpack)
{
    const int f = 53;  // the fixed column, so that the class does not matter
    WriteTable({{{f, 0}, "ARMORA"},       // slot 1, already worn: to the backpack
                {{f, 1}, "GREATSW"},      // slot 9 refuses a two-handed weapon: to the backpack
                {{f, 3}, "SHIELDA"},      // a backpack row, though wearable
                {{f, 11}, "ARROWA,40"},   // slot 11, a stack
                {{f, 12}, "ARROWA"},      // slot 12, one
                {{f, 13}, "ARROWA,many"}, // slot 13: a count that is no number is 1
                {{f, 14}, "ROPEA"},       // backpack
                {{f, 15}, "MISSINGX"},    // no such item: nothing
                {{f, 19}, "DIRKA"}});     // the first weapon slot
    Start();
    cre_writer::Creature c;
    CGameSprite* pSprite = Member(c);
    Put(pSprite, 1, New("ROPEA"));

    m_pGame->GetRules().GiveStartingEquipment(*pSprite, 1);

    EXPECT_EQ(Name(At(pSprite, 1)), "ROPEA");
    EXPECT_EQ(At(pSprite, 9), nullptr);
    EXPECT_EQ(Name(At(pSprite, 11)), "ARROWA");
    EXPECT_EQ(At(pSprite, 11)->GetStack(), 40);
    EXPECT_EQ(At(pSprite, 12)->GetStack(), 1);
    EXPECT_EQ(At(pSprite, 13)->GetStack(), 1);
    EXPECT_TRUE(At(pSprite, 11)->IsIdentified());
    std::vector<std::string> backpack;
    for (int n = 18; n <= 33; n++)
        if (At(pSprite, n) != nullptr)
            backpack.push_back(Name(At(pSprite, n)));
    EXPECT_EQ(backpack, (std::vector<std::string>{"ARMORA", "GREATSW", "SHIELDA", "ROPEA"}));

    ASSERT_EQ(Name(At(pSprite, 35)), "DIRKA");
    EXPECT_EQ(pSprite->GetEquipment().m_selectedWeapon, 35);
    EXPECT_TRUE(pSprite->GetQuickWeaponButton(0).m_icon == "DIRKAI");
    EXPECT_EQ(pSprite->GetQuickWeaponButton(0).m_abilityId.m_nSlot, 35);
}

TEST_F(StartingEquipmentTest, ColumnFollowsClassAndKit)
{
    // Row 14 fills the backpack whatever the item.
    WriteTable({{{21, 14}, "STAFFA"}, {{3, 14}, "WANDA"}, {{53, 14}, "ORBA"}});
    Start();
    struct Case {
        uint8_t klass;
        uint32_t kit;
        int32_t fixed;
        const char* item;
    };
    const Case cases[] = {
        {1, 0x40, 0, "STAFFA"},   // a mage of kit 0x40
        {19, 0x4000, 0, "WANDA"}, // a sorcerer reads the mage's column
        {2, 0x4000, 1, "ORBA"},   // the fixed column for everyone
        {19, 0x4000, 1, "ORBA"},
    };
    for (const Case& k : cases) {
        cre_writer::Creature c;
        c.klass = k.klass, c.kit = k.kit;
        CGameSprite* pSprite = Member(c);
        m_pGame->GetRules().GiveStartingEquipment(*pSprite, k.fixed);
        EXPECT_EQ(Name(At(pSprite, 18)), k.item) << int(k.klass) << " " << k.fixed;
        EXPECT_EQ(At(pSprite, 19), nullptr);
    }
}

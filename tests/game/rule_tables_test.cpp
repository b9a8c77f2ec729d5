// The rule tables: loading, the two cell readers, kit tables, class keys.

#include <gtest/gtest.h>

#include "game/rule_fixture.h"
#include "app/MessageBox.h"
#include "libsql/sql_fixture.h"
#include "game/RuleCells.h"

#include <string>

namespace {

int s_nBoxes = 0;

int CountBox(EMessageBoxKind, const char*, const char*, SDL_Window*)
{
    s_nBoxes++;
    return 0;
}

}  // namespace

TEST_F(RuleTest, RuleTablesWithEveryResourceMissingGiveTheDefaults)
{
    RemoveTables();
    s_nBoxes = 0;
    MessageBoxHook pfnOld = SetMessageBoxHook(CountBox);
    Start();
    sqltest::Messages().clear();
    CGameRules& rules = Rules();
    EXPECT_EQ(rules.GetKitTableCount(), 0);
    CResRef area;
    CPoint pt(7, 8);
    rules.GetStartArea(area, pt);
    EXPECT_FALSE(area.IsValid());
    EXPECT_EQ(pt, CPoint(7, 8));
    EXPECT_EQ(rules.GetStartPosition(0), CPoint(0, 0));
    EXPECT_EQ(rules.GetSoundFrequency(), 600);
    EXPECT_EQ(rules.GetSoundProbability(), 10);
    EXPECT_EQ(rules.GetSoundReplayDelay(), 150);
    EXPECT_EQ(rules.GetSoundSpecialProbability(), 25);
    EXPECT_EQ(rules.GetDonationRumor(5), 0);
    EXPECT_EQ(rules.GetsProficiencyAttacks(2, 0x4000), 1);
    EXPECT_EQ(rules.GetMaxProficiency(2, 2, 2, 0, 89, 0x4000), 0);
    EXPECT_EQ(rules.GetMonkFistItem(1), "");
    EXPECT_EQ(rules.GetRaceStrref(1), -1);
    EXPECT_EQ(rules.GetClassLowerStrref(2, 0x4000, 0), -1);
    EXPECT_EQ(rules.IsHiddenSpell("SPWI101"), 1);
    EXPECT_EQ(rules.IsClassRaceAllowed(1, 1), 0);
    EXPECT_EQ(rules.IsMageSchoolAllowed(0x40, 1), 0);
    EXPECT_EQ(rules.GetItemUseUser("HALBERD"), "");
    EXPECT_FALSE(rules.GetTakeSound(12).IsValid());
    EXPECT_EQ(rules.GetStealSlotFlag(0), 0);
    uint32_t nPreset = 99;
    float f1 = 0, f2 = 0, f3 = 0, f4 = 0;
    EXPECT_FALSE(rules.GetSoundEnvironment("CAVE", nPreset, f1, f2, f3, f4));
    EXPECT_EQ(nPreset, 99u);
    // No animation table reaches the database, and asking raises no error.
    char chArmor = 'q';
    EXPECT_EQ(rules.GetAnimationAttributes(0x7000, &chArmor, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(chArmor, 'q');
    EXPECT_EQ(rules.GetAnimationSpeed(0x7000, 6), 6);
    // The database reported nothing: no message could reach a box.
    EXPECT_TRUE(sqltest::Messages().empty());
    EXPECT_EQ(s_nBoxes, 0);
    sql_query(g_pDatabase, "SELECT SPEED FROM EXTSPEED;");
    EXPECT_EQ(sql_query(g_pDatabase, nullptr), 0);
    EXPECT_TRUE(s_nBoxes > 0 || !sqltest::Messages().empty());
    SetMessageBoxHook(pfnOld);
}

TEST_F(RuleTest, RuleTablesAreFoundWhateverTheCaseOfTheirFileNames)
{
    RemoveTables();
    WriteOverride("THIEFSKL.2DA", rule_tables::TwoDA("0", {"START_POINTS"}, {{"THIEF", "41"}}));
    WriteOverride("bntychnc.2da", rule_tables::TwoDA("0", {"VALUE"}, {{"1", "36"}}));
    Start();
    EXPECT_EQ(Rules().GetThiefStartPointsForThief(*Creature({})), 41);
    EXPECT_EQ(Rules().GetBountyChance(1), 36);
}

TEST(RuleTableCells, NumberKeysAreTheirDecimalTextSharedOrNot)
{
    for (int32_t n : {0, 7, 255, 256, 1000, -3}) {
        SCOPED_TRACE(n);
        const CString strText = std::to_string(n).c_str();
        EXPECT_EQ(rule_cells::Decimal(n), strText);
        CString strOther;
        EXPECT_EQ(rule_cells::DecimalKey(n, strOther), strText);
    }
    EXPECT_EQ(rule_cells::ClassKeyWithoutKit(2), CString("FIGHTER"));
    EXPECT_TRUE(rule_cells::ClassKeyWithoutKit(0).IsEmpty());
}

TEST(RuleTableCells, ReadAsNumberAndScannedDifferWhereTheCellHoldsNoNumber)
{
    struct Case {
        const char* pszCell;
        int32_t nRead;     // read as a number
        bool bScanned;     // the scan found a number
        int32_t nScanned;  // the target after the scan, from 77
    };
    const Case cases[] = {
        {" 12x", 12, true, 12}, {"x", 0, false, 77}, {"-3", -3, true, -3}, {"", 0, false, 77}, {"2.5", 2, true, 2},
        // The edges of the plain-number reading: a lone sign, leading zeros,
        // nine digits and ten.
        {"-", 0, false, 77}, {"007", 7, true, 7}, {"-123456789", -123456789, true, -123456789},
        {"1234567890", 1234567890, true, 1234567890},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszCell);
        EXPECT_EQ(CGameRules::ReadNumber(c.pszCell), c.nRead);
        int32_t n = 77;
        EXPECT_EQ(CGameRules::Scan(c.pszCell, n), c.bScanned);
        EXPECT_EQ(n, c.nScanned);
    }
    float f = 9.0f;
    EXPECT_TRUE(CGameRules::Scan(CString("2.5"), f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_FALSE(CGameRules::Scan(CString("x"), f));
    EXPECT_FLOAT_EQ(f, 2.5f);
}

TEST_F(RuleTest, RuleTablesLoadAKitTableForEveryKitListRowButTheFirst)
{
    Start();
    ASSERT_EQ(Rules().GetKitTableCount(), 4);
    for (int n = 1; n <= 4; n++) {
        const C2DArray* pTable = Rules().GetClassAbilityTable(uint8_t(n % 4 + 1), 0x4000 | uint32_t(n));
        ASSERT_NE(pTable, nullptr);
        EXPECT_EQ(pTable->GetAt(CPoint(0, 0)), CString(("KAB" + std::to_string(n) + "CELL").c_str()));
    }
}

TEST_F(RuleTest, RuleTablesLoadAtMost256KitTables)
{
    WriteOverride("KitList.2da", rule_tables::KitList(258));
    WriteOverride("KAB256.2da", rule_tables::KitAbilities(256));
    Start();
    EXPECT_EQ(Rules().GetKitTableCount(), 256);
    const C2DArray* pLast = Rules().GetClassAbilityTable(256 % 4 + 1, 0x4000 | 256);
    ASSERT_NE(pLast, nullptr);
    EXPECT_EQ(pLast->GetAt(CPoint(0, 0)), "KAB256CELL");
    // Row 257 exists in the list but has no table: it counts as no kit.
    EXPECT_EQ(Rules().GetClassString(257 % 4 + 1, 0x4000 | 257), "FIGHTER");
    EXPECT_EQ(Rules().GetClassAbilityTable(257 % 4 + 1, 0x4000 | 257), Rules().FindTable("CLABFI01"));
}

TEST_F(RuleTest, ClassKeys)
{
    Start();
    const CGameRules& rules = Rules();
    struct Case {
        uint8_t nClass;
        uint32_t nKit;
        const char* pszKey;
        int32_t nColumn;
        const char* pszTable;  // null: no table
    };
    const Case cases[] = {
        {1, 0x4000, "MAGE", 3, "CLABMA01"},
        {1, 0x8, "MAGE", 3, "CLABMA01"},  // a flag not listed for the mage
        {1, 0x80000000, "WILDMAGE", 52, "CLABMA01"},
        {1, 0x40, "ABJURER", 21, "CLABMA02"},
        {2, 0x40000000, "BARBARIAN", 51, "CLABFI05"},
        {2, 0x4000 | 2, "FIGHTER", 4, "CLABFI01"},  // KitList row 2 is a cleric's kit
        {3, 0x4000 | 2, "KIT2", 102, "KAB2"},
        {3, 0x4000 | 4, "CLERIC", 5, "CLABPR01"},  // row 4 belongs to class 1
        {1, 0x4000 | 4, "KIT4", 104, "KAB4"},
        {2, 0x4000 | 9, "FIGHTER", 4, "CLABFI01"},   // beyond the kit list's rows
        {2, 0x4000 | 300, "FIGHTER", 4, "CLABFI01"}, // beyond every kit table
        {7, 0x40, "FIGHTER_MAGE", 11, nullptr},
        {18, 0x4000 | 1, "CLERIC_RANGER", 20, nullptr},
        {19, 0x4000, "SORCERER", 3, "CLABMA01"},
        {20, 0x4000, "MONK", 50, "CLABMO01"},
        {20, 0x4000 | 36, "MONK", 50, "CLABMO02"},
        {20, 0x4000 | 37, "MONK", 50, "CLABMO03"},
        {0, 0x4000, "", 0, nullptr},
        {21, 0x4000, "", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nClass) + "/" + std::to_string(c.nKit));
        EXPECT_EQ(rules.GetClassString(c.nClass, c.nKit), c.pszKey);
        EXPECT_EQ(rules.GetClassKitColumn(c.nClass, c.nKit), c.nColumn);
        const C2DArray* pTable = rules.GetClassAbilityTable(c.nClass, c.nKit);
        if (c.pszTable == nullptr)
            EXPECT_EQ(pTable, nullptr);
        else if (c.pszTable[0] == 'K')
            EXPECT_EQ(pTable->GetAt(CPoint(0, 0)), CString(c.pszTable) + "CELL");
        else
            EXPECT_EQ(pTable, rules.FindTable(c.pszTable));
    }
    EXPECT_EQ(CGameRules::GetRaceString(153), "ELF");
    EXPECT_EQ(CGameRules::GetRaceString(7), "HALFORC");
    EXPECT_EQ(CGameRules::GetAlignmentString(0x32), "C_N");
    EXPECT_EQ(CGameRules::GetAlignmentString(0x14), "");
    EXPECT_EQ(CGameRules::GetReputationKey(9), "BAD_REPUTATION");
    EXPECT_EQ(CGameRules::GetReputationKey(10), "GOOD_REPUTATION");
    EXPECT_EQ(CGameRules::GetPowerKey(10), "GOOD_POWER");
    EXPECT_EQ(CGameRules::GetFlagIndex(0x40), 1);
    EXPECT_EQ(CGameRules::GetFlagIndex(0x4000), 9);
    EXPECT_EQ(CGameRules::GetFlagIndex(0x8000), 0);
    EXPECT_EQ(CGameRules::GetFlagIndex(0xC0), 0);
}

TEST_F(RuleTest, ClassKeysTreatAClassCellWithoutANumberAsNoKit)
{
    // Row 1's class cell holds no number: never the class 0's own kit.
    WriteOverride("KitList.2da",
                  rule_tables::TwoDA("*", {"ROWNAME", "A", "B", "C", "ABILITIES", "NUMBER", "D", "CLASS"},
                                     {{"0", "NOKIT", "0", "0", "0", "*", "0", "0", "0"},
                                      {"1", "ODDKIT", "0", "0", "0", "KAB1", "101", "0", "x"}}));
    Start();
    EXPECT_EQ(Rules().GetClassString(0, 0x4001), "");
    EXPECT_EQ(Rules().GetClassKitColumn(0, 0x4001), 0);
    EXPECT_EQ(Rules().GetClassAbilityTable(0, 0x4001), nullptr);
}

// Small character rules: dual-classing, weapon proficiencies, racial
// enemies, weapon slots, contingencies, intelligence and intoxication,
// item exclusion, raising the dead and store prices.

#include <gtest/gtest.h>

#include <functional>

#include "creature/Item.h"
#include "game/character_fixture.h"

class CharacterRulesTest : public CharacterRuleTest {};

// DualClas rows: FIGHTER allows CLERIC, MAGE, THIEF; MAGE and BERSERKER
// nothing; THIEF: FIGHTER "x", CLERIC 1, MAGE 257. HateRace (default 55):
// 101/7/1001, 102/x/1002, 103/300/1003. NUMWSLOT: FIGHTER 3, BERSERKER
// "2x". ContCond: 1 2, 3 0; ContTarg: 4 5. INTMOD and IntoxCON: column c of
// the row named n holds (c + 1) x 100 + n. itemexcl: OSRING01 1, OSRING02
// "x". RaisDead: 100 x level, default -7. REPMODST at reputation 10: 100;
// CHRMODST at charisma 12: -10.
TEST_F(CharacterRulesTest, SmallQueriesReadTheirCells)
{
    WriteOverride("WeapProf.2da", rule_tables::TwoDA("0", {"ID", "MAX", "TEXT"},
                                                     {{"SWORD", "89", "0", "0"}, {"AXE", "91", "4", "5"}}));
    Start();
    const CGameRules& r = Rules();
    CDerivedStats smart;
    smart.SetStat(38, 18);
    CItem ring, other;
    CResRef name;
    ring.SetResRef(name = "OSRING01");
    other.SetResRef(name = "OSRING02");
    auto price = [&r](uint8_t nCharisma, int16_t nReputation, uint32_t nPrice) {
        r.ApplyStorePriceModifiers(nCharisma, nReputation, nPrice);
        return int64_t(nPrice);
    };
    const struct {
        const char* pszWhat;
        std::function<int64_t()> query;
        int64_t nExpected;
    } cases[] = {
        {"dual fighter to cleric", [&] { return r.CanDualClass(2, 3, 0x4000); }, 1},
        {"dual fighter to fighter", [&] { return r.CanDualClass(2, 2, 0x4000); }, 0},
        {"dual thief to mage, low byte", [&] { return r.CanDualClass(4, 1, 0x4000); }, 1},
        {"dual fighter to any", [&] { return r.CanDualClass(2, 0, 0x4000); }, 1},
        {"dual mage to any", [&] { return r.CanDualClass(1, 0, 0x4000); }, 0},
        {"dual berserker to any", [&] { return r.CanDualClass(2, 0, 0x1); }, 0},
        {"dual thief to any", [&] { return r.CanDualClass(4, 0, 0x4000); }, 1},
        {"proficiency found", [&] { return r.FindWeaponProficiency(91); }, 4},
        {"proficiency of 0", [&] { return r.FindWeaponProficiency(89); }, -1},
        {"proficiency absent", [&] { return r.FindWeaponProficiency(7); }, -1},
        {"proficiency id", [&] { return r.GetWeaponProficiencyId(1); }, 91},
        {"proficiency entry", [&] { return r.GetWeaponProficiencyEntry(91); }, 5},
        {"proficiency entry of 0", [&] { return r.GetWeaponProficiencyEntry(89); }, -1},
        {"hated race value", [&] { return r.GetHatedRace(1); }, 102},
        {"hated race id, 8 bits", [&] { return r.GetHatedRace2(2); }, 44},
        {"hated race text", [&] { return r.GetHatedRace3(0); }, 1001},
        {"hated race found", [&] { return r.FindHatedRaceValue(7); }, 101},
        {"hated race found late", [&] { return r.FindHatedRaceValue(300); }, 103},
        {"hated race absent", [&] { return r.FindHatedRaceValue(9); }, -1},
        {"hated race 0: default cell", [&] { return r.FindHatedRaceValue(0); }, 55},
        {"weapon slots, empty key", [&] { return r.GetWeaponSlotCount(0, 0x4000); }, 4},
        {"weapon slots, fighter", [&] { return r.GetWeaponSlotCount(2, 0x4000); }, 3},
        {"weapon slots, fighter again", [&] { return r.GetWeaponSlotCount(2, 0x4000); }, 3},
        {"weapon slots, kit", [&] { return r.GetWeaponSlotCount(2, 0x1); }, 2},
        {"weapon slots, no row", [&] { return r.GetWeaponSlotCount(1, 0x4000); }, 0},
        {"weapon slots, fighter after others", [&] { return r.GetWeaponSlotCount(2, 0x4000); }, 3},
        {"intelligence 18 is row 18", [&] { return r.GetIntModifier(smart); }, 218},
        {"intelligence, column 2", [&] { return r.GetIntModifier2(smart); }, 318},
        {"no item", [&] { return r.GetItemExclusion(nullptr); }, 0},
        {"exclusive item", [&] { return r.GetItemExclusion(&ring); }, 1},
        {"item without a number", [&] { return r.GetItemExclusion(&other); }, 0},
        {"raise dead, highest part", [&] { return r.GetRaiseDeadCost(Type(7), Levels(5, 3)); }, 500},
        {"raise dead, level 0", [&] { return r.GetRaiseDeadCost(Type(7), Levels(0, 0)); }, -7},
        {"raise dead, class 0", [&] { return r.GetRaiseDeadCost(Type(0), Levels(9)); }, 900},
        {"price, reputation 10, charisma 12", [&] { return price(12, 10, 200); }, 180},
        {"price, reputation 1, charisma 18", [&] { return price(18, 1, 200); }, 210},
        {"price product wraps", [&] { return price(12, 10, 100000000); }, 4100654},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.query(), c.nExpected) << c.pszWhat;

    int32_t nFirst = -1, nSecond = -1;
    EXPECT_FALSE(r.IsContingencyCondition(nFirst, nSecond, 1));
    EXPECT_EQ(nFirst, 3);
    EXPECT_EQ(nSecond, 0);
    EXPECT_TRUE(r.IsContingencyCondition(nFirst, nSecond, 0));
    EXPECT_TRUE(r.IsContingencyTarget(nFirst, nSecond, 0));
    EXPECT_EQ(nFirst, 4);
    EXPECT_EQ(nSecond, 5);
    int32_t n1 = 0, n2 = 0, n3 = 0;
    r.GetIntoxicationModifier(18, n1, n2, n3);  // row index 17
    EXPECT_EQ(n1, 118);
    EXPECT_EQ(n2, 218);
    EXPECT_EQ(n3, 318);
}

TEST_F(CharacterRulesTest, ProficiencyEntrySetsTheDotTokens)
{
    std::vector<tlk_writer::Entry> strings(32121, tlk_writer::Entry(1, ""));
    for (int i = 0; i < 5; i++)
        strings[size_t(32116 + i)] = {1, std::string(size_t(i + 1), '*')};
    tlk_writer::Bytes bytes = tlk_writer::MakeTalkFile(strings);
    m_dir.WriteFile("install/dialog.tlk", std::string(bytes.begin(), bytes.end()));
    Start();
    Rules().GetWeaponProficiencyEntry(1);
    CString strText = "<DOTS1>|<DOTS5>";
    m_pApp->GetTlkTable().ReplaceTokens(strText, TLK_FLAG_TOKENS);
    EXPECT_EQ(strText, "*|*****");
}

#include "game/character_tables.h"

namespace character_tables {

Row Levels(int nCount)
{
    Row columns;
    for (int i = 1; i <= nCount; i++)
        columns.push_back(std::to_string(i));
    return columns;
}

std::string SaveTable(const int bases[5])
{
    static const char* kKinds[] = {"DEATH", "WANDS", "POLY", "BREATH", "SPELL"};
    std::vector<Row> rows;
    for (int k = 0; k < 5; k++) {
        Row row = {kKinds[k]};
        for (int level = 1; level <= 20; level++)
            row.push_back(std::to_string(bases[k] - level));
        rows.push_back(row);
    }
    return TwoDA("0", Levels(20), rows);
}

std::string Thac0Table()
{
    const std::pair<const char*, int> bases[] = {{"FIGHTER", 21}, {"MAGE", 24}, {"THIEF", 23}, {"CLERIC", 22},
                                                 {"MONK", 10}};
    std::vector<Row> rows;
    for (const auto& base : bases) {
        Row row = {base.first};
        for (int level = 1; level <= 20; level++)
            row.push_back(std::to_string(base.second - level));
        rows.push_back(row);
    }
    return TwoDA("20", Levels(20), rows);
}

std::string BackstabTable()
{
    Row thief = {"THIEF"}, assassin = {"ASSASIN"}, fighter = {"FIGHTER"};
    for (int level = 1; level <= 20; level++) {
        thief.push_back(std::to_string(1 + (level + 3) / 4));
        assassin.push_back(std::to_string(2 + (level + 3) / 4));
        fighter.push_back("0");
    }
    return TwoDA("1", Levels(20), {thief, assassin, fighter});
}

std::string HitPointTable(const std::string& sides, int nFixedFrom, const std::string& fixed)
{
    std::vector<Row> rows;
    for (int level = 1; level <= 12; level++) {
        if (level >= nFixedFrom)
            rows.push_back({std::to_string(level), "0", "0", fixed});
        else
            rows.push_back({std::to_string(level), sides, "1", "0"});
    }
    return TwoDA("0", {"SIDES", "ROLLS", "MODIFIER"}, rows);
}

std::string ConBonusTable()
{
    std::vector<Row> rows;
    for (int con = 1; con <= 25; con++) {
        int nWarrior = con >= 15 ? con - 14 : 0;
        int nOther = con >= 17 ? 2 : con == 16 ? 1 : 0;
        int nMinRoll = con >= 20 ? con - 19 : 0;
        rows.push_back({std::to_string(con), std::to_string(nWarrior), std::to_string(nOther),
                        std::to_string(nMinRoll), "0", std::to_string(100 + con)});
    }
    return TwoDA("0", {"WARRIOR", "OTHER", "MIN_ROLL", "REGEN", "FATIGUE"}, rows);
}

std::string IndexedTable(int nFirst, int nRows, int nColumns)
{
    Row columns;
    for (int c = 0; c < nColumns; c++)
        columns.push_back("C" + std::to_string(c));
    std::vector<Row> rows;
    for (int r = 0; r < nRows; r++) {
        Row row = {std::to_string(nFirst + r)};
        for (int c = 0; c < nColumns; c++)
            row.push_back(std::to_string((c + 1) * 100 + nFirst + r));
        rows.push_back(row);
    }
    return TwoDA("0", columns, rows);
}

std::string AutoPickTable()
{
    std::vector<Row> rows;
    for (int y = 0; y < 3; y++) {
        Row row = {std::to_string(y)};
        for (int x = 0; x < 9; x++)
            row.push_back("APL" + std::to_string(x + 1) + "R" + std::to_string(y));
        rows.push_back(row);
    }
    return TwoDA("NOPICK", Levels(9), rows);
}

std::vector<Table> Tables()
{
    static const int kSaveWar[5] = {25, 18, 17, 20, 17}, kSaveWiz[5] = {14, 11, 13, 15, 12},
                     kSavePrs[5] = {10, 14, 13, 16, 15}, kSaveRog[5] = {13, 14, 12, 16, 15},
                     kSaveMonk[5] = {12, 13, 12, 14, 14};
    const Row skills = {"PICK_POCKETS",    "OPEN_LOCKS",      "FIND_TRAPS", "MOVE_SILENTLY",
                        "HIDE_IN_SHADOWS", "DETECT_ILLUSION", "SET_TRAPS"};
    return {
        {"LUNumAb.2da", TwoDA("0", {"FIRST_LEVEL", "RATE", "CHANGE_LEVEL", "NEW_RATE"},
                              {{"FIGHTER", "21", "0.5", "30", "1"},
                               {"MAGE", "21", "0.34", "40", "0.34"},
                               {"THIEF", "1", "30", "99", "30"},
                               {"CLERIC", "-1", "1", "-1", "1"},
                               {"MULTI2FIGHTER", "21", "0.5", "99", "0.5"},
                               {"MULTI2MAGE", "18", "1", "99", "1"}})},
        {"Profs.2da", TwoDA("0", {"FIRST_LEVEL", "RATE"},
                            {{"FIGHTER", "4", "3"}, {"MAGE", "1", "0"}, {"THIEF", "2", "4"},
                             {"FIGHTER_MAGE", "3", "2"}, {"MAGE_THIEF", "2", "5"}})},
        {"LUAbbr.2da", TwoDA("*", {"ABBREV"}, {{"FIGHTER", "FI"}, {"MAGE", "*"}, {"THIEF", "TH"}})},
        {"LUFI.2da", TwoDA("*", {"KEY", "RESREF", "A", "B", "C", "D", "E", "F", "G"},
                           {{"0", "GA_ONE", "LUSPL1", "1", "2", "3", "4", "E1", "F1", "G1"},
                            {"1", "GA_TWO", "LUSPL2", "x", "5", "6", "7", "E2", "F2", "G2"},
                            {"2", "*", "LUSPL3", "9", "9", "9", "9", "E3", "F3", "G3"},
                            {"3", "GA_FOUR", "LUSPL4", "8", "8", "8", "8", "E4", "F4", "G4"}})},
        {"LUTH.2da", TwoDA("*", {"KEY", "RESREF"}, {{"0", "*", "LUSPL5"}})},
        {"HPCLASS.2da", TwoDA("*", {"TABLE"},
                              {{"FIGHTER", "VIGWAR"}, {"MAGE", "VIGWIZ"}, {"THIEF", "VIGROG"}, {"CLERIC", "VIGPRS"},
                               {"BERSERKER", "VIGBRS"}})},
        {"VIGWAR.2da", HitPointTable("10", 10, "3")},
        {"VIGBRS.2da", HitPointTable("12", 10, "4")},
        {"VIGWIZ.2da", HitPointTable("4", 10, "2")},
        {"VIGROG.2da", HitPointTable("6", 11, "2")},
        {"VIGPRS.2da", HitPointTable("0", 10, "2")},
        {"HPCONBon.2da", ConBonusTable()},
        {"StrtGold.2da", TwoDA("0", {"SIDES", "ROLLS", "MODIFIER", "MULTIPLIER"},
                               {{"FIGHTER", "0", "2", "5", "10"}, {"THIEF", "6", "2", "0", "10"}})},
        {"SaveWar.2da", SaveTable(kSaveWar)},
        {"SaveWiz.2da", SaveTable(kSaveWiz)},
        {"SavePrs.2da", SaveTable(kSavePrs)},
        {"SaveRog.2da", SaveTable(kSaveRog)},
        {"SaveMONK.2da", SaveTable(kSaveMonk)},
        {"SaveCnDH.2da", TwoDA("0", {"17", "18", "19"}, {{"SPELL", "3", "5", "15"}, {"DEATH", "1", "2", "3"}})},
        {"SaveCnG.2da", TwoDA("0", {"18"}, {{"SPELL", "4"}})},
        {"THAC0.2da", Thac0Table()},
        {"Backstab.2da", BackstabTable()},
        {"SKillRac.2da", TwoDA("0", skills,
                               {{"HUMAN", "0", "0", "0", "0", "0", "0", "0"},
                                {"ELF", "5", "-5", "0", "5", "10", "0", "0"},
                                {"DWARF", "0", "10", "x", "0", "0", "0", "0"}})},
        {"SkillDex.2da", TwoDA("0", skills,
                               {{"16", "0", "0", "0", "0", "0", "0", "0"},
                                {"18", "10", "5", "5", "10", "10", "0", "0"}})},
        {"MxSplPrs.2da", TwoDA("0", Levels(7), {{"1", "1", "0"}, {"5", "3", "3", "1"}})},
        {"MxSplDru.2da", TwoDA("0", Levels(7), {{"1", "2"}})},
        {"MxSplPal.2da", TwoDA("0", Levels(4), {{"9", "1"}})},
        {"MxSplRan.2da", TwoDA("0", Levels(3), {{"8", "1"}, {"9", "3"}})},
        {"MxSplWIS.2da", TwoDA("0", Levels(7), {{"16", "1"}, {"18", "2", "2", "1", "1"}})},
        {"MxSplWiz.2da", TwoDA("0", Levels(9), {{"5", "4", "2", "1"}})},
        {"MxSplSRC.2da", TwoDA("0", Levels(9), {{"5", "5", "3"}})},
        {"MXSPLDD.2da", TwoDA("0", Levels(9), {{"5", "6", "x"}})},
        {"MxSplBrd.2da", TwoDA("0", Levels(6), {{"5", "2", "1"}})},
        {"XPLevel.2da", TwoDA("", Levels(10),
                              {{"THIEF", "0", "1250", "2500", "5000", "10000", "20000", "40000", "70000", "-1",
                                "200000"},
                               {"FIGHTER", "0", "2000", "4000", "8000", "16000", "32000", "64000", "125000",
                                "250000", "500000"},
                               {"MAGE", "0", "2500", "5000"}})},
        {"SPELLS.2da", TwoDA("0", {"-1", "1", "2"}, {{"PRIEST", "7", "11", "x"}})},
        {"xpcap.2da", TwoDA("0", {"VALUE"}, {{"FIGHTER", "3000000"}, {"MAGE", "-1"}, {"THIEF", "100000"}})},
        {"Lore.2da", TwoDA("0", {"RATE"},
                           {{"FIGHTER", "1"}, {"MAGE", "3"}, {"THIEF", "2"}, {"BARD", "1"}, {"CLERIC", "-2"}})},
        {"LoreBon.2da", TwoDA("0", {"VALUE"}, {{"16", "5"}, {"18", "10"}})},
        {"SplAutoP.2da", AutoPickTable()},
        {"DualClas.2da", TwoDA("0", {"FIGHTER", "CLERIC", "MAGE", "THIEF", "DRUID", "RANGER", "SORCERER", "MONK"},
                               {{"FIGHTER", "0", "1", "1", "1", "0", "0", "0", "0"},
                                {"MAGE", "0", "0", "0", "0", "0", "0", "0", "0"},
                                {"THIEF", "x", "1", "257", "0", "0", "0", "0", "0"},
                                {"BERSERKER", "0", "0", "0", "0", "0", "0", "0", "0"}})},
        {"HateRace.2da", TwoDA("55", {"VALUE", "RACE", "TEXT"},
                               {{"0", "101", "7", "1001"}, {"1", "102", "x", "1002"}, {"2", "103", "300", "1003"}})},
        {"NUMWSLOT.2da", TwoDA("0", {"SLOTS"}, {{"FIGHTER", "3"}, {"THIEF", "2"}, {"BERSERKER", "2x"}})},
        {"ContCond.2da", TwoDA("0", {"A", "B"}, {{"0", "1", "2"}, {"1", "3", "0"}})},
        {"ContTarg.2da", TwoDA("0", {"A", "B"}, {{"0", "4", "5"}})},
        {"IntoxCON.2da", IndexedTable(1, 25, 3)},
        {"INTMOD.2da", IndexedTable(0, 26, 3)},
        {"itemexcl.2da", TwoDA("0", {"VALUE"}, {{"OSRING01", "1"}, {"OSRING02", "x"}})},
        {"RaisDead.2da", TwoDA("-7", {"COST"}, {{"1", "100"}, {"2", "200"}, {"3", "300"}, {"4", "400"},
                                                {"5", "500"}, {"6", "600"}, {"7", "700"}, {"8", "800"},
                                                {"9", "900"}})},
        {"REPMODST.2da", OneRow(20, [](int r) { return 100 + (10 - r) * 5; })},
        {"CHRMODST.2da", OneRow(25, [](int c) { return (12 - c) * 5 - 10; })},
    };
}

}  // namespace character_tables

namespace rule_tables {

std::vector<Table> CharacterTables()
{
    return character_tables::Tables();
}

}  // namespace rule_tables

#include "game/rule_tables.h"

#include <cstdio>

namespace rule_tables {

std::string TwoDA(const std::string& strDefault, const Row& columns, const std::vector<Row>& rows)
{
    std::string text = "2DA V1.0\n" + strDefault + "\n   ";
    for (const std::string& column : columns)
        text += " " + column;
    text += "\n";
    for (const Row& row : rows) {
        for (size_t i = 0; i < row.size(); i++)
            text += (i == 0 ? "" : " ") + row[i];
        text += "\n";
    }
    return text;
}

std::string Ids(const std::vector<std::pair<int, std::string>>& entries)
{
    std::string text = "IDS V1.0\n";
    for (const auto& entry : entries)
        text += std::to_string(entry.first) + " " + entry.second + "\n";
    return text;
}

std::string KitList(int nRows)
{
    std::vector<Row> rows;
    for (int i = 0; i < nRows; i++) {
        std::string n = std::to_string(i);
        // The kit value of the row, hexadecimal: the row number with 0x4000.
        char szKit[16];
        snprintf(szKit, sizeof(szKit), "0x%08X", 0x4000 + i);
        rows.push_back({n, i == 0 ? "NOKIT" : "KIT" + n, "0", "0", "0", i == 0 ? "*" : "KAB" + n,
                        std::to_string(100 + i), "0", i == 0 ? "0" : std::to_string(i % 4 + 1), szKit});
    }
    return TwoDA("*", {"ROWNAME", "LOWER", "MIXED", "HELP", "ABILITIES", "PROFICIENCY", "UNUSABLE", "CLASS", "KITIDS"},
                 rows);
}

std::string KitAbilities(int nKit)
{
    return TwoDA("*", {"1"}, {{"ABILITY", "KAB" + std::to_string(nKit) + "CELL"}});
}

std::string WeaponProficiencies()
{
    Row columns, longsword = {"LONGSWORD"}, dagger = {"DAGGER"};
    for (int i = 0; i < 53; i++) {
        columns.push_back("C" + std::to_string(i));
        std::string value = i == 0 ? "89" : i == 4 ? "5" : i == 6 ? "2" : i == 29 ? "3" : i == 11 ? "1" : "0";
        longsword.push_back(value);
        dagger.push_back(i == 0 ? "90" : "0");
    }
    return TwoDA("0", columns, {longsword, dagger});
}

std::string WildMagicLevels(int nSpellLevel, int nChange)
{
    Row columns;
    std::vector<Row> rows;
    for (int i = 0; i < 20; i++)
        columns.push_back(std::to_string(i + 1));
    for (int nRow = 1; nRow <= 9; nRow++) {
        Row row = {std::to_string(nRow)};
        for (int i = 0; i < 20; i++)
            row.push_back(std::to_string(nRow == nSpellLevel ? nChange : 0));
        rows.push_back(row);
    }
    return TwoDA("0", columns, rows);
}

std::vector<Table> FixtureSet()
{
    std::vector<Table> set = {
        {"STARTARE.2da", TwoDA("*", {"VALUE"},
                               {{"START_AREA", "OSTAR1"}, {"START_XPOS", "310"}, {"START_YPOS", "420"},
                                {"START_AREA_TUTORIAL", "OSTUT2"}, {"START_XPOS_TUTORIAL", "11"},
                                {"START_YPOS_TUTORIAL", "12"}, {"START_AREA_MP", "ostmpboard"},
                                {"START_YPOS_MP", "33"}, {"START_XP", "90500"}, {"START_XP_CAP", "170500"}})},
        {"STARTPOS.2da", TwoDA("*", {"1", "2", "3", "4", "5", "6"},
                               {{"START_XPOS", "101", "102", "103", "104", "105", "106"},
                                {"START_YPOS", "201", "202", "203", "204", "205", "206"},
                                {"START_XPOS_MP", "501", "502", "503", "504", "505", "x"}})},
        {"repstart.2da", TwoDA("0", {"VALUE"}, {{"L_G", "12"}, {"N_N", "10"}, {"C_E", "300"}})},
        {"FAMILIAR.2da", TwoDA("*", {"FAMILIAR"}, {{"L_G", "famlg"}, {"N_N", "FAMNN"}})},
        {"TDMPARTY.2da", TwoDA("*", {"CHAR"}, {{"0", "TDMCH0"}, {"5", "TDMCH5"}})},
        {"BANTTIMG.2da", TwoDA("0", {"VALUE"},
                               {{"FREQUENCY", "0"}, {"PROBABILITY", "40"}, {"REPLAYDELAY", "-5"},
                                {"SPECIALPROBABILITY", "30"}})},
        {"DONARUMR.2da", TwoDA("0", {"CHANCE"}, {{"RUMOR", "30"}})},
        {"BntyChnc.2da", TwoDA("0", {"VALUE"}, {{"1", "35"}, {"2", "x"}})},
        {"thiefskl.2da", TwoDA("0", {"START_POINTS", "LEVEL_POINTS"},
                               {{"THIEF", "40", "20"}, {"BARD", "20", "15"}, {"FIGHTER_THIEF", "30", "15"}})},
        {"thiefscl.2da", TwoDA("0", {"THIEF", "FIGHTER", "BARD", "FIGHTER_THIEF"},
                               {{"PICK_POCKETS", "100", "-20", "50", "45"},
                                {"FIND_TRAPS", "10", "60", "0", "5"},
                                {"HIDE_IN_SHADOWS", "-20", "-20", "-20", "-20"}})},
        {"clasiskl.2da", TwoDA("0", {"THIEF", "BARD"}, {{"OPEN_LOCKS", "25", "5"}})},
        {"SkillBrd.2da", TwoDA("*", {"PICK_POCKETS"}, {{"1", "10"}, {"2", "x"}, {"3", "300"}})},
        {"SkillRng.2da", TwoDA("*", {"MOVE_SILENTLY"}, {{"3", "30"}})},
        {"TRAPLIMT.2da", TwoDA("0", {"LIMIT"}, {{"THIEF", "7"}, {"FIGHTER", "2"}, {"BARD", "1"}})},
        {"SUMMLIMT.2da", TwoDA("0", {"LIMIT"}, {{"NORMAL", "5"}, {"CELESTIAL", "1"}})},
        {"STYLBONU.2da",
         TwoDA("0", {"DAMAGE_RIGHT", "DAMAGE_LEFT", "THAC0_RIGHT", "THAC0_LEFT", "AC_BASE", "AC_MISSILE", "SPEED",
                     "CRITICALROLL"},
               {{"SINGLEWEAPON-2", "1", "2", "3", "4", "5", "6", "7", "8"},
                {"TWOHANDED-3", "11", "12", "13", "14", "15", "16", "17", "18"}})},
        {"clasTHAC.2da", TwoDA("0", {"THIEF", "FIGHTER"}, {{"BONUS", "1", "3"}})},
        {"RACETHAC.2da", TwoDA("0", {"HUMAN", "ELF"}, {{"1", "2", "-1"}})},
        {"CLSWPBON.2da", TwoDA("*", {"GETS_PROF_APR", "UNARMED_DIVISOR", "ZERO_SKILL_THAC0"},
                               {{"MONK", "0", "3", "2"}, {"FIGHTER", "1", "x", "-4"}})},
        {"MONKFIST.2da", TwoDA("*", {"FIST"}, {{"1", "KNUCK1"}, {"2", "KNUCK2"}})},
        {"EXTSPEED.2da", TwoDA("*", {"SPEED"}, {{"28672", "9"}})},
        {"CLASCOLR.2da", TwoDA("7", {"FIGHTER", "MAGE"},
                               {{"METAL", "21", "41"}, {"MINOR_CLOTH", "22", "42"}, {"MAIN_CLOTH", "23", "43"},
                                {"LEATHER", "24", "44"}, {"ARMOR", "25", "45"}})},
        {"RACECOLR.2da", TwoDA("0", {"HUMAN"}, {{"SKIN", "31"}, {"HAIR", "288"}})},
        {"RACETEXT.2da", TwoDA("-1", {"ID", "TEXT1", "TEXT", "NAME"},
                               {{"BADROW", "x", "9", "9", "9"}, {"HUMAN", "1", "101", "102", "103"},
                                {"ELF", "2", "201", "202", "203"}})},
        {"HIDESPL.2da", TwoDA("*", {"IS_HIDDEN", "IS_FINAL"}, {{"SPWI101", "1", "0"}, {"SPPR101", "0", "1"}})},
        {"CLSRCREQ.2da", TwoDA("0", {"HUMAN", "ELF"}, {{"MAGE", "1", "1"}, {"MONK", "1", "0"}})},
        {"Alignmnt.2da", TwoDA("*", {"L_G", "N_N"}, {{"FIGHTER", "1", "0"}, {"PALADIN", "1", "x"}})},
        {"AbDCScRq.2da", TwoDA("0", {"MIN_STR", "MIN_DEX", "MIN_CON", "MIN_INT", "MIN_WIS", "MIN_CHR"},
                               {{"FIGHTER", "15", "0", "0", "0", "0", "0"}})},
        {"AbDCDsRq.2da", TwoDA("0", {"MIN_STR", "MIN_DEX", "MIN_CON", "MIN_INT", "MIN_WIS", "MIN_CHR"},
                               {{"THIEF", "0", "17", "0", "0", "0", "3"}})},
        {"CHARSND.2da", TwoDA("0", {"FEMALE", "MALE"}, {{"0", "10", "20"}, {"1", "11", "21"}})},
        {"CSOUND.2da", TwoDA("", {"SLOT"}, {{"0", "!SEL"}, {"1", "ATK"}, {"2", "*"}})},
        {"ScrpDesc.2da", TwoDA("0", {"TITLE", "DESCRIPTION"},
                               {{"WTASIGHT", "300", "301"}, {"BADSCRPT", "-1", "5"}, {"CUSTOM", "310", "311"}})},
        {"StatDesc.2da", TwoDA("0", {"DESCRIPTION"}, {{"12", "320"}})},
        {"MoviDesc.2da", TwoDA("0", {"DESCRIPTION"}, {{"INTRO", "330"}})},
        {"SpelDesc.2da", TwoDA("0", {"DESCRIPTION"}, {{"SPWI101", "340"}})},
        {"ITEMTYPE.2da", TwoDA("*", {"TAKESOUND", "DROPSOUND", "SLOT"}, {{"12", "gam_t12", "GAM_D12", "3"}})},
        {"ITEM_USE.2da", TwoDA("7", {"USER", "STRREF", "FLAG"}, {{"HALBERD", "ORVANTH", "400", "1"}})},
        {"SLTSTEAL.2da", TwoDA("9", {"STEAL"}, {{"A", "1"}, {"B", "0"}, {"C", "5"}})},
        {"RepTxt.2da", TwoDA("0", {"STRREF"}, {{"0", "350"}, {"1", "351"}})},
        {"TOOLTIP.2da", TwoDA("-1", {"1", "2"}, {{"SPWI101", "360", "361"}})},
        {"SndResRf.2da", TwoDA("*", {"ENVIRONMENT"},
                               {{"CAVE", "DEEPCAVE"}, {"HALL", "BIGHALL"}, {"NOWHERE", "UNKNOWN"}})},
        {"SndEnvrn.2da", TwoDA("*", {"ENVIRONMENT", "DAMPING", "DECAY", "VOLUME", "REVERB_LEVEL"},
                               {{"DEEPCAVE", "40", "-0.5", "0", "0.5", "2.5"},
                                {"BIGHALL", "-1", "0.25", "250", "1", "0.75"}})},
        {"LOADHINT.2da", TwoDA("0", {"STRREF"}, {{"0", "370"}, {"1", "371"}, {"2", "372"}})},
        {"LOADH25.2da", TwoDA("0", {"STRREF"}, {{"0", "380"}, {"1", "381"}})},
        {"NPCLevel.2da", TwoDA("0", {"LEVEL"}, {{"ORVANTH", "3"}})},
        {"NPCLvl25.2da", TwoDA("0", {"LEVEL"}, {{"ORVANTH", "9"}})},
        {"PDIALOG.2da", TwoDA("***", {"POST_DIALOG_FILE", "JOIN_DIALOG_FILE", "DREAM_SCRIPT_FILE", "25JOIN_DIALOG_FILE"},
                              {{"ORVANTH", "ORVANP", "ORVANJ", "ORVAND", "ORVAN25J"}})},
        {"INTERDIA.2da", TwoDA("NONE", {"FILE", "25FILE"}, {{"ORVANTH", "BORVAN", "B25ORVAN"}})},
        {"MVESND.2da", TwoDA("*", {"OVERRIDE"}, {{"SNDMOVIE", "MOVSND"}, {"MUTEMOV", "*"}})},
        {"KitList.2da", KitList(5)},
        {"EXTANIM.2da",
         TwoDA("*", {"ARMOR_MAX_CODE", "CAN_LIE_DOWN", "DETECTED_BY_INFRAVISION", "DOUBLE_BLIT", "EQUIP_HELMET",
                     "SPLIT_BAMS", "COLOR_BLOOD", "COLOR_CHUNKS", "FALSE_COLOR", "HEIGHT_CODE", "HEIGHT_CODE_HELMET",
                     "HEIGHT_CODE_SHIELD", "SND_FREQ", "PERSONAL_SPACE", "RESREF", "RESREF_PAPERDOLL",
                     "RESREF_ARMORBASE", "RESREF_ARMORSPECIFIC", "RESREF_SHADOW"},
               {{"28672", "4", "1", "0", "1", "0", "1", "300", "47", "1", "NONE", "none", "WP", "9", "3", "ORVA",
                 "NONE", "L", "H", "ORVSHD"},
                {"28673", "2", "0", "1", "0", "1", "0", "1", "2", "0", "HX", "HY", "HZ", "5", "2", "AB", "CD", "EF",
                 "GH", "IJ"}})},
        {"CLASTEXT.2da", TwoDA("-1", {"CLASSID", "KIT", "LOWER", "TEXT", "MIXED", "X", "FLAG", "T2", "T3", "LAST"},
                               {{"MAGE", "1", "16384", "1000", "1001", "1002", "0", "0", "1003", "1004", "0"},
                                {"FIGHTER", "2", "16384", "2000", "2001", "2002", "0", "0", "2003", "2004", "0"},
                                {"BERSERKER", "2", "1", "2100", "2101", "2102", "0", "0", "2103", "2104", "0"},
                                {"KITFIVE", "2", "5", "2500", "2501", "2502", "0", "0", "2503", "2504", "0"},
                                {"FIGHTER_SP", "2", "16384", "2900", "2901", "2902", "0", "1", "2903", "2904", "0"},
                                {"THIEF", "4", "16384", "4000", "4001", "4002", "0", "0", "4003", "4004", "0"},
                                {"ABJURER", "1", "64", "1100", "1101", "1102", "0", "0", "1103", "1104", "0"}})},
        {"MGSRCREQ.2da", TwoDA("0", {"SCHOOL", "HUMAN", "ELF"},
                               {{"0x00004000", "MAGE", "0", "1"}, {"0x00000040", "ABJURER", "1", "0"}})},
        {"KitTable.2da", TwoDA("*", {"HUMAN", "ELF"}, {{"T7201", "RKHUMAN", "RKELF"}})},
        {"RKHUMAN.2da", TwoDA("0", {"KIT"}, {{"0", "1"}})},
        {"RKELF.2da", TwoDA("0", {"KIT"}, {{"0", "0"}})},
        {"WeapProf.2da", WeaponProficiencies()},
        // The same table as the installation's script tables write.
        {"NoDecode.ids", install_writer::ScriptTableText("NoDecode")},
    };
    for (int i = 1; i < 5; i++)
        set.push_back({"KAB" + std::to_string(i) + ".2da", KitAbilities(i)});
    for (Table& table : CharacterTables())
        set.push_back(std::move(table));
    return set;
}

}  // namespace rule_tables

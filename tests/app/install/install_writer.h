#pragma once

// Writes a small installation that the program starts in: the key file and
// one archive with the 2DA and SQL resources that start-up reads, a talk
// table, and the shader sources as override files. Everything is written
// with the project's own fixture writers, so the installation holds nothing
// but what this file spells out.
//
//   <root>/mesoth.key          one archive, the resources below
//   <root>/data/startup.bif    schema.sql, VSRA.sql, VSRA.gui, SONGLIST.2da, SNDCHANN.2da,
//                              SVTRIOBJ.ids, MPALETTE.bmp, locater.bam,
//                              OSTAR1.are (an area with one object of each kind),
//                              the script tables (ACTION.ids and the others of
//                              script_tables.h), OSTREL.bcs,
//                              the starting game: OSTREL.gam (StartingGame) and
//                              WORLDMAP.wmp (one page with the start area)
//                              the pointer: CURSORS.bam, CURSARW.bam, TOOLSCRL.bam,
//                              NOICON.bam, the font TOOLTIP.fnt (page TOOLTIP.bmp)
//                              and PAPER.wav (ui/pointer_cells.h),
//                              the start screen's (app/install/start_resources.h)
//                              the main game screen's GUIW.chu and GUIW10.chu,
//                              the spell screens' (app/install/spell_resources.h)
//   <root>/dialog.tlk          every string the program shows (kShownStrings)
//   <root>/override/*.glsl     copies of the shader sources
//   <root>/override/*.2da      the rule-table fixture set (and its .ids), MONTHS and YEARS

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/install/script_tables.h"
#include "area/ostar1_area.h"
#include "game/gam_writer.h"
#include "game/rule_tables.h"
#include "game/wmp_writer.h"
#include "resource/key_writer.h"
#include "resource/tlk_writer.h"
#include "video/bam_writer.h"
#include "video/mos_writer.h"

namespace install_writer {

constexpr uint16_t kType2DA = 1012;
constexpr uint16_t kTypeGui = 1026;
constexpr uint16_t kTypeSql = 1027;
constexpr uint16_t kTypeBmp = 1;
constexpr uint16_t kTypeBam = 1000;
constexpr uint16_t kTypeIds = 1008;
constexpr uint16_t kTypeBcs = 1007;
constexpr uint16_t kTypeGam = 1013;
constexpr uint16_t kTypeWmp = 1015;
constexpr uint16_t kTypePro = 1021;
constexpr uint16_t kTypeWav = 4;
constexpr uint16_t kTypeFnt = 1024;

// The pointer's animations, its tooltip font and sound.
void AddPointerResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);

// The main game screen's panel file, as "GUIW" and "GUIW10": the side
// panel (0), the portrait panel (1), the action bar (3) and the message
// window (4) with its text area (3) in the tooltip font.
Bytes WorldPanels();
constexpr uint16_t kTypeChu = 1002;

// The game a new game starts from: the clock at an hour past the start,
// chapter 1 and a stored location, no party yet (character generation
// makes it).
gam_writer::Game StartingGame();

std::vector<uint8_t> StartingWorldMap();

// The triggers whose object the game keeps when they fire.
const char kTriggerObjects[] =
    "IDS V1.0\n"
    "0x4021 StruckBy(O:Object*,I:Style*)\n"
    "0x4022 Slain(O:Object*)\n";

// The colour gradients: 66 rows of 12 colours at 24 bits, each row a ramp
// from dark to light of its own hue, so that rows 54 and 65 exist.
Bytes ColorGradients();

// The locator marker: one sequence of one 3 x 3 frame.
Bytes LocatorCells();
constexpr uint16_t kTypeArea = 1010;

const char kSongList[] =
    "2DA V1.0\n"
    "*\n"
    "        RESOURCE\n"
    "0       SILENCE\n";

// Every channel of the mixer at full ceiling.
std::string ChannelTable();

// The game database's own tables: the values that the menu scripts read,
// the quest mirror of the journal, the key bindings with their categories,
// each with a few rows of this installation, and the known multiplayer
// sessions (none).
const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS gui( key string, value integer );\n"
    "CREATE TABLE IF NOT EXISTS quests( id integer, state integer, chapter integer, time_recieved integer );\n"
    "CREATE TABLE IF NOT EXISTS journals_quests( journal_id integer, quest_id integer, quest_group integer, "
    "state integer, time_recieved integer, time_stamp string );\n"
    "CREATE TABLE IF NOT EXISTS keybinding_categories( id integer, ini_name string );\n"
    "CREATE TABLE IF NOT EXISTS keybindings( id integer, ini_name string, keybinding_category_id integer, "
    "default_binding integer, key string, binding integer );\n"
    "CREATE TABLE IF NOT EXISTS mp_sessions( id unique, name string, password string, description string, "
    "jid string, type integer, players integer, max_players integer, flags integer, port integer, "
    "updated_at integer );\n"
    // Quest 1 (the lantern of Harrowmere): an open entry and its finish.
    // Quest 2 (the salt road): two open entries of group 7 and one finished.
    "INSERT INTO quests( id, state, chapter, time_recieved ) VALUES( 1, 1, 0, 0 );\n"
    "INSERT INTO quests( id, state, chapter, time_recieved ) VALUES( 2, 0, 0, 0 );\n"
    "INSERT INTO journals_quests( journal_id, quest_id, quest_group, state, time_recieved, time_stamp ) "
    "VALUES( 20801, 1, 0, 0, 0, '' );\n"
    "INSERT INTO journals_quests( journal_id, quest_id, quest_group, state, time_recieved, time_stamp ) "
    "VALUES( 20802, 1, 0, 0, 0, '' );\n"
    "INSERT INTO journals_quests( journal_id, quest_id, quest_group, state, time_recieved, time_stamp ) "
    "VALUES( 20811, 2, 7, 0, 0, '' );\n"
    "INSERT INTO journals_quests( journal_id, quest_id, quest_group, state, time_recieved, time_stamp ) "
    "VALUES( 20812, 2, 7, 0, 0, '' );\n"
    "INSERT INTO journals_quests( journal_id, quest_id, quest_group, state, time_recieved, time_stamp ) "
    "VALUES( 20813, 2, 7, 0, 0, '' );\n"
    "INSERT INTO keybinding_categories( id, ini_name ) VALUES( 1, 'Keymap Party' );\n"
    "INSERT INTO keybinding_categories( id, ini_name ) VALUES( 2, 'Keymap View' );\n"
    "INSERT INTO keybindings( id, ini_name, keybinding_category_id, default_binding, key, binding ) "
    "VALUES( 1, 'Open Journal', 1, 106, '', 1 );\n"
    "INSERT INTO keybindings( id, ini_name, keybinding_category_id, default_binding, key, binding ) "
    "VALUES( 2, 'Toggle Lanterns', 2, 108, '', 1 );\n"
    "INSERT INTO keybindings( id, ini_name, keybinding_category_id, default_binding, key, binding ) "
    "VALUES( 3, 'Rest Party', 1, 114, '', 1 );\n"
    "INSERT INTO keybindings( id, ini_name, keybinding_category_id, default_binding, key, binding ) "
    "VALUES( 6, 'Open Wizard Spells', 1, 119, '', 1 );\n"
    "INSERT INTO keybindings( id, ini_name, keybinding_category_id, default_binding, key, binding ) "
    "VALUES( 7, 'Open Priest Spells', 1, 112, '', 1 );\n";

// The calendar: twelve months of 30 days and, between them, five single
// feast days (a year of 365 days), starting at hour 8 of the year 1342.
std::string MonthsTable();
const char kYearsTable[] =
    "2DA V1.0\n0\n   VALUE\n"
    "STARTTIME 2400\n"
    "STARTYEAR 1342\n"
    "NORMALDAYMONTHFORMAT 15981\n"
    "SPECIALDAYMONTHFORMAT 15982\n";

// The theme's functions: global( name, value ) keeps a value for the menus.
// The theme's settings and menu switching: global sets a gui value by key,
// goto makes the menu of that name current (the empty name: none), and
// %menu yields the current menu's id, -1 when none is set.
const char kThemeSql[] =
    "FUNCTION global UPDATE OR INSERT INTO gui SET key=$1, value=?2 WHERE key like $1;\n"
    "FUNCTION goto global('currentmenu', menus.name[$1].id);\n"
    "DEFINE menu AS gui.key['currentmenu'].value;\n";

// A theme without menus yet: the gui script is compiled into the menu tables.
const char kThemeGui[] = "\n";

// Every talk-table text the program can show today, by strref: the quit
// question and the texts of the multiplayer session and launch.
struct ShownString {
    uint32_t nStrref;
    const char* pszText;
};
constexpr ShownString kShownStrings[] = {
    {8856, "<NAME> cannot cast spells."},
    {8887, "<NAME> can cast spells again."},
    {10236, "The session was reset."},
    {10245, "Waiting for the other players."},
    {10246, "A player left the session."},
    {10689, "Travelled for <DURATION>."},
    {10690, "Rested for <DURATIONNOAND>."},
    {10697, "<GAMEDAYS> days"},
    {10698, "one day"},
    {10699, "and"},
    {10700, "a few hours"},
    {10701, "one hour"},
    {10959, "Something stirs."},
    {11359, "Journal"},
    {11360, "The map shows new places."},
    {15882, "A wanderer of the salt road."},
    {15980, "<DAYANDMONTH> <YEAR>, <HOUR>:<MINUTE>"},
    {15981, "<DAY> <MONTHNAME>"},
    {15982, "Feast of <MONTHNAME>"},
    {15990, "Thawmoon"}, {15991, "Seedmoon"}, {15992, "Rainmoon"}, {15993, "Bloommoon"},
    {15994, "Sunmoon"}, {15995, "Highmoon"}, {15996, "Harvestmoon"}, {15997, "Leafmoon"},
    {15998, "Mistmoon"}, {15999, "Frostmoon"}, {16000, "Deepmoon"}, {16001, "Yearsend"},
    {16002, "Greengrass"}, {16003, "Midsummer"}, {16004, "Highharvest"}, {16005, "Longnight"},
    {16006, "Lanternfeast"},
    {16321, "The game stands still."},
    {16322, "The game goes on."},
    {17572, "Gold gained"},
    {17573, "Gold lost"},
    {17574, "Experience gained"},
    {17575, "Experience lost"},
    {17576, "Item taken"},
    {17577, "Item given"},
    {19686, "Reputation rises"},
    {19687, "Reputation falls"},
    {20186, "Do you really want to quit?"},
    {20714, "Starting the game."},
    {20715, "Sending the game to the other players."},
    {20716, "Waiting for every player to be ready."},
    {20801, "The Lantern of Harrowmere\nThe keeper lost the lantern."},
    {20802, "The Lantern of Harrowmere\nThe lantern burns again."},
    {20811, "The Salt Road\nA caravan waits at the ford."},
    {20812, "The Salt Road\nThe caravan left without us."},
    {20813, "The Salt Road\nThe caravan reached the coast."},
    {20821, "b"},
    {20822, "A"},
    {20823, "a"},
    {20824, "\nThe first line is empty."},
    {33347, "A child of the marsh towns."},
    {61434, "An entry without words."},
};

// The highest strref of kShownStrings.
constexpr uint32_t LastShownStrref()
{
    uint32_t nLast = 0;
    for (const ShownString& shown : kShownStrings)
        nLast = shown.nStrref > nLast ? shown.nStrref : nLast;
    return nLast;
}

Bytes TextBytes(const std::string& text);

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// OSTAR1's layout: its 640 x 480 pixels as 10 x 8 tiles of one plain
// colour (blue in the low byte), and its search map of open ground,
// written into the override folder. The program's own installation has
// them; most tests do without.
constexpr uint16_t kGroundColumns = 10, kGroundRows = 8;
constexpr uint32_t kGroundColor = 0x2E8B3C;
bool WriteGroundLayout(const std::filesystem::path& overrideFolder);

bool CopyShaders(const std::filesystem::path& from, const std::filesystem::path& to);

// The rule tables that the game object loads at start-up.
bool WriteRuleTables(const std::filesystem::path& folder);

// Writes the installation into root (made when missing) and copies the
// .glsl files of glslFolder (when given) into its override folder. False,
// with the reason on stderr, when a file cannot be written.
bool WriteInstallation(const std::filesystem::path& root, const std::filesystem::path& glslFolder);

} // namespace install_writer

#pragma once

// Character generation's part of the generated installation: the panel
// file "GUICG", the creature "CHARBASE" every new character starts from,
// the portraits table of the database schema, and the texts the screen
// shows. Places in the 1024 x 768 layout:
//
//   panel 0   the main panel over the whole screen on OSTCGMN: the step
//             buttons 0-7 in a column at (20, 20 + 50n), the accept 8, back
//             11, import 13, cancel 15 and biography 16 buttons along
//             y 600 at x 20 + 140n, the portrait 12 at (600, 20) 120 x 180
//   1-24      the popups at (212, 184) 600 x 400 on OSTCGPOP (panel 11 on
//             OSTCGPOR): Done and Cancel on the bottom row at (20, 350) and
//             (160, 350), the help text at (20, 10) 560 x 60, the choice
//             toggles from (20, 100) in rows of eight (60 x 24, 70 apart,
//             30 down), edit fields at (20, 200) 300 x 24
//   25        the start panel on OSTCGPOP at the same place: rows 2-4 at
//             (20, 100 + 40n), buttons 18, 22, 24 and 25 along y 300

#include <cstdint>
#include <string>
#include <vector>

#include "app/install/start_resources.h"
#include "game/rule_tables.h"

namespace chargen_resources {

using start_resources::Place;

constexpr uint8_t kMainGrey = 0x28, kPopupGrey = 0x70, kPortraitGrey = 0x98;
// The portraits of each gender listed in the database.
constexpr const char* kMalePortraits[] = {"OSTCGM1", "OSTCGM2"};
constexpr const char* kFemalePortraits[] = {"OSTCGF1"};
// The table the portrait list reads, appended to the schema.
extern const char kPortraitSchema[];

Place PanelPlace(uint32_t nPanel);
// A control's place inside its panel; (0, 0, 0, 0) for none.
Place ControlPlace(uint32_t nPanel, uint32_t nControl);

// The racial-enemy table's rows and the race value of its first row (the
// next rows count up).
constexpr int kHatedRaceRows = 13;
constexpr int kFirstHatedRace = 110;
// The ability and racial-enemy rule tables.
std::vector<rule_tables::Table> CharGenTables();

void AddCharGenResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);
void AddCharGenStrings(std::vector<tlk_writer::Entry>& strings);

}  // namespace chargen_resources

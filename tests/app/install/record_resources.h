#pragma once

// The record screen's part of the generated installation: the panel file
// "GUIREC" (panels 0-24), the portraits of the two-member party, and the
// texts the sheet shows. Places in the 1024 x 768 layout:
//
//   panel 0   the side tabs at (0, 0) 50 x 400: tabs 0-8 down the side
//   panel 1   the portraits at (974, 0) 50 x 400, none placed
//   panel 2   the sheet at (112, 34) 800 x 700, no picture (the dimmed area
//             shows through): name 0x1000000E at (20, 20) 300 x 30, the
//             abilities 0x1000002F, 0x10000009-0x1000000D at (20, 60 + 30n)
//             60 x 24, the other labels beside them, the portrait 2 at
//             (400, 20) 120 x 180, the information text 45 at (20, 300)
//             500 x 380 with scroll bar 46, the record texts 53-56 at (560,
//             20 + 60n), the buttons in a column at x 650 from y 280
//   TOOLFONT  the screen's third font, as the start screen's
//   3-24      the popups at (312, 284) 400 x 200 over OSTPOPUP: a text area
//             at (20, 20) 360 x 120, buttons on the bottom row at x 0, 135,
//             270 (130 x 40)

#include <cstdint>
#include <vector>

#include "app/install/start_resources.h"
#include "game/gam_writer.h"
#include "ui/chu_writer.h"

namespace record_resources {

using start_resources::Place;

constexpr const char* kFirstName = "Cellar";
constexpr const char* kSecondName = "Keldrynna";
constexpr const char* kSecondPortrait = "OSTKELDM";
// The second portrait's colours: top and bottom rows of its ramp.
constexpr uint32_t kPortraitTop = 0x2080D0u, kPortraitBottom = 0x2080D0u;

Place PanelPlace(uint32_t nPanel);
// A button of the screens' panel files on OSTBUTN, with its disabled frame.
chu_writer::Control TextButton(uint32_t nId, const Place& p);
// A control's place inside its panel.
Place ControlPlace(uint32_t nPanel, uint32_t nControl);

// The starting game with two members: Cellar (a fighter) and Keldry (a
// fighter/mage/thief with 18/00 strength, dexterity 9 and a portrait).
gam_writer::Game TwoMemberGame();

void AddRecordResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);
void AddRecordStrings(std::vector<tlk_writer::Entry>& strings);

}  // namespace record_resources

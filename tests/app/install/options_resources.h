#pragma once

// The options screen's part of the generated installation: the panel file
// "GUIOPT" and the texts it shows. Its panels use the start screen's
// pictures; each page stands in a place of its own, so that a read-back
// frame tells which page shows.
//
//   panel 0   the side bar at (0, 0) 50 x 400: the world tab 0 at (5, 5)
//   panel 1   the portraits at (974, 0) 50 x 400, no portraits
//   panel 2   the main page in game, centred: (312, 84) 400 x 600 with
//             no picture (the veiled area shows through); buttons 5-11 in a column at x 100 from y 40 every
//             70 (200 x 40), the version label 0x1000000B at (20, 560)
//   3, 4, 5   the message pages at (312, 284) 400 x 200 over OSTPOPUP:
//             text 3 at (20, 20), buttons 0-2 at x 0, 135, 270 of y 150
//             (130 x 40)
//   6-10, 12  the settings pages, 400 x 200 over OSTPOPUP (places below):
//             confirm at (0, 150), cancel at (270, 150), the page buttons
//             at (135, 150) and (135, 100), help text and its scroll bar
//   11        the whole screen, with nothing on it (the block of panels)
//   13        the main page from the start screen, placed as panel 2:
//             buttons 7, 8, 9, 11 and 12 in the same column, the campaign
//             pictures 13 and 15 (one or the other) at (10, 20) and 14 at
//             (230, 20) (160 x 120, OSTCAMP)

#include <cstdint>
#include <vector>

#include "app/install/start_resources.h"

namespace options_resources {

using start_resources::Place;

Place PanelPlace(uint32_t nPanel);
// A control's place inside its panel.
Place ControlPlace(uint32_t nPanel, uint32_t nControl);
// A point of the panel's picture that no control covers, on the screen.
Place BarePoint(uint32_t nPanel);

void AddOptionsResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);
void AddOptionsStrings(std::vector<tlk_writer::Entry>& strings);

}  // namespace options_resources

#pragma once

// The connection screen's part of the generated installation: the panel
// file "GUICONN" and the texts its buttons show.
//
//   panel 0 at (0, 0) 1024 x 768, mosaic OSTBACK: host 0, back 1, join 2,
//     protocol 3 in a column at x 60 from y 200 every 60 (200 x 40)
//   panels 1, 5-8, 19-23 at (312, 184) 400 x 400 over OSTPOPUP, buttons
//     and fields 200 x 40 in two columns (x 0 and 200) at y 10 + 50 row:
//     1  toggles 0, 1, 3, buttons 2, 5, 6, 9, 10, caption label 7
//     5  address field 1, cancel 2, done 3, text 6
//     6  session name 0, player name 1, password 4, cancel 6, new game 10,
//        saved game 11, main-campaign save 15, caption label 13
//     7  cancel 0, done 1, password 2
//     8  players 3, name 5, cancel 6, done 7
//     19, 20, 22 text 0 and buttons 1 and 2 as their count; 21 buttons 1-3

#include <cstdint>
#include <vector>

#include "app/install/start_resources.h"

namespace connection_resources {

using start_resources::Place;

// A control of a panel as laid out in the file; control 0xFFFFFFFF names
// the panel itself.
Place ControlPlace(uint32_t nPanel, uint32_t nControl);

void AddConnectionResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);
void AddConnectionStrings(std::vector<tlk_writer::Entry>& strings);

}  // namespace connection_resources

#pragma once

// The multiplayer screen's part of the generated installation: the panel
// file "GUIMP" and the texts it shows. Panel 0 has no picture, so that the
// dimmed area shows through wherever no control stands:
//
//   panel 0 at (112, 84) 800 x 600; party row s at y 20 + 60 s:
//     ready toggle s        (10, row)   40 x 40   OSTBUTN
//     portrait 6 + s        (60, row)   40 x 40
//     player 12 + s         (110, row)  200 x 40  OSTBUTN, label 0x1000001E + s over it
//     character 18 + s      (320, row)  200 x 40  OSTBUTN, label 0x10000024 + s over it
//     chat 25 (10, 380) 500 x 120, its scroll bar 26 at (520, 380), edit 27 at (10, 510)
//     launch 28, permissions 29, leave 30, set-up 43 at x 560 from y 380 every 50
//   panels 1-8 at (312, 284) 400 x 200 over OSTPOPUP: the messages (5-7)
//     with text 0 and buttons 1 and 2; permissions (1) with kick buttons
//     0-5, chat 72, its scroll bar 73 and edit 74

#include <cstdint>
#include <vector>

#include "app/install/start_resources.h"

namespace mp_resources {

using start_resources::Place;

Place MainPanel();
// Controls of panel 0, in its coordinates.
Place ReadyToggle(uint32_t nSlot);
Place PlayerButton(uint32_t nSlot);
Place CharacterButton(uint32_t nSlot);
Place LaunchButton();
// A point of panel 0 that no control covers, on the screen; over the
// ground of the generated area when it is on screen.
Place BarePoint();

void AddMultiPlayerResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);
void AddMultiPlayerStrings(std::vector<tlk_writer::Entry>& strings);

}  // namespace mp_resources

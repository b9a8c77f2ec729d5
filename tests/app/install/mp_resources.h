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
//   panel 1 over panel 0, without a picture: kick buttons 0-5 and player
//     names at the foot, the permission toggles (cell OSTMPTG, five frames
//     of kToggleGrey) in seven columns to the right, join toggle 61,
//     buttons 62 and 63, chat 72, its scroll bar 73 and edit 74
//   panels 2-8 at (312, 284) 400 x 200 over OSTPOPUP: the messages (5-7)
//     with text 0 and buttons 1 and 2; import (2) with toggles 2-4, hot
//     spots 11-13 and text 14; character slot (3) 0, 3, 4; player choice
//     (4) 0-5, 6; details (8) button 1, texts 2 and 3, scroll bar 4
//   pictures: OSTPORTL 80 x 80 24-bit, its left half kPortraitLeft and its
//     right kPortraitRight; OSTPORTD 16-bit; NOPORTSM 8-bit in
//     kNoPortraitGrey

#include <cstdint>
#include <vector>

#include "app/install/start_resources.h"

namespace mp_resources {

using start_resources::Place;

inline constexpr uint8_t kToggleGrey[5] = {0x20, 0x40, 0x60, 0x80, 0xA0};
inline constexpr uint8_t kPortraitLeft = 0x50, kPortraitRight = 0xB0, kNoPortraitGrey = 0xE0;
inline constexpr char kLargePortrait[] = "OSTPORTL", kDeepPortrait[] = "OSTPORTD";
// Items named "Glaive" and "Fist wraps".
inline constexpr char kSlotItem[] = "OSTGLAV", kFistItem[] = "OSTWRAP";

Place MainPanel();
// Controls of panel 0, in its coordinates.
Place ReadyToggle(uint32_t nSlot);
Place PlayerButton(uint32_t nSlot);
Place CharacterButton(uint32_t nSlot);
Place LaunchButton();
Place Portrait(uint32_t nSlot);
// Panel 1, in its coordinates (it lies where panel 0 does).
Place KickButton(uint32_t nPlayerSlot);
uint32_t PermissionToggleId(uint32_t nColumn, uint32_t nPlayerSlot);
Place PermissionToggle(uint32_t nColumn, uint32_t nPlayerSlot);
// Panel 2, in its coordinates; the popups lie at PopupPlace.
Place ImportToggle(uint32_t nControl);
Place PopupPlace();
// A point of panel 0 that no control covers, on the screen; over the
// ground of the generated area when it is on screen.
Place BarePoint();

void AddMultiPlayerResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);
void AddMultiPlayerStrings(std::vector<tlk_writer::Entry>& strings);

}  // namespace mp_resources

#pragma once

// The level-up part of the record screen's panel file "GUIREC": the
// allotment controls of panels 3 (level-up), 7 (thief skills of a new
// class) and 15 (proficiencies of a new class), and their texts. Panel 3
// covers the sheet at (112, 34) 800 x 700; inside it:
//
//   text 110 at (20, 20) 340 x 120, buttons 0, 126, 125 on the row at y 150
//   proficiency row k (0-6) at y 20 + 40k: name 0x10000018 + k at x 400,
//             plus 2k + 1 at x 560, minus 2k + 2 at x 600 (30 x 30), stars
//             48 + 5k + s at x 640 + 30s (24 x 24)
//   skill row s (0-3) at y 220 + 40s: name 0x10000020 + s at x 20, value
//             0x1000002B + s at x 180, plus 17 + 2s at x 270, minus 18 + 2s
//             at x 310; scroll bar 109 at (360, 220)
//   points 0x10000024 at (400, 300), 0x10000025 at (20, 400); the labels
//             0x10000028, 0x1000005A, 0x1000006A, 0x1000007E from (400, 350)

#include <cstdint>
#include <vector>

#include "app/install/start_resources.h"
#include "resource/tlk_writer.h"
#include "ui/chu_writer.h"

namespace levelup_resources {

using start_resources::Place;

// Panel 8 stands at (312, 184) 400 x 420: its grid button n (0-24) at
// (20 + 44 (n % 5), 200 + 44 (n / 5)) 40 x 40, Done 29 at (280, 150).
Place ChoiceGridPlace(uint32_t nButton);
// Panel 16 stands there too: its toggle 2 + k (0-5) at (20, 200 + 32k)
// 300 x 28.
// The place of panels 3, 7, 8, 15 and 16.
Place AllotmentPanelPlace(uint32_t nPanel);
// A control's place inside panels 3, 7 or 15 (an empty place when the
// control is not one of these).
Place AllotmentControlPlace(uint32_t nPanel, uint32_t nControl);
void AddAllotmentControls(std::vector<chu_writer::Window>& windows);
void AddLevelUpStrings(std::vector<tlk_writer::Entry>& strings);

}  // namespace levelup_resources

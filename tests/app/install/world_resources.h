#pragma once

// The main game screen's modal panels in the generated installation's
// "GUIW" (install_writer.h has the rest), their pictures and sounds, and an
// item to loot. Every picture is one grey, so that a read-back frame tells
// what shows at a point.
//
//   panel 6   the console over the action bar (262, 708) 500 x 60: edit 0
//   panel 8   the container panel at (262, 600) 500 x 168:
//               container slots 0-5  (10 + 50c, 10 + 50r)  40 x 40, OSTSLOT
//               scroll bar 52        (160, 10)  12 x 90
//               picture 50           (180, 10)  60 x 60
//               looter slots 10-13   (260 + 50c, 10 + 50r) 40 x 40
//               scroll bar 53        (360, 10)  12 x 90
//               encumbrance 54       (380, 10)  100 x 20
//               close 51             (380, 40)  100 x 30
//               gold label 0x10000036 (380, 80) 100 x 20
//   panel 17  the death panel at (312, 284) 400 x 200: title 0xFFFFFFF,
//             load 1 at (20, 150), leave 2 at (220, 150), 160 x 30
//   panels 25, 26  the yes/no popup, placed and laid out as panel 17
//   panel 32  the ground-items bar (262, 560) 500 x 40: buttons 1-12, 40 x 40
//   panels 33, 34  the folded side panels' tabs at the bottom corners
//   OSTSLOT   the slots and buttons: four 40 x 40 frames (kSlotGrey first)
//   OSTGEM1   an item of category 0 whose icon IOSTGEM is kGemGrey

#include <cstdint>
#include <vector>

#include "app/install/start_resources.h"
#include "ui/chu_writer.h"

namespace world_resources {

using start_resources::Place;

constexpr uint8_t kSlotGrey = 0x2C;
constexpr uint8_t kGemGrey = 0xE0;
constexpr uint8_t kPictureGrey = 0x58;  // every container picture
constexpr char kGemItem[] = "OSTGEM1";

Place ContainerPanel();
Place ContainerControl(uint32_t nControl);  // in the panel's coordinates

// The panels above, for the world screen's panel file.
std::vector<chu_writer::Window> ModalPanels();
void AddWorldResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);

}  // namespace world_resources

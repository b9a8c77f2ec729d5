#pragma once

// The inventory screen's part of the generated installation: the panel
// file "GUIINV" (panels 0-9), items of our own with their icons, and the
// texts the screen shows. Places in the 1024 x 768 layout:
//
//   panel 0   the side tabs at (0, 0) 50 x 400: tabs 0-8 down the side
//   panel 1   the portraits at (974, 0) 50 x 400: portraits 0-5 at (5, 5 +
//             62n) 40 x 60
//   panel 2   the inventory at (112, 34) 800 x 700, no picture: the slots
//             40 x 40 (SlotPlace), the paperdoll 50 at (500, 150) 120 x 200,
//             the ground bar 66 at (420, 550) 12 x 90, the encumbrance 67
//             at (650, 20), the message area 64 at (20, 640) 500 x 50
//   3-9       the popups at (312, 284) 400 x 200 (panel 3: swatches 0-33 of 28
//             x 28 in rows of twelve; panel 5: done 4, ability 8 and use 9 on
//             the bottom row, icon 2 and picture 7; panel 6: abilities 1-3,
//             done 7 and cancel 10): message texts 3 at (20, 20)
//             360 x 120, buttons on the bottom row at x 0, 135, 270 (130 x
//             40); the split panel's icon 0 at (20, 20) 60 x 60, its count
//             edit 6 at (100, 30) 100 x 30, "+" 3 and "-" 4 at (220, 30) and
//             (270, 30) 40 x 30, cancel 1 and done 2 on the bottom row

#include <cstdint>
#include <vector>

#include "app/install/start_resources.h"

namespace inventory_resources {

using start_resources::Place;

// Items of the installation: arrows of a stack of 40, the gold pile, a
// blade, a seal whose header flag bit 0 keeps it from being thrown away, a
// potion of a stack of 10 and a bag.
constexpr const char* kArrows = "OSTARRW";
constexpr const char* kGold = "MISC07";
constexpr const char* kBlade = "OSTBLADE";
constexpr const char* kSeal = "OSTSEAL";
constexpr const char* kPotion = "OSTPOTN";
constexpr const char* kBag = "OSTBAG";
constexpr uint16_t kArrowStack = 40, kPotionStack = 10;
// The colour (0xRRGGBB) of each item's icon, all frames.
constexpr uint32_t kArrowColor = 0xD04020u, kGoldColor = 0xE0C020u, kBladeColor = 0x40A0E0u;
constexpr uint32_t kSealColor = 0x9040C0u, kPotionColor = 0x20C060u, kBagColor = 0x806040u;

Place PanelPlace(uint32_t nPanel);
// A control's place inside its panel (slots of panel 2 included).
Place ControlPlace(uint32_t nPanel, uint32_t nControl);

void AddInventoryResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);
void AddInventoryStrings(std::vector<tlk_writer::Entry>& strings);

}  // namespace inventory_resources

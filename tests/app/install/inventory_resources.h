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
//             done 7 and cancel 10; panel 5's name label 0x10000000 at
//             (120, 100) and unidentified mark 0x1000000B at (120, 125),
//             260 x 20): message texts 3 at (20, 20)
//             360 x 120, buttons on the bottom row at x 0, 135, 270 (130 x
//             40); the split panel's icon 0 at (20, 20) 60 x 60, its count
//             edit 6 at (100, 30) 100 x 30, "+" 3 and "-" 4 at (220, 30) and
//             (270, 30) 40 x 30, cancel 1 and done 2 on the bottom row

#include <cstdint>
#include <string>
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
// Items of each use of the description panel: a berry, a ration (food), a
// potion that talks (header flag 0x800, its ITEMDIAL row names the
// conversation OSTTALK and the label kTalkLabel), a note that only reads
// into the journal, the identifying wand and scroll, and an unidentified
// ring that takes lore 40 to know.
constexpr const char* kBerry = "gberry";
constexpr const char* kRation = "OSTRATN";
constexpr const char* kTalkingPotion = "OSTVOICE";
constexpr const char* kTalkDialog = "OSTTALK";
constexpr const char* kNote = "OSTNOTE";
constexpr const char* kIdentifyWand = "MISC3P";
constexpr const char* kIdentifyScroll = "SCRL75";
constexpr const char* kRing = "OSTRING";
constexpr uint16_t kRingLore = 40, kWandCharges = 3;
// Scrolls that teach a wizard spell: kSparkScroll the level 1 kSpark,
// kBlazeScroll the level 3 kBlaze. INTMOD lets intelligence 10 learn up to
// level 2 and keep two spells of a level (intelligence 18: all nine,
// twenty): the text of that table, for a test to put into the override
// folder over the installation's own.
// A weapon of two melee abilities.
constexpr const char* kGlaive = "OSTGLAIV";
constexpr const char* kSpark = "OSTSPARK";
constexpr const char* kBlaze = "OSTBLAZE";
constexpr const char* kSparkScroll = "OSTSCRL1";
constexpr const char* kBlazeScroll = "OSTSCRL3";
constexpr const char* kIdentifySpell = "SPWI110";
// Their talk-table texts: the potion's name and description, the note's
// description, the ring's two names, the talking potion's label.
constexpr uint32_t kPotionName = 62401, kPotionText = 62402, kNoteText = 62403, kRingName = 62404;
constexpr uint32_t kRingTrueName = 62405, kTalkLabel = 62406;
// The colour (0xRRGGBB) of each item's icon, all frames.
constexpr uint32_t kArrowColor = 0xD04020u, kGoldColor = 0xE0C020u, kBladeColor = 0x40A0E0u;
constexpr uint32_t kSealColor = 0x9040C0u, kPotionColor = 0x20C060u, kBagColor = 0x806040u;

std::string IntelligenceTable();

Place PanelPlace(uint32_t nPanel);
// A control's place inside its panel (slots of panel 2 included).
Place ControlPlace(uint32_t nPanel, uint32_t nControl);

void AddInventoryResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);
void AddInventoryStrings(std::vector<tlk_writer::Entry>& strings);

}  // namespace inventory_resources

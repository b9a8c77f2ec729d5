#pragma once

// The spell screens' part of the generated installation: the panel files
// "GUIPR" and "GUIMG", the flash "FLASHBR", the slot frame "SPELFRAM", a
// few spells of each book with their icons, the sounds and the texts.
// Every picture is one grey per frame, so that a read-back frame tells
// which picture shows at a point.
//
//   panel 2 (both; "GUIMG" panel 8 the same without slots) spans the
//           screen, so that the block of panels stays as laid out; its
//           controls from (60, 20):
//     slots 3..14       (20 + 60n, 20)   40 x 40
//     known 27..        (20 + 60(n % 12), 100 + 60(n / 12))   40 x 40
//     toggles           (20 + 60k, 300)  40 x 20   from 55 priest, 56 wizard
//     step 1 and 2      (20, 350), (80, 350)  40 x 20
//     labels 0x10000035 (600, 350), 0x10000032 (600, 380), 0x10000040 (600, 320)
//   panel 3 the description at (300, 460) 400 x 280: label 0x10000000,
//           icon 2 (20, 40) 60 x 60, text 3, scroll bar 4, Done 5 (20, 230),
//           Erase 6 (220, 230)
//   panels 4 and 5 ("GUIMG" 100 and 101) the message and the question at
//           (312, 460) 400 x 200: text 3, buttons 0 (0, 150) and 1 (200, 150)
//   FLASHBR   four 40 x 40 frames of kFlashGrey[f]
//   SPELFRAM  one 40 x 40 frame of kFrameGrey
//   OSSPLC    the small icons: one 40 x 40 frame of kIconGrey;
//   OSSPLB    the large icon: one 60 x 60 frame of kLargeIconGrey
//   OSMAG01..OSMAG30  wizard spells (icon OSSPLI), OSPRI01..OSPRI30 priest
//             spells, OSBLANK a wizard spell without an icon, OSSELF a
//             wizard spell cast on the caster alone (target 4)

#include <cstdint>
#include <string>
#include <vector>

#include "app/install/start_resources.h"
#include "creature/cre_writer.h"

namespace spell_resources {

using start_resources::Place;

constexpr uint8_t kFlashGrey[4] = {0xF0, 0xE8, 0xE0, 0xD8};
constexpr uint8_t kFrameGrey = 0x60, kIconGrey = 0xC8, kLargeIconGrey = 0xA8;
constexpr int kSpellFiles = 30;
constexpr int32_t kMainX = 60, kMainY = 20;
constexpr uint32_t kSpellNameStrref = 70000;  // + n: the name of spell n; + 100 its description
// The stored-spell panels 6 and 7 at (kStoredX, kStoredY) 980 x 360:
//   6: condition list 4 (20, 20) and target list 6 (250, 20), 200 x 120;
//      spell buttons 11..21 and picks 22..24 (SelectionButton), toggle 8,
//      level up 9 and down 10, Done 27, Cancel 29, help 25 (500, 60)
//   7: rows 0..4 of number, condition and target labels, three icons and
//      a remove button (RemovePlace), scroll bar 3, Done 2
// Button 55 of panels 2 and 8 opens 7. "ContCond" rows 0..4: names
// kConditionStrref + r (row 1's name -1, row 3 ends the table, row 4 past
// the end); "ContTarg" rows 0 and 1, kTargetStrref + r; descriptions + 100.
// "CONTINGX" level 1 names kExcludedSpell before "****" and kLateSpell
// after it; level 2 names kExcludedSpell + 1. The table of spell
// kTableSpell names the spells kTableSpell + 1 and + 2. OSSPLB's frame 1
// (the one the portrait drawer shows) is kStoredIconGrey.
constexpr int32_t kStoredX = 20, kStoredY = 400;
constexpr const char* kSelfSpell = "OSSELF";
constexpr uint32_t kConditionStrref = 80000, kTargetStrref = 80010;
constexpr int kExcludedSpell = 4, kLateSpell = 3, kTableSpell = 5;
constexpr uint8_t kStoredIconGrey = 0x88;

Place SlotPlace(int32_t nSlot);        // on screen
Place KnownPlace(int32_t nKnown);      // on screen
Place TogglePlace(int32_t nLevel);     // on screen
Place StepPlace(uint32_t nControl);    // on screen
Place DescriptionButton(uint32_t nControl);  // 5 Done, 6 Erase; on screen
Place PopupButton(uint32_t nControl);  // on screen
Place StoredListButton();              // control 55 of panels 2 and 8, on screen
Place SelectionButton(uint32_t nControl);  // panel 6's buttons, on screen
Place SelectionRow(bool bTargets);     // the first row of a list of panel 6, on screen
Place StoredIconPlace(int32_t nRow, int32_t nSpell);  // panel 7, on screen
Place RemovePlace(int32_t nRow);       // panel 7, on screen
Place StoredDonePlace();               // panel 7, on screen

std::string WizardSpell(int n);  // "OSMAG01" ...
std::string PriestSpell(int n);  // "OSPRI01" ...

// A file of the set: its name, type and extension, and its bytes.
struct SpellFile {
    std::string name;
    uint16_t nType;
    std::string ext;
    Bytes bytes;
};
std::vector<SpellFile> SpellFiles();

void AddSpellResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);
void AddSpellStrings(std::vector<tlk_writer::Entry>& strings);

// A caster of the class with a book of one kind (0 priest, 1 wizard) at
// level 1: nKnown known spells, nReady castable and nWaiting not yet
// ready copies of the first ones, room for nRoom.
cre_writer::Creature Caster(uint8_t nClass, uint16_t nKind, int nKnown, int nReady, int nWaiting, uint16_t nRoom);

}  // namespace spell_resources

#pragma once

// The load screen's part of the generated installation: the panel file
// "GUILOAD" and the texts it shows. Panel 0 covers the screen with the
// mosaic OSTBACK; its four rows are 150 apart from y 60:
//
//   preview 1 + n      (40, row)        120 x 90, drawn from the save
//   portraits 40+6n+k  (180 + 50k, row)  40 x 60
//   name label         (500, row)       280 x 20   0x10000008 + n
//   chapter label      (500, row + 30)  280 x 20   0x10000010 + n
//   load 26 + n        (800, row)       200 x 40   OSTBUTN
//   delete 30 + n      (800, row + 50)  200 x 40
//   scroll bar 25      (1008, 60)       10 x 590   OSTSCRL
//   cancel 34          (800, 700)       200 x 40
//
// Panel 1, the delete question at (312, 284) 400 x 200 over OSTPOPUP: text
// 0, answers 1 at (0, 150) and 2 at (200, 150), 200 x 40 each.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/install/start_resources.h"
#include "game/gam_writer.h"
#include "ui/chu_writer.h"

namespace load_resources {

using start_resources::Place;

Place Preview(uint32_t nRow);
Place Portrait(uint32_t nRow, uint32_t nPortrait);
Place LoadButton(uint32_t nRow);
Place DeleteButton(uint32_t nRow);
Place CancelButton();
Place ScrollBar();
Place Answer(uint32_t nButton);   // panel 1, in its coordinates
Place QuestionPanel();

// Panel 0 as above, which the save screen's "GUISAVE" shares (its buttons
// 26-29 save), and the buttons it is made of.
chu_writer::Window CatalogueWindow();
chu_writer::Control TextButton(uint32_t nId, const Place& p);
chu_writer::Control PictureButton(uint32_t nId, const Place& p);

void AddLoadResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);
void AddLoadStrings(std::vector<tlk_writer::Entry>& strings);

// The saved game a new user finds on the load screen: the starting game with
// one selected party member, "Cellar", standing at (300, 300) in OSTAR1.
constexpr char kHomeSaveFolder[] = "000000012-Cellar";
gam_writer::Game OneMemberGame();

// Writes that save into a home folder ("home:/"): save/<kHomeSaveFolder>
// with its game file, a preview and the member's portrait. A save folder of
// that name already there is the user's now and is left as it is.
bool WriteHomeSave(const std::filesystem::path& home);

}  // namespace load_resources

#pragma once

// The save screen's part of the generated installation: the panel file
// "GUISAVE" and the texts it shows. Panel 0 is the load screen's catalogue
// (load_resources.h: its buttons 26-29 save). The popups:
//
//   panel 1, the name panel at (212, 180) 600 x 340 over OSTNAME:
//     preview 0            (20, 20)    120 x 90
//     portraits 40-45      (160 + 50k, 20)  40 x 60
//     label 0x10000004     (20, 130)   560 x 20   chapter and time
//     name field 3         (20, 180)   560 x 30   OSTFIELD bounds its text
//     confirm 7            (80, 280)   200 x 40
//     close 8              (320, 280)  200 x 40
//   panels 2 (the delete question) and 3 (a message) at (312, 284) 400 x 200
//   over OSTPOPUP: text 0, buttons 1 at (0, 150) and 2 at (200, 150) (panel
//   3 only button 1).

#include <cstdint>
#include <vector>

#include "app/install/start_resources.h"

namespace save_resources {

using start_resources::Place;

constexpr uint8_t kNameGrey = 0x58;

Place NamePanel();
Place NameControl(uint32_t nControl);  // panel 1, in its coordinates: 0, 3, 7, 8, 40-45
Place QuestionPanel();                 // panels 2 and 3
Place Answer(uint32_t nButton);        // in a question's coordinates

void AddSaveResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);
void AddSaveStrings(std::vector<tlk_writer::Entry>& strings);

}  // namespace save_resources

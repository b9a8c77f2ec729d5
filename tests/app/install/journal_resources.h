#pragma once

// The journal screen's part of the generated installation: the panel file
// "GUIJRNL", its texts and the title table of chapter 2.
//
//   panel 2 (0, 0) 1024 x 768, mosaic JRNLBACK (kBackGrey)
//     entries 1  (112, 100) 600 x 400, font TREVAN
//     previous 3 (112, 40)  100 x 40, next 4 (612, 40) 100 x 40
//     title 5    (262, 40)  300 x 40, font TREVAN
//     toggles 6-9 (112 + 120 n, 520) 100 x 40
//     add a note 10 (612, 520) 100 x 40
//   panels 7, 8 message popups; 9 the notes editor (controls 1-4 buttons)
//
//   GUIHELP: panel 2 page buttons 1, 2 and label 4; panel 3 pictures 1-15
//   and labels 30, 31; panel 4 labels 13-24
//   CHPTXT2: the chapter title kChapter2Title in column "0"

#include <cstdint>
#include <vector>

#include "app/install/install_writer.h"
#include "app/install/start_resources.h"

namespace journal_resources {

using start_resources::Place;

constexpr uint8_t kBackGrey = 0x60;
constexpr uint32_t kChapter2Title = 64900;

Place EntryArea();
Place ToggleButton(uint32_t nFilter);
Place ChapterButton(bool bNext);
// On screen: the notes editor's buttons 1-4 and the message popups'
// buttons 0-1 (their panels sit at (262, 200)).
Place NotesButton(uint32_t nButton);
Place MessageButton(uint32_t nButton);
// "GUIHELP": page buttons 1 and 2 of panel 2, in the panel.
Place HelpPageButton(uint32_t nButton);

void AddJournalResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);
void AddJournalStrings(std::vector<tlk_writer::Entry>& strings);

}  // namespace journal_resources

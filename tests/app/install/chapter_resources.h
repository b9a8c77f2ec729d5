#pragma once

// The chapter screen's part of the generated installation: the panel file
// "GUICHAP", the text tables it shows, their pictures and voices.
//
// Every panel covers the screen with the mosaic CHAPBACK (kBackGrey):
//   panels 0-12    chapters; 50-63 text panels; 100 kept aside
//     text 2     (112, 84)  800 x 64 (8 lines), font TREVAN, ticked (flag 0x100)
//     done 0     (812, 700) 200 x 40, OSTBUTN
//     replay 3   (12, 700)  200 x 40, OSTBUTN
//     picture 4  (824, 600) 180 x 90 (panels 50-63 only)
//   panel 101    the text alone as control 0
//
// Tables (paragraph strrefs from kFirstParagraph):
//   CHPTXT1   a chapter of three shown paragraphs, after an empty column "0"
//   DRMTXT1   a dream on panel 51 granting OSSELF (good reputation) or
//             OSBLANK (bad); DRMTXT3 a dream on panel 53; no DRMTXT2
//   25ecred   the credits, picture "*CREDPIC1" (panel 63) and two more
//   OSTTEXT1  a starred text screen "*OSTPIC1" ("Told by" in column "0")
//             whose paragraphs are voiced
//             by OSTVOX1 (kVoice1Ms) and OSTVOX2 (kVoice2Ms); BMP OSTPIC2-3
//   noportlg  the picture shown for a missing one (kNoPictureGrey)

#include <cstdint>
#include <vector>

#include "app/install/install_writer.h"
#include "app/install/start_resources.h"

namespace chapter_resources {

using start_resources::Place;

constexpr uint8_t kBackGrey = 0x30;
constexpr uint8_t kPictureGrey = 0x90;    // OSTPIC1-3 and CREDPIC1-3
constexpr uint8_t kNoPictureGrey = 0xB0;  // noportlg
constexpr uint32_t kFirstParagraph = 64800;
constexpr uint32_t kVoice1Ms = 1000, kVoice2Ms = 2000;

Place TextArea();
Place DoneButton();
Place ReplayButton();
Place PictureButton();

void AddChapterResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);
void AddChapterStrings(std::vector<tlk_writer::Entry>& strings);

}  // namespace chapter_resources

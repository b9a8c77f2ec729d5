#pragma once

// The start screen's part of the generated installation: the panel file
// "START", its pictures, fonts and sounds, and the texts it shows. Every
// picture is one grey per panel or frame, so that a read-back frame tells
// which panel or frame shows at a point whatever the order of its channels.
//
//   START     panel 0  (0, 0) 1024 x 768, mosaic OSTBACK: buttons 0-5 in a
//                      column at x 60 from y 200 every 60 (200 x 40), the
//                      campaign picture 6 at (700, 100) and 7 at (700, 300)
//                      (160 x 120)
//             panel 11 the main menu at (384, 160) 256 x 448, mosaic
//                      OSTMENU: campaign buttons 1-4 and quit 5, a column
//                      at x 28 from y 40 every 70
//             panel 7  the campaign choice, placed as panel 11: buttons 2,
//                      3, 6, 7 and quit 4 in rows of that column
//             panel 2  the message at (312, 284) 400 x 200, mosaic
//                      OSTPOPUP: text 0, button 1 at (100, 150)
//             panel 4  the version popup, placed as panel 2: text 0, its
//                      scroll bar 1, button 2 at (100, 150)
//             panel 8  the one-time notice at (20, 20) 340 x 160, mosaic
//                      OSTPOPUP: text 0, button 2 at (70, 110)
//   OSTBUTN   the buttons: one sequence of four 200 x 40 frames (unpressed,
//             pressed or lit, selected, disabled)
//   OSTCAMP   the campaign picture: three 160 x 120 frames (main campaign,
//             expansion, third campaign)
//   OSTSCRL   the scroll bar: six 10 x 10 frames
//   START     (a mosaic) the main panel's once a campaign is chosen
//   STONESML, TREVAN, NORMAL  fonts (the tooltip font's boxes) with pages
//   GAM_03, GAM_04, GAM_09    the popup and button sounds

#include <cstdint>
#include <vector>

#include "resource/key_writer.h"
#include "resource/tlk_writer.h"

namespace start_resources {

constexpr uint8_t kBackGrey = 0x20, kStartGrey = 0x38, kMenuGrey = 0x48, kPopupGrey = 0x68;
constexpr uint8_t kButtonGrey[4] = {0x50, 0x90, 0x78, 0x30};
constexpr uint8_t kCampaignGrey[3] = {0xA0, 0xB0, 0xC0};

// Where the controls are, in the 1024 x 768 layout.
struct Place {
    int32_t x, y, w, h;
};
Place MainButton(uint32_t nControl);
Place CampaignPicture(uint32_t nControl);
Place MenuButton(uint32_t nControl);     // panel 11
Place ChoiceButton(uint32_t nControl);   // panel 7
Place PopupButton(uint32_t nPanel);      // panels 2, 4 and 8
Place PanelPlace(uint32_t nPanel);

// An animation of one sequence whose frame f is nWidth x nHeight of
// greys[f] (palette entry 0 transparent).
Bytes FrameCells(uint16_t nWidth, uint16_t nHeight, const std::vector<uint8_t>& greys);
// A mosaic of one grey, compressed.
Bytes GreyMosaic(uint16_t nWidth, uint16_t nHeight, uint8_t nGrey);

// Appends the resources and their key entries (all in archive 0).
void AddStartResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);

// Writes the texts the start screen shows into the talk table's entries,
// growing them as needed.
void AddStartStrings(std::vector<tlk_writer::Entry>& strings);

}  // namespace start_resources

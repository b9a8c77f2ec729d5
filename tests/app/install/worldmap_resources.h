#pragma once

// The world map's part of the generated installation: the panel file
// "GUIWMAP", the map's pictures, the label font and the texts, and the
// generated world map itself. Places in the 1024 x 768 layout:
//
//   GUIWMAP   panel 0 (192, 134) 640 x 440: the map 4 at (0, 0) 640 x 400,
//             Done 0 at (0, 410)
//             panel 1 (placed as panel 0) the same with the chat text 5 at
//             (100, 410) 540 x 30
//   WMBACK    the map's mosaic, 800 x 600 of kBackGrey
//   WMICONS   the area icons, 16 x 16 centred (8, 8): sequence 0 has six
//             frames (reachable, visited, known, pressed, two hover frames)
//             in kIconColour; sequence 1 only the first four
//   WMDAG     the party marker, 10 x 10 of kMarkerColour centred (5, 5)
//   FLOATTXT  the label font
//
// The world map (map 0, in area order):
//   OSTAR1  (100, 80)  visible, reachable, visited; caption kCaptionHome
//           west: OSTCAVE (entrance "EXITE", east edge)
//           east: OSTHILL (distance 2, encounter OSTAMB01 at chance 0,
//                 entrance "EXITW", west edge)
//   OSTHILL (420, 100) visible, reachable; caption kCaptionHill
//           west: OSTAR1 (distance 2); south: OSTFORD (distance 3,
//                 encounters OSTAMB01 at 250)
//   OSTFORD (300, 360) visible only; caption kCaptionFord
//           north: OSTHILL (distance 3)
//   OSTCAVE (20, 200)  revealable, hidden until the party leaves OSTAR1
//           by its west edge; east: OSTAR1

#include <cstdint>
#include <vector>

#include "resource/key_writer.h"
#include "resource/tlk_writer.h"

namespace worldmap_resources {

constexpr uint16_t kMapWidth = 800, kMapHeight = 600;
constexpr uint8_t kBackGrey = 0x30;
// Frames 0-5 of the icons: reachable, visited, known, pressed, hover.
constexpr uint32_t kIconColour[6] = {0x00C000, 0x0000C0, 0x808080, 0xFFFFFF, 0xC0C000, 0xC0C000};
constexpr uint32_t kMarkerColour = 0xC00000;
constexpr int32_t kPanelX = 192, kPanelY = 134;
constexpr int32_t kControlWidth = 640, kControlHeight = 400;
constexpr uint32_t kCaptionHome = 24100, kCaptionHill = 24101, kCaptionFord = 24102;
constexpr uint32_t kStartingAreas = 4;

Bytes WorldMapPanels();
// An icon animation of frames in kIconColour, the first nFrames of them.
Bytes IconCells(uint16_t nFrames);
Bytes MarkerCell();
std::vector<uint8_t> StartingWorldMap();

void AddWorldMapResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);
void AddWorldMapStrings(std::vector<tlk_writer::Entry>& strings);

}  // namespace worldmap_resources

#pragma once

// The area map's part of the generated installation: the panel file
// "GUIMAP", the small map of "OSTAR1" (a mosaic at 5/32 of the area) and
// the note marker animation "FLAG1".
//
//   panel 0 (0, 0) 96 x 300      tabs 0-8 at (4, 4 + 14 n), rest 9 at (4, 140)
//   panel 1 (928, 0) 96 x 300    portraits 0-5 at (4, 4 + 34 n), 40 x 30
//   panel 2 (200, 100) 400 x 300 world map 1 at (0, 280), the view 2 at
//                                (0, 0) kViewWidth x kViewHeight, the notes
//                                toggle 3 at (30, 280), label 0x10000003
//   panels 3 and 4 (312, 284) 400 x 200: text 3, buttons 0 and 1
//   panel 5 (312, 200) 400 x 300: OK 0, the editor 1, Cancel 2, Delete 3,
//                                the colours 4-11 at (20 + 24 k, 240), bar 12
//
// "FLAG1" has kFlagSequences sequences of three 8 x 8 frames; the buttons
// show "OSTMAPB" (three 20 x 10 frames).

#include <cstdint>
#include <vector>

#include "app/install/start_resources.h"

namespace map_resources {

constexpr uint16_t kViewWidth = 320, kViewHeight = 240;
constexpr uint16_t kFlagSequences = 3;
constexpr uint8_t kSmallMapGrey = 0x70;
constexpr uint32_t kFlagColour[] = {0x00C0C0, 0xC000C0, 0xC0C000};

Bytes MapPanels();
// The small map of an area of that size in pixels.
Bytes SmallMap(uint16_t nAreaWidth, uint16_t nAreaHeight);
Bytes FlagCell();
Bytes ButtonCell();

void AddMapResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);

}  // namespace map_resources

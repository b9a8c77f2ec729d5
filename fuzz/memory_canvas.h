#pragma once

// The draw layer's composition canvas without GL, for fuzz targets and
// benchmarks that compose and cut frames but draw nothing: the nearest
// scratch texture becomes a plain 1024 x 1024 buffer in memory. Frames
// start over at its corner (RewindMemoryCanvas before each reservation),
// so it never fills; a full texture would flush to GL.

#include <cstdint>
#include <vector>

#include "video/DrawLayer.h"

inline void StartMemoryCanvas()
{
    static std::vector<uint32_t> s_pixels(size_t(DRAW_SCRATCH_SIZE) * DRAW_SCRATCH_SIZE);
    DrawScratchTexture& s = g_draw.scratch[0];
    s.nWidth = s.nHeight = DRAW_SCRATCH_SIZE;
    s.pPixels = s_pixels.data();
    s.nSlot = 1;
    g_draw.slots[1].nWidth = g_draw.slots[1].nHeight = DRAW_SCRATCH_SIZE;
}

inline void RewindMemoryCanvas()
{
    DrawScratchTexture& s = g_draw.scratch[0];
    s.nCursorX = s.nRowTop = s.nRowHeight = 0;
}

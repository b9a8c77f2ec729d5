#pragma once

// Read-back for tests that draw grey pictures: flushes the draw layer and
// returns the grey level (the red channel) of each pixel of a window
// rectangle, row by row.

#include <cstdint>
#include <vector>

#include "tests/video/gl_context.h"

inline std::vector<uint32_t> Grey(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight)
{
    DrawFlush();
    std::vector<uint32_t> px = glctx::ReadBack(x, y, nWidth, nHeight);
    for (uint32_t& n : px)
        n &= 0xFF;
    return px;
}

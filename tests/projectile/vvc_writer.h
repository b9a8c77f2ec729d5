#pragma once

// Writer of visual-effect cell files for tests: the VVC header (0x9C bytes)
// field by field at the offsets the reader documents, and a small animation
// file to go with it.

#include <cstdint>
#include <string>
#include <vector>

#include "resource/key_writer.h"  // Bytes

namespace vvc_writer {

struct Vvc {
    std::string animation, secondAnimation, thirdAnimation, paletteBitmap;
    uint32_t dwDisplayFlags = 0;
    uint32_t dwBehaviour = 0x8;
    int32_t nOffsetX = 0, nOffsetY = 0;
    uint32_t dwOffsetFlags = 0;
    int32_t nFrameRate = 15;
    int32_t nDirections = 0, nDirection = 0;
    uint32_t dwDirectionRule = 0;
    int32_t nHeight = 0, nWidth = 0, nDrawHeight = 0, nGrey = 0;
    int32_t nDuration = -1;
    int32_t nFirstCycle = 0, nSecondCycle = 0, nStartCycle = 0, nEndCycle = 0;
    std::string startSound, runningSound, endSound;
};

Bytes Write(const Vvc& vvc);

// An 8-byte resource name at nAt, cut and zero padded.
void PutName(Bytes& b, size_t nAt, const std::string& s);

// An animation of nSequences sequences of nFrames frames, each frame a
// w x h block of one colour (sequence s, frame f: palette entry 1 + (s * nFrames
// + f) % 200), centred at its bottom middle.
Bytes Animation(int nSequences, int nFrames, uint16_t w, uint16_t h);

}  // namespace vvc_writer

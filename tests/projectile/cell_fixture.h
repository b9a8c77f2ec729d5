#pragma once

// Animations for the tests of the projectiles that play a cell: BAM files
// of sequences of given lengths, every frame a lit block, written into the
// override folder before the game starts.

#include <initializer_list>
#include <string>
#include <vector>

#include "video/bam_writer.h"

namespace cell_fixture {

// One sequence per length, each frame w x h of palette entry 1, centred at
// its bottom middle.
inline Bytes Sequences(std::initializer_list<int> lengths, uint16_t w = 8, uint16_t h = 8)
{
    BamV1 bam;
    bam.palette[1] = 0xFF4020;
    for (const int nFrames : lengths) {
        bam.sequences.push_back(BamSequence{int16_t(nFrames), uint16_t(bam.lookup.size())});
        for (int f = 0; f < nFrames; f++) {
            bam.lookup.push_back(uint16_t(bam.frames.size()));
            bam.frames.push_back(BamFrame{w, h, int16_t(w / 2), int16_t(h - 1), true, Bytes(size_t(w) * h, 1)});
        }
    }
    return WriteBamV1(bam);
}

}  // namespace cell_fixture

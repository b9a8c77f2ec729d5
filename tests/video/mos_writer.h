#pragma once

// Writers of mosaic and bitmap files for tests. Callers give pixels in
// picture order (top row first); the writers lay them out the way the files
// store them.

#include <cstdint>
#include <cstring>
#include <vector>

#include "bam_writer.h" // WriteBamC; Bytes, PutU16, PutU32, SetU32

// One V1 block: its 256 palette entries (blue, green, red, unused; missing
// entries are 0) and its pixels, rows top to bottom.
struct MosBlock {
    std::vector<uint32_t> palette; // colour words with blue in the low byte
    Bytes pixels;
};

// Blocks row by row; offsets follow one another.
Bytes WriteMosV1(uint16_t nWidth, uint16_t nHeight, uint16_t nBlockSize, uint16_t nColumns,
                 uint16_t nRows, const std::vector<MosBlock>& blocks);

struct MosDataBlock {
    uint32_t nPage, nSourceX, nSourceY, nWidth, nHeight, nTargetX, nTargetY;
};

Bytes WriteMosV2(uint32_t nWidth, uint32_t nHeight, const std::vector<MosDataBlock>& blocks);

// The compressed container: the animation's, under the mosaic signature.
Bytes WriteMosC(const Bytes& inner);

// A bitmap with the 40-byte info header. rows holds each picture row's
// pixel bytes (top row first, no padding); the writer pads them to 4 bytes
// and stores them bottom-up, or top-down with a negative height.
Bytes WriteBmp(int32_t nWidth, uint16_t nBits, const std::vector<Bytes>& rows,
               const std::vector<uint32_t>& colors = {}, bool bTopDown = false);

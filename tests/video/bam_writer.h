#pragma once

// Writers of animation files for tests: V1, V2 and the compressed container,
// laid out the way the format allows (and, for damage tests, any way a
// caller asks).

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "resource/key_writer.h" // Bytes, PutU16, PutU32, SetU32

void PutFrameHead(Bytes& out, uint16_t nWidth, uint16_t nHeight, int16_t nCenterX, int16_t nCenterY);

void PokeU16(Bytes& out, size_t nAt, uint32_t n);

// Run-length code of pixels: each run of the transparent index becomes the
// index and a count of the further pixels (at most 255 each).
Bytes EncodeRle(const Bytes& pixels, uint8_t nTransparent);

struct BamFrame {
    uint16_t nWidth = 1;
    uint16_t nHeight = 1;
    int16_t nCenterX = 0;
    int16_t nCenterY = 0;
    bool bRaw = true;
    Bytes data; // the stored bytes (already run-length coded when not raw)
};

struct BamSequence {
    int16_t nFrames;
    uint16_t nFirst;
};

struct BamV1 {
    uint8_t nTransparent = 0;
    uint8_t nSequenceCount = 0xFF; // 0xFF: the number of sequences given
    std::vector<BamFrame> frames;
    std::vector<BamSequence> sequences;
    std::vector<uint16_t> lookup;
    uint32_t palette[256] = {}; // bytes blue, green, red, alpha as a little-endian word
};

// Layout: header, frame entries, sequence entries, palette, lookup table,
// then the frames' data in order.
Bytes WriteBamV1(const BamV1& bam);

struct BamBlock {
    uint32_t nPage, nSourceX, nSourceY, nWidth, nHeight, nTargetX, nTargetY;
};

struct BamV2Frame {
    uint16_t nWidth, nHeight;
    int16_t nCenterX, nCenterY;
    uint16_t nFirstBlock, nBlocks;
};

struct BamV2 {
    uint32_t nSequenceCount = 0xFFFFFFFF; // all ones: the number of sequences given
    std::vector<BamV2Frame> frames;
    std::vector<BamSequence> sequences;
    std::vector<BamBlock> blocks;
};

// Layout: header, frame entries, sequence entries, data blocks.
Bytes WriteBamV2(const BamV2& bam);

// The compressed container around a whole resource.
Bytes WriteBamC(const Bytes& inner);

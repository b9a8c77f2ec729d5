#pragma once

// Writer of texture-page files for tests: a u32 unpacked length, then the
// zlib stream of a version-3 texture header, metadata and DXT blocks.

#include <cstdint>
#include <vector>

#include <zlib.h>

#include "resource/key_writer.h" // Bytes, PutU32, SetU32

struct PvrPage {
    uint32_t nFormat = 7;     // 7 DXT1, 9 DXT3, 11 DXT5
    uint32_t nWidth = 4;      // texels
    uint32_t nHeight = 4;     //
    uint32_t nMeta = 0;       // metadata bytes after the header
    Bytes blocks;             // texel blocks; empty: the page's size of pattern bytes
};

// The unpacked texture.
Bytes WritePvrTexture(const PvrPage& page);

// A page file around an unpacked texture; nLength overrides the stored length.
Bytes WritePvrzFile(const Bytes& texture, int64_t nLength = -1);

#pragma once

// Software decoding of S3TC-compressed texture pages, for drivers that
// cannot take compressed textures. Pages are rows of 4 x 4 blocks, (width +
// 3) / 4 blocks per row and (height + 3) / 4 rows, left to right, top down.
//
// DXT1, 8 bytes per block: the colour block of video/Dxt1.h, always opaque.
//
// DXT3, 16 bytes per block:
//   offset  size  field
//   0       8     u64 explicit alpha, four bits per texel: texel k in bits
//                 4k..4k+3, scaled to 0..255 by * 17
//   8       8     colour block, always in its four-colour mode
//
// DXT5, 16 bytes per block:
//   offset  size  field
//   0       1     alpha a0
//   1       1     alpha a1
//   2       6     48-bit little-endian alpha indexes, three bits per texel
//                 (texel k in bits 3k..3k+2)
//   8       8     colour block, always in its four-colour mode
// With a0 > a1 the alpha table is a0, a1 and six steps between them;
// otherwise a0, a1, four steps between them, 0 and 255.

#include <cstdint>

// Page formats as the texture-page container numbers them.
enum : int32_t {
    DXT_PAGE_DXT1 = 7,
    DXT_PAGE_DXT3 = 9,
    DXT_PAGE_DXT5 = 11,
};

// Bytes of one block of the page format; 0 for an unknown format.
int32_t DxtBlockBytes(int32_t nPageFormat);
// Bytes a whole page of nWidth x nHeight needs.
int64_t DxtPageBytes(int32_t nPageFormat, int32_t nWidth, int32_t nHeight);

// Decodes a page into pPixels (nWidth x nHeight pixels, red in the low
// byte). Blocks that nSize does not cover stay 0, as do all pixels of an
// unknown format. Returns false when the page was unknown or short.
bool DecodeDxtPage(int32_t nPageFormat, int32_t nWidth, int32_t nHeight, const uint8_t* pData, int64_t nSize,
                   uint32_t* pPixels);

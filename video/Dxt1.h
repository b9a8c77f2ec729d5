#pragma once

// Decoder of DXT1 blocks: 4 x 4 texels in 8 bytes, for drivers that cannot
// take compressed textures.
//
//   offset  size  field
//   0       2     u16 colour c0, 5-6-5 bits (red 15-11, green 10-5, blue 4-0)
//   2       2     u16 colour c1
//   4       4     u32 two index bits per texel: texel k = row * 4 + column
//                 in bits 2k and 2k + 1
//
// With c0 > c1 the block has four colours (c0, c1, 2/3 c0 + 1/3 c1,
// 1/3 c0 + 2/3 c1); otherwise three and black (c0, c1, their average, 0).

#include <cstdint>

// Decodes one block into pDest (row step nPitch pixels). Each texel is
// red | green << 8 | blue << 16 | alpha[k] << 24.
void DecodeDXT1Block(const uint8_t* pBlock, uint32_t* pDest, int32_t nPitch, const uint8_t* pAlpha);
// Decodes one block, fully opaque, at (x, y) of an image nWidth pixels wide.
void DecodeDXT1BlockAt(int32_t x, int32_t y, int32_t nWidth, const uint8_t* pBlock, uint32_t* pPixels);

#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/Geometry.h"

// Integer helpers shared by the game rules and the drawing code.

// Absolute value; the most negative integer comes back unchanged.
int32_t IntAbs(int32_t n);

// Square root truncated toward zero, computed through single precision so
// that results match the rounding the rules were balanced with. Callers
// pass distances and squares; a negative n gives 0.
int32_t IntSqrt(int32_t n);

// The random source: a per-thread linear congruential generator
// (seed = seed * 214013 + 2531011, modulo 2^32) whose values are bits 16 to
// 30 of the new seed. A thread that never seeds starts from seed 1. Game
// rules and saved replays depend on this exact sequence.
void SeedRandom(uint32_t nSeed);
int32_t NextRandom();  // 0 to 32767

// 0 to n - 1 from the top of a 15-bit draw: ((draw & 0x7fff) * n) >> 15, in
// wrapping signed 32-bit arithmetic. Meant for 0 < n <= 65536; 0 gives 0.
int32_t RandomRange(int32_t n);

// The same as nCount calls of RandomRange, one per range in order (the seed
// ends where those calls leave it), at most kMaxRandomRanges at a time. The
// seeds of the draws are reached from the first one directly rather than
// one after the other, so the draws do not wait on each other.
constexpr size_t kMaxRandomRanges = 16;
void RandomRanges(const int32_t* pRanges, int32_t* pOut, size_t nCount);
// The same draws, each plus its bias and kept as its low byte (ranges and
// biases that fit a byte): written straight where they are kept, without
// a word array between.
void RandomRangesBytes(const int32_t* pRanges, const uint8_t* pBias, uint8_t* pOut, size_t nCount);

// low to high - 1 as low + draw % (high - low). The exclusive upper bound
// comes first. When high is not above low the answer is high - 1 and nothing
// is drawn.
int32_t RandomInRange(int32_t high, int32_t low);

// Division rounding toward minus infinity, for a positive divisor.
inline int32_t FloorDiv(int32_t n, int32_t d)
{
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// Search-map cells are 16 pixels wide and 12 high. Division truncates toward
// zero, so pixels just left of or above the origin still fall in cell 0.
constexpr int32_t SEARCH_CELL_WIDTH = 16;
constexpr int32_t SEARCH_CELL_HEIGHT = 12;
CPoint PixelToSearchCell(int32_t x, int32_t y);
inline CPoint PixelToSearchCell(CPoint pt) { return PixelToSearchCell(pt.x, pt.y); }
// The top-left pixel of a cell (not its centre).
CPoint SearchCellToPixel(int32_t x, int32_t y);
inline CPoint SearchCellToPixel(CPoint pt) { return SearchCellToPixel(pt.x, pt.y); }

// Rotation of the low nWidth bits of a 32-bit word by n places. Both leave
// the value alone when it is 0, nWidth is 0, n is 0 or n >= nWidth.
// Left: bits leaving the top of the field re-enter at bit 0; the shifted
// word is cut to the field only for widths below 4, so for the 24-bit day
// schedules the bits pushed above bit 23 stay (whole-word comparisons of
// schedules count on that).
// Right: the low n bits re-enter at the top of the field; bits above the
// field are shifted down into it, nothing is masked.
uint32_t RotateBitsLeft(uint32_t nValue, uint8_t nWidth, uint8_t n);
uint32_t RotateBitsRight(uint32_t nValue, uint8_t nWidth, uint8_t n);

// The smallest power of two not below n; 0 gives 0.
uint32_t NextPowerOfTwo(uint32_t n);

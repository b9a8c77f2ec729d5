#include "foundation/Numeric.h"

#include <cmath>

namespace {

thread_local uint32_t t_nRandomSeed = 1;

// Shifts of a 32-bit word by counts the field arithmetic can produce (up to
// 255): a count of 32 or more empties the word instead of being undefined.
uint32_t ShiftLeft(uint32_t v, unsigned n) { return n < 32 ? v << n : 0; }
uint32_t ShiftRight(uint32_t v, unsigned n) { return n < 32 ? v >> n : 0; }
uint32_t LowBits(unsigned n) { return n < 32 ? (1u << n) - 1 : 0xffffffffu; }

bool RotationIsIdentity(uint32_t nValue, uint8_t nWidth, uint8_t n)
{
    return nValue == 0 || nWidth == 0 || n == 0 || n >= nWidth;
}

}  // namespace

int32_t IntAbs(int32_t n)
{
    // Negate in unsigned arithmetic: INT32_MIN maps onto itself.
    return n < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(n)) : n;
}

int32_t IntSqrt(int32_t n)
{
    if (n < 0)
        return 0;  // the root of a negative would be NaN, which has no integer
    float f = static_cast<float>(n);
    float root = static_cast<float>(std::sqrt(static_cast<double>(f)));
    return static_cast<int32_t>(root);
}

void SeedRandom(uint32_t nSeed)
{
    t_nRandomSeed = nSeed;
}

int32_t NextRandom()
{
    t_nRandomSeed = t_nRandomSeed * 214013u + 2531011u;
    return static_cast<int32_t>((t_nRandomSeed >> 16) & 0x7fff);
}

int32_t RandomRange(int32_t n)
{
    uint32_t product = static_cast<uint32_t>(NextRandom() & 0x7fff) * static_cast<uint32_t>(n);
    return static_cast<int32_t>(product) >> 15;
}

namespace {

// Step k of the generator from any seed s: s * multiplier[k] + increment[k]
// (modulo 2^32), the one-step rule composed k times.
struct CRandomJumps {
    uint32_t multiplier[kMaxRandomRanges + 1];
    uint32_t increment[kMaxRandomRanges + 1];
};

constexpr CRandomJumps kRandomJumps = [] {
    CRandomJumps j{};
    j.multiplier[0] = 1, j.increment[0] = 0;
    for (size_t k = 1; k <= kMaxRandomRanges; k++) {
        j.multiplier[k] = j.multiplier[k - 1] * 214013u;
        j.increment[k] = j.increment[k - 1] * 214013u + 2531011u;
    }
    return j;
}();

// The seed k steps on from nSeed.
inline uint32_t JumpedSeed(uint32_t nSeed, size_t k)
{
    return nSeed * kRandomJumps.multiplier[k] + kRandomJumps.increment[k];
}

// RandomRange(nRange) as the k-th draw (from 0) after nSeed.
inline int32_t JumpedRange(uint32_t nSeed, size_t k, int32_t nRange)
{
    const uint32_t nDraw = (JumpedSeed(nSeed, k + 1) >> 16) & 0x7fff;
    return static_cast<int32_t>(nDraw * static_cast<uint32_t>(nRange)) >> 15;
}

}  // namespace

void RandomRanges(const int32_t* pRanges, int32_t* pOut, size_t nCount)
{
    nCount = nCount < kMaxRandomRanges ? nCount : kMaxRandomRanges;
    const uint32_t nSeed = t_nRandomSeed;
    for (size_t k = 0; k < nCount; k++)
        pOut[k] = JumpedRange(nSeed, k, pRanges[k]);
    t_nRandomSeed = JumpedSeed(nSeed, nCount);
}

void RandomRangesBytes(const int32_t* pRanges, const uint8_t* pBias, uint8_t* pOut, size_t nCount)
{
    nCount = nCount < kMaxRandomRanges ? nCount : kMaxRandomRanges;
    const uint32_t nSeed = t_nRandomSeed;
    for (size_t k = 0; k < nCount; k++)
        pOut[k] = uint8_t(JumpedRange(nSeed, k, pRanges[k]) + pBias[k]);
    t_nRandomSeed = JumpedSeed(nSeed, nCount);
}

int32_t RandomInRange(int32_t high, int32_t low)
{
    if (high <= low)
        return static_cast<int32_t>(static_cast<uint32_t>(high) - 1u);
    int64_t span = static_cast<int64_t>(high) - low;
    return static_cast<int32_t>(low + NextRandom() % span);
}

CPoint PixelToSearchCell(int32_t x, int32_t y)
{
    return CPoint(x / SEARCH_CELL_WIDTH, y / SEARCH_CELL_HEIGHT);
}

CPoint SearchCellToPixel(int32_t x, int32_t y)
{
    return CPoint(x * SEARCH_CELL_WIDTH, y * SEARCH_CELL_HEIGHT);
}

uint32_t RotateBitsLeft(uint32_t nValue, uint8_t nWidth, uint8_t n)
{
    if (RotationIsIdentity(nValue, nWidth, n))
        return nValue;
    uint32_t carry = ShiftRight(nValue, nWidth - n) & LowBits(n);
    uint32_t shifted = ShiftLeft(nValue, n);
    if (nWidth < 4)
        shifted &= LowBits(nWidth);
    return shifted | carry;
}

uint32_t RotateBitsRight(uint32_t nValue, uint8_t nWidth, uint8_t n)
{
    if (RotationIsIdentity(nValue, nWidth, n))
        return nValue;
    return ShiftRight(nValue, n) | ShiftLeft(nValue & LowBits(n), nWidth - n);
}

uint32_t NextPowerOfTwo(uint32_t n)
{
    n -= 1;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

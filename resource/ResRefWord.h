#pragma once

// A resource name's eight bytes as one little-endian word, for code that
// makes names by the thousand and tests them without a loop per byte: a
// loop that stops at the name's end guesses that end wrong whenever names
// of different lengths alternate.

#include <bit>
#include <cstdint>
#include <cstring>

namespace res_word {

static_assert(std::endian::native == std::endian::little, "byte 0 of the name is the word's low byte");
inline constexpr uint64_t kOnes = 0x0101010101010101ull;
inline constexpr uint64_t kHigh = 0x8080808080808080ull;

// The high bit of each byte of the word that is zero. Only the lowest
// flagged byte is sure to be zero: a borrow may flag bytes above it.
constexpr uint64_t ZeroBytes(uint64_t v)
{
    return (v - kOnes) & ~v & kHigh;
}

// Index of the first zero byte; 8 when there is none.
constexpr uint32_t FirstZero(uint64_t v)
{
    const uint64_t zeros = ZeroBytes(v);
    return zeros == 0 ? 8u : uint32_t(std::countr_zero(zeros)) / 8;
}

// Index of the first byte equal to c; 8 when there is none.
constexpr uint32_t FirstByte(uint64_t v, uint8_t c)
{
    return FirstZero(v ^ (kOnes * c));
}

// The first n bytes of the word (n at most 8), the rest zero.
constexpr uint64_t KeepBytes(uint64_t v, uint32_t n)
{
    return n >= 8 ? v : v & ((uint64_t(1) << (8 * n)) - 1);
}

// The eight bytes up to the first zero, ASCII letters upper-cased and every
// other byte kept; zero from the first zero byte on.
inline uint64_t UpperName(const uint8_t* pBytes)
{
    uint64_t v;
    memcpy(&v, pBytes, sizeof v);
    v = KeepBytes(v, FirstZero(v));
    const uint64_t low7 = v & ~kHigh;
    const uint64_t fromA = low7 + kOnes * (0x80 - 'a');      // high bit: at least 'a'
    const uint64_t pastZ = low7 + kOnes * (0x80 - 'z' - 1);  // high bit: beyond 'z'
    const uint64_t lower = fromA & ~pastZ & ~v & kHigh;      // and not a byte of 0x80 or more
    return v - (lower >> 2);                                 // 0x80 >> 2 is the case bit
}

}  // namespace res_word

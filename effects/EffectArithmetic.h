#pragma once

// Arithmetic on values that effect parameters reach: a parameter is any 32-bit
// word a file or a peer sends, so sums and products are taken in 64 bits and
// brought back to the width of the field they land in.

#include <algorithm>
#include <cstdint>
#include <limits>

// The value held to the range of T (a signed or unsigned integer type).
template <class T>
constexpr T SaturateTo(int64_t n)
{
    return T(std::clamp<int64_t>(n, int64_t(std::numeric_limits<T>::min()), int64_t(std::numeric_limits<T>::max())));
}

// The value held to the range of a field of nBits bits (16 or 32), signed.
constexpr int32_t SaturateToWidth(int64_t n, uint8_t nBits)
{
    return nBits == 16 ? int32_t(SaturateTo<int16_t>(n)) : SaturateTo<int32_t>(n);
}

// base x nPercent / 100, truncated toward zero, held to a field of nBits bits.
constexpr int32_t PercentOf(int64_t nBase, int64_t nPercent, uint8_t nBits)
{
    return SaturateToWidth(nBase * nPercent / 100, nBits);
}

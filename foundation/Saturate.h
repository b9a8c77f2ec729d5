#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

// An amount computed in 64 bits, held to the range of the narrower integer
// type it is kept in: numbers from files, scripts, effects and peers reach
// arithmetic at any value, and the result saturates rather than wraps.
template <class T>
constexpr T SaturateTo(int64_t n)
{
    static_assert(std::is_integral_v<T> && sizeof(T) < sizeof(int64_t), "a narrower integer type");
    constexpr int64_t nLow = int64_t(std::numeric_limits<T>::min());
    constexpr int64_t nHigh = int64_t(std::numeric_limits<T>::max());
    return T(n < nLow ? nLow : n > nHigh ? nHigh : n);
}

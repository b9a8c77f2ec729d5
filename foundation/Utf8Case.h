#pragma once

#include <cstdint>

// Case pairs for UTF-8 case mapping, shared with the SQL engine's text
// functions: each row pairs a lower-case code point with its upper-case one,
// in ascending order of the lower member. Upper-case mapping never lengthens
// a text: every pair has the same UTF-8 length except (0x131, 0x49), which
// shortens it. Two rows, those of 0x69 and 0x131, share the upper member 0x49.
struct CCasePair {
    uint32_t nLower;  // lower-case member; distinct across rows
    uint32_t nUpper;  // upper-case member
};

constexpr int kCasePairCount = 666;
extern const CCasePair g_aCasePairs[kCasePairCount];

// Code point mapped through the table; unchanged when it has no row.
uint32_t Utf8UpperCodePoint(uint32_t c);
uint32_t Utf8LowerCodePoint(uint32_t c);  // 0x49 gives 0x69

// Maps NUL-terminated UTF-8 text in place and returns its new length.
// A zero byte or a bad continuation byte ends the text; a stray continuation
// byte or a byte from 0xF8 up becomes 0xBF; 0xFFFE, 0xFFFF and code points
// past 0x10FFFF are dropped.
int Utf8MapCaseInPlace(char* psz, bool bUpper);

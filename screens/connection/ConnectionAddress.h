#pragma once

// The dotted IPv4 address check of the connection screen's address field
// and of the "+connect" value, kept apart from the screen so that its
// measurement and its fuzzing need no screen.

#include <cstddef>

// True when the nLength bytes of pText are exactly four numbers joined by
// dots, each number optionally preceded by white space and a sign, each
// within 0..255, with nothing after the fourth. Numbers of any length are
// read without overflow: a long one is simply out of range.
bool IsDottedAddress(const char* pText, size_t nLength);

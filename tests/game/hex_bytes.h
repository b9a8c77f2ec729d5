#pragma once

// Bytes from a hand-written hex dump: pairs of hex digits, blanks and line
// breaks between them ignored. The writers' dump tests spell their expected
// bytes this way.

#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> Hex(const char* psz);

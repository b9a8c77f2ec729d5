#pragma once

// The colour table: one representative colour per colour gradient of the
// palette data, indexed by a colour-range value (0 to 255). Selection
// circles, feedback texts and some effect animations colour themselves with
// it. Colours are packed 24-bit words, handed on as they are stored.

#include <cstdint>

// The table's colour for a colour-range value.
uint32_t ColorTableEntry(uint8_t nIndex);

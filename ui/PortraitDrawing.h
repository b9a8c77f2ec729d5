#pragma once

// Creature portraits in the interface: the portrait scaled down to fit a
// rectangle (never enlarged), centred, optionally toned, with up to two
// numbers over it drawn with the digit cell "NUMBER" (digits 0 to 9 are
// frames 0 to 9 of its sequence 0): the first against the bottom-right
// corner, the second against the bottom-left. Nothing is kept between calls.

#include <cstdint>

#include "foundation/Geometry.h"

class CResRef;

// Tone flags.
constexpr uint32_t kPortraitToneGrey = 1;    // wins over the second tone
constexpr uint32_t kPortraitToneSecond = 2;

// Draws frame 1 of sequence 0 of the animation cell named portrait fitted
// into rBounds less 2 pixels on every side, placed from ptOrigin; size is
// not used. A number is drawn when it is non-zero or forced (0 then shows
// as one digit), 4 pixels inside the bottom corner. An empty or missing
// portrait draws nothing, numbers included.
void DrawPortrait(const CPoint& ptOrigin, const CSize& size, const CRect& rBounds, const CResRef& portrait,
                  uint32_t nToneFlags, uint16_t nFirst, bool bForceFirst, uint16_t nSecond, bool bForceSecond);

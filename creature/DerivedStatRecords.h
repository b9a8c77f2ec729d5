#pragma once

// Element records of the lists that effects fill in a creature's
// statistics, in the flat images in which they travel to the other
// players. All fields little-endian, in this order; the padding bytes are
// written as 0 and ignored when read.
//
// CColorRange, 2 bytes:
//   offset size meaning
//        0    1 colour range 0..6
//        1    1 colour
// CColorEffect, 12 bytes:
//        0    1 kind (0xFF when made)
//        1    1 colour range
//        2    2 padding
//        4    4 colour value (0 when made)
//        8    1 period (1 when made)
//        9    3 padding
// CWeaponImmunity, 16 bytes:
//        0    4 weapon kind (0: any)
//        4    4 flag values
//        8    4 flag mask
//       12    4 highest level it stops

#include <cstdint>

struct CColorRange {
    static constexpr uint32_t kImageSize = 2;
    uint8_t m_nRange = 0;   // colour range
    uint8_t m_nColor = 0;   // colour given to it
};

struct CColorEffect {
    static constexpr uint32_t kImageSize = 12;
    uint8_t m_nKind = 0xFF;  // glow, tint or light kind
    uint8_t m_nRange = 0;    // colour range it tints
    uint32_t m_nColor = 0;   // colour value
    uint8_t m_nPeriod = 1;   // pulse period
};

struct CWeaponImmunity {
    static constexpr uint32_t kImageSize = 16;
    uint32_t m_nWeaponKind = 0;  // 0: any weapon
    uint32_t m_nFlagValues = 0;  // flags the weapon must have...
    uint32_t m_nFlagMask = 0;    // ...under this mask
    uint32_t m_nMaxLevel = 0;    // highest enchantment it stops
};

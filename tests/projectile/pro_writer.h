#pragma once

// Writes projectile resources (PRO) for tests, in the layout of
// projectile/ProjectileResource.h: the header of every kind, the BAM block
// of kinds 2 and 3 and the area block of kind 3. Fields not given are zero.

#include <cstdint>
#include <string>
#include <algorithm>
#include <vector>

#include "resource/byte_writer.h"

namespace pro_writer {

using Bytes = std::vector<uint8_t>;

struct Projectile {
    uint16_t kind = 1;            // 1 plain, 2 BAM missile, 3 area projectile
    uint16_t speed = 10;          // pixels per tick
    uint32_t flags = 0;           // header flags
    std::string travel;           // travel sound
    std::string arrival;          // arrival sound
    std::string visual;           // visual effect along the flight
    uint16_t sparkle = 0;         // sparkle kind
    uint32_t bamFlags = 0;        // BAM block (kinds 2 and 3)
    std::string missile;          // missile animation
    uint8_t missileSequence = 0;
    uint8_t facingMode = 0;
    std::string shadow;           // shadow animation (BAM flag 0x20)
    uint16_t spotIntensity = 0;   // light spot (BAM flag 0x40)
    int16_t spotWidth = 0, spotHeight = 0;
    uint8_t gradients[7] = {};    // colour ranges (BAM flag 0x1)
    uint8_t smokePeriod = 0;      // BAM flag 0x2
    uint16_t smokeAnimation = 0;
    std::string trails[3];        // trail effects and their periods
    uint16_t trailPeriods[3] = {};
    uint32_t areaFlags = 0;       // area block (kind 3)
    uint16_t triggerRadius = 0;
    uint16_t explosionRadius = 0;
    uint16_t secondary = 0;       // index of the secondary projectile
    uint16_t carrier = 0;         // number of the carrier projectile
    std::string explosionSound;
    uint16_t pulseDelay = 0;      // ticks between full pulses
    uint16_t debris = 0;          // debris animation id (area flag 0x20)
    uint8_t pulses = 0;           // number of pulses
    uint8_t explosionKind = 0;    // explosion object kind, 255 none
    uint8_t explosionColor = 0;
    std::string explosionVisual;  // area flag 0x400
    uint16_t coneWidth = 0;       // degrees (area flag 0x800)
    size_t size = 0;              // bytes written; 0 takes the kind's whole size
};

// The kind's whole size: 0x100 for the header alone, 0x200 with the BAM
// block, 0x300 with the area block.
inline size_t FullSize(uint16_t nKind)
{
    return nKind == 3 ? 0x300 : nKind == 2 ? 0x200 : 0x100;
}

inline Bytes Write(const Projectile& p)
{
    using namespace byte_writer;
    Bytes out(std::max<size_t>(FullSize(p.kind), 0x300), 0);
    PutText(out, 0x00, "PRO V1.0", 8);
    Put16(out, 0x08, p.kind);
    Put16(out, 0x0A, p.speed);
    Put32(out, 0x0C, p.flags);
    PutText(out, 0x10, p.travel, 8);
    PutText(out, 0x18, p.arrival, 8);
    PutText(out, 0x20, p.visual, 8);
    Put16(out, 0x28, p.sparkle);
    Put32(out, 0x100, p.bamFlags);
    PutText(out, 0x104, p.missile, 8);
    out[0x114] = p.missileSequence;
    out[0x133] = p.facingMode;
    PutText(out, 0x10C, p.shadow, 8);
    Put16(out, 0x116, p.spotIntensity);
    Put16(out, 0x118, uint16_t(p.spotWidth));
    Put16(out, 0x11A, uint16_t(p.spotHeight));
    for (int n = 0; n < 7; n++)
        out[0x124 + n] = p.gradients[n];
    out[0x12B] = p.smokePeriod;
    Put16(out, 0x134, p.smokeAnimation);
    for (int n = 0; n < 3; n++) {
        PutText(out, 0x136 + 8 * n, p.trails[n], 8);
        Put16(out, 0x14E + 2 * n, p.trailPeriods[n]);
    }
    Put32(out, 0x200, p.areaFlags);
    Put16(out, 0x204, p.triggerRadius);
    Put16(out, 0x206, p.explosionRadius);
    Put16(out, 0x214, p.secondary);
    Put16(out, 0x21A, p.carrier);
    if (p.kind == 3) {
        PutText(out, 0x208, p.explosionSound, 8);
        Put16(out, 0x210, p.pulseDelay);
        Put16(out, 0x212, p.debris);
        out[0x216] = p.pulses;
        out[0x217] = p.explosionKind;
        out[0x218] = p.explosionColor;
        PutText(out, 0x21C, p.explosionVisual, 8);
        Put16(out, 0x224, p.coneWidth);
    }
    out.resize(p.size != 0 ? p.size : FullSize(p.kind));
    return out;
}

}  // namespace pro_writer

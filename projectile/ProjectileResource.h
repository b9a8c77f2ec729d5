#pragma once

// Projectile resource (PRO, type 1021): what a projectile number of the
// "Projectl" table names. Little-endian; offsets from the resource's start.
// The readers take the record from offset 0x08 (GetData), so the pro_layout
// offsets below are record offsets: resource offset - 8.
//
// Header (every kind; 0x100 bytes):
//   0x00  8  signature, not checked
//   0x08  2  kind: 1 plain, 2 BAM missile, 3 area projectile; any other
//            value builds the plain projectile without a visual
//   0x0A  2  speed, pixels per tick
//   0x0C  4  header flags: 0x1 sparkle trail, 0x2 aim at creature height,
//            0x4 travel sound loops, 0x8 arrival sound loops, 0x10 an area
//            projectile spares its own target, 0x20 area list 1; other bits
//            are not read
//   0x10  8  travel sound
//   0x18  8  arrival sound
//   0x20  8  visual effect played along the flight
//   0x28  2  sparkle kind (read only with flag 0x1)
//   0x2A 214 not read
// BAM block (kinds 2 and 3): 0x100..0x158 (missile, shadow, light spot,
//   palette, smoke, facing mode, trail effects), then 168 bytes not read.
// Area block (kind 3): 0x200..0x226 (trigger and explosion radii, pulses,
//   explosion, secondary projectile, carrier, cone width).
//
// Checks: a resource of 8 bytes or fewer is missing. A kind whose blocks do
// not fit (header 0x100 for kind 1, 0x158 for kind 2, 0x226 for kind 3) is
// refused with a log line naming the resource, and the number then builds
// the plain projectile without a visual.

#include <cstdint>

#include "resource/Res.h"
#include "resource/ResRef.h"

namespace pro_layout {

constexpr uint32_t kRecordStart = 0x08;  // GetData points here
constexpr uint32_t kKind = 0x08 - kRecordStart;
constexpr uint32_t kSpeed = 0x0A - kRecordStart;
constexpr uint32_t kFlags = 0x0C - kRecordStart;
constexpr uint32_t kTravelSound = 0x10 - kRecordStart;
constexpr uint32_t kArrivalSound = 0x18 - kRecordStart;
constexpr uint32_t kVisualName = 0x20 - kRecordStart;
constexpr uint32_t kSparkleKind = 0x28 - kRecordStart;
constexpr uint16_t kKindPlain = 1;
constexpr uint16_t kKindBam = 2;
constexpr uint16_t kKindArea = 3;
// Where each kind's read part ends, in resource offsets.
constexpr uint32_t kHeaderEnd = 0x100;
constexpr uint32_t kBamEnd = 0x158;
constexpr uint32_t kAreaEnd = 0x226;

}  // namespace pro_layout

class CProjectileResource {
public:
    // Links and demands the resource of that name.
    explicit CProjectileResource(const CResRef& resRef);
    CProjectileResource(const CProjectileResource&) = delete;
    CProjectileResource& operator=(const CProjectileResource&) = delete;

    // The record from offset 0x08; null when the resource is missing.
    const uint8_t* GetData() const;
    // The size less 8; 0 when missing or of 8 bytes or fewer.
    uint32_t GetDataSize() const;
    const CResRef& GetResRef() const { return m_res.m_resRef; }

private:
    CResHelper<RES_TYPE_PRO> m_res;   // the link; the manager keeps the bytes loaded
    const uint8_t* m_pData = nullptr; // the demanded bytes, null when missing
};

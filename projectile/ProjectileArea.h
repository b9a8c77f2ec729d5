#pragma once

// Area projectiles that an area file keeps: armed traps that pulse. So far
// the stored state only: the entry is read and written back, its effects
// kept as the records they came in, until projectiles fly and pulse.
//
// Entry (28 bytes, little-endian):
//   0x00 8 projectile resource     0x08 4 offset of the effect records
//   0x0C 2 size of the effect records (264 bytes each)
//   0x0E 2 projectile number (index + 1; 0 leaves the index 0 and is
//          written back as 0)
//   0x10 2 ticks to the next pulse  0x12 2 pulses left
//   0x14 2 x   0x16 2 y   0x18 2 height
//   0x1A 1 enemy-ally byte of the target specifier
//   0x1B 1 party slot of the source, 255 none

#include <cstdint>
#include <vector>

#include "projectile/Projectile.h"
#include "resource/ResRef.h"

class CProjectileArea : public CProjectile {
public:
    CProjectileArea();
    bool IsTrap() const override { return m_bTrap != 0 && GetObjectType() == kTypeArea; }
    uint8_t* MarshalAreaEntry(std::vector<uint8_t>& effects) const override;
    // Time passed while the area was away: an armed trap stays.
    bool PassTime(uint32_t nTicks) override;
    // The projectile index: the stored number less one, 0 for number 0.
    uint16_t GetProjectileIndex() const { return m_nProjectileNumber != 0 ? uint16_t(m_nProjectileNumber - 1) : 0; }

    CResRef m_resRef;                 // its projectile resource
    uint16_t m_nProjectileNumber = 0; // projectile number as stored: index + 1, or 0
    int16_t m_nPulseCountdown = 0;    // ticks to the next pulse
    int16_t m_nPulsesLeft = 0;        // pulses still to come
    uint16_t m_nHeight = 0;           // height above the ground
    uint8_t m_nTargetEnemyAlly = 0;   // whom the pulses may affect
    uint8_t m_nSourcePartySlot = 255; // party slot of the source; 255 none
    uint8_t m_bTrap = 0;              // waits for someone to come near
    uint8_t m_bArmed = 0;             // arrived and pulsing
    uint8_t m_bRebindSource = 0;      // the source is to be found by party slot
    std::vector<uint8_t> m_effectRecords;  // its effects, as 264-byte records
};

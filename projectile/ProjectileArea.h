#pragma once

// The area projectile: a BAM missile that does not deliver on arrival but
// arms where it lands and pulses. A pulse looks for the objects within its
// radius that match its target specifier, fires a carrier with copies of
// its effects at each and shows the explosion (sound, secondary projectile,
// explosion object, debris, visual). A trap waits until someone comes
// within its trigger radius; the others pulse at once. After its last
// pulse the projectile removes itself. Traps are kept in the area file and
// rebuilt when the area loads.
//
// Area-file entry (28 bytes, little-endian):
//   0x00 8 projectile resource (kind 3)
//   0x08 4 offset of the effect records from the start of the area file
//   0x0C 2 size of the effect records (whole 264-byte records)
//   0x0E 2 projectile number (index + 1); 0 leaves the index 0
//   0x10 2 ticks to the next full pulse   0x12 2 pulses left
//   0x14 2 x   0x16 2 y   (the target point while it still flies)
//   0x18 2 height
//   0x1A 1 enemy-ally byte of the target specifier
//   0x1B 1 party slot of the source, 255 when not a party member
//
// Rules: the writer asks IsTrap of the objects in its lists and takes
// MarshalAreaEntry of each trap; the loader calls LoadAreaProjectile for
// every entry, with the entry's effect records already checked to be whole
// and inside the file, then PassTime with the ticks the area was away. An
// entry whose resource is missing or not of kind 3 is dropped, and so is a
// non-trap that was away more than kPassTimeLimit ticks.

#include <cstdint>
#include <vector>

#include "projectile/ProjectileBAM.h"
#include "resource/ResRef.h"
#include "script/ObjectPattern.h"

class CGameAIObject;

class CProjectileArea : public CProjectileBAM {
public:
    // Area flags of the resource's area block.
    static constexpr uint32_t kAreaStayVisible = 0x1;
    static constexpr uint32_t kAreaIncludeReserved = 0x2;
    static constexpr uint32_t kAreaTrap = 0x4;
    static constexpr uint32_t kAreaNoCheckBetween = 0x8;
    static constexpr uint32_t kAreaSecondary = 0x10;
    static constexpr uint32_t kAreaDebris = 0x20;
    static constexpr uint32_t kAreaOneSide = 0x40;
    static constexpr uint32_t kAreaOwnSide = 0x80;
    static constexpr uint32_t kAreaMageLevel = 0x100;
    static constexpr uint32_t kAreaPriestLevel = 0x200;
    static constexpr uint32_t kAreaVisual = 0x400;
    static constexpr uint32_t kAreaCone = 0x800;
    static constexpr uint32_t kAreaIgnoreSight = 0x1000;
    static constexpr uint32_t kAreaWaitForFrame = 0x2000;
    static constexpr uint32_t kAreaDelayFirst = 0x4000;
    static constexpr uint32_t kAreaOnePerPulse = 0x8000;
    static constexpr uint32_t kPassTimeLimit = 900;   // one minute of game time
    static constexpr uint16_t kWaitFrame = 29;        // flag 0x2000 waits for this frame
    static constexpr uint8_t kNoExplosion = 255;
    static constexpr uint8_t kNoPartySlot = 255;
    static constexpr uint32_t kCopyFlag = 0x4;        // marks the copies a carrier takes
    static constexpr int kExplosionChannel = 14;

    // From a record of kind 3 (the resource's bytes from offset 0x08, at
    // least up to its area block's end); the source may be null.
    CProjectileArea(const uint8_t* pRecord, CGameAIObject* pSource, const CResRef& resRef);
    ~CProjectileArea() override;

    void AIUpdate() override;
    // True (no message) for an armed trap; else false with 16502.
    bool CanSaveGame(uint32_t& nStrref, uint32_t nFlag) override;
    // Up to kPassTimeLimit ticks nothing happens. Beyond: an armed trap
    // stays, a flying trap jumps to its point and arms, anything else is
    // deleted and answers false.
    bool PassTime(uint32_t nTicks) override;
    // The missile's fire; a cone arms at once where it was launched.
    void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override;
    // Arms: nothing is delivered and the projectile stays in the area.
    void Arrive() override;
    bool IsTrap() const override { return m_bTrap != 0 && GetObjectType() == kTypeArea; }
    uint8_t* MarshalAreaEntry(std::vector<uint8_t>& effects) const override;
    CObjectSpecifier GetTargetSpecifier() const override { return m_targetSpecifier; }
    void SetTargetSpecifier(const CObjectSpecifier& specifier) override { m_targetSpecifier = specifier; }

    // One pass over its radius; with bEnteringOnly the objects that were
    // struck where they stand now are passed over. Answers whether it
    // triggered.
    bool Pulse(bool bEnteringOnly);
    // The explosion's sound and visuals.
    void Explode();

    const CResRef& GetResRef() const { return m_resRef; }
    int16_t GetPulsesLeft() const { return m_nPulsesLeft; }
    int16_t GetPulseCountdown() const { return m_nPulseCountdown; }
    uint16_t GetPulseDelay() const { return m_nPulseDelay; }
    bool IsArmed() const { return m_bArmed != 0; }
    uint8_t GetSourcePartySlot() const { return m_nSourcePartySlot; }
    uint16_t GetConeWidth() const { return m_nConeWidth; }
    uint8_t GetExplosionKind() const { return m_nExplosionKind; }

private:
    friend class CProjectile;  // LoadAreaProjectile rebuilds the stored state

    // The ids that match the specifier within the range of its position:
    // list 0 from its own node (or whole), then the back list.
    void Collect(int32_t nRange, bool bLineOfSight, std::vector<int32_t>& ids);
    // Whether the cone leaves out the point.
    bool OutsideCone(const CPoint& pt) const;
    // The carrier of copies for one object, fired unless it is the own
    // target under header flag 0x10 (then deleted with its copies).
    void FireCarrier(CGameObject& object, bool bFirst);

    CResRef m_resRef;                       // its own projectile resource
    uint16_t m_nExplosionRadius = 0;        // pixels
    uint16_t m_nTriggerRadius = 0;          // pixels
    uint16_t m_nCarrierType = 0;            // projectile index of the carrier
    int16_t m_nPulsesLeft = 0;              // pulses still to come
    int32_t m_bArmed = 0;                   // arrived and pulsing
    uint16_t m_nPulseDelay = 0;             // ticks between full pulses
    int16_t m_nPulseCountdown = 0;          // ticks to the next full pulse
    int32_t m_bTrap = 0;                    // waits for someone near
    CObjectSpecifier m_targetSpecifier;     // whom pulses may affect
    uint8_t m_nExplosionKind = kNoExplosion;
    int32_t m_bFireSecondary = 0;
    uint16_t m_nSecondaryType = 0;          // projectile index of the secondary
    int32_t m_bNoCheckBetweenPulses = 0;
    int32_t m_bDebris = 0;
    int32_t m_bIncludeReserved = 0;
    int32_t m_bStayVisible = 0;
    uint16_t m_nDebrisAnimation = 0;
    CResRef m_explosionSound;
    uint8_t m_nExplosionColor = 0;
    int32_t m_bExplosionVisual = 0;
    CResRef m_explosionVisual;
    int32_t m_bCone = 0;
    uint16_t m_nConeWidth = 1;              // degrees, 1..359
    int32_t m_bIgnoreSight = 0;
    uint8_t m_nSourcePartySlot = kNoPartySlot;  // source's party slot when rebuilt
    int32_t m_bRebindSource = 0;            // the source is to be found by party slot
    int32_t m_bWaitForFrame = 0;
    int32_t m_bDelayFirstPulse = 0;
    int32_t m_bOnePerPulse = 0;
};

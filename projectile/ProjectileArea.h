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
#include <memory>
#include <vector>

#include "effects/GameEffect.h"
#include "resource/ResRef.h"
#include "script/GameObject.h"
#include "script/ObjectPattern.h"

class CGameArea;
class CProjectileArea;

class CProjectile : public CGameObject {
public:
    static constexpr uint8_t kTypeArea = 0x50;
    static constexpr uint32_t kEntrySize = 28;
    static constexpr uint32_t kEffectRecordSize = 264;

    // Rebuilds a stored projectile in the area: registered and placed; null
    // when no id is free. pEffects holds nEffectSize bytes, whole records,
    // checked by the caller.
    static CProjectileArea* LoadAreaProjectile(CGameArea* pArea, const uint8_t* pEntry, const uint8_t* pEffects,
                                               uint32_t nEffectSize, uint32_t nElapsed);
    // The point that a projectile of the object aims at when it is the
    // object itself: its position (the height offset of a creature comes
    // with flying projectiles); pt when the id does not resolve.
    static CPoint GetTargetPoint(int32_t nId, const CPoint& pt, bool bCreatureOffset);
    virtual bool IsTrap() const { return false; }

    // ---- A projectile that is made, loaded and fired ----
    static constexpr int16_t kDefaultSpeed = 10;
    // Header flag whose projectile keeps the caster out of its own effects.
    static constexpr uint32_t kHeaderNotCaster = 16;
    // Header flag whose projectile meets creatures at their height.
    static constexpr uint32_t kHeaderAimsAtHeight = 2;
    static constexpr int32_t kObjectHeight = 32;  // where it meets any other object
    // A new projectile of the type (the caller owns it until Fire). Every
    // type flies as the plain projectile until the projectile resources are
    // read: empty target specifier, no header flags.
    static CProjectile* DecodeProjectile(uint16_t nType, CGameObject* pCaster);
    uint16_t GetProjectileType() const { return m_nProjectileType; }
    // Keeps the effect (owned from then on) and delivers it on arrival.
    void AddEffect(CGameEffect* pEffect) { m_carried.emplace_back(pEffect); }
    const std::vector<std::unique_ptr<CGameEffect>>& GetCarriedEffects() const { return m_carried; }
    // Launches it into the area, which owns it from then on; without an
    // area, or when no object id is free, it is destroyed. The pointer must
    // not be used by the caller afterwards.
    void Fire(CGameArea* pArea, int32_t nSource, int32_t nTarget, int32_t x, int32_t y, int32_t nHeight,
              int32_t nFlag);
    // The height at which it meets the object: 0 unless it aims at creature
    // height (header flag 2); then a creature's animation tells, any other
    // object is met at 32.
    int32_t GetTargetHeight(const CGameObject* pObject) const;
    // Deletes every effect it carries.
    void ClearEffects();
    // Whom its arrival affects.
    CObjectSpecifier GetTargetSpecifier() const { return m_targetSpecifier; }
    void SetTargetSpecifier(const CObjectSpecifier& specifier) { m_targetSpecifier = specifier; }
    int16_t GetSpeed() const { return m_nSpeed; }
    void SetSpeed(int16_t n) { m_nSpeed = n; }
    uint32_t GetHeaderFlags() const { return m_dwHeaderFlags; }
    void SetHeaderFlags(uint32_t dw) { m_dwHeaderFlags = dw; }
    bool GetNotCasterFlag() const { return (m_dwHeaderFlags & kHeaderNotCaster) != 0; }
    int32_t GetFiredSource() const { return m_nFiredSource; }
    // Whose effects it carries: set before it flies (a bounce names the
    // maker of the effects it sends back), and by Fire.
    int32_t GetSourceId() const { return m_nFiredSource; }
    void SetSourceId(int32_t nId) { m_nFiredSource = nId; }
    int32_t GetFiredTarget() const { return m_nFiredTarget; }
    const CPoint& GetFiredPoint() const { return m_ptFired; }
    int32_t GetFiredHeight() const { return m_nFiredHeight; }

private:
    uint16_t m_nProjectileType = 0;                      // the type word it was made for
    int16_t m_nSpeed = kDefaultSpeed;                    // pixels per tick
    uint32_t m_dwHeaderFlags = 0;                        // flags of its projectile resource
    bool m_bAimsAtHeight = false;                        // meets creatures at their height
    CObjectSpecifier m_targetSpecifier = CObjectSpecifier::EmptySpecifier();  // whom it affects
    std::vector<std::unique_ptr<CGameEffect>> m_carried; // effects delivered on arrival
    int32_t m_nFiredSource = -1;                         // who fired it
    int32_t m_nFiredTarget = -1;                         // at whom, -1 a point
    CPoint m_ptFired{-1, -1};                            // at which point
    int32_t m_nFiredHeight = 0;                          // at which height
    // A new entry (kEntrySize bytes; the caller frees it with delete[]) and
    // the effect records beside it; the writer fills the offset.
    virtual uint8_t* MarshalAreaEntry(std::vector<uint8_t>& effects) const
    {
        (void)effects;
        return nullptr;
    }
};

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
    std::vector<uint8_t> m_effects;   // its effects, as 264-byte records
};

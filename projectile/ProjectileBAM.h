#pragma once

// The missile that is seen to fly: an animation cell moved from the launch
// point to the target one fixed-point step (10 fraction bits, y kept in a
// 4/3 space) per tick, turned to one of 16 facings, lifted along an arc,
// with optional shadow, light spot, palette, smoke puffs, sparkles and
// trails of visual effects. Built from a projectile resource of kind 2 or,
// by the visual families, from a BAM name.
//
// BAM block of the record (record offsets: resource offset - 8):
//   0x0F8 4 BAM flags   0x0FC 8 missile   0x104 8 shadow
//   0x10C 1 missile sequence   0x10D 1 shadow sequence
//   0x10E 2 light-spot intensity   0x110 2 width   0x112 2 height (signed)
//   0x114 8 palette bitmap   0x11C 7 gradients   0x123 1 smoke period
//   0x124 7 smoke gradients   0x12B 1 facing mode   0x12C 2 smoke animation
//   0x12E 8 x 3 trail names   0x146 2 x 3 trail periods   0x14C 4 extra

#include <cstdint>
#include <memory>

#include "foundation/Geometry.h"
#include "projectile/Projectile.h"
#include "resource/ResRef.h"
#include "video/VidBitmap.h"
#include "video/VidPalette.h"

class CVidCell;

class CProjectileBAM : public CProjectile {
public:
    // BAM flags of the record.
    static constexpr uint32_t kBamGradients = 0x1;
    static constexpr uint32_t kBamSmoke = 0x2;
    static constexpr uint32_t kBamLitByArea = 0x8;
    static constexpr uint32_t kBamLightOffset = 0x10;
    static constexpr uint32_t kBamShadow = 0x20;
    static constexpr uint32_t kBamLightSpot = 0x40;
    static constexpr uint32_t kBamBrighten = 0x80;
    static constexpr uint32_t kDrawBrighten = 0x8;
    static constexpr uint32_t kDrawDefault = 0x20000;
    static constexpr uint32_t kDrawLit = 0x10000;
    static constexpr uint32_t kDrawShadow = 0x4;
    static constexpr int16_t kNameSpeed = 20;
    static constexpr int16_t kUncounted = 32767;

    // From a record of kind 2 (the bytes from the resource's offset 0x08,
    // at least up to its BAM block's end).
    explicit CProjectileBAM(const uint8_t* pRecord);
    // The visual families' missile of that BAM: speed 20, facing mode 1,
    // lit by the area.
    explicit CProjectileBAM(const CResRef& bam);
    ~CProjectileBAM() override;

    void AIUpdate() override;
    void Render(CGameArea* pArea, CVistaron* pView) override;
    // Places the missile at the source, aimed at the target object or, for
    // -1, the point. When the source or target does not resolve, or the
    // object table is full, the projectile deletes itself unplaced.
    void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override;

    virtual uint32_t GetDrawFlags() const { return m_dwDrawFlags; }
    virtual void SetDrawFlags(uint32_t dw) { m_dwDrawFlags = dw; }
    // One tick of flight toward the point.
    virtual void StepToward(int32_t x, int32_t y);

    // The missile takes the own palette; that range is filled from that
    // row of the game's colour-gradient bitmap.
    void SetColorRange(uint16_t nRange, uint16_t nGradient);
    void SetFacingMode(uint16_t n) { m_nFacingMode = n; }
    void SetLitByArea(bool b) { m_bLitByArea = b ? 1 : 0; }
    // Selects the cell's sequence for the current direction (null: the
    // missile, whose selected direction then follows).
    void SetSequenceFromDirection(CVidCell* pCell);
    // The composed drawing's rectangle (cell pixels) and reference point
    // with the missile raised by nRaise.
    void GetDrawRect(CRect& rFrame, CPoint& ptCenter, int32_t nRaise, CVidCell* pCell);

    CVidCell* GetMissile() const { return m_pMissile.get(); }
    CVidCell* GetShadow() const { return m_pShadow.get(); }
    uint16_t GetFacingMode() const { return m_nFacingMode; }
    uint16_t GetDirection() const { return m_nDirection; }
    void SetDirection(uint16_t n) { m_nDirection = uint16_t(n & 15); }
    bool IsVisible() const { return m_bVisible != 0; }
    void SetVisible(bool b) { m_bVisible = b ? 1 : 0; }
    void SetCountTicks(bool b) { m_bCountTicks = b ? 1 : 0; }
    int16_t GetTicksLeft() const { return m_nTicksLeft; }
    int32_t GetTicks() const { return m_nTicks; }
    const CPoint& GetFixedPosition() const { return m_posExact; }
    const CPoint& GetTargetPosition() const { return m_posTarget; }
    int16_t GetArcHeight() const { return m_nArcHeight; }
    int32_t GetArcDistance2() const { return m_nArcDistance2; }
    bool IsLitByArea() const { return m_bLitByArea != 0; }
    bool HasShadow() const { return m_bShadow != 0; }
    bool HasLightSpot() const { return m_bLightSpot != 0; }
    bool HasSmoke() const { return m_bSmoke != 0; }
    bool UsesPaletteBitmap() const { return m_bUsePaletteBitmap != 0; }
    const CVidPalette& GetPalette() const { return m_palette; }
    // Position from a fixed point: (x >> 10, ((y * 3) / 4) >> 10), the
    // division rounding toward zero.
    static CPoint FromFixed(const CPoint& fixed);

protected:
    // Sets the members every constructor shares.
    void InitShared();
    // The flight's per-tick parts.
    void MakeSmoke();
    void MakeTrail();
    // Keeps the composed drawing within the largest drawable cell.
    void LimitHeightToCell();
    // Arc or curve height toward the resolved target.
    void FollowHeight(CGameObject* pTarget, int64_t nDistance2);

    std::unique_ptr<CVidCell> m_pMissile;   // the missile cell
    std::unique_ptr<CVidCell> m_pShadow;    // the shadow cell, null when none
    CVidPalette m_palette{1};               // own palette from colour gradients
    int32_t m_bLitByArea = 0;               // drawn in the area's light
    int32_t m_bLightOffset = 0;             // drawn point moved by the light modifier
    int32_t m_bLightSpot = 0;               // drawn as a light spot
    CPoint m_lightSpotSize;                 // light-spot width and height
    uint16_t m_nLightSpotIntensity = 0;     // grey level (low byte)
    int32_t m_bShadow = 0;                  // draws the shadow cell
    uint16_t m_nFacingMode = 0;             // 0/1 one sequence, 5 five, else nine
    uint16_t m_nFacingSequence = 0;         // direction whose sequence is selected
    uint16_t m_nDirection = 0;              // current direction, 0..15
    int32_t m_bVisible = 1;                 // draw the missile
    CVidBitmap m_paletteBitmap;             // palette bitmap
    int32_t m_bSmoke = 0;                   // smoke puffs
    uint8_t m_nSmokePeriod = 0;             // ticks between puffs, minus one
    uint8_t m_smokeColors[7] = {};          // a puff's seven gradients
    uint8_t m_nSmokeCounter = 0;            // ticks since the last puff
    uint16_t m_nSmokeAnimation = 0;         // a puff's animation id
    uint8_t m_bUsePaletteBitmap = 0;        // the palette bitmap is bound
    uint8_t m_bCountTicks = 0;              // flight limited to the ticks needed + 1
    int16_t m_nTicksLeft = kUncounted;      // flight ticks left
    CResRef m_trailEffect[3];               // trail effect names
    uint16_t m_trailPeriod[3] = {};         // trail periods, 0 none
    uint32_t m_nTrailExtra = 0;             // kept from the record, not used
    int32_t m_nTicks = 0;                   // ticks flown
};

// A missile never drawn that arrives after the counted ticks; it carries a
// visual effect when the factory names one.
class CProjectileFireBolt : public CProjectileBAM {
public:
    CProjectileFireBolt();
    ~CProjectileFireBolt() override;
};

// A burst cell "SPBOOM" that stays where it is put, plays its sequence once
// and is gone; it never arrives, so it delivers nothing.
class CProjectileExploding : public CProjectileBAM {
public:
    explicit CProjectileExploding(uint16_t nGradient);
    ~CProjectileExploding() override;
    // Advances the cell; at its sequence's end the cell leaves the area and
    // the table and deletes itself.
    void AIUpdate() override;
    // Registers the cell and puts it into the area at the point, height 0;
    // deletes itself when either fails.
    virtual void PlaceAt(CGameArea* pArea, int32_t x, int32_t y);
};

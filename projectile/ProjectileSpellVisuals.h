#pragma once

// Spells whose projectile does not fly: an animation played at the caster
// or at the target while the effects are handed over at once, in Fire.
// Each class owns one animation cell of its own and is drawn through the
// area view's cell calls.
//
//   CProjectileSchoolCast     the casting glow of a school: opening (sequence
//                             0), loop (1) for the loop ticks, closing (2)
//   CProjectileSpellHit       an impact burst at the target's feet, once
//   CProjectileSmokeJet       the same at the fire point, sounding
//   CProjectileDimensionDoor  "<base>2" forward, "<base>1" four times,
//                             "<base>2" backward
//   CProjectileSkyStrike      a column of the cell's sequences standing on
//                             its target, following it for its lifetime

#include <cstdint>

#include "foundation/CString.h"
#include "projectile/Projectile.h"
#include "resource/ResRef.h"
#include "video/VidBitmap.h"
#include "video/VidCell.h"
#include "video/VidPalette.h"

class CProjectileSchoolCast : public CProjectile {
public:
    // The cell, the travel sound, the palette bitmap (empty: the cell's own
    // colours), the draw flags, the loop ticks, the shade and the start
    // delay in ticks.
    CProjectileSchoolCast(const CResRef& cell, const CResRef& sound, const CResRef& palette, uint32_t dwDrawFlags,
                          uint8_t nLoopTicks, uint8_t nShade, uint8_t nStartDelay);
    ~CProjectileSchoolCast() override;
    void AIUpdate() override;
    void Render(CGameArea* pArea, CVistaron* pView) override;
    // Placed at the source, delivering at once. A target that names no
    // object places nothing: the projectile is deleted with its effects.
    void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override;

    CVidCell& GetCell() { return m_cell; }
    uint8_t GetLoopTicks() const { return m_nLoopTicks; }

protected:
    CVidCell m_cell;                 // the animation
    CVidBitmap m_paletteBitmap;      // palette bitmap, when named
    uint32_t m_dwCellFlags;          // draw flags of the cell
    uint8_t m_bHasPaletteBitmap = 0; // the palette bitmap is bound
    uint8_t m_nShade;                // handed to the shaded blit
    uint8_t m_nLoopTicks;            // loop ticks left
    uint8_t m_nStartDelay;           // ticks before anything shows
};

class CProjectileSpellHit : public CProjectile {
public:
    // The cell, the travel sound, the palette bitmap, the draw flags and
    // the shade.
    CProjectileSpellHit(const CResRef& cell, const CResRef& sound, const CResRef& palette, uint32_t dwDrawFlags,
                        uint8_t nShade);
    ~CProjectileSpellHit() override;
    // Plays sequence 0 once, then arrives.
    void AIUpdate() override;
    void Render(CGameArea* pArea, CVistaron* pView) override;
    // Delivers at once and stands at the target's feet (or the point), one
    // pixel lower.
    void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override;

    CVidCell& GetCell() { return m_cell; }

protected:
    // Delivers, registers and enters the area at the point; false when it
    // is gone.
    bool PlaceDelivered(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, const CPoint& pt, int32_t nHeight);

    CVidCell m_cell;                 // the animation
    CVidBitmap m_paletteBitmap;      // palette bitmap, when named
    uint32_t m_dwCellFlags;          // draw flags of the cell
    uint8_t m_bHasPaletteBitmap = 0; // the palette bitmap is bound
    uint8_t m_nShade;                // handed to the shaded blit
};

class CProjectileSmokeJet : public CProjectileSpellHit {
public:
    using CProjectileSpellHit::CProjectileSpellHit;
    // As the spell hit, at the fire point itself, with its travel sound.
    void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override;
};

class CProjectileDimensionDoor : public CProjectile {
public:
    static constexpr uint8_t kLastPhase = 5;
    // The base name ("<base>2" and "<base>1" are played), the travel sound,
    // the draw flags and the shade.
    CProjectileDimensionDoor(const CString& strBase, const CResRef& sound, uint32_t dwDrawFlags, uint8_t nShade);
    ~CProjectileDimensionDoor() override;
    void AIUpdate() override;
    void Render(CGameArea* pArea, CVistaron* pView) override;
    // Delivers at once and stands one pixel above the target's feet.
    void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override;

    CVidCell& GetCell() { return m_cell; }
    uint8_t GetPhase() const { return m_nPhase; }

protected:
    // Binds "<base><suffix>" at sequence 0 and that frame.
    void Bind(const char* pszSuffix, int16_t nFrame);

    CVidCell m_cell;              // the animation
    CVidBitmap m_paletteBitmap;   // never bound
    uint32_t m_dwCellFlags;       // draw flags of the cell
    uint8_t m_nShade;             // handed to the shaded blit
    CString m_strBase;            // the two animations' common name
    uint8_t m_nPhase = 0;         // 0 forward, 1-4 the middle, 5 backward
};

class CProjectileSkyStrike : public CProjectile {
public:
    static constexpr int32_t kBelowTarget = 13;  // it stands this far down the screen
    // The cell, the travel sound, a colour-gradient row for colour range 0
    // (255 keeps the cell's colours), the draw mode (0 or 1), random frames
    // and the lifetime in ticks.
    CProjectileSkyStrike(const CResRef& cell, const CResRef& sound, uint8_t nColorRow, uint32_t nDrawMode,
                         uint32_t bRandomFrames, uint16_t nLifetime);
    ~CProjectileSkyStrike() override;
    void AIUpdate() override;
    void Render(CGameArea* pArea, CVistaron* pView) override;
    // Delivers at once, stands under the target (or at the point) and tells
    // its parent it is placed. A named target that is gone places nothing.
    void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override;

    CVidCell& GetCell() { return m_cell; }
    uint16_t GetLifetime() const { return m_nLifetime; }
    uint32_t GetDrawMode() const { return m_nDrawMode; }

protected:
    CVidCell m_cell;            // the animation: its sequences make the column
    CVidPalette m_palette{1};   // colour range 0 from a gradient row
    uint32_t m_nDrawMode;       // 0: flags 0x20001, 1: 0x20088
    uint32_t m_bRandomFrames;   // a random frame of sequence 0 each tick
    uint16_t m_nLifetime;       // ticks left
};

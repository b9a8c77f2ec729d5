#pragma once

// The blast an area projectile shows: its sound, a central cell, and a ring
// of invisible particles running out from the centre to the radius that
// leave short-lived puffs behind them, one per coverage cell and tick,
// optionally within a cone. It delivers nothing and removes itself once the
// ring has run out and its cell has played.

#include <cstdint>
#include <memory>

#include "foundation/Geometry.h"
#include "resource/ResRef.h"
#include "script/GameObject.h"
#include "sound/Sound.h"
#include "video/VidBitmap.h"
#include "video/VidPalette.h"

class CGameArea;
class CVidCell;
class CVistaron;

class CGameExplosion : public CGameObject {
public:
    static constexpr uint8_t kKinds = 19;
    static constexpr int32_t kMaxGridSide = 1024;  // coverage counters per side at most
    static constexpr uint8_t kMoving = 0, kRingMade = 1, kStopped = 2;

    struct CParticle {
        int32_t oy, ox, vy, vx;  // offset and velocity, 10 fraction bits, y in the 4/3 space
    };

    // Builds the explosion of the kind (0..18; others as kind 0), plays its
    // sound, enters the object table and the area at the point and makes the
    // central puff. Null, with nothing shown, when the grid would pass
    // kMaxGridSide, an allocation fails or no id is free.
    static CGameExplosion* Create(uint8_t nKind, const uint8_t* pColors, CGameArea* pArea, const CPoint& pt,
                                  int32_t nRadius, uint8_t nSpeed, uint8_t nObstacleMode, uint16_t nDuration,
                                  bool bCone, uint16_t nConeWidth, const CPoint& ptTarget);
    ~CGameExplosion() override;

    void AIUpdate() override;
    void Render(CGameArea* pArea, CVistaron* pView) override;

    uint8_t GetSteps() const { return m_nSteps; }
    uint16_t GetSpacing() const { return m_nSpacing; }
    int32_t GetHalfWidth() const { return m_nHalfWidth; }
    int32_t GetParticleCount() const { return 4 * (m_nArc1 + m_nArc2); }
    const CParticle* GetParticles() const { return m_pParticles.get(); }
    const uint8_t* GetParticleStates() const { return m_pParticleStates.get(); }
    uint16_t GetRingAnimation() const { return m_nRingAnimation; }
    uint16_t GetTrailAnimation() const { return m_nTrailAnimation; }
    uint16_t GetDuration() const { return m_nDuration; }
    bool MakesRingPuffs() const { return m_bRingPuffs != 0; }
    bool MakesTrailPuffs() const { return m_bTrailPuffs != 0; }
    bool MakesRandomPuffs() const { return m_bRandomPuffs != 0; }
    bool IsBrightened() const { return m_bBrighten != 0; }
    const CResRef& GetCellName() const { return m_cellName; }
    // The cone test of a puff's point.
    bool InCone(const CPoint& ptWorld) const;

private:
    CGameExplosion(uint8_t nKind, const uint8_t* pColors, const CPoint& pt, int32_t nRadius, uint8_t nSpeed,
                   uint8_t nObstacleMode, uint16_t nDuration, bool bCone, uint16_t nConeWidth,
                   const CPoint& ptTarget);
    void ApplyKind(uint8_t nKind, CGameArea* pArea);
    // Grid and ring; false when refused or out of memory.
    bool Allocate(int32_t nRadius, uint8_t nSpeed);
    void MakeRing(int32_t nRadius, uint8_t nSpeed, const uint8_t* pSteps1, const uint8_t* pSteps2);
    void MakePuff(uint16_t nAnimation, const CPoint& ptFixed, const CPoint& velocity, int32_t nLifetime);
    // The brighten and third-blend flags every puff takes (kBlend* bits).
    uint8_t PuffBlend() const;
    bool CellEnded();
    // Moves particle i one tick; false when it is skipped from here.
    bool MoveParticle(int32_t i, bool& bDone);

    uint8_t m_walkTable[16];             // search-map costs of the trail puffs' cells
    uint8_t m_sightTable[16];            // costs that stop or bounce particles
    uint16_t m_nRingAnimation = 0;       // animation id of ring puffs
    uint16_t m_nTrailAnimation = 0;      // of trail puffs and the central puff
    uint8_t m_colors[7] = {};            // puff colour gradients
    uint16_t m_nSpacing = 24;            // pixel spacing of ring and grid
    std::unique_ptr<CVidCell> m_pCell;   // the central cell, null when none
    CResRef m_cellName;                  // its name, empty for none
    CVidPalette m_palette{1};            // the cell's gradients
    uint16_t m_nDuration = 0;            // base puff lifetime
    uint8_t m_nSteps = 1;                // expansion ticks left
    uint8_t m_nObstacleMode = 1;         // 1 stop at obstacles, 0 bounce
    int32_t m_nHalfWidth = 0, m_nHalfHeight = 0;   // n: the grid is (2n + 1) squared
    std::unique_ptr<uint8_t[]> m_pCoverage;        // coverage counters
    int32_t m_nArc1 = 0, m_nArc2 = 0;              // ring points of the two arc walks
    std::unique_ptr<CParticle[]> m_pParticles;     // 4 x (arc1 + arc2)
    std::unique_ptr<uint8_t[]> m_pParticleStates;  // kMoving, kRingMade, kStopped
    CSound m_sound;                      // the explosion sound
    CResRef m_puffSound;                 // the central puff's sound
    int32_t m_bSecondBlend = 0;          // blend flag 0x200
    int32_t m_bBrighten = 0;             // brightening blend
    int32_t m_bRingPuffs = 1;
    int32_t m_bTrailPuffs = 1;
    int32_t m_bRandomPuffs = 0;
    int32_t m_bCone = 0;                 // puffs only inside the cone
    uint16_t m_nConeWidth = 0;           // degrees
    CPoint m_posTarget;                  // where the cone points
    uint8_t m_bThirdBlend = 0;           // set by no kind
    int32_t m_bUsePaletteBitmap = 0;
    CVidBitmap m_paletteBitmap;
};

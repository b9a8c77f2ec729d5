#pragma once

// Pieces of animation that move on their own for a while and make a sound:
// a chunk thrown into the air that falls, bounces and lies until it fades
// (CGameSoundObject), and a piece that glides across the ground for a
// number of ticks (CGameTimedSoundObject). Both own their animation and a
// sound on channel 14, live in the object table and an area's front list,
// and delete themselves when they are done. Both stand still while a
// game-wide halt holds them.

#include <cstdint>

#include "creature/GameAnimation.h"
#include "foundation/Geometry.h"
#include "resource/ResRef.h"
#include "script/GameObject.h"
#include "sound/Sound.h"

class CGameArea;
class CVistaron;

// What the two share: terrain costs, the animation, the visible flag and
// the sound.
class CGameMovingPiece : public CGameObject {
public:
    static constexpr int kSoundChannel = 14;
    ~CGameMovingPiece() override;
    // Leaves the area and the object table, and is destroyed.
    void RemoveFromArea() override { RemoveAndDelete(); }
    bool IsActive() const { return m_bActive != 0; }
    CGameAnimation& GetAnimation() { return m_animation; }
    CSound& GetSound() { return m_sound; }
    bool IsBuilt() const { return GetId() != -1; }

protected:
    // The animation from the id and the seven colours facing nFacing, the
    // sound named with its channel.
    CGameMovingPiece(uint16_t nAnimationId, const uint8_t* pColors, uint16_t nFacing, const CResRef& sound,
                     CGameArea* pArea);
    // Registers and enters the area at the point; false (and nothing in the
    // area) when the table is full.
    bool Enter(CGameArea* pArea, const CPoint& pt, int32_t nHeight);
    // Whether a game-wide halt keeps it still.
    bool IsHalted() const;
    // The cost and terrain code of the search cell under a point.
    uint8_t CostAt(const CPoint& pt, uint16_t& nTerrain) const;
    // Plays the sound at its position unless it already plays.
    void PlayHere();
    // Draws its frame at its position and height in the area's light.
    void DrawPiece(CGameArea* pArea, CVistaron* pView, bool bFaded, bool bHighlight);

    uint8_t m_terrainTable[16];  // 0xFF for terrain codes 0, 10 and 13, 5 for the others
    CGameAnimation m_animation;  // the animation; owned
    uint32_t m_bActive = 1;      // chunk: still moving; glider: visible
    CSound m_sound;              // its sound, channel 14
};

class CGameSoundObject : public CGameMovingPiece {
public:
    // Thrown from the point with the velocity (pixels per tick), the height
    // offset and the vertical speed; it lies nLinger ticks after it stops,
    // faded below nFadeStart. With no free id it deletes itself at once:
    // the caller keeps no pointer.
    CGameSoundObject(uint16_t nAnimationId, const uint8_t* pColors, const CResRef& sound, CGameArea* pArea,
                     const CPoint& pt, const CPoint& velocity, int32_t nHeight, int32_t nVerticalSpeed,
                     uint8_t nLinger, uint8_t nFadeStart);
    void AIUpdate() override;
    void Render(CGameArea* pArea, CVistaron* pView) override;
    // Shared with the projectiles' pieces: nothing of it keeps a save.
    bool CanSaveGame(uint32_t& nStrref, uint32_t nFlag) override
    {
        (void)nFlag;
        nStrref = uint32_t(-1);
        return true;
    }
    int32_t GetVerticalSpeed() const { return m_verticalSpeed; }
    uint8_t GetBounces() const { return m_nBounces; }
    uint8_t GetLinger() const { return m_nLinger; }
    const CPoint& GetVelocity() const { return m_velocity; }

private:
    CPoint m_velocity;           // pixels per tick
    int32_t m_verticalSpeed;     // taken from the height each tick, then lowered by 1
    uint8_t m_nBounces = 3;      // bounces left
    uint8_t m_nLinger;           // ticks to lie after stopping
    uint8_t m_nFadeStart;        // drawn faded while m_nLinger is below it
};

class CGameTimedSoundObject : public CGameMovingPiece {
public:
    // Glides from the position (pixels x 1024) by the velocity (x 1024 per
    // tick) facing its way, for nTicks ticks (0: one run of its sequence).
    // At an impassable cell wall mode 1 ends it, 0 bounces it back, any
    // other hides it while it crosses. bPlayNow plays its sound once at the
    // start. nBlend (kBlend* bits) sets the animation's drawing flags before
    // it enters the area. With no free id it deletes itself at once.
    CGameTimedSoundObject(uint16_t nAnimationId, const uint8_t* pColors, const CResRef& sound, CGameArea* pArea,
                          const CPoint& position, int32_t nHeight, const CPoint& velocity, uint16_t nTicks,
                          uint8_t nFadeStart, uint8_t nWallMode, bool bPlayNow, uint8_t nBlend = 0);
    static constexpr uint8_t kBlendBrighten = 0x1;  // the brightening blend
    static constexpr uint8_t kBlendThird = 0x2;     // the third blend
    // The animation's brightening and third-blend drawing flags.
    void SetBrighten(bool b);
    void SetThirdBlend(bool b);
    bool IsBrightened() const { return m_bBrighten != 0; }
    bool HasThirdBlend() const { return m_bThirdBlend != 0; }
    void AIUpdate() override;
    void Render(CGameArea* pArea, CVistaron* pView) override;
    const CPoint& GetFixedPosition() const { return m_position; }
    const CPoint& GetVelocity() const { return m_velocity; }
    uint16_t GetTicks() const { return m_nTicks; }

private:
    CPoint m_position;           // pixels x 1024
    CPoint m_velocity;           // pixels x 1024 per tick
    uint16_t m_nTicks;           // ticks left; 0 until the sequence ends
    uint8_t m_nFadeStart;        // drawn faded while m_nTicks is below it
    uint8_t m_nWallMode;         // 1 ends, 0 bounces, other hides at walls
    uint8_t m_bBrighten = 0;     // given to the animation: brightening blend
    uint8_t m_bThirdBlend = 0;   // given to the animation: third blend
};

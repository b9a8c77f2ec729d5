#pragma once

// What the projectiles that strike many objects on their way share: copies
// of their effects posted to each struck object (kind 9 back to the source,
// for the first object only), the creatures immune to a projectile index,
// and the turning of local offsets by a 16-way direction.

#include <cstdint>

#include "foundation/Geometry.h"

class CGameArea;
class CGameEffectList;
class CGameObject;
class CProjectileBAM;

namespace projectile_strikes {

constexpr uint32_t kTargetKindSource = 9;

// A copy of every effect to the struck object from the source; an effect of
// kind 9 goes to the source itself, and only with bFirst. Copies of the
// other kinds gain dwMark in their flag word.
void PostRoutedCopies(const CGameEffectList& effects, int32_t nSourceId, int32_t nStruckId, bool bFirst,
                      uint32_t dwMark);
// An acting object (type bit 0x1) that is not a creature immune to the
// projectile index.
bool IsStrikable(const CGameObject& object, uint16_t nProjectileType);

// While the game-wide halt runs, only its exempt object acts.
bool IsHalted(int32_t nId);

// Fires it as the missile does, registered first so that a missile that
// could not be placed (and deleted itself) is told apart: true when it
// stands in the area afterwards.
bool FireBamInPlace(CProjectileBAM& projectile, CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x,
                    int32_t y, int32_t nHeight, uint16_t nFlags);

// 1000 x cos and sin of 22.5 degrees times the direction (0 = down the
// screen, the y axis forward).
int32_t Cos1000(uint16_t nDirection);
int32_t Sin1000(uint16_t nDirection);
// The local offset (u across, v forward) turned by the direction, still
// times 1000: the left corner (-u, v) or the right corner (u, v).
CPoint TurnLeft(int32_t u, int32_t v, uint16_t nDirection);
CPoint TurnRight(int32_t u, int32_t v, uint16_t nDirection);

}  // namespace projectile_strikes

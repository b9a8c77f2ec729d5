// The effects a wild surge leans on: its harmless visual and the two
// statistics that shape its rolls.

#include "effects/GameEffectClasses.h"

#include <cstdint>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "projectile/VEFObject.h"

namespace {

constexpr uint32_t kSurgeVisualAtPoint = 2;

}  // namespace

int32_t CGameEffect215::ApplyEffect(CGameSprite& target)
{
    if (m_bPlayed != 0)
        return 1;
    CGameArea* pArea = target.GetArea();
    if (pArea == nullptr)
        return 1;
    m_bPlayed = 1;
    if (GetParam2() == kSurgeVisualAtPoint) {
        const CPoint pt = GetTargetPoint();
        CVEFObject::CreateAt(GetResRef(), pArea, pt, -1, CPoint(-1, -1), 0, false, -1);
    } else {
        CVEFObject::CreateAt(GetResRef(), pArea, target.GetPosition(), target.GetId(), CPoint(-1, -1), 0, false, -1);
    }
    return 1;
}

// Opcodes 280 and 281 write their statistics through the table of the
// later statistic effects (effects/StatMemberEffects.cpp).

// The effects a wild surge leans on: its harmless visual and the two
// statistics that shape its rolls.

#include "effects/GameEffectClasses.h"

#include <cstdint>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "foundation/Saturate.h"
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
        CVEFObject::CreateAt(GetResRef(), pArea, pt, -1, CPoint(-1, -1), 0, 0, -1);
    } else {
        CVEFObject::CreateAt(GetResRef(), pArea, target.GetPosition(), target.GetId(), CPoint(-1, -1), 0, 0, -1);
    }
    return 1;
}

int32_t CGameEffect280::ApplyEffect(CGameSprite& target)
{
    target.GetDerivedStats().m_stat153 = GetParam2();
    return 1;
}

int32_t CGameEffect281::ApplyEffect(CGameSprite& target)
{
    uint32_t& nBonus = target.GetDerivedStats().m_stat154;
    const int32_t nValue = int32_t(GetParam1());
    switch (GetParam2()) {
    // The bonus is a signed 32-bit amount: sums and percentages are worked
    // out in 64 bits and saturate there.
    case 0:
        nBonus = uint32_t(SaturateTo<int32_t>(int64_t(int32_t(nBonus)) + nValue));
        break;
    case 1:
        nBonus = uint32_t(nValue);
        break;
    case 2:
        nBonus = uint32_t(SaturateTo<int32_t>(int64_t(int32_t(nBonus)) * nValue / 100));
        break;
    default:
        break;
    }
    return 1;
}

// The effects a wild surge leans on: its harmless visual and the two
// statistics that shape its rolls.

#include "effects/GameEffectClasses.h"

#include <cstdint>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "messages/GameMessages.h"
#include "projectile/VEFObject.h"

namespace {

constexpr uint32_t kVisualAtCreature = 0, kVisualFollowing = 1, kSurgeVisualAtPoint = 2;
constexpr int32_t kVisualHeight = 32;

}  // namespace

int32_t CGameEffect215::ApplyEffect(CGameSprite& target)
{
    CGameArea* pArea = target.GetArea();
    if (pArea == nullptr)
        return 1;
    // A creature in the last step of dying shows nothing more.
    if (target.GetDeathEffectCountdown() == 1 && (target.GetActiveStats().m_generalState & CGameSprite::kStateDead) != 0) {
        SetDone(true);
        return 1;
    }
    const uint32_t nMode = GetParam2();
    if (nMode == kVisualFollowing) {
        if ((target.GetBaseStats().m_generalState & CGameSprite::kStateDead) == 0)
            target.AttachVisualEffect(GetResRef());
        return 1;
    }
    if (nMode != kVisualAtCreature && nMode != kSurgeVisualAtPoint)
        return 1;
    SetDone(true);
    if (m_bPlayed != 0)
        return 1;
    m_bPlayed = 1;
    const CPoint pt = nMode == kSurgeVisualAtPoint ? GetTargetPoint() : target.GetPosition();
    CVEFObject::CreateAt(GetResRef(), pArea, pt, -1, CPoint(-1, -1), kVisualHeight, false, -1);
    PostSpriteMessage(new CMessageCreateVisualEffect(GetResRef(), pArea->GetResRef().GetResRefStr(), pt, pt.x, pt.y,
                                                     kVisualHeight, target.GetId(), target.GetId()));
    return 1;
}

// Opcodes 280 and 281 write their statistics through the table of the
// later statistic effects (effects/StatMemberEffects.cpp).

// Thawing, invisibility, morale and panic: small changes of the creature's
// state. Morale and panic wait, without ending, while the creature is
// berserk.

#include "effects/GameEffectClasses.h"

#include <algorithm>
#include <cstdint>

#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "messages/CreatureMessages.h"

namespace {

constexpr uint32_t kInvisibleStateImproved = 0x400000;
constexpr uint8_t kInvisibleVisualPlain = 2, kInvisibleVisualImproved = 9;
constexpr int32_t kMoraleHighest = 20;

bool IsBerserkNow(const CGameSprite& target)
{
    return (target.GetActiveStats().m_generalState & CGameSprite::kStateBerserk) != 0;
}

}  // namespace

int32_t CGameEffectDefrost::ApplyEffect(CGameSprite& target)
{
    constexpr uint32_t kFrozen = CGameSprite::kStateFrozen;
    if ((target.GetDerivedStats().m_generalState & kFrozen) != 0) {
        target.GetBaseStats().m_generalState &= ~kFrozen;
        target.GetDerivedStats().m_generalState &= ~kFrozen;
        target.GetTempStats().m_generalState &= ~kFrozen;
        target.RestoreGeneral();
        target.GetBaseStats().m_hitPoints = 1;
    }
    SetDone(true);
    return 1;
}

void CGameEffectInvisible::OnAddSpecific(CGameSprite& target)
{
    if (GetParam2() != 1)
        return;
    CGameEffect* pPlain = Copy();
    pPlain->SetParam2(0);
    target.AddEffect(pPlain, CGameSprite::kListTimed, 1, 1);
}

int32_t CGameEffectInvisible::ApplyEffect(CGameSprite& target)
{
    // Told to every machine the first time, and again whenever the
    // creature's flags are to be sent anew.
    if (!target.IsInvisibleShown() || target.GetResendVisuals() != 0) {
        const uint8_t nKind = GetParam2() == 0 ? kInvisibleVisualPlain : kInvisibleVisualImproved;
        PostSpriteMessage(new CMessageSetEffectVisual(nKind, 1, target.GetId(), target.GetId()));
    }
    uint32_t dwState = 0;
    if (GetParam2() == 0)
        dwState = CGameSprite::kStateInvisible;
    else if (GetParam2() == 1)
        dwState = kInvisibleStateImproved;
    target.GetDerivedStats().m_generalState |= dwState;
    if (GetTimingMode() == kTimingPermanent)
        target.GetBaseStats().m_generalState |= dwState;
    return 1;
}

int32_t CGameEffectMorale::ApplyEffect(CGameSprite& target)
{
    if (IsBerserkNow(target))
        return 1;
    uint8_t& nMorale = target.GetBaseStats().m_morale;
    int32_t n = nMorale;
    switch (GetParam2()) {
    case 0:
        n += int16_t(GetParam1());
        break;
    case 1:
        n = int8_t(GetParam1());
        break;
    case 2:
        n = n * int16_t(GetParam1()) / 100;
        break;
    default:
        return 1;
    }
    nMorale = uint8_t(std::clamp(n, 0, kMoraleHighest));
    SetDone(true);
    return 1;
}

int32_t CGameEffectPanic::ApplyEffect(CGameSprite& target)
{
    if (IsBerserkNow(target))
        return 1;
    if (GetTimingMode() == kTimingPermanent) {
        target.GetBaseStats().m_generalState |= CGameSprite::kStatePanic;
        SetRebuildRequest(true);
        SetDone(true);
    } else {
        target.GetDerivedStats().m_generalState |= CGameSprite::kStatePanic;
    }
    return 1;
}

// Four effects that set or clear one state each: awaken ends sleep, berserk
// starts a rage that calm ends, and blur blurs the creature's image.

#include "effects/GameEffectClasses.h"

#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffectList.h"
#include "messages/CreatureMessages.h"

namespace {

constexpr uint32_t kWakeStateAsleep = 0x1;
constexpr uint16_t kWakeSleepOpcode = 39;
constexpr uint16_t kWakeBerserkOpcode = 3;
constexpr uint32_t kWakeStateBlurred = 0x20000000;
// The effect-visual kind and flag of the blur.
constexpr uint8_t kWakeVisualBlur = 0;
constexpr int kWakeBlurFlag = 0;

// The state goes from the record and the derived block, and every effect
// that would set it again leaves both lists, whatever its timing (those
// of timing mode 9 too).
int32_t EndStateAndCauses(CGameEffect& effect, CGameSprite& target, uint32_t dwState, uint16_t nCause)
{
    target.GetBaseStats().m_generalState &= ~dwState;
    target.GetDerivedStats().m_generalState &= ~dwState;
    for (CGameEffectList* pList : {&target.GetEquippedEffectList(), &target.GetTimedEffectList()})
        pList->RemoveEffects(target, nCause, pList->GetCurrentPosition(), CGameEffectList::kAnyParam2, nullptr,
                             false);
    effect.SetDone(true);
    return 1;
}

}  // namespace

int32_t CGameEffectAwaken::ApplyEffect(CGameSprite& target)
{
    return EndStateAndCauses(*this, target, kWakeStateAsleep, kWakeSleepOpcode);
}

int32_t CGameEffectCalm::ApplyEffect(CGameSprite& target)
{
    return EndStateAndCauses(*this, target, CGameSprite::kStateBerserk, kWakeBerserkOpcode);
}

// A permanent rage is written into the record once; any other sets the
// derived state on every build for as long as the effect lasts.
int32_t CGameEffectBerserk::ApplyEffect(CGameSprite& target)
{
    if (GetTimingMode() == kTimingPermanent) {
        target.GetBaseStats().m_generalState |= CGameSprite::kStateBerserk;
        target.GetDerivedStats().m_generalState |= CGameSprite::kStateBerserk;
        SetDone(true);
    } else {
        target.GetDerivedStats().m_generalState |= CGameSprite::kStateBerserk;
    }
    return 1;
}

// The blur lasts until its timing ends it. Its visual is asked for once, by
// a message that sets it here and for the other players, and again only
// when the creature asks for its visuals to be sent anew.
int32_t CGameEffectBlur::ApplyEffect(CGameSprite& target)
{
    if ((target.GetBaseStats().m_generalState & CGameSprite::kStateDead) != 0)
        return 1;
    target.GetDerivedStats().m_generalState |= kWakeStateBlurred;
    if (target.GetVisualFlag(kWakeBlurFlag) == 0 || target.GetResendVisuals() != 0)
        PostSpriteMessage(new CMessageSetEffectVisual(kWakeVisualBlur, 1, target.GetId(), target.GetId()));
    return 1;
}

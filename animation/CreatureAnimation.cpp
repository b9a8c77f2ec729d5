#include "animation/CreatureAnimation.h"

#include <cstring>

CCreatureAnimation::CCreatureAnimation(uint16_t nAnimationId, const uint8_t colors[kColorRanges], uint16_t nFlags)
    : m_nAnimationId(nAnimationId), m_nFlags(nFlags)
{
    memcpy(m_colors, colors, sizeof m_colors);
}

CCreatureAnimation* CCreatureAnimation::Create(uint16_t nAnimationId, const uint8_t colors[kColorRanges],
                                               uint16_t nFlags)
{
    // Until the families are told apart every id gets the common animation.
    struct CCommonAnimation : CCreatureAnimation {
        using CCreatureAnimation::CCreatureAnimation;
    };
    return new CCommonAnimation(nAnimationId, colors, nFlags);
}

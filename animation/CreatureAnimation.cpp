#include "animation/CreatureAnimation.h"

#include <cstring>

#include "video/VidPalette.h"

CCreatureAnimation::CCreatureAnimation(uint16_t nAnimationId, const uint8_t colors[kColorRanges], uint16_t nFlags)
    : m_nAnimationId(nAnimationId), m_nFlags(nFlags)
{
    memcpy(m_colors, colors, sizeof m_colors);
}

CCreatureAnimation* CCreatureAnimation::Create(uint16_t nAnimationId, const uint8_t colors[kColorRanges],
                                               uint16_t nFlags)
{
    // Until the families are told apart every id gets the common animation.
    // It colours its body through one ranged palette, as most families do.
    struct CCommonAnimation : CCreatureAnimation {
        using CCreatureAnimation::CCreatureAnimation;
        CVidPalette* GetAnimationPalette(uint8_t nRange) override
        {
            return nRange == 0 ? &m_currentPalette : nullptr;
        }
        CVidPalette m_currentPalette{1};  // body palette, colour ranges applied
    };
    return new CCommonAnimation(nAnimationId, colors, nFlags);
}

void CCreatureAnimation::EquipArmor(uint8_t nLevel, const uint8_t colors[kColorRanges])
{
    m_nArmorLevel = nLevel;
    memcpy(m_colors, colors, sizeof m_colors);
}

void CCreatureAnimation::SetColors(const uint8_t colors[kColorRanges])
{
    memcpy(m_colors, colors, sizeof m_colors);
}

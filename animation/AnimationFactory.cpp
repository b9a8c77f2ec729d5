// The factory: an animation id to the family class that draws it.

#include "animation/CreatureAnimation.h"
#include "animation/CreatureAnimation1000.h"
#include "animation/CreatureAnimation1200.h"
#include "animation/CreatureAnimation1300.h"
#include "animation/CreatureAnimationParts.h"
#include "animation/CreatureAnimation2000.h"
#include "animation/CreatureAnimation3000.h"
#include "animation/CreatureAnimation4000.h"
#include "animation/CreatureAnimation7000.h"
#include "animation/CreatureAnimation7000B.h"
#include "animation/CreatureAnimation8000.h"
#include "animation/CreatureAnimation9000.h"
#include "animation/CreatureAnimationA000.h"
#include "animation/CreatureAnimationB000.h"
#include "animation/CreatureAnimationC000.h"
#include "animation/CreatureAnimationCharacter.h"
#include "animation/CreatureAnimationCharacterOld.h"
#include "animation/CreatureAnimationE000.h"
#include "animation/CreatureAnimationEffect.h"
#include "animation/CreatureAnimationFlying.h"

namespace {

// Family 0x1000 splits by sub-id: 0x000 and 0x100 large monsters, 0x300 the
// four-part one, every other sub-id a dragon.
CCreatureAnimation* MakeFamily1000(uint16_t nId, const uint8_t* pColors, int16_t nFacing)
{
    if (!IsLargeAnimationVariant(nId))
        return new CCreatureAnimation1000(nId, pColors, nFacing);
    if (IsLargeAnimation1300(nId))
        return new CCreatureAnimation1300(nId, pColors, nFacing);
    return new CCreatureAnimation1200(nId, pColors, nFacing);
}

CCreatureAnimation* MakeFamily(uint16_t nId, const uint8_t* pColors, int16_t nFacing)
{
    switch (nId & 0xF000) {
    case 0x0000: return new CCreatureAnimationEffect(nId, pColors, nFacing);
    case 0x1000: return MakeFamily1000(nId, pColors, nFacing);
    case 0x2000: return new CCreatureAnimation2000(nId, pColors, nFacing);
    case 0x3000: return new CCreatureAnimation3000(nId, pColors, nFacing);
    case 0x4000: return new CCreatureAnimation4000(nId, pColors, nFacing);
    case 0x5000:
    case 0x6000:
        if (CCreatureAnimationCharacter::IsCharacterAnimationId(nId))
            return new CCreatureAnimationCharacter(nId, pColors, nFacing);
        return new CCreatureAnimationCharacterOld(nId, pColors, nFacing);
    case 0x7000:
        if (IsAnimation7000Id(nId))
            return new CCreatureAnimation7000(nId, pColors, nFacing);
        return new CCreatureAnimation7000B(nId, pColors, nFacing);
    case 0x8000: return new CCreatureAnimation8000(nId, pColors, nFacing);
    case 0x9000: return new CCreatureAnimation9000(nId, pColors, nFacing);
    case 0xA000: return new CCreatureAnimationA000(nId, pColors, nFacing);
    case 0xB000: return new CCreatureAnimationB000(nId, pColors, nFacing);
    case 0xC000: return new CCreatureAnimationC000(nId, pColors, nFacing);
    case 0xD000: return new CCreatureAnimationFlying(nId, pColors, nFacing);
    case 0xE000: return new CCreatureAnimationE000(nId, pColors, nFacing);
    default: return nullptr;  // 0xF000: no family
    }
}

}  // namespace

CCreatureAnimation* CCreatureAnimation::Create(uint16_t nAnimationId, const uint8_t* pColorRangeValues,
                                               uint16_t nFacing)
{
    CCreatureAnimation* pAnimation = MakeFamily(nAnimationId, pColorRangeValues, int16_t(nFacing & 15));
    if (pAnimation == nullptr)
        return nullptr;
    pAnimation->m_animationID = nAnimationId;
    pAnimation->LoadSoundTable();
    return pAnimation;
}

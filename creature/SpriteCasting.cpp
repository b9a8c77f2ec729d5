// What a creature lends the casting of spells: the visuals, sounds and
// surges of a cast.

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "effects/GameEffectList.h"
#include "game/VisGame.h"

void CGameSprite::ModifyEffectsParameter1(uint16_t nOpcode, int32_t nDelta)
{
    m_equippedEffects.ModifyParameter1(nOpcode, nDelta, true);
    m_timedEffects.ModifyParameter1(nOpcode, nDelta, true);
}

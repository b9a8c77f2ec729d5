// What a creature lends the casting of spells: its casting level and the
// visuals, sounds and surges of a cast.

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "effects/GameEffectList.h"
#include "game/VisGame.h"

namespace {

constexpr uint32_t kWildMageKit = 0x80000000;

}  // namespace

int16_t CGameSprite::GetCasterLevel(const CSpellLink& spell, bool bVary) const
{
    const uint8_t nClass = GetAIType().GetClass();
    const uint16_t nType = spell.GetType();
    int32_t nLevel = nType == kWizardSpell   ? GetActiveStats().GetMageLevel(nClass)
                     : nType == kPriestSpell ? GetActiveStats().GetPriestLevel(nClass)
                                             : GetActiveStats().GetHighestLevel(nClass);
    if (bVary && nType == kWizardSpell && (GetKit() & kWildMageKit) != 0)
        nLevel += m_nWildMagicLevelChange;
    return int16_t(nLevel < 1 ? 1 : nLevel);
}

void CGameSprite::RollCastingSurge(const CSpellLink& spell, CGameObject* pTarget, const CPoint& pt,
                                   int32_t nModifier)
{
    (void)spell, (void)pTarget, (void)pt, (void)nModifier;
    m_nSurges++;
}

void CGameSprite::ModifyEffectsParameter1(uint16_t nOpcode, int32_t nDelta)
{
    m_equippedEffects.ModifyParameter1(nOpcode, nDelta, true);
    m_timedEffects.ModifyParameter1(nOpcode, nDelta, true);
}

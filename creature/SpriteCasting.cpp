// What a creature lends the casting of spells: its casting level, the
// direction it turns to, and the visuals, sounds and surges of a cast.

#include <cmath>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "effects/GameEffectList.h"
#include "game/VisGame.h"

namespace {

constexpr uint16_t kWizardSpell = 1;
constexpr uint16_t kPriestSpell = 2;
constexpr uint32_t kWildMageKit = 0x80000000;
constexpr double kPi = 3.14159265358979323846;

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

uint8_t CGameSprite::GetDirectionTo(const CPoint& pt) const
{
    const CPoint& from = GetPosition();
    if (pt.x == from.x && pt.y == from.y)
        return m_nFacing;
    // 0 faces down the screen (south) and the count turns clockwise.
    double fAngle = std::atan2(double(from.x - pt.x), double(pt.y - from.y));
    long nDirection = std::lround(fAngle * 8.0 / kPi);
    return uint8_t(((nDirection % 16) + 16) % 16);
}

void CGameSprite::PlayCastingRelease(const CSpellLink& spell, const uint8_t* pAbility, const CPoint& pt)
{
    (void)spell, (void)pAbility, (void)pt;
    m_nCastingReleases++;
}

void CGameSprite::PlaySpellSound(const CSpellLink& spell, const uint8_t* pAbility)
{
    (void)spell, (void)pAbility;
    m_nSpellSounds++;
}

void CGameSprite::RollCastingSurge(const CSpellLink& spell, CGameObject* pTarget, const CPoint& pt,
                                   int32_t nModifier)
{
    (void)spell, (void)pTarget, (void)pt, (void)nModifier;
    m_nSurges++;
}

void CGameSprite::SetCurrentAction(const CScriptAction& action)
{
    m_bCastingStarted = 0;
    CGameAIObject::SetCurrentAction(action);
    m_nAnnouncedActionId = action.GetActionId();
}

void CGameSprite::SetSequence(int16_t nSequence)
{
    m_nCurrentSequence = m_animation.SetSequence(uint16_t(nSequence));
    m_animation.ClearSoundList(m_nCurrentSequence != 0 ? m_nCurrentSequence : nSequence);
}

void CGameSprite::ModifyEffectsParameter1(uint16_t nOpcode, int32_t nDelta)
{
    m_timedEffects.ModifyParameter1(nOpcode, nDelta, true);
}

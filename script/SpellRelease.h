#pragma once

// What the releases of spells and item abilities share: the modifiers a
// wild surge passes, the choice of ability by casting level, the hand-over
// of each effect by its target kind, and the spell-cast triggers.

#include <cstdint>
#include <functional>

#include "foundation/Geometry.h"

class CGameAIObject;
class CGameEffect;
class CGameObject;
class CGameSprite;
class CItem;
class CProjectile;
class CSpellLink;

// Feedback lines of a cast (its name, and the caster's level for a wild
// surge) and the height of a fired projectile above its caster.
inline constexpr uint16_t kFeedbackCast = 5, kFeedbackLevel = 79;
inline constexpr int32_t kFireHeight = 30;

// Changes to one release that the wild-surge roll asks for; every other
// caller passes none.
struct CCastModifiers {
    uint16_t m_nProjectileOverride = 0;  // above 0: the projectile type used
    int32_t m_nSpeedPercent = 100;       // of the projectile's speed
    int32_t m_nDurationPercent = 100;    // of each effect of timing mode 0
    int32_t m_nLevelPercent = 100;       // of the casting level (a signed 16-bit value)
    int32_t m_bApplyEffects = 1;         // 0: the projectile flies empty
    int32_t m_nSaveBonus = 0;            // added to each effect's saving-throw bonus
    int32_t m_bAffectsEveryone = 0;      // the projectile affects any object
    int32_t m_bSelfByProjectile = 0;     // effects on the caster ride the projectile
};

namespace spell_release {

// The object when it is a creature; null otherwise.
CGameSprite* AsCreature(CGameObject* pObject);

// The last ability whose minimum level is at most nLevel, walking from the
// first while that holds; -1 when even the first needs more.
int32_t ChooseAbility(const CSpellLink& spell, int32_t nLevel);

// How one release hands its effects over.
struct CHandOver {
    CGameAIObject* m_pCaster = nullptr;
    CGameObject* m_pTarget = nullptr;       // null when aimed at a point
    CProjectile* m_pProjectile = nullptr;   // null when nothing flies
    bool m_bSelfByProjectile = false;       // kind 1 rides the projectile
    bool m_bRecordScreens = false;          // the caster's own effects go straight to it on the record screens
    bool m_bDirect = false;                 // no projectile: kinds 2 and 9 go by message
};

// Kinds 3..8: a copy of the effect (owned) to each member of its group,
// marked to pass the group's immunity tests; the effect itself goes. Kind 7
// needs a target, whose specific byte picks the group.
void HandToGroup(CGameEffect* pEffect, const CHandOver& how);

// Gives the effect (owned) to its receivers by its target kind; an effect
// of no known kind is dropped.
void HandOverEffect(CGameEffect* pEffect, const CHandOver& how);

// Makes effect j (0..nEffects-1) of the ability with create, aims it from
// the caster at the target or the point, applies the modifiers (none:
// null) and hands it over.
void HandOverEffects(const std::function<CGameEffect*(int32_t)>& create, int32_t nEffects, const CHandOver& how,
                     const CPoint& pt, const CCastModifiers* pModifiers);

// The spell-cast trigger (145, 166 or 167 by the spell's type) to every
// hearer and the area's script object; then 161 to pTarget when given.
void PostSpellCastTriggers(CGameAIObject& caster, const CSpellLink& spell, const CGameObject* pTarget);

// The fire-projectile message that shows the shot on the other machines.
void PostFireProjectile(CGameAIObject& caster, const CProjectile& projectile, int32_t nTargetId, const CPoint& pt);

// The item ability's effects handed out from the user at the target (or,
// with none, at the point), the shot shown to the other machines and the
// projectile fired; from then on the area owns the projectile.
void FireItemAbility(CGameAIObject& user, const CItem& item, int32_t nAbility, CProjectile* pProjectile,
                     CGameObject* pTarget, const CPoint& pt);

}  // namespace spell_release

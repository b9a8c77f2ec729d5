// Releases of spells and item abilities: the ability for the casting level,
// its effects handed to their receivers by target kind, the projectile
// fired into the caster's area and the spell-cast triggers to the objects
// that hear it. Everything that reaches another object goes by message.

#include "script/SpellRelease.h"

#include <memory>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpellLink.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "foundation/Numeric.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "projectile/ProjectileArea.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/record/ScreenRecord.h"
#include "script/CreationActions.h"
#include "script/GameAIObject.h"

using namespace creation_actions;
using spell_release::AsCreature;

namespace {

constexpr uint16_t kTriggerWizardCast = 145;
constexpr uint16_t kTriggerPriestCast = 166;
constexpr uint16_t kTriggerOtherCast = 167;
constexpr uint16_t kTriggerCastOnMe = 161;
constexpr uint16_t kWizardSpell = 1;
constexpr uint16_t kPriestSpell = 2;
constexpr uint32_t kOutOfRangeColor = 0xBED7D7;
constexpr uint16_t kItemNoProjectile = 0xFFFF;
constexpr uint32_t kItemAbilityRange = 0x0E;
constexpr uint32_t kItemAbilityEffects = 0x1E;
constexpr uint32_t kItemAbilityProjectile = 0x2A;

// The character record and character-generation screens apply the
// caster's own effects at once, so that the sheet shows them.
bool IsRecordScreenActive()
{
    if (g_pOstrelMesoth == nullptr)
        return false;
    const CEngine* pActive = g_pOstrelMesoth->GetActiveEngine();
    return pActive != nullptr && (pActive == static_cast<const CEngine*>(g_pOstrelMesoth->GetRecordScreen()) ||
                                  pActive == static_cast<const CEngine*>(g_pOstrelMesoth->GetCharGenScreen()));
}

// The level with the modifiers' percentage, then at least 1.
int16_t ModifiedLevel(int16_t nLevel, const CCastModifiers* pModifiers)
{
    int32_t n = nLevel;
    if (pModifiers != nullptr)
        n = n * int16_t(pModifiers->m_nLevelPercent) / 100;
    return int16_t(n < 1 ? 1 : n);
}

// Whether the target lies beyond the ability's range, counted in cells.
bool IsOutOfRange(const CPoint& from, const CPoint& to, uint16_t nRange)
{
    const int64_t dx = int64_t(to.x / SEARCH_CELL_WIDTH) - from.x / SEARCH_CELL_WIDTH;
    const int64_t dy = int64_t(to.y / SEARCH_CELL_HEIGHT) - from.y / SEARCH_CELL_HEIGHT;
    return dx * dx + dy * dy > int64_t(nRange) * nRange;
}

void ShowOutOfRange(CGameAIObject& caster, int32_t nText)
{
    CGameSprite* pCreature = AsCreature(&caster);
    if (nText == -1 || pCreature == nullptr)
        return;
    PostObjectMessage(new CMessageDisplayText(int32_t(pCreature->GetNameStrRef()), nText, pCreature->GetNameColor(),
                                 kOutOfRangeColor, -1, caster.GetId(), caster.GetId()));
}

CProjectile* MakeProjectile(uint16_t nType, CGameAIObject& caster, const CCastModifiers* pModifiers)
{
    if (pModifiers != nullptr && pModifiers->m_nProjectileOverride > 0)
        nType = pModifiers->m_nProjectileOverride;
    CProjectile* pProjectile = CProjectile::DecodeProjectile(nType, &caster);
    if (pModifiers != nullptr) {
        pProjectile->SetSpeed(int16_t(pProjectile->GetSpeed() * pModifiers->m_nSpeedPercent / 100));
        if (pModifiers->m_bAffectsEveryone != 0)
            pProjectile->SetTargetSpecifier(CObjectSpecifier::EmptySpecifier());
    }
    return pProjectile;
}

void ApplyModifiers(CGameEffect& effect, const CCastModifiers* pModifiers)
{
    if (pModifiers == nullptr)
        return;
    if (effect.GetTimingMode() == 0)
        effect.SetDuration(uint32_t(int64_t(effect.GetDuration()) * pModifiers->m_nDurationPercent / 100));
    effect.SetSaveBonus(effect.GetSaveBonus() + pModifiers->m_nSaveBonus);
}

// The casting line and, unless quiet, the release visuals and the level
// change of a creature caster.
void ShowCastingFeedback(CGameSprite& creature, const CSpellLink& spell, CGameObject* pTarget, bool bFeedback)
{
    if (!bFeedback)
        return;
    CGameSprite* pTargetCreature = AsCreature(pTarget);
    creature.FeedBack(kFeedbackCast, 0, 0, 0, spell.GetGenericName(), 0,
                      pTargetCreature != nullptr ? pTargetCreature->GetName() : CString());
}

void ShowRelease(CGameSprite& creature, const CSpellLink& spell, int32_t nAbility, const CPoint& pt, int16_t nLevel)
{
    creature.StartCastingGlow(&spell, spell.GetAbility(nAbility), pt);
    const int16_t nPlain = creature.GetCasterLevel(spell, false);
    if (nLevel != nPlain)
        creature.FeedBack(kFeedbackLevel, nLevel - nPlain, 0, 0, uint32_t(-1), 0, CString());
}

}  // namespace

namespace spell_release {

CGameSprite* AsCreature(CGameObject* pObject)
{
    // Only a creature is made with the creature's type, so the type alone
    // tells it: a use of an item asks this twice in every step.
    return pObject != nullptr && pObject->GetObjectType() == CGameObject::kTypeSprite
               ? static_cast<CGameSprite*>(pObject)
               : nullptr;
}

int32_t ChooseAbility(const CSpellLink& spell, int32_t nLevel)
{
    int32_t n = 0;
    const int32_t nCount = spell.GetAbilityCount();
    while (n < nCount && ReadLE16(spell.GetAbility(n) + CSpellLink::kAbilityMinLevel) <= nLevel)
        n++;
    return n - 1;
}

namespace {

void AimEffect(CGameEffect& effect, const CGameAIObject& caster, const CGameObject* pTarget, const CPoint& pt)
{
    effect.SetSourcePoint(caster.GetPosition());
    effect.SetSourceId(caster.GetId(), pTarget != nullptr ? pTarget->GetId() : -1);
    const CPoint ptTarget = pTarget != nullptr ? pTarget->GetPosition() : pt;
    effect.SetTargetPoint(ptTarget.x, ptTarget.y);
}

}  // namespace

void HandToGroup(CGameEffect* pEffectIn, const CHandOver& how)
{
    std::unique_ptr<CGameEffect> pEffect(pEffectIn);
    CGameAIObject& caster = *how.m_pCaster;
    pEffect->SetResistanceFlags(pEffect->GetResistanceFlags() | CGameEffect::kSkipsImmunity);
    CGameArea* pArea = caster.GetArea();
    CVisGame* pGame = Game();
    switch (pEffect->GetTargetType()) {
    case 3:
        caster.ApplyEffectToParty(*pEffect);
        break;
    case 4:
        if (pArea != nullptr)
            pArea->ApplyEffectToAll(*pEffect, false, false, 0, nullptr);
        break;
    case 5:
        if (pArea != nullptr)
            pArea->ApplyEffectToAll(*pEffect, true, false, 0, nullptr);
        break;
    case 6:
        if (pGame != nullptr && pGame->GetPartySlot(caster.GetId()) != -1)
            caster.ApplyEffectToParty(*pEffect);
        else if (pArea != nullptr)
            pArea->ApplyEffectToAll(*pEffect, false, true, caster.GetAIType().GetSpecific(), nullptr);
        break;
    case 7:
        // Aimed at a point there is no target, and so no group.
        if (pArea != nullptr && how.m_pTarget != nullptr)
            pArea->ApplyEffectToAll(*pEffect, false, true, how.m_pTarget->GetAIType().GetSpecific(), nullptr);
        break;
    default:  // 8
        if (pArea != nullptr)
            pArea->ApplyEffectToAll(*pEffect, false, false, 0, &caster);
        break;
    }
}

namespace {

void ToCaster(CGameEffect* pEffect, CGameAIObject& caster)
{
    PostObjectMessage(new CMessageAddEffect(pEffect, caster.GetId(), caster.GetId()));
}

}  // namespace

void HandOverEffect(CGameEffect* pEffectIn, const CHandOver& how)
{
    std::unique_ptr<CGameEffect> pEffect(pEffectIn);
    CGameAIObject& caster = *how.m_pCaster;
    const bool bAtSelf = how.m_pTarget == &caster;
    const bool bRecordScreen = how.m_bRecordScreens && IsRecordScreenActive();
    switch (pEffect->GetTargetType()) {
    case 1:
        pEffect->SetIgnoresResistance(true);
        if (how.m_bSelfByProjectile && how.m_pProjectile != nullptr)
            how.m_pProjectile->AddEffect(pEffect.release());
        else if (bRecordScreen)
            caster.AddEffect(pEffect.release(), 1, 0, 1);
        else
            ToCaster(pEffect.release(), caster);
        return;
    case 2:
        // A spell cast at oneself passes its own resistance when the
        // projectile would reach the caster anyway.
        if (bAtSelf && (how.m_pProjectile == nullptr ||
                        (!how.m_pProjectile->GetSkipPrimaryTarget() &&
                         caster.GetAIType().Matches(how.m_pProjectile->GetTargetSpecifier(), false, false, false))))
            pEffect->SetIgnoresResistance(true);
        if (bRecordScreen && bAtSelf)
            caster.AddEffect(pEffect.release(), 1, 0, 1);
        else if (how.m_bDirect && how.m_pTarget != nullptr)
            PostObjectMessage(new CMessageAddEffect(pEffect.release(), caster.GetId(), how.m_pTarget->GetId()));
        else if (how.m_pProjectile != nullptr)
            how.m_pProjectile->AddEffect(pEffect.release());
        return;
    case 3: case 4: case 5: case 6: case 7: case 8:
        HandToGroup(pEffect.release(), how);
        return;
    case 9:
        pEffect->SetIgnoresResistance(true);
        if (bRecordScreen && bAtSelf)
            caster.AddEffect(pEffect.release(), 1, 0, 1);
        else if (how.m_bDirect)
            ToCaster(pEffect.release(), caster);
        else if (how.m_pProjectile != nullptr)
            how.m_pProjectile->AddEffect(pEffect.release());
        return;
    default:
        return;
    }
}

void HandOverEffects(const std::function<CGameEffect*(int32_t)>& create, int32_t nEffects, const CHandOver& how,
                     const CPoint& pt, const CCastModifiers* pModifiers)
{
    for (int32_t j = 0; j < nEffects; j++) {
        CGameEffect* pEffect = create(j);
        if (pEffect == nullptr)
            continue;
        AimEffect(*pEffect, *how.m_pCaster, how.m_pTarget, pt);
        ApplyModifiers(*pEffect, pModifiers);
        HandOverEffect(pEffect, how);
    }
}

void PostSpellCastTriggers(CGameAIObject& caster, const CSpellLink& spell, const CGameObject* pTarget)
{
    const uint16_t nType = spell.GetType();
    const uint16_t nTrigger = nType == kWizardSpell   ? kTriggerWizardCast
                              : nType == kPriestSpell ? kTriggerPriestCast
                                                      : kTriggerOtherCast;
    CString strName = spell.GetResRef().GetResRefStr();
    const int32_t nSpellId = CGameAIObject::GetSpellId(strName, spell.GetLevel());
    const CScriptTrigger trigger(nTrigger, caster.GetAIType(), nSpellId);
    if (CGameArea* pArea = caster.GetArea()) {
        std::vector<int32_t> ids;
        const int16_t nRange = caster.GetAudibleRange();
        const CObjectSpecifier& anyone = CObjectSpecifier::EmptySpecifier();
        pArea->GetAllInRange(caster.GetPosition(), anyone, nRange, caster.GetTerrainTable(), ids, false, 0);
        pArea->GetAllInRangeBack(caster.GetPosition(), anyone, nRange, nullptr, ids, true);
        for (int32_t nId : ids)
            PostObjectMessage(new CMessageAddTrigger(trigger, caster.GetId(), nId));
        PostObjectMessage(new CMessageAddTrigger(trigger, caster.GetId(), pArea->GetScriptRunnerId()));
    }
    if (pTarget != nullptr)
        PostObjectMessage(new CMessageAddTrigger(CScriptTrigger(kTriggerCastOnMe, caster.GetAIType(), nSpellId), caster.GetId(),
                                    pTarget->GetId()));
}

void PostFireProjectile(CGameAIObject& caster, const CProjectile& projectile, int32_t nTargetId, const CPoint& pt)
{
    PostObjectMessage(new CMessageFireProjectile(projectile.GetProjectileType(), nTargetId, pt, projectile.GetTargetHeight(&caster),
                                    caster.GetId(), caster.GetId()));
}

void FireItemAbility(CGameAIObject& user, const CItem& item, int32_t nAbility, CProjectile* pProjectile,
                     CGameObject* pTarget, const CPoint& ptAim)
{
    const uint8_t* pAbility = item.GetAbility(nAbility);
    const CPoint pt = pTarget != nullptr ? pTarget->GetPosition() : ptAim;
    const int32_t nTargetId = pTarget != nullptr ? pTarget->GetId() : -1;
    CHandOver how;
    how.m_pCaster = &user, how.m_pTarget = pTarget, how.m_pProjectile = pProjectile;
    if (pAbility != nullptr)
        HandOverEffects([&](int32_t j) { return item.CreateAbilityEffect(nAbility, j, &user); },
                        ReadLE16(pAbility + kItemAbilityEffects), how, pt, nullptr);
    PostFireProjectile(user, *pProjectile, nTargetId, pt);
    const int32_t nHeight = pProjectile->GetTargetHeight(&user);
    pProjectile->Fire(user.GetArea(), user.GetId(), nTargetId, pt.x, pt.y, nHeight, 0);
}

}  // namespace spell_release

using namespace spell_release;

int16_t CGameAIObject::CastSpell(const CResRef& spell, CGameObject* pTarget, bool bCheckRange, int32_t nOutOfRangeText,
                                 const CCastModifiers* pModifiers, bool bFeedback, bool bQuiet)
{
    if (pTarget == nullptr)
        return kActionFailed;
    const CSpellLink link(spell);
    if (!link.IsValid())
        return kActionFailed;
    CGameSprite* pCreature = AsCreature(this);
    const int16_t nLevel = ModifiedLevel(pCreature != nullptr ? pCreature->GetCasterLevel(link, true) : 1, pModifiers);
    const int32_t nAbility = ChooseAbility(link, nLevel);
    if (nAbility < 0)
        return kActionFailed;
    const uint8_t* pAbility = link.GetAbility(nAbility);
    const CPoint ptTarget = pTarget->GetPosition();
    if (bCheckRange && IsOutOfRange(GetPosition(), ptTarget, ReadLE16(pAbility + CSpellLink::kAbilityRange))) {
        ShowOutOfRange(*this, nOutOfRangeText);
        return kActionFailed;
    }
    CProjectile* pProjectile = MakeProjectile(ReadLE16(pAbility + CSpellLink::kAbilityProjectile), *this, pModifiers);
    if (pModifiers == nullptr || pModifiers->m_bApplyEffects != 0) {
        CHandOver how;
        how.m_pCaster = this, how.m_pTarget = pTarget, how.m_pProjectile = pProjectile;
        how.m_bSelfByProjectile = pModifiers != nullptr && pModifiers->m_bSelfByProjectile != 0;
        how.m_bRecordScreens = true;
        HandOverEffects([&](int32_t j) { return link.CreateAbilityEffect(nAbility, j, this); },
                        ReadLE16(pAbility + CSpellLink::kAbilityEffectCount), how, ptTarget, pModifiers);
    }
    const bool bLoud = pCreature != nullptr && pModifiers == nullptr && !bQuiet;
    if (pCreature != nullptr)
        ShowCastingFeedback(*pCreature, link, pTarget, bFeedback);
    PostFireProjectile(*this, *pProjectile, pTarget->GetId(), ptTarget);
    if (bLoud)
        ShowRelease(*pCreature, link, nAbility, ptTarget, nLevel);
    pProjectile->Fire(GetArea(), GetId(), pTarget->GetId(), ptTarget.x, ptTarget.y, kFireHeight, 0);
    if (bLoud)
        pCreature->PlaySpellSound(&link, pAbility);
    PostSpellCastTriggers(*this, link, pTarget);
    return kActionDone;
}

int16_t CGameAIObject::CastSpellAtPoint(const CResRef& spell, const CPoint& pt, bool bCheckRange,
                                        int32_t nOutOfRangeText, const CCastModifiers* pModifiers,
                                        bool bFeedback, bool bQuiet)
{
    const CSpellLink link(spell);
    if (!link.IsValid())
        return kActionFailed;
    CGameSprite* pCreature = AsCreature(this);
    const int16_t nLevel = ModifiedLevel(pCreature != nullptr ? pCreature->GetCasterLevel(link, true) : 1, pModifiers);
    const int32_t nAbility = ChooseAbility(link, nLevel);
    if (nAbility < 0)
        return kActionFailed;
    const uint8_t* pAbility = link.GetAbility(nAbility);
    if (bCheckRange && IsOutOfRange(GetPosition(), pt, ReadLE16(pAbility + CSpellLink::kAbilityRange))) {
        ShowOutOfRange(*this, nOutOfRangeText);
        return kActionFailed;
    }
    CProjectile* pProjectile = MakeProjectile(ReadLE16(pAbility + CSpellLink::kAbilityProjectile), *this, pModifiers);
    if (pModifiers == nullptr || pModifiers->m_bApplyEffects != 0) {
        CHandOver how;
        how.m_pCaster = this, how.m_pProjectile = pProjectile;
        how.m_bSelfByProjectile = pModifiers != nullptr && pModifiers->m_bSelfByProjectile != 0;
        HandOverEffects([&](int32_t j) { return link.CreateAbilityEffect(nAbility, j, this); },
                        ReadLE16(pAbility + CSpellLink::kAbilityEffectCount), how, pt, pModifiers);
    }
    const bool bLoud = pCreature != nullptr && pModifiers == nullptr && !bQuiet;
    if (pCreature != nullptr)
        ShowCastingFeedback(*pCreature, link, nullptr, bFeedback);
    if (bLoud)
        ShowRelease(*pCreature, link, nAbility, pt, nLevel);
    PostFireProjectile(*this, *pProjectile, -1, pt);
    if (bLoud)
        pCreature->PlaySpellSound(&link, pAbility);
    PostSpellCastTriggers(*this, link, nullptr);
    pProjectile->Fire(GetArea(), GetId(), -1, pt.x, pt.y, kFireHeight, 0);
    return kActionDone;
}

namespace {

// The item ability's projectile: type 1 (none of its own) for an ability
// whose range holds 0xFFFF.
uint16_t ItemProjectileType(const uint8_t* pAbility)
{
    return ReadLE16(pAbility + kItemAbilityRange) == kItemNoProjectile ? 1
                                                                       : ReadLE16(pAbility + kItemAbilityProjectile);
}

}  // namespace

int16_t CGameAIObject::UseItemAbilityOn(const CItem& item, int32_t nAbility, CGameObject* pTarget)
{
    if (pTarget == nullptr)
        return kActionFailed;
    const uint8_t* pAbility = item.GetAbility(nAbility);
    if (pAbility == nullptr)
        return kActionFailed;
    FireItemAbility(*this, item, nAbility, CProjectile::DecodeProjectile(ItemProjectileType(pAbility), this), pTarget,
                    CPoint());
    return kActionDone;
}

int16_t CGameAIObject::UseItemAbilityAtPoint(const CItem& item, int32_t nAbility, const CPoint& pt)
{
    const uint8_t* pAbility = item.GetAbility(nAbility);
    if (pAbility == nullptr)
        return kActionFailed;
    FireItemAbility(*this, item, nAbility, CProjectile::DecodeProjectile(ItemProjectileType(pAbility), this), nullptr,
                    pt);
    return kActionDone;
}

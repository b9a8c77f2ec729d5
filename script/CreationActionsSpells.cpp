// Spells cast by script actions: at a point (114, 337), at an object (113,
// 181, 240) and applied straight to a creature (160). A creature turns,
// conjures and casts over the ability's casting time and may surge; any
// other object releases the spell on the first run.

#include <memory>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "foundation/ByteOrder.h"
#include "game/GameServices.h"
#include "messages/GameMessages.h"
#include "projectile/ProjectileArea.h"
#include "screens/world/ScreenWorld.h"
#include "script/CreationActions.h"
#include "script/GameAIObject.h"
#include "script/SpellRelease.h"

using namespace creation_actions;
using namespace spell_release;

namespace {

constexpr int16_t kCastObject = 113;
constexpr int16_t kCastPoint = 114;
constexpr int16_t kApplySpell = 160;
constexpr int16_t kCastObjectAtOnce = 181;
constexpr int16_t kCastObjectWild = 240;
constexpr int16_t kCastPointAtOnce = 337;

constexpr int32_t kTicksPerSpeed = 10;
constexpr uint8_t kSequenceConjure = 3;
constexpr uint8_t kSequenceCast = 2;
constexpr uint16_t kReleaseFramesWithoutAnimation = 4;
constexpr uint16_t kOpcodeForceVisible = 136;
constexpr uint16_t kOpcodeCastingGlow = 160;
constexpr uint16_t kOpcodeSurgeAbsorb = 299;
constexpr uint16_t kTimingOneTick = 1;
constexpr uint16_t kFeedbackSurgeAbsorbed = 69;
constexpr uint32_t kNoticeSurge = 64;
constexpr uint32_t kNoticeSurgePause = 512;
constexpr uint32_t kSpellCastsInside = 0x400;
constexpr uint32_t kSpellNoSurge = 0x4000 | 0x8000;
constexpr uint32_t kWildMageKit = 0x80000000;
constexpr uint32_t kStateDead = 0x800;
constexpr int kStatCastingGlow = 63;
constexpr int kStatSurge = 153;
constexpr int kStatSurgeAbsorb = 189;
constexpr uint8_t kAbilityTargetArea = 3;
constexpr uint16_t kProjectileNone = 1;

// The spell an action names: string1, or the spell number in int1 with the
// requested level 0.
struct CNamedSpell {
    CResRef m_resRef;
    int16_t m_nLevel = 0;   // requested level, 0 the caster's own
    bool m_bById = false;   // given by number
};

CNamedSpell SpellOf(const CScriptAction& action)
{
    CNamedSpell named;
    CString strName = action.GetString1();
    if (strName.IsEmpty()) {
        CGameAIObject::GetSpellResRef(action.GetInt1(), strName);
        named.m_bById = true;
    } else {
        named.m_nLevel = int16_t(action.GetInt1());
    }
    named.m_resRef = strName;
    return named;
}

int16_t CastingLevel(const CNamedSpell& named, CGameSprite* pCreature, const CSpellLink& spell)
{
    int16_t nLevel = named.m_nLevel;
    if (nLevel == 0)
        nLevel = pCreature != nullptr ? pCreature->GetCasterLevel(spell, true) : 1;
    return nLevel < 1 ? 1 : nLevel;
}

bool IsGameOverCounting()
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetGameOverCountdown() > 0;
}

uint8_t ForcedSurge()
{
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    return pWorld != nullptr ? pWorld->GetForcedSurge() : 0;
}

}  // namespace

bool CGameAIObject::RunSpellAction(int16_t nId, int16_t& nResult)
{
    switch (nId) {
    case kCastObject:
    case kCastObjectAtOnce:
    case kCastObjectWild:
        nResult = CastSpellObjectAction(dynamic_cast<CGameAIObject*>(GetTargetObjectOfType(kTypeAIObject)));
        return true;
    case kCastPoint:
    case kCastPointAtOnce:
        nResult = CastSpellPointAction();
        return true;
    case kApplySpell: {
        CGameObject* pTarget = GetTargetObjectOfType(kTypeSprite);
        const int32_t nInstance = GetCurrentAction().GetTarget().GetInstance();
        if (pTarget == nullptr && nInstance != -1) {
            CObjectSpecifier byInstance = CObjectSpecifier::EmptySpecifier();
            byInstance.SetInstance(nInstance);
            pTarget = GetTargetObjectFor(byInstance, kTypeSprite);
        }
        nResult = ApplySpellAction(dynamic_cast<CGameAIObject*>(pTarget));
        return true;
    }
    default:
        return false;
    }
}

void CGameAIObject::GiveCastingEffect(uint16_t nOpcode)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nTiming = kTimingOneTick;
    CGameEffect* pEffect = CGameEffect::DecodeEffect(record, GetPosition(), GetId(), CPoint(-1, -1), -1);
    if (pEffect != nullptr)
        PostObjectMessage(new CMessageAddEffect(pEffect, GetId(), GetId()));
}

int16_t CGameAIObject::RunCastingPhases(CGameSprite& caster, const CSpellLink& spell, int32_t nAbility,
                                        const CPoint& pt, bool bById, int16_t nLevel, bool bFirstTickEffects)
{
    const uint8_t* pAbility = spell.GetAbility(nAbility);
    if (!caster.GetCastingStarted()) {
        caster.SetCastingStarted(true);
        const int16_t nPlain = caster.GetCasterLevel(spell, false);
        if (bById && nLevel != nPlain)
            caster.FeedBack(kFeedbackLevel, nLevel - nPlain, 0, 0, uint32_t(-1), 0, CString());
        caster.StartCastingGlow(&spell, pAbility, pt);
        if (bFirstTickEffects) {
            if ((caster.GetActiveStats().m_generalState & CGameSprite::kStateInvisible) != 0)
                GiveCastingEffect(kOpcodeForceVisible);
            if (caster.GetActiveStats().GetStat(kStatCastingGlow) != 0)
                GiveCastingEffect(kOpcodeCastingGlow);
        }
    }
    const int32_t nTicks = GetTicksInAction();
    const int32_t nCastTicks = int32_t(ReadLE16(pAbility + CSpellLink::kAbilitySpeed)) * kTicksPerSpeed;
    const CGameAnimation& animation = caster.GetAnimation();
    const int32_t nRelease =
        animation.GetAnimation() != nullptr ? animation.GetCastLead() : kReleaseFramesWithoutAnimation;
    const uint16_t nSequence = caster.GetCurrentSequence();
    if (nTicks < nCastTicks - nRelease) {
        if (nSequence != kSequenceConjure)
            PostObjectMessage(new CMessageSetSequence(kSequenceConjure, GetId(), GetId()));
        return kActionRunning;
    }
    if (nSequence != kSequenceCast) {
        PostObjectMessage(new CMessageSetSequence(kSequenceCast, GetId(), GetId()));
        if (nTicks < nCastTicks)
            caster.PlaySpellSound(&spell, pAbility);
    }
    return nTicks < nCastTicks ? kActionRunning : kActionDone;
}

int16_t CGameAIObject::TestCastingSurge(CGameSprite& caster, const CSpellLink& spell, CGameObject* pTarget,
                                        const CPoint& pt)
{
    if ((spell.GetFlags() & kSpellNoSurge) != 0 || GetScriptsDisabled() || IsGameOverCounting())
        return kActionRunning;
    const CDerivedStats& stats = caster.GetActiveStats();
    const bool bSurge = ForcedSurge() > 0 || ((caster.GetKit() & kWildMageKit) != 0 && caster.GetRoundRoll2() == 0) ||
                        stats.GetStat(kStatSurge) != 0;
    if (!bSurge)
        return kActionRunning;
    if (stats.GetStat(kStatSurgeAbsorb) > 0) {
        caster.FeedBack(kFeedbackSurgeAbsorbed, 0, 0, 0, uint32_t(-1), 0, CString());
        // The absorbing effects count the surges they have left.
        caster.ModifyEffectsParameter1(kOpcodeSurgeAbsorb, -1);
        return kActionRunning;
    }
    caster.RollCastingSurge(spell, pTarget, pt, stats.GetStat(kStatSurge));
    DisplayFeedback(kNoticeSurge);
    DisplayFeedback(kNoticeSurgePause);
    return kActionDone;
}

int16_t CGameAIObject::CastSpellPointAction()
{
    const CScriptAction& action = GetCurrentAction();
    const int16_t nId = action.GetActionId();
    const CPoint pt = action.GetDest();
    const CNamedSpell named = SpellOf(action);
    const CSpellLink spell(named.m_resRef);
    if (!spell.IsValid())
        return kActionFailed;
    CGameSprite* pCreature = AsCreature(this);
    const int16_t nLevel = CastingLevel(named, pCreature, spell);
    const int32_t nAbility = ChooseAbility(spell, nLevel);
    if (nAbility < 0)
        return kActionFailed;
    if (pCreature != nullptr) {
        if (pCreature->GetFacing() != pCreature->GetDirectionTo(pt)) {
            PostObjectMessage(new CMessageFacePoint(pt, GetId(), GetId()));
            if (nId == kCastPoint)
                return kActionRunning;
        }
        if (RunCastingPhases(*pCreature, spell, nAbility, pt, named.m_bById, nLevel, true) == kActionRunning)
            return kActionRunning;
        if (nId == kCastPoint && action.GetInt2() == 0 && TestCastingSurge(*pCreature, spell, nullptr, pt) == kActionDone)
            return kActionDone;
    }
    const uint8_t* pAbility = spell.GetAbility(nAbility);
    CProjectile* pProjectile =
        CProjectile::DecodeProjectile(ReadLE16(pAbility + CSpellLink::kAbilityProjectile), this);
    CHandOver how;
    how.m_pCaster = this, how.m_pProjectile = pProjectile;
    HandOverEffects([&](int32_t j) { return spell.CreateAbilityEffect(nAbility, j, this); },
                    ReadLE16(pAbility + CSpellLink::kAbilityEffectCount), how, pt, nullptr);
    if (pCreature != nullptr)
        pCreature->FeedBack(kFeedbackCast, 0, 0, 0, spell.GetGenericName(), 0, CString());
    PostFireProjectile(*this, *pProjectile, -1, pt);
    pProjectile->Fire(GetArea(), GetId(), -1, pt.x, pt.y, kFireHeight, 0);
    PostSpellCastTriggers(*this, spell, nullptr);
    return kActionDone;
}

int16_t CGameAIObject::ApplySpellAction(CGameAIObject* pTarget)
{
    const CSpellLink spell(SpellOf(GetCurrentAction()).m_resRef);
    if (!spell.IsValid() || pTarget == nullptr)
        return kActionFailed;
    if (!CanTargetWithSpell(spell.GetResRef(), pTarget))
        return kActionFailed;
    const uint8_t* pAbility = spell.GetAbility(0);
    if (pAbility == nullptr)
        return kActionFailed;
    CHandOver how;
    how.m_pCaster = this, how.m_pTarget = pTarget, how.m_bDirect = true;
    HandOverEffects([&](int32_t j) { return spell.CreateAbilityEffect(0, j, this); },
                    ReadLE16(pAbility + CSpellLink::kAbilityEffectCount), how, pTarget->GetPosition(), nullptr);
    return kActionDone;
}

int16_t CGameAIObject::CastSpellObjectAction(CGameAIObject* pTarget)
{
    const CScriptAction& action = GetCurrentAction();
    const int16_t nId = action.GetActionId();
    CGameSprite* pCreature = AsCreature(this);
    if (pTarget == nullptr)
        return kActionFailed;
    if (nId == kCastObjectAtOnce && pCreature != nullptr &&
        (pCreature->GetActiveStats().m_generalState & kStateDead) != 0)
        return kActionFailed;
    const CNamedSpell named = SpellOf(action);
    const CSpellLink spell(named.m_resRef);
    if (!spell.IsValid())
        return kActionFailed;
    const int16_t nLevel = CastingLevel(named, pCreature, spell);
    if (nId == kCastObject && !CanTargetWithSpell(spell.GetResRef(), pTarget))
        return kActionFailed;
    const CPoint pt = pTarget->GetPosition();
    if (pCreature != nullptr && pTarget != this && pCreature->GetFacing() != pCreature->GetDirectionTo(pt)) {
        PostObjectMessage(new CMessageFacePoint(pt, GetId(), GetId()));
        if (nId == kCastObject)
            return kActionRunning;
    }
    const int32_t nAbility = ChooseAbility(spell, nLevel);
    if (nAbility < 0)
        return kActionFailed;
    if (pCreature != nullptr && nId == kCastObject) {
        const bool bFirstTickEffects = pTarget != this || (spell.GetFlags() & kSpellCastsInside) != 0;
        if (RunCastingPhases(*pCreature, spell, nAbility, pt, named.m_bById, nLevel, bFirstTickEffects) ==
            kActionRunning)
            return kActionRunning;
    }
    if (pCreature != nullptr && nId != kCastObjectAtOnce && action.GetInt2() == 0 &&
        TestCastingSurge(*pCreature, spell, pTarget, pt) == kActionDone)
        return kActionDone;
    const uint8_t* pAbility = spell.GetAbility(nAbility);
    const uint16_t nType = pAbility[CSpellLink::kAbilityTarget] == kAbilityTargetArea
                               ? kProjectileNone
                               : ReadLE16(pAbility + CSpellLink::kAbilityProjectile);
    CProjectile* pProjectile = CProjectile::DecodeProjectile(nType, this);
    CHandOver how;
    how.m_pCaster = this, how.m_pTarget = pTarget, how.m_pProjectile = pProjectile;
    HandOverEffects([&](int32_t j) { return spell.CreateAbilityEffect(nAbility, j, this); },
                    ReadLE16(pAbility + CSpellLink::kAbilityEffectCount), how, pt, nullptr);
    if (pCreature != nullptr) {
        CGameSprite* pTargetCreature = AsCreature(pTarget);
        pCreature->FeedBack(kFeedbackCast, 0, 0, 0, spell.GetGenericName(), 0,
                            pTargetCreature != nullptr ? pTargetCreature->GetName() : CString());
    }
    PostFireProjectile(*this, *pProjectile, pTarget->GetId(), pt);
    pProjectile->Fire(GetArea(), GetId(), pTarget->GetId(), pt.x, pt.y, kFireHeight, 0);
    PostSpellCastTriggers(*this, spell, pTarget);
    return kActionDone;
}

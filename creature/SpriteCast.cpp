// A creature casting a spell as an action (31 and 191 at an object, 95 and
// 192 at a point). Over several AI steps the body turns to its target,
// walks into range and sight, waits for its casting timer, claims it,
// conjures for the casting time and releases: failure checks, the casting
// line, the wild surge, the projectile with the ability's effects, further
// targets and the spell-cast triggers to those who hear it.
//
// What the body keeps between steps lives in members that a new current
// action resets: the casting timer and its two flags, m_pCastSpell and
// m_pCastProjectile. Everything that reaches another object, and the
// caster's own sequence, facing, path and effects, goes by message.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "projectile/ProjectileArea.h"
#include "script/SpellRelease.h"

namespace {

constexpr int16_t kActionCastUnchecked = 191;
constexpr int16_t kActionCastAtPointUnchecked = 192;

constexpr uint16_t kInnateSpell = 4;

// Header flags of the spell.
constexpr uint32_t kSpellBreaksOwnConcealment = 0x400;
constexpr uint32_t kSpellNeedsNoSight = 0x800;
constexpr uint32_t kSpellOutdoorsOnly = 0x2000;
constexpr uint32_t kSpellNoFailure = 0x4000;
constexpr uint32_t kSpellNotWithHostiles = 0x10000;
constexpr uint32_t kSpellWhileSilenced = 0x2000000;

// State bits of the caster and its target.
constexpr uint32_t kStateImproperInvisible = 0x400000;

constexpr uint8_t kAbilityTargetLiving = 1;
constexpr uint8_t kAbilityTargetArea = 3;
constexpr uint16_t kProjectileUnlimited = 65535;


constexpr uint16_t kFeedbackOutdoorsOnly = 22;
constexpr uint16_t kFeedbackTimerReleased = 41;
constexpr uint16_t kFeedbackDisrupted = 63;
constexpr uint16_t kFeedbackConcealedTarget = 66;
constexpr uint16_t kFeedbackHostilesNear = 72;
constexpr uint16_t kFeedbackMiscast = 75;
constexpr uint16_t kFeedbackDeadMagic = 76;
constexpr uint16_t kFeedbackWildZone = 78;

constexpr uint32_t kNoticeTargetGone = 0x20;
constexpr uint32_t kNoticeSpellCast = 0x40;
constexpr uint32_t kNoticeSpellCastPause = 0x200;

constexpr uint16_t kTriggerConcealedTarget = 38;
constexpr uint16_t kTriggerWizardCast = 145;
constexpr uint16_t kTriggerPriestCast = 166;
constexpr uint16_t kTriggerOtherCast = 167;
constexpr uint16_t kTriggerCastOnMe = 161;

constexpr uint8_t kSequenceCast = 2;
constexpr uint8_t kSequenceConjure = 3;
// The casting timer counts in 16 bits and stops at 32767: a longer casting
// time is held there, or the cast would never release.
constexpr int32_t kLongestRelease = 32767;
constexpr uint8_t kFriendlyBand = 30;     // enemy-ally at most this waits interruptibly

// The spell that one release cannot work in some areas.
constexpr const char* kDeadMagicSpell = "SPIN649";
constexpr const char* kDeadMagicAreas[] = {"AR4500", "AR6200"};
constexpr const char* kWildZoneArea = "AR3020";

CResRef CastSpellName(const CScriptAction& action)
{
    CString strName = action.GetString1();
    if (strName.IsEmpty())
        CGameAIObject::GetSpellResRef(action.GetInt1(), strName);
    CResRef name;
    name = strName;
    return name;
}

bool IsGameOver()
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetGameOverCountdown() > 0;
}

const uint8_t* FirstAbility(const CSpellLink& spell) { return spell.GetAbility(0); }

}  // namespace

// ---- The favourite spells and weapons, and the books

void CGameSprite::CCharacterStats::CountUse(CResRef (&names)[4], uint16_t (&counts)[4], const CResRef& name)
{
    int nLeast = 0;
    for (int i = 0; i < 4; i++) {
        if (names[i] == name) {
            // Held at the top: a wrapped count would make the most used
            // entry the least and hand its place to the next newcomer.
            if (counts[i] != UINT16_MAX)
                counts[i]++;
            return;
        }
        if (counts[i] < counts[nLeast])
            nLeast = i;
    }
    names[nLeast] = name;
    counts[nLeast] = 1;
}

// A cast needs a castable copy of the spell in its book's level (held to
// the book's levels) while that book is not locked; the copy is then spent
// as every cast spends one.
bool CGameSprite::SpendMemorizedCopy(const CSpellLink& spell, const CResRef& name)
{
    const uint16_t nType = spell.GetType();
    CMemorizedSpellList* pBook;
    int nLevels;
    int nKind;  // the order of the disabling flags: wizard, priest, innate
    if (nType == kPriestSpell)
        pBook = m_memorizedSpellsPriest, nLevels = CreatureRecord::kPriestLevels, nKind = 1;
    else if (nType == kWizardSpell)
        pBook = m_memorizedSpellsMage, nLevels = CreatureRecord::kMageLevels, nKind = 0;
    else
        pBook = m_memorizedSpellsInnate, nLevels = CreatureRecord::kInnateLevels, nKind = 2;
    if (GetActiveStats().m_spellKindFlags[nKind] != 0)
        return false;
    const int nLevel = std::clamp<int>(spell.GetLevel(), 1, nLevels);
    const CMemorizedSpellList& list = pBook[nLevel - 1];
    const bool bCastable = std::any_of(list.begin(), list.end(), [&name](const CMemorizedSpell& copy) {
        return (copy.m_wFlags & 0x1) != 0 && memcmp(copy.m_resRef, name.GetBytes(), sizeof copy.m_resRef) == 0;
    });
    if (bCastable)
        SpendMemorizedSpell(&spell, false);
    return bCastable;
}

bool CGameSprite::SpendMemorizedSpell(const CResRef& spell)
{
    const CSpellLink link(spell);
    return link.IsValid() && SpendMemorizedCopy(link, spell);
}

// ---- The bodies

int16_t CGameSprite::CastSpellAtObject(CGameAIObject* pTarget)
{
    return CastSpellStep(pTarget, false);
}

int16_t CGameSprite::CastSpellAtPoint()
{
    return CastSpellStep(nullptr, true);
}

int16_t CGameSprite::CastSpellStep(CGameAIObject* pTarget, bool bAtPoint)
{
    const uint16_t nNoted = GetCurrentSequence();
    const CResRef name = CastSpellName(GetCurrentAction());
    if (GetTicksInAction() == 0) {
        m_pCastProjectile.reset();
        if (GetActiveStats().m_stat76 != 0 && m_nCastingTimer != -1) {
            FeedBack(kFeedbackTimerReleased, 0, 0, 0, uint32_t(-1), 0, CString());
            m_nCastingTimer = -1;
        }
    }

    CGameSprite* pTargetCreature = nullptr;
    if (!bAtPoint) {
        if (pTarget == nullptr)
            return kActionFailed;
        pTargetCreature = spell_release::AsCreature(pTarget);
        if (pTargetCreature != nullptr && !pTargetCreature->IsActive())
            return kActionFailed;
        if (pTargetCreature != nullptr && pTargetCreature != this && !CanSeeConcealed()) {
            const CDerivedStats& theirs = pTargetCreature->GetActiveStats();
            if ((theirs.m_generalState & (kStateInvisible | kStateImproperInvisible)) != 0 || theirs.m_stat63 != 0) {
                RefuseConcealedTarget(*pTargetCreature);
                return kActionFailed;
            }
        }
    }
    const CPoint pt = bAtPoint ? GetCurrentAction().GetDest() : pTarget->GetPosition();

    if ((bAtPoint || pTarget != this) && GetDirectionTo(pt) != GetFacing()) {
        PostMessage(new CMessageFacePoint(pt, GetId(), GetId()));
        return kActionRunning;
    }
    if ((GetActiveStats().m_generalState & kStateSilenced) != 0 && (!bAtPoint || m_pCastSpell == nullptr)) {
        const CSpellLink probe(name);
        if ((probe.GetFlags() & kSpellWhileSilenced) == 0)
            return kActionFailed;
    }
    if (m_bCastingTimerOwned == 0) {
        const int16_t nApproach = ApproachForCast(pTarget, pt, name);
        if (nApproach != kActionDone)
            return nApproach;
    }
    if (m_nCastingTimer == 0) {
        const int16_t nClaim = ClaimCast(pTarget, name, bAtPoint);
        if (nClaim != kActionRunning)
            return nClaim;
    }
    // Another cast's timer still runs: the claim waits for it.
    if (m_pCastSpell == nullptr)
        return GetAIType().GetEnemyAlly() <= kFriendlyBand ? kActionInterruptible : kActionRunning;

    const CSpellLink& spell = *m_pCastSpell;
    if (m_bCastingTimerOwned == 0)
        m_nCastingLevel = GetCasterLevel(spell, true);
    const int32_t nAbility = spell_release::ChooseAbility(spell, m_nCastingLevel);
    const uint8_t* pAbility = nAbility < 0 ? nullptr : spell.GetAbility(nAbility);
    if (pAbility == nullptr)
        return kActionFailed;
    if (m_bCastingTimerOwned == 0) {
        StartCastingGlow(&spell, pAbility, pt);
        m_bCastingTimerOwned = 1;
        const int16_t nPlain = GetCasterLevel(spell, false);
        if (m_nCastingLevel != nPlain)
            FeedBack(kFeedbackLevel, m_nCastingLevel - nPlain, 0, 0, uint32_t(-1), 0, CString());
    }

    const int32_t t = std::max<int32_t>(0, int16_t(ReadLE16(pAbility + CSpellLink::kAbilitySpeed)) -
                                                int32_t(GetActiveStats().m_stat77));
    const int32_t nRelease = std::min(kStepsPerUnit * t, kLongestRelease);
    if (m_nCastingTimer < nRelease) {
        if (m_bCastDisrupted != 0) {
            FeedBack(kFeedbackDisrupted, 0, 0, 0, uint32_t(-1), 0, CString());
            return kActionDone;
        }
        const int32_t nLead = GetAnimation().GetCastLead();
        if (nNoted != kSequenceConjure && m_nCastingTimer < nRelease - nLead) {
            PostMessage(new CMessageSetSequence(kSequenceConjure, GetId(), GetId()));
        } else if (nNoted != kSequenceCast && m_nCastingTimer >= nRelease - nLead) {
            PostMessage(new CMessageSetSequence(kSequenceCast, GetId(), GetId()));
            PlaySpellSound(&spell, pAbility);
        }
        return kActionRunning;
    }

    if (CastFailsAtRelease())
        return kActionDone;
    const uint16_t nType = spell.GetType();
    FeedBack(kFeedbackCast, nType == kInnateSpell ? 0 : 1, 0, 0, spell.GetGenericName(), 0,
             pTargetCreature != nullptr ? pTargetCreature->GetName() : CString());
    if (nNoted != kSequenceCast)
        PostMessage(new CMessageSetSequence(kSequenceCast, GetId(), GetId()));
    if (TestCastingSurge(*this, spell, pTarget, pt) == kActionDone)
        return kActionDone;
    ReleaseCast(pTarget, pt, nAbility, bAtPoint);
    CastAtExtraTargets(name, bAtPoint);
    AnnounceCast(spell, pTarget, bAtPoint);
    DisplayFeedback(kNoticeSpellCast);
    DisplayFeedback(kNoticeSpellCastPause);
    return kActionDone;
}

void CGameSprite::RefuseConcealedTarget(const CGameSprite& target)
{
    FeedBack(kFeedbackConcealedTarget, 0, 0, 0, uint32_t(-1), 0, CString());
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetTargetId() == target.GetId())
        pGame->SetTargetId(-1);
    DisplayFeedback(kNoticeTargetGone);
    const CScriptTrigger trigger(kTriggerConcealedTarget, GetCurrentAction().GetTarget(), 0);
    PostMessage(new CMessageAddTrigger(trigger, GetId(), GetId()));
}

// kActionDone once in range and sight with the timer claimed when free;
// any other result ends this step with it.
int16_t CGameSprite::ApproachForCast(CGameAIObject* pTarget, const CPoint& pt, const CResRef& name)
{
    std::unique_ptr<CSpellLink> pProbe;
    const CSpellLink* pSpell = m_pCastSpell.get();
    if (pSpell == nullptr) {
        pProbe = std::make_unique<CSpellLink>(name);
        if (!pProbe->IsValid() || pProbe->GetResRef().IsEmpty())
            return kActionFailed;
        pSpell = pProbe.get();
    }
    const uint8_t* pFirst = FirstAbility(*pSpell);
    const uint8_t nFirstTarget = pFirst != nullptr ? pFirst[CSpellLink::kAbilityTarget] : 0;
    CGameSprite* pTargetCreature = spell_release::AsCreature(pTarget);
    if (pTargetCreature != nullptr && nFirstTarget == kAbilityTargetLiving &&
        (pTargetCreature->GetActiveStats().m_generalState & kStateDead) != 0)
        return kActionFailed;
    const bool bSight = (pSpell->GetFlags() & kSpellNeedsNoSight) == 0;
    CGameArea* pArea = GetArea();
    if (pTarget != nullptr && nFirstTarget == kAbilityTargetArea) {
        PostMessage(new CMessageClearPath(GetId(), GetId()));
    } else if (InSpellRange(pSpell, pt) &&
               (!bSight || (pArea != nullptr && pArea->HasLineOfSight(GetPosition(), pt, GetTerrainTable(), false,
                                                                      int32_t(GetDefaultVisualRange()))))) {
        if (GetPath() != nullptr)
            PostMessage(new CMessageClearPath(GetId(), GetId()));
    } else {
        const int16_t nWalk = pTarget != nullptr ? MoveToObject(pTarget) : MoveToPoint(pt);
        if (nWalk != kActionDone)
            return nWalk;
    }
    if (m_nCastingTimer == -1) {
        m_nCastingTimer = 0;
        m_bCastingTimerKept = 1;
    }
    return kActionDone;
}

// The claim: the spell set up and recorded, concealment broken, the
// memorised copy spent (action 31 and 95 only). kActionRunning goes on.
int16_t CGameSprite::ClaimCast(CGameAIObject* pTarget, const CResRef& name, bool bAtPoint)
{
    // At a point the concealment goes before the spell is set up.
    if (bAtPoint)
        BreakConcealmentForCast();
    m_pCastSpell.reset(new CSpellLink(name));
    m_characterStats.RecordSpellCast(name);
    if (!m_pCastSpell->IsValid() || m_pCastSpell->GetResRef().IsEmpty())
        return kActionFailed;
    if (!bAtPoint && (pTarget != this || (m_pCastSpell->GetFlags() & kSpellBreaksOwnConcealment) != 0))
        BreakConcealmentForCast();
    const int16_t nId = GetCurrentAction().GetActionId();
    if (nId == kActionCastUnchecked || nId == kActionCastAtPointUnchecked)
        return kActionRunning;

    const CSpellLink& spell = *m_pCastSpell;
    CGameArea* pArea = GetArea();
    if ((spell.GetFlags() & kSpellNotWithHostiles) != 0 && pArea != nullptr &&
        (pArea->m_nHostileCount[0] > 0 || pArea->m_nHostileCount[1] > 0)) {
        FeedBack(kFeedbackHostilesNear, 0, 0, 0, uint32_t(-1), 0, CString());
        m_pCastSpell.reset();
        return kActionFailed;
    }
    if (!SpendMemorizedCopy(spell, name)) {
        m_pCastSpell.reset();
        return kActionFailed;
    }
    return kActionRunning;
}

void CGameSprite::BreakConcealmentForCast()
{
    if ((GetActiveStats().m_generalState & kStateInvisible) != 0)
        GiveCastingEffect(kOpcodeForceVisible);
    if (GetActiveStats().m_stat63 != 0)
        GiveCastingEffect(kOpcodeBreakOnCast);
}

// Every check runs and shows its own line; true when any failed.
bool CGameSprite::CastFailsAtRelease()
{
    const CSpellLink& spell = *m_pCastSpell;
    const CDerivedStats& stats = GetActiveStats();
    const int32_t nRoll = RandomRange(100);
    bool bFailed = false;
    if ((spell.GetFlags() & kSpellNoFailure) == 0 && !GetScriptsDisabled() && !IsGameOver()) {
        const uint16_t nType = spell.GetType();
        const int32_t nChance = nType == kWizardSpell   ? stats.m_castingFailure0
                                : nType == kPriestSpell ? stats.m_castingFailure1
                                                        : int32_t(stats.m_castingFailure2);
        if (nRoll < nChance) {
            FeedBack(stats.m_castingFailureFlag != 0 ? kFeedbackMiscast : kFeedbackDisrupted, 0, 0, 0, uint32_t(-1),
                     0, CString());
            bFailed = true;
        }
    }
    const CGameArea* pArea = GetArea();
    if (pArea != nullptr && spell.GetResRef() == kDeadMagicSpell) {
        for (const char* pszArea : kDeadMagicAreas) {
            if (pArea->GetResRef() == pszArea) {
                FeedBack(kFeedbackDeadMagic, 0, 0, 0, uint32_t(-1), 0, CString());
                bFailed = true;
            }
        }
        if (pArea->GetResRef() == kWildZoneArea) {
            FeedBack(kFeedbackWildZone, 0, 0, 0, uint32_t(-1), 0, CString());
            bFailed = true;
        }
    }
    if ((spell.GetFlags() & kSpellOutdoorsOnly) != 0 && pArea != nullptr && (pArea->GetAreaType() & 0x1) == 0) {
        FeedBack(kFeedbackOutdoorsOnly, 0, 0, 0, uint32_t(-1), 0, CString());
        bFailed = true;
    }
    if (m_bCastDisrupted != 0) {
        FeedBack(kFeedbackDisrupted, 0, 0, 0, uint32_t(-1), 0, CString());
        bFailed = true;
    }
    return bFailed;
}

// The projectile with the ability's effects, fired into the caster's area.
void CGameSprite::ReleaseCast(CGameAIObject* pTarget, const CPoint& pt, int32_t nAbility, bool bAtPoint)
{
    const CSpellLink& spell = *m_pCastSpell;
    const uint8_t* pAbility = spell.GetAbility(nAbility);
    const bool bUnlimited = ReadLE16(pAbility + CSpellLink::kAbilityRange) == kUnlimitedRange;
    const uint16_t nProjectile = !bAtPoint && bUnlimited ? kProjectileUnlimited
                                                         : ReadLE16(pAbility + CSpellLink::kAbilityProjectile);
    m_pCastProjectile.reset(CProjectile::DecodeProjectile(nProjectile, this));
    CProjectile& projectile = *m_pCastProjectile;
    const int32_t nTargetId = pTarget != nullptr ? pTarget->GetId() : -1;

    spell_release::CHandOver how;
    how.m_pCaster = this, how.m_pTarget = pTarget, how.m_pProjectile = &projectile;
    const uint16_t nType = spell.GetType();
    const int32_t nEffects = ReadLE16(pAbility + CSpellLink::kAbilityEffectCount);
    for (int32_t i = 0; i < nEffects; i++) {
        CGameEffect* pEffect = spell.CreateAbilityEffect(nAbility, i, this);
        if (pEffect == nullptr)
            continue;
        pEffect->SetSourcePoint(GetPosition());
        pEffect->SetSourceId(GetId(), nTargetId);
        pEffect->SetTargetPoint(pt.x, pt.y);
        pEffect->GetRecord().m_nCastingLevel = uint32_t(m_nCastingLevel);
        if (pEffect->GetTimingMode() == 0 && (nType == kWizardSpell || nType == kPriestSpell)) {
            const uint32_t nPercent =
                uint32_t(nType == kWizardSpell ? GetActiveStats().m_durationMod0 : GetActiveStats().m_durationMod1);
            pEffect->SetDuration(uint32_t(uint64_t(pEffect->GetDuration()) * nPercent / 100));
        }
        spell_release::HandOverEffect(pEffect, how);
    }

    spell_release::PostFireProjectile(*this, projectile, nTargetId, pt);
    const int32_t nHeight = projectile.GetTargetHeight(this);
    // From here the projectile lives in the area.
    m_pCastProjectile.release()->Fire(GetArea(), GetId(), nTargetId, pt.x, pt.y, nHeight, 0);
}

// The further picks get the spell without casting time: the action's own
// target (the last pick) has just had it.
// The game aims the order at the first pick and lists every pick in
// picking order, so the first entry is the action's own target, already
// served; leaving out the last instead would serve the first pick twice and
// the last never.
std::vector<int32_t> CGameSprite::TakeFurtherTargetIds()
{
    std::vector<int32_t> ids;
    ids.swap(m_lstExtraTargetIds);
    if (!ids.empty())
        ids.erase(ids.begin());
    return ids;
}

std::vector<CPoint> CGameSprite::TakeFurtherTargetPoints()
{
    std::vector<CPoint> points;
    points.swap(m_lstExtraTargetPoints);
    if (!points.empty())
        points.erase(points.begin());
    return points;
}

void CGameSprite::CastAtExtraTargets(const CResRef& name, bool bAtPoint)
{
    if (!bAtPoint) {
        for (int32_t nId : TakeFurtherTargetIds()) {
            CGameObject* pObject = nullptr;
            if (CObjectTable::GetObject(nId, pObject) == 0 && pObject != nullptr)
                CastSpell(name, pObject, false, -1, nullptr, true, false);
        }
        return;
    }
    for (const CPoint& pt : TakeFurtherTargetPoints())
        CGameAIObject::CastSpellAtPoint(name, pt, false, -1, nullptr, true, false);
}

// Those who hear the cast, the area and (at an object) the game's script
// learn of it; the target learns it was cast at.
void CGameSprite::AnnounceCast(const CSpellLink& spell, const CGameObject* pTarget, bool bAtPoint)
{
    const uint16_t nType = spell.GetType();
    const uint16_t nHeard = nType == kPriestSpell   ? kTriggerPriestCast
                            : nType == kWizardSpell ? kTriggerWizardCast
                                                    : kTriggerOtherCast;
    CString strName = spell.GetResRef().GetResRefStr();
    const int32_t nNumber = GetSpellId(strName, spell.GetLevel());
    const CScriptTrigger heard(nHeard, GetAIType(), nNumber);
    std::vector<int32_t> ids;
    CGameArea* pArea = GetArea();
    if (pArea != nullptr) {
        const CObjectSpecifier& anyone = CObjectSpecifier::EmptySpecifier();
        pArea->GetAllInRange(GetPosition(), anyone, GetAudibleRange(), GetVisibleTerrainTable(), ids, false, 1);
        pArea->GetAllInRangeBack(GetPosition(), anyone, GetAudibleRange(), GetVisibleTerrainTable(), ids, true);
        ids.push_back(pArea->GetScriptRunnerId());
    }
    CVisGame* pGame = Game();
    if (!bAtPoint && pGame != nullptr && pGame->GetGameScriptRunner() != -1)
        ids.push_back(pGame->GetGameScriptRunner());
    for (int32_t nId : ids)
        PostMessage(new CMessageAddTrigger(heard, GetId(), nId));
    if (!bAtPoint && pTarget != nullptr)
        PostMessage(new CMessageAddTrigger(CScriptTrigger(kTriggerCastOnMe, GetAIType(), nNumber), GetId(),
                                           pTarget->GetId()));
}

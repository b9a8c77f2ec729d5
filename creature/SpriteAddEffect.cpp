// How effects reach the creature, whether it takes them, the target of its
// current action with the selection markers that show it, its sight of
// enemies, and the clean-up of talking actions and queued paths.

#include <algorithm>
#include <memory>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffect.h"
#include "game/ObjectTable.h"
#include "messages/CreatureMessages.h"

namespace {

constexpr uint16_t kOpcodeAlwaysTaken = 212;
constexpr int16_t kStatDeathImmunity = 83;
constexpr uint32_t kEnemySightSteps = 100;
// Actions of a conversation that another's speech ends.
constexpr int16_t kTalkingActions[] = {8, 137, 139, 198, 265, 266, 267, 293, 294, 334};

CGameObject* Resolve(int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0)
        return nullptr;
    return pObject;
}

CGameSprite* AsSprite(CGameObject* pObject)
{
    return pObject != nullptr && pObject->GetObjectType() == CGameObject::kTypeSprite
               ? static_cast<CGameSprite*>(pObject)
               : nullptr;
}

}  // namespace

void CGameSprite::AddEffect(CGameEffect* pEffect, uint32_t nListKind, uint32_t bForced, uint32_t bNow)
{
    if (pEffect == nullptr)
        return;
    std::unique_ptr<CGameEffect> pOwned(pEffect);
    if (IsUnassignedTarget(*this))
        return;
    uint8_t* r = m_roundRolls;
    const bool bTaken = pOwned->CheckSaveAndResistance(*this, r, r + 1, r + 2, r + 3, r + 4, r + 5, r + 6);
    if (bTaken || bForced != 0) {
        if (!bTaken) {
            pOwned->OnAdd(*this);
            pOwned->DisplayString(*this);
        }
        m_bEvaluateEffects = 1;
        if (bNow != 0) {
            *m_pTempStats = *m_pDerivedStats;
            m_nImmediateApplies++;
            pOwned->ProcessEffect(*this);
            m_nImmediateApplies--;
            if (pOwned->IsDone())
                return;
            if (!CDerivedStats::SpecifierListsEqual(m_pTempStats->m_creatureProtections,
                                                    m_pDerivedStats->m_creatureProtections))
                PostSpriteMessage(
                    new CMessageSetProtectionList(m_pDerivedStats->m_creatureProtections, GetId(), GetId()));
        }
        if (nListKind != kListTimed || pOwned->GetTimingMode() == CGameEffectList::kTimingLimited)
            m_equippedEffects.AddEffect(pOwned.release());
        else if ((m_baseStats.m_generalState & kStateDead) == 0)
            m_timedEffects.AddEffect(pOwned.release());
        // A dead creature's timed effect is discarded with pOwned.
    }
    // While the clock runs the next tick's pass takes the change up.
    if (bNow != 0 && !IsWorldClockRunning())
        ProcessEffectList();
}

bool CGameSprite::AcceptsEffect(const CGameEffect& effect) const
{
    if (GetActiveStats().GetStat(kStatDeathImmunity) > 0 && effect.GetOpcode() == kOpcodeDeath)
        return false;
    return m_bActivityFlagC != 0 || effect.GetOpcode() == kOpcodeAlwaysTaken;
}

void CGameSprite::MoveMarker(int32_t nOldId, CGameObject* pNew)
{
    if (CGameSprite* pOld = AsSprite(Resolve(nOldId)))
        pOld->ChangeMarkerTargetCount(-1);
    if (CGameSprite* pSprite = AsSprite(pNew))
        pSprite->ChangeMarkerTargetCount(1);
}

CGameObject* CGameSprite::ResolveActionTarget(bool bDecode, bool bKeepLostMark)
{
    CScriptAction& action = GetCurrentAction();
    CObjectSpecifier target = action.GetTarget();
    if (bDecode)
        target.Decode(this);
    CGameObject* pFound = target.GetObject(this, false);
    const bool bMarking = m_bSelected != 0 && IsControllable(false);
    if (pFound != nullptr) {
        if (action.GetTarget().GetInstance() == -1) {
            // Later steps of the action keep the object found now.
            CObjectSpecifier fixed = action.GetTarget();
            fixed.SetInstance(pFound->GetId());
            action.SetTarget(fixed);
        }
        if (pFound->GetId() != m_idMarkedTarget) {
            if (m_idMarkedTarget != -1 && Resolve(m_idMarkedTarget) == nullptr)
                return pFound;
            if (bMarking)
                MoveMarker(m_idMarkedTarget, pFound);
            m_idMarkedTarget = pFound->GetId();
        }
    } else if (m_idMarkedTarget != -1) {
        CGameObject* pOld = Resolve(m_idMarkedTarget);
        if (pOld == nullptr && bKeepLostMark)
            return nullptr;
        if (pOld != nullptr && bMarking)
            MoveMarker(m_idMarkedTarget, nullptr);
        m_idMarkedTarget = -1;
    }
    return pFound;
}

namespace {

// A creature that is protected from the asker, or may not be targeted at
// all, is no target.
CGameObject* RefuseProtected(CGameObject* pFound, const CGameSprite& asker)
{
    CGameSprite* pSprite = AsSprite(pFound);
    if (pSprite == nullptr)
        return pFound;
    if (CDerivedStats::IsProtectedFrom(pSprite->GetActiveStats().m_creatureProtections, asker.GetAIType()) ||
        !pSprite->GetActivityFlagC())
        return nullptr;
    return pFound;
}

}  // namespace

CGameObject* CGameSprite::GetActionTarget()
{
    return RefuseProtected(ResolveActionTarget(false, false), *this);
}

CGameObject* CGameSprite::GetActionTargetForItem()
{
    return RefuseProtected(ResolveActionTarget(true, true), *this);
}

void CGameSprite::SetTarget(CGameObject* pTarget)
{
    const int32_t nNew = pTarget != nullptr ? pTarget->GetId() : -1;
    if (nNew == m_idMarkedTarget)
        return;
    if (m_bSelected != 0 && IsControllable(false))
        MoveMarker(m_idMarkedTarget, pTarget);
    m_idMarkedTarget = nNew;
}

namespace {

// The search of the hundredth step, kept out of line: the other steps need
// not pay for setting it up.
[[gnu::noinline]] bool EnemyInSightOf(const CGameSprite& sprite, CGameArea& area)
{
    return area.GetNearestObject(sprite.GetId(), sprite.GetOwnType().MakeEnemySpecifier(),
                                 int32_t(sprite.GetDefaultVisualRange()), sprite.GetTerrainTable(), true,
                                 sprite.CanSeeConcealed(), 0, 0) != -1;
}

}  // namespace

void CGameSprite::UpdateEnemyInSight()
{
    if (!CanActAlone()) {
        m_bEnemyInSight = 0;
        return;
    }
    // Read by its field: this runs on every step of every creature.
    if (GetActiveStats().m_stat144 != 0) {
        m_bEnemyInSight = 1;
        return;
    }
    CGameArea* pArea = GetArea();
    if (pArea == nullptr) {
        m_bEnemyInSight = 0;
        return;
    }
    if (m_nAIStepCount % kEnemySightSteps != uint32_t(GetId()) % kEnemySightSteps)
        return;
    if (GetListType() != 0) {
        m_bEnemyInSight = 0;
        return;
    }
    m_bEnemyInSight = EnemyInSightOf(*this, *pArea) ? 1 : 0;
}

void CGameSprite::StopTalkingAction()
{
    const int16_t nId = GetCurrentAction().GetActionId();
    if (std::find(std::begin(kTalkingActions), std::end(kTalkingActions), nId) == std::end(kTalkingActions))
        return;
    SetCurrentAction(CScriptAction());
    PostSpriteMessage(new CMessageClearPath(GetId(), GetId()));
}

void CGameSprite::ClearQueuedPaths()
{
    m_queuedPaths.clear();
}

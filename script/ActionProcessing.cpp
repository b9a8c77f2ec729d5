#include "script/GameAIObject.h"

#include <algorithm>
#include <cstdlib>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "script/ObjectDecode.h"

// One action at a time: the interpreter runs a step of the current action,
// and its result ends it, keeps it, or lets a newly queued response take
// over. Actions meant for other objects are handed to them as they come up.

namespace {

bool HasEnded(int16_t nResult)
{
    return nResult == CGameAIObject::kActionDone || nResult == CGameAIObject::kActionFailed ||
           nResult == CGameAIObject::kActionEnded;
}

// An actor that names nobody in particular: the action is for its holder.
bool IsOwnActor(const CObjectSpecifier& actor)
{
    return actor.Matches(CObjectSpecifier::EmptySpecifier(), false, false, false) && actor.GetName().IsEmpty() &&
           actor.GetSpecialCase(0) == 0;
}

// Search-map cells are 16 by 12 pixels.
CPoint SearchCell(const CPoint& pt)
{
    return CPoint(pt.x / 16, pt.y / 12);
}

int32_t ChebyshevDistance(const CPoint& a, const CPoint& b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

}  // namespace

void CGameAIObject::ProcessAction()
{
    int16_t nResult = ExecuteAction();
    if (HasEnded(nResult)) {
        CScriptAction next;
        SetCurrentAction(GetNextAction(next));
        if (m_currentAction.GetActionId() == 0)
            ResetResponseIds();
    } else if (m_bInterrupt != 0 && nResult == kActionInterruptible && m_bInterruptionLock == 0) {
        CScriptAction next;
        SetCurrentAction(GetNextAction(next));
        m_bInterrupt = 0;
    } else {
        m_nTicksInAction++;
    }
}

CScriptAction& CGameAIObject::GetNextAction(CScriptAction& action)
{
    for (;;) {
        if (m_queue.empty()) {
            action = CScriptAction::EmptyAction();
            return action;
        }
        CScriptAction head = std::move(m_queue.front());
        m_queue.pop_front();
        if (head.GetActionId() == 0)
            continue;
        action = head;
        if (IsOwnActor(head.GetActor()))
            return action;
        HandOver(action);
    }
}

void CGameAIObject::HandOver(CScriptAction& action)
{
    CObjectSpecifier actor = action.GetActor();
    actor.Decode(this);
    CGameObject* pActor = actor.GetObjectOfType(this, kTypeAIObject, false);
    if (pActor == nullptr)
        return;
    // Bit 0 keeps the action through the receiver's ClearActions(true).
    action.SetActor(CObjectSpecifier::EmptySpecifier());
    action.SetFlags(action.GetFlags() | 1);
    PostObjectMessage(new CMessageAddAction(action, GetId(), pActor->GetId()));
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetGameMode().GetMode() == CGameMode::kModeGameOver &&
        (pActor->GetObjectType() & 1) != 0)
        PostObjectMessage(new CMessageSetScriptsDisabled(1, GetId(), pActor->GetId()));
}

void CGameAIObject::SetCurrentAction(const CScriptAction& action)
{
    if (m_nActionResult != kActionDone)
        OnActionDone(m_currentAction);
    m_nTicksInAction = 0;
    m_bInterrupt = 0;
    m_currentAction = action;
    m_nActionResult = kActionDone;
    const int16_t nId = m_currentAction.GetActionId();
    if (nId != 0 && !IsNoDecode(nId))
        m_currentAction.DecodeObjects(this);
    if (nId == 0)
        ResetResponseIds();
}

bool CGameAIObject::IsNoDecode(int16_t nId)
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetRules().GetNoDecodeTable().FindById(nId) != nullptr;
}

CGameObject* CGameAIObject::GetTargetObject()
{
    return FindObjectFor(m_currentAction.GetTarget());
}

CGameObject* CGameAIObject::FindObjectFor(const CObjectSpecifier& specifier)
{
    CGameObject* pObject = specifier.GetObject(this, false);
    if (pObject != nullptr && pObject->GetObjectType() == kTypeSprite) {
        const auto* pSprite = static_cast<const CGameSprite*>(pObject);
        const CSpecifierList& protections = pSprite->GetActiveStats().m_creatureProtections;
        if (CDerivedStats::IsProtectedFrom(protections, m_typeAI) || !pSprite->GetActivityFlagC())
            pObject = nullptr;
    }
    SetTarget(pObject);
    return pObject;
}

CGameObject* CGameAIObject::GetTargetObjectOfType(uint8_t nType)
{
    return FilterTarget(GetTargetObject(), nType);
}

CGameObject* CGameAIObject::GetTargetObjectFor(const CObjectSpecifier& specifier, uint8_t nType)
{
    return FilterTarget(FindObjectFor(specifier), nType);
}

bool CGameAIObject::PassesTypeFilter(const CGameObject* pObject, uint8_t nType)
{
    if (pObject == nullptr)
        return false;
    uint8_t nObjectType = pObject->GetObjectType();
    return nType == 0 || nObjectType == nType || (nType == kTypeAIObject && (nObjectType & 1) != 0);
}

CGameObject* CGameAIObject::FilterTarget(CGameObject* pObject, uint8_t nType)
{
    if (!PassesTypeFilter(pObject, nType))
        pObject = nullptr;
    if (pObject != nullptr && IsBeyondReach(*pObject))
        pObject = nullptr;
    SetTarget(pObject);
    return pObject;
}

// A creature outside the party that keeps to its reach (state 0x40000)
// targets creatures only within a few search-map cells, while no game over
// runs.
bool CGameAIObject::IsBeyondReach(const CGameObject& target) const
{
    if (GetObjectType() != kTypeSprite || target.GetObjectType() != kTypeSprite)
        return false;
    const auto& self = static_cast<const CGameSprite&>(*this);
    if ((self.GetActiveStats().m_generalState & 0x40000) == 0)
        return false;
    CVisGame* pGame = Game();
    if (pGame != nullptr && (pGame->GetPartySlot(GetId()) != -1 || pGame->GetGameOverState() != 0))
        return false;
    const uint8_t nSpace = self.GetAnimation().GetPersonalSpace();
    const int32_t nDistance = ChebyshevDistance(SearchCell(GetPosition()), SearchCell(target.GetPosition()));
    return nDistance > nSpace / 2 + 4;
}

#include "script/GameAIObject.h"

// Actions that command other objects. None changes another object here:
// each posts messages that run where the receiver is controlled.

#include <algorithm>
#include <vector>

#include "area/GameArea.h"
#include "game/ObjectTable.h"
#include "messages/GameMessages.h"

namespace {

constexpr uint16_t kTriggerSignal = 6;
constexpr int32_t kEdgeStep = 10;          // pixels between the tried edge points
constexpr int32_t kEdgeSightRange = 32767; // the edge search is bound by the view, not by range

CResRef UpperAreaName(const CString& strName)
{
    CString strUpper = strName;
    strUpper.MakeUpper();
    CResRef area;
    area = strUpper;
    return area;
}

bool IsClearedByArea(uint8_t nType)
{
    return nType == CGameObject::kTypeAIObject || nType == CGameObject::kTypeSprite ||
           nType == CGameObject::kTypeAreaScriptRunner || nType == CGameObject::kTypeGameScriptRunner;
}

}  // namespace

int16_t CGameAIObject::StartCutsceneAction()
{
    const CString strScript = m_currentAction.GetString1();
    if (strScript.IsEmpty())
        return kActionFailed;
    CResRef scriptName;
    scriptName = strScript;
    // Lives for this call only; the responses travel as copies.
    CScript script(scriptName);
    for (const auto& pBlock : script.GetBlocks()) {
        const auto& responses = pBlock->GetResponseSet().GetResponses();
        if (responses.empty() || responses[0]->GetActions().empty())
            continue;
        const auto& actions = responses[0]->GetActions();
        // The first action only names who performs the rest: it never runs.
        CScriptAction header = *actions[0];
        header.DecodeObjects(this);
        CGameObject* pPerformer = header.GetTarget().GetObjectOfType(this, kTypeAIObject, false);
        if (pPerformer == nullptr)
            continue;
        std::vector<CScriptAction> rest;
        rest.reserve(actions.size() - 1);
        for (size_t n = 1; n < actions.size(); n++)
            rest.push_back(*actions[n]);
        const int32_t nPerformer = pPerformer->GetId();
        PostMessage(new CMessageQueueResponse(rest, 0, 0, GetId(), nPerformer));
        if ((pPerformer->GetObjectType() & 1) != 0)
            PostMessage(new CMessageSetScriptsDisabled(1, GetId(), nPerformer));
    }
    return kActionDone;
}

int16_t CGameAIObject::ClearTargetActions(CGameObject* pTarget)
{
    if (pTarget == nullptr)
        return kActionFailed;
    PostMessage(new CMessageClearActions(GetId(), pTarget->GetId()));
    return kActionDone;
}

int16_t CGameAIObject::ClearAreaActionsAction()
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return kActionDone;
    // Ids first: the walk must not hold a position of a list that changes.
    const CGameArea::CObjectIdList& list = pArea->GetLiveList(CGameArea::kListFront);
    std::vector<int32_t> ids;
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
        ids.push_back(int32_t(list.GetPrev(pos)));
    for (int32_t nId : ids) {
        CGameObject* pObject;
        if (nId == GetId() || CObjectTable::GetObject(nId, pObject) != 0)
            continue;
        if (!IsClearedByArea(pObject->GetObjectType()))
            continue;
        ClearAndInterruptTarget(pObject);
    }
    return kActionDone;
}

int16_t CGameAIObject::PostTargetTriggerAction(CGameObject* pTarget)
{
    if (pTarget == nullptr)
        return kActionFailed;
    CScriptTrigger trigger(kTriggerSignal, GetAIType(), m_currentAction.GetInt1());
    PostMessage(new CMessageAddTrigger(trigger, GetId(), pTarget->GetId()));
    return kActionDone;
}

int16_t CGameAIObject::MoveTargetToAreaAction(CGameObject* pTarget)
{
    if (pTarget == nullptr)
        return kActionFailed;
    PostMessage(new CMessageMoveToArea(UpperAreaName(m_currentAction.GetString1()), m_currentAction.GetDest(), GetId(),
                                       pTarget->GetId()));
    return kActionDone;
}

int16_t CGameAIObject::JumpToObjectAction(CGameObject* pTarget)
{
    if (pTarget == nullptr)
        return kActionFailed;
    CGameObject* pMover = GetTargetObjectFor(m_currentAction.GetTarget2(), kTypeAIObject);
    if (pMover == nullptr)
        return kActionFailed;
    CGameArea* pArea = pTarget->GetArea();
    const CResRef areaName = pArea != nullptr ? pArea->GetResRef() : CResRef();
    const CPoint ptTarget = pTarget->GetPos();
    CPoint pt = ptTarget;
    if (m_currentAction.GetActionId() == 234 && pArea != nullptr) {
        CVistaron& view = pArea->GetAreaView();
        CPoint ptView;
        view.GetViewPosition(ptView.x, ptView.y);
        const int32_t w = view.GetViewRect().Width();
        const int32_t h = view.GetViewRect().Height();
        const CRect rVisible(ptView.x, ptView.y, ptView.x + w, ptView.y + h);
        if (rVisible.PtInRect(ptTarget))
            pt = FindEdgePointInSight(*pArea, ptView, w, h, ptTarget);
    }
    PostMessage(new CMessageMoveToArea(UpperAreaName(areaName.GetResRefStr()), pt, GetId(), pMover->GetId()));
    return kActionDone;
}

CPoint CGameAIObject::FindEdgePointInSight(const CGameArea& area, const CPoint& ptCorner, int32_t w, int32_t h,
                                           const CPoint& ptTarget) const
{
    const uint8_t* pTerrain = GetVisibleTerrainTable();
    auto sees = [&](const CPoint& pt) { return area.HasLineOfSight(pt, ptTarget, pTerrain, false, kEdgeSightRange); };
    const int32_t m = std::max(w, h);
    for (int32_t d = 0; d < m; d += kEdgeStep) {
        if (d < w) {
            const CPoint top(ptCorner.x + d, ptCorner.y);
            if (sees(top))
                return top;
            const CPoint bottom(top.x, top.y + h);
            if (sees(bottom))
                return bottom;
        }
        if (d < h) {
            const CPoint left(ptCorner.x, ptCorner.y + d);
            if (sees(left))
                return left;
            const CPoint right(left.x + w, left.y);
            if (sees(right))
                return right;
        }
    }
    return ptTarget;
}

// The orders given to the selected group: actions for every member, the
// attack, the move in formation and the walk in file, where only the
// leader plans a path and hands it to the others.
#include "area/SelectionGroup.h"

#include <algorithm>

#include "area/AreaSearchInt.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"

using AreaSearch::ResolveSprite;

namespace {

// Action ids of the orders.
constexpr uint16_t kActionAttack = 3;
constexpr uint16_t kActionWait = 83;
constexpr uint16_t kActionFace = 84;
constexpr uint16_t kActionLeadInFile = 88;
constexpr uint16_t kActionFollowInFile = 89;
constexpr uint16_t kActionWalkStraight = 90;
constexpr uint16_t kActionAttackByTurns = 94;
constexpr uint16_t kActionWaitForRelease = 99;
constexpr int32_t kFollowPause = 5;        // AI updates between two followers' starts
constexpr int32_t kFollowOrderTicks = 75;  // the order countdown of a follower

CGameAIObject* ResolveAIObject(int32_t nId)
{
    CGameObject* pObject;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0 || (pObject->GetObjectType() & 1) == 0)
        return nullptr;
    return static_cast<CGameAIObject*>(pObject);
}

// An order for one member: its queue emptied, the action at its head and
// the member interrupted; or, queued, at the tail of what it does.
void GiveAction(int32_t nId, const CScriptAction& action, bool bClear)
{
    if (bClear) {
        PostObjectMessage(new CMessageClearActions(nId, nId));
        PostObjectMessage(new CMessageInsertAction(action, nId, nId));
    } else {
        PostObjectMessage(new CMessageAddAction(action, nId, nId));
    }
}

CScriptAction TargetAction(uint16_t nAction, int32_t nTarget)
{
    CObjectSpecifier target;
    if (CGameObject* pObject; CObjectTable::GetObject(nTarget, pObject) == 0)
        target = pObject->GetAIType();
    else
        target.SetInstance(nTarget);
    return CScriptAction(nAction, target, 0, 0, 0);
}

int16_t CurrentFormation()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr ? pGame->GetFormation() : 0;
}

}  // namespace

void CSelectionGroup::GiveOrder(int32_t nId, const CScriptAction& first, const CScriptAction& second, bool bClear)
{
    // A fresh order puts the second at the head first, so that the first
    // ends up before it.
    if (bClear) {
        PostObjectMessage(new CMessageClearActions(nId, nId));
        PostObjectMessage(new CMessageInsertAction(second, nId, nId));
        PostObjectMessage(new CMessageInsertAction(first, nId, nId));
    } else {
        PostObjectMessage(new CMessageAddAction(first, nId, nId));
        PostObjectMessage(new CMessageAddAction(second, nId, nId));
    }
}

int32_t CSelectionGroup::GetDirection(const CPoint& from, const CPoint& to)
{
    return CGameSprite::GetDirection(from, to);
}

void CSelectionGroup::QueueAction(const CScriptAction& action, bool bClear, const CScriptAction* pFirst)
{
    bool bFirst = true;
    for (int32_t nId : m_ids) {
        if (ResolveAIObject(nId) == nullptr)
            continue;
        GiveAction(nId, bFirst && pFirst != nullptr ? *pFirst : action, bClear);
        bFirst = false;
    }
}

void CSelectionGroup::OrderAttack(int32_t nTarget)
{
    const CScriptAction attack = TargetAction(kActionAttack, nTarget);
    if (GetCount() == 1) {
        if (ResolveAIObject(m_ids[0]) != nullptr)
            GiveAction(m_ids[0], attack, true);
        return;
    }
    const CScriptAction byTurns = TargetAction(kActionAttackByTurns, nTarget);
    for (int32_t nId : m_ids)
        if (ResolveAIObject(nId) != nullptr)
            CSelectionGroup::GiveOrder(nId, byTurns, attack, true);
}

bool CSelectionGroup::IsLeaderControllable() const
{
    const CGameSprite* pLeader = ResolveSprite(GetLeader());
    return pLeader != nullptr && pLeader->IsControllable(0);
}

void CSelectionGroup::OrderFormationMove(CGameArea* pArea, const CPoint& pt, int16_t nFacing, bool bQueued)
{
    if (pArea == nullptr)
        return;
    const int16_t nFormation = CurrentFormation();
    if (IsFileFormation(nFormation)) {
        for (int32_t nId : m_ids) {
            if (ResolveSprite(nId) != nullptr) {
                GiveAction(nId, CScriptAction(kActionLeadInFile, pt, bQueued ? 1 : 0, 0), !bQueued);
                return;
            }
        }
        return;
    }
    std::vector<CPoint> offsets;
    GetFormationOffsets(nFormation, FacingToDegrees(nFacing), 1, offsets);
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(pt);
    size_t nPlace = 0;
    for (int32_t nId : m_ids) {
        CGameSprite* pSprite = ResolveSprite(nId);
        if (pSprite == nullptr)
            continue;
        const CPoint& offset = offsets[nPlace++];
        CPoint found;
        pArea->GetSearchMap().FindNearestOpenPoint(found, cell.x + offset.x / 1000, cell.y + offset.y / 1000,
                                                   pSprite->GetTerrainTable(), pSprite->GetPersonalSpace(), nFacing);
        const CPoint target(found.x * CAreaSearchMap::kCellWidth + CAreaSearchMap::kCellWidth / 2,
                            found.y * CAreaSearchMap::kCellHeight + CAreaSearchMap::kCellHeight / 2);
        CSelectionGroup::GiveOrder(nId, CScriptAction(CGameSprite::kActionMoveToPoint, target, 0, -1),
                    CScriptAction(kActionFace, CPoint(-1, -1), nFacing, 0), !bQueued);
    }
}

void CSelectionGroup::HandOverFormationPath(const uint32_t* pNodes, int32_t nCount, int32_t nDestX, int32_t nDestY,
                                            int32_t nLeaderX, int32_t nLeaderY, int32_t bQueued)
{
    std::vector<CGameSprite*> members;
    for (int32_t nId : m_ids)
        if (CGameSprite* pSprite = ResolveSprite(nId))
            members.push_back(pSprite);
    if (members.empty())
        return;
    CGameSprite* pLeader = members[0];
    for (size_t nPlace = 1; nPlace < members.size(); nPlace++) {
        CGameSprite* pMember = members[nPlace];
        PostObjectMessage(new CMessageSetArrivalSignal(pLeader->GetId(), pMember->GetId()));
        CScriptAction follow(kActionFollowInFile, CPoint(nDestX, nDestY), int32_t(nPlace), 0);
        follow.SetInt2(nLeaderX);
        follow.SetInt3(nLeaderY);
        pMember->m_idNotifyOnStart = nPlace + 1 < members.size() ? members[nPlace + 1]->GetId() : -1;
        pMember->m_nOrderCountdown = kFollowOrderTicks;
        const CScriptAction pause(kActionWait, CPoint(-1, -1), kFollowPause, 0);
        const CScriptAction release(kActionWaitForRelease, CPoint(-1, -1), 0, 0);
        const uint16_t nCurrent = uint16_t(pMember->GetCurrentAction().GetActionId());
        const bool bWalking = nCurrent == CGameSprite::kActionMoveToPoint || nCurrent == kActionWait || nCurrent == kActionFace ||
                              nCurrent == kActionFollowInFile || nCurrent == kActionWalkStraight;
        if (bQueued && bWalking) {
            pMember->AddAction(follow);
        } else {
            pMember->ClearQueuedPaths();
            pMember->SetInterrupt(true);
            if (bQueued) {
                pMember->AddAction(follow);
                pMember->AddAction(pause);
                pMember->AddAction(release);
            } else {
                pMember->InsertAction(follow);
                pMember->InsertAction(pause);
                pMember->InsertAction(release);
            }
        }
        pMember->QueueFollowPath(pNodes, nCount);
    }
}

void CSelectionGroup::FreePaths()
{
    for (int32_t nId : m_ids) {
        if (CGameSprite* pSprite = ResolveSprite(nId)) {
            pSprite->FreePath();
            PostObjectMessage(new CMessageClearPath(nId, nId));
        }
    }
}

void CSelectionGroup::AddTriggerToAll(const CScriptTrigger& trigger)
{
    for (int32_t nId : m_ids)
        if (ResolveAIObject(nId) != nullptr)
            PostObjectMessage(new CMessageAddTrigger(trigger, nId, nId));
}

void CSelectionGroup::AddEffectToAll(const CGameEffect& effect)
{
    for (int32_t nId : m_ids)
        if (ResolveAIObject(nId) != nullptr)
            PostObjectMessage(new CMessageAddEffect(effect.Copy(), nId, nId));
}

void CSelectionGroup::SortByPartyOrder()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return;
    auto rank = [pGame](int32_t nId) {
        const int16_t nSlot = pGame->GetPartyOrderSlot(nId);
        return nSlot < 0 ? int32_t(CVisGame::kMaxPartySize) : int32_t(nSlot);
    };
    std::stable_sort(m_ids.begin(), m_ids.end(), [&](int32_t a, int32_t b) { return rank(a) < rank(b); });
}

// The walks of a creature toward an object, a point or its place in the
// group's formation, one AI step at a time. None of them moves the creature:
// each decides whether the creature needs a new path and hands a request to
// the path search; the per-tick walking follows whatever path comes back.
// Arrival is judged by search-map cells, never by pixels.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/PathRequest.h"
#include "area/PathSearch.h"
#include "area/SearchMap.h"
#include "area/SelectionGroup.h"
#include "area/Vistaron.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/GameOptions.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "script/VariableTable.h"

namespace {

// Action ids these walks answer differently for.
constexpr int16_t kApproachWalkToPoint = 23;
constexpr int16_t kApproachWalkToPointAlt = 90;
constexpr int16_t kApproachFollow = 180;
constexpr int16_t kApproachCloseIn = 208;    // 0 while walking: nothing may take over
constexpr int16_t kApproachQuietWalk = 207;  // 0 while walking
constexpr int16_t kApproachViewCentre = 239;
constexpr int16_t kApproachVariablePoint = 297;
constexpr int16_t kApproachPause = 83;
constexpr int16_t kApproachPartyTravel = 91;  // kept at the head of the queue over a retry
constexpr int16_t kApproachRegionTravel = 93;

constexpr int16_t kMoveRestricted = 2;    // statistic 71: cannot walk at all
constexpr int16_t kMoveHindered = 1;      // statistic 71: walks with a complaint
constexpr uint16_t kFeedbackHindered = 14;
constexpr uint16_t kFeedbackCannotMove = 15;

constexpr int32_t kNoAreaLimit = 150;     // calls with the target elsewhere before giving up
constexpr int16_t kAskEvery = 8;          // a path is asked for on every 8th call
constexpr int32_t kRetryLimit = 4;        // failed walks retried before the fifth fails
constexpr int32_t kPauseSteps = 8;        // a retry waits 1..8 steps first
constexpr int32_t kReplanStart = 15;      // the re-plan timer starts at 0..14 for a new goal
constexpr int32_t kReplanAt = 61;         // and a party member's walk is searched again here
constexpr int32_t kReplanRestart = 30;    // then it starts again at 0..29
constexpr int32_t kReplanNodesLeft = 3;   // with this many nodes still ahead
constexpr int32_t kOwnCellLimit = 110;    // node limit of a search from its own cell
constexpr int kFormationPlacesShown = 6;  // places of a group smaller than seven

CPoint ApproachCell(const CPoint& pt)
{
    return CAreaSearchMap::PixelToSearchCell(pt);
}

// The square of the larger of the two cell differences.
int64_t ApproachDistanceSquared(const CPoint& a, const CPoint& b)
{
    const CPoint ca = ApproachCell(a), cb = ApproachCell(b);
    const int64_t d = std::max(std::abs(int64_t(ca.x) - cb.x), std::abs(int64_t(ca.y) - cb.y));
    return d * d;
}

int64_t ApproachSquare(int64_t n)
{
    return n * n;
}

// Half a footprint, rounded toward minus infinity as a signed shift does.
int32_t ApproachHalfSpace(uint8_t nSpace)
{
    return (int32_t(nSpace) - 1) >> 1;
}

}  // namespace

// ---- Shared steps ----

bool CGameSprite::PassesMoveRestriction()
{
    const int16_t nRestriction = GetActiveStats().m_stat71;
    if (nRestriction == kMoveRestricted) {
        FeedBack(kFeedbackCannotMove, 0, 0, 0, uint32_t(-1), 0, CString());
        return false;
    }
    if (nRestriction == kMoveHindered)
        FeedBack(kFeedbackHindered, 0, 0, 0, uint32_t(-1), 0, CString());
    return true;
}

int16_t CGameSprite::SubmergeForMove()
{
    if (m_animation.GetAnimationId() != kAnimationBurrower || !m_animation.QuerySequenceFlag() ||
        GetCurrentSequence() == kSeqLower)
        return kActionDone;
    SetSequence(kSeqLower);
    return kActionRunning;
}

bool CGameSprite::IsSubmergingToWalk()
{
    if (m_animation.GetAnimationId() != kAnimationBurrower)
        return false;
    if (m_animation.QuerySequenceFlag()) {
        SubmergeForMove();
        return true;
    }
    return GetCurrentSequence() == kSeqLower;
}

CPathRequest* CGameSprite::NewWalkRequest(const CPoint& goal, int32_t idTarget, bool bPointWalk)
{
    CGameArea* pArea = GetArea();
    auto* pRequest = pArea != nullptr ? new (std::nothrow) CPathRequest : nullptr;
    if (pRequest == nullptr)
        return nullptr;
    const bool bFlying = bPointWalk && IsFlying();
    pRequest->m_pSearchMap = &pArea->GetSearchMap();
    std::memcpy(pRequest->m_costs, bFlying ? GetTerrainTableBase() : WalkingTable(), CPathRequest::kCostTableSize);
    pRequest->m_bSmoothing = m_animation.QueryWalkMode();
    pRequest->m_nWalkerId = GetId();
    pRequest->m_nEnemyAlly = GetAIType().GetEnemyAlly();
    try {
        if (idTarget != -1)
            pRequest->m_targetIds.assign(1, idTarget);
        else
            pRequest->m_goals.assign(1, goal);
        if (bPointWalk) {
            pRequest->m_bWalkerOnMap = bFlying ? 0 : 1;
            CVisGame* pGame = Game();
            if (pGame != nullptr && pGame->GetSelectionGroup().Contains(GetId()))
                pRequest->m_groupIds = pGame->GetSelectionGroup().GetIdArray();
        }
    } catch (const std::bad_alloc&) {
        delete pRequest;
        return nullptr;
    }
    return pRequest;
}

bool CGameSprite::AskOnEighthCall(const CPoint& goal, int32_t idTarget)
{
    m_bFollowPlanned = 0;
    if (m_nFollowSteps % kAskEvery == 0) {
        m_ptWalkGoal = goal;
        CPathRequest* pRequest = NewWalkRequest(goal, idTarget, false);
        if (pRequest == nullptr)
            return false;
        SubmitPathRequest(pRequest, 0, 0);
        m_bFollowPlanned = 1;
    }
    m_nFollowSteps++;
    return true;
}

bool CGameSprite::SubmitPointWalk(const CPoint& goal)
{
    CPathRequest* pRequest = NewWalkRequest(goal, -1, true);
    if (pRequest == nullptr)
        return false;
    m_ptWalkGoal = goal;
    uint8_t nList = 0;
    if (GetCurrentAction().GetInt1() == -2) {
        // Searched from where it stands, briefly, beside the ordinary walks.
        nList = 2;
        pRequest->m_ptStartCell = ApproachCell(GetPosition());
        pRequest->m_nLimitNormalOther = kOwnCellLimit;
        pRequest->m_nLimitExtendedOther = CPathSearch::GetTenthBudget();
    }
    SubmitPathRequest(pRequest, 0, nList);
    return true;
}

// ---- Toward an object ----

int16_t CGameSprite::MoveToObject(CGameObject* pTarget)
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr || !PassesMoveRestriction() || pTarget == nullptr)
        return kActionFailed;
    const int16_t nAction = GetCurrentAction().GetActionId();
    const int16_t nKeepWalking = nAction == kApproachCloseIn ? kActionRunning : kActionInterruptible;
    if (IsSubmergingToWalk())
        return nKeepWalking;

    if (pTarget->GetArea() != pArea) {
        m_nNoAreaCount++;
        CVisGame* pGame = Game();
        const int32_t nId = GetId();
        const bool bKeptHere = pGame != nullptr && (pGame->IsInCreatureList2(nId) || pGame->GetPartySlot(nId) != -1);
        if (bKeptHere || pTarget->GetArea() == nullptr || m_nNoAreaCount > kNoAreaLimit)
            return kActionFailed;
        const int16_t nExit = WalkToTravelRegion(pTarget->GetArea()->GetResRef());
        pArea->SetStoredInResource(0);
        return nExit;
    }
    m_nNoAreaCount = 0;

    const CPoint goal = pTarget->GetObjectType() == kTypeDoor
                            ? static_cast<CGameDoor*>(pTarget)->GetNearestApproachPoint(GetPosition())
                            : pTarget->GetPosition();
    const int64_t d = ApproachDistanceSquared(goal, GetPosition());
    // A footprint of 0 would make the sum negative, which would count as
    // arrived from anywhere; it counts as 0, so such a creature still walks.
    int32_t s = GetPersonalSpace();
    if (pTarget->GetObjectType() == kTypeSprite) {
        const uint8_t nTheirs = static_cast<CGameSprite*>(pTarget)->GetPersonalSpace();
        s = std::max(0, ApproachHalfSpace(GetPersonalSpace()) + ApproachHalfSpace(nTheirs) - 1);
    }

    if (nAction == kApproachFollow && d <= ApproachSquare(s + 4)) {
        if (GetPath() != nullptr)
            PostMessage(new CMessageClearPath(GetId(), GetId()));
        return kActionInterruptible;
    }
    if (d <= ApproachSquare(s + 1)) {
        if (nAction == kApproachFollow)
            return kActionInterruptible;
        SetMoveDestination(GetPosition());
        return kActionDone;
    }

    if (ApproachCell(goal) == ApproachCell(m_ptWalkGoal) && m_bFollowPlanned != 0 &&
        (GetPath() != nullptr || GetPathRequest() != nullptr))
        return nKeepWalking;
    return AskOnEighthCall(goal, pTarget->GetId()) ? nKeepWalking : kActionFailed;
}

// ---- A place in the formation ----

int16_t CGameSprite::FollowInFormation(CGameObject* pLeader)
{
    CGameSprite* pLeaderSprite =
        pLeader != nullptr && pLeader->GetObjectType() == kTypeSprite ? static_cast<CGameSprite*>(pLeader) : nullptr;
    if (pLeaderSprite == nullptr || !pLeaderSprite->IsActive() || !PassesMoveRestriction())
        return kActionFailed;
    if (IsSubmergingToWalk())
        return kActionInterruptible;
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return kActionFailed;

    const CSelectionGroup& group = pGame->GetSelectionGroup();
    const int32_t nPlaces = group.GetCount() >= CSelectionGroup::kMinOffsets ? group.GetCount() : kFormationPlacesShown;
    int32_t nPlace = GetCurrentAction().GetInt2();
    if (nPlace < 0 || nPlace >= nPlaces)
        nPlace = 0;
    // The formation is laid out with the leader's back to it.
    std::vector<CPoint> offsets;
    group.GetFormationOffsets(int16_t(GetCurrentAction().GetInt1()),
                              CSelectionGroup::FacingToDegrees(pLeaderSprite->GetFacing()), 0, offsets);
    const CPoint offset = size_t(nPlace) < offsets.size() ? offsets[size_t(nPlace)] : CPoint(0, 0);
    const CPoint leaderCell = ApproachCell(pLeaderSprite->GetPosition());
    const CPoint cell(leaderCell.x + offset.x / 1000, leaderCell.y + offset.y / 1000);
    const CPoint goal = CAreaSearchMap::CellCentre(cell);

    if (cell == ApproachCell(GetPosition()))
        return kActionInterruptible;
    if (goal == m_ptWalkGoal && (GetPathRequest() != nullptr || GetPath() != nullptr))
        return kActionInterruptible;
    return AskOnEighthCall(goal, -1) ? kActionInterruptible : kActionFailed;
}

// ---- Toward a point ----

int16_t CGameSprite::MoveToPointAction()
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return kActionFailed;
    const CScriptAction& action = GetCurrentAction();
    const int16_t nAction = action.GetActionId();
    CPoint goal = action.GetDest();
    if (nAction == kApproachVariablePoint) {
        // The variable packs x into its high half and y into its low half.
        const CString strName = action.GetString1();
        const CGameVariable* pVariable = FindVariable(strName.Left(6), strName.Mid(6));
        const uint32_t nPacked = pVariable != nullptr ? uint32_t(pVariable->m_nValue) : 0;
        goal = CPoint(int32_t(nPacked >> 16), int32_t(nPacked & 0xFFFF));
    } else if (nAction == kApproachViewCentre) {
        const CVistaron& view = pArea->GetAreaView();
        int32_t x = 0, y = 0;
        view.GetViewPosition(x, y);
        goal = CPoint(x + view.GetViewRect().Width() / 2, y + view.GetViewRect().Height() / 2);
    }
    if (!PassesMoveRestriction())
        return kActionFailed;
    if (ApproachCell(goal) == ApproachCell(GetPosition())) {
        SetMoveDestination(GetPosition());
        return kActionDone;
    }
    if (goal.x < 0 || goal.x >= pArea->GetWidth() || goal.y < 0 || goal.y >= pArea->GetHeight())
        return kActionFailed;
    if (IsSubmergingToWalk()) {
        if (nAction == kApproachViewCentre)
            return int32_t(GetTicksInAction()) >= action.GetInt1() ? kActionInterruptible : kActionRunning;
        return nAction == kApproachQuietWalk ? kActionRunning : kActionInterruptible;
    }

    const bool bWalkOver = GetPath() == nullptr && GetPathRequest() == nullptr && GetTicksInAction() > 0;
    if (bWalkOver)
        return action.GetInt1() == -2 ? kActionFailed : RetryPointWalk(goal);

    bool bRequest = false;
    if (goal != m_ptWalkGoal) {
        m_nMoveCounter = RandomRange(kReplanStart);
        bRequest = true;
    } else {
        bRequest = IsReplanDue(goal);
    }
    if (bRequest && !SubmitPointWalk(goal))
        return kActionFailed;
    return nAction == kApproachQuietWalk ? kActionRunning : kActionInterruptible;
}

int16_t CGameSprite::RetryPointWalk(const CPoint& goal)
{
    CScriptAction& action = GetCurrentAction();
    action.SetInt2(action.GetInt2() + 1);
    if (action.GetInt2() > kRetryLimit)
        return kActionFailed;
    uint16_t nTerrain = 0;
    if (GetArea()->GetSearchMap().GetCost(ApproachCell(goal), WalkingTable(), nTerrain, 0) >= kImpassable)
        return kActionFailed;
    m_ptWalkGoal = goal;

    // A party journey waiting at the head stays first.
    bool bKeptHead = false;
    CScriptAction head;
    if (GetQueueLength() > 0) {
        const int16_t nHead = GetQueuedAction(0).GetActionId();
        if (nHead == kApproachRegionTravel || nHead == kApproachPartyTravel) {
            head = GetQueuedAction(0);
            DropQueueHead();
            bKeptHead = true;
        }
    }
    if (!GetInterrupt()) {
        const int16_t nWalk =
            action.GetActionId() == kApproachWalkToPointAlt ? kApproachWalkToPointAlt : kApproachWalkToPoint;
        InsertAction(CScriptAction(uint16_t(nWalk), goal, action.GetInt1(), action.GetInt2()));
        InsertAction(CScriptAction(kApproachPause, CPoint(-1, -1), 1 + RandomRange(kPauseSteps), -1));
    }
    SetMoveDestination(GetPosition());
    if (bKeptHead)
        InsertAction(head);
    return kActionDone;
}

bool CGameSprite::IsReplanDue(const CPoint& goal)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetOptions().m_bEnhancedPathSearch == 0)
        return false;
    m_nMoveCounter++;
    if (m_nMoveCounter < kReplanAt || GetCurrentAction().GetActionId() != kApproachWalkToPoint ||
        pGame->GetPartySlot(GetId()) == -1)
        return false;
    m_nMoveCounter = RandomRange(kReplanRestart);
    if (GetPath() == nullptr || GetPathLength() <= 0)
        return true;
    if (GetPathLength() - GetPathStep() >= kReplanNodesLeft)
        return true;
    const CPoint cell = ApproachCell(goal);
    return GetPath()[GetPathLength() - 1] != uint32_t(PathNodeIndex(cell.x, cell.y));
}

int16_t CGameSprite::MoveToPoint(const CPoint& pt)
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return kActionFailed;
    if (ApproachCell(pt) == ApproachCell(GetPosition()))
        return kActionDone;
    if (pt.x < 0 || pt.x >= pArea->GetWidth() || pt.y < 0 || pt.y >= pArea->GetHeight())
        return kActionFailed;
    if (IsSubmergingToWalk())
        return kActionInterruptible;
    if (GetPath() == nullptr && GetPathRequest() == nullptr && GetTicksInAction() > 0 &&
        GetCurrentAction().GetInt1() == -2)
        return kActionFailed;
    if (pt != m_ptWalkGoal && !SubmitPointWalk(pt))
        return kActionFailed;
    return kActionInterruptible;
}

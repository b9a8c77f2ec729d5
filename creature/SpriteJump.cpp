// Setting a creature down at a point without walking, and the action bodies
// built on it or on the path submission: the jump to the action's point
// (48), following a leader at an offset (47) and turning to face (84, 206,
// 229).

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/PathRequest.h"
#include "area/SearchMap.h"
#include "area/SelectionGroup.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"
#include "foundation/Saturate.h"
#include "game/GameMode.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "script/Script.h"

namespace {

constexpr uint16_t kJumpToPointAction = 48;
constexpr uint16_t kSightTableFirst = 0x4400;  // these animations are set down by the sight table
constexpr uint16_t kSightTableLast = 0x4FFF;
constexpr int16_t kFollowAskEvery = 8;         // follow steps between path requests
constexpr int16_t kActionGoesOn = 1;

// A message for this machine alone.
void PostHere(CObjectMessage* pMessage)
{
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(pMessage, true);
    else
        delete pMessage;
}

bool IsQuietSequence(uint16_t nSequence)
{
    return nSequence == 1 || nSequence == 5 || nSequence == 9 || nSequence == 10;
}

}  // namespace

void CGameSprite::DropHeldPath()
{
    // Here the path goes when the message runs, in step with the walk that
    // other machines see; elsewhere at once.
    if (IsLocallyControlled())
        PostHere(new CMessageClearPath(GetId(), GetId()));
    else
        FreePath();
}

int16_t CGameSprite::JumpToPoint(int32_t x, int32_t y, int32_t bSendState, int32_t bKeepPath, int32_t bResetBump)
{
    const CPoint old = GetPosition();
    const CPoint requested = CAreaSearchMap::PixelToSearchCell(CPoint(x, y));
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return kActionFailed;
    const CPoint kept(std::clamp<int32_t>(x, 0, std::max(0, pArea->GetWidth() - 1)),
                      std::clamp<int32_t>(y, 0, std::max(0, pArea->GetHeight() - 1)));
    CPoint cell = CAreaSearchMap::PixelToSearchCell(kept);
    if (bKeepPath == 0) {
        CancelPathSearch();
        DropHeldPath();
    }
    const bool bOnList = IsOnLiveList();
    if (bOnList)
        RemoveFromSearchMap(CAreaSearchMap::PixelToSearchCell(old), GetAIType().GetEnemyAlly(), GetPersonalSpace());
    if (GetActiveStats().m_stat75 == 0) {
        const uint16_t nAnimation = m_animation.GetAnimationId();
        const bool bBySight = nAnimation >= kSightTableFirst && nAnimation <= kSightTableLast;
        CPoint found = cell;
        pArea->GetSearchMap().FindNearestOpenPoint(found, cell.x, cell.y, bBySight ? SightTable() : WalkingTable(),
                                                   GetPersonalSpace(), int16_t(m_nDirection));
        cell = found;
    }
    const CPoint pos = cell == requested ? CPoint(x, y)
                                         : CPoint(cell.x * CAreaSearchMap::kCellWidth, cell.y * CAreaSearchMap::kCellHeight);
    const bool bMoved = pos != old;
    // Set down on a cell's corner it counts as moved even where it stood.
    const bool bCountsMoved = bMoved || cell != requested;
    SetPosition(pos);
    if (bMoved) {
        if (bKeepPath != 0)
            DropHeldPath();
        if (bResetBump != 0 && m_nBumpWait != 0)
            SetBump(0, CPoint(-1, -1));
    }
    m_ptFixedPos = FixedPosition(pos);
    ResetBlurOrigin();
    if (bOnList)
        SetDownOnSearchMap();

    CVisGame* pGame = Game();
    CAreaVisibility& vis = pArea->GetVisibility();
    const bool bSightHere = pGame == nullptr || pGame->GetGameMode().m_nMultiplayerView == 0 || IsLocallyControlled();
    if (vis.HasViewer(GetId()) && bSightHere) {
        vis.UpdateViewer(m_ptLastViewerPos, pos, GetId(), SightTable(), m_nVisualRange, 0, m_bSightRefresh);
        m_ptLastViewerPos = pos;
        m_bSightRefresh = 0;
    }
    UpdateAmbientSound(AreMovementSoundsMuted(true) || IsQuietSequence(GetCurrentSequence()));
    if (bSendState != 0 && IsLocallyControlled()) {
        PostMessage(new CMessageCreatureState(this, GetId(), GetId()));
        RequestStateSync(0);
    }
    if (bCountsMoved)
        MarkMovedOnAreaMap(true);
    return kActionDone;
}

int16_t CGameSprite::JumpToActionPoint()
{
    const CPoint pt = GetCurrentAction().GetDest();
    CVisGame* pGame = Game();
    if (pGame != nullptr && IsLocallyControlled() && pGame->GetProtagonistId() == GetId()) {
        const CScriptAction jump(kJumpToPointAction, pt, 0, 0);
        const auto& familiars = pGame->GetCreatureList2();
        for (POSITION pos = familiars.GetHeadPosition(); pos != nullptr;)
            PostMessage(new CMessageInsertAction(jump, GetId(), int32_t(familiars.GetNext(pos))));
    }
    return JumpToPoint(pt.x, pt.y, 1, 0, 1);
}

int16_t CGameSprite::FollowAtOffset(CGameSprite* pLeader)
{
    if (pLeader == nullptr || !pLeader->IsActive())
        return kActionFailed;
    const CPoint anchor = pLeader->m_ptWalkGoal.x == -1 || pLeader->m_ptWalkGoal.y == -1 ? pLeader->GetPosition()
                                                                                         : pLeader->m_ptWalkGoal;
    const CPoint offset = GetCurrentAction().GetDest();
    // A script's offset in cells may be any number: the point is worked out
    // in 64 bits and held to 32, a goal off the area the path search refuses.
    const CPoint goal(SaturateTo<int32_t>(anchor.x + int64_t(CAreaSearchMap::kCellWidth) * offset.x),
                      SaturateTo<int32_t>(anchor.y + int64_t(CAreaSearchMap::kCellHeight) * offset.y));
    if (goal == m_ptWalkGoal && m_bFollowPlanned != 0) {
        m_nFollowSteps = 0;
        return kActionGoesOn;
    }
    const CPoint a = CAreaSearchMap::PixelToSearchCell(goal), b = CAreaSearchMap::PixelToSearchCell(GetPosition());
    const int32_t d = std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
    // An 8-bit sum as the rule has it: two footprints of 1 make 255, and
    // such a follower always counts as in place.
    const uint8_t s = uint8_t((GetPersonalSpace() - 1) / 2 + (pLeader->GetPersonalSpace() - 1) / 2 - 1);
    if (int64_t(d) * d <= int64_t(s + 1) * (s + 1)) {
        m_nFollowSteps = 0;
        m_bFollowPlanned = 0;
        return kActionGoesOn;
    }
    m_bFollowPlanned = 0;
    m_ptWalkGoal = goal;
    if (m_nFollowSteps % kFollowAskEvery == 0) {
        CGameArea* pArea = GetArea();
        CVisGame* pGame = Game();
        auto* pRequest = pArea != nullptr ? new (std::nothrow) CPathRequest : nullptr;
        if (pRequest == nullptr)
            return kActionFailed;
        pRequest->m_pSearchMap = &pArea->GetSearchMap();
        std::memcpy(pRequest->m_costs, WalkingTable(), CPathRequest::kCostTableSize);
        pRequest->m_bSmoothing = m_animation.QueryWalkMode();
        pRequest->m_nWalkerId = GetId();
        pRequest->m_bFirstGoalOnly = 1;
        pRequest->m_nEnemyAlly = GetAIType().GetEnemyAlly();
        try {
            pRequest->m_goals = {goal, anchor};
            if (pGame != nullptr)
                pRequest->m_groupIds = pGame->GetSelectionGroup().GetIdArray();
        } catch (const std::bad_alloc&) {
            delete pRequest;
            return kActionFailed;
        }
        SubmitPathRequest(pRequest, 0, 0);
        m_bFollowPlanned = 1;
    }
    m_nFollowSteps++;
    return kActionGoesOn;
}

int16_t CGameSprite::FaceDirection()
{
    SetDirection(uint16_t(GetCurrentAction().GetInt1() & 15));
    return AnnounceFacing();
}

// The other machines learn the new facing from the controller's next state
// message; a creature that stands nowhere has nothing to tell.
int16_t CGameSprite::AnnounceFacing()
{
    if (GetPosition() == CPoint(-1, -1) && GetArea() == nullptr)
        return kActionDone;
    if (IsLocallyControlled())
        RequestStateSync(1);
    return kActionDone;
}

int16_t CGameSprite::FaceObject(CGameObject* pTarget)
{
    if (pTarget == nullptr)
        return kActionFailed;
    SetDirection(GetDirectionTo(pTarget->GetPosition()));
    return AnnounceFacing();
}

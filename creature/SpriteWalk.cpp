// Walking along a path: collecting the request the path search finished,
// sending its path to every machine, and the per-tick step from cell centre
// to cell centre. Positions move in 1/1024 pixel with y scaled by 4/3, so
// that a 16 x 12 search cell is square and one square root serves a node.
// The footprint on the search map follows the creature cell by cell, its
// sight on the visibility map block by block (32 pixels); a step into a
// taken cell pushes standing creatures aside or is undone and planned again.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/PathRequest.h"
#include "area/PathSearch.h"
#include "area/SearchMap.h"
#include "area/SelectionGroup.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"
#include "game/GameMode.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "screens/map/ScreenMap.h"
#include "screens/map/UIControlButtonMapView.h"

namespace {

constexpr int64_t kFixedOne = 1024;        // positions in 1/1024 pixel
constexpr int32_t kFixedShift = 10;
constexpr int32_t kSightBlock = 32;        // sight moves by blocks of 32 pixels
constexpr int32_t kFootstepChannelParty = 18;
constexpr int32_t kFootstepChannelOthers = 19;
constexpr int32_t kFootstepVolume = 100;
constexpr int32_t kFastSpeed = 9;          // from this speed a step reaches the node in whole updates
constexpr uint32_t kBackwardTurnLeast = 5; // a turn of 5 to 8 facings shows the walk frames backwards
constexpr uint32_t kBackwardTurnMost = 8;

// The pixel of a fixed position: arithmetic shifts, y scaled back by 3/4.
CPoint FixedToPixel(const CPoint& fixed)
{
    return CPoint(int32_t(int64_t(fixed.x) >> kFixedShift), int32_t(((int64_t(fixed.y) * 3) / 4) >> kFixedShift));
}

CPoint CellOfFixed(const CPoint& fixed)
{
    return CAreaSearchMap::PixelToSearchCell(FixedToPixel(fixed));
}

uint32_t NodeOfPixel(const CPoint& pt)
{
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(pt);
    return uint32_t(PathNodeIndex(cell.x, cell.y));
}

bool SessionIsOpen()
{
    return g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetNetwork().IsSessionOpen();
}

CResRef SoundName(const char* psz)
{
    CResRef name;
    name = psz;
    return name;
}

}  // namespace

// ---- Collecting the request ----

void CGameSprite::Walk()
{
    if (m_pPath == nullptr && m_pPathRequest != nullptr && CollectPathRequest())
        return;
    if (m_pPath == nullptr)
        return;
    if (ReachedStepTarget() && !TakeNextNode())
        return;
    const uint32_t nTurn = uint32_t(std::abs(int32_t(m_nDesiredDirection) - int32_t(m_nDirection)));
    m_bWalkingBackwards = m_bMayWalkBackwards == 0 && nTurn >= kBackwardTurnLeast && nTurn <= kBackwardTurnMost;
    SetSequence(kSeqWalk);
    MoveAlongPath();
    UpdateWalkSight();
}

// True when the update's walking ends with the request: it is counted down,
// queued, replaced, dropped or collected.
bool CGameSprite::CollectPathRequest()
{
    CPathRequest* pRequest = m_pPathRequest;
    if (pRequest->m_nState == CPathRequest::kWaiting && pRequest->m_nDelay > 1) {
        pRequest->m_nDelay--;
        return true;
    }
    if (pRequest->m_nState == CPathRequest::kWaiting && pRequest->m_nDelay == 1) {
        pRequest->m_nDelay = 0;
        QueueRequest(pRequest, pRequest->m_nKind);
        return true;
    }
    if (pRequest->m_nKind == 1 && pRequest->m_nState == CPathRequest::kWaiting) {
        // The path ran out before its continuation was searched: a copy goes
        // to the primary list, searched from where the creature stands.
        ResubmitAsCopy(0);
        return true;
    }
    const bool bNoRoute = pRequest->m_nState == CPathRequest::kNothingToSearch;
    // A finished request without a node has nothing to walk: it ends as a
    // failed search does (the path message needs a node).
    if (bNoRoute || pRequest->m_nState == CPathRequest::kFailed ||
        (pRequest->m_nState == CPathRequest::kDone && pRequest->m_path.empty())) {
        m_bPathFailed = bNoRoute ? 1 : m_bPathFailed;
        delete pRequest;
        m_pPathRequest = nullptr;
        SetSequence(kSeqPause);
        return true;
    }
    if (pRequest->m_nState == CPathRequest::kDone) {
        StartCollectedRoute(pRequest);
        return true;
    }
    return false;
}

void CGameSprite::StartCollectedRoute(CPathRequest* pRequest)
{
    const std::vector<uint32_t> nodes = std::move(pRequest->m_path);
    pRequest->m_path.clear();
    const auto nCount = uint32_t(nodes.size());
    // The path reaches the creature on every machine through this message.
    const uint32_t nStart = NodeOfPixel(GetPosition());
    PostMessage(new CMessageSetPath(nStart, nodes.data(), nCount, 1, m_ptWalkGoal, GetId(), GetId()));
    if (SessionIsOpen()) {
        PostMessage(new CMessageCreatureState(this, GetId(), GetId()));
        RequestStateSync(0);
    }
    if (pRequest->m_nResult == 0 && nCount != 1) {
        // Short of the goal: the rest is searched from the route's end while
        // the creature walks.
        pRequest->m_ptStartCell = PathNodeToCell(nodes[nCount - 1]);
        SubmitPathRequest(pRequest, 0, 1);
    } else {
        delete pRequest;
        m_pPathRequest = nullptr;
        if (nCount == 1) {
            PostMessage(new CMessageClearPath(GetId(), GetId()));
            if (GetCurrentSequence() != kSeqPause)
                PostMessage(new CMessageSetSequence(kSeqPause, GetId(), GetId()));
            return;
        }
    }
    SetSequence(kSeqWalk);
    SetFootstepSound();
    AnnounceWalkStart(nodes.data(), int32_t(nCount));
}

// The group's formation takes the path of a walk that starts, and the one
// waiting for this creature is told.
void CGameSprite::AnnounceWalkStart(const uint32_t* pNodes, int32_t nCount)
{
    CVisGame* pGame = Game();
    if (m_bFormationHandOver != 0 && pGame != nullptr) {
        const CPoint& pos = GetPosition();
        pGame->GetSelectionGroup().HandOverFormationPath(pNodes, nCount, m_ptWalkGoal.x, m_ptWalkGoal.y, pos.x, pos.y,
                                                         int32_t(m_nFormationHandOver));
    }
    m_bFormationHandOver = 0;
    m_nFormationHandOver = 0;
    if (m_idNotifyOnStart != -1) {
        PostMessage(new CMessageSetArrivalSignal(GetId(), m_idNotifyOnStart));
        m_idNotifyOnStart = -1;
    }
}

// ---- From node to node ----

bool CGameSprite::ReachedStepTarget() const
{
    const CPoint& pos = GetPosition();
    return m_ptStepTarget.x / 8 == (pos.x + 4) / 8 && m_ptStepTarget.y / 6 == (pos.y + 3) / 6;
}

// False when the path ends here.
bool CGameSprite::TakeNextNode()
{
    if (m_nPathStep >= m_nPathLength) {
        StopWalking();
        if (m_bViewUpdatedAtEnd == 0)
            MoveViewerHere();
        return false;
    }
    const uint32_t nNode = m_pPath[size_t(m_nPathStep)];
    m_nPathStep++;
    // A node off the search grid names no cell: the path ends there.
    if (nNode >= kPathNodeCount) {
        StopWalking();
        return false;
    }
    const CPoint cell = PathNodeToCell(nNode);
    m_ptStepTarget = CAreaSearchMap::CellCentre(cell);
    const CPoint& pos = GetPosition();
    const int32_t dx = CAreaSearchMap::kCellWidth * cell.x + CAreaSearchMap::kCellWidth / 2 - pos.x;
    const int32_t dy = CAreaSearchMap::kCellWidth * cell.y + CAreaSearchMap::kCellWidth / 2 - pos.y * 4 / 3;
    if (!SetStepToward(dx, dy)) {
        StopWalking();
        return false;
    }
    SetDirection(GetDirectionTo(m_ptStepTarget));
    return true;
}

void CGameSprite::StopWalking()
{
    FreePath();
    SetSequence(m_pPathRequest != nullptr ? kSeqReady : kSeqPause);
}

// The step per update toward a point dx, dy away in the square space; false
// (and no step) when the point is where the creature stands.
bool CGameSprite::SetStepToward(int32_t dx, int32_t dy)
{
    const auto d = int64_t(std::sqrt(double(dx) * dx + double(dy) * dy) + 0.5);
    if (d == 0)
        return false;
    const int64_t s = m_animation.GetMoveScale();
    if (s >= kFastSpeed) {
        const int64_t k = d < s ? 1 : (s / 2 + d) / s;
        m_ptStep = CPoint(int32_t(dx * kFixedOne / k), int32_t(dy * kFixedOne / k));
    } else {
        m_ptStep = CPoint(int32_t(dx * kFixedOne * s / d), int32_t(dy * kFixedOne * s / d));
    }
    return true;
}

void CGameSprite::RecomputeWalkStep()
{
    const CPoint& pos = GetPosition();
    if (!SetStepToward(m_ptStepTarget.x - pos.x, m_ptStepTarget.y * 4 / 3 - pos.y * 4 / 3))
        m_ptStep = CPoint(0, 0);
}

// ---- The move ----

void CGameSprite::MoveAlongPath()
{
    const CPoint saved = m_ptFixedPos;
    m_ptFixedPos = CPoint(int32_t(int64_t(saved.x) + m_ptStep.x), int32_t(int64_t(saved.y) + m_ptStep.y));
    m_ptPrevPos = GetPosition();
    SetPosition(FixedToPixel(m_ptFixedPos));
    const CPoint oldCell = CAreaSearchMap::PixelToSearchCell(m_ptPrevPos);
    const CPoint newCell = CAreaSearchMap::PixelToSearchCell(GetPosition());
    // A flyer's footprint stays where it was put.
    if (oldCell == newCell || IsFlying()) {
        PlayFootsteps();
        MoveAttachedSounds();
        return;
    }
    RemoveFromSearchMap(oldCell, GetAIType().GetEnemyAlly(), GetPersonalSpace());
    // Another machine's creature walks what it was sent: its own machine
    // checks the way.
    if (IsLocallyControlled() && !IsWayClear(saved, oldCell, newCell)) {
        StepBackFromBlock(saved, oldCell);
        PlanAroundBlock();
        return;
    }
    AddToSearchMap(newCell);
    TakeCellWalkSound(newCell);
    PlayFootsteps();
    MoveAttachedSounds();
}

// Every cell crossed, in order; false at the first one that stays taken.
bool CGameSprite::IsWayClear(const CPoint& saved, const CPoint& oldCell, const CPoint& newCell)
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return true;
    const CAreaSearchMap& map = pArea->GetSearchMap();
    const int32_t n = std::max(std::abs(newCell.x - oldCell.x), std::abs(newCell.y - oldCell.y));
    const CPoint sub(m_ptStep.x / n, m_ptStep.y / n);
    CPoint at = saved;
    for (int32_t i = 0; i < n; i++) {
        const CPoint c0 = CellOfFixed(at);
        at = CPoint(at.x + sub.x, at.y + sub.y);
        const CPoint c1 = CellOfFixed(at);
        if (map.IsPathClear(c1, WalkingTable(), GetPersonalSpace(), 1) == CAreaSearchMap::kBlockedCost &&
            !PushAside(c0, c1))
            return false;
    }
    return true;
}

// The update's move is undone: position, fixed position and footprint.
void CGameSprite::StepBackFromBlock(const CPoint& saved, const CPoint& oldCell)
{
    AddToSearchMap(oldCell);
    SetPosition(m_ptPrevPos);
    m_ptFixedPos = saved;
    ResetBlurOrigin();
}

// The same goal again: a new request, or a copy of the one waiting.
void CGameSprite::PlanAroundBlock()
{
    CPathRequest* pRequest = m_pPathRequest;
    if (pRequest == nullptr) {
        const CPoint goal = m_pPath != nullptr && m_nPathLength > 0
                                ? CAreaSearchMap::CellCentre(PathNodeToCell(m_pPath[size_t(m_nPathLength - 1)]))
                                : GetPosition();
        SetPathTo(goal, 1);
        return;
    }
    const bool bQueued = (pRequest->m_nState == CPathRequest::kWaiting && pRequest->m_nDelay == 0) ||
                         pRequest->m_nState == CPathRequest::kSearching;
    if (!bQueued) {
        pRequest->m_path.clear();
        SubmitPathRequest(pRequest, 1, 0);
        return;
    }
    ResubmitAsCopy(1);
}

// A queued request belongs to the search until it comes to it: it is given
// up there, and a copy goes to the primary list.
void CGameSprite::ResubmitAsCopy(int32_t bRetry)
{
    CPathRequest* pRequest = m_pPathRequest;
    auto* pCopy = new (std::nothrow) CPathRequest(*pRequest);
    pRequest->m_nState = CPathRequest::kGivenUp;
    m_pPathRequest = nullptr;
    if (pCopy == nullptr)
        SetSequence(kSeqPause);
    else
        SubmitPathRequest(pCopy, bRetry, 0);
}

// ---- Sounds ----

// The current footstep sound takes the walk sound of the terrain under the
// creature; an animation without one leaves it silent.
void CGameSprite::SetFootstepSound()
{
    m_nFootstepCount = 0;
    m_nFootstepIndex = 0;
    CGameArea* pArea = GetArea();
    char szName[9] = {};
    if (pArea != nullptr) {
        const CPoint cell = CAreaSearchMap::PixelToSearchCell(GetPosition());
        m_animation.GetSndWalk(szName, int16_t(pArea->GetSearchMap().GetTerrainCode(cell)));
    }
    m_sndWalk[m_nFootstepIndex].SetResRef(SoundName(szName));
}

void CGameSprite::TakeCellWalkSound(const CPoint& cell)
{
    char szName[9] = {};
    m_animation.GetSndWalk(szName, int16_t(GetArea()->GetSearchMap().GetTerrainCode(cell)));
    if (szName[0] != '\0')
        m_sndWalk[m_nFootstepIndex].SetResRef(SoundName(szName));
}

void CGameSprite::PlayFootsteps()
{
    CVisGame* pGame = Game();
    if (AreMovementSoundsMuted(false) || pGame == nullptr || GetArea() == nullptr ||
        pGame->GetVisibleArea() != GetArea())
        return;
    const int32_t nFrequency = m_animation.GetSndWalkFreq();
    const bool bDue = nFrequency > 0 && m_nFootstepCount % uint32_t(nFrequency) == 0;
    m_nFootstepCount++;
    if (!bDue)
        return;
    const uint8_t nPrevious = m_nFootstepIndex;
    m_nFootstepIndex = uint8_t((m_nFootstepIndex + 1) % 2);
    CSound& step = m_sndWalk[m_nFootstepIndex];
    step.Stop();
    step.SetResRef(m_sndWalk[nPrevious].GetResRef());
    if (step.GetResRef().IsEmpty())
        return;
    const CPoint& pos = GetPosition();
    step.SetChannel(pGame->GetPartySlot(GetId()) != -1 ? kFootstepChannelParty : kFootstepChannelOthers, GetArea());
    step.SetPriority(GetDistancePriority(pos));
    step.SetVolume(kFootstepVolume);
    step.PlayAt(pos.x, pos.y, GetZ(), false);
}

// The sequence sounds follow the creature.
void CGameSprite::MoveAttachedSounds()
{
    const CPoint& pos = GetPosition();
    for (CSound& sound : m_sndSequence)
        sound.SetCoordinates(pos.x, pos.y, GetZ());
}

// ---- Sight and the area map ----

void CGameSprite::UpdateWalkSight()
{
    const CPoint& pos = GetPosition();
    CGameArea* pArea = GetArea();
    if (pArea == nullptr ||
        (m_ptLastViewerPos.x / kSightBlock == pos.x / kSightBlock &&
         m_ptLastViewerPos.y / kSightBlock == pos.y / kSightBlock) ||
        !pArea->GetVisibility().HasViewer(GetId()))
        return;
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetGameMode().m_nMultiplayerView != 0 && !IsLocallyControlled())
        return;
    // Inside a wall (a door closing on it) sight would leak: it waits for
    // the walk's end.
    uint16_t nTerrain = 0;
    if (pArea->GetSearchMap().GetCost(CAreaSearchMap::PixelToSearchCell(pos), WalkingTable(), nTerrain, 0) ==
        CAreaSearchMap::kBlockedCost)
        m_bViewUpdatedAtEnd = 0;
    else
        MoveViewerHere();
    MarkMovedOnAreaMap(false);
}

void CGameSprite::MoveViewerHere()
{
    const CPoint pos = GetPosition();
    if (CGameArea* pArea = GetArea())
        pArea->GetVisibility().UpdateViewer(m_ptLastViewerPos, pos, GetId(), SightTable(), m_nVisualRange, 0, 0);
    m_ptLastViewerPos = pos;
    m_bViewUpdatedAtEnd = 1;
}

void CGameSprite::MarkMovedOnAreaMap(bool bWholeParty) const
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || g_pOstrelMesoth == nullptr || (pGame->GetOptions().m_bPausingMap != 0 && !SessionIsOpen()))
        return;
    CScreenMap* pMap = g_pOstrelMesoth->GetMapScreen();
    if (pMap == nullptr || g_pMesoth->GetActiveEngine() != pMap)
        return;
    CUIControlButtonMapView* pView = pMap->GetMapView();
    const int16_t nSlot = pGame->GetPartySlot(GetId());
    if (pView == nullptr || nSlot < 0)
        return;
    if (!bWholeParty) {
        pView->MarkMemberMoved(nSlot);
        return;
    }
    for (int32_t n = 0; n < pGame->GetNumCharacters(); n++)
        pView->MarkMemberMoved(n);
}

// ---- The arc motion ----

namespace {

// A pixel offset of the motion; a distance of nothing (or no steps) gives
// no number to move by.
int32_t ArcPixels(double d)
{
    if (!std::isfinite(d))
        return 0;
    return int32_t(std::clamp(d, -1e9, 1e9));
}

}  // namespace

void CGameSprite::SetArcMotion(double dSteps, int16_t nDistance, int8_t nMode, double dStartAngle)
{
    m_dArcSteps = dSteps;
    m_dArcStepsDone = 0.0;
    m_nArcDistance = nDistance;
    m_nArcMode = nMode;
    m_dArcStartAngle = dStartAngle;
}

void CGameSprite::StepArcMove()
{
    const double t = m_dArcStepsDone, total = m_dArcSteps;
    if (!(t < total))
        return;
    const double u = std::min(t + 1, total);
    const double d = m_nArcDistance;
    const CPoint origin = m_ptPrevPos;
    CPoint pos = GetPosition();
    if (m_nArcMode == 0) {
        const double along = d * u / total;
        switch (m_nDirection) {
        case 0:
            pos.y = origin.y + ArcPixels(along * 3 / 4);
            break;
        case 4:
            pos.x = origin.x - ArcPixels(along);
            break;
        case 12:
            pos.x = origin.x + ArcPixels(along);
            break;
        default:
            pos.y = origin.y - ArcPixels(along * 3 / 4);
            break;
        }
        SetPosition(pos);
    } else {
        const double s = m_animation.GetMoveScale();
        const double theta = d != 0 ? s * m_nArcMode * u / d + m_dArcStartAngle : m_dArcStartAngle;
        pos = CPoint(origin.x + ArcPixels(d * std::cos(theta)), origin.y - ArcPixels(d * std::sin(theta) * 3 / 4));
        SetPosition(pos);
        SetDirection(uint16_t((GetDirectionTo(origin) + (m_nArcMode == 1 ? 4 : 12)) % 16));
    }
    m_dArcStepsDone = t + 1;
    if (!(m_dArcStepsDone + 1 < total))
        SetSequence(kSeqReady);
}

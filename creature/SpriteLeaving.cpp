// A creature leaving its area on foot (actions 108, 176, 276 and 277): it
// walks to a travel region, to its target or out of the player's view, and
// then moves into the area the action names, or leaves the game when it
// names none. Whatever the party cannot see any more is gone at once. An
// action 108 cut short by another completes its move there and then.
#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Vistaron.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"

namespace {

constexpr int16_t kLeaveByRegion = 108, kLeaveTimed = 176, kLeaveThroughTarget = 277;
constexpr int16_t kActionLieStill = 40;
constexpr int32_t kLeaveStepLimit = 120;   // steps before a leave stops walking
constexpr int32_t kLeaveStepsPerUnit = 15;  // action 176 counts its limit in seconds
constexpr int32_t kLeaveReplanSteps = 16;   // the escape point is chosen anew this often
constexpr int32_t kLeaveEdgeStepX = 16, kLeaveEdgeStepY = 12;  // one cell along the view's edges

// The view of the area in world pixels.
CRect LeavingViewRect(CGameArea& area)
{
    const CVistaron& view = area.GetAreaView();
    int32_t x = 0, y = 0;
    view.GetViewPosition(x, y);
    return CRect(x, y, x + view.GetViewRect().Width(), y + view.GetViewRect().Height());
}

// Points of escape for one walker: each is kept inside the area and taken
// when the walker could go there in a straight line.
class CEscapeSearch {
public:
    CEscapeSearch(const CGameArea& area, const CGameSprite& sprite, const CRect& rView)
        : m_area(area), m_rView(rView), m_from(CAreaSearchMap::PixelToSearchCell(sprite.GetPosition())),
          m_pTable(sprite.GetTerrainTable()), m_nSpace(sprite.GetPersonalSpace()),
          m_nCellsWide(area.GetSearchMap().GetWidth()), m_nCellsHigh(area.GetSearchMap().GetHeight()),
          m_bLeft(sprite.GetPosition().x < rView.left + rView.Width() / 2),
          m_bAbove(sprite.GetPosition().y < rView.top + rView.Height() / 2)
    {
    }

    // A view's width and height beyond the view on the walker's side, then
    // the far edges of the view; a point whose cell lies off the area's
    // cells goes to the other side first.
    bool BeyondTheView(CPoint& pt) const
    {
        const int32_t W = m_rView.Width(), H = m_rView.Height();
        const int32_t xLow = m_rView.left - W - 1, xHigh = m_rView.left + 2 * W + 1;
        const int32_t yLow = m_rView.top - H - 1, yHigh = m_rView.top + 2 * H + 1;
        return Corrected(m_bLeft ? xLow : xHigh, m_bAbove ? yLow : yHigh, xLow, xHigh, yLow, yHigh, pt);
    }
    bool AtTheFarEdge(CPoint& pt) const
    {
        const int32_t xLow = m_rView.left, xHigh = m_rView.left + m_rView.Width();
        const int32_t yLow = m_rView.top, yHigh = m_rView.top + m_rView.Height();
        return Corrected(m_bLeft ? xHigh : xLow, m_bAbove ? yHigh : yLow, xLow, xHigh, yLow, yHigh, pt);
    }
    // Along the view's top and bottom edges, then its left and right ones;
    // with none walkable, its top-left corner.
    CPoint AlongTheEdges() const
    {
        const CRect& r = m_rView;
        CPoint pt;
        for (int32_t dx = 0; dx <= r.Width(); dx += kLeaveEdgeStepX)
            for (int32_t y : {r.top, r.top + r.Height()})
                if (Walkable(pt = Inside(r.left + dx, y)))
                    return pt;
        for (int32_t dy = 0; dy <= r.Height(); dy += kLeaveEdgeStepY)
            for (int32_t x : {r.left, r.left + r.Width()})
                if (Walkable(pt = Inside(x, r.top + dy)))
                    return pt;
        return Inside(r.left, r.top);
    }

private:
    CPoint Inside(int32_t x, int32_t y) const
    {
        return CPoint(std::clamp<int32_t>(x, 0, std::max(0, m_area.GetWidth() - 1)),
                      std::clamp<int32_t>(y, 0, std::max(0, m_area.GetHeight() - 1)));
    }
    bool Walkable(const CPoint& pt) const
    {
        return m_area.CheckWalkableLine(m_from, CAreaSearchMap::PixelToSearchCell(pt), m_pTable, m_nSpace);
    }
    bool Corrected(int32_t x, int32_t y, int32_t xLow, int32_t xHigh, int32_t yLow, int32_t yHigh, CPoint& pt) const
    {
        if (x / CAreaSearchMap::kCellWidth <= 0)
            x = xHigh;
        if (y / CAreaSearchMap::kCellHeight <= 0)
            y = yHigh;
        if (x / CAreaSearchMap::kCellWidth >= m_nCellsWide)
            x = xLow;
        if (y / CAreaSearchMap::kCellHeight >= m_nCellsHigh)
            y = yLow;
        pt = Inside(x, y);
        return Walkable(pt);
    }

    const CGameArea& m_area;
    const CRect m_rView;
    const CPoint m_from;         // the walker's cell
    const uint8_t* m_pTable;     // its walking costs
    const uint8_t m_nSpace;      // its personal space
    const int32_t m_nCellsWide;  // the area's search-map size
    const int32_t m_nCellsHigh;
    const bool m_bLeft;          // it stands left of the view's centre
    const bool m_bAbove;         // above it
};

}  // namespace

int16_t CGameSprite::LeaveAreaNow()
{
    const CScriptAction& action = GetCurrentAction();
    if (action.GetString1().IsEmpty()) {
        RequestClearActions(1);
        return kActionDone;
    }
    PostMessage(new CMessageClearLeaving(GetId(), GetId()));
    m_bAreaExitMarker = 0;
    return MoveToAreaPoint(action.GetString1(), CPoint(action.GetInt1(), action.GetInt2()), uint8_t(action.GetInt3()),
                           0, 0, GetPosition());
}

int16_t CGameSprite::LeaveArea(CGameObject* pTarget)
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return kActionFailed;
    const CRect rView = LeavingViewRect(*pArea);
    if (IsInParty(GetId()))
        LeaveParty();
    PostMessage(new CMessageSetLeaving(GetId(), GetId()));
    m_bAreaExitMarker = 1;

    CScriptAction& action = GetCurrentAction();
    const int16_t nAction = action.GetActionId();
    const bool bLeavesGame = action.GetString1().IsEmpty();
    const int32_t nSteps = GetTicksInAction();
    // The script's limit is any 32-bit number: the product is taken in 64
    // bits, against which the step count (16 bits) compares the same.
    const int64_t nLimit =
        nAction == kLeaveTimed ? int64_t(action.GetInt1()) * kLeaveStepsPerUnit : int64_t(kLeaveStepLimit);
    if (nSteps >= nLimit || m_nSeenByParty <= 0)
        return LeaveAreaNow();
    if (bLeavesGame) {
        CVisGame* pGame = Game();
        m_nLastSeenTime = pGame != nullptr ? pGame->GetWorldTimer().GetGameTime() : 0;
    }
    if (!rView.PtInRect(GetPosition()))
        return LeaveAreaNow();
    // Leaving the game, the second integer marks a fallback point taken;
    // standing still starts the choice afresh.
    if (m_pPath == nullptr && bLeavesGame)
        action.SetInt2(0);
    const bool bReplan = nSteps % kLeaveReplanSteps == 0 && rView.PtInRect(action.GetDest());

    CGameObject* pWay = nullptr;
    if (nAction == kLeaveByRegion || nAction == kLeaveTimed) {
        const int32_t nRegion = pArea->GetNearestTravelRegion(GetId(), int32_t(GetDefaultVisualRange()),
                                                              GetVisibleTerrainTable(), false, false);
        if (nRegion != -1 && CObjectTable::GetObject(nRegion, pWay) == 0 && pWay != nullptr &&
            pWay->GetObjectType() != kTypeTrigger)
            pWay = nullptr;
    } else if (nAction == kLeaveThroughTarget) {
        pWay = pTarget;
    }
    if (pWay != nullptr) {
        const int16_t nWalk = MoveToObject(pWay);
        return nWalk == kActionDone || nWalk == kActionFailed ? LeaveAreaNow() : kActionRunning;
    }
    if (!bReplan && (m_pPath != nullptr || m_pPathRequest != nullptr))
        return kActionRunning;

    const CEscapeSearch search(*pArea, *this, rView);
    CPoint pt;
    if (action.GetInt2() != 0 || (!search.BeyondTheView(pt) && !search.AtTheFarEdge(pt))) {
        if (m_pPath != nullptr)
            return kActionRunning;
        pt = search.AlongTheEdges();
        if (bLeavesGame)
            action.SetInt2(1);
    }
    if (CAreaSearchMap::PixelToSearchCell(pt) == CAreaSearchMap::PixelToSearchCell(GetPosition()))
        return LeaveAreaNow();
    action.SetDest(pt.x, pt.y);
    const int16_t nWalk = MoveToPoint(pt);
    if (nWalk == kActionDone || nWalk == kActionInterruptible) {
        SetDestination(pt);
        return kActionRunning;
    }
    if (nWalk == kActionFailed)
        RequestClearActions(1);
    return nWalk;
}

void CGameSprite::OnActionDone(const CScriptAction& action)
{
    if (GetActionResult() == kActionDone)
        return;
    const int16_t nAction = GetCurrentAction().GetActionId();
    if (IsExecuting()) {
        if (nAction == kActionLieStill)
            PostMessage(new CMessageSetSequence(uint8_t(kSeqAwake), GetId(), GetId()));
        return;
    }
    CGameAIObject::OnActionDone(action);
    if (nAction == kLeaveByRegion && !GetCurrentAction().GetString1().IsEmpty()) {
        // A copy: the action is emptied before the move.
        const CScriptAction leave = GetCurrentAction();
        GetCurrentAction() = CScriptAction::EmptyAction();
        PostMessage(new CMessageClearLeaving(GetId(), GetId()));
        m_bAreaExitMarker = 0;
        MoveToAreaPoint(leave.GetString1(), CPoint(leave.GetInt1(), leave.GetInt2()), uint8_t(leave.GetInt3()), 0, 0,
                        GetPosition());
        return;
    }
    if (nAction == kActionLieStill)
        PostMessage(new CMessageSetSequence(uint8_t(kSeqAwake), GetId(), GetId()));
}

// The pointer over the area on screen: what lies under it, the clicks on
// objects and on the ground, the drag that selects, and the clicks of the
// area objects that order the selection leader.
#include "area/GameArea.h"

#include <algorithm>
#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/AreaSearchInt.h"
#include "area/SelectionGroup.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"

using AreaSearch::Resolve;
using AreaSearch::ResolveSprite;

namespace {

// Action ids of the object clicks.
constexpr uint16_t kActionMoveToObject = 22;
constexpr uint16_t kActionTravel = 93;
constexpr uint16_t kActionUseContainer = 112;
constexpr uint16_t kActionUseDoor = 142;
// Input states of the game.
constexpr int32_t kStateNormal = 0;
constexpr int32_t kStatePickPoint = 1;
constexpr int32_t kStatePickObject = 2;
constexpr int32_t kStateGuard = 3;

// Whether the pointer may rest on the object at all.
bool IsPointable(const CGameObject& object)
{
    switch (object.GetObjectType()) {
    case CGameObject::kTypeContainer:
        return (static_cast<const CGameContainer&>(object).GetFlags() & CGameContainer::kFlagDisabled) == 0;
    case CGameObject::kTypeDoor:
        return !static_cast<const CGameDoor&>(object).IsHiddenUnfound();
    case CGameObject::kTypeTrigger:
        return static_cast<const CGameTrigger&>(object).m_nKind != CGameTrigger::kKindTrap;
    default:
        return true;
    }
}

bool IsExplored(CGameArea& area, const CPoint& pt)
{
    const CAreaVisibility& visibility = area.GetVisibility();
    const int32_t nCell = visibility.PointToCell(pt);
    return nCell >= 0 && CAreaVisibility::IsTileExplored(visibility.GetCellValue(nCell));
}

bool IsShiftDown()
{
    const CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    return pWorld != nullptr && pWorld->IsShiftDown();
}

// The input state asks for an object: it is picked. Else, in the normal
// state, the leader gets its orders; true then.
bool LeaderTakesClick(int32_t nId, CGameSprite*& pLeader)
{
    CVisGame* pGame = Game();
    pLeader = nullptr;
    if (pGame == nullptr)
        return false;
    if (pGame->GetInputState() == kStatePickObject) {
        pGame->OnStateObjectPicked(nId);
        return false;
    }
    if (pGame->GetInputState() != kStateNormal || !pGame->GetSelectionGroup().IsLeaderControllable())
        return false;
    pLeader = ResolveSprite(pGame->GetSelectionGroup().GetLeader());
    return pLeader != nullptr;
}

CScriptAction ActionOn(uint16_t nAction, const CGameObject& target)
{
    return CScriptAction(nAction, target.GetAIType(), 0, 0, 0);
}

}  // namespace

// ---- Under the pointer ----

int32_t CGameArea::FindObjectAt(const CPoint& pt) const
{
    for (uint8_t nList : {kListFront, kListBack}) {
        const CObjectIdList& list = m_liveLists[nList];
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            const intptr_t nId = list.GetNext(pos);
            CGameObject* pObject = nId != kLeaving ? Resolve(int32_t(nId)) : nullptr;
            if (pObject != nullptr && IsPointable(*pObject) && pObject->IsOver(pt))
                return int32_t(nId);
        }
    }
    return -1;
}

void CGameArea::OnMouseMove(const CPoint& ptView)
{
    // (-1, -1) is a scripted click's: it acts on the object set under the
    // pointer, which stays.
    if (ptView.x == -1 && ptView.y == -1)
        return;
    m_ptPointer = m_view.ScreenToWorld(ptView);
    const int32_t nId = m_ptPointer.x != -1 || m_ptPointer.y != -1 ? FindObjectAt(m_ptPointer) : -1;
    if (nId != m_nObjectUnderCursor)
        SetCursorObject(nId);
}

void CGameArea::UpdatePointer()
{
    if (CGameObject* pObject = Resolve(m_nObjectUnderCursor)) {
        m_nHoverCount++;
        pObject->SetCursor(uint32_t(m_nHoverCount));
    }
}

void CGameArea::ResetInput()
{
    m_ptPointer = CPoint(-1, -1);
    m_nObjectUnderCursor = -1;
    m_nHoverCount = 0;
    m_nPressedObject = -1;
    m_bLeftDown = 0;
}

// ---- The buttons ----

void CGameArea::OnLButtonDown(const CPoint& ptView)
{
    OnMouseMove(ptView);
    m_ptPressView = ptView;
    m_ptPressWorld = m_ptPointer;
    m_nPressedObject = m_nObjectUnderCursor;
    m_bLeftDown = 1;
}

void CGameArea::OnLButtonUp(const CPoint& ptView)
{
    if (m_bLeftDown == 0)
        return;
    m_bLeftDown = 0;
    OnMouseMove(ptView);
    const int64_t dx = ptView.x - m_ptPressView.x;
    const int64_t dy = ptView.y - m_ptPressView.y;
    const bool bOnGround = m_nPressedObject == -1;
    if (dx * dx + dy * dy < int64_t(kClickDrag) * kClickDrag) {
        if (!bOnGround) {
            CGameObject* pObject = Resolve(m_nPressedObject);
            if (pObject != nullptr && m_nPressedObject == m_nObjectUnderCursor)
                pObject->OnLeftClick(m_ptPointer);
        } else if (m_nObjectUnderCursor == -1 && m_ptPointer.x >= 0 && m_ptPointer.y >= 0 &&
                   IsExplored(*this, m_ptPointer)) {
            OnGroundClick(m_ptPointer);
        }
    } else if (bOnGround) {
        SelectInBox(ptView);
    }
    m_nPressedObject = -1;
}

void CGameArea::SetZoom(float fZoom)
{
    m_view.SetZoom(std::clamp(fZoom, 0.4f, 1.2f));
}

void CGameArea::OnRButtonDown(const CPoint& ptView)
{
    OnMouseMove(ptView);
}

void CGameArea::OnRButtonUp(const CPoint& ptView)
{
    OnMouseMove(ptView);
    if (CGameObject* pObject = Resolve(m_nObjectUnderCursor)) {
        pObject->OnRightClick(m_ptPointer);
        return;
    }
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetInputState() != kStateNormal) {
        pGame->SetState(kStateNormal, 0);
        pGame->GetButtonArray().SetSelectedButton(CGameButtonArray::kNoButton);
    }
}

// The drag's box in the world: the party's creatures run here inside it
// become the selection.
void CGameArea::SelectInBox(const CPoint& ptView)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || (g_pMesoth->IsFakeTouchUI() && m_bDragSelects == 0))
        return;
    const CPoint a = m_view.ScreenToWorldZoomed(m_ptPressView);
    const CPoint b = m_view.ScreenToWorldZoomed(ptView);
    const CRect box(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    std::vector<int32_t> inside;
    for (int n = 0; n < pGame->GetNumCharacters(); n++) {
        CGameSprite* pSprite = ResolveSprite(pGame->GetCharacterId(n));
        if (pSprite != nullptr && pSprite->GetArea() == this && pSprite->IsLocallyControlled() &&
            pSprite->IsOverRect(box))
            inside.push_back(pSprite->GetId());
    }
    if (inside.empty())
        return;
    pGame->DeselectAll();
    for (size_t i = 0; i < inside.size(); i++)
        pGame->SelectCharacter(inside[i], i == 0 ? 1 : 0);
    pGame->UpdateButtonBarForSelection();
}

// ---- The ground ----

void CGameArea::OnGroundClick(const CPoint& pt)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const int32_t nState = pGame->GetInputState();
    if (nState == kStatePickPoint) {
        pGame->OnStatePointPicked(pt.x, pt.y);
        return;
    }
    if (nState != kStateNormal && nState != kStateGuard)
        return;
    CSelectionGroup& group = pGame->GetSelectionGroup();
    // The facing follows the drag; a click without one faces from the
    // leader to the point.
    CPoint from = m_ptPressWorld;
    if (from == pt || from.x < 0) {
        const CGameSprite* pLeader = ResolveSprite(group.GetLeader());
        from = pLeader != nullptr ? pLeader->GetPosition() : pt;
    }
    group.OrderFormationMove(this, pt, int16_t(CSelectionGroup::GetDirection(from, pt)), IsShiftDown());
    pGame->SetLastClickPoint(pt);
}

// ---- The objects' clicks ----

void CGameContainer::OnLeftClick(const CPoint& pt)
{
    (void)pt;
    CGameSprite* pLeader;
    if (!LeaderTakesClick(GetId(), pLeader))
        return;
    CSelectionGroup::GiveOrder(pLeader->GetId(), ActionOn(kActionMoveToObject, *this),
                               ActionOn(kActionUseContainer, *this), true);
}

void CGameDoor::OnLeftClick(const CPoint& pt)
{
    (void)pt;
    CGameSprite* pLeader;
    if (!LeaderTakesClick(GetId(), pLeader))
        return;
    const CPoint ptUse = GetNearestApproachPoint(pLeader->GetPosition());
    CSelectionGroup::GiveOrder(pLeader->GetId(), CScriptAction(CGameSprite::kActionMoveToPoint, ptUse, 0, -1),
                               CScriptAction(kActionUseDoor, CPoint(-1, -1), GetId(), 0), true);
}

void CGameTrigger::OnLeftClick(const CPoint& pt)
{
    (void)pt;
    CGameSprite* pLeader;
    if (!LeaderTakesClick(GetId(), pLeader) || m_nKind != kKindTravel)
        return;
    CSelectionGroup::GiveOrder(pLeader->GetId(), CScriptAction(CGameSprite::kActionMoveToPoint, GetUsePoint(), 0, -1),
                               CScriptAction(kActionTravel, CPoint(-1, -1), GetId(), 0), true);
}

// The input state of a targeted order: the points or objects picked for the
// selection leader's waiting action-bar button, and the order it gets once
// enough are picked.
#include <cstdlib>
#include <vector>

#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"

namespace {

// A picked point as the state keeps it: two 32-bit words, from malloc.
struct CPickedPoint {
    int32_t x;  // the point picked
    int32_t y;
};

CGameSprite* ResolveLeader(int32_t nId)
{
    CGameObject* pObject;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0 || pObject->GetObjectType() != CGameObject::kTypeSprite)
        return nullptr;
    return static_cast<CGameSprite*>(pObject);
}

CScriptAction MakeAction(uint16_t nId, const CButtonUse& button)
{
    CScriptAction action;
    action.m_nId = nId;
    button.m_resRef.CopyToString(action.m_strString1);
    return action;
}

// The leader drops what it was doing and takes the order at once.
void GiveOrder(CSpriteOrders& orders, const CScriptAction& action)
{
    orders.ClearActions(0);
    orders.m_nCurrentAction = 75;
    orders.m_nActionTarget = -1;
    orders.InsertAction(action);
    orders.SetInterrupt(true);
}

void CastAtOnce(CSpriteOrders& orders, const CResRef& spell)
{
    if (orders.SpendMemorizedSpell(spell))
        orders.UpdateSpellState();
}

}  // namespace

void CVisGame::SetState(int16_t nState, int32_t nArgument)
{
    m_nState = nState;
    m_nStateArgument = nArgument;
    m_stateTargetIds.RemoveAll();
    while (!m_stateRecords.IsEmpty())
        free(m_stateRecords.RemoveHead());
}

void CVisGame::OnStatePointPicked(int32_t x, int32_t y)
{
    if (m_selection.GetCount() == 0)
        return;
    if (x == -1 && y == -1) {
        if (m_stateRecords.IsEmpty())
            return;
    } else {
        auto* pPoint = static_cast<CPickedPoint*>(malloc(sizeof(CPickedPoint)));
        if (pPoint == nullptr)
            return;
        *pPoint = {x, y};
        m_stateRecords.AddTail(pPoint);
        if (--m_nStateTargetsLeft > 0)
            return;
    }
    // Targets not picked repeat the first one.
    const CPickedPoint first = *static_cast<CPickedPoint*>(m_stateRecords.GetHead());
    for (int32_t i = 0; i < m_nStateTargetsLeft; i++) {
        auto* pCopy = static_cast<CPickedPoint*>(malloc(sizeof(CPickedPoint)));
        if (pCopy == nullptr)
            break;
        *pCopy = first;
        m_stateRecords.AddTail(pCopy);
    }
    CGameSprite* pLeader = ResolveLeader(m_selection.GetLeader());
    if (pLeader == nullptr)
        return;
    m_lastClickPoint = CPoint(-1, -1);
    m_nTargetId = -1;
    CSpriteOrders& orders = pLeader->GetOrders();
    const CButtonUse& button = orders.m_pendingButton;
    const CPoint ptFirst(first.x, first.y);
    auto takePoints = [&]() {
        orders.m_points.clear();
        for (POSITION pos = m_stateRecords.GetHeadPosition(); pos != nullptr;) {
            const auto* p = static_cast<const CPickedPoint*>(m_stateRecords.GetNext(pos));
            orders.m_points.emplace_back(p->x, p->y);
        }
    };
    CScriptAction action;
    switch (button.m_nKind) {
    case 2:
        action = MakeAction(97, button);
        action.m_strString1 = "";
        action.m_nInt1 = button.m_nNumber1;
        action.m_nInt2 = button.m_nNumber2;
        takePoints();
        break;
    case 3:
        orders.m_nPendingAbility = -1;
        action = MakeAction(192, button);
        break;
    case 4:
        action = MakeAction(114, button);
        break;
    case 5:
        orders.CastSpellAtPoint(button.m_resRef, ptFirst);
        CastAtOnce(orders, button.m_resRef);
        return;
    default:
        action = MakeAction(95, button);
        takePoints();
        break;
    }
    action.m_point = ptFirst;
    GiveOrder(orders, action);
}

void CVisGame::OnStateObjectPicked(int32_t nId)
{
    if (m_selection.GetCount() == 0)
        return;
    if (nId == -1) {
        if (m_stateTargetIds.IsEmpty())
            return;
    } else {
        m_stateTargetIds.AddTail(nId);
        if (--m_nStateTargetsLeft > 0)
            return;
    }
    const int32_t nFirst = int32_t(m_stateTargetIds.GetHead());
    for (int32_t i = 0; i < m_nStateTargetsLeft; i++)
        m_stateTargetIds.AddTail(nFirst);
    CGameSprite* pLeader = ResolveLeader(m_selection.GetLeader());
    if (pLeader == nullptr)
        return;
    m_lastClickPoint = CPoint(-1, -1);
    m_nTargetId = -1;
    CSpriteOrders& orders = pLeader->GetOrders();
    const CButtonUse& button = orders.m_pendingButton;
    auto takeTargets = [&]() {
        orders.m_targets.clear();
        for (POSITION pos = m_stateTargetIds.GetHeadPosition(); pos != nullptr;)
            orders.m_targets.push_back(int32_t(m_stateTargetIds.GetNext(pos)));
    };
    CScriptAction action;
    switch (button.m_nKind) {
    case 2:
        action = MakeAction(34, button);
        action.m_strString1 = "";
        action.m_nInt1 = button.m_nNumber1;
        takeTargets();
        break;
    case 3:
        orders.m_nPendingAbility = -1;
        action = MakeAction(191, button);
        break;
    case 4:
        action = MakeAction(113, button);
        break;
    case 5: {
        CGameObject* pTarget;
        if (CObjectTable::GetObject(nFirst, pTarget) == 0) {
            orders.CastSpell(button.m_resRef, nFirst);
            CastAtOnce(orders, button.m_resRef);
        }
        return;
    }
    default:
        action = MakeAction(31, button);
        takeTargets();
        break;
    }
    action.m_target.SetInstance(nFirst);
    GiveOrder(orders, action);
}

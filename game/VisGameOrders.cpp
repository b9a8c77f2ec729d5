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

// The action of each button kind, given at a point and at an object; every
// other kind but 5 (cast at once) is a spell.
struct COrderKind {
    uint16_t m_nKind;      // kind word of the button
    uint16_t m_nAtPoint;   // action id with a picked point
    uint16_t m_nAtObject;  // action id with a picked object
};
constexpr COrderKind kOrderKinds[] = {{2, 97, 34}, {3, 192, 191}, {4, 114, 113}};
constexpr COrderKind kSpellOrder = {0, 95, 31};

// The order for the leader's waiting button (its current button). bTakePicks:
// the leader's own point or target list receives every pick.
CScriptAction BuildOrder(CGameButtonArray& bar, const CAbilityId& use, bool bAtPoint, bool& bTakePicks)
{
    COrderKind kind = kSpellOrder;
    for (const COrderKind& k : kOrderKinds)
        if (k.m_nKind == use.m_nKind)
            kind = k;
    CScriptAction action;
    action.SetActionId(bAtPoint ? kind.m_nAtPoint : kind.m_nAtObject);
    bTakePicks = use.m_nKind == CAbilityId::kItem || kind.m_nKind == kSpellOrder.m_nKind;
    if (use.m_nKind == CAbilityId::kItem) {
        action.SetInt1(int16_t(use.m_nSlot));
        if (bAtPoint)
            action.SetInt2(int16_t(use.m_nAbility));
    } else {
        action.SetString1(use.m_resRef.GetResRefStr());
    }
    if (use.m_nKind == 3)
        bar.m_nAimedAbility = -1;
    return action;
}

// The leader drops what it was doing and takes the order at once; the
// countdown holds its scripts back while the order is fresh.
constexpr int32_t kOrderTicks = 75;

void GiveOrder(CGameSprite& leader, const CScriptAction& action)
{
    leader.ClearActions(false);
    leader.m_nOrderCountdown = kOrderTicks;
    leader.SetMarkedTarget(-1);
    leader.InsertAction(action);
    leader.SetInterrupt(true);
}

// A spell cast at once has no casting time; the memorised copy is spent
// after it, and the bar shows what is left.
void SpendCastAtOnce(CVisGame& game, CGameSprite& leader, const CResRef& spell)
{
    if (leader.SpendMemorizedSpell(spell))
        game.GetButtonArray().UpdateButtons();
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

bool CVisGame::UseStateTargets(int32_t nId)
{
    if (m_selection.GetCount() == 0)
        return false;
    OnStateObjectPicked(nId);
    return m_nStateTargetsLeft <= 0;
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
    const CAbilityId use = pLeader->GetCurrentButton().m_abilityId;
    const CPoint ptFirst(first.x, first.y);
    if (use.m_nKind == 5) {
        pLeader->CastSpellAtPoint(use.m_resRef, ptFirst, false, -1, nullptr, true, false);
        SpendCastAtOnce(*this, *pLeader, use.m_resRef);
        return;
    }
    bool bTakePicks;
    CScriptAction action = BuildOrder(m_buttonArray, use, true, bTakePicks);
    if (bTakePicks) {
        pLeader->m_lstExtraTargetPoints.clear();
        for (POSITION pos = m_stateRecords.GetHeadPosition(); pos != nullptr;) {
            const auto* p = static_cast<const CPickedPoint*>(m_stateRecords.GetNext(pos));
            pLeader->m_lstExtraTargetPoints.emplace_back(p->x, p->y);
        }
    }
    action.SetDest(ptFirst.x, ptFirst.y);
    GiveOrder(*pLeader, action);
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
    const CAbilityId use = pLeader->GetCurrentButton().m_abilityId;
    if (use.m_nKind == 5) {
        CGameObject* pTarget;
        if (CObjectTable::GetObject(nFirst, pTarget) == 0) {
            pLeader->CastSpell(use.m_resRef, pTarget, false, -1, nullptr, true, false);
            SpendCastAtOnce(*this, *pLeader, use.m_resRef);
        }
        return;
    }
    bool bTakePicks;
    CScriptAction action = BuildOrder(m_buttonArray, use, false, bTakePicks);
    if (bTakePicks) {
        pLeader->m_lstExtraTargetIds.clear();
        for (POSITION pos = m_stateTargetIds.GetHeadPosition(); pos != nullptr;)
            pLeader->m_lstExtraTargetIds.push_back(int32_t(m_stateTargetIds.GetNext(pos)));
    }
    CObjectSpecifier target = action.GetTarget();
    target.SetInstance(nFirst);
    action.SetTarget(target);
    GiveOrder(*pLeader, action);
}

// Changes of a creature's side, the wait for the end of a walk, and random
// wandering inside the area by straight and arc moves.
#include <cmath>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/VisGame.h"

namespace {

constexpr uint8_t kHostile = 255, kNeutral = 4;
constexpr uint16_t kCharmOpcode = 5;
constexpr int16_t kWanderAction = 100, kArcMoveAction = 101;
constexpr int kWanderTries = 1000;
constexpr int32_t kClampMargin = 10;
constexpr uint32_t kArcMovingFlag = 0x80000000;

// One try of a wander: a straight step along the facing (a = 0) or a
// quarter-turn arc of a quarters (a > 0) turning by s.
CPoint WanderGoal(CPoint pt, uint16_t nFacing, int32_t a, int32_t s, int32_t d)
{
    if (a == 0) {
        switch (nFacing) {
        case 0: pt.y += 3 * d / 4; break;
        case 4: pt.x -= d; break;
        case 8: pt.y -= 3 * d / 4; break;
        default: pt.x += d; break;
        }
        return pt;
    }
    switch (nFacing) {
    case 0: pt.x += s * d; break;
    case 4: pt.y += s * d * 3 / 4; break;
    case 8: pt.x -= s * d; break;
    default: pt.y -= s * d * 3 / 4; break;
    }
    double theta = (8 - int32_t(nFacing)) * CGameSprite::kPi / 8;
    if (s == -1)
        theta += CGameSprite::kPi;
    theta += s * a * CGameSprite::kPi / 2;
    pt.x += int32_t(std::cos(theta) * d);
    pt.y -= int32_t(std::sin(theta) * d * 3 / 4);
    return pt;
}

int32_t ClampCoordinate(int32_t n, int32_t nSize)
{
    if (n < 0)
        return kClampMargin;
    if (n >= nSize)
        return nSize - kClampMargin;
    return n;
}

}  // namespace

// The side is taken by the live specifier and the two that the record keeps.
void CGameSprite::SetSideOfAllSpecifiers(uint8_t nEnemyAlly)
{
    m_typeAI.SetEnemyAlly(nEnemyAlly);
    m_typeAIBase.SetEnemyAlly(nEnemyAlly);
    m_typeAIOriginal.SetEnemyAlly(nEnemyAlly);
    if (IsLocallyControlled())
        RequestStateSync(1);
    m_equippedEffects.RemoveEffects(*this, kCharmOpcode, m_equippedEffects.GetCurrentPosition());
    m_timedEffects.RemoveEffects(*this, kCharmOpcode, m_timedEffects.GetCurrentPosition());
}

int16_t CGameSprite::BecomeEnemy()
{
    SetSideOfAllSpecifiers(kHostile);
    if (CVisGame* pGame = Game()) {
        pGame->RemoveGlobalCreature(GetId());
        pGame->RemoveGlobalCreature2(GetId());
    }
    return kActionDone;
}

int16_t CGameSprite::BecomeNeutral()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->IsGlobalCreature(GetId()) || pGame->IsInCreatureList2(GetId()) ||
        pGame->GetPartySlot(GetId()) >= 0)
        return kActionDone;
    SetSideOfAllSpecifiers(kNeutral);
    pGame->AddGlobalCreature(GetId());
    return kActionDone;
}

int16_t CGameSprite::WaitForArrival()
{
    if (m_bArrivalSignal == 0)
        return kActionInterruptible;
    m_bArrivalSignal = 0;
    return kActionDone;
}

int16_t CGameSprite::Wander()
{
    CGameAIObject::InsertAction(CScriptAction(kWanderAction, CPoint(-1, -1), -1, 0));
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return kActionDone;
    const int32_t nWidth = pArea->GetWidth(), nHeight = pArea->GetHeight();
    const uint16_t nFacing = uint16_t(((GetFacing() + 2) / 4 % 4) * 4);
    CPoint goal;
    for (int nTry = 0; nTry < kWanderTries; nTry++) {
        const int32_t a = RandomRange(5);
        const int32_t s = RandomRange(2) == 1 ? 1 : -1;
        const int32_t d = RandomRange(896) + 128;
        goal = WanderGoal(GetPosition(), nFacing, a, s, d);
        if (goal.x >= 0 && goal.x < nWidth && goal.y >= 0 && goal.y < nHeight) {
            CObjectSpecifier arc;
            arc.SetEnemyAlly(uint8_t(s == 1 ? 1 : 255));
            arc.SetGeneral(uint8_t(a));
            CScriptAction move(kArcMoveAction, arc, d, 0, 0);
            move.SetDest(goal.x, goal.y);
            CGameAIObject::InsertAction(move);
            return kActionDone;
        }
    }
    JumpToPoint(ClampCoordinate(goal.x, nWidth), ClampCoordinate(goal.y, nHeight), 0, 0, 0);
    return kActionDone;
}

int16_t CGameSprite::ArcMove()
{
    const CScriptAction& action = GetCurrentAction();
    if (GetTicksInAction() == 0) {
        const CObjectSpecifier& arc = action.GetTarget();
        StartArcMove(arc.GetGeneral(), int8_t(arc.GetEnemyAlly()), int16_t(action.GetInt1()));
        return kActionRunning;
    }
    if (m_nCurrentSequence == kSeqReady) {
        m_baseStats.m_flags &= ~kArcMovingFlag;
        return kActionDone;
    }
    return kActionRunning;
}

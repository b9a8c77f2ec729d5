// Strolling about: actions 85 and 130 (walk, turn or pause, and pause
// while off the screen) and action 200 (walk on and on). Neither walks by
// itself: each run queues its own action again behind one short piece (a
// walk, a turn, a pause), so the queue carries the stroll from run to run.
#include <algorithm>
#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr uint16_t kActionWait = 63, kActionFace = 84, kActionTurnOnly = 130;
constexpr int32_t kOuterTries = 20, kInnerDraws = 100;
constexpr int32_t kOffScreenWaitMax = 40, kTurnWaitMax = 10, kNoPointWait = 255;
constexpr uint32_t kDirections = 16;

// The herding bits of the record's flags, each naming the field of the
// creature's own specifier that a herd companion must share.
constexpr uint32_t kHerdEnemyAlly = 0x1000000, kHerdGeneral = 0x2000000, kHerdRace = 0x4000000,
                   kHerdClass = 0x8000000, kHerdSpecific = 0x10000000, kHerdGender = 0x20000000,
                   kHerdAlignment = 0x40000000;
constexpr uint32_t kHerdBits = kHerdEnemyAlly | kHerdGeneral | kHerdRace | kHerdClass | kHerdSpecific |
                               kHerdGender | kHerdAlignment;

CScriptAction Piece(uint16_t nId, int32_t nInt1)
{
    return CScriptAction(nId, CPoint(-1, -1), nInt1, -1);
}

// The pull towards the companion on one axis: the offset, no farther than
// half the range.
int32_t Pull(int32_t d, int32_t nHalf)
{
    const int32_t n = std::min(std::abs(d), nHalf);
    return d < 0 ? -n : n;
}

}  // namespace

CObjectSpecifier CGameSprite::GetHerdSpecifier() const
{
    const uint32_t nFlags = GetFlags();
    const CObjectSpecifier& own = GetAIType();
    CObjectSpecifier herd = CObjectSpecifier::EmptySpecifier();
    if ((nFlags & kHerdEnemyAlly) != 0)
        herd.SetEnemyAlly(own.GetEnemyAlly());
    if ((nFlags & kHerdGeneral) != 0)
        herd.SetGeneral(own.GetGeneral());
    if ((nFlags & kHerdRace) != 0)
        herd.SetRace(own.GetRace());
    if ((nFlags & kHerdClass) != 0)
        herd.SetClass(own.GetClass());
    if ((nFlags & kHerdSpecific) != 0)
        herd.SetSpecific(own.GetSpecific());
    if ((nFlags & kHerdGender) != 0)
        herd.SetGender(own.GetGender());
    if ((nFlags & kHerdAlignment) != 0)
        herd.SetAlignment(own.GetAlignment());
    return herd;
}

bool CGameSprite::ChooseRandomWalkPoint(CPoint& ptWalk)
{
    CGameArea* pArea = GetArea();
    ptWalk = GetPosition();
    if (pArea == nullptr)
        return false;

    // The range: what fits on the screen, narrowed to the restriction when
    // the restriction's circle is smaller than the screen.
    const CRect& rView = pArea->GetAreaView().GetZoomedRect();
    const int32_t r = m_nMoveRestriction;
    int32_t w = std::max(rView.Width(), 0), h = std::max(rView.Height(), 0);
    if (r != 0 && 2 * r < w)
        w = r;
    if (r != 0 && 2 * r < h)
        h = r;

    CPoint pull(0, 0);
    if ((GetFlags() & kHerdBits) != 0) {
        const int32_t idNear = pArea->GetNearestObject(GetId(), GetHerdSpecifier(), int32_t(GetDefaultVisualRange()),
                                                       SightTable(), true, CanSeeConcealed(), 0, 0);
        CGameObject* pNear = nullptr;
        if (idNear != -1 && CObjectTable::GetObject(idNear, pNear) == 0 && pNear != nullptr) {
            const CPoint& there = pNear->GetPosition();
            pull = CPoint(Pull(there.x - GetPosition().x, w >> 1), Pull(there.y - GetPosition().y, h >> 1));
        }
    }

    // Near its home the creature strolls around itself; once farther than
    // the restriction (compared with the squared distance, as the rule was
    // balanced) it strolls around the home point.
    const bool bNoHome = m_ptDestination == CPoint(-1, -1);
    const CPoint base =
        r == 0 || DistanceSquared(GetPosition(), m_ptDestination) < r ? GetPosition() : m_ptDestination;
    const int32_t nMaxX = std::max(int32_t(pArea->GetWidth()) - 1, 0);
    const int32_t nMaxY = std::max(int32_t(pArea->GetHeight()) - 1, 0);
    const CAreaSearchMap& map = pArea->GetSearchMap();
    const int64_t r2 = int64_t(r) * r;

    bool bAccepted = false;
    for (int32_t nTry = 0; nTry < kOuterTries && !bAccepted; nTry++) {
        int64_t nLength2 = 0;
        for (int32_t nDraw = 0; nDraw < kInnerDraws; nDraw++) {
            const int32_t rx = RandomRange(w) - w / 2;
            const int32_t ry = RandomRange(h) - h / 2;
            nLength2 = int64_t(rx) * rx + int64_t(ry) * ry;
            ptWalk = CPoint(std::clamp(base.x + rx + pull.x, 0, nMaxX), std::clamp(base.y + ry + pull.y, 0, nMaxY));
            uint16_t nTerrain = 0;
            if (map.GetCostWithPersonalSpace(CAreaSearchMap::PixelToSearchCell(ptWalk), WalkingTable(),
                                             GetPersonalSpace(), nTerrain, 1) != CAreaSearchMap::kBlockedCost)
                break;
        }
        if (bNoHome)
            nLength2 = -1;
        bAccepted = r == 0 || nLength2 <= r2;
    }
    return bAccepted;
}

int16_t CGameSprite::RandomWalk()
{
    const uint8_t nTurn = uint8_t(RandomRange(kDirections));
    if (GetInterrupt())
        return kActionInterruptible;

    const CScriptAction& current = GetCurrentAction();
    const uint16_t nOwn = uint16_t(current.GetActionId());
    InsertAction(Piece(nOwn, 0));
    if (!IsVisibleOnScreen(false)) {
        InsertAction(Piece(kActionWait, RandomRange(kOffScreenWaitMax) + 1));
        return kActionDone;
    }
    int32_t nChoice = RandomRange(2);
    if (nOwn == kActionTurnOnly)
        nChoice = 1;
    if (nChoice == 1) {
        InsertAction(Piece(kActionFace, nTurn));
        InsertAction(Piece(kActionWait, RandomRange(kTurnWaitMax) + 1));
        return kActionDone;
    }
    CPoint ptWalk;
    if (!ChooseRandomWalkPoint(ptWalk)) {
        InsertAction(Piece(kActionWait, kNoPointWait));
        return kActionFailed;
    }
    InsertAction(CScriptAction(kActionMoveToPoint, ptWalk, -2, -1));
    return kActionDone;
}

int16_t CGameSprite::RandomWalkContinuous()
{
    if (GetInterrupt())
        return kActionInterruptible;
    CVisGame* pGame = Game();
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    if ((pGame != nullptr && pGame->GetGameOverCountdown() >= 1) || (pWorld != nullptr && pWorld->IsActionHeld()))
        return kActionDone;
    InsertAction(Piece(uint16_t(GetCurrentAction().GetActionId()), 0));
    CPoint ptWalk;
    ChooseRandomWalkPoint(ptWalk);
    InsertAction(CScriptAction(kActionMoveToPoint, ptWalk, -2, -1));
    return kActionDone;
}

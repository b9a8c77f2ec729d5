// Walking in file: the leader's action 88 hands the path of its coming walk
// to the group; each follower's action 89 walks to where the leader stood,
// then takes over the leader's path cut short by its place in the line.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "area/PathSearch.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "messages/CreatureMessages.h"

namespace {

constexpr uint16_t kActionWalkStraight = 90;
constexpr int32_t kFlagTakenOver = 0x10000000;
constexpr int32_t kCellsPerPlace = 3;
constexpr int32_t kFarFromStart2 = 512 * 512;
constexpr int32_t kGridLast = int32_t(kPathGridSize) - 1;

bool SameCell(const CPoint& a, const CPoint& b)
{
    return PixelToSearchCell(a) == PixelToSearchCell(b);
}

}  // namespace

int16_t CGameSprite::LeadFormationMove()
{
    const CScriptAction& action = GetCurrentAction();
    SetFormationHandOver(uint32_t(action.GetInt1()));
    InsertAction(CScriptAction(kActionMoveToPoint, action.GetDest(), 0, -1));
    return kActionDone;
}

CPoint CGameSprite::ShortenFollowPath(std::vector<uint32_t>& nodes, int32_t nPlace, bool& bFellShort)
{
    bFellShort = false;
    if (nodes.size() < 2) {
        // Nothing to walk along: the follower stays short at the one cell.
        bFellShort = true;
        return nodes.empty() ? CPoint(-1, -1) : SearchCellToPixel(PathNodeToCell(nodes.back()));
    }
    // A place below the first follows to the leader's own end.
    int64_t k = int64_t(kCellsPerPlace) * std::max(nPlace, 0);
    for (;;) {
        const CPoint A = PathNodeToCell(nodes.back()), B = PathNodeToCell(nodes[nodes.size() - 2]);
        const int64_t d = std::max(std::abs(A.x - B.x), std::abs(A.y - B.y));
        // A segment of no length (a direct route to the walker's own cell)
        // is short whatever the place, and gives no line to go beyond on.
        if (d == 0 || d < k) {
            if (nodes.size() > 3) {
                nodes.pop_back();
                k -= d;
                continue;
            }
            bFellShort = true;
            if (d == 0)
                return SearchCellToPixel(A);
            const int64_t nTimes = k / d + 1;
            const auto beyond = [&](int32_t a, int32_t b) {
                return int32_t(std::clamp<int64_t>(a - (int64_t(a) - b) * nTimes, 0, kGridLast));
            };
            return SearchCellToPixel(CPoint(beyond(A.x, B.x), beyond(A.y, B.y)));
        }
        if (d == k) {
            if (nodes.size() > 3)
                nodes.pop_back();
            return SearchCellToPixel(PathNodeToCell(nodes.back()));
        }
        // The end moves back along the segment by k cells of its length.
        const int64_t dx = B.x - A.x, dy = B.y - A.y;
        const int64_t e = std::llround(std::sqrt(double(dx * dx + dy * dy)));
        const CPoint moved(A.x + int32_t((dx * 1024 * k / e) >> 10), A.y + int32_t((dy * 1024 * k / e) >> 10));
        nodes.back() = uint32_t(PathNodeIndex(moved.x, moved.y));
        return SearchCellToPixel(moved);
    }
}

int16_t CGameSprite::FollowFormationPath()
{
    CScriptAction& action = GetCurrentAction();
    const CPoint L(action.GetInt2(), action.GetInt3Full());

    // The path is given up for a straight walk to the end point.
    const auto giveUp = [&]() {
        InsertAction(CScriptAction(kActionWalkStraight, action.GetDest(), 0, -1));
        return kActionDone;
    };

    if ((action.GetFlags() & kFlagTakenOver) == 0) {
        if (m_queuedPaths.empty())
            return kActionFailed;
        std::vector<uint32_t> nodes = std::move(m_queuedPaths.front());
        m_queuedPaths.erase(m_queuedPaths.begin());
        if (nodes.empty())
            return kActionFailed;
        if (GetTicksInAction() == 0) {
            bool bFellShort = false;
            const CPoint D = ShortenFollowPath(nodes, action.GetInt1(), bFellShort);
            action.SetDest(D.x, D.y);
            const CPoint& pos = GetPosition();
            const int32_t nToStart = DistanceSquared(pos, L);
            if (nToStart > kFarFromStart2 || DistanceSquared(pos, D) < nToStart || bFellShort)
                return giveUp();
        }
        const int16_t nWalk = MoveToPoint(L);
        if (nWalk == kActionFailed)
            return giveUp();
        if (nWalk != kActionDone) {
            // Still on the way to the leader's start: the path waits.
            m_queuedPaths.insert(m_queuedPaths.begin(), std::move(nodes));
            return kActionInterruptible;
        }
        action.SetFlags(action.GetFlags() | kFlagTakenOver);
        auto* pNodes = new uint32_t[nodes.size()];
        std::copy(nodes.begin(), nodes.end(), pNodes);
        SetPath(pNodes, uint32_t(nodes.size()));
    }

    if (SameCell(GetPosition(), action.GetDest()))
        return kActionDone;
    if (GetPath() == nullptr && GetTicksInAction() > 0)
        return giveUp();
    return kActionInterruptible;
}

// Clearing the way of a walker: standing creatures in the cell it steps into
// are set down on a neighbouring cell, tried first further along the
// walker's way and last back toward it; when none is free, the one in the
// way pushes in turn. A pushed creature remembers the cell it stood on and
// the per-tick update sets it back there once that cell is free.
//
// The search map's occupancy byte, shifted right by one, holds the standing
// (yielding) occupants in its low three bits and the moving ones above: a
// value above 7 means somebody walking is there, and nobody pushes into it.

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "game/ClassParts.h"

namespace {

constexpr uint8_t kEnemyAllyPushes = 30;   // up to this the party and its allies push while walking
constexpr int32_t kStatPushFlags = 190;    // bit 0x1: pushes whatever it is
constexpr int32_t kPushesAnyway = 0x1;
constexpr uint8_t kBumpWait = 5;           // updates before a pushed creature tries its cell again
constexpr int32_t kStandingMax = 7;        // standing occupants a cell counts at most
constexpr int kTrials = 8;                 // the neighbour slots 0..8 but the cell itself (4)
// A crowd with no free cell could ask each of its members to push the
// next without end: a chain stops this many pushes deep.
constexpr int32_t kMaxPushDepth = 8;

int32_t g_nPushDepth = 0;                  // nested pushes under way (game thread only)

int32_t Sign(int32_t n)
{
    return (n > 0) - (n < 0);
}

CPoint NeighbourCell(const CPoint& cell, uint8_t nSlot)
{
    return CPoint(cell.x + nSlot % 3 - 1, cell.y + nSlot / 3 - 1);
}

// Whether a creature of that walking table and footprint may stand on the
// cell; standing creatures count as in the way (bYieldingBlocks).
bool FitsOn(const CAreaSearchMap& map, const CPoint& cell, const uint8_t* pTable, uint8_t nSpace,
            int32_t bYieldingBlocks)
{
    uint16_t nTerrain = 0;
    return map.GetCostWithPersonalSpace(cell, pTable, nSpace, nTerrain, bYieldingBlocks) !=
           CAreaSearchMap::kBlockedCost;
}

}  // namespace

bool CGameSprite::CoversCell(const CPoint& cell) const
{
    const CPoint own = CAreaSearchMap::PixelToSearchCell(GetPosition());
    const int32_t h = GetPersonalSpace() / 2;
    const int32_t i = std::abs(cell.x - own.x), j = std::abs(cell.y - own.y);
    return i <= h && j <= h && i + j <= h + 1;
}

bool CGameSprite::PushAside(const CPoint& from, const CPoint& to)
{
    // The standing flag the footprint was last registered with stands for
    // the standing-still test: the update renews it before the walk.
    if (!IsYielding() && GetAIType().GetEnemyAlly() > kEnemyAllyPushes &&
        (m_pDerivedStats->GetStat(kStatPushFlags) & kPushesAnyway) == 0)
        return false;
    if (to == from)
        return true;
    CGameArea* pArea = GetArea();
    if (pArea == nullptr || g_nPushDepth >= kMaxPushDepth)
        return false;
    const CAreaSearchMap& map = pArea->GetSearchMap();
    const uint8_t nSpace = GetPersonalSpace();
    if (!FitsOn(map, to, WalkingTable(), nSpace, 0))
        return false;

    // Further along the way first, back toward the walker last.
    uint8_t order[kTrials] = {0, 1, 2, 3, 5, 6, 7, 8};
    const int32_t dx = Sign(to.x - from.x), dy = Sign(to.y - from.y);
    const auto nAhead = uint8_t((dx + 1) + 3 * (dy + 1)), nBack = uint8_t((1 - dx) + 3 * (1 - dy));
    std::swap(*std::find(order, order + kTrials, nAhead), order[0]);
    std::swap(*std::find(order, order + kTrials, nBack), order[kTrials - 1]);

    const int32_t r = (int32_t(nSpace) - 2) / 2;
    std::vector<int32_t> collected;
    bool bCollected = false;
    for (int32_t i = -r; i <= r; i++) {
        for (int32_t j = -r; j <= r; j++) {
            const CPoint cell(to.x + i, to.y + j);
            if (std::abs(i) + std::abs(j) > r + 1 || !map.Contains(cell.x, cell.y))
                continue;
            int32_t k = map.GetCellFlags(cell) >> 1;
            if (k > kStandingMax)
                return false;
            if (k == 0)
                continue;
            if (!bCollected) {
                const int32_t nRange = ((int32_t(nSpace) + 15) / 2) * CAreaSearchMap::kCellWidth;
                pArea->GetAllInRangeFromNode(GetListPosition(), CAreaSearchMap::CellCentre(to), CObjectSpecifier(),
                                             nRange, WalkingTable(), collected, false, 0);
                bCollected = true;
            }
            for (auto it = collected.begin(); it != collected.end() && k > 0;) {
                CGameSprite* pOther = class_parts::FindCreature(*it);
                // Never itself: its own footprint is lifted while it walks.
                if (pOther != nullptr && pOther != this && pOther->IsYielding() && pOther->m_bPushing == 0 &&
                    pOther->CoversCell(cell) && PushCreature(*pOther, to, order)) {
                    it = collected.erase(it);
                    k--;
                } else {
                    ++it;
                }
            }
            if (k > 0)
                return false;
        }
    }
    return true;
}

// One creature out of the way into the first neighbour of its cell that
// takes it, or, when none does, the first it can clear by pushing in turn.
bool CGameSprite::PushCreature(CGameSprite& other, const CPoint& to, const uint8_t* pOrder)
{
    const CAreaSearchMap& map = GetArea()->GetSearchMap();
    const CPoint home = CAreaSearchMap::PixelToSearchCell(other.GetPosition());
    const uint8_t nSpace = other.GetPersonalSpace();
    AddToSearchMap(to);
    other.RemoveFromSearchMap(home, other.GetAIType().GetEnemyAlly(), nSpace);
    bool bMoved = false;
    for (int n = 0; n < kTrials && !bMoved; n++) {
        const CPoint cell = NeighbourCell(home, pOrder[n]);
        if (FitsOn(map, cell, other.WalkingTable(), nSpace, 1)) {
            other.AddToSearchMap(home);
            other.SetFacing(other.GetDirectionTo(CAreaSearchMap::CellCentre(cell)));
            other.SetDownPushed(home, cell);
            bMoved = true;
        }
    }
    if (!bMoved) {
        m_bPushing = 1;
        g_nPushDepth++;
        for (int n = 0; n < kTrials && !bMoved; n++) {
            const CPoint cell = NeighbourCell(home, pOrder[n]);
            if (other.PushAside(home, cell)) {
                other.AddToSearchMap(home);
                other.SetDownPushed(home, cell);
                bMoved = true;
            }
        }
        g_nPushDepth--;
        m_bPushing = 0;
        if (!bMoved)
            other.AddToSearchMap(home);
    }
    RemoveFromSearchMap(to, GetAIType().GetEnemyAlly(), GetPersonalSpace());
    return bMoved;
}

// Set down at once on the cell's centre; a creature pushed again keeps the
// first cell it was pushed from as its home.
void CGameSprite::SetDownPushed(const CPoint& home, const CPoint& cell)
{
    const CPoint centre = CAreaSearchMap::CellCentre(cell);
    JumpToPoint(centre.x, centre.y, 1, 1, 0);
    if (m_nBumpWait == 0)
        m_ptBumpHome = home;
    m_nBumpWait = kBumpWait;
    SetSequence(kSeqWalk);
}

// The standing flag chooses the occupancy counter of its footprint: the
// footprint moves from one counter to the other. A pushed creature that
// starts moving forgets its home cell.
void CGameSprite::SetStandingStill(bool bStill)
{
    if (IsYielding() == bStill)
        return;
    if (!bStill && m_nBumpWait != 0) {
        SetSequence(7);
        SetBump(0, CPoint(-1, -1));
    }
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(GetPosition());
    const uint8_t nEnemyAlly = GetAIType().GetEnemyAlly();
    const uint8_t nSpace = GetPersonalSpace();
    RemoveFromSearchMap(cell, nEnemyAlly, nSpace, m_bStandingStill);
    m_bStandingStill = bStill ? 1 : 0;
    AddToSearchMap(cell, nEnemyAlly, nSpace, m_bStandingStill, 1);
}

#include "area/SearchMap.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"

namespace {

// Calls f(x, y) for the cells of a footprint of radius r round (cx, cy)
// whose |dx| + |dy| is at most nReach, inside a map of that size, dx outer.
template <typename F>
bool ForFootprint(int32_t cx, int32_t cy, int32_t r, int32_t nReach, int32_t nWidth, int32_t nHeight, F&& f)
{
    for (int32_t dx = -r; dx <= r; dx++) {
        for (int32_t dy = -r; dy <= r; dy++) {
            int32_t x = cx + dx, y = cy + dy;
            if (std::abs(dx) + std::abs(dy) > nReach || x < 0 || y < 0 || x >= nWidth || y >= nHeight)
                continue;
            if (!f(x, y))
                return false;
        }
    }
    return true;
}

int32_t OccupancyRadius(uint8_t nPersonalSpace) { return (int32_t(nPersonalSpace) - 1) / 2; }
int32_t OccupancyReach(uint8_t nPersonalSpace) { return nPersonalSpace / 2 + 1; }
// Truncated toward zero: a personal space 1 keeps the centre, 0 no cell.
int32_t ClearanceRadius(uint8_t nPersonalSpace) { return (int32_t(nPersonalSpace) - 2) / 2; }

bool IsCentreInRange(int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < CAreaSearchMap::kMaxCells && y < CAreaSearchMap::kMaxCells;
}

// One occupant more or less of a kind within its mask, held in 0..7.
uint8_t StepCount(uint8_t nFlags, uint8_t nMask, uint8_t nUnit, int32_t nStep)
{
    int32_t nCount = std::clamp((nFlags & nMask) / nUnit + nStep, 0, 7);
    return uint8_t((nFlags & ~nMask) | (nCount * nUnit));
}

// Offsets searched at ring radius r toward a direction.
struct CRingBox {
    int32_t dxLow, dxHigh, dyLow, dyHigh;
};

CRingBox RingBox(int16_t nDirection, int32_t r)
{
    switch (nDirection) {
    case 0: return {-r, r, 0, r};
    case 2: return {-r, 0, 0, r};
    case 4: return {-r, 0, -r, r};
    case 6: return {-r, 0, -r, 0};
    case 8: return {-r, r, -r, 0};
    case 10: return {0, r, -r, 0};
    case 12: return {0, r, -r, r};
    case 14: return {0, r, 0, r};
    default: return {-r, r, -r, r};
    }
}

bool IsHalfRingDirection(int16_t nDirection) { return nDirection >= 0 && nDirection <= 14 && nDirection % 2 == 0; }

}  // namespace

CAreaSearchMap::~CAreaSearchMap() = default;

void CAreaSearchMap::Load(CGameArea* pArea, const CString& strName)
{
    Unload();
    m_name = strName;
    SetResRef(m_name);
    ReadBitmap(pArea);
}

void CAreaSearchMap::LoadFromRes(CGameArea* pArea, CRes* pRes)
{
    Unload();
    m_name = CResRef();
    SetResRef(CResRef());  // a later Load by name links its resource again
    SetRes(pRes);
    ReadBitmap(pArea);
}

void CAreaSearchMap::ReadBitmap(CGameArea* pArea)
{
    m_pArea = pArea;
    const CString strName = m_name.GetResRefStr();
    m_nBitCount = GetBitCount();
    CSize size;
    if (!GetImageDimensions(size) || size.cx <= 0 || size.cy <= 0)
        return;
    if (m_nBitCount != 4 && m_nBitCount != 8) {
        SDL_Log("Search map %s: %u bits per pixel, not 4 or 8; no terrain", static_cast<const char*>(strName),
                unsigned(m_nBitCount));
        return;
    }
    if (size.cx > kMaxCells || size.cy > kMaxCells)
        SDL_Log("Search map %s: %d x %d cells cut to at most %d x %d", static_cast<const char*>(strName), size.cx,
                size.cy, kMaxCells, kMaxCells);
    m_nWidth = std::min(size.cx, kMaxCells);
    m_nHeight = std::min(size.cy, kMaxCells);
    m_bScaled = m_nBitCount == 8 ? 1 : 0;
    // The pixels are read once: every cost asks for them many times.
    m_pixels.resize(size_t(m_nWidth) * size_t(m_nHeight));
    for (int32_t y = 0; y < m_nHeight; y++)
        for (int32_t x = 0; x < m_nWidth; x++)
            m_pixels[size_t(y) * size_t(m_nWidth) + size_t(x)] = GetPixelValue(x, y);
    m_flags.assign(m_pixels.size(), 0);
}

void CAreaSearchMap::Unload()
{
    m_flags.clear();
    m_flags.shrink_to_fit();
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_nWidth = m_nHeight = 0;
    m_pSearchCopy = nullptr;
    m_pCostTable = nullptr;
}

uint8_t CAreaSearchMap::GetTerrainCode(const CPoint& cell) const
{
    if (!Contains(cell.x, cell.y))
        return 0;
    uint8_t nPixel = m_pixels[size_t(GetCellIndex(cell))];
    return m_bScaled ? uint8_t(nPixel >> 4) : uint8_t(nPixel & 15);
}

uint8_t CAreaSearchMap::GetCellFlags(const CPoint& cell) const
{
    return Contains(cell.x, cell.y) ? m_flags[size_t(GetCellIndex(cell))] : 0;
}

bool CAreaSearchMap::IsTerrainHugging() const
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr && pGame->GetOptions().m_bTerrainHugging != 0;
}

uint8_t CAreaSearchMap::BaseCost(int32_t x, int32_t y, const uint8_t* pCosts, uint16_t& nTerrain, bool bScale) const
{
    uint8_t nPixel = Contains(x, y) ? m_pixels[size_t(y) * size_t(m_nWidth) + size_t(x)] : 0;
    nTerrain = m_bScaled ? uint8_t(nPixel >> 4) : uint8_t(nPixel & 15);
    uint8_t nCost = pCosts[nTerrain];
    if (bScale && m_bScaled && nCost < kBlockedCost && IsTerrainHugging())
        nCost = uint8_t(std::min<int32_t>(nCost * ((nPixel & 15) + 2) / 2, kMaxCost));
    return nCost;
}

uint8_t CAreaSearchMap::GetCost(const CPoint& cell, const uint8_t* pCosts, uint16_t& nTerrain,
                                uint8_t bDoorAsWalk) const
{
    uint8_t nCost = BaseCost(cell.x, cell.y, pCosts, nTerrain, false);
    if (nCost == kBlockedCost)
        return kBlockedCost;
    uint8_t nFlags = GetCellFlags(cell);
    if ((nFlags & kDoorMark) != 0) {
        nTerrain = bDoorAsWalk != 0 ? kTerrainWalk : kTerrainDoor;
        return pCosts[nTerrain];
    }
    if ((nFlags & kWalkMark) != 0) {
        nTerrain = kTerrainWalk;
        return pCosts[kTerrainWalk];
    }
    return nCost;
}

uint8_t CAreaSearchMap::FirstMark(const uint8_t* pFlags, int32_t cx, int32_t cy, const uint8_t* pCosts,
                                  uint8_t nPersonalSpace, int32_t bYieldingBlocks) const
{
    uint8_t nMark = 0;
    int32_t r = ClearanceRadius(nPersonalSpace);
    ForFootprint(cx, cy, r, r + 1, m_nWidth, m_nHeight, [&](int32_t x, int32_t y) {
        uint8_t nFlags = pFlags[size_t(y) * size_t(m_nWidth) + size_t(x)];
        if ((nFlags & kDoorMark) != 0)
            nMark = pCosts[kTerrainDoor];
        else if ((nFlags & (kWalkMark | kBlockingMask)) != 0 || (bYieldingBlocks != 0 && (nFlags & kYieldingMask) != 0))
            nMark = pCosts[kTerrainWalk];
        else
            return true;
        return false;
    });
    return nMark;
}

uint8_t CAreaSearchMap::IsPathClear(const CPoint& cell, const uint8_t* pCosts, uint8_t nPersonalSpace,
                                    int32_t bYieldingBlocks) const
{
    return FirstMark(m_flags.data(), cell.x, cell.y, pCosts, nPersonalSpace, bYieldingBlocks);
}

uint8_t CAreaSearchMap::GetCostWithPersonalSpace(const CPoint& cell, const uint8_t* pCosts, uint8_t nPersonalSpace,
                                                 uint16_t& nTerrain, int32_t bYieldingBlocks) const
{
    uint8_t nCentre = BaseCost(cell.x, cell.y, pCosts, nTerrain, true);
    if (nCentre == kBlockedCost)
        return kBlockedCost;
    int32_t r = ClearanceRadius(nPersonalSpace);
    uint16_t nOther = 0;
    bool bOpen = ForFootprint(cell.x, cell.y, r, r + 1, m_nWidth, m_nHeight, [&](int32_t x, int32_t y) {
        return BaseCost(x, y, pCosts, nOther, false) != kBlockedCost;
    });
    if (!bOpen)
        return kBlockedCost;
    uint8_t nMark = IsPathClear(cell, pCosts, nPersonalSpace, bYieldingBlocks);
    return nMark != 0 ? nMark : nCentre;
}

bool CAreaSearchMap::IsFootprintOpen(const CPoint& cell, const uint8_t* pCosts, uint8_t nPersonalSpace) const
{
    uint16_t nTerrain = 0;
    if (GetCost(cell, pCosts, nTerrain, 0) == kBlockedCost)
        return false;
    const int32_t r = ClearanceRadius(nPersonalSpace);
    return ForFootprint(cell.x, cell.y, r, r + 1, m_nWidth, m_nHeight, [&](int32_t x, int32_t y) {
        return GetCost(CPoint{x, y}, pCosts, nTerrain, 0) != kBlockedCost;
    });
}

uint8_t CAreaSearchMap::GetBlockingLevel(uint16_t nTerrain)
{
    switch (nTerrain) {
    case 0: return 1;
    case 10: return 2;
    case 13: return 3;
    default: return 0;
    }
}

void CAreaSearchMap::StepOccupants(uint8_t* pFlags, int32_t cx, int32_t cy, uint8_t nPersonalSpace,
                                   int32_t bYielding, int32_t nStep) const
{
    if (pFlags == nullptr || !IsCentreInRange(cx, cy))
        return;
    const uint8_t nMask = bYielding != 0 ? kYieldingMask : kBlockingMask;
    const uint8_t nUnit = bYielding != 0 ? kYieldingStep : kBlockingStep;
    ForFootprint(cx, cy, OccupancyRadius(nPersonalSpace), OccupancyReach(nPersonalSpace), m_nWidth, m_nHeight,
                 [&](int32_t x, int32_t y) {
                     uint8_t& nFlags = pFlags[size_t(y) * size_t(m_nWidth) + size_t(x)];
                     nFlags = StepCount(nFlags, nMask, nUnit, nStep);
                     return true;
                 });
}

void CAreaSearchMap::AddObject(const CPoint& cell, uint8_t nEnemyAlly, uint8_t nPersonalSpace, int32_t bYielding)
{
    (void)nEnemyAlly;
    StepOccupants(m_flags.data(), cell.x, cell.y, nPersonalSpace, bYielding, 1);
}

void CAreaSearchMap::RemoveObject(const CPoint& cell, uint8_t nEnemyAlly, uint8_t nPersonalSpace, int32_t bYielding)
{
    (void)nEnemyAlly;
    StepOccupants(m_flags.data(), cell.x, cell.y, nPersonalSpace, bYielding, -1);
}

void CAreaSearchMap::MarkCells(const CPoint* pCells, uint16_t nCount, int32_t bWalkOnly)
{
    const uint8_t nMark = bWalkOnly != 0 ? kWalkMark : kDoorMark;
    for (uint16_t i = 0; i < nCount; i++)
        if (Contains(pCells[i].x, pCells[i].y))
            m_flags[size_t(GetCellIndex(pCells[i]))] |= nMark;
}

void CAreaSearchMap::MarkDoorCells(const CPoint* pCells, uint16_t nCount, int32_t bWalkOnly)
{
    const uint8_t nMark = bWalkOnly != 0 ? kWalkMark : kDoorMark;
    for (uint16_t i = 0; i < nCount; i++)
        if (Contains(pCells[i].x, pCells[i].y))
            m_flags[size_t(GetCellIndex(pCells[i]))] &= uint8_t(~nMark);
    if (bWalkOnly != 0)
        return;
    // An opened door lets the party see further: each member looks again.
    CGameArea::RefreshPartySight();
}

bool CAreaSearchMap::AreCellsFree(const CPoint* pCells, uint16_t nCount) const
{
    for (uint16_t i = 0; i < nCount; i++)
        if ((GetCellFlags(pCells[i]) & (kYieldingMask | kBlockingMask)) != 0)
            return false;
    return true;
}

void CAreaSearchMap::SetCostTable(const uint8_t* pCosts, uint8_t* pCopy, uint8_t nEnemyAlly, uint8_t nPersonalSpace)
{
    m_pCostTable = pCosts;
    m_pSearchCopy = pCopy;
    m_nSearcherEnemyAlly = nEnemyAlly;
    m_nSearcherPersonalSpace = nPersonalSpace;
    if (pCopy != nullptr && !m_flags.empty())
        memcpy(pCopy, m_flags.data(), m_flags.size());
}

uint8_t CAreaSearchMap::IsReachable(CPoint cell, int32_t bYieldingPassable) const
{
    const uint8_t* pCosts = m_pCostTable;
    if (pCosts == nullptr)
        return kBlockedCost;
    if (m_nSearcherEnemyAlly <= 15) {
        // The party and its allies walk only where they have been.
        if (m_pArea == nullptr)
            return kBlockedCost;
        const CAreaVisibility& vis = m_pArea->GetVisibility();
        int32_t nCell = vis.PointToCell(CPoint{cell.x * kCellWidth, cell.y * kCellHeight});
        if (!CAreaVisibility::IsTileExplored(vis.GetCellValue(nCell)))
            return kBlockedCost;
    }
    uint16_t nTerrain = 0;
    const uint8_t nCentre = BaseCost(cell.x, cell.y, pCosts, nTerrain, true);
    if (nCentre == kBlockedCost)
        return kBlockedCost;
    const uint8_t* pFlags = m_pSearchCopy != nullptr ? m_pSearchCopy : m_flags.data();
    int32_t nTotal = nCentre;
    bool bStopped = false;  // a footprint cell ended the test with nStop
    uint8_t nStop = 0;
    int32_t r = ClearanceRadius(m_nSearcherPersonalSpace);
    ForFootprint(cell.x, cell.y, r, r + 1, m_nWidth, m_nHeight, [&](int32_t x, int32_t y) {
        uint16_t nOther = 0;
        if (BaseCost(x, y, pCosts, nOther, false) == kBlockedCost) {
            nStop = kBlockedCost, bStopped = true;
            return false;
        }
        uint8_t nFlags = pFlags[size_t(y) * size_t(m_nWidth) + size_t(x)];
        if ((nFlags & kDoorMark) != 0) {
            nStop = pCosts[kTerrainDoor], bStopped = true;
            return false;
        }
        if ((nFlags & (kWalkMark | kBlockingMask)) != 0 || ((nFlags & kYieldingMask) != 0 && bYieldingPassable == 0)) {
            nStop = pCosts[kTerrainWalk], bStopped = true;
            return false;
        }
        nTotal += (nFlags & kYieldingMask) / kYieldingStep * 10 * nCentre;
        return true;
    });
    if (bStopped)
        return nStop;
    return uint8_t(std::min<int32_t>(nTotal, kMaxCost));
}

void CAreaSearchMap::RemoveObjectFromCopy(int32_t x, int32_t y, uint8_t nPersonalSpace, int32_t bYielding)
{
    if (nPersonalSpace == 0)
        return;
    StepOccupants(m_pSearchCopy, x, y, nPersonalSpace, bYielding, -1);
}

void CAreaSearchMap::AddCornersToCopy(int32_t x, int32_t y, uint8_t nPersonalSpace, int32_t bYielding)
{
    if (m_pSearchCopy == nullptr || !IsCentreInRange(x, y))
        return;
    const int32_t r = OccupancyRadius(nPersonalSpace);
    const uint8_t nMask = bYielding != 0 ? kYieldingMask : kBlockingMask;
    const uint8_t nUnit = bYielding != 0 ? kYieldingStep : kBlockingStep;
    auto add = [&](int32_t cx, int32_t cy) {
        if (Contains(cx, cy)) {
            uint8_t& nFlags = m_pSearchCopy[size_t(cy) * size_t(m_nWidth) + size_t(cx)];
            nFlags = StepCount(nFlags, nMask, nUnit, 1);
        }
    };
    for (int32_t cx : {x - r, x + r}) {
        if (cx == x - r ? cx < 0 : cx >= m_nWidth)
            continue;
        if (y - r >= 0)
            add(cx, y - r);
        if (y + r < m_nHeight)
            add(cx, y + r);
    }
}

bool CAreaSearchMap::SearchRings(CPoint& out, int32_t x, int32_t y, const uint8_t* pCosts, uint8_t nPersonalSpace,
                                 int16_t nDirection) const
{
    auto fits = [&](int32_t cx, int32_t cy) {
        if (!Contains(cx, cy))
            return false;
        uint16_t nTerrain = 0;
        if (GetCostWithPersonalSpace(CPoint{cx, cy}, pCosts, nPersonalSpace, nTerrain, 1) == kBlockedCost)
            return false;
        out = CPoint{cx, cy};
        return true;
    };
    for (int32_t r = 0; r < m_nWidth && r < m_nHeight; r++) {
        const CRingBox box = RingBox(nDirection, r);
        for (int32_t dy = box.dyLow; dy <= box.dyHigh; dy++) {
            if (y + dy < 0 || y + dy >= m_nHeight)
                continue;
            if (dy == box.dyLow || dy == box.dyHigh) {
                for (int32_t dx = box.dxLow; dx <= box.dxHigh; dx++)
                    if (fits(x + dx, y + dy))
                        return true;
            } else if (fits(x + box.dxLow, y + dy) || (box.dxHigh != box.dxLow && fits(x + box.dxHigh, y + dy))) {
                return true;
            }
        }
    }
    return false;
}

CPoint& CAreaSearchMap::FindNearestOpenPoint(CPoint& out, int32_t x, int32_t y, const uint8_t* pCosts,
                                             uint8_t nPersonalSpace, int16_t nDirection) const
{
    if (SearchRings(out, x, y, pCosts, nPersonalSpace, nDirection))
        return out;
    if (IsHalfRingDirection(nDirection) && SearchRings(out, x, y, pCosts, nPersonalSpace, -1))
        return out;
    out = CPoint{x, y};
    return out;
}

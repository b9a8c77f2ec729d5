// The searches creatures, effects and projectiles make beyond the nearest
// object: the objects round a list node, in a polygon or a rectangle, the
// back list with its own flags, the travel regions; and the light and
// height offset at a point from the area's light maps.
#include "area/GameArea.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>

#include "area/AreaObjects.h"
#include "area/AreaSearchInt.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "script/ObjectPattern.h"
#include "video/VidBitmap.h"
#include "video/VidPolygon.h"

using namespace AreaSearch;

namespace {

constexpr uint32_t kStateDead = 0x800;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kModeUnlit = 2;
constexpr uint8_t kListKindUnlit = 2;

// Terrain costs for sight by terrain code: walls (0, 10, 13) block.
constexpr uint8_t kSightTerrain[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};

// Creatures count while alive and active.
bool CountsAsLive(const CGameObject& object)
{
    if (object.GetObjectType() != CGameObject::kTypeSprite)
        return true;
    const auto& sprite = static_cast<const CGameSprite&>(object);
    return sprite.IsAlive() && sprite.GetActivityFlagB();
}

bool InRect(const CRect& r, const CPoint& pt)
{
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

// 0x00RRGGBB as a bitmap's colour table holds it, to 0x00BBGGRR.
uint32_t ToBgr(uint32_t rgb)
{
    return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

// Floor division, for offsets left of or above the first cell centre.
}  // namespace

// ---- Searches ----

void CGameArea::GetAllInRangeFromNode(POSITION node, const CPoint& pt, const CObjectSpecifier& type, int32_t nRange,
                                      const uint8_t* pTerrainTable, std::vector<int32_t>& ids, bool bLineOfSight,
                                      int32_t nMatchMode)
{
    const CObjectIdList& list = m_liveLists[kListFront];
    auto visit = [&](intptr_t nEntry) {
        const int32_t nId = int32_t(nEntry);
        const CGameObject* pObject = ResolveIn(nId, this);
        if (pObject == nullptr || !InRange(pt, pObject->GetPosition(), nRange) || !CountsAsLive(*pObject))
            return;
        if (!pObject->GetAIType().Matches(type, false, false, nMatchMode != 0))
            return;
        if (bLineOfSight && !HasLineOfSight(pt, pObject->GetPosition(), pTerrainTable, false, nRange))
            return;
        ids.push_back(nId);
    };
    if (node == nullptr) {
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            visit(list.GetNext(pos));
        return;
    }
    POSITION back = node;
    POSITION ahead = node;
    visit(list.GetPrev(back));
    (void)list.GetNext(ahead);
    while (back != nullptr || ahead != nullptr) {
        if (back != nullptr)
            visit(list.GetPrev(back));
        if (ahead != nullptr)
            visit(list.GetNext(ahead));
    }
}

void CGameArea::GetAllInPolygon(const CRect& rBounds, const CPoint* pVertices, int16_t nVertices,
                                const CObjectSpecifier& type, const uint8_t* pTerrainTable, std::vector<int32_t>& ids)
{
    (void)pTerrainTable;
    if (pVertices == nullptr || nVertices <= 0)
        return;
    const CObjectIdList& list = m_liveLists[kListFront];
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const int32_t nId = int32_t(list.GetNext(pos));
        const CGameObject* pObject = ResolveIn(nId, this);
        if (pObject == nullptr || !CountsAsLive(*pObject))
            continue;
        const CPoint at = pObject->GetPosition();
        // The bounds are inclusive like the polygon's edges.
        if (at.x < rBounds.left || at.x > rBounds.right || at.y < rBounds.top || at.y > rBounds.bottom)
            continue;
        if (CVidPolygon::IsPointInside(pVertices, nVertices, at) && pObject->GetAIType().Matches(type, false, false, false))
            ids.push_back(nId);
    }
}

namespace {

void AllInRect(const CGameArea& area, uint8_t nList, const CRect& r, std::vector<int32_t>& ids)
{
    const CGameArea::CObjectIdList& list = area.GetLiveList(nList);
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const int32_t nId = int32_t(list.GetNext(pos));
        if (const CGameObject* pObject = ResolveIn(nId, &area); pObject != nullptr && InRect(r, pObject->GetPosition()))
            ids.push_back(nId);
    }
}

}  // namespace

void CGameArea::GetAllInRange(const CRect& r, std::vector<int32_t>& ids) const
{
    AllInRect(*this, kListFront, r, ids);
}

void CGameArea::GetAllInRangeBack(const CRect& r, std::vector<int32_t>& ids) const
{
    AllInRect(*this, kListBack, r, ids);
}

void CGameArea::GetAllInRangeBack(const CPoint& pt, const CObjectSpecifier& type, int32_t nRange,
                                  const uint8_t* pTerrainTable, std::vector<int32_t>& ids, bool bLineOfSight,
                                  bool bIncludeDead, int32_t nMatchMode)
{
    const CObjectIdList& list = m_liveLists[kListBack];
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const int32_t nId = int32_t(list.GetNext(pos));
        const CGameObject* pObject = ResolveIn(nId, this);
        if (pObject == nullptr || !InRange(pt, pObject->GetPosition(), nRange))
            continue;
        if (!bIncludeDead && pObject->GetObjectType() == CGameObject::kTypeSprite &&
            (static_cast<const CGameSprite*>(pObject)->GetStateFlags() & kStateDead) != 0)
            continue;
        if (!pObject->GetAIType().Matches(type, false, false, nMatchMode != 0))
            continue;
        if (bLineOfSight && !HasLineOfSight(pt, pObject->GetPosition(), pTerrainTable, false, nRange))
            continue;
        ids.push_back(nId);
    }
}

int32_t CGameArea::GetNearestTravelRegion(int32_t nSourceId, int32_t nRange, const uint8_t* pTerrainTable,
                                          bool bExplored, bool bLineOfSight)
{
    const CGameObject* pSource = Resolve(nSourceId);
    if (pSource == nullptr)
        return -1;
    const CPoint from = pSource->GetPosition();
    int32_t nFound = -1;
    int64_t nBest = INT64_MAX;
    for (const auto& pRegion : m_regions) {
        const CPoint at = pRegion->GetPosition();
        if (pRegion->m_nKind != CGameTrigger::kKindTravel || pRegion->GetArea() != this || !InRange(from, at, nRange))
            continue;
        const int64_t nDistance = Distance2(from, at);
        if (nDistance >= nBest)
            continue;
        if (bExplored && !CAreaVisibility::IsTileExplored(m_pVisibility->GetCellValue(m_pVisibility->PointToCell(at))))
            continue;
        if (bLineOfSight && !HasLineOfSight(from, at, pTerrainTable, false, nRange))
            continue;
        nBest = nDistance;
        nFound = pRegion->GetId();
    }
    return nFound;
}

int32_t CGameArea::FindNearestTravelRegion(const CPoint& pt, const CString& strArea) const
{
    int32_t nFound = -1;
    int64_t nBest = INT64_MAX;
    for (const auto& pRegion : m_regions) {
        if (pRegion->m_nKind != CGameTrigger::kKindTravel || pRegion->GetArea() != this ||
            strcasecmp(pRegion->m_destinationArea.GetResRefStr(), strArea) != 0)
            continue;
        const int64_t nDistance = Distance2(pt, pRegion->GetPosition());
        if (nDistance < nBest) {
            nBest = nDistance;
            nFound = pRegion->GetId();
        }
    }
    return nFound;
}

const uint8_t* CGameArea::GetSightTerrainTable() const
{
    return kSightTerrain;
}

// ---- Light ----

void CGameArea::BindLightMaps()
{
    for (int i = 0; i < 2; i++) {
        m_pLightMap[i].reset();
        if (m_lightMapName[i].IsEmpty())
            continue;
        auto pMap = std::make_unique<CVidBitmap>(m_lightMapName[i]);
        pMap->m_nBitCount = pMap->GetBitCount();
        CSize size;
        if ((pMap->m_nBitCount != 4 && pMap->m_nBitCount != 8) || !pMap->GetImageDimensions(size) || size.cx <= 0 ||
            size.cy <= 0) {
            SDL_Log("Area %s: light map %s missing or not of 4 or 8 bits; the area is lit white",
                    static_cast<const char*>(m_resRef.GetResRefStr()),
                    static_cast<const char*>(m_lightMapName[i].GetResRefStr()));
            continue;
        }
        m_pLightMap[i] = std::move(pMap);
    }
}

namespace {

// The light map read at a cell, the cell kept on the map.
struct CLightCell {
    const CVidBitmap& m_map;
    CSize m_size;
    CPoint Clamp(int32_t x, int32_t y) const
    {
        return CPoint(std::clamp(x, 0, int32_t(m_size.cx) - 1), std::clamp(y, 0, int32_t(m_size.cy) - 1));
    }
    uint32_t Colour(int32_t x, int32_t y) const
    {
        const CPoint cell = Clamp(x, y);
        uint32_t nColour = 0;
        return m_map.GetPixelColor(nColour, cell.x, cell.y) ? ToBgr(nColour) : kWhite;
    }
};

}  // namespace

namespace {

// The bilinear mix of a light map's colours of the four cells round the
// point, weighted by the point's distance from their centres.
uint32_t MixLightCells(const CVidBitmap& map, const CSize& size, const CPoint& pt)
{
    const CLightCell cells{map, size};
    // Offsets from the centre of the cell up and left of the point.
    const int32_t u = pt.x - CAreaSearchMap::kCellWidth / 2;
    const int32_t v = pt.y - CAreaSearchMap::kCellHeight / 2;
    const int32_t cx = FloorDiv(u, CAreaSearchMap::kCellWidth);
    const int32_t cy = FloorDiv(v, CAreaSearchMap::kCellHeight);
    const int32_t fx = u - cx * CAreaSearchMap::kCellWidth;
    const int32_t fy = v - cy * CAreaSearchMap::kCellHeight;
    const uint32_t c[4] = {cells.Colour(cx, cy), cells.Colour(cx + 1, cy), cells.Colour(cx, cy + 1),
                           cells.Colour(cx + 1, cy + 1)};
    const int32_t w[4] = {(CAreaSearchMap::kCellWidth - fx) * (CAreaSearchMap::kCellHeight - fy),
                          fx * (CAreaSearchMap::kCellHeight - fy), (CAreaSearchMap::kCellWidth - fx) * fy, fx * fy};
    uint32_t nResult = 0;
    for (int nShift = 0; nShift < 24; nShift += 8) {
        int32_t nSum = 0;
        for (int k = 0; k < 4; k++)
            nSum += int32_t(c[k] >> nShift & 0xFF) * w[k];
        nResult |= uint32_t(nSum / (CAreaSearchMap::kCellWidth * CAreaSearchMap::kCellHeight)) << nShift;
    }
    return nResult;
}

// The light of one map at the point; white without the map.
uint32_t LightOfMap(const CVidBitmap* pMap, const CPoint& pt)
{
    CSize size;
    if (pMap == nullptr || !pMap->GetImageDimensions(size))
        return kWhite;
    return MixLightCells(*pMap, size, pt);
}

}  // namespace

uint32_t CGameArea::GetLightColour(const CPoint& pt, int32_t nMode) const
{
    if (nMode == kModeUnlit || pt.x < 0 || pt.y < 0 || pt.x >= m_nWidth || pt.y >= m_nHeight)
        return kWhite;
    // Most areas have no light map: their white is answered without a call.
    const uint32_t nDay = m_pLightMap[0] != nullptr ? LightOfMap(m_pLightMap[0].get(), pt) : kWhite;
    // Only an extended-night area has its night lit by the night map; the
    // view's blend weight (255 day, 0 night) carries it through dawn and
    // dusk, and its ends give either map unmixed.
    if ((m_nAreaType & kTypeExtendedNight) == 0 || m_pLightMap[1] == nullptr)
        return nDay;
    const uint8_t nWeight = m_view.GetLightMapBlend();
    if (nWeight == 255)
        return nDay;
    const uint32_t nNight = LightOfMap(m_pLightMap[1].get(), pt);
    return nWeight == 0 ? nNight : BlendColor(nDay, nNight, nWeight);
}

int32_t CGameArea::GetLightModifier(const CPoint& pt, uint8_t nListKind) const
{
    // The offsets are the area's heights: the day map's indices, whatever
    // lights the area now.
    const CVidBitmap* pMap = m_pLightMap[0].get();
    CSize size;
    if (nListKind == kListKindUnlit || pMap == nullptr || !pMap->GetImageDimensions(size) || pt.x < 0 || pt.y < 0 ||
        pt.x >= m_nWidth || pt.y >= m_nHeight)
        return 0;
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(pt);
    const CPoint at = CLightCell{*pMap, size}.Clamp(cell.x, cell.y);
    int32_t nModifier = 8 - int32_t(pMap->GetPixelValue(at.x, at.y));
    if (nListKind == kListFront && m_pSearchMap->Contains(cell.x, cell.y) &&
        m_pSearchMap->GetPixelValue(cell.x, cell.y) > 15)
        nModifier -= 7;
    return std::clamp(nModifier, -7, 7);
}

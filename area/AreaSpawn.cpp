// Creatures that spawn points and rest interruptions bring into an area:
// built from their resource as the area's own actors are, set down on the
// nearest open cells and counted as spawned.
//
// Counts come from area files: a spawn point makes at most the ten
// creatures its record names, whatever its count says, and a rest
// interruption stops at the first creature the object table refuses.
#include "area/AreaObjects.h"

#include <SDL.h>

#include <algorithm>
#include <climits>

#include "app/OstrelMesoth.h"
#include "area/AreaSearchInt.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/CreatureResource.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "resource/Res.h"

namespace {

constexpr int16_t kAnyDirection = -1;

CPoint CellCentre(const CPoint& cell)
{
    return CPoint(cell.x * CAreaSearchMap::kCellWidth + CAreaSearchMap::kCellWidth / 2,
                  cell.y * CAreaSearchMap::kCellHeight + CAreaSearchMap::kCellHeight / 2);
}

}  // namespace

CGameSprite* CGameArea::SpawnCreature(const CResRef& resRef, const CPoint& pt, uint32_t nLifetime, bool& bRefused,
                                      uint16_t nMoveRestriction, uint16_t nMoveToObjectRestriction)
{
    bRefused = false;
    const CString strName = resRef.GetResRefStr();
    if (resRef.IsEmpty() || !ResourceExists(resRef, RES_TYPE_CRE)) {
        SDL_Log("Area %s: no creature %s to spawn", static_cast<const char*>(m_resRef.GetResRefStr()),
                static_cast<const char*>(strName));
        return nullptr;
    }
    CCreaturePlacement placement;
    placement.m_bSpawned = 1;
    if (nLifetime != 0)
        placement.m_nExpiryTime = int32_t(std::min<uint64_t>(
            uint64_t(AreaSearch::GameTime()) + uint64_t(nLifetime) * CTimerWorld::kTicksPerSecond, INT32_MAX));
    placement.m_nMoveRestriction = nMoveRestriction;
    placement.m_nMoveToObjectRestriction = nMoveToObjectRestriction;
    placement.m_nDestX = pt.x, placement.m_nDestY = pt.y;
    CGameSprite* pSprite = AdoptActor(BuildCreatureFromResource(strName, placement));
    if (pSprite == nullptr) {
        // The record was there: what failed is its build or its object id.
        bRefused = true;
        SDL_Log("Area %s: creature %s refused", static_cast<const char*>(m_resRef.GetResRefStr()),
                static_cast<const char*>(strName));
        return nullptr;
    }
    // The walking table: a cell with someone on it counts as taken.
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(pt);
    CPoint found = cell;
    m_pSearchMap->FindNearestOpenPoint(found, cell.x, cell.y, pSprite->GetTerrainTable(),
                                       pSprite->GetPersonalSpace(), kAnyDirection);
    // Its entry puts it on the search map and counts it among the spawned.
    pSprite->AddToArea(this, CellCentre(found), 0, kListFront);
    AddNamedObject(pSprite->GetScriptName(), pSprite->GetId());
    return pSprite;
}

int32_t CGameSpawnPoint::Spawn(const CPoint& pt, uint32_t nFlag)
{
    (void)nFlag;
    m_ptLastSpawn = pt, m_nSpawns++;
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return 0;
    int32_t nMade = 0;
    const int nCount = std::min<int>(m_nCreatureCount, kCreatures);
    for (int i = 0; i < nCount; i++) {
        bool bRefused = false;
        if (pArea->SpawnCreature(m_creatures[i], pt, m_nLifetime, bRefused, m_nMoveRestriction,
                                 m_nMoveToObjectRestriction) != nullptr)
            nMade++;
        else if (bRefused)
            break;
    }
    return nMade;
}

// The quick area moves of a creature: out of the area it stands in and into
// another at the open cell nearest to the point, or listed with the game
// until that area loads, and through a travel region to its entrance. The
// move with the loading screen, the session's permission and the familiars
// is MoveBetweenAreas (creature/SpriteAreaLeave.cpp).
#include "app/OstrelMesoth.h"
#include "animation/CreatureAnimation.h"
#include "area/AreaMoveList.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"

void CGameSprite::TransferToArea(CGameArea* pArea, const CPoint& pt, uint16_t nFacing)
{
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(pt);
    CPoint found = cell;
    pArea->GetSearchMap().FindNearestOpenPoint(found, cell.x, cell.y, GetTerrainTable(), GetPersonalSpace(),
                                               int16_t(nFacing));
    const CPoint centre(found.x * CAreaSearchMap::kCellWidth + CAreaSearchMap::kCellWidth / 2,
                        found.y * CAreaSearchMap::kCellHeight + CAreaSearchMap::kCellHeight / 2);
    if (GetArea() != nullptr)
        LeaveAreaForMove();
    AddToArea(pArea, centre, 0, CGameArea::kListFront);
    SetFacing(nFacing);
    SetDestination(centre);
    SetFlags(GetFlags() & ~CAreaMoveList::kFlagInTransit);
}

int16_t CGameSprite::MoveToAreaPoint(const CString& strArea, const CPoint& pt, uint8_t nFacing, int16_t nDelay,
                                     int32_t bAnyway, const CPoint& ptFrom)
{
    CResRef name;
    name = strArea;
    CGameArea* pOwn = GetArea();
    const bool bInTransit = (GetFlags() & CAreaMoveList::kFlagInTransit) != 0;
    if (pOwn == nullptr && !bInTransit && bAnyway == 0)
        return kActionFailed;
    if (pOwn != nullptr && pOwn->GetResRef() == name) {
        SetPathTo(pt, 0);
        return kActionDone;
    }
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return kActionFailed;
    CGameArea* pArea = nDelay < 1 ? pGame->GetLoadedArea(name) : nullptr;
    if (pArea != nullptr) {
        pGame->SetInAreaTransition(1);
        TransferToArea(pArea, pt, nFacing);
        pGame->SetInAreaTransition(0);
        return kActionDone;
    }
    // Listed: out of its area and in transit until the move is carried out.
    CAreaMoveEntry entry;
    entry.m_nId = GetId();
    entry.m_area = name;
    entry.m_ptDest = pt;
    entry.m_ptFrom = ptFrom;
    entry.m_nFacing = nFacing;
    entry.m_nDelay = nDelay < 1 ? 0 : nDelay;
    (nDelay < 1 ? pGame->GetAreaMovesAwaitingLoad() : pGame->GetPendingAreaMoves()).AddMove(entry);
    SetFlags(GetFlags() | CAreaMoveList::kFlagInTransit);
    if (pOwn != nullptr) {
        LeaveAreaForMove();
        if (IsLocallyControlled())
            RequestStateSync();
    }
    return kActionDone;
}

// Through a travel region of its own area into the region's destination, at
// the entrance the region names there.
int16_t CGameSprite::LeaveThroughRegion(CGameObject* pRegion, int16_t nDelay)
{
    auto* pTravel = dynamic_cast<CGameTrigger*>(pRegion);
    if (pTravel == nullptr || pTravel->m_nKind != CGameTrigger::kKindTravel)
        return kActionFailed;
    const CResRef destination = pTravel->m_destinationArea;
    const CString strEntrance = pTravel->m_strDestinationEntrance;
    CVisGame* pGame = Game();
    const CGameArea* pLoaded = pGame != nullptr ? pGame->GetLoadedArea(destination) : nullptr;
    CPoint pt;
    uint16_t nFacing = 0;
    const bool bFound = pLoaded != nullptr ? pLoaded->FindEntrance(strEntrance, pt, nFacing)
                                           : CGameArea::FindEntranceInAreaResource(destination, strEntrance, pt, nFacing);
    if (!bFound)
        return kActionFailed;
    return MoveToAreaPoint(destination.GetResRefStr(), pt, uint8_t(nFacing), nDelay, 0, GetPosition());
}

// Walking out through the exit that leads to another area comes with the
// travel regions' own walks; until then no exit is found.
int16_t CGameSprite::WalkToTravelRegion(const CResRef& area)
{
    (void)area;
    return kActionFailed;
}

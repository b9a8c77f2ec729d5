// The quick area moves of a creature: out of the area it stands in and into
// another at the cell of the point, or listed with the game until that area
// loads or a delay runs out, and through a travel region to its entrance.
// The move with the loading screen, the session's permission and the
// familiars is MoveBetweenAreas (creature/SpriteAreaLeave.cpp).
#include <algorithm>
#include <cstdlib>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "area/AreaMoveList.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "creature/PartyArrival.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"

namespace {

// The travel region of that id, or null when the id names none.
CGameTrigger* TravelRegionById(int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr ||
        pObject->GetObjectType() != CGameObject::kTypeTrigger)
        return nullptr;
    auto* pRegion = static_cast<CGameTrigger*>(pObject);
    return pRegion->m_nKind == CGameTrigger::kKindTravel ? pRegion : nullptr;
}

// A walk to the point, kept inside the area.
void WalkWithinOwnArea(CGameSprite& sprite, CGameArea& area, const CPoint& pt)
{
    const CPoint goal(std::clamp<int32_t>(pt.x, 0, std::max(0, area.GetWidth() - 1)),
                      std::clamp<int32_t>(pt.y, 0, std::max(0, area.GetHeight() - 1)));
    sprite.SetPathTo(goal, 0);
}

}  // namespace

void CGameSprite::TransferToArea(CGameArea* pArea, const CPoint& pt, uint16_t nFacing)
{
    CPoint cell = CAreaSearchMap::PixelToSearchCell(pt);
    // Statistic 75 puts the creature on the very cell, open or not.
    if (GetActiveStats().m_stat75 == 0) {
        CPoint found = cell;
        cell = pArea->GetSearchMap().FindNearestOpenPoint(found, cell.x, cell.y, GetTerrainTable(),
                                                          GetPersonalSpace(), int16_t(nFacing));
    }
    if (GetArea() != nullptr)
        LeaveAreaForMove();
    area_arrival::AddArrived(*pArea, *this, CAreaSearchMap::CellCentre(cell));
    SetFacing(nFacing);
    if (IsLocallyControlled())
        PostStateMessage();
    pArea->AddNamedObject(GetScriptName(), GetId());
    SetDestination(GetPosition());
    SetFlags(GetFlags() & ~CAreaMoveList::kFlagInTransit);
}

int16_t CGameSprite::MoveToAreaPoint(const CString& strArea, const CPoint& pt, uint8_t nFacing, int16_t nDelay,
                                     int32_t bAnyway, const CPoint& ptFrom)
{
    CResRef name;
    name = strArea;  // upper case
    if (m_bKeptElsewhere != 0) {
        PostMessage(new CMessageMoveToArea(name, pt, GetId(), GetId()));
        return kActionDone;
    }
    CGameArea* pOwn = GetArea();
    const bool bPending = (GetFlags() & CAreaMoveList::kFlagInTransit) != 0 || bAnyway != 0;
    if (pOwn == nullptr && !bPending)
        return kActionFailed;
    if (pOwn != nullptr && pOwn->GetResRef() == name) {
        WalkWithinOwnArea(*this, *pOwn, pt);
        return kActionDone;
    }
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return kActionFailed;
    // A creature just rebuilt may not have joined its area's lists yet; it
    // must hold its node before it can leave them.
    if (pOwn != nullptr && GetReloadedFlag() && GetListPosition() == nullptr)
        pOwn->UpdateObjectLists();

    if (nDelay < 1) {
        CGameArea* pArea = pGame->GetLoadedArea(name);
        if (pArea != nullptr && pArea == pOwn) {
            WalkWithinOwnArea(*this, *pOwn, pt);
            return kActionDone;
        }
        if (pArea != nullptr) {
            // Into a loaded area the queue goes along.
            pGame->SetInAreaTransition(1);
            TransferToArea(pArea, pt, nFacing);
            pGame->SetInAreaTransition(0);
            return kActionDone;
        }
    }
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
        // Listed: the creature must outlive its area; its actions go with
        // the removal as they would with any other.
        const uint8_t bDelete = m_bDeleteOnLeave;
        m_bDeleteOnLeave = 0;
        RemoveFromArea();
        m_bDeleteOnLeave = bDelete;
        if (IsLocallyControlled())
            PostStateMessage();
    }
    return kActionDone;
}

// ---- Travel regions ----

int16_t CGameSprite::UseTravelRegion(CGameObject* pRegion, int16_t nDelay)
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

int32_t CGameSprite::FindTravelRegionTo(const CResRef& area)
{
    const CGameTrigger* pKnown = TravelRegionById(m_idTravelRegion);
    if (pKnown != nullptr && pKnown->m_destinationArea == area)
        return m_idTravelRegion;
    CGameArea* pArea = GetArea();
    m_idTravelRegion = pArea != nullptr ? pArea->FindNearestTravelRegion(GetPosition(), area.GetResRefStr()) : -1;
    return m_idTravelRegion;
}

int16_t CGameSprite::WalkToTravelRegion(const CResRef& area)
{
    CGameTrigger* pRegion = TravelRegionById(FindTravelRegionTo(area));
    if (pRegion == nullptr)
        return kActionFailed;
    if (pRegion->IsOver(GetPosition()))
        return UseTravelRegion(pRegion, 0);
    const int16_t nWalk = MoveToObject(pRegion);
    // Arrived: what the region's use answers is the result, a refusal too.
    if (nWalk == kActionDone)
        return UseTravelRegion(pRegion, 0);
    return nWalk == kActionInterruptible ? kActionRunning : nWalk;
}

int16_t CGameSprite::TravelWithDelay(const CResRef& area)
{
    CGameTrigger* pRegion = TravelRegionById(FindTravelRegionTo(area));
    const int32_t nSpeed = m_animation.GetMoveScale();
    if (pRegion == nullptr || nSpeed == 0)
        return kActionFailed;
    const CPoint from = CAreaSearchMap::PixelToSearchCell(GetPosition());
    const CPoint to = CAreaSearchMap::PixelToSearchCell(pRegion->GetPosition());
    const int32_t nCells = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    const int32_t nDelay = std::min<int32_t>(nCells * 16 / nSpeed, INT16_MAX);
    return UseTravelRegion(pRegion, int16_t(nDelay));
}

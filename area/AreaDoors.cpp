// Doors and tiled objects switching state: their cells on the search map,
// the door's sound and tiles, and the travel region behind a door.
//
// Invariant: the cells of the state a door or tiled object stands in carry
// the door mark, and no others of its own; every switch clears the old
// state's cells before it marks the new state's, and the area marks every
// object's present state once at load.
#include "area/AreaObjects.h"

#include <algorithm>
#include <memory>

#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "sound/Sound.h"

namespace {

constexpr int kDoorSoundChannel = 2;
constexpr int32_t kDoorMark = 0;  // the door mark, not the walk mark

uint16_t CellCount(const CPointList& cells)
{
    return uint16_t(std::min<size_t>(cells.size(), 0xFFFF));
}

void SwapCells(CGameArea& area, const CPointList& oldCells, const CPointList& newCells)
{
    CAreaSearchMap& map = area.GetSearchMap();
    map.MarkDoorCells(oldCells.data(), CellCount(oldCells), kDoorMark);
    map.MarkCells(newCells.data(), CellCount(newCells), kDoorMark);
}

}  // namespace

void CGameDoor::FollowOpenBit(bool bWasOpen)
{
    if (IsOpen() == bWasOpen)
        return;
    if (CGameArea* pArea = GetArea())
        SwapCells(*pArea, bWasOpen ? m_openCells : m_closedCells, GetStateCells());
    SetTravelTriggerFlag(!IsOpen());
}

void CGameDoor::SetOpenState(const CObjectSpecifier& opener, bool bOpenerNotCreature)
{
    (void)opener, (void)bOpenerNotCreature;
    CGameArea* pArea = GetArea();
    const bool bOpening = !IsOpen();
    // Nobody is shut inside a door: closing waits for its cells to clear.
    if (!bOpening && pArea != nullptr &&
        !pArea->GetSearchMap().AreCellsFree(m_closedCells.data(), CellCount(m_closedCells)))
        return;
    // The tiles follow at the area's next draw; the cells and the travel
    // region (barred while the door is shut) follow at once.
    SetFlags(m_dwFlags ^ kFlagOpen);
    FollowOpenBit(!bOpening);
    if (pArea != nullptr) {
        const CResRef& sound = bOpening ? m_openSound : m_closeSound;
        if (!sound.IsEmpty()) {
            CSound& voice = GetSound();
            voice.SetResRef(sound);
            voice.SetChannel(kDoorSoundChannel, pArea);
            voice.PlayAt(GetPosition().x, GetPosition().y, 0, false);
        }
    }
}

void CGameTiledObject::ToggleState()
{
    const CPointList& oldCells = GetStateCells();
    m_dwFlags ^= kStateBit;
    m_tileSwitch.SetWantedState(GetState() != 0 ? CTileSwitch::kOpen : CTileSwitch::kClosed);
    if (CGameArea* pArea = GetArea())
        SwapCells(*pArea, oldCells, GetStateCells());
}

void CGameArea::MarkObjectCells()
{
    for (const auto& pDoor : m_doors)
        m_pSearchMap->MarkCells(pDoor->GetStateCells().data(), CellCount(pDoor->GetStateCells()), kDoorMark);
    for (const auto& pTiled : m_tiledObjects)
        m_pSearchMap->MarkCells(pTiled->GetStateCells().data(), CellCount(pTiled->GetStateCells()), kDoorMark);
}

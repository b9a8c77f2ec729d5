// Arrivals in an area: the open cell, the object list, and the party's
// places at an entrance.
#include "creature/PartyArrival.h"

#include <SDL_log.h>

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/SelectionGroup.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"
#include "game/WorldMap.h"
#include "screens/world/ScreenWorld.h"
#include "sound/SoundMixer.h"

namespace {

constexpr uint32_t kLoadingText = 9891;

CPoint CellCentre(const CPoint& cell)
{
    return CPoint(cell.x * CAreaSearchMap::kCellWidth + CAreaSearchMap::kCellWidth / 2,
                  cell.y * CAreaSearchMap::kCellHeight + CAreaSearchMap::kCellHeight / 2);
}

}  // namespace

namespace area_arrival {

CPoint OpenCellCentre(const CGameArea& area, const CGameSprite& sprite, const CPoint& cell, int16_t nOrder)
{
    CPoint found = cell;
    area.GetSearchMap().FindNearestOpenPoint(found, cell.x, cell.y, sprite.GetTerrainTable(),
                                             sprite.GetPersonalSpace(), nOrder);
    return CellCentre(found);
}

bool AddArrived(CGameArea& area, CGameSprite& sprite, const CPoint& pt)
{
    const bool bDead = (sprite.GetStateFlags() & CGameSprite::kStateDead) != 0;
    const bool bBack = bDead && sprite.GetAnimation().UsesBackListWhenDead();
    sprite.AddToArea(&area, pt, 0, bBack ? CGameArea::kListBack : CGameArea::kListFront);
    return !bBack;
}

void CentreView(CGameArea& area, const CRect& rView, const CPoint& pt)
{
    area.GetAreaView().SetViewPosition(pt.x - rView.Width() / 2, pt.y - rView.Height() / 2, true);
}

CRect WorldViewRect(const CVisGame& game, CGameArea& fallback)
{
    CGameArea* pVisible = game.GetVisibleArea();
    return (pVisible != nullptr ? pVisible : &fallback)->GetAreaView().GetViewRect();
}

void SetAreaSounds(CGameArea* pArea, int32_t nStop)
{
    if (g_pMesoth == nullptr)
        return;
    if (CSoundMixer* pMixer = g_pMesoth->GetSoundMixer())
        pMixer->SetActiveArea(pArea);
    if (CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen())
        pWorld->GetWeather().UpdateSound(nStop);
}

void ShowLoadingProgress(int32_t nTotal)
{
    g_pMesoth->GetProgressBar().SetTextStrRef(kLoadingText).SetProgress(0).SetTotal(nTotal);
    g_pMesoth->SetProgressDisplayValue(1);
}

void CompleteLoadingProgress()
{
    CProgressBar& bar = g_pMesoth->GetProgressBar();
    bar.AddProgress(bar.GetTotal() - bar.GetProgress());
    bar.SetLoadFlag(1);
    g_pMesoth->SetProgressDisplayValue(0);
}

bool MaySaveOnLeaving(const CGameArea& area)
{
    return (area.GetHeaderFlags() & 0x1) == 0 && !area.IsStoredInResource();
}

bool SaveOnLeaving(CGameArea& area)
{
    if (area.SaveToResource()) {
        area.SetStoredInResource(1);
        return true;
    }
    SDL_Log("Area %s could not be stored on leaving it", static_cast<const char*>(area.GetResRef().GetResRefStr()));
    return false;
}

}  // namespace area_arrival

CPartyArrival::CPartyArrival(CVisGame& game, CGameArea& area, const CPoint& ptEntrance, uint16_t nFacing,
                             int16_t nFormation, const uint8_t* pSightTable, int32_t nSightRange)
    : m_game(game), m_area(area), m_cellEntrance(CAreaSearchMap::PixelToSearchCell(ptEntrance)), m_nFacing(nFacing),
      m_pSightTable(pSightTable), m_nSightRange(nSightRange)
{
    game.GetSelectionGroup().GetFormationOffsets(nFormation, CSelectionGroup::FacingToDegrees(nFacing), 1, m_offsets);
    if (m_offsets.empty())
        m_offsets.emplace_back(0, 0);
}

CPoint CPartyArrival::FindPlace(const CGameSprite& sprite, size_t nPlace)
{
    const CPoint& offset = m_offsets[std::min(nPlace, m_offsets.size() - 1)];
    const CPoint cell(m_cellEntrance.x + offset.x / 1000, m_cellEntrance.y + offset.y / 1000);
    CPoint pt = area_arrival::OpenCellCentre(m_area, sprite, cell, -1);
    if (m_bAnyPlaced) {
        const CPoint ptLast = CellCentre(m_cellLast);
        if (!m_area.HasLineOfSight(ptLast, pt, m_pSightTable, false, m_nSightRange)) {
            pt = area_arrival::OpenCellCentre(m_area, sprite, m_cellLast, -1);
            if (!m_area.HasLineOfSight(ptLast, pt, m_pSightTable, false, m_nSightRange))
                pt = area_arrival::OpenCellCentre(m_area, sprite, m_cellEntrance, -1);
        }
    }
    m_bAnyPlaced = true;
    m_cellLast = CAreaSearchMap::PixelToSearchCell(pt);
    return pt;
}

void CPartyArrival::Place(CGameSprite& sprite, int32_t nId, size_t nPlace)
{
    m_game.SetInAreaTransition(1);
    CGameArea* pOld = sprite.GetArea();
    if (pOld != nullptr) {
        sprite.LeaveAreaForMove();
        const CPoint pt = FindPlace(sprite, nPlace);
        if (area_arrival::AddArrived(m_area, sprite, pt)) {
            sprite.SetFacing(m_nFacing);
            if (m_game.GetVisibleArea() != &m_area) {
                m_area.GetAreaView().SetViewRect(area_arrival::WorldViewRect(m_game, m_area));
                if (pOld != &m_area)
                    m_game.DeselectAll();
            }
            area_arrival::CentreView(m_area, m_area.GetAreaView().GetViewRect(), pt);
            if (pOld != &m_area)
                m_game.SelectCharacter(nId, 0);
        }
        m_game.GetWorldMap().SetAreaFlags(0, m_area.GetResRef(), true);
    }
    m_game.SetInAreaTransition(0);
}

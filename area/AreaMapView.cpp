// The area shown on the area-map screen at a creature's request: with a
// small map the screen waits there for the creature to pick a point, which
// the area then makes visible for it.

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"
#include "screens/world/ScreenWorld.h"
#include "screens/map/ScreenMap.h"

void CGameArea::OpenMapForPick(const CGameSprite& creature, int32_t nParameter, bool bAllowUnexplored)
{
    CScreenMap* pMap = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetMapScreen() : nullptr;
    if (pMap == nullptr)
        return;
    CUIControlButtonMapView* pView = pMap->GetMapView();
    if (pView != nullptr)
        pView->SetArea(this);
    if (pView != nullptr && pView->HasMap()) {
        pMap->SetPickMode(creature.GetId(), nParameter, bAllowUnexplored);
        pMap->SelectEngine(pMap);
        return;
    }
    if (g_pMesoth->GetActiveEngine() != static_cast<CEngine*>(g_pOstrelMesoth->GetWorldScreen()))
        pMap->SelectEngine(pMap);
}

void CGameArea::RevealAtPoint(CGameSprite& creature, int32_t x, int32_t y, int32_t nParameter)
{
    (void)nParameter;
    // The point is seen as by the creature standing there: it is explored
    // and stays so; the creature's own sight is left as it was.
    GetVisibility().RevealFrom(CPoint(x, y), 0, creature.GetVisibleTerrainTable(),
                               int32_t(creature.GetVisualRangeUnits()), 0);
}

// The area shown on the area-map screen at a creature's request: with a
// small map the screen waits there for the creature to pick a point.

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "screens/world/ScreenWorld.h"
#include "screens/map/ScreenMap.h"

void CGameArea::StartMapView(const CGameSprite& creature, int32_t nTicks, int32_t nParameter)
{
    CScreenMap* pMap = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetMapScreen() : nullptr;
    if (pMap == nullptr)
        return;
    CUIControlButtonMapView* pView = pMap->GetMapView();
    if (pView != nullptr)
        pView->SetArea(this, m_resRef);
    if (pView != nullptr && pView->HasMap()) {
        pMap->SetPickMode(creature.GetId(), nTicks, nParameter != 0);
        pMap->SelectEngine(pMap);
        return;
    }
    if (g_pMesoth->GetActiveEngine() != static_cast<CEngine*>(g_pOstrelMesoth->GetWorldScreen()))
        pMap->SelectEngine(pMap);
}

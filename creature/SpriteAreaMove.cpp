// The area move of a creature: out of the area it stands in and into the
// named loaded area, at the open cell nearest to the point.
#include "app/OstrelMesoth.h"
#include "animation/CreatureAnimation.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"

namespace {

constexpr int16_t kActionMoveToArea = 110;

}  // namespace

int16_t CGameSprite::ExecuteAction()
{
    const CScriptAction& action = GetCurrentAction();
    if (action.GetActionId() != kActionMoveToArea)
        return CGameAIObject::ExecuteAction();
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    CResRef name;
    name = action.GetString1();
    CGameArea* pArea = pGame != nullptr ? pGame->GetLoadedArea(name) : nullptr;
    if (pArea == nullptr) {
        // An area that is not here cannot be entered by this move.
        SetActionResult(kActionFailed);
        return kActionFailed;
    }
    const CPoint& ptDest = action.GetDest();
    CPoint cell = CAreaSearchMap::PixelToSearchCell(ptDest);
    CPoint found = cell;
    uint8_t nSpace = GetPersonalSpace();
    pArea->GetSearchMap().FindNearestOpenPoint(found, cell.x, cell.y, GetVisibleTerrainTable(), nSpace, -1);
    CPoint pt(found.x * CAreaSearchMap::kCellWidth + CAreaSearchMap::kCellWidth / 2,
              found.y * CAreaSearchMap::kCellHeight + CAreaSearchMap::kCellHeight / 2);
    pGame->SetInAreaTransition(1);
    if (GetArea() != nullptr)
        RemoveFromArea();
    AddToArea(pArea, pt, 0, CGameArea::kListFront);
    pGame->SetInAreaTransition(0);
    SetActionResult(kActionDone);
    return kActionDone;
}

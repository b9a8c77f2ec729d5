// The world screen's drawing: the visible area under the scissor with the
// interface over it, where the game view lies on the screen, and one draw
// of an area for a saved game's picture that leaves the view as it was.
#include "screens/world/ScreenWorld.h"

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "game/VisGame.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"

void CScreenWorld::Render()
{
    CVidMode* pVidMode = g_pMesoth != nullptr ? g_pMesoth->GetVideoMode() : nullptr;
    if (pVidMode == nullptr)
        return;
    CVisGame* pGame = Game();
    if (pGame != nullptr)
        pGame->WriteSavePreview();
    if (CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr) {
        DrawEnableScissor();
        pArea->Render(pVidMode, pArea->GetKeyScrollDirection());
        DrawDisableScissor();
    }
    CScreenBase::Render();
    pVidMode->Flip(true);
}

CRect& CScreenWorld::GetViewRect(CRect& rView) const
{
    CVisGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    rView = pArea != nullptr ? pArea->GetAreaView().GetViewRect() : CRect(0, 0, g_draw.nUIWidth, g_draw.nUIHeight);
    return rView;
}

void CScreenWorld::DrawAreaForPreview(CGameArea* pArea)
{
    CVisGame* pGame = Game();
    if (pArea == nullptr && pGame != nullptr)
        pArea = pGame->GetVisibleArea();
    CVidMode* pVidMode = g_pMesoth != nullptr ? g_pMesoth->GetVideoMode() : nullptr;
    if (pArea == nullptr || pVidMode == nullptr)
        return;
    CVistaron& view = pArea->GetAreaView();
    int32_t x = 0, y = 0;
    view.GetViewPosition(x, y);
    const CRect rView = view.GetViewRect();
    DrawEnableScissor();
    pArea->Render(pVidMode, 0);
    DrawDisableScissor();
    view.SetViewRect(rView);
    SetScissorRect(rView);
    view.SetViewPosition(x, y, true);
}

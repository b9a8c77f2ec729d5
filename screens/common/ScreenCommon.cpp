#include "screens/common/ScreenCommon.h"

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "area/GameArea.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"
#include "ui/GameCursor.h"
#include "ui/UIManager.h"
#include "video/DrawLayer.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"

namespace screen_common {

namespace {

CGameCursor* Cursor()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr;
}

void SetPressed(bool bDown)
{
    if (CGameCursor* pCursor = Cursor())
        pCursor->SetPressed(bDown);
}

}  // namespace

void BackgroundTick(CScreenBase& screen)
{
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->TimerUpdateWorld(false);
    screen.ApplyCursorState(0);
    screen.GetManager()->TimerUpdate();
    if (CGameCursor* pCursor = Cursor())
        pCursor->UpdatePointer();
}

void RenderSidePanelScreen(CScreenBase& screen)
{
    RenderSidePanelScreen(screen, nullptr);
}

void RenderSidePanelScreen(CScreenBase& screen, void (*pfnOverPanels)(CScreenBase&))
{
    CVidMode* pVidMode = g_pMesoth != nullptr ? g_pMesoth->GetVideoMode() : nullptr;
    if (pVidMode == nullptr)
        return;
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame != nullptr)
        pGame->WriteSavePreview();
    if (CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr) {
        DrawEnableScissor();
        pArea->Render(pVidMode, pArea->GetKeyScrollDirection());
        DrawDisableScissor();
        const CRect rScreen(0, 0, g_draw.nUIWidth, g_draw.nUIHeight);
        DrawFillRect(rScreen, rScreen, kDimColor);
    }
    screen.GetManager()->Render();
    if (pfnOverPanels != nullptr)
        pfnOverPanels(screen);
    pVidMode->Flip(true);
}

void PressAndForwardLButton(CUIManager& manager, int32_t x, int32_t y)
{
    SetPressed(true);
    manager.OnLButtonDown(x, y);
}

void PressAndForwardRButton(CUIManager& manager, int32_t x, int32_t y)
{
    SetPressed(true);
    manager.OnRButtonDown(x, y);
}

void ReleaseAndForwardLButton(CUIManager& manager, int32_t x, int32_t y)
{
    SetPressed(false);
    manager.OnLButtonUp(x, y);
}

void ReleaseAndForwardRButton(CUIManager& manager, int32_t x, int32_t y)
{
    SetPressed(false);
    manager.OnRButtonUp(x, y);
}

void ReleaseMouseCapture(CUIManager& manager)
{
    if (manager.GetCapture() != nullptr)
        manager.ReleaseCapture();
}

void ForwardKeys(CUIManager& manager, const uint32_t* pKeys, int32_t nKeys)
{
    for (int32_t i = 0; i < nKeys; i++) {
        if (pKeys[i] != uint32_t(SDLK_PRINTSCREEN)) {
            manager.OnKeyDown(int32_t(pKeys[i]));
        } else if (CVidMode* pVidMode = g_pMesoth != nullptr ? g_pMesoth->GetVideoMode() : nullptr) {
            pVidMode->RequestScreenShot();
        }
    }
}

}  // namespace screen_common

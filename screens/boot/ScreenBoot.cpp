#include "screens/boot/ScreenBoot.h"

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "screens/start/ScreenStart.h"
#include "ui/GameCursor.h"
#include "video/VidMode.h"

namespace {

CGameCursor* Cursor()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr;
}

}  // namespace

void CScreenBoot::LoadPointer()
{
    CGameCursor* pCursor = Cursor();
    if (pCursor != nullptr && !pCursor->IsLoaded())
        pCursor->LoadCursorVidCells();
}

void CScreenBoot::EngineInitialized()
{
    LoadPointer();
}

void CScreenBoot::EngineActivated()
{
    LoadPointer();
    if (CGameCursor* pCursor = Cursor())
        pCursor->SetCursor(0, false, -1);
    // The start screen runs the game's first frames. Without its panels it
    // has nothing to show, and the boot screen stays.
    CScreenStart* pStart = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetStartScreen() : nullptr;
    if (pStart == nullptr || !pStart->GetManager()->IsLoaded())
        return;
    pStart->SetMode(CScreenStart::kModeMainMenu);
    SelectEngine(pStart);
}

void CScreenBoot::TimerSynchronousUpdate()
{
    ApplyCursorState(0);
    CScreenBase::TimerSynchronousUpdate();
}

void CScreenBoot::Render()
{
    CScreenBase::Render();
    if (g_pVidMode == nullptr)
        return;
    g_pVidMode->Flip(true);
    const CGameCursor* pCursor = Cursor();
    if (m_bPointerLogged == 0 && pCursor != nullptr && g_pVidMode->m_pPointerCell != nullptr &&
        g_pMesoth->IsPointerDrawRequested()) {
        m_bPointerLogged = 1;
        SDL_Log("Boot: the pointer shows cursor %d", int(pCursor->GetCursorNumber()));
    }
}

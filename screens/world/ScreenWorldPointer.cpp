// The world screen hands the pointer to the area on screen.
#include "screens/world/ScreenWorld.h"

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "game/VisGame.h"

namespace {

CGameArea* VisibleArea()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
}

}  // namespace

void CScreenWorld::OnMouseMove(int32_t x, int32_t y)
{
    if (CGameArea* pArea = VisibleArea())
        pArea->OnMouseMove(CPoint(x, y));
}

void CScreenWorld::OnLButtonDblClk(int32_t x, int32_t y)
{
    m_pointerEvents.push_back({27, CPoint(x, y)});
    if (CGameArea* pArea = VisibleArea())
        pArea->OnLButtonDown(CPoint(x, y));
}

void CScreenWorld::OnRButtonDblClk(int32_t x, int32_t y)
{
    m_pointerEvents.push_back({35, CPoint(x, y)});
    if (CGameArea* pArea = VisibleArea())
        pArea->OnRButtonDown(CPoint(x, y));
}

void CScreenWorld::OnLButtonDown(int32_t x, int32_t y)
{
    m_pointerEvents.push_back({28, CPoint(x, y)});
    if (CGameArea* pArea = VisibleArea())
        pArea->OnLButtonDown(CPoint(x, y));
}

void CScreenWorld::OnLButtonUp(int32_t x, int32_t y)
{
    m_pointerEvents.push_back({29, CPoint(x, y)});
    if (CGameArea* pArea = VisibleArea())
        pArea->OnLButtonUp(CPoint(x, y));
}

void CScreenWorld::OnRButtonDown(int32_t x, int32_t y)
{
    m_pointerEvents.push_back({36, CPoint(x, y)});
    if (CGameArea* pArea = VisibleArea())
        pArea->OnRButtonDown(CPoint(x, y));
}

void CScreenWorld::OnRButtonUp(int32_t x, int32_t y)
{
    m_pointerEvents.push_back({37, CPoint(x, y)});
    if (CGameArea* pArea = VisibleArea())
        pArea->OnRButtonUp(CPoint(x, y));
}

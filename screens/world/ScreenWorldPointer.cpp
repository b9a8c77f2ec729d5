// The world screen's pointer: each button, move and wheel event goes to the
// panels around the game view or to the visible area, and the screen's
// event filter turns the platform's gestures and a middle-button drag into
// zoom, view moves and clicks.
#include "screens/world/ScreenWorld.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SelectionGroup.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "ui/GameCursor.h"
#include "ui/UIControl.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

constexpr int32_t kFullInput = 0x1;
constexpr float kWheelZoomStep = 0.05f;
constexpr double kViewMoveScale = 10;  // motions are scaled by ten, then divided back

CVisGame* CurrentGame()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
}

CGameArea* VisibleArea()
{
    CVisGame* pGame = CurrentGame();
    return pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
}

// The game view takes pointer input: the mode word has bit 0x1.
bool FullInput()
{
    CVisGame* pGame = CurrentGame();
    return pGame != nullptr && (pGame->GetGameMode().GetMode() & kFullInput) != 0;
}

bool FakeTouch()
{
    return g_pMesoth != nullptr && g_pMesoth->IsFakeTouchUI();
}

void MarkCursorPressed(bool bDown)
{
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetPressed(bDown);
}

float EventFloat(const SDL_Event& event, size_t nOffset)
{
    float f = 0;
    memcpy(&f, reinterpret_cast<const uint8_t*>(&event) + nOffset, sizeof(f));
    return f;
}

// A platform value as a 32-bit integer, truncated toward zero; false for a
// value that is not a number or lies outside the 32-bit range.
bool ToInt32(double f, int32_t& nOut)
{
    if (!std::isfinite(f))
        return false;
    const double fWhole = std::trunc(f);
    if (fWhole < double(INT32_MIN) || fWhole > double(INT32_MAX))
        return false;
    nOut = int32_t(fWhole);
    return true;
}

int32_t ClampToInt32(int64_t n)
{
    return int32_t(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

}  // namespace

bool CScreenWorld::IsPointerOverPanel() const
{
    const CPoint pt = g_pMesoth != nullptr ? g_pMesoth->GetLastMousePosition() : CPoint(-1, -1);
    return m_manager.IsPointOverPanel(pt.x, pt.y);
}

void CScreenWorld::OnMouseMove(int32_t x, int32_t y)
{
    m_manager.OnMouseMove(x, y);
    if (FakeTouch())
        return;
    CGameArea* pArea = VisibleArea();
    if (pArea != nullptr && FullInput())
        pArea->OnMouseMove(CPoint(x, y));
}

void CScreenWorld::OnLButtonDown(int32_t x, int32_t y)
{
    m_pointerEvents.push_back({28, CPoint(x, y)});
    m_manager.SetModifierWords(m_bShiftKey != 0, m_bCtrlKey != 0);
    if (m_manager.IsPointOverPanel(x, y)) {
        m_manager.OnLButtonDown(x, y);
        return;
    }
    if (FakeTouch())
        return;
    if (!FullInput())
        return;
    if (CGameArea* pArea = VisibleArea())
        pArea->OnLButtonDown(CPoint(x, y));
    MarkCursorPressed(true);
}

void CScreenWorld::ReleaseMessageTextDrag()
{
    CUIPanel* pPanel = m_pMessageText != nullptr ? m_pMessageText->GetPanel() : nullptr;
    if (pPanel == nullptr)
        return;
    CUIControlBase* pText = pPanel->GetControl(1);
    if (pText == nullptr)
        pText = pPanel->GetControl(kMessageControl);
    if (pText != nullptr)
        pText->OnLButtonUp(CPoint(0, 0));
}

void CScreenWorld::OnLButtonUp(int32_t x, int32_t y)
{
    m_pointerEvents.push_back({29, CPoint(x, y)});
    m_manager.SetModifierWords(m_bShiftKey != 0, m_bCtrlKey != 0);
    ReleaseMessageTextDrag();
    CGameArea* pArea = VisibleArea();
    // A press that began on an object of the view ends there, wherever the
    // pointer is now.
    const bool bPressedObject = pArea != nullptr && pArea->GetPressedObject() != -1;
    if (m_manager.IsPointOverPanel(x, y) && !bPressedObject) {
        m_manager.OnLButtonUp(x, y);
        return;
    }
    if (FakeTouch() && !bPressedObject)
        return;
    if (!FullInput())
        return;
    if (pArea != nullptr)
        pArea->OnLButtonUp(CPoint(x, y));
    MarkCursorPressed(false);
}

void CScreenWorld::OnLButtonDblClk(int32_t x, int32_t y)
{
    m_pointerEvents.push_back({27, CPoint(x, y)});
    if (!FullInput())
        return;
    if (m_manager.IsPointOverPanel(x, y))
        m_manager.OnLButtonDblClk(x, y);
    else if (CGameArea* pArea = VisibleArea())
        pArea->OnLButtonDblClk(CPoint(x, y));
    MarkCursorPressed(true);
}

void CScreenWorld::OnRButtonDown(int32_t x, int32_t y)
{
    m_pointerEvents.push_back({36, CPoint(x, y)});
    m_manager.OnRButtonDown(x, y);
    if (!FullInput())
        return;
    // Even over a panel, unless a control took the press.
    if (m_manager.GetCapture() == nullptr) {
        if (CGameArea* pArea = VisibleArea())
            pArea->OnRButtonDown(CPoint(x, y));
    }
    MarkCursorPressed(true);
}

void CScreenWorld::OnRButtonUp(int32_t x, int32_t y)
{
    m_pointerEvents.push_back({37, CPoint(x, y)});
    if (!FullInput())
        return;
    if (m_manager.GetCapture() != nullptr)
        m_manager.OnRButtonUp(x, y);
    else if (CGameArea* pArea = VisibleArea())
        pArea->OnRButtonUp(CPoint(x, y));
    MarkCursorPressed(false);
}

void CScreenWorld::OnRButtonDblClk(int32_t x, int32_t y)
{
    m_pointerEvents.push_back({35, CPoint(x, y)});
    if (FullInput())
        MarkCursorPressed(true);
}

void CScreenWorld::OnMButtonUp(int32_t x, int32_t y)
{
    (void)x, (void)y;
    CGameArea* pArea = VisibleArea();
    if (pArea != nullptr && m_bMiddleButtonDragged == 0)
        pArea->SetZoom(1.0f);
    m_bMiddleButtonDown = 0;
    m_bMiddleButtonDragged = 0;
}

void CScreenWorld::OnMouseWheel(bool bUp, int32_t nCount, int32_t nAmount, int32_t nUnused)
{
    if (IsPointerOverPanel()) {
        CScreenBase::OnMouseWheel(bUp, nCount, nAmount, nUnused);
        return;
    }
    CGameArea* pArea = VisibleArea();
    if (pArea == nullptr || !FullInput() || !pArea->GetAreaView().IsZoomEnabled())
        return;
    bool bDirection = bUp;
    if (g_pOstrelMesoth->IsReverseWheelZoom())
        bDirection = !bDirection;
    CVistaron& view = pArea->GetAreaView();
    const float fBefore = view.GetZoom();
    view.AdjustZoom(bDirection ? -kWheelZoomStep : kWheelZoomStep);
    if (view.GetZoom() != fBefore)
        view.UpdateZoomedView();
}

bool CScreenWorld::MoveViewBy(CVistaron& view, double fx, double fy)
{
    const double fZoom = view.GetZoom();
    int32_t dx = 0, dy = 0;
    if (!ToInt32(kViewMoveScale * fZoom * fx, dx) || !ToInt32(kViewMoveScale * fZoom * fy, dy))
        return false;
    int32_t x = 0, y = 0;
    view.GetViewPosition(x, y);
    view.SetViewPosition(ClampToInt32(int64_t(x) - dx / 10), ClampToInt32(int64_t(y) - dy / 10), true);
    return true;
}

bool CScreenWorld::FilterEvent(SDL_Event* pEvent)
{
    if (pEvent == nullptr || !FullInput())
        return CScreenBase::OnEvent(pEvent);
    const uint32_t nType = pEvent->type;
    CGameArea* pArea = VisibleArea();
    if (nType == SDL_MOUSEMOTION) {
        if (pArea != nullptr && m_bMiddleButtonDown != 0 && !IsPointerOverPanel() &&
            MoveViewBy(pArea->GetAreaView(), pEvent->motion.xrel, pEvent->motion.yrel))
            m_bMiddleButtonDragged = 1;
        // The move is also an ordinary pointer move.
        return CScreenBase::OnEvent(pEvent);
    }
    if (pArea == nullptr)
        return CScreenBase::OnEvent(pEvent);
    CVistaron& view = pArea->GetAreaView();
    if (nType == CMesoth::GetZoomGestureEventType()) {
        // A ratio that is not a positive number is no zoom at all.
        const float fRatio = EventFloat(*pEvent, CMesoth::kPinchRatioOffset);
        if (std::isfinite(fRatio) && fRatio > 0)
            view.SetZoom(view.GetZoom() * fRatio);
        return true;
    }
    if (nType == CMesoth::GetPanGestureEventType()) {
        if (IsPointerOverPanel())
            return CScreenBase::OnEvent(pEvent);
        MoveViewBy(view, EventFloat(*pEvent, CMesoth::kGestureXOffset), EventFloat(*pEvent, CMesoth::kGestureYOffset));
        return true;
    }
    if (nType == CMesoth::GetTapGestureEventType()) {
        int32_t x = 0, y = 0;
        if (!ToInt32(EventFloat(*pEvent, CMesoth::kGestureXOffset), x) ||
            !ToInt32(EventFloat(*pEvent, CMesoth::kGestureYOffset), y) || m_manager.IsPointOverPanel(x, y))
            return true;
        const CPoint pt(x, y);
        pArea->OnMouseMove(pt);
        pArea->OnLButtonDown(pt);
        pArea->OnLButtonUp(pt);
        return true;
    }
    return CScreenBase::OnEvent(pEvent);
}

int32_t CScreenWorld::GetPortraitSelection()
{
    CVisGame* pGame = CurrentGame();
    int32_t nSlot = 0;
    if (pGame != nullptr) {
        const int32_t nLeader = pGame->GetSelectionGroup().GetLeader();
        if (nLeader != -1) {
            nSlot = pGame->GetPartySlot(nLeader);
        } else {
            for (int32_t n = 0; n < pGame->GetNumCharacters() && n < kMaxPortraits; n++) {
                CGameObject* pObject = nullptr;
                if (CObjectTable::GetObject(pGame->GetCharacterId(n), pObject) == 0 && pObject != nullptr &&
                    pObject->IsLocallyControlled()) {
                    nSlot = n;
                    break;
                }
            }
        }
    }
    m_nPortraitSelection = nSlot;
    return nSlot;
}

// Bodies that work the camera and the pointer as a player would: pan the
// view, scroll it step by step, click on points and objects through the
// world screen's engine slots, and play a looping sound at the view's
// centre. Only the pan travels to the other players.
#include "script/GameAIObject.h"

#include "area/GameArea.h"
#include "game/GameServices.h"
#include "messages/GameMessages.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameActionsLocal.h"
#include "sound/Sound.h"

using namespace game_actions;

namespace {

// Scroll steps at speed 1: across, down, and a diagonal's across and down.
constexpr int16_t kStepAcross = 4;
constexpr int16_t kStepDown = 3;
constexpr int16_t kDiagonalAcross = 3;
constexpr int16_t kDiagonalDown = 2;
// The largest downward offset at which a sideways step is still taken.
constexpr int32_t kSidewaysBelow = 6;
constexpr int kSoundChannel = 2;

enum EButtons { kLeftClick, kRightClick, kLeftDoubleClick, kRightDoubleClick };

}  // namespace

bool CGameAIObject::RunViewAction(int16_t nId, int16_t& nResult)
{
    switch (nId) {
    case 26:
        nResult = PlaySoundAction();
        return true;
    case 49:
        nResult = PanViewToPointAction();
        return true;
    case 50:
        nResult = PanViewToObjectAction(GetTargetObject());
        return true;
    case 51:
    case 53:
    case 55:
    case 57:
        nResult = ClickPointAction(nId);
        return true;
    case 52:
    case 54:
    case 56:
    case 58:
        nResult = ClickObjectAction(nId, GetTargetObject());
        return true;
    case 59:
        nResult = ScrollViewAction();
        return true;
    default:
        return false;
    }
}

int16_t CGameAIObject::PanView(int32_t x, int32_t y, uint8_t nSpeed)
{
    CGameArea* pVisible = Game() != nullptr ? Game()->GetVisibleArea() : nullptr;
    if (GetArea() == nullptr || pVisible == nullptr)
        return kActionDone;
    const CRect& rView = GetArea()->GetAreaView().GetViewRect();
    const int32_t nHalfW = rView.Width() >> 1, nHalfH = rView.Height() >> 1;
    int32_t vx = 0, vy = 0;
    pVisible->GetAreaView().GetViewPosition(vx, vy);
    PostObjectMessage(new CMessageMoveView(pVisible->GetResRef(), WrapAdd(vx, nHalfW), WrapAdd(vy, nHalfH), WrapAdd(x, nHalfW),
                              WrapAdd(y, nHalfH), nSpeed, GetId(), GetId()));
    return kActionDone;
}

int16_t CGameAIObject::PanViewToPointAction()
{
    return PanViewToPoint(m_currentAction.GetDest());
}

int16_t CGameAIObject::PanViewToObjectAction(CGameObject* pTarget)
{
    return pTarget != nullptr ? PanViewToPoint(pTarget->GetPosition()) : kActionFailed;
}

int16_t CGameAIObject::PanViewToPoint(const CPoint& pt)
{
    if (GetArea() == nullptr)
        return kActionDone;
    const CRect& rView = GetArea()->GetAreaView().GetViewRect();
    return PanView(WrapAdd(pt.x, -(rView.Width() >> 1)), WrapAdd(pt.y, -(rView.Height() >> 1)),
                   uint8_t(m_currentAction.GetInt1()));
}

int16_t CGameAIObject::ScrollViewStep(int32_t x, int32_t y, int16_t nSpeed)
{
    if (GetArea() == nullptr)
        return kActionDone;
    CVistaron& view = GetArea()->GetAreaView();
    if (m_currentAction.GetInt1() == 0) {
        view.SetViewPosition(x, y, true);
        return kActionDone;
    }
    int32_t cx = 0, cy = 0;
    view.GetViewPosition(cx, cy);
    const int32_t dx = WrapAdd(x, -cx), dy = WrapAdd(y, -cy);
    // The limits and steps are 16-bit values, as the speed is.
    const int32_t L = int16_t(kStepAcross * nSpeed), M = int16_t(kStepDown * nSpeed);
    const bool bAcrossNear = -L <= dx && dx <= L;
    if (bAcrossNear && -M <= dy && dy <= M)
        return kActionDone;
    const int32_t nAcross = int16_t(kStepAcross * nSpeed), nDown = int16_t(kStepDown * nSpeed);
    const int32_t nDiagAcross = int16_t(kDiagonalAcross * nSpeed), nDiagDown = int16_t(kDiagonalDown * nSpeed);
    const int32_t sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
    if (bAcrossNear)
        cy += sy * nDown;
    else if (-M <= dy && dy <= kSidewaysBelow)
        cx += sx * nAcross;
    else
        cx += sx * nDiagAcross, cy += sy * nDiagDown;
    view.SetViewPosition(cx, cy, true);
    return kActionInterruptible;
}

int16_t CGameAIObject::ScrollViewAction()
{
    const CPoint& pt = m_currentAction.GetDest();
    return ScrollViewStep(pt.x, pt.y, int16_t(m_currentAction.GetInt1()));
}

int16_t CGameAIObject::SendButtons(int nButtons, const CPoint& pt)
{
    CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
    if (pWorld == nullptr)
        return kActionDone;
    switch (nButtons) {
    case kLeftClick:
        pWorld->OnLButtonDown(pt.x, pt.y);
        pWorld->OnLButtonUp(pt.x, pt.y);
        break;
    case kLeftDoubleClick:
        pWorld->OnLButtonDown(pt.x, pt.y);
        pWorld->OnLButtonUp(pt.x, pt.y);
        pWorld->OnLButtonDblClk(pt.x, pt.y);
        pWorld->OnLButtonUp(pt.x, pt.y);
        break;
    case kRightClick:
        pWorld->OnRButtonDown(pt.x, pt.y);
        pWorld->OnRButtonUp(pt.x, pt.y);
        break;
    default:
        pWorld->OnRButtonDown(pt.x, pt.y);
        pWorld->OnRButtonUp(pt.x, pt.y);
        pWorld->OnRButtonDblClk(pt.x, pt.y);
        pWorld->OnRButtonUp(pt.x, pt.y);
        break;
    }
    return kActionDone;
}

int16_t CGameAIObject::SendLeftClick(int32_t x, int32_t y)
{
    return SendButtons(kLeftClick, CPoint(x, y));
}

int16_t CGameAIObject::SendLeftDoubleClick(int32_t x, int32_t y)
{
    return SendButtons(kLeftDoubleClick, CPoint(x, y));
}

int16_t CGameAIObject::SendRightClick(int32_t x, int32_t y)
{
    return SendButtons(kRightClick, CPoint(x, y));
}

int16_t CGameAIObject::SendRightDoubleClick(int32_t x, int32_t y)
{
    return SendButtons(kRightDoubleClick, CPoint(x, y));
}

// The button sequence of a click action: 51/52 left, 53/54 right, 55/56
// left double, 57/58 right double.
static int ButtonsOf(int16_t nId)
{
    return (nId - 51) / 2;
}

int16_t CGameAIObject::ClickPointAction(int16_t nId)
{
    const CPoint& pt = m_currentAction.GetDest();
    const int16_t nScroll = ScrollViewStep(pt.x, pt.y, int16_t(m_currentAction.GetInt1()));
    if (nScroll != kActionDone || GetArea() == nullptr)
        return nScroll;
    return SendButtons(ButtonsOf(nId), GetArea()->GetAreaView().WorldToScreen(pt));
}

int16_t CGameAIObject::ClickObjectAction(int16_t nId, CGameObject* pTarget)
{
    if (pTarget == nullptr)
        return kActionFailed;
    if (GetArea() == nullptr)
        return kActionDone;
    const CPoint pt = pTarget->GetPosition();
    // A left click on an object never scrolls: it clicks where it lies.
    if (nId != 52) {
        const int16_t nScroll = ScrollViewStep(pt.x, pt.y, int16_t(m_currentAction.GetInt1()));
        if (nScroll != kActionDone)
            return nScroll;
    }
    GetArea()->SetCursorObject(pTarget->GetId());
    return SendButtons(ButtonsOf(nId), GetArea()->GetAreaView().WorldToScreen(pt));
}

int16_t CGameAIObject::PlaySoundAction()
{
    CGameArea* pVisible = Game() != nullptr ? Game()->GetVisibleArea() : nullptr;
    if (GetArea() == nullptr || pVisible == nullptr)
        return kActionDone;
    CResRef name;
    name = m_currentAction.GetString1();
    // The mixer keeps a playing sound whose object goes, so the loop lasts.
    CSound sound;
    sound.SetResRef(name);
    sound.SetLooping(1);
    sound.SetChannel(kSoundChannel, pVisible);
    const CRect& rView = GetArea()->GetAreaView().GetViewRect();
    int32_t vx = 0, vy = 0;
    pVisible->GetAreaView().GetViewPosition(vx, vy);
    sound.PlayAt(WrapAdd(vx, rView.Width() >> 1), WrapAdd(vy, rView.Height() >> 1), 0, false);
    return kActionDone;
}

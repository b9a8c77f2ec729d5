// The area view's viewport: where the view stands in the area, how screen
// and world points convert, the zoom, the smooth and the direction scroll,
// the screen shake and the per-tick update.
//
// Units: the view position is in world pixels; the smooth scroll keeps it
// in 1/10000 pixel so that slow glides still move; shake offsets are in
// 1/1024 pixel. Scroll steps are timed by a millisecond clock, and every
// step count is an unsigned 32-bit product divided by 50 (a step is given
// per 50 ms); products that pass 32 bits wrap, as the speeds allow only
// for absurd values.

#include "area/Vistaron.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "foundation/Numeric.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace {

constexpr int32_t kScrollUnit = 10000;    // scroll positions per pixel
constexpr uint32_t kMaxElapsed = 500;     // ms a scroll step makes up at most
constexpr int32_t kShakeShift = 10;       // shake offsets per pixel: 1 << 10
constexpr int32_t kMaxAmplitude = INT32_MAX >> kShakeShift; // pixels a shake offset can hold
constexpr int32_t kFullSlowDown = 15;     // slow-down ticks of a direction scroll from rest

uint32_t (*s_pfnScrollTicks)() = SDL_GetTicks;


// A pixel coordinate in scroll units; wraps rather than overflows for
// coordinates no area reaches.
int32_t ToScroll(int32_t n)
{
    return int32_t(uint32_t(n) * uint32_t(kScrollUnit));
}

// Pixels a step of nPerStep units per 50 ms covers in nElapsed ms, times
// the speed, in scroll units.
uint32_t StepReach(uint32_t nElapsed, uint32_t nPerStep, uint32_t nSpeed)
{
    return nElapsed * nPerStep * nSpeed / 50u;
}

// nScroll moved by nStep units toward the sign of nDelta, wrapping.
void MoveToward(int32_t& nScroll, int64_t nDelta, uint32_t nStep)
{
    nScroll = int32_t(nDelta < 0 ? uint32_t(nScroll) - nStep : uint32_t(nScroll) + nStep);
}

// The world screen's UI manager, or null.
CUIManager* WorldManager()
{
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    return pWorld != nullptr ? pWorld->GetManager() : nullptr;
}

// World effects (the shake) stand still while the world clock stops or a
// game-wide halt holds.
bool WorldClockRuns(CVisGame* pGame)
{
    return pGame != nullptr && pGame->GetWorldTimer().IsActive() && pGame->GetHaltCountdown() <= 0;
}

} // namespace

void CVistaron::SetScrollClock(uint32_t (*pfnTicks)())
{
    s_pfnScrollTicks = pfnTicks != nullptr ? pfnTicks : SDL_GetTicks;
}

uint32_t CVistaron::ScrollTicks()
{
    return s_pfnScrollTicks();
}

// ---- Position ----

int32_t CVistaron::BottomAllowance() const
{
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    CUIPanel* pPanel = pWorld != nullptr ? pWorld->GetBottomPanel() : nullptr;
    if (pPanel == nullptr || !pPanel->IsActive())
        return 0;
    return int32_t(std::trunc(float(m_rZoomed.bottom) - float(pPanel->GetRect().top) * m_fZoom));
}

CPoint CVistaron::ClampViewPosition(int32_t x, int32_t y) const
{
    // An area narrower (or lower) than the view is centred: the limit is
    // negative then, and half of it puts equal margins on both sides.
    auto clamp = [](int32_t n, int32_t nMax) {
        n = std::max(n, 0);
        return n > nMax ? (nMax < 0 ? nMax >> 1 : nMax) : n;
    };
    return CPoint(clamp(x, m_worldSize.cx - m_rZoomed.Width()),
                  clamp(y, m_worldSize.cy + BottomAllowance() - m_rZoomed.Height()));
}

bool CVistaron::SetViewPosition(int32_t x, int32_t y, bool bReset)
{
    // Per axis: below 0 the glide starts from 0; past the far edge the
    // glide's position and a set target are held at the edge, so that a
    // glide toward a point beyond it still arrives.
    auto axis = [this](int32_t n, int32_t nMax, int32_t& nScroll, int32_t& nTarget) {
        if (n < 0)
            n = 0, nScroll = 0;
        if (n > nMax) {
            n = nMax < 0 ? nMax >> 1 : nMax;
            nScroll = ToScroll(n);
            if (HasScrollDestination())
                nTarget = n;
        }
        return n;
    };
    x = axis(x, m_worldSize.cx - m_rZoomed.Width(), m_ptScroll.x, m_ptScrollTarget.x);
    y = axis(y, m_worldSize.cy + BottomAllowance() - m_rZoomed.Height(), m_ptScroll.y, m_ptScrollTarget.y);
    m_ptView = CPoint(x, y);
    if (bReset)
        m_ptScroll = CPoint(ToScroll(x), ToScroll(y));
    m_bViewMoved = true;
    return true;
}

bool CVistaron::SetViewRect(const CRect& rView)
{
    if (!m_bActive)
        return false;
    const CRect rOld = m_rZoomed;
    m_rView = rView;
    m_rZoomed = ZoomedRect();
    if (m_ptRenderOrigin != m_ptScrollTarget && HasScrollDestination()) {
        m_ptScrollTarget.x += m_rZoomed.left - rOld.left;
        m_ptScrollTarget.y += m_rZoomed.top - rOld.top;
    }
    m_bViewRectChanged = true;
    return true;
}

CRect CVistaron::ZoomedRect() const
{
    auto scale = [this](int32_t n) { return int32_t(std::trunc(float(n) * m_fZoom)); };
    return CRect(scale(m_rView.left), scale(m_rView.top), scale(m_rView.right), scale(m_rView.bottom));
}

// ---- Coordinates ----

CPoint CVistaron::WorldToScreen(const CPoint& ptWorld) const
{
    const CPoint pt(ptWorld.x - m_ptView.x + m_rZoomed.left, ptWorld.y - m_ptView.y + m_rZoomed.top);
    const bool bInside = pt.x >= m_rZoomed.left && pt.x <= m_rZoomed.right && pt.y >= m_rZoomed.top &&
                         pt.y <= m_rZoomed.bottom;
    return bInside ? pt : CPoint(-1, -1);
}

CPoint CVistaron::ScreenToWorld(const CPoint& ptScreen) const
{
    const bool bInside = ptScreen.x >= m_rZoomed.left && ptScreen.x <= m_rZoomed.right &&
                         ptScreen.y >= m_rZoomed.top && ptScreen.y <= m_rZoomed.bottom;
    if (!bInside)
        return CPoint(-1, -1);
    // A pointer over the interface is not pointing into the area, whatever
    // point the caller asks about.
    CUIManager* pManager = WorldManager();
    if (pManager != nullptr && g_pMesoth != nullptr) {
        const CPoint ptPointer = g_pMesoth->GetLastMousePosition();
        if (pManager->IsPointOverPanel(ptPointer.x, ptPointer.y))
            return CPoint(-1, -1);
    }
    return CPoint(ptScreen.x - m_rZoomed.left + m_ptView.x, ptScreen.y - m_rZoomed.top + m_ptView.y);
}

CPoint CVistaron::ViewToZoomed(const CPoint& pt) const
{
    // 64-bit products: a width times a coordinate passes 32 bits only for
    // rectangles no screen has, but then it must not overflow.
    auto map = [](int32_t n, int32_t nFrom, int32_t nFromSize, int32_t nTo, int32_t nToSize) {
        if (nFromSize == 0)
            return nTo;
        return int32_t(int64_t(n - nFrom) * nToSize / nFromSize + nTo);
    };
    return CPoint(map(pt.x, m_rView.left, m_rView.Width(), m_rZoomed.left, m_rZoomed.Width()),
                  map(pt.y, m_rView.top, m_rView.Height(), m_rZoomed.top, m_rZoomed.Height()));
}

CPoint CVistaron::ScreenToWorldZoomed(const CPoint& ptScreen) const
{
    const CPoint pt = ViewToZoomed(ptScreen);
    return CPoint(pt.x - m_rZoomed.left + m_ptView.x, pt.y - m_rZoomed.top + m_ptView.y);
}

CRect CVistaron::GetWorldViewRect() const
{
    return CRect(m_ptRenderOrigin.x, m_ptRenderOrigin.y, m_ptRenderOrigin.x + m_rZoomed.Width(),
                 m_ptRenderOrigin.y + m_rZoomed.Height());
}

// ---- Zoom ----

void CVistaron::SetZoom(float fZoom)
{
    if (!m_bZoomEnabled)
        return;
    fZoom = std::clamp(fZoom, kZoomMin, kZoomMax);
    if (fZoom == m_fZoom)
        return;
    m_fZoom = fZoom;
    UpdateZoomedView();
    CGameArea* pArea = m_pArea;
    CVisGame* pGame = Game();
    if (pArea != nullptr && pGame != nullptr)
        pGame->SetZoomPercent(int32_t(std::trunc(double(m_fZoom) * 100.0)));
}

void CVistaron::AdjustZoom(float fStep)
{
    if (m_bZoomEnabled)
        SetZoom(m_fZoom + fStep);
}

float CVistaron::ZoomOfPercent(int32_t nPercent)
{
    float fZoom = float(nPercent) / 100;
    if (int32_t(std::trunc(double(fZoom) * 100.0)) < nPercent)
        fZoom = std::nextafter(fZoom, 2.0f);
    return fZoom;
}

void CVistaron::EnableZoom(bool bEnable)
{
    if (bEnable == m_bZoomEnabled)
        return;
    if (!bEnable) {
        m_fSavedZoom = m_fZoom;
        m_fZoom = 1;
    } else {
        m_fZoom = m_fSavedZoom;
    }
    m_bZoomEnabled = bEnable;
    UpdateZoomedView();
}

void CVistaron::UpdateZoomedView()
{
    const int32_t cx = m_ptView.x + m_rZoomed.Width() / 2, cy = m_ptView.y + m_rZoomed.Height() / 2;
    m_rZoomed = ZoomedRect();
    m_bViewRectChanged = true;
    SetViewPosition(cx - m_rZoomed.Width() / 2, cy - m_rZoomed.Height() / 2, true);
}

// ---- Scrolling ----

void CVistaron::SetScrollDestination(const CPoint& pt)
{
    // Clamped as the view itself is, on both sides: a target the view
    // cannot reach would keep a waiting cutscene waiting for ever.
    m_ptScrollTarget = ClampViewPosition(pt.x, pt.y);
    m_nScrollClock = ScrollTicks();
}

uint32_t CVistaron::ScrollElapsed()
{
    const uint32_t nNow = ScrollTicks();
    const uint32_t nElapsed = nNow < m_nScrollClock ? kMaxElapsed : std::min(nNow - m_nScrollClock, kMaxElapsed);
    m_nScrollClock = nNow;
    return nElapsed;
}

void CVistaron::ScrollToward(int32_t tx, int32_t ty, int16_t nSpeed)
{
    const int64_t dx = int64_t(tx) * kScrollUnit - m_ptScroll.x;
    const int64_t dy = int64_t(ty) * kScrollUnit - m_ptScroll.y;
    const uint32_t s = uint32_t(std::abs(int32_t(nSpeed)));
    const uint32_t dt = ScrollElapsed();
    if (nSpeed == 0) {
        SetViewPosition(tx, ty, true);
        m_ptScrollTarget = CPoint(-1, -1);
        return;
    }
    if (nSpeed < 0) {
        // The glide covers 1/s of what is left each draw, until a step
        // would be less than a pixel on an axis.
        const int32_t stepX = (m_ptView.x - tx) / int32_t(s), stepY = (m_ptView.y - ty) / int32_t(s);
        if (stepX != 0 && stepY != 0) {
            SetViewPosition(m_ptView.x - stepX, m_ptView.y - stepY, false);
        } else {
            SetViewPosition(tx, ty, false);
            m_ptScrollTarget = CPoint(-1, -1);
        }
        return;
    }
    const int64_t nReachX = StepReach(dt, 10000, s), nReachY = StepReach(dt, 7500, s);
    const bool bNearX = std::abs(dx) <= nReachX;
    if (bNearX && std::abs(dy) <= nReachY) {
        m_ptScroll = CPoint(ToScroll(tx), ToScroll(ty));
        SetViewPosition(tx, ty, false);
        m_ptScrollTarget = CPoint(-1, -1);
        return;
    }
    if (bNearX) {
        MoveToward(m_ptScroll.y, dy, uint32_t(nReachY));
        m_ptScroll.x = ToScroll(tx);
    } else if (-nReachY <= dy && dy < 7) {
        MoveToward(m_ptScroll.x, dx, uint32_t(nReachX));
        m_ptScroll.y = ToScroll(ty);
    } else {
        MoveToward(m_ptScroll.x, dx, StepReach(dt, 7500, s));
        MoveToward(m_ptScroll.y, dy, StepReach(dt, 5000, s));
    }
    SetViewPosition(m_ptScroll.x / kScrollUnit, m_ptScroll.y / kScrollUnit, false);
}

void CVistaron::ScrollByDirection(int32_t nDirection)
{
    CVisGame* pGame = Game();
    uint32_t v = pGame != nullptr ? pGame->GetScrollSpeed() : 0;
    if (m_nScrollSlowDown > 0)
        v = v * uint32_t(kFullSlowDown - std::min<int32_t>(m_nScrollSlowDown, kFullSlowDown)) / kFullSlowDown;
    const uint32_t dt = ScrollElapsed();
    if (nDirection <= 0 || nDirection >= 9)
        return;
    m_ptScrollTarget = CPoint(-1, -1);
    m_ptScroll = CPoint(ToScroll(m_ptView.x), ToScroll(m_ptView.y));
    // Unit steps of directions 1 (up) to 8 (up-left), clockwise.
    static const int8_t kStep[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    const int32_t sx = kStep[nDirection - 1][0], sy = kStep[nDirection - 1][1];
    const bool bDiagonal = sx != 0 && sy != 0;
    if (sx != 0)
        MoveToward(m_ptScroll.x, sx, StepReach(dt, bDiagonal ? 7500 : 10000, v));
    if (sy != 0)
        MoveToward(m_ptScroll.y, sy, StepReach(dt, bDiagonal ? 5000 : 7500, v));
    SetViewPosition(m_ptScroll.x / kScrollUnit, m_ptScroll.y / kScrollUnit, false);
}

void CVistaron::ScrollStep(int32_t nDirection)
{
    if (nDirection == 0 && HasScrollDestination()) {
        ScrollToward(m_ptScrollTarget.x, m_ptScrollTarget.y, m_nScrollSpeed);
        return;
    }
    // A dialog that pauses the game holds the view where it is.
    CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetGameMode().GetMode() != CGameMode::kModeDialogPaused)
        ScrollByDirection(nDirection);
}

// ---- Shake ----

void CVistaron::StartScreenShake(bool bActive, uint16_t nDuration, const CPoint& amplitude)
{
    if (nDuration == 0) {
        // Nothing to spread the amplitude over (the message may come from
        // another machine): the shake is over before it starts.
        m_bShaking = false;
        m_ptShake = CPoint(0, 0);
        m_ptShakeStep = CPoint(0, 0);
        return;
    }
    auto offset = [](int32_t n) { return std::clamp(n, -kMaxAmplitude, kMaxAmplitude) * (1 << kShakeShift); };
    // A step of at least 1 unit: an amplitude smaller than its duration
    // would otherwise never decay, and the shake never end.
    auto step = [nDuration](int32_t n) { return n == 0 ? 0 : std::max(std::abs(n) / int32_t(nDuration), 1); };
    m_bShaking = bActive;
    m_ptShake = CPoint(offset(amplitude.x), offset(amplitude.y));
    m_ptShakeStep = CPoint(step(m_ptShake.x), step(m_ptShake.y));
}

bool CVistaron::BeginShake(CPoint& ptRestore)
{
    CVisGame* pGame = Game();
    if (!m_bShaking || !WorldClockRuns(pGame))
        return false;
    ptRestore = m_ptView;
    SetViewPosition(m_ptView.x + (m_ptShake.x >> kShakeShift), m_ptView.y + (m_ptShake.y >> kShakeShift), true);
    // Half of every eight ticks a positive offset decays (and may keep its
    // side); the rest of the time the view jumps to the other side.
    const bool bDecay = pGame->GetWorldTimer().GetGameTime() % 8 < 4;
    auto next = [&](int32_t nOffset, int32_t nStep) {
        if (nOffset > 0 && bDecay) {
            nOffset = std::min(nStep, nOffset) - nOffset;
            return RandomRange(2) == 0 ? -nOffset : nOffset;
        }
        return -nOffset;
    };
    m_ptShake.x = next(m_ptShake.x, m_ptShakeStep.x);
    m_ptShake.y = next(m_ptShake.y, m_ptShakeStep.y);
    return true;
}

void CVistaron::EndShake(const CPoint& ptRestore)
{
    SetViewPosition(ptRestore.x, ptRestore.y, true);
    if (m_ptShake.x == 0 && m_ptShake.y == 0)
        m_bShaking = false;
}

// ---- Per tick ----

void CVistaron::AIUpdate()
{
    if (m_bPictureShown != 0 && m_nPictureEnd != uint32_t(-1) && m_nPictureEnd < ScrollTicks())
        StopPicture();
    if (m_nScrollSlowDown > 0)
        --m_nScrollSlowDown;
    if (m_bViewMoved) {
        m_bViewMoved = false;
        if (m_pArea != nullptr)
            m_pArea->UpdateListenPosition();
    }
    CVidMode* pVidMode = g_pOstrelMesoth != nullptr ? *g_pOstrelMesoth->GetVideoModeMember() : nullptr;
    if (pVidMode != nullptr)
        pVidMode->StepFade();
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame != nullptr && pGame->GetWorldTimer().IsActive() && pGame->GetHaltCountdown() <= 0)
        LightningStep();
}

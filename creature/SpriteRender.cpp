// How a creature puts itself into its area's view each frame: the tests
// that keep it out of the picture, its colour (the area's light, the
// infravision red, the dimming of the unseen, the halted game's
// exemptions), its transparency, the mirror images round it, the spell
// overlays, the blurred trail, the impact visual, the particle sprays, and
// the locator arrow and selection markers drawn around the objects.

#include "creature/GameSprite.h"

#include <algorithm>
#include <cstdlib>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/Vistaron.h"
#include "game/GameMode.h"
#include "game/GameOptions.h"
#include "game/VisGame.h"
#include "projectile/ParticleEmitter.h"
#include "screens/world/ScreenWorld.h"
#include "video/VidCell.h"
#include "video/VidMode.h"

namespace {

constexpr int kStatMarkerHidden = 169;
constexpr uint32_t kTintWithColour = 0x20000;
constexpr uint32_t kGlobalLight = 0x10000;
constexpr uint32_t kInfravisionLimit = 0xC86464;  // blue 200, green and red 100
constexpr uint32_t kInfravisionColour = 0x6464FF;
constexpr uint8_t kBlurTransparency = 180;
constexpr uint8_t kMirrorTransparency = 96;
constexpr uint32_t kMirrorFlag = 2;
constexpr int32_t kBlinkFrames = 20;
constexpr uint16_t kTerrainMirrorAllowed = 14;  // an image may stand over this impassable terrain
constexpr int32_t kDestinationWidth = 12;
constexpr int32_t kDestinationHeight = 9;

// Mirror image n stands this far from the body.
constexpr int32_t kMirrorDx[8] = {-25, 25, 0, 0, -18, 18, 18, -18};
constexpr int32_t kMirrorDy[8] = {0, 0, -25, 25, -18, 18, -18, 18};
constexpr int kMirrorsBehind[5] = {2, 4, 6, 0, 1};
constexpr int kMirrorsInFront[3] = {7, 5, 3};

// Rectangles that share some area.
bool RectsMeetStrictly(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

CPoint ClampInto(const CPoint& pt, const CGameArea& area)
{
    return CPoint(std::clamp<int32_t>(pt.x, 0, std::max(area.GetWidth() - 1, 0)),
                  std::clamp<int32_t>(pt.y, 0, std::max(area.GetHeight() - 1, 0)));
}

// The visibility cell's value at a point kept inside the area.
uint16_t VisibilityAt(CGameArea& area, const CPoint& pt)
{
    CAreaVisibility& vis = area.GetVisibility();
    return vis.GetCellValue(vis.PointToCell(ClampInto(pt, area)));
}

// The world rectangle the view shows.
CRect WorldView(const CVistaron& view)
{
    int32_t x, y;
    view.GetViewPosition(x, y);
    const CRect& r = view.GetZoomedRect();
    return CRect(x, y, x + r.Width(), y + r.Height());
}

// The area's daylight test: a day-and-night area not in the night of its
// extended-night layout.
bool IsDaylit(const CGameArea& area, const CVistaron& view)
{
    const uint16_t nType = area.GetAreaType();
    return (nType & CVistaron::kTypeDayNight) != 0 &&
           !((nType & CVistaron::kTypeExtendedNight) != 0 && (view.GetLightState() & 2) != 0);
}

uint32_t ColourChannel(uint32_t rgb, int c)
{
    return (rgb >> (8 * c)) & 0xFF;
}

// A feedback level as the options give it, the fullest while the pause
// raised the markers, 1 in a cutscene or the hidden mode.
int32_t FeedbackLevel(CVisGame& game, int32_t nOption)
{
    const CGameMode& mode = game.GetGameMode();
    if (mode.m_bCutsceneRunning != 0 || mode.GetMode() == CGameMode::kModeHidden)
        return 1;
    const CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    if (pWorld != nullptr && pWorld->IsPauseMarkerOn())
        return 6;
    return nOption;
}

bool IsHaltExempt(const CGameSprite& sprite)
{
    const CVisGame* pGame = Game();
    return pGame != nullptr &&
           (pGame->GetHaltExemptId() == sprite.GetId() || sprite.GetActiveStats().m_stat197 != 0);
}

} // namespace

uint8_t CGameSprite::GetBodyTransparency(uint32_t nFrame) const
{
    uint32_t t = 0;
    CVisGame* pGame = Game();
    const bool bFasterBlur = pGame != nullptr && (pGame->GetOptions().m_bFasterBlur != 0 ||
                                                  pGame->GetOptions().m_fixedWords[CGameOptions::kAutoFasterBlurWord] != 0);
    if (m_bBlurShown != 0 && !bFasterBlur)
        t = kBlurTransparency;
    if (m_bInvisibleShown != 0)
        t = uint32_t(std::abs(int32_t(nFrame % 80) - 40) + 40) * 255 / 100;
    const int32_t nStat = GetActiveStats().m_translucency;
    if (nStat > 0)
        t = std::max<uint32_t>(t, uint32_t(nStat) & 0xFF);
    return uint8_t(t);
}

int CGameSprite::GetFrontOverlay() const
{
    for (int n : {kOverlaySanctuary, kOverlayMinorGlobe, kOverlayShield, kOverlayEntangle, kOverlayWeb})
        if (m_overlayShown[n] != 0)
            return n;
    return -1;
}

void CGameSprite::Render(CGameArea* pArea, CVistaron* pView)
{
    // The live specifier is read in place: the virtual GetAIType answers a
    // copy, name and all, which costs more than the rest of these tests.
    // The statistics are read by their fields for the same reason: by id
    // each is a call and a table read, on every creature of every frame.
    const CDerivedStats& stats = GetActiveStats();
    const bool bActive = m_bActivityFlagA != 0 && m_bActivityFlagB != 0 && m_bActivityFlagC != 0;
    if (m_nLocatorCountdown >= 1 && bActive && stats.m_stat150 == 0 && GetArea() == pArea)
        RenderOffscreenPointer(pArea, pView);
    const bool bAlive = (stats.m_generalState & kStateDead) == 0;
    if (!bActive || (bAlive && m_nSightedCountdown < 1) || GetArea() != pArea || pArea == nullptr ||
        pView == nullptr)
        return;
    if (m_typeAI.GetEnemyAlly() > 15 && m_bInvisibleShown != 0 && (stats.m_generalState & kStateInvisible) != 0)
        return;
    if (stats.m_stat150 != 0 || stats.m_stat201 != 0)
        return;
    const uint16_t nCell = VisibilityAt(*pArea, GetPosition());
    if (!CAreaVisibility::IsTileExplored(nCell))
        return;
    const bool bInSight = CAreaVisibility::IsTileVisible(nCell);

    CDrawState draw;
    draw.rView = WorldView(*pView);
    for (auto& pEmitter : m_emitters)
        if (pEmitter->HasParticles() && pEmitter->GetDirection() >= 4 && pEmitter->GetDirection() <= 12)
            pEmitter->Render(pArea, pView);
    // The held animation is called directly: the holder's forwarding calls
    // cost as much as the frame's own questions, on every creature.
    CCreatureAnimation* pBody = m_animation.GetAnimation();
    if (pBody != nullptr)
        pBody->GetCurrentFrameRect(draw.rFrame, draw.ptReference, GetZ());
    const CPoint& pos = GetPosition();
    const uint8_t nListType = GetListType();
    draw.pt = CPoint(pos.x, pos.y + pArea->GetLightModifier(pos, nListType));
    CVisGame* pGame = Game();
    draw.bDither = pArea->GetObjectUnderCursor() == GetId() ||
                   (pGame != nullptr && (pGame->GetOptions().m_bAlwaysDither != 0 || pGame->IsPaused()));
    draw.rgb = pArea->GetLightColour(CPoint(draw.pt.x, draw.pt.y + GetZ()), nListType);
    draw.dwFlags = kTintWithColour;
    const bool bDaylit = IsDaylit(*pArea, *pView);
    bool bInfravision = false;
    if (pArea->m_nDarknessCount > 0 && bAlive && m_animation.DetectedByInfravision()) {
        const uint32_t rgbAmbient = bDaylit ? pView->GetLightColor(false) : 0xFFFFFF;
        bInfravision = true;
        for (int c = 0; c < 3; c++)
            bInfravision &= ColourChannel(draw.rgb, c) * ColourChannel(rgbAmbient, c) / 255 <= ColourChannel(kInfravisionLimit, c);
        if (bInfravision)
            draw.rgb = kInfravisionColour;
    }
    if (!bInfravision && bDaylit)
        draw.dwFlags |= kGlobalLight;
    if ((bAlive && m_nSightedCountdown < 2) || !bInSight)
        draw.rgb = (draw.rgb >> 1) & 0x7F7F7F;
    // The exemption is looked up only while a tone is on.
    if (pGame != nullptr && (pGame->GetGreyCountdown() > 0 || pGame->GetSecondToneCountdown() > 0) &&
        IsHaltExempt(*this)) {
        if (pGame->GetGreyCountdown() > 0)
            draw.dwFlags |= CVistaron::kCellNoGrey;
        if (pGame->GetSecondToneCountdown() > 0)
            draw.dwFlags |= CVistaron::kCellNoSecondTone;
    }
    // Without blur, shimmer or a translucency statistic the body is opaque;
    // only then are the options and the frame counter asked.
    if (m_bBlurShown != 0 || m_bInvisibleShown != 0 || stats.m_translucency > 0)
        draw.nTransparency = GetBodyTransparency(GetFrameCounter());

    for (int n : kMirrorsBehind)
        if (m_nMirrorImages > n)
            RenderMirrorImage(n, pView, draw);
    if (m_overlayShown[kOverlayGrease] != 0)
        RenderOverlay(pView, GetOverlayCell(kOverlayGrease), 0x30000, false, 0, draw.bDither);
    // A blurred creature that moved leaves three fainter copies along its
    // last step.
    CPoint step(0, 0);
    int nCopies = 1;
    if (m_bBlurShown != 0 && pos != m_ptPrevPos) {
        step = CPoint((pos.x - m_ptPrevPos.x) >> 1, (pos.y - m_ptPrevPos.y) >> 1);
        nCopies = 4;
    }
    CPoint pt = draw.pt;
    for (int n = 0; n < nCopies && pBody != nullptr; n++, pt = CPoint(pt.x - step.x, pt.y - step.y)) {
        CRect rFx;
        pBody->CalculateFxRect(rFx, pt, draw.ptReference, GetZ(), draw.rFrame.Width(), draw.rFrame.Height());
        if (RectsMeetStrictly(rFx, draw.rView))
            pBody->Render(pView, nullptr, draw.rFrame, pt, draw.ptReference, draw.dwFlags, draw.rgb, rFx,
                          draw.bDither ? 1 : 0, false, GetZ(), draw.nTransparency);
    }
    for (int n : kMirrorsInFront)
        if (m_nMirrorImages > n)
            RenderMirrorImage(n, pView, draw);
    if (m_impact.m_nTicks != 0)
        RenderImpactVisual(pView, draw.bDither);
    switch (GetFrontOverlay()) {
    case kOverlaySanctuary:
        RenderOverlay(pView, GetOverlayCell(kOverlaySanctuary), 0x30000, true, 0, draw.bDither);
        break;
    case kOverlayMinorGlobe:
    case kOverlayShield:
        RenderOverlay(pView, GetOverlayCell(GetFrontOverlay()), 0, false, 128, draw.bDither);
        break;
    case kOverlayEntangle:
        RenderOverlay(pView, GetOverlayCell(kOverlayEntangle), 0x30000, true, 0, draw.bDither);
        break;
    case kOverlayWeb:
        RenderOverlay(pView, GetOverlayCell(kOverlayWeb), 0x30000, false, 0, draw.bDither);
        break;
    default:
        break;
    }
    for (auto& pEmitter : m_emitters)
        if (pEmitter->HasParticles() && (pEmitter->GetDirection() < 4 || pEmitter->GetDirection() > 12))
            pEmitter->Render(pArea, pView);
}

void CGameSprite::RenderMirrorImage(int n, CVistaron* pView, const CDrawState& draw)
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr || n < 0 || n > 7)
        return;
    const CPoint& pos = GetPosition();
    CPoint q(pos.x + kMirrorDx[n], pos.y + kMirrorDy[n]);
    q.y += pArea->GetLightModifier(q, GetListType());
    CRect rFx;
    m_animation.CalculateFxRect(rFx, q, draw.ptReference, GetZ(), draw.rFrame.Width(), draw.rFrame.Height());
    if (!RectsMeetStrictly(rFx, draw.rView))
        return;
    const CPoint qc = ClampInto(q, *pArea);
    uint16_t nTerrain = 0;
    const uint8_t nCost =
        pArea->GetSearchMap().GetCost(CAreaSearchMap::PixelToSearchCell(qc), WalkingTable(), nTerrain, 0);
    if (nCost == 255 && nTerrain != kTerrainMirrorAllowed)
        return;
    if (!CAreaVisibility::IsTileExplored(VisibilityAt(*pArea, qc)))
        return;
    m_animation.Render(pView, nullptr, draw.rFrame, q, draw.ptReference, draw.dwFlags | kMirrorFlag, draw.rgb, rFx,
                       draw.bDither ? 1 : 0, false, GetZ(), kMirrorTransparency);
}

void CGameSprite::RenderOverlay(CVistaron* pView, CVidCell& cell, uint32_t dwFlags, bool bAdditive, uint8_t nAlpha,
                                bool bDither)
{
    CGameArea* pArea = GetArea();
    CPoint ptCenter;
    CSize size;
    if (pView == nullptr || pArea == nullptr || !cell.GetCurrentCenterPoint(ptCenter) ||
        !cell.GetCurrentFrameSize(size))
        return;
    const CPoint& pos = GetPosition();
    const CPoint p(pos.x, pos.y + pArea->GetLightModifier(pos, GetListType()) + 1);
    const CPoint ptDraw(p.x, p.y + GetZ());
    const CRect rBox(ptDraw.x - ptCenter.x, ptDraw.y - ptCenter.y, ptDraw.x - ptCenter.x + size.cx,
                     ptDraw.y - ptCenter.y + size.cy);
    dwFlags |= bAdditive ? 0x8 | 0x80 : nAlpha > 0 ? 0x2 | 0x80 : 0x1;
    CRect rCell(0, 0, size.cx, size.cy);
    pView->BlitVidCellClipped(rCell, dwFlags, ptDraw, ptCenter);
    if (!pView->SetCellRect(rCell, dwFlags))
        return;
    pView->BlitVidCellShaded(&cell, ptCenter.x, ptCenter.y, dwFlags, nAlpha);
    pView->CutWallsFromCell(p.x, p.y, 0, ptCenter, rBox, bDither, dwFlags);
    pView->FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
    pView->BlitVidCell(rCell, ptDraw.x, ptDraw.y, ptCenter.x, ptCenter.y, dwFlags);
}

CRect CGameSprite::GetImpactBox() const
{
    constexpr int32_t kTallest = 510;  // two less than the largest drawable cell
    constexpr int32_t kLimit = 511;
    const int32_t nWidth = std::min(m_impact.m_rFrame.right, kLimit);
    const int32_t nHeight = std::min(m_impact.m_nMode == 0 ? m_impact.m_rFrame.bottom : kTallest, kLimit);
    const int32_t nTop = m_impact.m_nMode == 1 ? m_impact.m_rFrame.bottom - kTallest : 0;
    return CRect(0, nTop, std::max(nWidth, 0), nTop + std::max(nHeight, 0));
}

bool CGameSprite::IsSpreadFrameInside(const CRect& rBox, const CPoint& ptAnchor, const CSize& frame)
{
    return ptAnchor.x >= frame.cx / 4 && ptAnchor.y >= frame.cy / 4 && ptAnchor.x + frame.cx <= rBox.Width() &&
           ptAnchor.y + frame.cy <= rBox.Height();
}

void CGameSprite::RenderImpactVisual(CVistaron* pView, bool bDither)
{
    CGameArea* pArea = GetArea();
    if (m_impact.m_nTicks == 0 || pView == nullptr || pArea == nullptr || m_impact.m_pMain == nullptr)
        return;
    const bool bMirrored = m_animation.IsMirrored();
    uint32_t dwFlags = (bMirrored ? uint32_t(CVistaron::kCellMirrorX) : 0u) + m_impact.m_dwMainFlags;
    dwFlags |= (m_impact.m_dwMainFlags & 8) != 0 ? 0x80 : 0x1;
    const CPoint& pos = GetPosition();
    const int32_t h = pArea->GetLightModifier(pos, GetListType());
    CVidCell& main = *m_impact.m_pMain;
    if (!main.IsEndOfSequence()) {
        CPoint ptCenter;
        CSize size;
        if (!main.GetCurrentCenterPoint(ptCenter) || !main.GetCurrentFrameSize(size))
            return;
        const CPoint ptRaised(pos.x, pos.y + h - m_impact.m_ptReference.y / 2 + GetZ());
        const CPoint ptCompose = (m_impact.m_dwMainFlags & 8) != 0 ? ptRaised : CPoint(pos.x, pos.y + h + GetZ());
        CRect rCell(0, 0, size.cx, size.cy);
        pView->BlitVidCellClipped(rCell, dwFlags, ptCompose, ptCenter);
        if (!pView->SetCellRect(rCell, dwFlags))
            return;
        pView->BlitVidCellShaded(&main, ptCenter.x, ptCenter.y, dwFlags, 0);
        const CRect rBox(ptRaised.x - ptCenter.x, ptRaised.y - ptCenter.y, ptRaised.x - ptCenter.x + size.cx,
                         ptRaised.y - ptCenter.y + size.cy);
        pView->CutWallsFromCell(pos.x, pos.y + h, 0, ptCenter, rBox, bDither, dwFlags);
        pView->FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
        pView->BlitVidCell(rCell, ptRaised.x, ptRaised.y, ptCenter.x, ptCenter.y, dwFlags);
        return;
    }
    if (m_impact.m_pCells == nullptr || m_impact.m_pSpread == nullptr)
        return;
    const CRect rBox = GetImpactBox();
    CRect rCanvas(0, 0, rBox.Width(), rBox.Height());
    if (rCanvas.Width() <= 0 || rCanvas.Height() <= 0 || !pView->SetCellRect(rCanvas, dwFlags))
        return;
    CVidCell& spread = *m_impact.m_pSpread;
    const int32_t nSlots = m_impact.SlotsPerRow();
    bool bDrawn = false;
    for (int32_t row = 0; row < m_impact.m_nRows; row++) {
        for (int32_t s = 0; s < nSlots; s++) {
            const size_t i = size_t(row * nSlots + s);
            const uint16_t nWord = m_impact.m_pCells[i];
            if (nWord == 0xFFFF)
                break;
            spread.SequenceSet(uint16_t(nWord >> 8));
            spread.FrameSet(uint16_t(nWord & 0xFF));
            CPoint ptCenter;
            CSize size;
            if (!spread.GetCurrentCenterPoint(ptCenter) || !spread.GetCurrentFrameSize(size))
                continue;
            CPoint ptAnchor(m_impact.m_ptReference.x - ptCenter.x + m_impact.m_pOffsets[i].x - rBox.left,
                            m_impact.m_ptReference.y - ptCenter.y + m_impact.m_pOffsets[i].y - rBox.top);
            if (bMirrored)
                ptAnchor.x = rBox.Width() - ptAnchor.x;
            if (!IsSpreadFrameInside(rBox, ptAnchor, size))
                continue;
            pView->BlitVidCellShaded(&spread, ptAnchor.x + ptCenter.x, ptAnchor.y + ptCenter.y, dwFlags, 0);
            bDrawn = true;
        }
    }
    if (!bDrawn)
        return;
    const CPoint ptAt(pos.x, pos.y + h + GetZ());
    const CPoint ptCenter(m_impact.m_ptReference.x - rBox.left, m_impact.m_ptReference.y - rBox.top);
    const CRect rWorld(ptAt.x - ptCenter.x, ptAt.y - ptCenter.y, ptAt.x - ptCenter.x + rCanvas.Width(),
                       ptAt.y - ptCenter.y + rCanvas.Height());
    pView->CutWallsFromCell(pos.x, pos.y + h, 0, ptCenter, rWorld, bDither, dwFlags);
    pView->FillCellQuad(dwFlags, nullptr, CPoint(0, 0));
    pView->BlitVidCell(rCanvas, ptAt.x, ptAt.y, ptCenter.x, ptCenter.y, dwFlags);
}

// ---- The locator arrow ----

int32_t CGameSprite::GetLocatorLevel() const
{
    const CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 3;
    CVisGame& game = *const_cast<CVisGame*>(pGame);
    return FeedbackLevel(game, int32_t(game.GetOptions().m_nLocatorFeedBackLevel));
}

bool CGameSprite::IsLocatorWanted() const
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || (pGame->GetGameMode().m_bArenaGame != 0 && !IsLocallyControlled()) ||
        pGame->GetPartySlot(GetId()) == -1)
        return false;
    const bool bBright = m_bHitFlashOn != 0 && m_nHitFlashLevel2 > 0 && GetFrameCounter() % kBlinkFrames >= 10;
    switch (GetLocatorLevel()) {
    case 2:
        return bBright;
    case 3:
        return bBright || (GetArea() != nullptr && GetArea()->GetObjectUnderCursor() == GetId());
    case 4:
    case 5:
    case 6:
        return true;
    default:
        return false;
    }
}

uint8_t CGameSprite::GetLocatorDirection(const CRect& rView, const CRect& rScreen, const CPoint& ptWorld,
                                         CPoint& ptArrow)
{
    const bool bAbove = ptWorld.y < rView.top, bBelow = ptWorld.y >= rView.bottom;
    const bool bLeft = ptWorld.x < rView.left, bRight = ptWorld.x >= rView.right;
    // The other axis: the creature's coordinate mapped into the screen.
    const int32_t xIn = rScreen.left + std::clamp(ptWorld.x - rView.left, 0, std::max(rScreen.Width() - 1, 0));
    const int32_t yIn = rScreen.top + std::clamp(ptWorld.y - rView.top, 0, std::max(rScreen.Height() - 1, 0));
    ptArrow = CPoint(bLeft ? rScreen.left : bRight ? rScreen.right - 1 : xIn,
                     bAbove ? rScreen.top : bBelow ? rScreen.bottom - 1 : yIn);
    if (bRight)
        return bAbove ? 1 : bBelow ? 7 : 0;
    if (bLeft)
        return bAbove ? 3 : bBelow ? 5 : 4;
    return bAbove ? 2 : 6;
}

void CGameSprite::RenderLocator(CGameArea* pArea, CVistaron* pView)
{
    if (IsLocatorWanted())
        RenderOffscreenPointer(pArea, pView);
}

void CGameSprite::RenderOffscreenPointer(CGameArea* pArea, CVistaron* pView)
{
    if (m_bActivityFlagA == 0 || m_bActivityFlagB == 0 || m_bActivityFlagC == 0 || !IsAlive() ||
        pArea == nullptr || pArea != GetArea() || pView == nullptr)
        return;
    CRect rFrame, rFx;
    CPoint ptReference;
    m_animation.GetCurrentFrameRect(rFrame, ptReference, GetZ());
    m_animation.CalculateFxRect(rFx, GetPosition(), ptReference, GetZ(), rFrame.Width(), rFrame.Height());
    const CRect rView = WorldView(*pView);
    if (RectsMeetStrictly(rFx, rView))
        return;
    CPoint ptArrow;
    const uint8_t nDirection = GetLocatorDirection(rView, pView->GetZoomedRect(), GetPosition(), ptArrow);
    CResRef name;
    name = "locater";
    CVidCell cell(name);
    cell.SequenceSet(nDirection);
    cell.FrameSet(0);
    const bool bFlash = m_bHitFlashOn != 0 && m_nHitFlashLevel2 > 0;
    cell.m_rgbTint = bFlash ? m_rgbHitPulse : m_marker.m_rgbColor;
    CVidMode* pMode = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetVideoMode() : nullptr;
    cell.m_rgbTint = pView->AdjustColor(cell.m_rgbTint);
    if (pMode != nullptr)
        cell.m_rgbTint = pMode->ApplyFade(cell.m_rgbTint) & 0xFFFFFF;
    m_nLocatorDraws++;
    m_nLastLocatorDirection = nDirection;
    cell.Render(ptArrow.x, ptArrow.y, pView->GetZoomedRect(), nullptr, 0, kTintWithColour, -1);
}

// ---- The selection circle and the destination marker ----

int32_t CGameSprite::GetMarkerLevel() const
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 5;
    return FeedbackLevel(*pGame, int32_t(pGame->GetOptions().m_guiFeedBackLevel));
}

void CGameSprite::GetMarkerParts(bool& bCircle, bool& bDestination) const
{
    CVisGame* pGame = Game();
    const int32_t nMode = pGame != nullptr ? pGame->GetGameMode().GetMode() : -1;
    bool bCentred = false;
    if ((nMode == CGameMode::kModeDialog || nMode == CGameMode::kModeDialogPaused) && GetArea() != nullptr) {
        const CRect rView = WorldView(GetArea()->GetAreaView());
        const CPoint& pt = GetPosition();
        bCentred = std::abs(pt.x - (rView.left + rView.right) / 2) < 16 &&
                   std::abs(pt.y - (rView.top + rView.bottom) / 2) < 12;
    }
    const bool bSpeaking = m_nSpeakingCountdown > 0;
    const bool bHovered = CGameSpriteMarker::IsUnderPointer(*this);
    const bool bSelected = IsSelected();
    const bool bControllable = IsControllable(0);
    const bool bHasDest = m_ptMoveDestination.x != -1;
    const bool bRing = m_marker.m_bRing != 0;
    const bool bFlash1 = m_marker.m_nFlash1 > 0, bFlash2 = m_marker.m_nFlash2 > 0;
    const bool bDestCommon = (bControllable || bSelected || bHovered) && bHasDest;
    bCircle = bDestination = false;
    switch (GetMarkerLevel()) {
    case 1:
        bCircle = bSpeaking || bCentred || bHovered || bFlash2;
        bDestination = (bHovered || bFlash1 || m_bMarkerFrozen != 0) && bControllable && bHasDest;
        break;
    case 2:
        if (bSelected || bHovered || bFlash1) {
            bCircle = true;
            bDestination = bControllable && bHasDest;
        } else {
            bCircle = bSpeaking;
        }
        break;
    case 3:
        bCircle = bControllable || bHovered || bFlash1 || bSpeaking;
        bDestination = bDestCommon;
        break;
    case 4:
    case 5: {
        bool bException = !bControllable && !bHovered && bRing;
        if (GetMarkerLevel() == 5)
            bException = bException && GetAIType().GetEnemyAlly() < 200;
        bCircle = !bException || bSpeaking;
        bDestination = bDestCommon;
        break;
    }
    case 6:
        bCircle = true;
        bDestination = bDestCommon;
        break;
    default:
        break;
    }
}

void CGameSprite::RenderMarker(CVistaron* pView)
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr || !CAreaVisibility::IsTileExplored(VisibilityAt(*pArea, GetPosition())))
        return;
    if (m_typeAI.GetEnemyAlly() > 15 && m_bInvisibleShown != 0 &&
        (GetActiveStats().m_generalState & kStateInvisible) != 0)
        return;
    if (GetActiveStats().GetStat(kStatMarkerHidden) != 0 || (m_baseStats.m_generalState & kStateDead) != 0)
        return;
    bool bCircle, bDestination;
    GetMarkerParts(bCircle, bDestination);
    if (bCircle)
        m_marker.DrawMarker(pView, *this);
    if (bDestination) {
        m_markerDestination.m_rgbColor = m_marker.m_rgbColor;
        m_markerDestination.DrawEllipse(pView, m_ptMoveDestination, kDestinationWidth, kDestinationHeight);
    }
}

#include "creature/SpriteMarker.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "creature/GameSprite.h"
#include "game/GameMode.h"
#include "game/GameOptions.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "video/VidCell.h"
#include "video/VidMode.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kAlarm = 0x00FFFF;      // not plain: panic, berserk in sight, broken morale
constexpr uint32_t kNeutralColour = 0xFFFF40;
constexpr uint32_t kEnemy = 0x2000FF;
constexpr uint32_t kOtherPlayer = 0xC66473;
constexpr uint32_t kFriend = 0x8000;
constexpr uint32_t kSelected = 0xFA00;
constexpr int32_t kCentreX = 16;           // a creature this near the view's centre counts as centred
constexpr int32_t kCentreY = 12;

// Every gradient gets one colour of a wheel of 63 hues in four bands of
// brightness; the first four are the gradients whose look the interface
// leans on.
std::array<uint32_t, 256> MakeColorTable()
{
    std::array<uint32_t, 256> table{};
    table[0] = 0x7B7174;
    table[1] = 0x4F7DA2;
    table[2] = 0x6ABCED;
    table[3] = 0x41A0D3;
    for (int n = 4; n < 256; n++) {
        const double fHue = (n % 63) * 6.283185307179586 / 63.0;
        const double fLight = 0.45 + 0.12 * ((n / 63) % 4);
        uint32_t rgb = 0;
        for (int c = 0; c < 3; c++) {
            const double f = fLight + 0.35 * std::cos(fHue - c * 2.0943951023931953);
            rgb |= uint32_t(std::clamp(int(f * 255.0 + 0.5), 0, 255)) << (8 * c);
        }
        table[size_t(n)] = rgb;
    }
    return table;
}

uint32_t Channel(uint32_t rgb, int c)
{
    return (rgb >> (8 * c)) & 0xFF;
}

// Each channel times f, rounded, cut to a byte.
uint32_t Scale(uint32_t rgb, double f)
{
    uint32_t out = 0;
    for (int c = 0; c < 3; c++)
        out |= uint32_t(std::min(255, int(std::lround(Channel(rgb, c) * f)))) << (8 * c);
    return out;
}

bool IsCentred(const CGameSprite& sprite)
{
    CVisGame* pGame = Game();
    CGameArea* pArea = sprite.GetArea();
    if (pGame == nullptr || pArea == nullptr)
        return false;
    const int32_t nMode = pGame->GetGameMode().GetMode();
    if (nMode != CGameMode::kModeDialog && nMode != CGameMode::kModeDialogPaused)
        return false;
    const CVistaron& view = pArea->GetAreaView();
    int32_t x, y;
    view.GetViewPosition(x, y);
    const CRect& r = view.GetViewRect();
    const CPoint& pt = sprite.GetPosition();
    return std::abs(pt.x - (x + r.Width() / 2)) < kCentreX && std::abs(pt.y - (y + r.Height() / 2)) < kCentreY;
}

// The plain friendly green, darker by 7 steps for each level of the video
// mode's view state.
uint32_t FriendGreen()
{
    const int32_t nLevel = GetPixelVidMode().m_nViewStateLevel;
    return uint32_t(std::max<int32_t>(int32_t(Channel(kFriend, 1)) - 7 * nLevel, 0)) << 8;
}

// The colour by allegiance of a creature that is not speaking or centred.
uint32_t AllegianceColour(CGameSprite& sprite, uint8_t nEnemyAlly)
{
    const bool bPlain = sprite.GetMoraleFailure() == 0 &&
                        (sprite.GetActiveStats().m_generalState & CGameSprite::kStatePanic) == 0 &&
                        ((sprite.GetActiveStats().m_generalState & CGameSprite::kStateBerserk) == 0 ||
                         !sprite.GetEnemyInSight());
    if (!bPlain)
        return kAlarm;
    if (nEnemyAlly == 253)
        return kOtherPlayer;
    if (nEnemyAlly >= 200)
        return nEnemyAlly == 201 ? kFriend : nEnemyAlly == 202 ? kNeutralColour : kEnemy;
    if (nEnemyAlly >= 31)
        return kNeutralColour;
    if (nEnemyAlly == 29)
        return kNeutralColour;
    if (nEnemyAlly == 28)
        return kEnemy;
    CVisGame* pGame = Game();
    const bool bColourCircles = pGame == nullptr || pGame->GetOptions().m_bColorCircles != 0;
    const uint32_t rgbTable = CGameSpriteMarker::GetColorTableEntry(sprite.GetBaseColors()[2]);
    if (sprite.IsSelected())
        return bColourCircles ? Scale(rgbTable, 1.5) : kSelected;
    if (!sprite.IsLocallyControlled() || sprite.GetScriptPauseTime() > 0)
        return kOtherPlayer;
    return bColourCircles ? Scale(rgbTable, 0.8) : FriendGreen();
}

} // namespace

uint32_t CGameSpriteMarker::GetColorTableEntry(uint8_t nIndex)
{
    static const std::array<uint32_t, 256> s_table = MakeColorTable();
    return s_table[nIndex];
}

uint32_t CGameSpriteMarker::Pulse(uint32_t rgb, uint32_t nFrame)
{
    const int32_t t = int32_t(nFrame % 20);
    uint32_t out = 0;
    for (int c = 0; c < 3; c++) {
        const int32_t v = int32_t(Channel(rgb, c));
        int32_t p;
        if (t < 5)
            p = v * t / 5;
        else if (t < 10)
            p = v + (t - 5) * (255 - v) / 5;
        else if (t < 15)
            p = 255 - (t - 10) * (255 - v) / 5;
        else
            p = v - (t - 15) * v / 5;
        out |= uint32_t(p & 0xFF) << (8 * c);
    }
    return out;
}

bool CGameSpriteMarker::IsAreaHighlight(const CGameSprite& sprite)
{
    const CGameArea* pArea = sprite.GetArea();
    return pArea != nullptr && pArea->m_nHoverTarget != -1 && pArea->m_nHoverTarget == sprite.GetId();
}

bool CGameSpriteMarker::IsUnderPointer(const CGameSprite& sprite)
{
    const CGameArea* pArea = sprite.GetArea();
    return pArea != nullptr && (pArea->GetObjectUnderCursor() == sprite.GetId() || IsAreaHighlight(sprite));
}

void CGameSpriteMarker::UpdateMarker(CGameSprite& sprite)
{
    const uint8_t nEnemyAlly = sprite.GetStoredAIType().GetEnemyAlly();
    m_nFlash1 -= m_nFlash1 > 0 ? 1 : 0;
    m_nFlash2 -= m_nFlash2 > 0 ? 1 : 0;
    const bool bCentred = IsCentred(sprite);
    m_bHighlight = 0;
    if (sprite.m_nSpeakingCountdown > 0 || bCentred) {
        m_rgbColor = kWhite;
        m_bHighlight = 1;
        if (sprite.IsControllable(0))
            sprite.RequestPortraitRedraw(2);
    } else {
        m_rgbColor = AllegianceColour(sprite, nEnemyAlly);
    }
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetHaltExemptId() != sprite.GetId() &&
        sprite.GetActiveStats().GetStat(CGameSprite::kStatKeepsColours) == 0)
        m_rgbColor = CGameSprite::ApplyPauseTone(m_rgbColor, pGame->GetGreyCountdown() > 0, pGame->GetSecondToneCountdown() > 0);
    if (sprite.m_nSpeakingCountdown <= 0 && sprite.m_nPortraitRedrawCountdown > 0)
        sprite.RequestPortraitRedraw(sprite.m_nPortraitRedrawCountdown - 1);
    if (IsUnderPointer(sprite))
        m_rgbColor = Pulse(m_rgbColor, GetFrameCounter());
}

void CGameSpriteMarker::DrawMarker(CVistaron* pView, CGameSprite& sprite)
{
    const CRect& r = sprite.GetAnimation().GetEllipseRect();
    if (r.Width() == 0 || r.Height() == 0 || sprite.GetActiveStats().GetStat(CGameSprite::kStatRemoved) != 0)
        return;
    const bool bHighlight = IsAreaHighlight(sprite);
    if (bHighlight)
        SetPlain(0);
    DrawEllipse(pView, sprite.GetPosition(), r.Width(), r.Height());
    if (bHighlight)
        SetPlain(1);
}

void CGameSpriteMarker::DrawEllipse(CVistaron* pView, const CPoint& ptWorld, int32_t nWidth, int32_t nHeight)
{
    CVidMode* pMode = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetVideoMode() : nullptr;
    if (pView == nullptr)
        return;
    const uint32_t rgbView = pView->AdjustColor(m_rgbColor);
    const uint32_t rgb = pMode != nullptr ? pMode->ApplyFade(rgbView) & 0xFFFFFF : rgbView;
    const CRect& rViewport = pView->GetZoomedRect();
    const CPoint& ptOrigin = pView->GetRenderOrigin();
    const CPoint pt(ptWorld.x - ptOrigin.x + rViewport.left, ptWorld.y - ptOrigin.y + rViewport.top);
    int32_t p = int32_t(GetFrameCounter() / 2 % 8);
    p = p > 4 ? 8 - p : p;
    if (m_bRing != 0) {
        if (m_bHighlight != 0)
            nWidth += p, nHeight += p * 3 / 4;
        DrawEllipseRing(pt, CSize(nWidth, nHeight), rViewport, rgb);
        CVisGame* pGame = Game();
        if (m_bDoubleRing != 0 && (pGame == nullptr || pGame->GetOptions().m_bColorCircles != 0))
            DrawEllipseRing(pt, CSize(nWidth + 2, nHeight + 2), rViewport, rgb);
        return;
    }
    m_ellipse.x = pt.x;
    m_ellipse.y = pt.y;
    m_ellipse.nRadiusX = int16_t(nWidth);
    m_ellipse.nRadiusY = int16_t(nHeight);
    m_ellipse.nInsetX = int16_t(nWidth - 2);
    m_ellipse.nInsetY = int16_t((nWidth - 2) * 3 / 4);
    m_ellipse.nExtraX = int16_t(p);
    m_ellipse.nExtraY = int16_t(p * 3 / 4);
    m_ellipse.nGapX = 4;
    m_ellipse.nGapY = 2;
    const CVidCell* pPointer = GetPixelVidMode().m_pPointerCell;
    m_nEllipseFrame = pPointer != nullptr ? uint16_t(pPointer->GetCurrentFrameId()) : 0;
    DrawEllipseClassic(m_ellipse, rViewport, rgb);
}

uint8_t CGameSpriteMarker::SetPlain(uint8_t bRing)
{
    if (bRing == 0) {
        m_bRing = 0;
        m_nPlainDepth++;
    } else if (m_nPlainDepth > 0 && --m_nPlainDepth == 0) {
        m_bRing = 1;
    }
    return m_bRing;
}

void CGameSelectionCircles::AddToArea(CGameArea* pArea, const CPoint& pos, int32_t nZ, uint8_t nListType)
{
    int32_t nId;
    if (CObjectTable::Add(nId, this) != 0)
        return;
    CGameObject::AddToArea(pArea, pos, nZ, nListType);
}

void CGameSelectionCircles::RemoveFromArea()
{
    LeaveArea();
    if (GetId() != -1 && CObjectTable::Delete(GetId()) == 0)
        delete this;
}

void CGameSelectionCircles::Render(CGameArea* pArea, CVistaron* pView)
{
    if (pArea == nullptr)
        return;
    for (int32_t nId : pArea->GetSelectionCircles()) {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr ||
            pObject->GetObjectType() != kTypeSprite)
            continue;
        auto* pSprite = static_cast<CGameSprite*>(pObject);
        if (pSprite->GetActivityFlagA() && pSprite->GetActivityFlagB() && pSprite->GetActivityFlagC() &&
            pSprite->m_nSightedCountdown > 0 && pSprite->GetArea() == pArea)
            pSprite->RenderMarker(pView);
    }
}

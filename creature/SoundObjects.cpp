#include "creature/SoundObjects.h"

#include <algorithm>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/Vistaron.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"

namespace {

constexpr uint8_t kImpassable = 255;
constexpr uint16_t kTerrainSwallows = 12;  // a chunk landing here is gone
constexpr int32_t kSoundChance = 200;      // a glider's sound: one tick in this many

bool Meets(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

CGameMovingPiece::CGameMovingPiece(uint16_t nAnimationId, const uint8_t* pColors, uint16_t nFacing,
                                   const CResRef& sound, CGameArea* pArea)
{
    for (int n = 0; n < 16; n++)
        m_terrainTable[n] = n == 0 || n == 10 || n == 13 ? 0xFF : 5;
    m_animation.SetAnimationType(nAnimationId, pColors, nFacing);
    m_sound.SetResRef(sound);
    m_sound.SetChannel(kSoundChannel, pArea);
}

CGameMovingPiece::~CGameMovingPiece()
{
    m_sound.Stop();
    m_animation.DeleteAnimation();
}

bool CGameMovingPiece::Enter(CGameArea* pArea, const CPoint& pt, int32_t nHeight)
{
    int32_t nId;
    if (CObjectTable::Add(nId, this) != 0)
        return false;
    AddToArea(pArea, pt, nHeight, CGameArea::kListFront);
    return true;
}

bool CGameMovingPiece::IsHalted() const
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetHaltCountdown() != 0 && pGame->GetHaltExemptId() != GetId();
}

uint8_t CGameMovingPiece::CostAt(const CPoint& pt, uint16_t& nTerrain) const
{
    nTerrain = 0;
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return kImpassable;
    return pArea->GetSearchMap().GetCost(CAreaSearchMap::PixelToSearchCell(pt), m_terrainTable, nTerrain, 0);
}

void CGameMovingPiece::PlayHere()
{
    if (m_sound.IsSoundPlaying(false) == 0)
        m_sound.PlayAt(GetPosition().x, GetPosition().y, 0, false);
}

void CGameMovingPiece::DrawPiece(CGameArea* pArea, CVistaron* pView, bool bFaded, bool bHighlight)
{
    if (pArea == nullptr || pView == nullptr || pArea != GetArea())
        return;
    CAreaVisibility& vis = pArea->GetVisibility();
    if (!CAreaVisibility::IsTileVisible(vis.GetCellValue(vis.PointToCell(GetPosition()))))
        return;
    CRect rFrame, rFx;
    CPoint ptCenter;
    m_animation.GetCurrentFrameRect(rFrame, ptCenter, GetZ());
    m_animation.CalculateFxRect(rFx, GetPosition(), ptCenter, GetZ(), rFrame.Width(), rFrame.Height());
    int32_t x, y;
    pView->GetViewPosition(x, y);
    const CRect& rScreen = pView->GetZoomedRect();
    if (!Meets(rFx, CRect(x, y, x + rScreen.Width(), y + rScreen.Height())))
        return;
    const uint32_t rgb = pArea->GetLightColour(GetPosition(), GetListType());
    const uint32_t dwFlags = 0x20000;
    // Highlighted, the walls in front are dithered rather than cut, as for
    // a creature under the pointer; faded, the composed frame is drawn at
    // half its alpha.
    m_animation.Render(pView, nullptr, rFrame, GetPosition(), ptCenter, dwFlags, rgb, rFx, bHighlight ? 1 : 0,
                       bFaded, GetZ(), 0);
}

// ---- The thrown chunk ----

CGameSoundObject::CGameSoundObject(uint16_t nAnimationId, const uint8_t* pColors, const CResRef& sound,
                                   CGameArea* pArea, const CPoint& pt, const CPoint& velocity, int32_t nHeight,
                                   int32_t nVerticalSpeed, uint8_t nLinger, uint8_t nFadeStart)
    : CGameMovingPiece(nAnimationId, pColors, 0, sound, pArea), m_velocity(velocity),
      m_verticalSpeed(nVerticalSpeed), m_nLinger(nLinger), m_nFadeStart(nFadeStart)
{
    if (!Enter(pArea, pt, nHeight))
        delete this;
}

void CGameSoundObject::AIUpdate()
{
    if (IsHalted())
        return;
    if (m_bActive == 0) {
        if (m_nLinger == 0 || --m_nLinger == 0)
            RemoveFromArea();
        return;
    }
    CGameArea* pArea = GetArea();
    bool bSound = false;
    SetZ(GetZ() - m_verticalSpeed);
    m_verticalSpeed--;
    if (GetZ() >= 0) {
        SetZ(0);
        uint16_t nTerrain;
        CostAt(GetPosition(), nTerrain);
        if (nTerrain == kTerrainSwallows) {
            RemoveFromArea();
            return;
        }
        if (m_nBounces > 0) {
            m_verticalSpeed = m_nBounces * RandomRange(3) + m_nBounces;
            m_nBounces--;
            bSound = true;
        } else {
            m_bActive = 0;
        }
    }
    const CPoint ptOld = GetPosition();
    CPoint pt(ptOld.x + m_velocity.x, ptOld.y + m_velocity.y);
    if (pArea != nullptr)
        SetZ(GetZ() + pArea->GetLightModifier(pt, GetListType()) - pArea->GetLightModifier(ptOld, GetListType()));
    const CPoint cellOld = CAreaSearchMap::PixelToSearchCell(ptOld);
    const CPoint cellNew = CAreaSearchMap::PixelToSearchCell(pt);
    uint16_t nTerrain;
    if (cellOld != cellNew && CostAt(pt, nTerrain) == kImpassable) {
        if (cellNew.x != cellOld.x)
            pt.x -= 2 * m_velocity.x, m_velocity.x = -m_velocity.x;
        if (cellNew.y != cellOld.y)
            pt.y -= 2 * m_velocity.y, m_velocity.y = -m_velocity.y;
        bSound = true;
    }
    SetPosition(pt);
    m_animation.IncrementFrame();
    if (bSound)
        PlayHere();
}

void CGameSoundObject::Render(CGameArea* pArea, CVistaron* pView)
{
    const bool bHighlight = pArea != nullptr && pArea->GetObjectUnderCursor() == GetId();
    DrawPiece(pArea, pView, m_nLinger < m_nFadeStart, bHighlight);
}

// ---- The gliding piece ----

CGameTimedSoundObject::CGameTimedSoundObject(uint16_t nAnimationId, const uint8_t* pColors, const CResRef& sound,
                                             CGameArea* pArea, const CPoint& position, int32_t nHeight,
                                             const CPoint& velocity, uint16_t nTicks, uint8_t nFadeStart,
                                             uint8_t nWallMode, bool bPlayNow, uint8_t nBlend)
    : CGameMovingPiece(nAnimationId, pColors, CGameSprite::GetDirection(CPoint(0, 0), velocity), sound, pArea),
      m_position(position), m_velocity(velocity), m_nTicks(nTicks), m_nFadeStart(nFadeStart),
      m_nWallMode(nWallMode)
{
    m_nObjectType = kTypeTimedSound;
    SetBrighten((nBlend & kBlendBrighten) != 0);
    SetThirdBlend((nBlend & kBlendThird) != 0);
    if (!Enter(pArea, CPoint(position.x / 1024, position.y / 1024), nHeight)) {
        delete this;
        return;
    }
    if (bPlayNow) {
        m_sound.SetFireAndForget(1);
        m_sound.PlayAt(GetPosition().x, GetPosition().y, 0, false);
    }
}

void CGameTimedSoundObject::SetBrighten(bool b)
{
    m_bBrighten = b ? 1 : 0;
    if (CCreatureAnimation* pAnimation = m_animation.GetAnimation())
        pAnimation->SetBlendFlag1(m_bBrighten);
}

void CGameTimedSoundObject::SetThirdBlend(bool b)
{
    m_bThirdBlend = b ? 1 : 0;
    if (CCreatureAnimation* pAnimation = m_animation.GetAnimation())
        pAnimation->SetBlendFlag2(m_bThirdBlend);
}

void CGameTimedSoundObject::AIUpdate()
{
    if (IsHalted())
        return;
    if (m_nTicks > 0) {
        if (--m_nTicks == 0) {
            RemoveFromArea();
            return;
        }
    } else if (m_animation.IsEndOfSequence()) {
        RemoveFromArea();
        return;
    }
    const CPoint cellOld = CAreaSearchMap::PixelToSearchCell(GetPosition());
    m_position = CPoint(m_position.x + m_velocity.x, m_position.y + m_velocity.y);
    CPoint pt(m_position.x / 1024, m_position.y / 1024);
    const CPoint cellNew = CAreaSearchMap::PixelToSearchCell(pt);
    if (cellOld != cellNew) {
        uint16_t nTerrain;
        if (CostAt(pt, nTerrain) < kImpassable) {
            m_bActive = 1;
        } else if (m_nWallMode == 1) {
            RemoveFromArea();
            return;
        } else if (m_nWallMode == 0) {
            if (cellNew.x != cellOld.x)
                m_position.x -= 2 * m_velocity.x, m_velocity.x = -m_velocity.x;
            if (cellNew.y != cellOld.y)
                m_position.y -= 2 * m_velocity.y, m_velocity.y = -m_velocity.y;
            pt = CPoint(m_position.x / 1024, m_position.y / 1024);
            m_animation.SetOrientation(int16_t(CGameSprite::GetDirection(CPoint(0, 0), m_velocity)));
        } else {
            m_bActive = 0;
        }
    }
    SetPosition(pt);
    m_animation.IncrementFrame();
    if (RandomRange(kSoundChance) == 0)
        PlayHere();
}

void CGameTimedSoundObject::Render(CGameArea* pArea, CVistaron* pView)
{
    if (m_bActive == 0)
        return;
    DrawPiece(pArea, pView, m_nTicks < m_nFadeStart, false);
}

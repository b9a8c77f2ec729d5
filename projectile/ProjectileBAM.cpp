#include "projectile/ProjectileBAM.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/Vistaron.h"
#include "creature/GameSprite.h"
#include "creature/SoundObjects.h"
#include "foundation/ByteOrder.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "projectile/GameSparkle.h"
#include "projectile/VEFObject.h"
#include "video/MosData.h"
#include "video/VidCell.h"
#include "video/VidMode.h"

namespace {

// Record offsets of the BAM block (resource offset - 8).
namespace bam_layout {
constexpr uint32_t kFlags = 0xF8;
constexpr uint32_t kMissile = 0xFC;
constexpr uint32_t kShadow = 0x104;
constexpr uint32_t kMissileSequence = 0x10C;
constexpr uint32_t kShadowSequence = 0x10D;
constexpr uint32_t kSpotIntensity = 0x10E;
constexpr uint32_t kSpotWidth = 0x110;
constexpr uint32_t kSpotHeight = 0x112;
constexpr uint32_t kPaletteBitmap = 0x114;
constexpr uint32_t kGradients = 0x11C;
constexpr uint32_t kSmokePeriod = 0x123;
constexpr uint32_t kSmokeColors = 0x124;
constexpr uint32_t kFacingMode = 0x12B;
constexpr uint32_t kSmokeAnimation = 0x12C;
constexpr uint32_t kTrailNames = 0x12E;
constexpr uint32_t kTrailPeriods = 0x146;
constexpr uint32_t kTrailExtra = 0x14C;
}  // namespace bam_layout

constexpr uint16_t kSeenMask = 0x7FFF;
constexpr uint8_t kBlocked = 255;
constexpr const char* kFallbackMissile = "SPMAGMIS";

CResRef Name(const char* psz)
{
    CResRef resRef;
    resRef = psz;
    return resRef;
}

CGameObject* Resolve(int32_t nId)
{
    CGameObject* pObject;
    return nId != -1 && CObjectTable::GetObject(nId, pObject) == 0 ? pObject : nullptr;
}

int32_t Saturate32(int64_t n)
{
    return int32_t(std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The creature's current frame rectangle at its height.
CRect CreatureFrame(CGameObject* pObject)
{
    CRect rFrame(0, 0, 64, 64);
    if (pObject->GetObjectType() == CGameObject::kTypeSprite) {
        CPoint ptCenter;
        static_cast<CGameSprite*>(pObject)->GetAnimation().GetCurrentFrameRect(rFrame, ptCenter, pObject->GetZ());
    }
    return rFrame;
}

CVidBitmap* GradientBitmap()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? &pGame->GetColorGradientBitmap() : nullptr;
}

void Post(CObjectMessage* pMessage)
{
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(pMessage, false);
    else
        delete pMessage;
}

}  // namespace

CPoint CProjectileBAM::FromFixed(const CPoint& fixed)
{
    return CPoint(fixed.x >> 10, int32_t((int64_t(fixed.y) * 3 / 4) >> 10));
}

void CProjectileBAM::InitShared()
{
    m_sourceId = m_targetId = 0;
    m_posTarget = m_posExact = m_posDelta = CPoint(0, 0);
    m_nTicksLeft = kUncounted;
    m_bVisible = 1;
    m_nFacingSequence = 0;
    m_dwDrawFlags = kDrawDefault;
}

CProjectileBAM::CProjectileBAM(const uint8_t* pRecord) : CProjectile(pRecord)
{
    using namespace bam_layout;
    InitShared();
    const uint32_t dwFlags = ReadLE32(pRecord + kFlags);
    CResRef missile;
    missile.SetResRef(pRecord + kMissile);
    if (!missile.IsEmpty()) {
        m_pMissile = std::make_unique<CVidCell>(missile);
        m_pMissile->SequenceSet(pRecord[kMissileSequence]);
    }
    // A missile that names nothing, or nothing that exists, flies unseen.
    if (m_pMissile == nullptr || m_pMissile->GetNumberSequences() == 0) {
        m_pMissile = std::make_unique<CVidCell>(Name(kFallbackMissile));
        m_pMissile->SequenceSet(0);
        m_bVisible = 0;
    }
    if ((dwFlags & kBamGradients) != 0) {
        for (uint16_t r = 0; r < 7; r++)
            if (CVidBitmap* pBitmap = GradientBitmap())
                m_palette.SetRange(r, pRecord[kGradients + r], *pBitmap);
        m_pMissile->SetPalette(m_palette);
    } else {
        CResRef bitmap;
        bitmap.SetResRef(pRecord + kPaletteBitmap);
        if (!bitmap.IsEmpty()) {
            m_paletteBitmap.SetResRef(bitmap);
            m_bUsePaletteBitmap = 1;
        }
    }
    if ((dwFlags & kBamShadow) != 0) {
        CResRef shadow;
        shadow.SetResRef(pRecord + kShadow);
        m_pShadow = std::make_unique<CVidCell>(shadow);
        m_pShadow->SequenceSet(pRecord[kShadowSequence]);
        m_bShadow = 1;
    }
    if ((dwFlags & kBamSmoke) != 0) {
        m_bSmoke = 1;
        m_nSmokeCounter = 0;
        m_nSmokePeriod = pRecord[kSmokePeriod];
        std::copy_n(pRecord + kSmokeColors, 7, m_smokeColors);
        m_nSmokeAnimation = ReadLE16(pRecord + kSmokeAnimation);
    }
    if ((dwFlags & kBamLightSpot) != 0) {
        m_bLightSpot = 1;
        m_lightSpotSize = CPoint(int16_t(ReadLE16(pRecord + kSpotWidth)), int16_t(ReadLE16(pRecord + kSpotHeight)));
        m_nLightSpotIntensity = ReadLE16(pRecord + kSpotIntensity);
    }
    m_bLitByArea = (dwFlags & kBamLitByArea) != 0 ? 1 : 0;
    m_bLightOffset = (dwFlags & kBamLightOffset) != 0 ? 1 : 0;
    if ((dwFlags & kBamBrighten) != 0)
        m_dwDrawFlags += kDrawBrighten;
    m_nFacingMode = pRecord[kFacingMode];
    for (int n = 0; n < 3; n++) {
        m_trailEffect[n].SetResRef(pRecord + kTrailNames + 8 * n);
        m_trailPeriod[n] = ReadLE16(pRecord + kTrailPeriods + 2 * n);
    }
    m_nTrailExtra = ReadLE32(pRecord + kTrailExtra);
    m_nTicks = 0;
}

CProjectileBAM::CProjectileBAM(const CResRef& bam)
{
    InitShared();
    m_nSpeed = kNameSpeed;
    m_nFacingMode = 1;
    m_bLitByArea = 1;
    m_pMissile = std::make_unique<CVidCell>(bam);
}

CProjectileBAM::~CProjectileBAM() = default;

void CProjectileBAM::SetColorRange(uint16_t nRange, uint16_t nGradient)
{
    if (CVidBitmap* pBitmap = GradientBitmap())
        m_palette.SetRange(nRange, nGradient, *pBitmap);
    m_pMissile->SetPalette(m_palette);
}

void CProjectileBAM::SetSequenceFromDirection(CVidCell* pCell)
{
    if (m_nFacingMode == 1 || m_nFacingSequence == m_nDirection)
        return;
    uint16_t d = m_nDirection;
    if (d > 8)
        d = uint16_t(16 - d);
    if (m_nFacingMode == 5 && d > 4)
        d = uint16_t(8 - d);
    CVidCell* pTarget = pCell != nullptr ? pCell : m_pMissile.get();
    pTarget->SequenceSet(d);
    if (pCell == nullptr)
        m_nFacingSequence = m_nDirection;
}

void CProjectileBAM::GetDrawRect(CRect& rFrame, CPoint& ptCenter, int32_t nRaise, CVidCell* pCell)
{
    CVidCell* pMissile = pCell != nullptr ? pCell : m_pMissile.get();
    CSize size(0, 0);
    CPoint center(0, 0);
    pMissile->GetCurrentFrameSize(size);
    pMissile->GetCurrentCenterPoint(center);
    if (m_bShadow == 0 && m_bLightSpot == 0) {
        rFrame = CRect(0, 0, size.cx, size.cy);
        ptCenter = center;
        return;
    }
    // Both parts around the reference point; the missile lifted by the raise,
    // or lowered when it is drawn upside down.
    const bool bFlipped = m_nFacingMode == 5 && m_nFacingSequence >= 5 && m_nFacingSequence <= 11;
    const int32_t nLift = bFlipped ? -nRaise : nRaise;
    CRect rMissile(-center.x, -center.y - nLift, size.cx - center.x, size.cy - center.y - nLift);
    CRect rOther;
    if (m_bShadow != 0 && m_pShadow != nullptr) {
        CSize shadowSize(0, 0);
        CPoint shadowCenter(0, 0);
        m_pShadow->GetCurrentFrameSize(shadowSize);
        m_pShadow->GetCurrentCenterPoint(shadowCenter);
        rOther = CRect(-shadowCenter.x, -shadowCenter.y, shadowSize.cx - shadowCenter.x,
                       shadowSize.cy - shadowCenter.y);
    } else {
        const int32_t w = std::clamp(m_lightSpotSize.x, 0, 512), h = std::clamp(m_lightSpotSize.y, 0, 512);
        rOther = CRect(-w / 2, -h / 2, w - w / 2, h - h / 2);
    }
    const CRect rAll(std::min(rMissile.left, rOther.left), std::min(rMissile.top, rOther.top),
                     std::max(rMissile.right, rOther.right), std::max(rMissile.bottom, rOther.bottom));
    rFrame = CRect(0, 0, rAll.Width(), rAll.Height());
    ptCenter = CPoint(-rAll.left, -rAll.top);
}

void CProjectileBAM::Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                          int32_t nHeight, uint16_t nFlags)
{
    (void)nHeight, (void)nFlags;
    SetFiredIds(nSourceId, nTargetId);
    CPoint ptTarget(x, y);
    CRect rTarget(0, 0, 64, 64);
    CGameObject* pTarget = nullptr;
    if (nTargetId != -1) {
        pTarget = Resolve(nTargetId);
        if (pTarget == nullptr) {
            // Unplaced, nobody would ever deliver or free it.
            Abort();
            return;
        }
        ptTarget = pTarget->GetPosition();
        rTarget = CreatureFrame(pTarget);
    }
    CGameObject* pSource = Resolve(nSourceId);
    if (pSource == nullptr || pArea == nullptr) {
        Abort();
        return;
    }
    const int32_t h = GetTargetHeight(pSource);
    CPoint ptLaunch = pSource->GetPosition();
    GetTargetPoint(nSourceId, &ptLaunch, true);
    if (pSource->GetObjectType() == kTypeSprite) {
        const CPoint a = CAreaSearchMap::PixelToSearchCell(ptLaunch);
        const CPoint b = CAreaSearchMap::PixelToSearchCell(ptTarget);
        const int64_t dx = a.x - b.x, dy = a.y - b.y;
        if (dx * dx + dy * dy <= 2)
            ptLaunch = pSource->GetPosition();
    }
    if (!m_visualName.IsEmpty()) {
        CResRef visual;
        visual = m_visualName;
        if (CVEFObject* pVisual = CVEFObject::CreateAt(visual, pArea, ptLaunch, nTargetId, ptTarget, h, false,
                                                       m_nSpeed)) {
            m_visualId = pVisual->GetId();
            Post(new CMessageCreateVisualEffect(visual, pArea->GetResRef().GetResRefStr(), ptLaunch, x, y,
                                                uint16_t(h), GetId(), nTargetId));
            if (auto* pResolved = dynamic_cast<CVEFObject*>(Resolve(m_visualId)))
                pResolved->SetFlags(pResolved->GetFlags() | CVEFObject::kFlagCellHeights);
        }
    }
    const int64_t dx = int64_t(ptTarget.x) - ptLaunch.x, dy = int64_t(ptTarget.y) - ptLaunch.y;
    int64_t nDistance2 = dx * dx + dy * dy * 16 / 9;
    m_nArcDistance2 = Saturate32(nDistance2);
    if (m_bCountTicks != 0) {
        // The flight time in ticks; a distance past 16 bits counts as the
        // longest, not as a negative one.
        const int32_t nRoot = std::min(IntSqrt(m_nArcDistance2), int32_t(std::numeric_limits<int16_t>::max()));
        m_nTicksLeft = int16_t(nRoot / std::max<int32_t>(m_nSpeed, 1) + 1);
    }
    if (pTarget != nullptr && pTarget->GetObjectType() == kTypeSprite) {
        m_nArcHeight = m_nArcLast = int16_t(h - (rTarget.Height() >> 1));
    } else {
        m_nArcDistance2 = 1;
        m_nArcHeight = m_nArcLast = 0;
    }
    if (!PlaceInArea(pArea, ptLaunch, h))
        return;
    PlaySound(m_travelSound, m_bTravelSoundLoops != 0, false);
    m_posExact = CPoint(Saturate32(int64_t(ptLaunch.x) << 10), Saturate32((int64_t(ptLaunch.y) << 10) * 4 / 3));
    m_posTarget = ptTarget;
    m_nDirection = GetDirectionTo(ptTarget.x, ptTarget.y);
}

void CProjectileBAM::MakeSmoke()
{
    const uint8_t nWas = m_nSmokeCounter++;
    if (nWas != m_nSmokePeriod)
        return;
    m_nSmokeCounter = 0;
    const CPoint& pt = GetPosition();
    static constexpr int kThirds[3] = {4, 3, 2};
    for (const int k : kThirds) {
        const int64_t fx = (int64_t(pt.x + RandomRange(5) - 2) << 10) - int64_t(m_posDelta.x) * k / 3;
        const int64_t fy = (int64_t(pt.y + RandomRange(5) - 2) << 10) - int64_t(m_posDelta.y) * k / 3;
        // The puff belongs to the area (or deletes itself when no id is free).
        new CGameTimedSoundObject(m_nSmokeAnimation, m_smokeColors, CResRef(), GetArea(),
                                  CPoint(Saturate32(fx), Saturate32(fy)), -GetZ(), CPoint(0, 0), 0, 0, 1, false);
    }
}

void CProjectileBAM::MakeTrail()
{
    m_nTicks++;
    for (int n = 0; n < 3; n++) {
        if (m_trailPeriod[n] == 0 || m_nTicks % m_trailPeriod[n] != 0)
            continue;
        CVEFObject::CreateAt(m_trailEffect[n], GetArea(), GetPosition(), GetId(), GetPosition(), GetZ(), true, 0);
        return;
    }
}

void CProjectileBAM::LimitHeightToCell()
{
    if (m_bLightSpot == 0 && m_bShadow == 0)
        return;
    CRect rFrame;
    CPoint ptCenter;
    GetDrawRect(rFrame, ptCenter, GetZ(), nullptr);
    const int32_t nLargest = CVidMode::GetMaxCellSize().cy;
    if (rFrame.Height() >= nLargest)
        SetZ(GetZ() - (rFrame.Height() - nLargest + 1));
}

void CProjectileBAM::FollowHeight(CGameObject* pTarget, int64_t nDistance2)
{
    if (m_bCurving == 0) {
        const int64_t nDivisor = m_nArcDistance2 != 0 ? m_nArcDistance2 : 1;
        const int16_t a = int16_t(int64_t(m_nArcHeight) * nDistance2 / nDivisor);
        SetZ(GetZ() - (m_nArcLast - a));
        m_nArcLast = a;
        LimitHeightToCell();
    } else if (pTarget->GetObjectType() == kTypeSprite) {
        const int32_t nHalf = CreatureFrame(pTarget).Height() / 2;
        if (GetZ() != nHalf)
            SetZ(GetZ() + (m_nArcHeight >= 0 ? -1 : 1));
        LimitHeightToCell();
    }
}

void CProjectileBAM::AIUpdate()
{
    if (IsHeldByHalt())
        return;
    m_pMissile->FrameAdvance();
    if (m_pShadow != nullptr)
        m_pShadow->FrameAdvance();
    if (m_bSmoke != 0)
        MakeSmoke();
    const CPoint pt = GetPosition();
    const int64_t dx = int64_t(m_posTarget.x) - pt.x, dy = int64_t(m_posTarget.y) - pt.y;
    const int64_t nDistance2 = dx * dx + dy * dy;
    const int64_t nReach = int64_t(m_nSpeed) + 1;
    if (nDistance2 <= nReach * nReach) {
        SetPosition(m_posTarget);
        Arrive();
        return;
    }
    if (m_nArcDistance2 == 0) {
        Arrive();
        return;
    }
    if (m_nTicksLeft-- == 0) {
        Abort();
        return;
    }
    if (m_targetId != -1) {
        CGameObject* pTarget = Resolve(m_targetId);
        if (pTarget == nullptr || pTarget->GetArea() != GetArea()) {
            Abort();
            return;
        }
        const CPoint ptTarget = pTarget->GetPosition();
        FollowHeight(pTarget, nDistance2);
        StepToward(ptTarget.x, ptTarget.y);
    } else {
        StepToward(m_posTarget.x, m_posTarget.y);
    }
    if (m_bSparkles != 0) {
        auto* pSparkle = new CGameSparkle(int16_t(m_nSparkleColor), 1, 25);
        pSparkle->AddToArea(GetArea(), GetPosition(), GetZ(), m_nListType);
    }
    // Without a travel sound there is nothing to move (and no sound state to
    // make for it).
    if (!m_travelSound.IsEmpty())
        m_sound.SetCoordinates(GetPosition().x, GetPosition().y, GetZ());
    MakeTrail();
}

void CProjectileBAM::StepToward(int32_t x, int32_t y)
{
    m_nDirection = GetDirectionTo(x, y);
    const CPoint& pos = GetPosition();
    const int64_t dx = int64_t(x) - pos.x;
    const int64_t dy = int64_t(y) * 4 / 3 - int64_t(pos.y) * 4 / 3;
    const int64_t d = int64_t(std::sqrt(double(dx * dx + dy * dy)) + 0.5);
    if (d == 0) {
        m_posDelta = CPoint(1, 1);
    } else {
        m_posDelta = CPoint(Saturate32((dx << 10) * m_nSpeed / d), Saturate32((dy << 10) * m_nSpeed / d));
        m_posTarget = CPoint(x, y);
        m_posDelta.x = Saturate32(int64_t(m_posDelta.x) + m_curve.x);
        m_posDelta.y = Saturate32(int64_t(m_posDelta.y) + m_curve.y);
        const int64_t nRangeX = int64_t(m_jitterMax.x) - m_jitterMin.x;
        const int64_t nRangeY = int64_t(m_jitterMax.y) - m_jitterMin.y;
        if (nRangeX > 0)
            m_posDelta.x = Saturate32(int64_t(m_posDelta.x) + RandomRange(Saturate32(nRangeX)) + m_jitterMin.x);
        if (nRangeY > 0)
            m_posDelta.y = Saturate32(int64_t(m_posDelta.y) + RandomRange(Saturate32(nRangeY)) + m_jitterMin.y);
    }
    m_posExact.x = Saturate32(int64_t(m_posExact.x) + m_posDelta.x);
    m_posExact.y = Saturate32(int64_t(m_posExact.y) + m_posDelta.y);
    for (int32_t* p : {&m_curve.x, &m_curve.y}) {
        if (*p > 0)
            *p = std::max<int32_t>(*p - m_nCurveDecay, 0);
        else if (*p < 0)
            *p = std::min<int32_t>(*p + m_nCurveDecay, 0);
    }
    SetPosition(FromFixed(m_posExact));
    if (CGameObject* pVisual = Resolve(m_visualId))
        pVisual->SetZ(GetZ());
}

void CProjectileBAM::Render(CGameArea* pArea, CVistaron* pView)
{
    if (m_bVisible == 0 || pArea == nullptr || pView == nullptr)
        return;
    const CPoint& pt = GetPosition();
    if (pt.x < 0 || pt.y < 0 || pt.x >= pArea->GetWidth() || pt.y >= pArea->GetHeight())
        return;
    const CAreaVisibility& vis = pArea->GetVisibility();
    if ((vis.GetCellValue(vis.PointToCell(pt)) & kSeenMask) == 0)
        return;
    uint16_t nTerrain = 0;
    if (pArea->GetSearchMap().GetCost(CAreaSearchMap::PixelToSearchCell(pt), m_terrainTable, nTerrain, 0) == kBlocked)
        return;
    uint32_t dwFlags = GetDrawFlags();
    if (m_bLitByArea != 0)
        dwFlags |= kDrawLit;
    if (m_bShadow != 0)
        dwFlags |= kDrawShadow;
    if (m_nFacingMode > 1)
        SetSequenceFromDirection(nullptr);
    int32_t nHeight = GetZ();
    CRect rFrame;
    CPoint ptCenter;
    GetDrawRect(rFrame, ptCenter, nHeight, nullptr);
    const int32_t nLargest = CVidMode::GetMaxCellSize().cy;
    if (rFrame.bottom >= nLargest) {
        nHeight = std::max(0, nHeight - (rFrame.bottom - nLargest + 1));
        GetDrawRect(rFrame, ptCenter, nHeight, nullptr);
    }
    const bool bGrounded = m_bLightSpot != 0 || m_bShadow != 0;
    int32_t nRaise = bGrounded ? nHeight : 0;
    CPoint ptDraw(pt.x, bGrounded ? pt.y : pt.y - nHeight);
    if (m_bLightOffset != 0)
        ptDraw.y += pArea->GetLightModifier(pt, GetListType());
    // The canvas is composed unmirrored around ptCenter and the view
    // mirrors it as a whole, centre included, when it places it: in the
    // world the reference point lies at ptPlace, measured from the edges
    // the mirroring brings to the left and top.
    const uint16_t d = m_nFacingSequence;
    CPoint ptPlace = ptCenter;
    if (d > 8) {
        dwFlags |= CVistaron::kCellMirrorX;
        ptPlace.x = rFrame.Width() - ptCenter.x;
    }
    if (m_nFacingMode == 5 && d >= 5 && d <= 11) {
        dwFlags |= CVistaron::kCellMirrorY;
        ptPlace.y = rFrame.Height() - ptCenter.y;
        nRaise = -nRaise;
    }
    const CRect rWorld(ptDraw.x - ptPlace.x, ptDraw.y - ptPlace.y, ptDraw.x - ptPlace.x + rFrame.Width(),
                       ptDraw.y - ptPlace.y + rFrame.Height());
    CPoint ptOrigin;
    if (!pView->IsWorldRectShown(rWorld, ptOrigin))
        return;
    const uint32_t rgbTint = m_bLitByArea != 0 || m_bLightSpot != 0 ? pArea->GetLightColour(ptDraw, 0) : 0xFFFFFF;
    if (m_bLightSpot == 0)
        dwFlags |= CVistaron::kCellFirstCall;
    CRect rCell = rFrame;
    if (!pView->BlitVidCellClipped(rCell, dwFlags, ptDraw, ptCenter) || !pView->SetCellRect(rCell, dwFlags))
        return;
    if (m_bLightSpot != 0) {
        // The spot lies on the ground under the missile, at the reference point.
        const CSize spot(std::clamp(m_lightSpotSize.x, 0, 512), std::clamp(m_lightSpotSize.y, 0, 512));
        if (!pView->DrawLightSpot(ptCenter, spot, uint8_t(m_nLightSpotIntensity & 0xFF), rgbTint))
            return;
    }
    if (m_bLitByArea != 0)
        m_pMissile->m_rgbTint = rgbTint;
    if (m_pShadow != nullptr)
        pView->BlitVidCellShaded(m_pShadow.get(), ptCenter.x, ptCenter.y, dwFlags, 0);
    if (m_bUsePaletteBitmap != 0) {
        const CBmpData* pBmp = m_paletteBitmap.GetBmpData();
        if (pBmp != nullptr && pBmp->GetColorTable() != nullptr)
            m_pMissile->SetPalette(const_cast<uint8_t*>(pBmp->GetColorTable()), pBmp->GetColorCount(), 0);
    }
    pView->BlitVidCellShaded(m_pMissile.get(), ptCenter.x, ptCenter.y - nRaise, dwFlags, 0);
    pView->CutWallsFromCell(ptDraw.x, ptDraw.y, 0, ptCenter, rWorld, false, dwFlags);
    pView->BlitVidCell(rCell, ptDraw.x, ptDraw.y, ptCenter.x, ptCenter.y, dwFlags);
}

// ---- The fixed variants ----

CProjectileFireBolt::CProjectileFireBolt() : CProjectileBAM(Name("SPFIREBL"))
{
    m_pMissile->SequenceSet(0);
    m_bVisible = 0;
    m_nFacingMode = 5;
    m_bCountTicks = 1;
    m_travelSound = "";
    m_arrivalSound = "";
}

CProjectileFireBolt::~CProjectileFireBolt() = default;

CProjectileExploding::CProjectileExploding(uint16_t nGradient) : CProjectileBAM(Name("SPBOOM"))
{
    m_pMissile->SequenceSet(0);
    SetColorRange(0, nGradient);
    m_nFacingMode = 1;
    m_bLitByArea = m_bLightOffset = m_bLightSpot = m_bShadow = 0;
    m_travelSound = "";
    m_arrivalSound = "";
}

CProjectileExploding::~CProjectileExploding() = default;

void CProjectileExploding::PlaceAt(CGameArea* pArea, int32_t x, int32_t y)
{
    if (!PlaceInArea(pArea, CPoint(x, y), 0))
        return;
    PlaySound(m_travelSound, m_bTravelSoundLoops != 0, false);
}

void CProjectileExploding::AIUpdate()
{
    if (IsHeldByHalt())
        return;
    m_pMissile->FrameAdvance();
    // A cell that is not there has no sequence to wait for.
    if (m_pMissile->IsEndOfSequence() || m_pMissile->IsPastEndOfSequence() ||
        m_pMissile->GetNumberSequences() == 0) {
        Abort();
        return;
    }
    m_sound.SetCoordinates(GetPosition().x, GetPosition().y, GetZ());
}

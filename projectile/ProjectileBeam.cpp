#include "projectile/ProjectileBeam.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/Vistaron.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "projectile/ProjectileStrikes.h"
#include "script/ObjectPattern.h"
#include "video/CellData.h"
#include "video/VidCell.h"

namespace {

constexpr uint16_t kBeamFacing = 5;
constexpr uint32_t kBeamDrawFlags = 0x88;
constexpr uint16_t kSeenBits = 0x7FFF;

// The band's perpendicular half-width by direction.
constexpr int16_t kBand[16][2] = {{-20, 0},  {25, 8},    {19, 14},   {10, 18},  {0, 20},    {-10, 18},
                                  {-19, 14}, {-25, 8},   {-27, 0},   {-25, -8}, {-19, -14}, {-10, -18},
                                  {0, -20},  {-10, 18},  {-19, 14},  {-24, 8}};

CGameObject* ResolveBeamObject(int32_t nId)
{
    CGameObject* pObject;
    return nId != -1 && CObjectTable::GetObject(nId, pObject) == 0 ? pObject : nullptr;
}


}  // namespace

// ---- The ice beam and the shared geometry ----

CProjectileIceScorch::CProjectileIceScorch(const CResRef& bam, uint8_t nLifetime)
    : CProjectileBAM(bam), m_nLifetime(nLifetime)
{
    m_pMissile->SequenceSet(0);
    m_pMissile->FrameSet(0);
    m_nFacingMode = kBeamFacing;
    m_travelSound = "";
    m_arrivalSound = "";
    // The spacing of the cells; a BAM that is missing has no frame to
    // measure, and the cells are counted by dividing by it.
    const CCellFrameEntry* pFrame = m_pMissile->GetFrameHeader(0, 0);
    const int32_t nHeight = pFrame != nullptr ? pFrame->nHeight : 0;
    m_nSpeed = int16_t(std::max(1, nHeight * 2 / 3));
}

CProjectileIceScorch::~CProjectileIceScorch() = default;

void CProjectileIceScorch::Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                                int32_t nHeight, uint16_t nFlags)
{
    if (projectile_strikes::FireBamInPlace(*this, pArea, nSourceId, nTargetId, x, y, nHeight, nFlags))
        DeliverEffects();
}

void CProjectileIceScorch::AIUpdate()
{
    if (projectile_strikes::IsHalted(GetId()))
        return;
    BeamStep();
}

void CProjectileIceScorch::BeamStep()
{
    if (m_nLifetime == 0) {
        Abort();
        return;
    }
    m_nLifetime--;
    m_pMissile->FrameAdvance();
    if (m_targetId == -1) {
        m_nHeightDifference = 0;
    } else {
        CGameObject* pTarget = ResolveBeamObject(m_targetId);
        if (pTarget == nullptr || pTarget->GetArea() != GetArea()) {
            Abort();
            return;
        }
        m_posTarget = pTarget->GetPosition();
        m_nHeightDifference = pTarget->GetZ() - GetZ();
    }
    CGameObject* pSource = ResolveBeamObject(m_sourceId);
    if (pSource == nullptr)
        return;
    if (pSource->GetObjectType() == kTypeSprite) {
        auto* pSprite = static_cast<CGameSprite*>(pSource);
        m_nDirection = uint16_t(pSprite->GetDirectionTo(m_posTarget) & 15);
        pSprite->SetDirection(m_nDirection);
    } else {
        m_nDirection = GetDirectionTo(m_posTarget.x, m_posTarget.y);
    }
    SetSequenceFromDirection(nullptr);
    CPoint pt = pSource->GetPosition();
    GetTargetPoint(m_sourceId, &pt, false);
    SetPosition(pt);
    OnBeamTick();
    m_posExact = CPoint(int32_t(int64_t(pt.x) * 1024), int32_t(int64_t(pt.y) * 4096 / 3));
    const int64_t dx = int64_t(m_posTarget.x) - pt.x;
    const int64_t dy = int64_t(m_posTarget.y) * 4 / 3 - int64_t(pt.y) * 4 / 3;
    const int64_t n = std::llround(std::sqrt(double(dx * dx + dy * dy)));
    if (n == 0) {
        m_nLifetime = m_nSteps = 0;
    } else {
        // At most 255 cells: the count is kept in a byte, and one that
        // wrapped to 0 would divide by it.
        m_nSteps = uint8_t(std::min<int64_t>((n + m_nSpeed - 1) / m_nSpeed, 255));
        m_posDelta = CPoint(int32_t(dx * 1024 / m_nSteps), int32_t(dy * 1024 / m_nSteps));
    }
    if (!m_travelSound.IsEmpty())
        m_sound.SetCoordinates(GetPosition().x, GetPosition().y, GetZ());
}

void CProjectileIceScorch::Render(CGameArea* pArea, CVistaron* pView)
{
    if (GetArea() == nullptr || pArea == nullptr || pView == nullptr)
        return;
    uint32_t dwMirror = 0;
    if (m_nFacingSequence > 8)
        dwMirror |= CVistaron::kCellMirrorX;
    const bool bFlipY = m_nFacingMode == 5 && m_nFacingSequence >= 5 && m_nFacingSequence <= 11;
    if (bFlipY)
        dwMirror |= CVistaron::kCellMirrorY;
    const CPoint& pos = GetPosition();
    const int32_t nLight = pArea->GetLightModifier(pos, GetListType());
    CPoint pt(pos.x, pos.y - GetZ() + nLight);
    const CAreaVisibility& vis = pArea->GetVisibility();
    CSize size(0, 0);
    CPoint center(0, 0);
    m_pMissile->GetCurrentFrameSize(size);
    m_pMissile->GetCurrentCenterPoint(center);
    const CRect rFrame(0, 0, size.cx, size.cy);
    CPoint ptPlace = center;
    if (m_nFacingSequence >= 9)
        ptPlace.x = size.cx - center.x;
    if (bFlipY)
        ptPlace.y = size.cy - center.y;
    for (int32_t i = 0; i < m_nSteps; i++) {
        if ((vis.GetCellValue(vis.PointToCell(pt)) & kSeenBits) == 0)
            return;
        const CRect rWorld(pt.x - ptPlace.x, pt.y - ptPlace.y, pt.x - ptPlace.x + size.cx, pt.y - ptPlace.y + size.cy);
        CPoint ptOrigin;
        if (pView->IsWorldRectShown(rWorld, ptOrigin)) {
            const uint32_t dwFlags = dwMirror | (m_bGlow != 0 ? kBeamDrawFlags : 0) | CVistaron::kCellFirstCall;
            CRect rCell = rFrame;
            if (pView->BlitVidCellClipped(rCell, dwFlags, pt, ptPlace) && pView->SetCellRect(rCell, dwFlags)) {
                pView->BlitVidCellShaded(m_pMissile.get(), center.x, center.y, dwFlags, 0);
                pView->CutWallsFromCell(pt.x, pt.y, 0, ptPlace, rWorld, false, dwFlags);
                pView->BlitVidCell(rCell, pt.x, pt.y, ptPlace.x, ptPlace.y, dwFlags);
            }
        }
        const int64_t k = i + 1;
        pt = CPoint(int32_t((int64_t(m_posExact.x) + k * m_posDelta.x) / 1024),
                    int32_t((int64_t(m_posExact.y) + k * m_posDelta.y) * 3 / 4096) - GetZ() + nLight);
        if (m_nHeightDifference >= 1)
            pt.y -= int32_t(std::min<int64_t>(k, m_nHeightDifference));
        else if (m_nHeightDifference < 0)
            pt.y += int32_t(std::min<int64_t>(k, -int64_t(m_nHeightDifference)));
    }
}

// ---- The scorch ----

CProjectileScorch::CProjectileScorch(const CResRef& bam) : CProjectileIceScorch(bam, kScorchLifetime) {}

CProjectileScorch::~CProjectileScorch() = default;

void CProjectileScorch::Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                             int32_t nHeight, uint16_t nFlags)
{
    if (!projectile_strikes::FireBamInPlace(*this, pArea, nSourceId, nTargetId, x, y, nHeight, nFlags))
        return;
    m_nFirstTargetId = nTargetId;
    DeliverEffects();
}

void CProjectileScorch::AIUpdate()
{
    if (projectile_strikes::IsHalted(GetId()))
        return;
    m_nTickCounter++;
    BeamStep();
}

bool CProjectileScorch::IsStruck(int32_t nId) const
{
    return std::find(m_struck, m_struck + m_nStruckCount, nId) != m_struck + m_nStruckCount;
}

void CProjectileScorch::StrikeAndRemember(int32_t nId, bool bFirstTarget)
{
    if (m_nStruckCount == kStruckLimit)
        return;
    StrikeObject(nId, bFirstTarget);
    m_struck[m_nStruckCount++] = nId;
}

void CProjectileScorch::OnBeamTick()
{
    if (m_nTickCounter % m_nClearInterval == 1)
        m_nStruckCount = 0;
    if (m_nTickCounter % m_nStrikeInterval != 1)
        return;
    if (!IsStruck(m_nFirstTargetId))
        StrikeAndRemember(m_nFirstTargetId, true);
    ScanBeam();
}

void CProjectileScorch::ScanBeam()
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return;
    const int32_t ox = kBand[m_nDirection & 15][0], oy = kBand[m_nDirection & 15][1];
    const CPoint& p = GetPosition();
    const CPoint& t = m_posTarget;
    const CPoint band[4] = {CPoint(p.x + ox, p.y + oy), CPoint(p.x - ox, p.y - oy), CPoint(t.x - ox, t.y - oy),
                            CPoint(t.x + ox, t.y + oy)};
    CRect rBounds(band[0].x, band[0].y, band[0].x, band[0].y);
    for (const CPoint& pt : band) {
        rBounds.left = std::min(rBounds.left, pt.x);
        rBounds.top = std::min(rBounds.top, pt.y);
        rBounds.right = std::max(rBounds.right, pt.x);
        rBounds.bottom = std::max(rBounds.bottom, pt.y);
    }
    std::vector<int32_t> ids;
    pArea->GetAllInPolygon(rBounds, band, 4, CObjectSpecifier::EmptySpecifier(), pArea->GetSightTerrainTable(), ids);
    for (const int32_t nId : ids)
        if (!IsStruck(nId) && nId != m_sourceId)
            StrikeAndRemember(nId, false);
}

void CProjectileScorch::StrikeObject(int32_t nId, bool bFirstTarget)
{
    (void)bFirstTarget;
    const CGameObject* pObject = ResolveBeamObject(nId);
    if (pObject == nullptr || (pObject->GetObjectType() & kTypeAIObject) == 0 || ResolveBeamObject(m_sourceId) == nullptr)
        return;
    for (const auto& pEffect : m_effects)
        PostObjectMessage(new CMessageAddEffect(pEffect->Copy(), m_sourceId, nId));
}

#include "projectile/ProjectileCone.h"

#include <algorithm>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "projectile/ProjectileStrikes.h"
#include "script/ObjectPattern.h"
#include "video/VidCell.h"

namespace {

constexpr uint16_t kConeFacing = 5;
constexpr int32_t kCornerU = 14, kCornerV = 32;
constexpr int32_t kHandsGradient = 67;
constexpr uint32_t kConeCopyMark = 4;
const CPoint kSprayExtent(45, 70);
const CPoint kConeExtent(23, 50);

CResRef ConeName(const char* psz)
{
    CResRef resRef;
    resRef = psz;
    return resRef;
}

CGameObject* ResolveConeObject(int32_t nId)
{
    CGameObject* pObject;
    return nId != -1 && CObjectTable::GetObject(nId, pObject) == 0 ? pObject : nullptr;
}


CPoint Scaled(const CPoint& turned, int32_t n)
{
    return CPoint(int32_t(int64_t(turned.x) * n / 1000), int32_t(int64_t(turned.y) * n / 1000));
}

// -10, 0 or 10: how far the cone stands before its caster on one axis.
int32_t AheadStep(int64_t d)
{
    return d < -CProjectileCone::kAhead ? -CProjectileCone::kAhead : d > CProjectileCone::kAhead ? CProjectileCone::kAhead
                                                                                                   : 0;
}

}  // namespace

// ---- The triangle ----

namespace cone_triangle {

int32_t Depth(const CPoint& apex, const CPoint& target)
{
    const int64_t dx = int64_t(target.x) - apex.x, dy = int64_t(target.y) - apex.y;
    const int64_t d2 = std::min<int64_t>(dx * dx + dy * dy, INT32_MAX);
    return IntSqrt(int32_t(d2)) / 32;
}

void Corners(const CPoint& apex, int32_t n, uint16_t nDirection, const CPoint& extent, CPoint (&corners)[3])
{
    using namespace projectile_strikes;
    const CPoint l1 = Scaled(TurnLeft(kCornerU, kCornerV, nDirection), n);
    const CPoint l2 = Scaled(TurnLeft(extent.x, extent.y, nDirection), n);
    const CPoint r1 = Scaled(TurnRight(kCornerU, kCornerV, nDirection), n);
    const CPoint r2 = Scaled(TurnRight(extent.x, extent.y, nDirection), n);
    corners[0] = apex;
    corners[1] = CPoint(apex.x + l1.x + l2.x, apex.y + l1.y + l2.y);
    corners[2] = CPoint(apex.x + r1.x + r2.x, apex.y + r1.y + r2.y);
}

std::vector<int32_t> Collect(CGameArea& area, const CPoint& apex, const CPoint& target, uint16_t nDirection,
                             const CPoint& extent)
{
    CPoint corners[3];
    Corners(apex, Depth(apex, target), nDirection, extent, corners);
    CRect rBounds(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
    for (const CPoint& pt : corners) {
        rBounds.left = std::min(rBounds.left, pt.x);
        rBounds.top = std::min(rBounds.top, pt.y);
        rBounds.right = std::max(rBounds.right, pt.x);
        rBounds.bottom = std::max(rBounds.bottom, pt.y);
    }
    std::vector<int32_t> ids;
    area.GetAllInPolygon(rBounds, corners, 3, CObjectSpecifier::EmptySpecifier(), area.GetSightTerrainTable(), ids);
    return ids;
}

}  // namespace cone_triangle

// ---- The shared cell ----

CProjectileConeCell::CProjectileConeCell(const CResRef& bam, int32_t nGradient, int32_t nLifetime)
    : CProjectileBAM(bam), m_nLifetime(nLifetime), m_nGradient(nGradient), m_bamName(bam)
{
    m_pMissile->SequenceSet(0);
    m_nFacingMode = kConeFacing;
    if (nGradient >= 0)
        SetColorRange(0, uint16_t(nGradient));
    m_bLitByArea = m_bLightOffset = m_bLightSpot = m_bShadow = 0;
    m_travelSound = "";
    m_arrivalSound = "";
}

bool CProjectileConeCell::Age()
{
    if (projectile_strikes::IsHalted(GetId()))
        return false;
    m_nLifetime--;
    m_pMissile->FrameAdvance();
    if (m_nLifetime >= 1)
        return true;
    Abort();
    return false;
}

// ---- The trail ----

CProjectileTrail::CProjectileTrail(const CResRef& bam, int32_t nGradient, uint16_t nDirection, uint16_t nLifetime)
    : CProjectileConeCell(bam, nGradient, nLifetime)
{
    SetDirection(nDirection);
    SetSequenceFromDirection(nullptr);
}

CProjectileTrail::~CProjectileTrail() = default;

void CProjectileTrail::AIUpdate()
{
    (void)Age();
}

void CProjectileTrail::PlaceAt(CGameArea* pArea, const CPoint& pt, int32_t nHeight)
{
    if (!PlaceInArea(pArea, pt, nHeight))
        return;
    PlaySound(m_travelSound, m_bTravelSoundLoops != 0, false);
}

// ---- The cone ----

CProjectileCone::CProjectileCone(uint16_t nGradient) : CProjectileConeCell(ConeName("SPBRNHND"), nGradient, kLifetime)
{
}

CProjectileCone::~CProjectileCone() = default;

void CProjectileCone::AIUpdate()
{
    (void)Age();
}

void CProjectileCone::SpawnTrails(const CPoint& pt, int32_t nDepth, uint16_t nDirection, bool bOneSide)
{
    using namespace projectile_strikes;
    const CPoint l = Scaled(TurnLeft(kCornerU, kCornerV, nDirection), 1);
    const CPoint r = Scaled(TurnRight(kCornerU, kCornerV, nDirection), 1);
    const CPoint ptLeft(pt.x + l.x, pt.y + l.y), ptRight(pt.x + r.x, pt.y + r.y);
    auto place = [&](const CPoint& at) {
        auto* pTrail = new CProjectileTrail(m_bamName, m_nGradient, nDirection, uint16_t(m_nLifetime));
        pTrail->SetAimAtHeight(GetAimAtHeight());
        pTrail->PlaceAt(GetArea(), at, GetZ());
    };
    place(ptLeft);
    if (!bOneSide)
        place(ptRight);
    if (nDepth - 1 <= 0)
        return;
    SpawnTrails(ptLeft, nDepth - 1, nDirection, true);
    if (!bOneSide)
        SpawnTrails(ptRight, nDepth - 1, nDirection, false);
}

void CProjectileCone::Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                           int32_t nHeight, uint16_t nFlags)
{
    (void)nFlags;
    SetFiredIds(nSourceId, nTargetId);
    CGameObject* pSource = ResolveConeObject(nSourceId);
    if (pSource == nullptr) {
        // Never placed, nothing else would free it.
        delete this;
        return;
    }
    CPoint pt = pSource->GetPosition();
    GetTargetPoint(nSourceId, &pt, false);
    pt.x += AheadStep(int64_t(x) - pt.x);
    pt.y += AheadStep(int64_t(y) - pt.y);
    if (!PlaceInArea(pArea, pt, nHeight))
        return;
    PlaySound(m_travelSound, m_bTravelSoundLoops != 0, false);
    m_posExact = CPoint(int32_t(int64_t(pt.x) << 10), int32_t((int64_t(pt.y) << 10) * 4 / 3));
    m_posTarget = CPoint(x, y);
    m_nDirection = GetDirectionTo(x, y);
    // The lattice stops at a depth of a few hundred trails; the triangle
    // that strikes keeps the whole distance.
    const int32_t n = cone_triangle::Depth(pt, m_posTarget);
    SpawnTrails(pt, std::min(n, kMaxTrailDepth), m_nDirection, false);
    bool bFirst = true;
    for (const int32_t nId : cone_triangle::Collect(*pArea, pt, m_posTarget, m_nDirection, kConeExtent)) {
        const CGameObject* pObject = ResolveConeObject(nId);
        if (pObject == nullptr || (pObject->GetObjectType() & kTypeAIObject) == 0)
            continue;
        projectile_strikes::PostRoutedCopies(m_effects, m_sourceId, nId, bFirst, kConeCopyMark);
        bFirst = false;
    }
    DeliverEffects();
}

// ---- The colour spray ----

CProjectileColorSpray::CProjectileColorSpray() : CProjectileConeCell(ConeName("COLRSPRY"), -1, kLifetime) {}

CProjectileColorSpray::~CProjectileColorSpray() = default;

void CProjectileColorSpray::Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                                 int32_t nHeight, uint16_t nFlags)
{
    if (!projectile_strikes::FireBamInPlace(*this, pArea, nSourceId, nTargetId, x, y, nHeight, nFlags))
        return;
    bool bFirst = true;
    for (const int32_t nId : cone_triangle::Collect(*pArea, GetPosition(), m_posTarget, m_nDirection, kSprayExtent)) {
        const CGameObject* pObject = nId != m_sourceId ? ResolveConeObject(nId) : nullptr;
        if (pObject == nullptr)
            continue;
        if (projectile_strikes::IsStrikable(*pObject, m_nProjectileType))
            projectile_strikes::PostRoutedCopies(m_effects, m_sourceId, nId, bFirst, 0);
        bFirst = false;
    }
    DeliverEffects();
}

void CProjectileColorSpray::AIUpdate()
{
    if (!Age())
        return;
    CGameObject* pTarget = ResolveConeObject(m_targetId);
    if (pTarget == nullptr || pTarget->GetArea() != GetArea()) {
        Abort();
        return;
    }
    m_posTarget = pTarget->GetPosition();
    m_nDirection = GetDirectionTo(m_posTarget.x, m_posTarget.y);
    if (CGameObject* pSource = ResolveConeObject(m_sourceId)) {
        if (pSource->GetObjectType() == kTypeSprite)
            static_cast<CGameSprite*>(pSource)->SetDirection(m_nDirection);
        if (!m_travelSound.IsEmpty())
            m_sound.SetCoordinates(GetPosition().x, GetPosition().y, GetZ());
    }
}

// ---- The burning hands ----

CProjectileBurningHands::CProjectileBurningHands()
    : CProjectileConeCell(ConeName("SPBRNHND"), kHandsGradient, kLifetime)
{
}

CProjectileBurningHands::~CProjectileBurningHands() = default;

void CProjectileBurningHands::Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                                   int32_t nHeight, uint16_t nFlags)
{
    if (projectile_strikes::FireBamInPlace(*this, pArea, nSourceId, nTargetId, x, y, nHeight, nFlags))
        DeliverEffects();
}

void CProjectileBurningHands::AIUpdate()
{
    if (!Age())
        return;
    CGameObject* pTarget = ResolveConeObject(m_targetId);
    if (pTarget == nullptr)
        return;
    m_posTarget = pTarget->GetPosition();
    m_nDirection = GetDirectionTo(m_posTarget.x, m_posTarget.y);
    if (CGameObject* pSource = ResolveConeObject(m_sourceId)) {
        if (pSource->GetObjectType() == kTypeSprite)
            static_cast<CGameSprite*>(pSource)->SetDirection(m_nDirection);
        if (!m_travelSound.IsEmpty())
            m_sound.SetCoordinates(GetPosition().x, GetPosition().y, GetZ());
    }
}

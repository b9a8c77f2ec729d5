#include "projectile/ProjectileMulti.h"

#include <cmath>

#include "area/GameArea.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "video/VidCell.h"

namespace {

constexpr uint16_t kGroupGradient = 33;  // colour range 0 of a volley's palette
constexpr int32_t kCurveFade = 40;       // a pair's curve fades in about this many ticks

int32_t SaturateCurve(int64_t n)
{
    return int32_t(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

}  // namespace

// ---- The volley ----

CProjectileMulti::CProjectileMulti(uint16_t nSubIndex, const CResRef& bam, int16_t nCount, bool bColor)
    : CProjectileBAM(bam), m_nCount(nCount), m_nSubIndex(nSubIndex)
{
    m_pMissile->SequenceSet(0);
    m_dwDrawFlags += kDrawBrighten;
    if (bColor)
        SetColorRange(0, kGroupGradient);
    m_subProjectiles.reserve(size_t(std::max<int16_t>(nCount, 0)));
    for (int16_t n = 0; n < nCount; n++) {
        CProjectile* pSub = DecodeProjectile(uint16_t(nSubIndex + 1), nullptr);
        if (n > 0)
            pSub->SetTravelSound("");
        m_subProjectiles.push_back(pSub);
    }
}

CProjectileMulti::~CProjectileMulti()
{
    for (CProjectile* pSub : m_subProjectiles)
        delete pSub;
}

void CProjectileMulti::Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                            int32_t nHeight, uint16_t nFlags)
{
    (void)nHeight;
    SetFiredIds(nSourceId, nTargetId);
    CGameObject* pTarget = FindObject(nTargetId);
    CGameObject* pSource = FindObject(nSourceId);
    if (pTarget == nullptr || pSource == nullptr) {
        // Nothing flies: the group and its sub-projectiles are freed here.
        Abort();
        return;
    }
    SetPosition(pSource->GetPosition());
    // The flight step in the 4/3 space, as the missiles' own.
    const int64_t dx = int64_t(pTarget->GetPosition().x) - pSource->GetPosition().x;
    const int64_t dy = int64_t(pTarget->GetPosition().y) * 4 / 3 - int64_t(pSource->GetPosition().y) * 4 / 3;
    const int64_t d = int64_t(std::sqrt(double(dx * dx + dy * dy)) + 0.5);
    const int64_t vx = d != 0 ? dx * 1024 * m_nSpeed / d : 1;
    const int64_t vy = d != 0 ? dy * 1024 * m_nSpeed / d : 1;
    const int64_t nLength = int64_t(std::sqrt(double(vx * vx + vy * vy)));
    std::vector<CProjectile*> subs;
    subs.swap(m_subProjectiles);
    int64_t k = 1;
    for (size_t n = 0; n < subs.size(); n += 2) {
        // The curve is read from the first step on: given before the
        // sub-projectile, once fired, may be gone.
        const uint16_t nDecay = uint16_t(std::clamp<int64_t>(k * nLength / kCurveFade, 0, 65535));
        if (n + 1 < subs.size()) {
            subs[n]->SetCurve(CPoint(SaturateCurve(k * vy), SaturateCurve(-k * vx)), nDecay);
            subs[n + 1]->SetCurve(CPoint(SaturateCurve(-k * vy), SaturateCurve(k * vx)), nDecay);
            k++;
        } else {
            subs[n]->SetCurve(CPoint(0, 0), uint16_t(std::max<int16_t>(m_nSpeed, 0)));
        }
        for (size_t m = n; m < std::min(n + 2, subs.size()); m++) {
            CopyEffectsTo(*subs[m]);
            subs[m]->Fire(pArea, nSourceId, nTargetId, x, y, 0, nFlags);
        }
    }
    // The sub-projectiles now belong to their areas.
    Abort();
}

CProjectileMagicMissile::CProjectileMagicMissile(int16_t nCount, bool bColor)
    : CProjectileMulti(kMissileIndex, ResRefOf("SPMAGMIS"), nCount, bColor)
{
}

// ---- The chain ----

CProjectileSpread::CProjectileSpread(uint16_t nSubIndex, const CResRef& bam, int16_t nCount, uint16_t nInterval,
                                     uint32_t bChainFromSource, const CObjectSpecifier& specifier)
    : CProjectileBAM(bam), m_nCount(nCount), m_nInterval(nInterval), m_bChainFromSource(bChainFromSource),
      m_nSubIndex(nSubIndex), m_targetSpecifier(specifier)
{
    m_pPending = DecodeProjectile(uint16_t(nSubIndex + 1), nullptr);
}

CProjectileSpread::~CProjectileSpread()
{
    delete m_pPending;
}

void CProjectileSpread::Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                             int32_t nHeight, uint16_t nFlags)
{
    SetFiredIds(nSourceId, nTargetId);
    m_posTarget = CPoint(x, y);
    m_nDirection = 0;
    if (!PlaceInArea(pArea, m_posTarget, nHeight))
        return;
    PlaySound(m_travelSound, m_bTravelSoundLoops != 0, false);
    m_nFireHeight = nHeight;
    m_nFireFlags = nFlags;
    FireStrike(nTargetId, m_posTarget);
}

void CProjectileSpread::FireStrike(int32_t nTargetId, const CPoint& pt)
{
    CProjectile* pStrike = m_pPending;
    m_pPending = nullptr;
    m_bArmed = 0;
    if (pStrike != nullptr) {
        CopyEffectsTo(*pStrike);
        pStrike->SetParentId(GetId());
        // Registered first, so that a strike that ends without reporting
        // is seen to be gone.
        int32_t nId = -1;
        if (CObjectTable::Add(nId, pStrike) != 0) {
            delete pStrike;
            nId = -1;
        } else {
            m_nFiredId = nId;
            pStrike->Fire(GetArea(), m_sourceId, nTargetId, pt.x, pt.y, m_nFireHeight, m_nFireFlags);
        }
    }
    m_pPending = DecodeProjectile(uint16_t(m_nSubIndex + 1), nullptr);
    m_nCount--;
    m_nWait = int16_t(m_nInterval);
}

void CProjectileSpread::Finish()
{
    if (auto* pParent = dynamic_cast<CProjectile*>(FindObject(m_parentId)))
        pParent->OnChildDone();
    Abort();
}

int32_t CProjectileSpread::FindNextTarget(CGameObject& current)
{
    CGameArea* pArea = GetArea();
    if (current.GetListType() == CGameArea::kListFront)
        return pArea->GetNearestObject(current.GetId(), m_targetSpecifier, kChainRange, m_terrainTable,
                                       m_bSightCheck != 0, true, 0, 0);
    return pArea->GetNearestObjectToPoint(current.GetPosition(), m_targetSpecifier, kChainRange, m_terrainTable,
                                          m_bSightCheck != 0, true, 0);
}

void CProjectileSpread::AIUpdate()
{
    if (IsHeldByHalt())
        return;
    if (m_bArmed == 0) {
        // A strike that ended without reporting (aborted) counts as
        // reported: else the chain, and its effects, would wait for ever.
        if (FindObject(m_nFiredId) != nullptr)
            return;
        m_bArmed = 1;
    }
    if (m_nWait >= 1) {
        m_nWait--;
        return;
    }
    if (m_nCount < 1) {
        Finish();
        return;
    }
    CGameObject* pCurrent = FindObject(m_targetId);
    if (pCurrent == nullptr || pCurrent->GetArea() != GetArea()) {
        Abort();
        return;
    }
    const int32_t nNext = FindNextTarget(*pCurrent);
    CGameObject* pNext = FindObject(nNext);
    if (pNext == nullptr) {
        Finish();
        return;
    }
    m_targetId = nNext;
    m_posTarget = pNext->GetPosition();
    FireStrike(nNext, m_posTarget);
}

CProjectileMagicMissileMulti::CProjectileMagicMissileMulti(int16_t nCount, bool bColor)
    : CProjectileSpread(kStrikeIndex, ResRefOf("SPMAGMIS"), nCount, kStrikeInterval, 1,
                        [] {
                            CObjectSpecifier specifier(0, 0, 0, 0, 0, 0, 0, -1);
                            specifier.SetEnemyAlly(kDefaultSide);
                            return specifier;
                        }())
{
    (void)bColor;
    m_bSightCheck = 1;
}

#include "projectile/ProjectileFall.h"

#include <algorithm>
#include <vector>

#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "effects/GameEffect.h"
#include "game/ObjectTable.h"
#include "projectile/VEFObject.h"
#include "video/VidCell.h"

namespace {

constexpr const char* kBurstVisuals[2] = {"SPCOMEX1", "SPCOMEX2"};

}  // namespace

CProjectileSpecial::CProjectileSpecial(const CResRef& bam, uint16_t nFacingMode, bool bSlanted, int32_t nStep)
    : CProjectileBAM(bam), m_bSlanted(bSlanted ? 1 : 0), m_nStep(nStep)
{
    m_nFacingMode = nFacingMode;
    m_burstSpecifier = CObjectSpecifier::EmptySpecifier();
}

CProjectileSpecial::~CProjectileSpecial() = default;

void CProjectileSpecial::Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                              int32_t nHeight, uint16_t nFlags)
{
    (void)nHeight, (void)nFlags;
    SetFiredIds(nSourceId, nTargetId);
    CPoint ptTarget(x, y);
    if (CGameObject* pTarget = FindObject(nTargetId))
        ptTarget = pTarget->GetPosition();
    const int32_t h = pArea != nullptr ? pArea->GetAreaView().GetViewRect().Height() : 0;
    const int64_t nSpeed = std::max<int16_t>(m_nSpeed, 1);
    CPoint ptStart = ptTarget;
    if (m_bSlanted != 0)
        ptStart.x = int32_t(std::clamp<int64_t>(ptStart.x - (h / nSpeed) * m_nStep, INT32_MIN, INT32_MAX));
    if (!PlaceInArea(pArea, ptStart, h))
        return;
    PlaySound(m_travelSound, m_bTravelSoundLoops != 0, false);
    m_posExact = CPoint(int32_t(std::clamp<int64_t>(int64_t(ptStart.x) << 10, INT32_MIN, INT32_MAX)),
                        int32_t(std::clamp<int64_t>((int64_t(ptStart.y) << 10) * 4 / 3, INT32_MIN, INT32_MAX)));
    m_posTarget = ptTarget;
    m_nDirection = 0;
}

void CProjectileSpecial::Burst()
{
    CGameArea* pArea = GetArea();
    std::vector<int32_t> ids;
    pArea->GetAllInRange(GetPosition(), m_burstSpecifier, int16_t(std::min<int32_t>(m_nBurstRadius, INT16_MAX)),
                         m_terrainTable, ids, true, 0);
    pArea->GetAllInRangeBack(GetPosition(), m_burstSpecifier, m_nBurstRadius, m_terrainTable, ids, true, false, 0);
    for (const int32_t nId : ids) {
        CGameObject* pObject = FindObject(nId);
        if (pObject == nullptr || (pObject->GetObjectType() & kTypeAIObject) == 0)
            continue;
        CProjectile* pCarrier = DecodeProjectile(1, nullptr);
        pCarrier->SetTravelSound("");
        CopyEffectsTo(*pCarrier, true, CGameEffect::kSkipsImmunity);
        pCarrier->Fire(pArea, GetId(), nId, pObject->GetPosition().x, pObject->GetPosition().y, kBurstHeight, 0);
    }
    for (const char* pszVisual : kBurstVisuals)
        CVEFObject::CreateAt(ResRefOf(pszVisual), pArea, GetPosition(), GetId(), GetPosition(), 0, false, -1);
}

void CProjectileSpecial::AIUpdate()
{
    if (IsHeldByHalt())
        return;
    m_pMissile->FrameAdvance();
    const int32_t nSpeed = std::max<int16_t>(m_nSpeed, 1);
    if (GetZ() <= nSpeed) {
        if (m_bBursts != 0)
            Burst();
        Arrive();
        return;
    }
    if (m_targetId == -1) {
        SetZ(GetZ() - nSpeed);
        if (m_bSlanted != 0)
            SetPosition(CPoint(GetPosition().x + m_nStep, GetPosition().y));
    } else {
        CGameObject* pTarget = FindObject(m_targetId);
        if (pTarget == nullptr || pTarget->GetArea() != GetArea()) {
            Abort();
            return;
        }
        CPoint pt = pTarget->GetPosition();
        SetZ(GetZ() - nSpeed);
        if (m_bSlanted != 0)
            pt.x = int32_t(std::clamp<int64_t>(int64_t(pt.x) - int64_t(GetZ() / nSpeed) * m_nStep, INT32_MIN,
                                               INT32_MAX));
        SetPosition(pt);
    }
    if (!m_travelSound.IsEmpty())
        m_sound.SetCoordinates(GetPosition().x, GetPosition().y, GetZ());
}

#include "projectile/ProjectileLightning.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "effects/GameEffect.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "projectile/ProjectileStrikes.h"
#include "script/ObjectPattern.h"
#include "video/VidCell.h"

namespace {

constexpr uint32_t kLightningDrawFlag = 8;
constexpr int16_t kBoltSpeed = 60;
constexpr uint16_t kLightningFacing = 5;
constexpr uint8_t kBlockedCost = 255;

CResRef LightningCell()
{
    CResRef resRef;
    resRef = "SPLightB";
    return resRef;
}

CGameObject* ResolveLightningObject(int32_t nId)
{
    CGameObject* pObject;
    return nId != -1 && CObjectTable::GetObject(nId, pObject) == 0 ? pObject : nullptr;
}


int32_t FixedToY(int64_t fy)
{
    return int32_t(fy * 3 / 4096);
}

// The storm that takes the releasing projectile's effects: kind 9 goes to
// the source at once, copies of the others ride with the storm.
CProjectileLightningStorm* MakeStorm(const CGameEffectList& effects, int32_t nSourceId, uint16_t nType)
{
    auto* pStorm = new CProjectileLightningStorm;
    pStorm->SetProjectileType(nType);
    for (const auto& pEffect : effects) {
        if (pEffect->GetTargetType() == projectile_strikes::kTargetKindSource)
            PostObjectMessage(new CMessageAddEffect(pEffect->Copy(), nSourceId, nSourceId));
        else
            pStorm->TakeEffect(pEffect->Copy());
    }
    return pStorm;
}

}  // namespace

// ---- The storm ----

CProjectileLightningStorm::CProjectileLightningStorm() : CProjectileBAM(LightningCell())
{
    m_pMissile->SequenceSet(0);
    m_dwDrawFlags += kLightningDrawFlag;
    m_nFacingMode = kLightningFacing;
    m_nSpeed = kStormSpeed;
    m_travelSound = "TRA_09b";
}

CProjectileLightningStorm::~CProjectileLightningStorm() = default;

void CProjectileLightningStorm::TakeEffect(CGameEffect* pEffect)
{
    m_effects.AddEffect(pEffect);
}

void CProjectileLightningStorm::Fire(CGameArea* pArea, int32_t nStartId, int32_t nOwnerId, int32_t x, int32_t y,
                                     int32_t nHeight, uint16_t nFlags)
{
    (void)nFlags;
    SetFiredIds(nOwnerId, -1);
    CGameObject* pStart = ResolveLightningObject(nStartId);
    if (pStart == nullptr || pArea == nullptr) {
        // Never placed, nothing else would free it.
        delete this;
        return;
    }
    CPoint ptStart = pStart->GetPosition();
    GetTargetPoint(nStartId, &ptStart, false);
    int32_t nId;
    if (CObjectTable::Add(nId, this) != 0) {
        delete this;
        return;
    }
    CGameObject* pOwner = ResolveLightningObject(nOwnerId);
    if (pOwner == nullptr) {
        // Out of the area it would stay in the table for good.
        Abort();
        return;
    }
    m_ptOwner = CPoint(pOwner->GetPosition().x, int32_t(int64_t(pOwner->GetPosition().y) * 4 / 3));
    m_nCountdown = 1;
    if (!PlaceInArea(pArea, ptStart, nHeight))
        return;
    PlaySound(m_travelSound, m_bTravelSoundLoops != 0, false);
    m_posExact = CPoint(int32_t(int64_t(ptStart.x) << 10), int32_t((int64_t(ptStart.y) << 10) * 4 / 3));
    m_nDirection = GetDirectionTo(x, y);
    auto velocity = [&](int64_t dx, int64_t dy) {
        const int64_t d = std::llround(std::sqrt(double(dx * dx + dy * dy)));
        if (d != 0)
            m_posDelta = CPoint(int32_t(dx * 1024 * m_nSpeed / d), int32_t(dy * 1024 * m_nSpeed / d));
        return d != 0;
    };
    const int64_t ty = int64_t(y) * 4 / 3;
    if (!velocity(int64_t(x) - ptStart.x, ty - int64_t(ptStart.y) * 4 / 3) &&
        !velocity(int64_t(x) - m_ptOwner.x, ty - m_ptOwner.y))
        m_nLifetime = 0;
}

void CProjectileLightningStorm::Reflect()
{
    CAreaSearchMap& map = GetArea()->GetSearchMap();
    auto blocked = [&](int32_t x, int32_t y) {
        uint16_t nTerrain = 0;
        return map.GetCost(CPoint(x / 16, y / 12), m_terrainTable, nTerrain, 0) == kBlockedCost;
    };
    auto reflectX = [&] {
        m_posExact.x -= 2 * m_posDelta.x;
        m_posDelta.x = -m_posDelta.x;
    };
    auto reflectY = [&] {
        m_posExact.y -= 2 * m_posDelta.y;
        m_posDelta.y = -m_posDelta.y;
    };
    const CPoint pt = GetPosition();
    if (std::abs(m_posDelta.x) < std::abs(m_posDelta.y)) {
        if (blocked(pt.x, FixedToY(int64_t(m_posExact.y) - 2 * int64_t(m_posDelta.y)))) {
            reflectX();
            if (blocked(m_posExact.x >> 10, pt.y))
                reflectY();
        } else {
            reflectY();
        }
    } else {
        if (blocked(int32_t((int64_t(m_posExact.x) - 2 * int64_t(m_posDelta.x)) >> 10), pt.y)) {
            reflectY();
            if (blocked(pt.x, FixedToY(m_posExact.y)))
                reflectX();
        } else {
            reflectX();
        }
    }
    SetPosition(CPoint(m_posExact.x >> 10, FixedToY(m_posExact.y)));
    const CPoint next((m_posExact.x + m_posDelta.x) >> 10, FixedToY(int64_t(m_posExact.y) + m_posDelta.y));
    m_nDirection = GetDirectionTo(next.x, next.y);
}

void CProjectileLightningStorm::Strike()
{
    CGameArea* pArea = GetArea();
    std::vector<int32_t> ids;
    const POSITION node = GetListType() == CGameArea::kListFront ? GetListNode() : nullptr;
    const CObjectSpecifier& any = CObjectSpecifier::EmptySpecifier();
    const int32_t nReach = m_nSpeed - 1;
    pArea->GetAllInRangeFromNode(node, GetPosition(), any, nReach, m_terrainTable, ids, true, 0);
    pArea->GetAllInRangeBack(GetPosition(), any, nReach, m_terrainTable, ids, true, false, 0);
    bool bFirst = true;
    for (const int32_t nId : ids) {
        CGameObject* pObject = nId != GetId() ? ResolveLightningObject(nId) : nullptr;
        if (pObject == nullptr)
            continue;
        if (projectile_strikes::IsStrikable(*pObject, m_nProjectileType))
            projectile_strikes::PostRoutedCopies(m_effects, m_sourceId, nId, bFirst, 0);
        bFirst = false;
    }
}

void CProjectileLightningStorm::AIUpdate()
{
    if (projectile_strikes::IsHalted(GetId()))
        return;
    if (m_nLifetime == 0) {
        Abort();
        return;
    }
    m_nLifetime--;
    m_pMissile->FrameAdvance();
    CGameArea* pArea = GetArea();
    const CPoint ptOld = GetPosition();
    m_posExact.x += m_posDelta.x;
    m_posExact.y += m_posDelta.y;
    const CPoint pt(m_posExact.x >> 10, FixedToY(m_posExact.y));
    SetPosition(pt);
    if (pArea == nullptr || pt.x < 0 || pt.y < 0 || pt.x >= pArea->GetWidth() || pt.y >= pArea->GetHeight()) {
        Abort();
        return;
    }
    if (CPoint(ptOld.x / 16, ptOld.y / 12) != CPoint(pt.x / 16, pt.y / 12) &&
        !pArea->HasLineOfSight(ptOld, pt, m_terrainTable, false, 0)) {
        if (m_nBounceLimit > 0 && --m_nBounceLimit < 1) {
            Abort();
            return;
        }
        Reflect();
    }
    CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetWorldTimer().GetGameTime() % 2 != 0)
        return;
    if (m_nCountdown != 0) {
        m_nCountdown--;
        return;
    }
    Strike();
    if (!m_travelSound.IsEmpty())
        m_sound.SetCoordinates(GetPosition().x, GetPosition().y, GetZ());
}

// ---- The bolt ----

CProjectileLightning::CProjectileLightning() : CProjectileBAM(LightningCell())
{
    m_pMissile->SequenceSet(0);
    m_dwDrawFlags += kLightningDrawFlag;
    m_nFacingMode = kLightningFacing;
    m_travelSound = "";
    m_nSpeed = kBoltSpeed;
}

CProjectileLightning::~CProjectileLightning() = default;

void CProjectileLightning::DeliverEffects()
{
    // One step beyond the bolt: the storm goes on in its direction.
    const int32_t x = int32_t((int64_t(m_posExact.x) + m_posDelta.x) >> 10);
    const int32_t y = FixedToY(int64_t(m_posExact.y) + m_posDelta.y);
    CProjectileLightningStorm* pStorm = MakeStorm(m_effects, m_sourceId, m_nProjectileType);
    pStorm->Fire(GetArea(), GetId(), m_sourceId, x, y, GetZ(), 0);
    CProjectileBAM::DeliverEffects();
}

// ---- The bounce ----

CProjectileLightningBounce::CProjectileLightningBounce() : CProjectileBAM(LightningCell())
{
    m_pMissile->SequenceSet(0);
    m_dwDrawFlags += kLightningDrawFlag;
    m_nFacingMode = kLightningFacing;
    m_travelSound = "";
}

CProjectileLightningBounce::~CProjectileLightningBounce() = default;

void CProjectileLightningBounce::Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                                      int32_t nHeight, uint16_t nFlags)
{
    SetFiredIds(nSourceId, nTargetId);
    CProjectileLightningStorm* pStorm = MakeStorm(m_effects, nSourceId, m_nProjectileType);
    pStorm->SetBounceLimit(m_nBounceLimit);
    pStorm->Fire(pArea, nSourceId, nSourceId, x, y, nHeight, nFlags);
    // Spent: nobody holds it, and its own effects went out as copies.
    delete this;
}

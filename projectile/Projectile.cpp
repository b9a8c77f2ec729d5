#include "projectile/Projectile.h"

#include <cstring>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "foundation/Numeric.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "projectile/ProjectileResource.h"

namespace {

// Sight costs by terrain code: obstacles (0, 10, 13) block, the rest cost 5.
constexpr uint8_t kSightBlocked = 255;
constexpr uint8_t kSightOpen = 5;

CGameObject* ResolveProjectileObject(int32_t nId)
{
    CGameObject* pObject;
    return CObjectTable::GetObject(nId, pObject) == 0 ? pObject : nullptr;
}

}  // namespace

CProjectile::CProjectile()
{
    memset(m_terrainTable, kSightOpen, sizeof m_terrainTable);
    m_terrainTable[0] = m_terrainTable[10] = m_terrainTable[13] = kSightBlocked;
    // Projectiles move on every tick of their area.
    SetUpdateMask(0);
}

CProjectile::CProjectile(const uint8_t* pHeader) : CProjectile()
{
    using namespace pro_layout;
    m_nSpeed = int16_t(ReadLE16(pHeader + kSpeed));
    const uint32_t dwFlags = ReadLE32(pHeader + kFlags);
    if ((dwFlags & kHeaderSparkles) != 0) {
        m_bSparkles = 1;
        m_nSparkleColor = ReadLE16(pHeader + kSparkleKind);
    }
    m_bAimAtHeight = (dwFlags & kHeaderAimsAtHeight) != 0 ? 1 : 0;
    m_bTravelSoundLoops = (dwFlags & kHeaderTravelLoops) != 0 ? 1 : 0;
    m_bArrivalSoundLoops = (dwFlags & kHeaderArrivalLoops) != 0 ? 1 : 0;
    m_bSkipPrimaryTarget = (dwFlags & kHeaderSkipPrimary) != 0 ? 1 : 0;
    m_nListType = (dwFlags & kHeaderBackList) != 0 ? 1 : 0;
    m_travelSound.SetResRef(pHeader + kTravelSound);
    m_arrivalSound.SetResRef(pHeader + kArrivalSound);
    CResRef visual;
    visual.SetResRef(pHeader + kVisualName);
    m_visualName = visual.GetResRefStr();
}

CProjectile::~CProjectile() = default;

bool CProjectile::CanSaveGame(uint32_t& nStrref, uint32_t nFlag)
{
    (void)nFlag;
    if (m_effects.empty()) {
        nStrref = uint32_t(-1);
        return true;
    }
    nStrref = kCannotSaveStrref;
    return false;
}

void CProjectile::Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                       int32_t nHeight, uint16_t nFlags)
{
    (void)pArea, (void)x, (void)y, (void)nHeight, (void)nFlags;
    // The base class is never placed: nothing would ever deliver or free it.
    SetFiredIds(nSourceId, nTargetId);
    delete this;
}

bool CProjectile::PlaceInArea(CGameArea* pArea, const CPoint& pt, int32_t nHeight)
{
    int32_t nId = GetId();
    if (pArea == nullptr || (nId == -1 && CObjectTable::Add(nId, this) != 0)) {
        DeleteSelf();
        return false;
    }
    AddToArea(pArea, pt, nHeight, m_nListType);
    if (GetArea() != pArea) {
        DeleteSelf();
        return false;
    }
    return true;
}

void CProjectile::DeleteSelf()
{
    // An object that never entered the table is held by nobody else.
    const int32_t nId = GetId();
    RemoveFromArea();
    if (nId == -1 || CObjectTable::Delete(nId) == 0)
        delete this;
}

void CProjectile::Arrive()
{
    if (m_parentId != -1) {
        // A parent that is gone has nobody to notify; delivery goes on, or
        // the effects would stay carried and keep every save refused.
        if (auto* pParent = dynamic_cast<CProjectile*>(ResolveProjectileObject(m_parentId)))
            pParent->OnChildDone();
    }
    PlaySound(m_arrivalSound, m_bArrivalSoundLoops != 0, true);
    if (m_visualId != -1) {
        if (CGameObject* pVisual = ResolveProjectileObject(m_visualId))
            pVisual->RemoveAndDelete();
        m_visualId = -1;
    }
    DeliverEffects();
    DeleteSelf();
}

void CProjectile::Abort()
{
    DeleteSelf();
}

void CProjectile::SendEffect(CGameEffect* pEffect, int32_t nTargetId) const
{
    PostObjectMessage(new CMessageAddEffect(pEffect, m_sourceId, nTargetId));
}

void CProjectile::ReturnToSource()
{
    m_effects.TakeAll([this](CGameEffect* pEffect) {
        if (pEffect->GetTargetType() == kTargetKindSource)
            SendEffect(pEffect, m_sourceId);
        else
            delete pEffect;
    });
}

void CProjectile::DeliverEffects()
{
    CGameObject* pTarget = ResolveProjectileObject(m_targetId);
    if (pTarget == nullptr)
        return;
    const uint8_t nType = pTarget->GetObjectType();
    if ((nType & kTypeAIObject) == 0) {
        ReturnToSource();
        return;
    }
    if (nType == kTypeSprite &&
        CDerivedStats::ContainsValue(static_cast<CGameSprite*>(pTarget)->GetActiveStats().m_projectileImmunities,
                                     m_nProjectileType)) {
        ReturnToSource();
        return;
    }
    m_effects.TakeAll([this](CGameEffect* pEffect) {
        SendEffect(pEffect, pEffect->GetTargetType() == kTargetKindSource ? m_sourceId : m_targetId);
    });
}

void CProjectile::AddEffect(CGameEffect* pEffect)
{
    if (pEffect == nullptr)
        return;
    pEffect->GetRecord().m_nProjectileType = m_nProjectileType;
    m_effects.AddEffect(pEffect);
}

int32_t CProjectile::GetTargetHeight(const CGameObject* pObject) const
{
    if (m_bAimAtHeight == 0 || pObject == nullptr)
        return 0;
    if (pObject->GetObjectType() != kTypeSprite)
        return kObjectHeight;
    // A creature is met where its animation says projectiles meet it.
    CCreatureAnimation* pAnimation = static_cast<const CGameSprite*>(pObject)->GetAnimation().GetAnimation();
    return pAnimation != nullptr ? pAnimation->GetHeightOffset() : 0;
}

namespace {

// The creature's selection-ellipse edge in its facing, moved from pt. The
// rule keeps 16-bit arithmetic: each product and the sum wrap at 16 bits.
void MoveToEllipseEdge(CCreatureAnimation& animation, uint16_t nFacing, CPoint* pOut)
{
    const CRect& r = animation.GetEllipseRect();
    const int16_t rx = int16_t((r.right - r.left) / 2);
    const int16_t ry = int16_t((r.bottom - r.top) / 2);
    const int16_t rx2 = int16_t(rx * rx);
    const int16_t ry2 = int16_t(ry * ry);
    const int16_t nProduct = int16_t(rx2 * ry2);
    const int16_t nSum = int16_t(rx2 + ry2);
    const int32_t k = IntSqrt(nProduct / (nSum > 1 ? int32_t(nSum) : 1));
    static constexpr struct {
        int8_t m_kx, m_ky;    // multiples of 2k
        int8_t m_rx, m_ry;    // multiples of 2 rx and 2 ry
        int8_t m_dy;          // a plain step in y
    } kEdge[8] = {
        {0, 0, 0, 0, 0},   {-1, 1, 0, 0, 0}, {0, 0, -1, 0, 1}, {-1, -1, 0, 0, 0},
        {0, 0, 0, -1, 0},  {1, -1, 0, 0, 0}, {0, 0, 1, 0, 1},  {1, 1, 0, 0, 0},
    };
    const auto& e = kEdge[(nFacing & 15) / 2];
    pOut->x += e.m_kx * 2 * k + e.m_rx * 2 * rx;
    pOut->y += e.m_ky * 2 * k + e.m_ry * 2 * ry + e.m_dy;
    if (nFacing / 2 == 0)
        pOut->y += ry >> 1;
}

}  // namespace

void CProjectile::GetTargetPoint(int32_t nId, CPoint* pOut, bool bCreatureEdge)
{
    CGameObject* pObject = ResolveProjectileObject(nId);
    if (pObject == nullptr || pOut == nullptr)
        return;
    switch (pObject->GetObjectType()) {
    case 0x00: case 0x01: case 0x10: case 0x20: case 0x30: case 0x31:
    case 0x40: case 0x50: case 0x60: case 0x61: case 0x71:
        *pOut = pObject->GetPosition();
        break;
    case kTypeContainer: *pOut = static_cast<CGameContainer*>(pObject)->GetLaunchPoint(); break;
    case kTypeDoor: *pOut = static_cast<CGameDoor*>(pObject)->GetLaunchPoint(); break;
    case kTypeTrigger: *pOut = static_cast<CGameTrigger*>(pObject)->GetLaunchPoint(); break;
    default: return;
    }
    if (!bCreatureEdge || pObject->GetObjectType() != kTypeSprite)
        return;
    auto* pSprite = static_cast<CGameSprite*>(pObject);
    CCreatureAnimation* pAnimation = pSprite->GetAnimation().GetAnimation();
    if (pAnimation == nullptr)
        return;
    CPoint offset;
    pAnimation->GetOffsetPoint(offset);
    pOut->x += offset.x;
    pOut->y += offset.y;
    if (offset == CPoint(0, 0) && pSprite->GetFacing() < 16)
        MoveToEllipseEdge(*pAnimation, pSprite->GetFacing(), pOut);
}

uint16_t CProjectile::GetDirectionTo(int32_t x, int32_t y) const
{
    const CPoint& pos = GetPosition();
    const CPoint from(pos.x, int32_t(int64_t(pos.y) * 4 / 3));
    const CPoint to(x, int32_t(int64_t(y) * 4 / 3));
    return CGameSprite::GetDirection(from, to);
}

void CProjectile::PlaySound(const CResRef& name, bool bLoop, bool bFireAndForget)
{
    if (name.IsEmpty())
        return;
    m_sound.Stop();
    m_sound.SetResRef(name);
    if (bLoop)
        m_sound.SetLooping(1);
    if (bFireAndForget)
        m_sound.SetFireAndForget(1);
    m_sound.SetChannel(kSoundChannel, GetArea());
    m_sound.PlayAt(GetPosition().x, GetPosition().y, 0, false);
}

CGameObject* CProjectile::FindObject(int32_t nId)
{
    return nId != -1 ? ResolveProjectileObject(nId) : nullptr;
}

CResRef CProjectile::ResRefOf(const char* psz)
{
    CResRef resRef;
    if (psz != nullptr)
        resRef = psz;
    return resRef;
}

bool CProjectile::IsHeldByHalt() const
{
    const CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetHaltCountdown() != 0 && pGame->GetHaltExemptId() != GetId();
}

void CProjectile::CopyEffectsTo(CProjectile& other, bool bSkipSourceKind, uint32_t dwMark) const
{
    for (const std::unique_ptr<CGameEffect>& pEffect : m_effects) {
        if (bSkipSourceKind && pEffect->GetTargetType() == kTargetKindSource)
            continue;
        CGameEffect* pCopy = pEffect->Copy();
        if (pCopy == nullptr)
            continue;
        pCopy->SetResistanceFlags(pCopy->GetResistanceFlags() | dwMark);
        other.AddEffect(pCopy);
    }
}

void CProjectile::SetCurve(const CPoint& curve, uint16_t nDecay)
{
    m_curve = curve;
    m_nCurveDecay = nDecay;
    m_bCurving = curve != CPoint(0, 0) ? 1 : 0;
}

void CProjectileNone::Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                           int32_t nHeight, uint16_t nFlags)
{
    (void)x, (void)y, (void)nHeight, (void)nFlags;
    SetArea(pArea);
    SetFiredIds(nSourceId, nTargetId);
    // Arrive deletes it: it never entered the table, so nobody else holds it.
    Arrive();
}

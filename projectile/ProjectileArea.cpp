#include "projectile/ProjectileArea.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SoundObjects.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "foundation/Numeric.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "projectile/GameExplosion.h"
#include "projectile/ProjectileResource.h"
#include "projectile/ProjectileStrikes.h"
#include "projectile/VEFObject.h"
#include "resource/MappedFile.h"
#include "script/GameAIObject.h"
#include "sound/Sound.h"
#include "video/VidCell.h"
#include "video/VidPolygon.h"

namespace {

// Record offsets of the area block (resource offset - 8).
namespace area_layout {
constexpr uint32_t kFlags = 0x1F8;
constexpr uint32_t kTriggerRadius = 0x1FC;
constexpr uint32_t kExplosionRadius = 0x1FE;
constexpr uint32_t kExplosionSound = 0x200;
constexpr uint32_t kPulseDelay = 0x208;
constexpr uint32_t kDebrisAnimation = 0x20A;
constexpr uint32_t kSecondary = 0x20C;
constexpr uint32_t kPulses = 0x20E;
constexpr uint32_t kExplosionKind = 0x20F;
constexpr uint32_t kExplosionColor = 0x210;
constexpr uint32_t kCarrier = 0x212;
constexpr uint32_t kExplosionVisual = 0x214;
constexpr uint32_t kConeWidth = 0x21C;
}  // namespace area_layout

// Projectile indexes that the area counts as they fly.
constexpr uint16_t kCountedTypes[] = {213, 244, 266, 267, 268};
constexpr uint8_t kDebrisGradient = 71;
constexpr int32_t kCarrierHeight = 50;
constexpr int32_t kSecondaryHeight = 30;
constexpr int32_t kVisualHeight = 32;

CGameObject* ResolveAreaTarget(int32_t nId)
{
    CGameObject* pObject;
    return nId != -1 && CObjectTable::GetObject(nId, pObject) == 0 ? pObject : nullptr;
}

// The enemy-ally byte a one-sided projectile picks from its source's side v.
uint8_t SideFor(uint8_t v, bool bOwnSide)
{
    if (v <= 30)
        return bOwnSide ? 30 : 200;
    if (v >= 200)
        return bOwnSide ? 200 : 30;
    return bOwnSide ? 128 : 198;
}

int64_t ScaledDistance2(const CPoint& a, const CPoint& b)
{
    const int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
    return dx * dx + dy * dy * 16 / 9;
}

}  // namespace

CProjectileArea::CProjectileArea(const uint8_t* pRecord, CGameAIObject* pSource, const CResRef& resRef)
    : CProjectileBAM(pRecord), m_resRef(resRef)
{
    using namespace area_layout;
    m_nObjectType = kTypeArea;
    const uint32_t dwFlags = ReadLE32(pRecord + kFlags);
    auto* pSprite = pSource != nullptr && pSource->GetObjectType() == kTypeSprite ? static_cast<CGameSprite*>(pSource)
                                                                                  : nullptr;
    int32_t nPulses = 0;
    if (pSprite != nullptr) {
        const CDerivedStats& stats = pSprite->GetActiveStats();
        const uint8_t nClass = pSprite->GetOwnType().GetClass();
        if ((dwFlags & kAreaMageLevel) != 0)
            nPulses = stats.GetMageLevel(nClass);
        if ((dwFlags & kAreaPriestLevel) != 0)
            nPulses = stats.GetPriestLevel(nClass);
    }
    m_nPulsesLeft = int16_t(nPulses != 0 ? nPulses : pRecord[kPulses]);
    m_nPulseDelay = ReadLE16(pRecord + kPulseDelay);
    m_nExplosionKind = pRecord[kExplosionKind];
    m_nExplosionColor = pRecord[kExplosionColor];
    m_nTriggerRadius = ReadLE16(pRecord + kTriggerRadius);
    m_nExplosionRadius = ReadLE16(pRecord + kExplosionRadius);
    m_nCarrierType = uint16_t(ReadLE16(pRecord + kCarrier) - 1);
    m_nDebrisAnimation = ReadLE16(pRecord + kDebrisAnimation);
    m_explosionSound.SetResRef(pRecord + kExplosionSound);
    m_nSecondaryType = ReadLE16(pRecord + kSecondary);
    m_explosionVisual.SetResRef(pRecord + kExplosionVisual);
    m_bStayVisible = (dwFlags & kAreaStayVisible) != 0;
    m_bIncludeReserved = (dwFlags & kAreaIncludeReserved) != 0;
    m_bTrap = (dwFlags & kAreaTrap) != 0;
    m_bNoCheckBetweenPulses = (dwFlags & kAreaNoCheckBetween) != 0;
    m_bFireSecondary = (dwFlags & kAreaSecondary) != 0;
    m_bDebris = (dwFlags & kAreaDebris) != 0;
    m_bExplosionVisual = (dwFlags & kAreaVisual) != 0;
    m_bCone = (dwFlags & kAreaCone) != 0;
    m_bIgnoreSight = (dwFlags & kAreaIgnoreSight) != 0;
    m_bWaitForFrame = (dwFlags & kAreaWaitForFrame) != 0;
    m_bDelayFirstPulse = (dwFlags & kAreaDelayFirst) != 0;
    m_bOnePerPulse = (dwFlags & kAreaOnePerPulse) != 0;
    m_nConeWidth = std::clamp<uint16_t>(ReadLE16(pRecord + kConeWidth), 1, 359);
    if (m_bDelayFirstPulse != 0)
        m_nPulseCountdown = int16_t(m_nPulseDelay);
    m_targetSpecifier = CObjectSpecifier::EmptySpecifier();
    if ((dwFlags & kAreaOneSide) != 0 && pSource != nullptr)
        m_targetSpecifier.SetEnemyAlly(SideFor(pSource->GetOwnType().GetEnemyAlly(), (dwFlags & kAreaOwnSide) != 0));
}

CProjectileArea::~CProjectileArea() = default;

void CProjectileArea::Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                           int32_t nHeight, uint16_t nFlags)
{
    if (pArea == nullptr) {
        // Nothing would ever arm or free it.
        delete this;
        return;
    }
    if (!projectile_strikes::FireBamInPlace(*this, pArea, nSourceId, nTargetId, x, y, nHeight, nFlags))
        return;
    // A cone arms where it was launched, aimed at the target point.
    if (m_bCone != 0)
        Arrive();
}

void CProjectileArea::Arrive()
{
    if (m_parentId != -1) {
        // A parent that is gone has nobody to notify; the projectile still
        // arms, or it would arrive again on every tick.
        if (auto* pParent = dynamic_cast<CProjectile*>(ResolveAreaTarget(m_parentId)))
            pParent->OnChildDone();
    }
    PlaySound(m_arrivalSound, m_bArrivalSoundLoops != 0, true);
    if (m_visualId != -1) {
        if (CGameObject* pVisual = ResolveAreaTarget(m_visualId))
            pVisual->RemoveAndDelete();
        m_visualId = -1;
    }
    m_bArmed = 1;
    if (m_bStayVisible == 0)
        SetVisible(false);
}

bool CProjectileArea::CanSaveGame(uint32_t& nStrref, uint32_t nFlag)
{
    (void)nFlag;
    if (IsTrap() && m_bArmed != 0) {
        nStrref = uint32_t(-1);
        return true;
    }
    nStrref = kCannotSaveStrref;
    return false;
}

bool CProjectileArea::PassTime(uint32_t nTicks)
{
    if (nTicks <= kPassTimeLimit)
        return true;
    if (m_bTrap != 0) {
        if (m_bArmed == 0) {
            SetPosition(m_posTarget);
            m_posExact = CPoint(int32_t(int64_t(m_posTarget.x) << 10), int32_t((int64_t(m_posTarget.y) << 10) * 4 / 3));
            Arrive();
        }
        return true;
    }
    // Nobody else holds it: out of the area it would stay in the table for
    // good.
    Abort();
    return false;
}

void CProjectileArea::AIUpdate()
{
    CGameArea* pArea = GetArea();
    if (pArea != nullptr && std::find(std::begin(kCountedTypes), std::end(kCountedTypes), m_nProjectileType) !=
                                std::end(kCountedTypes))
        pArea->CountProjectile();
    if (m_bRebindSource != 0 && m_nSourcePartySlot != kNoPartySlot) {
        m_bRebindSource = 0;
        CVisGame* pGame = Game();
        const int32_t nMember = pGame != nullptr ? pGame->GetPartyMemberId(m_nSourcePartySlot) : -1;
        if (nMember != -1) {
            m_sourceId = nMember;
            for (const auto& pEffect : m_effects)
                pEffect->SetSourceId(nMember, pEffect->GetSecondObjectId());
        }
    }
    if (m_bArmed == 0) {
        CProjectileBAM::AIUpdate();
        return;
    }
    if (projectile_strikes::IsHalted(GetId()))
        return;
    if (m_bStayVisible != 0) {
        m_pMissile->FrameAdvance();
        if (m_pShadow != nullptr)
            m_pShadow->FrameAdvance();
        if (m_bWaitForFrame != 0 && m_pMissile->GetCurrentFrameId() < kWaitFrame)
            return;
    }
    if (m_nPulseCountdown == 0) {
        m_nPulseCountdown = int16_t(m_nPulseDelay);
        if (Pulse(false))
            m_nPulsesLeft--;
        if (m_nPulsesLeft <= 0)
            Abort();
        return;
    }
    if (m_bNoCheckBetweenPulses == 0)
        Pulse(true);
    m_nPulseCountdown--;
}

void CProjectileArea::Collect(int32_t nRange, bool bLineOfSight, std::vector<int32_t>& ids)
{
    CGameArea* pArea = GetArea();
    const POSITION node = GetListType() == CGameArea::kListFront ? GetListNode() : nullptr;
    pArea->GetAllInRangeFromNode(node, GetPosition(), m_targetSpecifier, nRange, m_terrainTable, ids, bLineOfSight,
                                 m_bIncludeReserved);
    pArea->GetAllInRangeBack(GetPosition(), m_targetSpecifier, nRange, m_terrainTable, ids, bLineOfSight, false,
                             m_bIncludeReserved);
}

bool CProjectileArea::OutsideCone(const CPoint& pt) const
{
    const CPoint& pos = GetPosition();
    const CPoint v(pt.x - pos.x, pt.y - pos.y);
    const CPoint t(m_posTarget.x - pos.x, m_posTarget.y - pos.y);
    if (m_nConeWidth > 180)
        return IsAngleInArc(v, uint16_t(360 - m_nConeWidth), CPoint(-t.x, -t.y));
    return !IsAngleInArc(v, m_nConeWidth, t);
}

void CProjectileArea::FireCarrier(CGameObject& object, bool bFirst)
{
    std::unique_ptr<CProjectile> pCarrier(DecodeProjectile(uint16_t(m_nCarrierType + 1), nullptr));
    pCarrier->SetTravelSound("");
    for (const auto& pEffect : m_effects) {
        if (pEffect->GetTargetType() == kTargetKindSource) {
            if (bFirst)
                PostObjectMessage(new CMessageAddEffect(pEffect->Copy(), m_sourceId, m_sourceId));
            continue;
        }
        CGameEffect* pCopy = pEffect->Copy();
        pCopy->GetRecord().m_nFlags |= kCopyFlag;
        pCarrier->AddEffect(pCopy);
    }
    // A carrier that is not fired delivers nothing: it goes with its copies.
    if (object.GetId() == m_targetId && m_bSkipPrimaryTarget != 0)
        return;
    const CPoint pt = object.GetPosition();
    pCarrier.release()->Fire(GetArea(), GetId(), object.GetId(), pt.x, pt.y, kCarrierHeight, 0);
}

bool CProjectileArea::Pulse(bool bEnteringOnly)
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return false;
    bool bTriggered = true;
    bool bShow = m_bTrap == 0;
    std::vector<int32_t> ids;
    if (m_bTrap != 0) {
        Collect(m_nTriggerRadius, true, ids);
        bTriggered = !ids.empty();
    }
    if (!bTriggered)
        return false;
    ids.clear();
    Collect(m_nExplosionRadius, m_bIgnoreSight == 0, ids);
    const int64_t nTrigger2 = int64_t(m_nTriggerRadius) * m_nTriggerRadius;
    bool bFirst = true;
    for (const int32_t nId : ids) {
        if (m_bCone != 0 && nId == m_sourceId)
            continue;
        CGameObject* pObject = ResolveAreaTarget(nId);
        if (pObject == nullptr)
            return bTriggered;
        if ((pObject->GetObjectType() & kTypeAIObject) == 0)
            continue;
        auto* pSprite = pObject->GetObjectType() == kTypeSprite ? static_cast<CGameSprite*>(pObject) : nullptr;
        const CPoint ptTest = pSprite != nullptr ? pSprite->GetAreaHitPoint() : pObject->GetPosition();
        if (bEnteringOnly && ScaledDistance2(ptTest, GetPosition()) <= nTrigger2 &&
            pArea->HasLineOfSight(GetPosition(), ptTest, m_terrainTable, false, 0))
            continue;
        // The cone looks at where the object stands: a recorded point may be
        // the one of a strike long ago, or none.
        if (m_bCone != 0 && OutsideCone(pObject->GetPosition()))
            continue;
        if (pSprite != nullptr)
            pSprite->SetAreaHitPoint(pSprite->GetPosition());
        bShow = true;
        FireCarrier(*pObject, bFirst);
        bFirst = false;
        if (m_bOnePerPulse != 0)
            break;
    }
    if (bShow)
        Explode();
    return bTriggered;
}

void CProjectileArea::Explode()
{
    CGameArea* pArea = GetArea();
    const CPoint pos = GetPosition();
    if (!m_explosionSound.IsEmpty()) {
        CSound sound;
        sound.SetResRef(m_explosionSound);
        sound.SetFireAndForget(1);
        sound.SetChannel(kExplosionChannel, pArea);
        sound.PlayAt(pos.x, pos.y, 0, false);
    }
    if (m_bFireSecondary != 0) {
        CProjectile* pSecondary = DecodeProjectile(uint16_t(m_nSecondaryType + 1), nullptr);
        pSecondary->Fire(pArea, m_sourceId, m_targetId, m_posTarget.x, m_posTarget.y, kSecondaryHeight,
                         m_nSparkleColor);
    }
    if (m_nExplosionKind != kNoExplosion) {
        uint8_t colors[7];
        memset(colors, m_nExplosionColor, sizeof colors);
        const int32_t nDuration = std::clamp<int32_t>(int32_t(m_nPulseDelay) * m_nPulsesLeft, 0, 0xFFFF);
        CGameExplosion::Create(m_nExplosionKind, colors, pArea, pos, m_nExplosionRadius, uint8_t(m_nSpeed), 1,
                               uint16_t(nDuration), m_bCone != 0, m_nConeWidth, m_posTarget);
        m_nExplosionKind = kNoExplosion;
    }
    if (m_bDebris != 0) {
        uint8_t colors[7];
        memset(colors, kDebrisGradient, sizeof colors);
        const int32_t nPieces = 10 + RandomRange(16);
        for (int32_t n = 0; n < nPieces; n++) {
            const int32_t a = RandomRange(11), b = RandomRange(11);
            const int32_t nVertical = 3 * (RandomRange(3) + 1);
            // The piece belongs to the area (or deletes itself when no id is free).
            new CGameSoundObject(m_nDebrisAnimation, colors, CResRef(), pArea, pos, CPoint(a - 5, b - 5), -GetZ(),
                                 nVertical, 128, 32);
        }
    }
    if (m_bExplosionVisual != 0)
        CVEFObject::CreateAt(m_explosionVisual, pArea, pos, GetId(), pos, kVisualHeight, false, -1);
}

uint8_t* CProjectileArea::MarshalAreaEntry(std::vector<uint8_t>& effects) const
{
    auto* pEntry = new uint8_t[kEntrySize]();
    const CPoint pt = m_bArmed != 0 ? GetPosition() : m_posTarget;
    m_resRef.GetResRef(pEntry);
    uint8_t* pRecords = nullptr;
    const uint32_t nSize = m_effects.Marshal(pRecords, true, false, false);
    effects.assign(pRecords, pRecords + nSize);
    delete[] pRecords;
    // The size field holds 16 bits: whole records up to its limit. The
    // writer places the records and writes their offset.
    constexpr uint32_t kMostRecords = 0xFFFF / kEffectRecordSize * kEffectRecordSize;
    if (effects.size() > kMostRecords)
        effects.resize(kMostRecords);
    WriteLE16(pEntry + 0x0C, uint16_t(effects.size()));
    WriteLE16(pEntry + 0x0E, uint16_t(m_nProjectileType + 1));
    WriteLE16(pEntry + 0x10, uint16_t(m_nPulseCountdown));
    WriteLE16(pEntry + 0x12, uint16_t(m_nPulsesLeft));
    WriteLE16(pEntry + 0x14, uint16_t(pt.x));
    WriteLE16(pEntry + 0x16, uint16_t(pt.y));
    WriteLE16(pEntry + 0x18, uint16_t(GetZ()));
    pEntry[0x1A] = m_targetSpecifier.GetEnemyAlly();
    // Stored again before its first update, it has not looked its source
    // up yet: the slot it was stored with stays.
    CVisGame* pGame = Game();
    const int16_t nSlot = pGame != nullptr ? pGame->GetPartySlot(m_sourceId) : -1;
    pEntry[0x1B] = m_bRebindSource != 0 ? m_nSourcePartySlot : nSlot >= 0 ? uint8_t(nSlot) : kNoPartySlot;
    return pEntry;
}

CProjectileArea* CProjectile::LoadAreaProjectile(CGameArea* pArea, const uint8_t* pEntry, const uint8_t* pEffects,
                                                 uint32_t nEffectSize, uint32_t nElapsed)
{
    CResRef resRef;
    resRef.CopyResRef(pEntry);
    const CProjectileResource res(resRef);
    const uint8_t* pData = res.GetData();
    const uint32_t nSize = res.GetDataSize();
    if (pData == nullptr || nSize < pro_layout::kKind + 2 || ReadLE16(pData + pro_layout::kKind) != pro_layout::kKindArea)
        return nullptr;
    if (uint64_t(nSize) + pro_layout::kRecordStart < pro_layout::kAreaEnd) {
        ResourceLog("%s.pro: %u bytes, too short for an area projectile\n",
                    static_cast<const char*>(resRef.GetResRefStr()), nSize + pro_layout::kRecordStart);
        return nullptr;
    }
    const uint32_t dwAreaFlags = ReadLE32(pData + area_layout::kFlags);
    if (nElapsed > CProjectileArea::kPassTimeLimit && (dwAreaFlags & CProjectileArea::kAreaTrap) == 0)
        return nullptr;
    auto* pProjectile = new CProjectileArea(pData, nullptr, resRef);
    // No source and no target until the source is found again: id 0 may
    // name some other object.
    pProjectile->SetFiredIds(-1, -1);
    pProjectile->m_nPulseCountdown = int16_t(ReadLE16(pEntry + 0x10));
    pProjectile->m_nPulsesLeft = int16_t(ReadLE16(pEntry + 0x12));
    pProjectile->m_targetSpecifier.SetEnemyAlly(pEntry[0x1A]);
    pProjectile->m_nSourcePartySlot = pEntry[0x1B];
    pProjectile->m_effects.Unmarshal(pEffects, nEffectSize, nullptr, true);
    pProjectile->m_bRebindSource = 1;
    pProjectile->m_bArmed = 1;
    if (const uint16_t nNumber = ReadLE16(pEntry + 0x0E); nNumber != 0)
        pProjectile->m_nProjectileType = uint16_t(nNumber - 1);
    if (pProjectile->m_bStayVisible == 0)
        pProjectile->SetVisible(false);
    int32_t nId;
    if (CObjectTable::Add(nId, pProjectile) != 0) {
        delete pProjectile;
        return nullptr;
    }
    const CPoint pt(int16_t(ReadLE16(pEntry + 0x14)), int16_t(ReadLE16(pEntry + 0x16)));
    pProjectile->m_posTarget = pt;
    pProjectile->m_posExact = CPoint(int32_t(int64_t(pt.x) << 10), int32_t((int64_t(pt.y) << 10) * 4 / 3));
    pProjectile->AddToArea(pArea, pt, int16_t(ReadLE16(pEntry + 0x18)), pProjectile->m_nListType);
    return pProjectile;
}

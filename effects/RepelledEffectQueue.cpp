#include "effects/RepelledEffectQueue.h"

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectClasses.h"
#include "game/ObjectTable.h"
#include "messages/GameMessages.h"
#include "projectile/ProjectileArea.h"
#include "projectile/VEFObject.h"
#include "video/VidCell.h"

namespace {

constexpr uint32_t kListTimed = 1;
constexpr char kTurnedVisual[] = "spsturni";

CGameObject* Resolve(int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0)
        return nullptr;
    return pObject;
}

}  // namespace

CRepelledEffect::CRepelledEffect() = default;

CRepelledEffect::~CRepelledEffect()
{
    delete m_pProjectile;
}

CRepelledEffectQueue::CRepelledEffectQueue() = default;

CRepelledEffectQueue::~CRepelledEffectQueue()
{
    Clear();
}

void CRepelledEffectQueue::Clear()
{
    m_entries.clear();
}

void CRepelledEffectQueue::Add(CGameEffect* pCopy, int32_t nLevels, int32_t nOpcode, CGameSprite& target,
                               int32_t bAbsorbed, int32_t nTextStrref, int32_t bTextOnly, int32_t bRestoreLevels)
{
    if (pCopy == nullptr)
        return;
    std::unique_ptr<CGameEffect> pOwned(pCopy);
    const int32_t nOldSource = pCopy->GetSourceId();
    const uint32_t nType = pCopy->GetRecord().m_nProjectileType;
    pCopy->SetSourcePoint(target.GetPosition());
    pCopy->SetSourceId(target.GetId(), target.GetId());

    for (const std::unique_ptr<CRepelledEffect>& pEntry : m_entries) {
        if (pEntry->m_nProjectileType == nType && pEntry->m_nSourceId == nOldSource) {
            // Without a projectile nothing would carry the copy back.
            if (pEntry->m_pProjectile != nullptr)
                pEntry->m_pProjectile->AddEffect(pOwned.release());
            return;
        }
    }
    // Only a copy that joins no entry is dropped for a text already waiting.
    for (const std::unique_ptr<CRepelledEffect>& pEntry : m_entries)
        if (pEntry->m_nTextStrref == nTextStrref)
            return;

    auto pEntry = std::make_unique<CRepelledEffect>();
    pEntry->m_nLevels = nLevels;
    pEntry->m_nProtectionOpcode = nOpcode;
    pEntry->m_bAbsorbed = bAbsorbed;
    pEntry->m_nTextStrref = nTextStrref;
    pEntry->m_bTextOnly = bTextOnly;
    pEntry->m_bRestoreLevels = bRestoreLevels;
    pEntry->m_nSourceId = nOldSource;
    pEntry->m_nProjectileType = nType;
    // Types from 266 up (and 0xFFFFFFFF, whose number wraps to 0) name no
    // projectile: the entry still speaks and wears the protection down.
    const uint32_t nNumber = nType + 1;
    if (nNumber >= 1 && nNumber <= kLastProjectileNumber) {
        CProjectile* pProjectile = CProjectile::DecodeProjectile(uint16_t(nNumber), &target);
        if (pProjectile != nullptr) {
            pProjectile->SetSourceId(nOldSource);
            pProjectile->AddEffect(pOwned.release());
            pEntry->m_pProjectile = pProjectile;
        }
    }
    m_entries.push_back(std::move(pEntry));
}

void CRepelledEffectQueue::Process(CGameSprite& creature)
{
    bool bBounced = false;
    CPoint ptLastSource;
    while (!m_entries.empty()) {
        std::unique_ptr<CRepelledEffect> pEntry = std::move(m_entries.front());
        m_entries.pop_front();
        const int32_t nSourceId =
            pEntry->m_pProjectile != nullptr ? pEntry->m_pProjectile->GetSourceId() : pEntry->m_nSourceId;
        CGameObject* pSource = Resolve(nSourceId);
        if (pSource == nullptr)
            continue;
        if (pEntry->m_nTextStrref != -1)
            creature.DisplaySpeech(creature.GetNameStrRef(), pEntry->m_nTextStrref, creature.GetNameColor(),
                                   uint32_t(kTextColor));
        if (pEntry->m_bTextOnly != 0)
            continue;
        if (pEntry->m_nLevels > 0) {
            const uint16_t nOpcode = uint16_t(pEntry->m_nProtectionOpcode);
            creature.GetEquippedEffectList().ModifyParameter1(nOpcode, -pEntry->m_nLevels, true);
            creature.GetTimedEffectList().ModifyParameter1(nOpcode, -pEntry->m_nLevels, true);
            creature.SetStateMessagePending();
        }
        if (pEntry->m_bAbsorbed == 0 && pEntry->m_pProjectile != nullptr) {
            bBounced = true;
            ptLastSource = pSource->GetPosition();
            CProjectile* pProjectile = pEntry->m_pProjectile;
            pEntry->m_pProjectile = nullptr;
            const int32_t nHeight = pProjectile->GetTargetHeight(&creature);
            PostSpriteMessage(new CMessageFireProjectile(pProjectile->GetProjectileType(), pSource->GetId(),
                                                         ptLastSource, nHeight, creature.GetId(), creature.GetId()));
            pProjectile->Fire(creature.GetArea(), creature.GetId(), pSource->GetId(), ptLastSource.x, ptLastSource.y,
                              nHeight, 0);
        }
        if (pEntry->m_bRestoreLevels != 0) {
            auto* pRestore = new CGameEffect261();
            pRestore->SetParam1(uint32_t(pEntry->m_nLevels));
            pRestore->SetSourceId(creature.GetId(), creature.GetId());
            creature.AddEffect(pRestore, kListTimed, 1, 1);
        }
    }
    if (bBounced) {
        CResRef visual;
        visual = kTurnedVisual;
        CVEFObject::CreateTurned(visual, creature.GetArea(), creature.GetPosition(), creature.GetId(),
                                 uint8_t(CGameSprite::GetDirection(creature.GetPosition(), ptLastSource)));
    }
}

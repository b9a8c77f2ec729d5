#include "game/RemoteIdMap.h"

#include <algorithm>
#include <new>

#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "messages/GameMessages.h"
#include "game/ObjectTable.h"
#include "script/GameObject.h"

CRemoteIdMap::CRemoteIdMap(int16_t nBuckets)
{
    m_pBuckets = new (std::nothrow) CEntry*[size_t(nBuckets > 0 ? nBuckets : 1)]();
    m_nBuckets = m_pBuckets != nullptr ? nBuckets : 0;
}

CRemoteIdMap::~CRemoteIdMap()
{
    RemoveAll();
    delete[] m_pBuckets;
}

bool CRemoteIdMap::Grow(int32_t nBucket)
{
    CEntry** pNew = new (std::nothrow) CEntry*[size_t(nBucket) + 1]();
    if (pNew == nullptr)
        return false;
    for (int32_t i = 0; i < m_nBuckets; i++)
        pNew[i] = m_pBuckets[i];
    delete[] m_pBuckets;
    m_pBuckets = pNew;
    m_nBuckets = nBucket + 1;
    return true;
}

bool CRemoteIdMap::Find(int32_t nPlayerId, int32_t nRemoteId, int32_t& nLocalId) const
{
    int32_t nBucket = BucketOf(nRemoteId);
    if (nBucket >= m_nBuckets)
        return false;
    for (CEntry* p = m_pBuckets[nBucket]; p != nullptr; p = p->m_pNext) {
        if (p->m_nPlayerId == nPlayerId && p->m_nRemoteId == nRemoteId) {
            nLocalId = p->m_nLocalId;
            return true;
        }
    }
    return false;
}

bool CRemoteIdMap::Add(int32_t nPlayerId, int32_t nRemoteId, int32_t nLocalId, uint8_t bApply)
{
    int32_t nBucket = BucketOf(nRemoteId);
    if (nBucket >= m_nBuckets && !Grow(nBucket))
        return false;
    int32_t nKnown;
    if (Find(nPlayerId, nRemoteId, nKnown))
        return false;
    CEntry* pEntry = new (std::nothrow) CEntry;
    if (pEntry == nullptr)
        return false;
    *pEntry = {nPlayerId, nRemoteId, nLocalId, m_pBuckets[nBucket]};
    m_pBuckets[nBucket] = pEntry;
    m_nEntries++;
    return bApply != 1 || Apply(nPlayerId, nRemoteId, nLocalId);
}

bool CRemoteIdMap::Apply(int32_t nPlayerId, int32_t nRemoteId, int32_t nLocalId)
{
    CGameObject* pObject;
    if (CObjectTable::GetObject(nLocalId, pObject) != 0)
        return false;
    pObject->SetRemoteObjectId(nRemoteId);
    pObject->SetControllingPlayer(nPlayerId);
    if (pObject->GetObjectType() == CGameObject::kTypeSprite)
        OnCreatureHandedOver(*static_cast<CGameSprite*>(pObject), nLocalId);
    return true;
}

// A creature that changes hands sends its whole state again from its new
// controller, loses a slot-34 item it no longer has the effect for, and
// starts out of dialog.
void CRemoteIdMap::OnCreatureHandedOver(CGameSprite& sprite, int32_t nLocalId)
{
    sprite.ClearCachedState();
    if (sprite.IsLocallyControlled() && g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(new CMessageCreatureState(&sprite, nLocalId, nLocalId),
                                                              false);
    CItem*& pSlotItem = sprite.GetEquipment().m_items[kLockingSlot];
    bool bKept = std::any_of(sprite.GetTimedEffectList().begin(), sprite.GetTimedEffectList().end(),
                             [](const auto& pEffect) { return pEffect->GetOpcode() == kLockingOpcode; });
    if (pSlotItem != nullptr && !bKept) {
        delete pSlotItem;
        pSlotItem = nullptr;
    }
    sprite.SetDialogState(0, 1);
}

bool CRemoteIdMap::AddWithLocal(int32_t nPlayerId, int32_t nRemoteId, int32_t nLocalId)
{
    Add(nPlayerId, nRemoteId, nLocalId, 0);
    if (g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsHost()) {
        CNetwork& network = g_pMesoth->GetNetwork();
        Add(network.GetPlayerID(network.GetHostPlayerSlot()), nLocalId, nLocalId, 0);
    }
    return true;
}

bool CRemoteIdMap::RemoveLocalId(int32_t nLocalId)
{
    if (m_nEntries == 0)
        return true;
    for (int32_t i = 0; i < m_nBuckets; i++) {
        for (CEntry** pp = &m_pBuckets[i]; *pp != nullptr;) {
            CEntry* p = *pp;
            if (p->m_nLocalId == nLocalId) {
                *pp = p->m_pNext;
                delete p;
                m_nEntries--;
            } else {
                pp = &p->m_pNext;
            }
        }
    }
    return true;
}

void CRemoteIdMap::RemoveAll()
{
    for (int32_t i = m_nBuckets - 1; i >= 0; i--) {
        while (CEntry* p = m_pBuckets[i]) {
            m_pBuckets[i] = p->m_pNext;
            delete p;
        }
    }
    m_nEntries = 0;
    ClearPairQueue();
    ClearDeleteQueue();
}

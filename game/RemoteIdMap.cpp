#include "game/RemoteIdMap.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "app/Mesoth.h"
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
    return bApply != 1 || ApplyControl(nPlayerId, nRemoteId, nLocalId);
}

bool CRemoteIdMap::ApplyControl(int32_t nPlayerId, int32_t nRemoteId, int32_t nLocalId)
{
    CGameObject* pObject;
    if (CObjectTable::GetObject(nLocalId, pObject) != 0)
        return false;
    pObject->SetRemoteObjectId(nRemoteId);
    pObject->SetControllingPlayer(nPlayerId);
    return true;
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

bool CRemoteIdMap::IsHost()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen() && g_pMesoth->GetNetwork().IsHost();
}

void CRemoteIdMap::ClearPairQueue()
{
    m_pairQueue.clear();
    m_areas.clear();
}

bool CRemoteIdMap::AddPair(int32_t nFromPlayer, int32_t nFromRemote, int32_t nToPlayer, int32_t nToRemote,
                           uint8_t bLocal)
{
    int32_t nLocalId;
    if (!Find(nFromPlayer, nFromRemote, nLocalId))
        return false;
    const CControlChange change = {nFromPlayer, nFromRemote, nToPlayer, nToRemote, bLocal};
    if (bLocal == 1) {
        nToPlayer = g_pMesoth != nullptr ? g_pMesoth->GetNetwork().GetLocalPlayerID() : 0;
        nToRemote = nLocalId;
    }
    bool bAdded = Add(nToPlayer, nToRemote, nLocalId, 1);
    // The host enters (host, id, id) for every object it adds: taking such
    // an object over finds that pair already there, and the object must
    // still change hands.
    int32_t nKnown;
    if (!bAdded && Find(nToPlayer, nToRemote, nKnown) && nKnown == nLocalId)
        bAdded = ApplyControl(nToPlayer, nToRemote, nLocalId);
    if (IsHost())
        m_pairQueue.push_back(change);
    return bAdded;
}

bool CRemoteIdMap::RemapPlayerObjects(int32_t nPlayerId)
{
    int32_t nLocalPlayer = g_pMesoth != nullptr ? g_pMesoth->GetNetwork().GetLocalPlayerID() : 0;
    // Collected first: AddPair enters new entries into the buckets walked.
    std::vector<int32_t> localIds;
    for (int32_t i = 0; i < m_nBuckets; i++) {
        for (CEntry* p = m_pBuckets[i]; p != nullptr; p = p->m_pNext) {
            if (p->m_nPlayerId == nPlayerId)
                localIds.push_back(p->m_nLocalId);
        }
    }
    for (int32_t nLocalId : localIds) {
        CGameObject* pObject;
        if (CObjectTable::GetObject(nLocalId, pObject) == 0 && pObject->GetControllingPlayer() == nPlayerId)
            AddPair(nPlayerId, pObject->GetRemoteObjectId(), nLocalPlayer, nLocalId, 0);
    }
    return true;
}

bool CRemoteIdMap::QueueDelete(int32_t nPlayerId, int32_t nRemoteId)
{
    if (IsHost())
        m_deleteQueue.push_back({nPlayerId, nRemoteId});
    return true;
}

bool CRemoteIdMap::Marshal(std::vector<uint8_t>& payload)
{
    if (m_pairQueue.empty())
        return false;
    payload.clear();
    auto put16 = [&](uint16_t v) { payload.push_back(uint8_t(v)), payload.push_back(uint8_t(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(uint16_t(v)), put16(uint16_t(v >> 16)); };
    put16(uint16_t(m_areas.size()));
    for (const CAreaEntry& area : m_areas) {
        CString strName = area.m_name.GetResRefStr();
        payload.push_back(uint8_t(strName.GetLength()));
        payload.insert(payload.end(), area.m_name.GetBytes(), area.m_name.GetBytes() + strName.GetLength());
        put32(uint32_t(area.m_nKey));
        put16(area.m_nFirstSerial);
    }
    // A count field holds 65535 at most: the rest waits for the next table.
    size_t nPairs = std::min<size_t>(m_pairQueue.size(), 0xFFFF);
    put16(uint16_t(nPairs));
    for (size_t i = 0; i < nPairs; i++) {
        const CControlChange& change = m_pairQueue[i];
        put32(uint32_t(change.m_nFromPlayer));
        put32(uint32_t(change.m_nFromRemote));
        put32(uint32_t(change.m_nToPlayer));
        put32(uint32_t(change.m_nToRemote));
        payload.push_back(change.m_bLocal);
    }
    m_pairQueue.erase(m_pairQueue.begin(), m_pairQueue.begin() + ptrdiff_t(nPairs));
    m_areas.clear();
    return true;
}

bool CRemoteIdMap::MarshalDeleteQueue(std::vector<uint8_t>& payload)
{
    if (m_deleteQueue.empty())
        return false;
    payload.clear();
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            payload.push_back(uint8_t(v >> (8 * i)));
    };
    size_t nDeletes = std::min<size_t>(m_deleteQueue.size(), 0xFFFF);
    payload.push_back(uint8_t(nDeletes));
    payload.push_back(uint8_t(nDeletes >> 8));
    for (size_t i = 0; i < nDeletes; i++) {
        put32(uint32_t(m_deleteQueue[i].m_nPlayerId));
        put32(uint32_t(m_deleteQueue[i].m_nRemoteId));
    }
    m_deleteQueue.erase(m_deleteQueue.begin(), m_deleteQueue.begin() + ptrdiff_t(nDeletes));
    return true;
}

// The host's queues of the remote-id map: changes of control, deletions and
// the areas whose objects are matched by serial, with their wire forms.
#include <SDL.h>

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "foundation/ByteOrder.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/RemoteIdMap.h"
#include "game/VisGame.h"
#include "script/GameObject.h"

namespace {

constexpr uint32_t kPairSize = 17;
constexpr uint32_t kDeleteSize = 8;
constexpr size_t kMaxCount = 0xFFFF;  // counts travel as u16

CNetwork* SessionNetwork()
{
    if (g_pMesoth == nullptr || !g_pMesoth->GetNetwork().IsSessionOpen())
        return nullptr;
    return &g_pMesoth->GetNetwork();
}

int32_t HostPlayerId()
{
    CNetwork& network = g_pMesoth->GetNetwork();
    return network.GetPlayerID(network.GetHostPlayerSlot());
}

void PutU16(std::vector<uint8_t>& out, uint16_t n)
{
    out.push_back(uint8_t(n));
    out.push_back(uint8_t(n >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t n)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(n >> (8 * i)));
}

// A reader that refuses, rather than reads past, the end of a payload.
struct CPayloadReader {
    const uint8_t* m_p;   // next byte
    uint32_t m_nLeft;     // bytes after it

    bool Take(uint32_t n, const uint8_t*& p)
    {
        if (n > m_nLeft)
            return false;
        p = m_p;
        m_p += n;
        m_nLeft -= n;
        return true;
    }
    bool U8(uint8_t& n)
    {
        const uint8_t* p;
        return Take(1, p) && ((n = *p), true);
    }
    bool U16(uint16_t& n)
    {
        const uint8_t* p;
        return Take(2, p) && ((n = ReadLE16(p)), true);
    }
    bool I32(int32_t& n)
    {
        const uint8_t* p;
        return Take(4, p) && ((n = int32_t(ReadLE32(p))), true);
    }
};

CGameArea* FindLoadedArea(const CResRef& name)
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return nullptr;
    if (CGameArea* pArea = pGame->GetLoadedArea(name))
        return pArea;
    return pGame->LoadArea(name.GetResRefStr(), 0, 0, 0);
}

}  // namespace

bool CRemoteIdMap::AddPair(int32_t nFromPlayer, int32_t nFromRemote, int32_t nToPlayer, int32_t nToRemote,
                           uint8_t bLocal)
{
    int32_t nLocalId;
    if (!Find(nFromPlayer, nFromRemote, nLocalId))
        return false;
    bool bResult;
    if (bLocal == 1) {
        int32_t nMe = g_pMesoth != nullptr ? g_pMesoth->GetNetwork().GetLocalPlayerID() : 0;
        bResult = HandOver(nMe, nLocalId, nLocalId);
    } else {
        bResult = HandOver(nToPlayer, nToRemote, nLocalId);
    }
    if (IsSessionHost())
        m_pairs.push_back({nFromPlayer, nFromRemote, nToPlayer, nToRemote, bLocal});
    return bResult;
}

// The host always knows (host, id, id) of its objects, so taking an object
// over names a pair that is already mapped; the object must still change
// hands.
bool CRemoteIdMap::HandOver(int32_t nPlayerId, int32_t nRemoteId, int32_t nLocalId)
{
    if (Add(nPlayerId, nRemoteId, nLocalId, 1))
        return true;
    int32_t nKnown;
    return Find(nPlayerId, nRemoteId, nKnown) && nKnown == nLocalId && Apply(nPlayerId, nRemoteId, nLocalId);
}

bool CRemoteIdMap::QueueDelete(int32_t nPlayerId, int32_t nRemoteId)
{
    if (IsSessionHost())
        m_deletes.push_back({nPlayerId, nRemoteId});
    return true;
}

void CRemoteIdMap::ClearPairQueue()
{
    m_pairs.clear();
    m_nAreas = 0;
}

void CRemoteIdMap::ClearDeleteQueue()
{
    m_deletes.clear();
    m_nAreas = 0;
}

bool CRemoteIdMap::Marshal(std::vector<uint8_t>& payload)
{
    payload.clear();
    if (m_pairs.empty())
        return false;
    PutU16(payload, uint16_t(m_nAreas));
    for (int32_t i = 0; i < m_nAreas; i++) {
        CString strName = m_areas[i].m_name.GetResRefStr();
        payload.push_back(uint8_t(strName.GetLength()));
        payload.insert(payload.end(), static_cast<const char*>(strName),
                       static_cast<const char*>(strName) + strName.GetLength());
        PutU32(payload, uint32_t(m_areas[i].m_nKey));
        PutU16(payload, uint16_t(m_areas[i].m_nFirstSerial));
    }
    // More than a u16 of changes waits for the next packet.
    size_t nPairs = std::min(m_pairs.size(), kMaxCount);
    PutU16(payload, uint16_t(nPairs));
    for (size_t i = 0; i < nPairs; i++) {
        const CPair& pair = m_pairs[i];
        PutU32(payload, uint32_t(pair.m_nFromPlayer));
        PutU32(payload, uint32_t(pair.m_nFromRemote));
        PutU32(payload, uint32_t(pair.m_nToPlayer));
        PutU32(payload, uint32_t(pair.m_nToRemote));
        payload.push_back(pair.m_bLocal);
    }
    m_pairs.erase(m_pairs.begin(), m_pairs.begin() + std::ptrdiff_t(nPairs));
    if (m_pairs.empty())  // the rest still needs the areas in its packet
        m_nAreas = 0;
    return true;
}

bool CRemoteIdMap::MarshalDeleteQueue(std::vector<uint8_t>& payload)
{
    payload.clear();
    if (m_deletes.empty())
        return false;
    size_t nDeletes = std::min(m_deletes.size(), kMaxCount);
    PutU16(payload, uint16_t(nDeletes));
    for (size_t i = 0; i < nDeletes; i++) {
        PutU32(payload, uint32_t(m_deletes[i].m_nPlayerId));
        PutU32(payload, uint32_t(m_deletes[i].m_nRemoteId));
    }
    m_deletes.erase(m_deletes.begin(), m_deletes.begin() + std::ptrdiff_t(nDeletes));
    return true;
}

bool CRemoteIdMap::UnmarshalDeleteList(const uint8_t* pPayload, uint32_t nSize,
                                       std::vector<std::pair<int32_t, int32_t>>& deletes)
{
    deletes.clear();
    if (nSize < 2 || nSize != 2 + kDeleteSize * uint32_t(ReadLE16(pPayload))) {
        SDL_Log("Remote ids: a deletion packet of %u bytes does not fit its count; dropped", nSize);
        return false;
    }
    for (uint32_t at = 2; at < nSize; at += kDeleteSize)
        deletes.emplace_back(int32_t(ReadLE32(pPayload + at)), int32_t(ReadLE32(pPayload + at + 4)));
    return true;
}

void CRemoteIdMap::SendQueued()
{
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork == nullptr || !pNetwork->IsHost())
        return;
    const uint32_t nFlags = CNetwork::kSendToAll | CNetwork::kSendReliable;
    std::vector<uint8_t> payload;
    if (Marshal(payload))
        pNetwork->SendSpecialMessage(0, nFlags, 'O', 'C', payload);
    if (MarshalDeleteQueue(payload))
        pNetwork->SendSpecialMessage(0, nFlags, 'O', 'D', payload);
}

// An area object named by the host as (area key, host id) is found here by
// its offset from the area's first serial, which is the same on every
// machine because every machine creates the area's objects in file order.
void CRemoteIdMap::TranslatePair(const CAreaEntry* pAreas, int32_t nAreas, CPair& pair) const
{
    for (int32_t i = 0; i < nAreas; i++) {
        if (pAreas[i].m_nKey != pair.m_nFromPlayer)
            continue;
        CGameArea* pArea = FindLoadedArea(pAreas[i].m_name);
        if (pArea == nullptr)
            continue;
        uint16_t nSerial = uint16_t(uint16_t(pair.m_nFromRemote & 0xFFFF) - uint16_t(pAreas[i].m_nFirstSerial) +
                                    uint16_t(pArea->m_nFirstSerial));
        int32_t nId = CObjectTable::FindIdBySerial(int16_t(nSerial));
        CGameObject* pObject;
        if (nId != -1 && CObjectTable::GetObject(nId, pObject) == 0) {
            pair.m_nFromPlayer = pObject->GetControllingPlayer();
            pair.m_nFromRemote = pObject->GetRemoteObjectId();
        }
    }
}

bool CRemoteIdMap::Unmarshal(const uint8_t* pPayload, uint32_t nSize)
{
    CPayloadReader reader{pPayload, nSize};
    CAreaEntry areas[kAreaTable];
    uint16_t nAreas = 0;
    bool bFits = reader.U16(nAreas) && nAreas <= kAreaTable;
    for (uint16_t i = 0; bFits && i < nAreas; i++) {
        uint8_t nLength = 0;
        const uint8_t* pName = nullptr;
        uint16_t nSerial = 0;
        bFits = reader.U8(nLength) && nLength <= 8 && reader.Take(nLength, pName) &&
                reader.I32(areas[i].m_nKey) && reader.U16(nSerial);
        if (bFits) {
            areas[i].m_name = CString(reinterpret_cast<const char*>(pName), nLength);
            areas[i].m_nFirstSerial = int16_t(nSerial);
        }
    }
    uint16_t nPairs = 0;
    bFits = bFits && reader.U16(nPairs) && reader.m_nLeft == uint32_t(nPairs) * kPairSize;
    if (!bFits) {
        SDL_Log("Remote ids: a control-change packet of %u bytes does not fit its counts; dropped", nSize);
        return false;
    }
    for (uint16_t i = 0; i < nPairs; i++) {
        CPair pair;
        reader.I32(pair.m_nFromPlayer);
        reader.I32(pair.m_nFromRemote);
        reader.I32(pair.m_nToPlayer);
        reader.I32(pair.m_nToRemote);
        reader.U8(pair.m_bLocal);
        TranslatePair(areas, nAreas, pair);
        AddPair(pair.m_nFromPlayer, pair.m_nFromRemote, pair.m_nToPlayer, pair.m_nToRemote, pair.m_bLocal);
    }
    return true;
}

bool CRemoteIdMap::RemapPlayerObjects(int32_t nPlayerId)
{
    // Collect first: AddPair adds entries to the buckets being walked.
    std::vector<std::pair<int32_t, int32_t>> owned;  // remote id, local id
    for (int32_t i = 0; i < m_nBuckets; i++) {
        for (CEntry* p = m_pBuckets[i]; p != nullptr; p = p->m_pNext) {
            CGameObject* pObject;
            if (p->m_nPlayerId == nPlayerId && CObjectTable::GetObject(p->m_nLocalId, pObject) == 0 &&
                pObject->GetControllingPlayer() == nPlayerId)
                owned.emplace_back(pObject->GetRemoteObjectId(), p->m_nLocalId);
        }
    }
    int32_t nMe = g_pMesoth != nullptr ? g_pMesoth->GetNetwork().GetLocalPlayerID() : 0;
    for (const auto& [nRemote, nLocal] : owned)
        AddPair(nPlayerId, nRemote, nMe, nLocal, 0);
    return true;
}

// The table is sent only with a change of control, so it can fill when
// many areas load between two packets. An entry that no queued change names
// is not needed by any receiver and gives way first; when every entry is
// needed, the queued changes go out now, with their areas, and the table
// starts empty.
bool CRemoteIdMap::MakeRoomForArea()
{
    int32_t nKept = 0;
    for (int32_t i = 0; i < m_nAreas; i++) {
        bool bNamed = std::any_of(m_pairs.begin(), m_pairs.end(),
                                  [&](const CPair& pair) { return pair.m_nFromPlayer == m_areas[i].m_nKey; });
        if (bNamed)
            m_areas[nKept++] = m_areas[i];
    }
    m_nAreas = nKept;
    if (m_nAreas < kAreaTable)
        return true;
    SendQueued();
    return m_nAreas < kAreaTable;
}

bool CRemoteIdMap::RegisterArea(CGameArea* pArea)
{
    if (!IsSessionHost() || pArea == nullptr)
        return false;
    if (m_nAreas == kAreaTable && !MakeRoomForArea())
        return false;
    uint16_t nNext = CObjectTable::GetNextSerial();
    m_areas[m_nAreas++] = {pArea->GetResRef(), pArea->m_nKey, int16_t(pArea->m_nFirstSerial)};
    int32_t nHost = HostPlayerId();
    for (uint16_t s = uint16_t(pArea->m_nFirstSerial); s != nNext; s++) {
        int32_t nId = CObjectTable::FindIdBySerial(int16_t(s));
        if (nId == -1)
            continue;
        CGameObject* pObject;
        if (CObjectTable::GetObject(nId, pObject) != 0)
            return false;
        if (pObject->GetControllingPlayer() != pArea->m_nKey)
            continue;
        if (pObject->GetObjectType() == CGameObject::kTypeSprite)
            static_cast<CGameSprite*>(pObject)->SetLastSeenLocalControl(1);
        uint8_t bLocal = pObject->GetListType() == 2 || pObject->GetObjectType() == CGameObject::kTypeMarker ? 1 : 0;
        AddPair(pArea->m_nKey, pObject->GetRemoteObjectId(), nHost, nId, bLocal);
    }
    return true;
}

bool CRemoteIdMap::RebuildAfterLoad()
{
    if (!IsSessionHost())
        return false;
    int32_t nHost = HostPlayerId();
    std::vector<std::pair<int32_t, int32_t>> loaded;  // remote id, local id
    for (int32_t i = 0; i < m_nBuckets; i++) {
        for (CEntry* p = m_pBuckets[i]; p != nullptr; p = p->m_pNext) {
            CGameObject* pObject;
            if (p->m_nPlayerId == 0 && CObjectTable::GetObject(p->m_nLocalId, pObject) == 0 &&
                pObject->GetControllingPlayer() == 0)
                loaded.emplace_back(pObject->GetRemoteObjectId(), p->m_nLocalId);
        }
    }
    for (const auto& [nRemote, nLocal] : loaded) {
        CGameObject* pObject;
        CObjectTable::GetObject(nLocal, pObject);
        if (pObject->GetObjectType() == CGameObject::kTypeSprite)
            static_cast<CGameSprite*>(pObject)->SetLastSeenLocalControl(1);
        AddPair(0, nRemote, nHost, nLocal, pObject->GetListType() == 2 ? 1 : 0);
    }
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return true;
    CNetwork& network = g_pMesoth->GetNetwork();
    for (int32_t i = 0; i < pGame->GetNumCharacters(); i++) {
        CGameObject* pObject;
        if (CObjectTable::GetObject(pGame->GetPartyOrderId(i), pObject) != 0 ||
            pObject->GetControllingPlayer() != nHost)
            continue;
        int32_t nPlayer = network.GetPlayerID(pGame->GetMultiplayerSettings().GetCharacterController(i));
        if (pObject->GetObjectType() == CGameObject::kTypeSprite)
            static_cast<CGameSprite*>(pObject)->SetLastSeenLocalControl(nPlayer == nHost ? 1 : 0);
        AddPair(nHost, pObject->GetRemoteObjectId(), nPlayer, pObject->GetRemoteObjectId(), 0);
    }
    return true;
}

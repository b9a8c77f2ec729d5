#include "multiplayer/MultiplayerMessages.h"

#include <cstring>
#include <vector>

#include "app/Mesoth.h"
#include "app/Options.h"
#include "foundation/ByteOrder.h"
#include "game/ObjectTable.h"
#include "game/RemoteIdMap.h"
#include "game/VisGame.h"
#include "app/OstrelMesoth.h"
#include "script/GameObject.h"

namespace {

CNetwork* OpenSession()
{
    if (g_pMesoth == nullptr || !g_pMesoth->GetNetwork().IsSessionOpen())
        return nullptr;
    return &g_pMesoth->GetNetwork();
}

void PutU8(std::vector<uint8_t>& out, uint8_t v)
{
    out.push_back(v);
}

void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

CMultiplayerMessages::CMultiplayerMessages()
{
    memset(m_playerStatus, 'e', sizeof(m_playerStatus));
    for (auto& state : m_objectStates) {
        state[0] = 255;
        state[1] = 0;
        state[2] = 0;
    }
    for (int32_t& nId : m_pendingObjects)
        nId = -1;
}

CMultiplayerMessages::~CMultiplayerMessages() = default;

void CMultiplayerMessages::QueueRemoteObject(int32_t nObjectId)
{
    for (int32_t& nSlot : m_pendingObjects) {
        if (nSlot == -1) {
            nSlot = nObjectId;
            m_bRemotePending = 1;
            return;
        }
    }
}

void CMultiplayerMessages::SendChat(const CString& strName, const CString& strText)
{
    m_chatHistory.AddLine(strName, strText);
}

void CMultiplayerMessages::OnChat(const CString& strName, const CString& strText)
{
    m_chatHistory.AddLine(strName, strText);
}

void CMultiplayerMessages::SendLoadingProgress(int32_t nProgress, int32_t nTotal, bool bWaiting, uint32_t nStrref,
                                               bool bRemote, int32_t nMode)
{
    CNetwork* pNetwork = OpenSession();
    if (pNetwork == nullptr)
        return;
    // 'B','S', 18 bytes: counter, total, waiting, text, sync flag, last word.
    std::vector<uint8_t> payload;
    PutU32(payload, uint32_t(nProgress));
    PutU32(payload, uint32_t(nTotal));
    PutU8(payload, bWaiting ? 1 : 0);
    PutU32(payload, nStrref);
    PutU8(payload, bRemote ? 1 : 0);
    PutU32(payload, uint32_t(nMode));
    pNetwork->GetPacketQueue().Send(0, 'B', 'S', std::move(payload));
}

void CMultiplayerMessages::SendSettings(const CString& strName)
{
    (void)strName;
}

void CMultiplayerMessages::SendVersionInfo(const CString& strPlayerName)
{
    (void)strPlayerName;
}

void CMultiplayerMessages::SendObjectAdd(int32_t nId, CGameObject* pObject)
{
    CNetwork* pNetwork = OpenSession();
    if (pNetwork == nullptr || pObject == nullptr)
        return;
    std::vector<uint8_t> payload;
    PutU32(payload, uint32_t(nId));
    PutU8(payload, pObject->GetObjectType());
    // The container's record travels with it once containers can be
    // marshalled; until then the record is empty.
    PutU32(payload, 0);
    pNetwork->GetPacketQueue().Send(0, 'O', 'A', std::move(payload));
}

void CMultiplayerMessages::SendObjectDelete(int32_t nId)
{
    CNetwork* pNetwork = OpenSession();
    if (pNetwork == nullptr)
        return;
    std::vector<uint8_t> payload;
    PutU32(payload, uint32_t(nId));
    pNetwork->GetPacketQueue().Send(0, 'O', 'd', std::move(payload));
}

void CMultiplayerMessages::ProcessPackets()
{
    CNetwork* pNetwork = OpenSession();
    if (pNetwork == nullptr)
        return;
    int32_t nSenderSlot;
    int32_t nLocalSlot;
    std::vector<uint8_t> data;
    while (pNetwork->FetchAnyMessage(nSenderSlot, nLocalSlot, data))
        DispatchPacket(nSenderSlot, data);
}

bool CMultiplayerMessages::DispatchPacket(int32_t nSenderSlot, const std::vector<uint8_t>& data)
{
    CNetwork* pNetwork = OpenSession();
    if (pNetwork == nullptr || data.empty())
        return false;
    if (data[0] != 0xFF)
        return OnChatLine(data);
    if (data.size() < 3)
        return false;
    CPacket packet;
    packet.m_nPlayerId = pNetwork->GetPlayerID(nSenderSlot);
    packet.m_nCode1 = data[1];
    packet.m_nCode2 = data[2];
    packet.m_payload.assign(data.begin() + 3, data.end());
    if (packet.m_nCode1 == 'O' && packet.m_nCode2 == 'd') {
        OnObjectDelete(packet);
        return true;
    }
    // Control and deletion lists are the host's to give.
    bool bFromHost = nSenderSlot == pNetwork->GetHostPlayerSlot() && !pNetwork->IsHost();
    if (packet.m_nCode1 == 'O' && (packet.m_nCode2 == 'C' || packet.m_nCode2 == 'D')) {
        if (bFromHost && packet.m_nCode2 == 'C')
            OnControlChanges(packet);
        else if (bFromHost)
            OnRemoteDeletes(packet);
        return true;
    }
    if (packet.m_nCode1 == 'R' && packet.m_nCode2 == 'S') {
        OnAreaNotice(packet);
        return true;
    }
    return OnGameStatePacket(nSenderSlot, packet);
}

void CMultiplayerMessages::OnControlChanges(const CPacket& packet)
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame != nullptr)
        pGame->GetRemoteIdMap().Unmarshal(packet.m_payload.data(), uint32_t(packet.m_payload.size()));
}

void CMultiplayerMessages::OnRemoteDeletes(const CPacket& packet)
{
    std::vector<std::pair<int32_t, int32_t>> deletes;
    CRemoteIdMap::UnmarshalDeleteList(packet.m_payload.data(), uint32_t(packet.m_payload.size()), deletes);
    for (const auto& [nPlayerId, nRemoteId] : deletes)
        DeleteRemoteObject(nPlayerId, nRemoteId);
}

// u32 resource type (areas only), u32 flags x 256 + selector, the name.
void CMultiplayerMessages::OnAreaNotice(const CPacket& packet)
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    const std::vector<uint8_t>& p = packet.m_payload;
    if (pGame == nullptr || p.size() < 8 || p.size() > 16 || ReadLE32(p.data()) != 1010)
        return;
    uint32_t nValue = ReadLE32(&p[4]);
    CString strName(reinterpret_cast<const char*>(&p[8]), int(p.size() - 8));
    pGame->LoadArea(strName, uint8_t(nValue & 255), uint8_t((nValue >> 8) & 1), 0);
}

// A chat line: u8 label length, the label, u8 text length, the text.
bool CMultiplayerMessages::OnChatLine(const std::vector<uint8_t>& data)
{
    size_t nLabel = data[0];
    if (1 + nLabel + 1 > data.size())
        return false;
    size_t nText = data[1 + nLabel];
    if (2 + nLabel + nText > data.size())
        return false;
    const char* p = reinterpret_cast<const char*>(data.data());
    OnChat(CString(p + 1, int(nLabel)), CString(p + 2 + nLabel, int(nText)));
    return true;
}

void CMultiplayerMessages::RequestCharacterData(bool bAll, int32_t nSlot, bool bShowProgress)
{
    (void)bShowProgress;  // the progress text comes with the waiting requests
    CNetwork* pNetwork = OpenSession();
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pNetwork == nullptr || pGame == nullptr)
        return;
    int32_t nFirst = bAll ? 0 : nSlot;
    int32_t nLast = bAll ? kMaxPlayers - 1 : nSlot;
    for (int32_t i = nFirst; i <= nLast; i++) {
        CGameObject* pObject;
        if (CObjectTable::GetObject(pGame->GetCharacterId(i), pObject) != 0)
            continue;
        int32_t nController = pGame->GetMultiplayerSettings().GetCharacterController(i);
        if (nController < 0 || nController == pNetwork->GetLocalPlayerSlot())
            continue;
        std::vector<uint8_t> payload;
        PutU16(payload, uint16_t(i));
        pNetwork->SendSpecialMessage(pNetwork->GetPlayerID(nController), 0, 'P', 'U', payload);
    }
}

// A peer deleted an object that it controls: the local copy goes too,
// without announcing the deletion back.
void CMultiplayerMessages::OnObjectDelete(const CPacket& packet)
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr || packet.m_payload.size() < 4)
        return;
    DeleteRemoteObject(packet.m_nPlayerId, int32_t(ReadLE32(packet.m_payload.data())));
}

void CMultiplayerMessages::DeleteRemoteObject(int32_t nPlayerId, int32_t nRemoteId)
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    int32_t nLocalId;
    if (pGame == nullptr || !pGame->GetRemoteIdMap().Find(nPlayerId, nRemoteId, nLocalId))
        return;
    CGameObject* pObject;
    if (CObjectTable::GetObject(nLocalId, pObject) != 0)
        return;
    m_bApplyingDelete = 1;
    CObjectTable::Delete(nLocalId);
    m_bApplyingDelete = 0;
    delete pObject;
}

void CMultiplayerMessages::ReadClientTimeout()
{
    int32_t nTimeout = ReadOptionInt("Multiplayer", "Client Timeout", 200);
    m_nTimeout = uint16_t(nTimeout < 31 || nTimeout > 9999 ? 200 : nTimeout);
}

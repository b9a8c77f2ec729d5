#include "multiplayer/Network.h"

#include "app/Mesoth.h"

CNetwork::CNetwork()
{
    for (int i = 0; i < kMaxPlayers; i++) {
        m_playerIds[i] = 0;
        m_playerVisible[i] = 0;
    }
}

int32_t CNetwork::FindPlayerSlot(int32_t nPlayerId, bool bVisibleOnly) const
{
    if (nPlayerId == 0)
        return -1;
    for (int i = 0; i < kMaxPlayers; i++) {
        if (m_playerIds[i] == nPlayerId && (!bVisibleOnly || m_playerVisible[i] != 0))
            return i;
    }
    return -1;
}

int32_t CNetwork::FindPlayerIdByName(const CString& strName, bool bVisibleOnly) const
{
    if (strName.IsEmpty())
        return 0;
    for (int i = 0; i < kMaxPlayers; i++) {
        if (m_playerIds[i] != 0 && m_playerNames[i] == strName && (!bVisibleOnly || m_playerVisible[i] != 0))
            return m_playerIds[i];
    }
    return 0;
}

int32_t CNetwork::GetLocalPlayerID() const
{
    if (m_nLocalSlot < 0 || m_nLocalSlot >= kMaxPlayers)
        return 0;
    return m_playerIds[m_nLocalSlot];
}

void CNetwork::GetLocalPlayerName(CString& rName) const
{
    if (m_nLocalSlot < 0 || m_nLocalSlot >= kMaxPlayers)
        rName.Empty();
    else
        rName = m_playerNames[m_nLocalSlot];
}

void CNetwork::Update()
{
    // Outside a session there is no connection to service.
    if (m_bSessionOpen == 0)
        return;
}

void CNetwork::OpenLocalSession(const int32_t playerIds[kMaxPlayers], int32_t nHostSlot, int32_t nLocalSlot)
{
    for (int i = 0; i < kMaxPlayers; i++) {
        m_playerIds[i] = playerIds[i];
        m_playerVisible[i] = playerIds[i] != 0 ? 1 : 0;
    }
    m_nHostSlot = nHostSlot;
    m_nLocalSlot = nLocalSlot;
    m_bHost = nHostSlot == nLocalSlot ? 1 : 0;
    m_bSessionOpen = 1;
}

void CNetwork::CloseSession(bool bForce)
{
    (void)bForce;  // nothing asks the user yet
    for (int i = 0; i < kMaxPlayers; i++) {
        m_playerIds[i] = 0;
        m_playerVisible[i] = 0;
        m_playerNames[i].Empty();
    }
    m_bSessionOpen = 0;
    m_bHost = 0;
    m_nHostSlot = -1;
    m_nLocalSlot = -1;
    m_packets.Clear();
}

void CNetwork::RemovePlayer(int32_t nPlayerId, bool bDestroy)
{
    (void)bDestroy;
    int32_t nSlot = FindPlayerSlot(nPlayerId, false);
    if (!IsSessionOpen() || nSlot < 0 || nSlot == m_nLocalSlot)
        return;
    if (g_pMesoth != nullptr)
        g_pMesoth->OnPlayerLeft(nPlayerId);
    m_playerIds[nSlot] = 0;
    m_playerVisible[nSlot] = 0;
    m_playerNames[nSlot].Empty();
}

int32_t CNetwork::GetPlayerID(int32_t nSlot) const
{
    if (nSlot == -1)
        return GetLocalPlayerID();
    return nSlot >= 0 && nSlot < kMaxPlayers ? m_playerIds[nSlot] : 0;
}

bool CNetwork::SendSpecialMessage(int32_t nPlayerId, uint32_t nFlags, uint8_t nFamily, uint8_t nCode,
                                  const std::vector<uint8_t>& payload)
{
    if (!IsSessionOpen())
        return false;
    nFlags |= kSendReliable;
    if ((nFlags & kSendToAll) != 0) {
        m_packets.Send(0, nFamily, nCode, payload, nFlags);
        return true;
    }
    if (nPlayerId == GetLocalPlayerID() || FindPlayerSlot(nPlayerId, (nFlags & 0x800) == 0) < 0)
        return false;
    m_packets.Send(nPlayerId, nFamily, nCode, payload, nFlags);
    return true;
}

bool CNetwork::FetchAnyMessage(int32_t& nSenderSlot, int32_t& nLocalSlot, std::vector<uint8_t>& data)
{
    CPacket packet;
    if (!IsSessionOpen() || !m_packets.Receive(packet))
        return false;
    nSenderSlot = FindPlayerSlot(packet.m_nPlayerId, false);
    nLocalSlot = m_nLocalSlot;
    data.clear();
    data.reserve(3 + packet.m_payload.size());
    data.push_back(0xFF);
    data.push_back(packet.m_nCode1);
    data.push_back(packet.m_nCode2);
    data.insert(data.end(), packet.m_payload.begin(), packet.m_payload.end());
    return true;
}

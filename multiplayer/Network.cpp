#include "multiplayer/Network.h"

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

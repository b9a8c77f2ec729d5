// Sync points of a session: each machine reports reaching a point, and a
// blocking wait ends once every other player has reported it too.
#include <SDL_log.h>

#include <algorithm>

#include "app/Mesoth.h"
#include "multiplayer/GamePayloads.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketQueue.h"

namespace {

uint16_t SyncName(uint8_t nKind, uint8_t nPoint)
{
    return uint16_t(nKind << 8 | nPoint);
}

uint32_t Report(int32_t nSlot, uint16_t nName)
{
    return uint32_t(nSlot) << 16 | nName;
}

}  // namespace

bool CMultiplayerMessages::SendSyncPoint(uint8_t nKind, uint8_t nPoint)
{
    CNetwork& network = g_pMesoth->GetNetwork();
    if (!network.IsSessionOpen())
        return false;
    // A report is for the host alone; a release goes to everybody.
    int32_t nHostSlot = network.GetHostPlayerSlot();
    int32_t nTo = nKind == 'S' && !network.IsHost() && nHostSlot >= 0 ? network.GetPlayerID(nHostSlot) : 0;
    network.SendSpecialMessage(nTo, nTo == 0 ? CNetwork::kSendToAll : 0, 'S', 'S',
                               game_payloads::Write(CSyncPayload{nKind, nPoint}));
    return true;
}

bool CMultiplayerMessages::HasReported(int32_t nSlot, uint16_t nName) const
{
    return std::find(m_syncReports.begin(), m_syncReports.end(), Report(nSlot, nName)) != m_syncReports.end();
}

int32_t CMultiplayerMessages::FindMissingReport(uint8_t nKind, uint8_t nPoint) const
{
    CNetwork& network = g_pMesoth->GetNetwork();
    uint16_t nName = SyncName(nKind, nPoint);
    for (int32_t i = 0; i < kMaxPlayers; i++) {
        if (i == network.GetLocalPlayerSlot() || network.GetPlayerID(i) == 0)
            continue;
        // A client's release comes from the host alone.
        if (nKind == 'C' && !network.IsHost() && i != network.GetHostPlayerSlot())
            continue;
        if (!HasReported(i, nName))
            return i;
    }
    return -1;
}

bool CMultiplayerMessages::WaitForSync(uint8_t nKind, uint8_t nPoint)
{
    CNetwork& network = g_pMesoth->GetNetwork();
    if (!network.IsSessionOpen())
        return true;
    network.Update();
    int32_t nSlot;
    CPacket packet;
    CSyncPayload fields;
    if (FetchMessageFromAnyPlayer('S', 'S', nSlot, packet)) {
        if (game_payloads::Read(packet.m_payload, fields))
            m_syncReports.push_back(Report(nSlot, SyncName(fields.m_nKind, fields.m_nPoint)));
        else
            SDL_Log("Multiplayer: sync point of %u bytes from player slot %d; dropped",
                    unsigned(packet.m_payload.size()), int(nSlot));
    }
    if (FindMissingReport(nKind, nPoint) != -1)
        return false;
    uint16_t nName = SyncName(nKind, nPoint);
    std::erase_if(m_syncReports, [nName](uint32_t n) { return uint16_t(n) == nName; });
    return true;
}

void CMultiplayerMessages::CheckSync(uint8_t nKind, uint8_t nPoint)
{
    CNetwork& network = g_pMesoth->GetNetwork();
    if (!network.IsSessionOpen())
        return;
    int32_t nSlot = FindMissingReport(nKind, nPoint);
    if (nSlot != -1)
        network.RemovePlayer(network.GetPlayerID(nSlot), true);
}

// The rest packets of a session: a client asks the host to rest, the host
// decides and announces the rest to every player, and each client then
// rests as announced.

#include <SDL_log.h>

#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/PacketAccess.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketQueue.h"
#include "multiplayer/RestPayloads.h"

namespace {

constexpr int32_t kRestPermission = 6;


bool IsOpenAs(bool bHost)
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen() &&
           g_pMesoth->GetNetwork().IsHost() == bHost;
}

using packet_access::LogDropped;

}  // namespace

uint8_t CMultiplayerMessages::SendRestRequest(uint32_t nQuality, uint8_t bInn, uint8_t bMovie, uint32_t nCost)
{
    CRestPayload fields;
    fields.m_nQuality = nQuality, fields.m_bInn = bInn, fields.m_bMovie = bMovie, fields.m_nCost = nCost;
    return SendRequest('r', 'R', rest_payloads::WriteRequest(fields)) ? 1 : 0;
}

bool CMultiplayerMessages::SendRestAnnounce(uint8_t nDream, uint32_t nQuality, uint8_t bInn, uint8_t bMovie,
                                            uint32_t nCost)
{
    CRestPayload fields{nDream, nQuality, bInn, bMovie, nCost};
    return SendCopy('r', 'A', rest_payloads::WriteAnnounce(fields));
}

bool CMultiplayerMessages::OnRestRequest(int32_t nSenderSlot, const CPacket& packet)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || !IsOpenAs(true))
        return false;
    CRestPayload fields;
    if (!rest_payloads::ReadRequest(packet.m_payload, fields)) {
        LogDropped(packet);
        return false;
    }
    if (!pGame->GetMultiplayerSettings().GetPermission(nSenderSlot, kRestPermission)) {
        SDL_Log("Multiplayer: player %d may not have the party rest; rest request dropped", packet.m_nPlayerId);
        return false;
    }
    pGame->StartOrQueueRest(fields.m_nQuality, fields.m_bInn, fields.m_bMovie, fields.m_nCost);
    return true;
}

bool CMultiplayerMessages::OnRestAnnounce(int32_t nSenderSlot, const CPacket& packet)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || !IsOpenAs(false) || !IsFromHost(nSenderSlot))
        return false;
    CRestPayload fields;
    if (!rest_payloads::ReadAnnounce(packet.m_payload, fields)) {
        LogDropped(packet);
        return false;
    }
    m_bApplyingRest = 1;
    pGame->RequestRest(fields.m_nDream, fields.m_nQuality, fields.m_bInn, fields.m_bMovie, fields.m_nCost);
    m_bApplyingRest = 0;
    return true;
}

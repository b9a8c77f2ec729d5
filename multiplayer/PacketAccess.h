#pragma once

// What the packet handlers of a session share: the open session's network,
// the game, and the log line of a payload that does not fit its layout.

#include <SDL_log.h>

#include <cstdint>
#include <vector>

#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketQueue.h"

namespace packet_access {

// The network while a session is open; null otherwise.
inline CNetwork* OpenNetwork()
{
    if (g_pMesoth == nullptr || !g_pMesoth->GetNetwork().IsSessionOpen())
        return nullptr;
    return &g_pMesoth->GetNetwork();
}

// Whether a session is open: what goes to the other players is sent only then.
inline bool SessionOpen()
{
    return OpenNetwork() != nullptr;
}

// Little-endian integers appended to a payload.
// The player id of the session's host; 0 when no host is known.
inline int32_t HostId(const CNetwork& network)
{
    int32_t nSlot = network.GetHostPlayerSlot();
    return nSlot >= 0 ? network.GetPlayerID(nSlot) : 0;
}

inline void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, uint16_t(v));
    PutU16(out, uint16_t(v >> 16));
}

inline void LogDropped(const CPacket& packet)
{
    SDL_Log("Multiplayer: packet '%c','%c' of %u bytes from player %d does not fit its layout; dropped",
            packet.m_nCode1, packet.m_nCode2, unsigned(packet.m_payload.size()), int(packet.m_nPlayerId));
}

}  // namespace packet_access

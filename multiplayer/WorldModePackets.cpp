// The world-mode request of a client. The host's answer ('q','s') and the
// request's handler come with the party's arbitration.

#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketAccess.h"

bool CMultiplayerMessages::SendWorldModeRequest()
{
    CNetwork* pNetwork = packet_access::OpenNetwork();
    if (pNetwork == nullptr || pNetwork->IsHost())
        return false;
    return SendRequest('q', 'r', {});
}

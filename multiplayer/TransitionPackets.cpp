// The packets of an area transition in a session and of the loading
// progress. A client asks the host to move a creature ('X','R') or the
// party through a travel region ('x','R'); the host answers with a reply
// code, runs the transition and announces it ('X','A', 'x','A'), and every
// client runs the same transition when the announcement arrives. Objects
// travel as (controlling player id, remote id) pairs and are turned into
// local ids (-1 when unknown) before anything runs.

#include <SDL_log.h>

#include "app/OstrelMesoth.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "multiplayer/GamePayloads.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/PacketAccess.h"
#include "multiplayer/Network.h"
#include "script/GameObject.h"

namespace {

using packet_access::HostId;
using packet_access::LogDropped;
using packet_access::OpenNetwork;

int32_t LocalId(CVisGame& game, int32_t nPlayerId, int32_t nRemoteId)
{
    int32_t nLocalId = -1;
    if (!game.GetRemoteIdMap().Find(nPlayerId, nRemoteId, nLocalId))
        return -1;
    return nLocalId;
}

bool IsRefusingMode(CVisGame& game)
{
    int32_t nMode = game.GetGameMode().GetMode();
    return nMode == 386 || nMode == 1282 || game.GetMultiplayerSettings().IsDialogRunning();
}

}  // namespace

bool CMultiplayerMessages::SendTransitionRequest(const CAreaMovePayload& fields)
{
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr || pNetwork->IsHost() || HostId(*pNetwork) == 0)
        return false;
    m_nTransitionReply = 2;
    return pNetwork->SendSpecialMessage(HostId(*pNetwork), 0, 'X', 'R', game_payloads::Write(fields));
}

bool CMultiplayerMessages::SendTransitionRequest(const CPartyMovePayload& fields)
{
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr || pNetwork->IsHost() || HostId(*pNetwork) == 0)
        return false;
    m_nTransitionReply = 2;
    return pNetwork->SendSpecialMessage(HostId(*pNetwork), 0, 'x', 'R', game_payloads::Write(fields));
}

bool CMultiplayerMessages::SendTransitionAnnouncement(const CAreaMovePayload& fields)
{
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr || !pNetwork->IsHost())
        return false;
    return pNetwork->SendSpecialMessage(0, CNetwork::kSendToAll, 'X', 'A', game_payloads::Write(fields));
}

bool CMultiplayerMessages::SendTransitionAnnouncement(const CPartyMovePayload& fields)
{
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr || !pNetwork->IsHost())
        return false;
    return pNetwork->SendSpecialMessage(0, CNetwork::kSendToAll, 'x', 'A', game_payloads::Write(fields));
}

bool CMultiplayerMessages::OnTransitionPacket(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork* pNetwork = OpenNetwork();
    CVisGame* pGame = Game();
    if (pNetwork == nullptr || pGame == nullptr)
        return false;
    if (packet.m_nCode1 == 'B' && packet.m_nCode2 == 'S') {
        OnLoadingProgress(nSenderSlot, packet);
        return true;
    }
    if (packet.m_nCode1 != 'X' && packet.m_nCode1 != 'x')
        return false;
    bool bParty = packet.m_nCode1 == 'x';
    bool bFromHost = nSenderSlot == pNetwork->GetHostPlayerSlot() && !pNetwork->IsHost();
    switch (packet.m_nCode2) {
    case 'r':
        if (!bFromHost)
            return true;
        if (packet.m_payload.size() != 1)
            return LogDropped(packet), true;
        m_nTransitionReply = packet.m_payload[0];
        return true;
    case 'R':
        if (!pNetwork->IsHost())
            return true;
        return bParty ? OnPartyMoveRequest(nSenderSlot, packet) : OnAreaMoveRequest(nSenderSlot, packet);
    case 'A':
        if (!bFromHost)
            return true;
        if (bParty) {
            CPartyMovePayload fields;
            if (!game_payloads::Read(packet.m_payload, fields))
                return LogDropped(packet), true;
            pGame->TransitionToArea2(LocalId(*pGame, fields.m_nPlayer, fields.m_nRemoteId),
                                     LocalId(*pGame, fields.m_nRegionPlayer, fields.m_nRegionRemoteId),
                                     fields.m_strName);
        } else {
            CAreaMovePayload fields;
            if (!game_payloads::Read(packet.m_payload, fields))
                return LogDropped(packet), true;
            pGame->TransitionToArea(LocalId(*pGame, fields.m_nPlayer, fields.m_nRemoteId), fields.m_nX, fields.m_nY,
                                    fields.m_nFacing, fields.m_strArea, fields.m_strSecondName);
        }
        return true;
    default:
        return false;
    }
}

// The host moves a client's creature only for the player that controls it:
// a request naming anybody else's creature is dropped unanswered.
bool CMultiplayerMessages::OnAreaMoveRequest(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork& network = g_pMesoth->GetNetwork();
    CVisGame& game = *Game();
    CAreaMovePayload fields;
    if (!game_payloads::Read(packet.m_payload, fields))
        return LogDropped(packet), true;
    int32_t nLocalId = LocalId(game, fields.m_nPlayer, fields.m_nRemoteId);
    CGameObject* pObject = nullptr;
    if (nLocalId == -1 || CObjectTable::GetObject(nLocalId, pObject) != 0 ||
        pObject->GetControllingPlayer() != packet.m_nPlayerId) {
        SDL_Log("Multiplayer: player %d asked to move creature (%d, %d), which it does not control; dropped",
                int(packet.m_nPlayerId), int(fields.m_nPlayer), int(fields.m_nRemoteId));
        return true;
    }
    CResRef area;
    area = fields.m_strArea;
    uint8_t nReply = kTransitionAccepted;
    if (IsRefusingMode(game))
        nReply = m_bPolling != 0 ? kTransitionAreaLoaded : kTransitionRefused;
    else if (game.IsPaused())
        nReply = kTransitionPaused;
    else if (game.GetLoadedArea(area) != nullptr)
        nReply = kTransitionAreaLoaded;
    network.SendSpecialMessage(network.GetPlayerID(nSenderSlot), 0, 'X', 'r', {nReply});
    if (nReply == kTransitionAccepted)
        game.TransitionToArea(nLocalId, fields.m_nX, fields.m_nY, fields.m_nFacing, fields.m_strArea,
                              fields.m_strSecondName);
    return true;
}

bool CMultiplayerMessages::OnPartyMoveRequest(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork& network = g_pMesoth->GetNetwork();
    CVisGame& game = *Game();
    CPartyMovePayload fields;
    if (!game_payloads::Read(packet.m_payload, fields))
        return LogDropped(packet), true;
    bool bAccept = m_bPolling == 0 && !game.IsPaused() && !IsRefusingMode(game) &&
                   game.GetMultiplayerSettings().GetPermission(nSenderSlot, 1);
    if (bAccept)
        game.TransitionToArea2(LocalId(game, fields.m_nPlayer, fields.m_nRemoteId),
                               LocalId(game, fields.m_nRegionPlayer, fields.m_nRegionRemoteId), fields.m_strName);
    network.SendSpecialMessage(network.GetPlayerID(nSenderSlot), 0, 'x', 'r',
                               {bAccept ? kTransitionAccepted : kTransitionRefused});
    return true;
}

bool CMultiplayerMessages::OnLoadingProgress(int32_t nSenderSlot, const CPacket& packet)
{
    CProgressPayload fields;
    if (!game_payloads::Read(packet.m_payload, fields))
        return LogDropped(packet), true;
    // The record ignores slots outside 0..5.
    CProgressBar& bar = g_pMesoth->GetProgressBar();
    bar.SetPlayerProgress(nSenderSlot, fields.m_nCounter);
    bar.SetPlayerTotal(nSenderSlot, fields.m_nTotal);
    bar.SetPlayerFlag(nSenderSlot, fields.m_bWaiting);
    bar.SetPlayerTextStrRef(nSenderSlot, fields.m_nStrref);
    // Only the host's wait counts down for everybody.
    if (nSenderSlot >= 0 && nSenderSlot == g_pMesoth->GetNetwork().GetHostPlayerSlot())
        bar.SetRemote(fields.m_bSync).SetMode(fields.m_nSecondsLeft);
    return true;
}

int32_t CMultiplayerMessages::ApplyLoadingProgress()
{
    int32_t nTaken = 0;
    int32_t nSenderSlot;
    CPacket packet;
    while (FetchMessageFromAnyPlayer('B', 'S', nSenderSlot, packet)) {
        OnLoadingProgress(nSenderSlot, packet);
        nTaken++;
    }
    return nTaken;
}

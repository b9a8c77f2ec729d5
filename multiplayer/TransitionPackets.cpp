// The packets of an area transition in a session and of the loading
// progress. A client asks the host to move a creature ('X','R') or the
// party through a travel region ('x','R'); the host answers with a reply
// code, runs the transition and announces it ('X','A', 'x','A'), and every
// client runs the same transition when the announcement arrives. A client
// may also ask the host to arm a move of the whole party ('X','P'). Objects
// travel as (controlling player id, remote id) pairs and are turned into
// local ids (-1 when unknown) before anything runs.
//
//   'X','R' 'X','A'  0 u32 controller, 4 u32 remote id, 8 u32 x, 12 u32 y,
//                    16 u16 facing, 18 u8 n + n second name, then u8 m +
//                    m area name
//   'x','R' 'x','A'  0 u32 controller, 4 u32 remote id of the creature,
//                    8 u32 controller, 12 u32 remote id of the second
//                    object, 16 u8 n + n name
//   'X','r' 'x','r'  0 u8 answer code
//   'X','P'          0 u32 x, 4 u32 y, 8 u16 facing, 10 u8 n + n second
//                    name, then u8 m + m first name

#include <SDL_log.h>

#include "app/OstrelMesoth.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "multiplayer/GamePayloads.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/PacketAccess.h"
#include "multiplayer/Network.h"
#include "screens/world/ScreenWorld.h"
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

// ---- The requester's side ----

uint8_t CMultiplayerMessages::RequestAreaTransition(int32_t nId, int32_t x, int32_t y, uint16_t nFacing,
                                                    const CString& strArea, const CString& strSecondName)
{
    CNetwork* pNetwork = OpenNetwork();
    CVisGame* pGame = Game();
    if (pNetwork == nullptr || pGame == nullptr) {
        m_bTransitionRequested = 0;
        return kTransitionRefused;
    }
    if (!pNetwork->IsHost()) {
        const int32_t nHost = HostId(*pNetwork);
        if (nHost == 0) {
            m_bTransitionRequested = 0;
            return kTransitionRefused;
        }
        if (m_bTransitionRequested != 0) {
            if (m_bTransitionReplied == 0) {
                CPacket reply;
                if (!pNetwork->FetchMessage(nHost, 'X', 'r', reply))
                    return kTransitionWaiting;
                OnAreaTransitionReply(reply);
            }
            m_bTransitionReplied = 0;
            m_bTransitionRequested = 0;
            return m_nTransitionReply;
        }
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(nId, pObject) != 0) {
            m_bTransitionRequested = 0;
            return kTransitionRefused;
        }
        CAreaMovePayload fields;
        fields.m_nPlayer = pObject->GetControllingPlayer(), fields.m_nRemoteId = pObject->GetRemoteObjectId();
        fields.m_nX = uint32_t(x), fields.m_nY = uint32_t(y), fields.m_nFacing = nFacing;
        fields.m_strSecondName = strSecondName, fields.m_strArea = strArea;
        pNetwork->SendSpecialMessage(nHost, 0, 'X', 'R', game_payloads::Write(fields));
        m_bTransitionRequested = 1;
        m_bTransitionReplied = 0;
        return kTransitionWaiting;
    }
    if (pGame->IsPaused()) {
        m_bTransitionRequested = 0;
        return kTransitionPaused;
    }
    if (IsRefusingMode(*pGame)) {
        m_bTransitionRequested = 0;
        return kTransitionRefused;
    }
    CResRef area;
    area = strArea;
    if (pGame->GetLoadedArea(area) != nullptr)
        return kTransitionAreaLoaded;
    pGame->TransitionToArea(nId, uint32_t(x), uint32_t(y), nFacing, strArea, strSecondName);
    m_bTransitionRequested = 0;
    return kTransitionAccepted;
}

uint8_t CMultiplayerMessages::RequestAreaTransition2(int32_t nId, int32_t nSecondId, const CString& strName)
{
    CNetwork* pNetwork = OpenNetwork();
    CVisGame* pGame = Game();
    if (pNetwork == nullptr || pGame == nullptr) {
        m_bTransition2Requested = 0;
        return kTransitionRefused;
    }
    if (!pNetwork->IsHost()) {
        const int32_t nHost = HostId(*pNetwork);
        if (nHost == 0) {
            m_bTransition2Requested = 0;
            return kTransitionRefused;
        }
        if (m_bTransition2Requested != 0) {
            if (m_bTransition2Replied == 0) {
                CPacket reply;
                if (!pNetwork->FetchMessage(nHost, 'x', 'r', reply))
                    return kTransitionWaiting;
                OnAreaTransition2Reply(reply);
            }
            m_bTransition2Replied = 0;
            m_bTransition2Requested = 0;
            return m_nTransition2Reply;
        }
        CGameObject* pObject = nullptr;
        CGameObject* pSecond = nullptr;
        if (CObjectTable::GetObject(nId, pObject) != 0 || CObjectTable::GetObject(nSecondId, pSecond) != 0) {
            m_bTransition2Requested = 0;
            return kTransitionRefused;
        }
        CPartyMovePayload fields;
        fields.m_nPlayer = pObject->GetControllingPlayer(), fields.m_nRemoteId = pObject->GetRemoteObjectId();
        fields.m_nRegionPlayer = pSecond->GetControllingPlayer();
        fields.m_nRegionRemoteId = pSecond->GetRemoteObjectId();
        fields.m_strName = strName;
        pNetwork->SendSpecialMessage(nHost, 0, 'x', 'R', game_payloads::Write(fields));
        m_bTransition2Requested = 1;
        m_bTransition2Replied = 0;
        return kTransitionWaiting;
    }
    m_bTransition2Requested = 0;
    if (pGame->IsPaused() || IsRefusingMode(*pGame))
        return kTransitionRefused;
    pGame->TransitionToArea2(nId, nSecondId, strName);
    return kTransitionAccepted;
}

void CMultiplayerMessages::ClearAreaTransitionFlags()
{
    m_bTransitionRequested = 0;
    m_bTransitionReplied = 0;
    m_nTransitionReply = 0;
}

void CMultiplayerMessages::ClearAreaTransition2Flags()
{
    m_bTransition2Requested = 0;
    m_bTransition2Replied = 0;
    m_nTransition2Reply = 0;
}

bool CMultiplayerMessages::OnAreaTransitionReply(const CPacket& packet)
{
    if (packet.m_payload.size() != 1)
        return LogDropped(packet), false;
    m_nTransitionReply = packet.m_payload[0];
    m_bTransitionReplied = 1;
    return true;
}

bool CMultiplayerMessages::OnAreaTransition2Reply(const CPacket& packet)
{
    if (packet.m_payload.size() != 1)
        return LogDropped(packet), false;
    m_nTransition2Reply = packet.m_payload[0];
    m_bTransition2Replied = 1;
    return true;
}

// ---- The announcements ----

uint8_t CMultiplayerMessages::SendAreaTransitionAnnounce(int32_t nId, uint32_t x, uint32_t y, uint16_t nFacing,
                                                         const CString& strArea, const CString& strSecondName)
{
    CNetwork* pNetwork = OpenNetwork();
    CGameObject* pObject = nullptr;
    if (pNetwork == nullptr || !pNetwork->IsHost() || CObjectTable::GetObject(nId, pObject) != 0)
        return 0;
    CAreaMovePayload fields;
    fields.m_nPlayer = pObject->GetControllingPlayer(), fields.m_nRemoteId = pObject->GetRemoteObjectId();
    fields.m_nX = x, fields.m_nY = y, fields.m_nFacing = nFacing;
    fields.m_strSecondName = strSecondName, fields.m_strArea = strArea;
    return pNetwork->SendSpecialMessage(0, CNetwork::kSendToAll, 'X', 'A', game_payloads::Write(fields)) ? 1 : 0;
}

uint8_t CMultiplayerMessages::SendAreaTransition2Announce(int32_t nId, int32_t nSecondId, const CString& strName)
{
    CNetwork* pNetwork = OpenNetwork();
    CGameObject* pObject = nullptr;
    CGameObject* pSecond = nullptr;
    if (pNetwork == nullptr || !pNetwork->IsHost() || CObjectTable::GetObject(nId, pObject) != 0 ||
        CObjectTable::GetObject(nSecondId, pSecond) != 0)
        return 0;
    CPartyMovePayload fields;
    fields.m_nPlayer = pObject->GetControllingPlayer(), fields.m_nRemoteId = pObject->GetRemoteObjectId();
    fields.m_nRegionPlayer = pSecond->GetControllingPlayer(), fields.m_nRegionRemoteId = pSecond->GetRemoteObjectId();
    fields.m_strName = strName;
    return pNetwork->SendSpecialMessage(0, CNetwork::kSendToAll, 'x', 'A', game_payloads::Write(fields)) ? 1 : 0;
}

bool CMultiplayerMessages::OnAreaTransitionAnnounce(int32_t nSenderSlot, const CPacket& packet)
{
    (void)nSenderSlot;
    CVisGame* pGame = Game();
    CAreaMovePayload fields;
    if (pGame == nullptr)
        return false;
    if (!game_payloads::Read(packet.m_payload, fields))
        return LogDropped(packet), false;
    pGame->TransitionToArea(LocalId(*pGame, fields.m_nPlayer, fields.m_nRemoteId), fields.m_nX, fields.m_nY,
                            fields.m_nFacing, fields.m_strArea, fields.m_strSecondName);
    return true;
}

bool CMultiplayerMessages::OnAreaTransition2Announce(int32_t nSenderSlot, const CPacket& packet)
{
    (void)nSenderSlot;
    CVisGame* pGame = Game();
    CPartyMovePayload fields;
    if (pGame == nullptr)
        return false;
    if (!game_payloads::Read(packet.m_payload, fields))
        return LogDropped(packet), false;
    pGame->TransitionToArea2(LocalId(*pGame, fields.m_nPlayer, fields.m_nRemoteId),
                             LocalId(*pGame, fields.m_nRegionPlayer, fields.m_nRegionRemoteId), fields.m_strName);
    return true;
}

// ---- The host's side ----

bool CMultiplayerMessages::OnTransitionPacket(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr || Game() == nullptr)
        return false;
    // The code table has checked the side and the sender.
    switch (packet.m_nCode1 << 8 | packet.m_nCode2) {
    case 'B' << 8 | 'S':
        return OnLoadingProgress(nSenderSlot, packet);
    case 'X' << 8 | 'R':
        return OnAreaTransitionRequest(nSenderSlot, packet);
    case 'x' << 8 | 'R':
        return OnAreaTransition2Request(nSenderSlot, packet);
    case 'X' << 8 | 'r':
        return OnAreaTransitionReply(packet);
    case 'x' << 8 | 'r':
        return OnAreaTransition2Reply(packet);
    case 'X' << 8 | 'A':
        return OnAreaTransitionAnnounce(nSenderSlot, packet);
    case 'x' << 8 | 'A':
        return OnAreaTransition2Announce(nSenderSlot, packet);
    case 'X' << 8 | 'P':
        return OnAreaTransitionParty(nSenderSlot, packet);
    default:
        return false;
    }
}

// The host moves a client's creature only for the player that controls
// it: a request naming anybody else's creature is dropped unanswered.
bool CMultiplayerMessages::OnAreaTransitionRequest(int32_t nSenderSlot, const CPacket& packet)
{
    (void)nSenderSlot;  // the packet names the sender's id
    CNetwork* pNetwork = OpenNetwork();
    CVisGame* pGame = Game();
    if (pNetwork == nullptr || pGame == nullptr || !pNetwork->IsHost())
        return false;
    CAreaMovePayload fields;
    if (!game_payloads::Read(packet.m_payload, fields))
        return LogDropped(packet), false;
    const int32_t nLocalId = LocalId(*pGame, fields.m_nPlayer, fields.m_nRemoteId);
    CGameObject* pObject = nullptr;
    if (nLocalId == -1 || CObjectTable::GetObject(nLocalId, pObject) != 0 ||
        pObject->GetControllingPlayer() != packet.m_nPlayerId) {
        SDL_Log("Multiplayer: player %d asked to move creature (%d, %d), which it does not control; dropped",
                int(packet.m_nPlayerId), int(fields.m_nPlayer), int(fields.m_nRemoteId));
        return false;
    }
    // Inside one of its own waits the host never starts a transition.
    const bool bOk = m_bPolling == 0 && !IsRefusingMode(*pGame);
    uint8_t nAnswer = m_bPolling != 0 ? kTransitionAreaLoaded : kTransitionRefused;
    if (bOk) {
        CResRef area;
        area = fields.m_strArea;
        nAnswer = pGame->GetLoadedArea(area) != nullptr ? kTransitionAreaLoaded : kTransitionAccepted;
    }
    if (pGame->IsPaused())
        nAnswer = kTransitionPaused;
    pNetwork->SendSpecialMessage(packet.m_nPlayerId, 0, 'X', 'r', {nAnswer});
    if (nAnswer == kTransitionAccepted)
        pGame->TransitionToArea(nLocalId, fields.m_nX, fields.m_nY, fields.m_nFacing, fields.m_strArea,
                                fields.m_strSecondName);
    return true;
}

bool CMultiplayerMessages::OnAreaTransition2Request(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork* pNetwork = OpenNetwork();
    CVisGame* pGame = Game();
    if (pNetwork == nullptr || pGame == nullptr || !pNetwork->IsHost())
        return false;
    CPartyMovePayload fields;
    if (!game_payloads::Read(packet.m_payload, fields))
        return LogDropped(packet), false;
    const bool bAccept = m_bPolling == 0 && !pGame->IsPaused() && !IsRefusingMode(*pGame) &&
                         pGame->GetMultiplayerSettings().GetPermission(nSenderSlot, 1);
    pNetwork->SendSpecialMessage(packet.m_nPlayerId, 0, 'x', 'r',
                                 {bAccept ? kTransitionAccepted : kTransitionRefused});
    if (bAccept)
        pGame->TransitionToArea2(LocalId(*pGame, fields.m_nPlayer, fields.m_nRemoteId),
                                 LocalId(*pGame, fields.m_nRegionPlayer, fields.m_nRegionRemoteId), fields.m_strName);
    return true;
}

// ---- The party's move ----

uint8_t CMultiplayerMessages::SendAreaTransitionParty(int32_t x, int32_t y, int16_t nFacing,
                                                      const CString& strFirstName, const CString& strSecondName)
{
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr)
        return 0;
    if (pNetwork->IsHost())
        return ArmPartyMove(x, y, uint16_t(nFacing), strFirstName, strSecondName) ? 1 : 0;
    const int32_t nHost = HostId(*pNetwork);
    if (nHost == 0)
        return 0;
    const CPartyTransitionPayload fields{x, y, uint16_t(nFacing), strFirstName, strSecondName};
    return pNetwork->SendSpecialMessage(nHost, 0, 'X', 'P', game_payloads::Write(fields)) ? 1 : 0;
}

bool CMultiplayerMessages::OnAreaTransitionParty(int32_t nSenderSlot, const CPacket& packet)
{
    (void)nSenderSlot;
    CNetwork* pNetwork = OpenNetwork();
    CPartyTransitionPayload fields;
    if (pNetwork == nullptr || !pNetwork->IsHost())
        return false;
    if (!game_payloads::Read(packet.m_payload, fields))
        return LogDropped(packet), false;
    return ArmPartyMove(fields.m_nX, fields.m_nY, fields.m_nFacing, fields.m_strArea, fields.m_strEntrance);
}

bool CMultiplayerMessages::ArmPartyMove(int32_t x, int32_t y, uint16_t nFacing, const CString& strFirstName,
                                        const CString& strSecondName)
{
    CVisGame* pGame = Game();
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    if (pGame == nullptr || pWorld == nullptr)
        return false;
    // The world screen's tick carries the move out when its time comes.
    CScreenWorld::CPartyTransfer& move = pWorld->GetPartyTransfer();
    move.m_bPending = 1;
    move.m_nTime = pGame->GetWorldTimer().GetGameTime() + kPartyMoveTicks;
    move.m_pt = CPoint(x, y), move.m_nFacing = nFacing;
    move.m_strArea = strFirstName, move.m_strEntry = strSecondName;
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

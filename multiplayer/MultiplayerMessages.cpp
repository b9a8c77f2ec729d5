#include "multiplayer/MultiplayerMessages.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "app/Mesoth.h"
#include "app/Options.h"
#include "foundation/ByteOrder.h"
#include "game/GameOptions.h"
#include "game/ObjectTable.h"
#include "game/RemoteIdMap.h"
#include "game/VisGame.h"
#include "multiplayer/GamePayloads.h"
#include "app/OstrelMesoth.h"
#include "multiplayer/PacketAccess.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "script/GameObject.h"

namespace {

CNetwork* OpenSession()
{
    if (g_pMesoth == nullptr || !g_pMesoth->GetNetwork().IsSessionOpen())
        return nullptr;
    return &g_pMesoth->GetNetwork();
}

using packet_access::PutU16;
using packet_access::PutU32;

uint32_t (*s_pfnWaitClock)() = SDL_GetTicks;

// 0 outside a session (slot -1 would name the local player).
int32_t HostPlayerId(const CNetwork& network)
{
    int32_t nSlot = network.GetHostPlayerSlot();
    return nSlot >= 0 ? network.GetPlayerID(nSlot) : 0;
}

}  // namespace

CMultiplayerMessages::CMultiplayerMessages()
{
    memset(m_playerStatus, 'e', sizeof(m_playerStatus));
    memset(m_syncSlots, kSyncSlotFree, sizeof(m_syncSlots));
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

void CMultiplayerMessages::FlushQueuedRemoteObjects()
{
    CNetwork* pNetwork = OpenSession();
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pNetwork == nullptr || !pNetwork->IsHost() || pGame == nullptr || m_bRemotePending == 0)
        return;
    for (int32_t& nPlayerId : m_pendingObjects) {
        if (nPlayerId != -1)
            pGame->GetRemoteIdMap().RemapPlayerObjects(nPlayerId);
        nPlayerId = -1;
    }
    m_bRemotePending = 0;
}

void CMultiplayerMessages::SendObjectIdTables()
{
    CNetwork* pNetwork = OpenSession();
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pNetwork == nullptr || !pNetwork->IsHost() || pGame == nullptr)
        return;
    pGame->GetRemoteIdMap().SendQueued();
}

bool CMultiplayerMessages::SendLoadingProgress(uint32_t nProgress, uint32_t nTotal, uint8_t nStatus,
                                               uint32_t nStatusWord, uint8_t bWaiting, uint32_t nSecondsLeft)
{
    CNetwork* pNetwork = OpenSession();
    if (pNetwork == nullptr)
        return false;
    CProgressPayload fields;
    fields.m_nCounter = int32_t(nProgress), fields.m_nTotal = int32_t(nTotal), fields.m_bWaiting = nStatus;
    fields.m_nStrref = nStatusWord, fields.m_bSync = bWaiting, fields.m_nSecondsLeft = int32_t(nSecondsLeft);
    return pNetwork->SendSpecialMessage(0, CNetwork::kSendToAll, 'B', 'S', game_payloads::Write(fields));
}

bool CMultiplayerMessages::SendLoadingProgress(const CProgressBar& bar)
{
    return SendLoadingProgress(uint32_t(bar.GetProgress()), uint32_t(bar.GetTotal()), bar.GetWaiting(),
                               bar.GetTextStrRef(), bar.GetRemote(), uint32_t(bar.GetMode()));
}

bool CMultiplayerMessages::IsFromHost(int32_t nSenderSlot) const
{
    const CNetwork& network = g_pMesoth->GetNetwork();
    int32_t nHostId = HostPlayerId(network);
    return nHostId != 0 && nSenderSlot >= 0 && network.FindPlayerSlot(nHostId, true) == nSenderSlot;
}

// ---- The session's one dialog

uint8_t CMultiplayerMessages::RequestDialog(uint8_t bPlayerStarted)
{
    CNetwork* pNetwork = OpenSession();
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pNetwork == nullptr || pGame == nullptr) {
        m_bDialogRequested = 0;
        return kDialogRefused;
    }
    if (!pNetwork->IsHost()) {
        int32_t nHostId = HostPlayerId(*pNetwork);
        if (nHostId == 0) {
            m_bDialogRequested = 0;
            return kDialogRefused;
        }
        if (m_bDialogRequested == 0) {
            pNetwork->SendSpecialMessage(nHostId, 0, 'D', 'R', {bPlayerStarted});
            m_bDialogRequested = 1;
            m_bDialogReplied = 0;
            m_nDialogCountdown = 0;
            return kDialogWaiting;
        }
        if (m_bDialogReplied == 0) {
            CPacket reply;
            if (!pNetwork->FetchMessage(nHostId, 'D', 'r', reply))
                return kDialogWaiting;
            OnDialogReply(pNetwork->GetHostPlayerSlot(), reply);
        }
        uint8_t nAnswer = m_nDialogReply;
        m_bDialogReplied = 0;
        m_nDialogCountdown = 0;
        m_bDialogRequested = 0;
        return nAnswer;
    }
    CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
    m_bDialogRequested = 0;
    int32_t nMode = pGame->GetGameMode().GetMode();
    if (pGame->IsPaused() || nMode == 386 || nMode == 1282)
        return kDialogRefused;
    if (settings.IsDialogRunning())
        return kDialogNotPermitted;
    settings.SetDialogOwner(pNetwork->GetLocalPlayerID());
    m_bDialogRequested = 1;
    m_nDialogReply = kDialogGranted;
    m_bDialogReplied = 1;
    m_nDialogCountdown = 5;
    return kDialogGranted;
}

bool CMultiplayerMessages::OnDialogRequest(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork& network = g_pMesoth->GetNetwork();
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    if (pGame == nullptr || !network.IsHost())
        return false;
    if (packet.m_payload.empty())
        return packet_access::LogDropped(packet), false;
    CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
    uint8_t bPlayerStarted = packet.m_payload[0];
    int32_t nMode = pGame->GetGameMode().GetMode();
    uint8_t nAnswer = kDialogGranted;
    if (m_bPolling != 0 || pGame->IsPaused() || nMode == 386 || nMode == 1282 || settings.IsDialogRunning())
        nAnswer = kDialogRefused;
    if (bPlayerStarted == 1 && !settings.GetPermission(nSenderSlot, 2))
        nAnswer = kDialogNotPermitted;
    int32_t nSender = network.GetPlayerID(nSenderSlot);
    if (nAnswer == kDialogGranted)
        settings.SetDialogOwner(nSender);
    network.SendSpecialMessage(nSender, 0, 'D', 'r', {nAnswer});
    return true;
}

bool CMultiplayerMessages::OnDialogReply(int32_t nSenderSlot, const CPacket& packet)
{
    (void)nSenderSlot;
    if (g_pMesoth->GetNetwork().IsHost())
        return false;
    if (packet.m_payload.empty())
        return packet_access::LogDropped(packet), false;
    m_nDialogReply = packet.m_payload[0];
    m_bDialogReplied = 1;
    m_nDialogCountdown = 5;
    return true;
}

uint8_t CMultiplayerMessages::SendDialogEnd()
{
    CNetwork* pNetwork = OpenSession();
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pNetwork == nullptr || !pNetwork->IsHost() || pGame == nullptr)
        return 0;
    int32_t nOwner = pGame->GetMultiplayerSettings().GetDialogOwner();
    // The host's own dialog ends here; a player's is ended by its owner.
    if (nOwner == pNetwork->GetLocalPlayerID() || pNetwork->FindPlayerSlot(nOwner, true) < 0)
        SendDialogEnded();
    else
        pNetwork->SendSpecialMessage(nOwner, 0, 'D', 'K', {});
    return 1;
}

bool CMultiplayerMessages::OnDialogEnd(int32_t nSenderSlot)
{
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    if (pGame == nullptr || g_pMesoth->GetNetwork().IsHost() || !IsFromHost(nSenderSlot))
        return false;
    int32_t nMode = pGame->GetGameMode().GetMode();
    if (nMode != 386 && nMode != 1282)
        SendDialogEnded();
    return true;
}

uint8_t CMultiplayerMessages::SendDialogEnded()
{
    CNetwork* pNetwork = OpenSession();
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pNetwork == nullptr || pGame == nullptr)
        return 0;
    if (pNetwork->IsHost()) {
        CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
        if (settings.GetDialogOwner() == pNetwork->GetLocalPlayerID())
            settings.ClearDialogOwner();
    } else if (!pNetwork->SendSpecialMessage(HostPlayerId(*pNetwork), 0, 'D', 'C', {1})) {
        return 0;
    }
    m_bDialogRequested = 0;
    m_bDialogReplied = 0;
    m_nDialogReply = 0;
    m_nDialogCountdown = 0;
    return 1;
}

bool CMultiplayerMessages::OnDialogEnded(int32_t nSenderSlot, const CPacket& packet)
{
    CNetwork& network = g_pMesoth->GetNetwork();
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    if (pGame == nullptr || !network.IsHost())
        return false;
    if (packet.m_payload.empty())
        return packet_access::LogDropped(packet), false;
    CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
    if (settings.GetDialogOwner() == network.GetPlayerID(nSenderSlot))
        settings.ClearDialogOwner();
    return true;
}

void CMultiplayerMessages::UpdateDialogGrant()
{
    if (m_bDialogRequested != 0 && m_bDialogReplied != 0 && --m_nDialogCountdown < 0)
        SendDialogEnded();
}

void CMultiplayerMessages::SendVersionInfo(const CString& strPlayerName)
{
    (void)strPlayerName;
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

bool CMultiplayerMessages::SendAreaLoaded(const CString& strName, uint32_t nType, uint32_t nLoadWord)
{
    CNetwork* pNetwork = OpenSession();
    if (pNetwork == nullptr)
        return false;
    // The launch loads the same areas everywhere by itself.
    const CScreenMultiPlayer* pLaunch = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetMultiPlayerScreen() : nullptr;
    if (pLaunch != nullptr && pLaunch->IsLaunching())
        return false;
    std::vector<uint8_t> payload;
    PutU32(payload, nType);
    PutU32(payload, nLoadWord);
    payload.insert(payload.end(), static_cast<const char*>(strName),
                   static_cast<const char*>(strName) + strName.GetLength());
    return pNetwork->SendSpecialMessage(0, CNetwork::kSendToAll | CNetwork::kSendReliable, 'R', 'S', payload);
}

bool CMultiplayerMessages::OnAreaLoaded(int32_t nSenderSlot, const CPacket& packet)
{
    (void)nSenderSlot;
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    const std::vector<uint8_t>& p = packet.m_payload;
    if (OpenSession() == nullptr || pGame == nullptr || p.size() < 9 || p.size() > 16) {
        packet_access::LogDropped(packet);
        return false;
    }
    if (ReadLE32(p.data()) != RES_TYPE_ARE)
        return true;
    uint32_t nValue = ReadLE32(&p[4]);
    CString strName(reinterpret_cast<const char*>(&p[8]), int(p.size() - 8));
    pGame->LoadArea(strName, uint8_t(nValue & 255), uint8_t((nValue >> 8) & 1), 0);
    return true;
}

void CMultiplayerMessages::RequestCharacterData(bool bAll, int32_t nSlot, bool bShowProgress)
{
    constexpr uint32_t kReceivingText = 19714;
    constexpr int32_t kProgressStep = 500000;
    CNetwork* pNetwork = OpenSession();
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pNetwork == nullptr || pGame == nullptr)
        return;
    int32_t nFirst = bAll ? 0 : nSlot;
    int32_t nLast = bAll ? kMaxPlayers - 1 : nSlot;
    CProgressBar& bar = g_pMesoth->GetProgressBar();
    bool bAsked = false;
    for (int32_t i = nFirst; i <= nLast && pNetwork->IsSessionOpen(); i++) {
        CGameObject* pObject;
        // Asking for a slot's controller settles it: only a slot with a
        // character is asked.
        int32_t nController = CObjectTable::GetObject(pGame->GetCharacterId(i), pObject) == 0
                                  ? pGame->GetMultiplayerSettings().GetCharacterController(i)
                                  : -1;
        if (nController >= 0 && nController != pNetwork->GetLocalPlayerSlot()) {
            if (!bAsked && bShowProgress) {
                bar.SetTextStrRef(kReceivingText).SetProgress(kProgressStep * (i - nFirst));
                bar.SetTotal(kProgressStep * (nLast - nFirst + 1));
                bar.SetActive(true);
            }
            bAsked = true;
            FetchCharacterData(i, nController);
        }
        if (bShowProgress)
            bar.AddProgress(kProgressStep);
    }
    if (bShowProgress && bAsked)
        bar.SetActive(false);
}

bool CMultiplayerMessages::SendCharacterRequest(int32_t nPartySlot, int32_t nPlayerSlot)
{
    CNetwork* pNetwork = OpenSession();
    if (pNetwork == nullptr || nPlayerSlot < 0)
        return false;
    int32_t nPlayerId = pNetwork->GetPlayerID(nPlayerSlot);
    if (nPlayerId == 0 || pNetwork->FindPlayerSlot(nPlayerId, true) != nPlayerSlot)
        return false;
    std::vector<uint8_t> payload;
    PutU16(payload, uint16_t(nPartySlot));
    return pNetwork->SendSpecialMessage(nPlayerId, 0, 'P', 'U', payload);
}

void CMultiplayerMessages::FetchCharacterData(int32_t nPartySlot, int32_t nControllerSlot)
{
    CNetwork& network = g_pMesoth->GetNetwork();
    int32_t nControllerId = network.GetPlayerID(nControllerSlot);
    bool bHost = network.IsHost();
    SendCharacterRequest(nPartySlot, nControllerSlot);
    CPacket answer;
    if (WaitForAnswer(nControllerId, 'P', 'u', nPartySlot, bHost ? 4 : 0, answer)) {
        OnCharacterData(nControllerSlot, answer);
        return;
    }
    if (bHost) {
        // A controller that does not answer is removed from the session.
        if (network.IsSessionOpen() && network.FindPlayerSlot(nControllerId, false) >= 0)
            network.RemovePlayer(nControllerId, true);
        return;
    }
    int32_t nHostSlot = network.GetHostPlayerSlot();
    if (!network.IsSessionOpen() || nControllerSlot == nHostSlot)
        return;
    // The host has the character too: ask it, for as long as it takes.
    int32_t nHostId = HostPlayerId(network);
    SendCharacterRequest(nPartySlot, nHostSlot);
    if (WaitForAnswer(nHostId, 'P', 'u', nPartySlot, 0, answer))
        OnCharacterData(nHostSlot, answer);
}

bool CMultiplayerMessages::WaitForAnswer(int32_t nPlayerId, uint8_t nCode1, uint8_t nCode2, int32_t nPartySlot,
                                         int nGiveUp, CPacket& answer)
{
    CNetwork& network = g_pMesoth->GetNetwork();
    const int32_t nPlayerSlot = network.FindPlayerSlot(nPlayerId, false);
    uint32_t nLast = s_pfnWaitClock();
    int nTimeouts = 0;
    // Each interval without the answer asks again.
    return WaitForMessage(nPlayerId, nCode1, nCode2, answer, [&] {
        const uint32_t nNow = s_pfnWaitClock();
        if (nNow - nLast < kResendInterval)
            return true;
        nLast = nNow;
        if (nGiveUp > 0 && ++nTimeouts >= nGiveUp)
            return false;
        SendCharacterRequest(nPartySlot, nPlayerSlot);
        return true;
    });
}

bool CMultiplayerMessages::WaitForMessage(int32_t nPlayerId, uint8_t nCode1, uint8_t nCode2, CPacket& answer,
                                          const std::function<bool()>& round)
{
    CNetwork* pNetwork = OpenSession();
    while (pNetwork != nullptr && pNetwork->IsSessionOpen() && pNetwork->FindPlayerSlot(nPlayerId, false) >= 0) {
        if (pNetwork->PeekMessage(nPlayerId, nCode1, nCode2))
            return pNetwork->FetchMessage(nPlayerId, nCode1, nCode2, answer);
        PollBlockingMessages();
        if (round && !round())
            return false;
    }
    return false;
}

void CMultiplayerMessages::PollBlockingMessages()
{
    static constexpr uint8_t kRequests[][2] = {{'R', 'D'}, {'M', 'D'}, {'P', 'U'}, {'P', 'D'},
                                               {'I', 'R'}, {'D', 'R'}, {'X', 'R'}, {'x', 'R'}};
    m_bPolling = 1;
    g_pMesoth->GetNetwork().Update();
    for (const auto& code : kRequests) {
        int32_t nSenderSlot;
        CPacket packet;
        if (!FetchMessageFromAnyPlayer(code[0], code[1], nSenderSlot, packet))
            continue;
        std::vector<uint8_t> data = {0xFF, packet.m_nCode1, packet.m_nCode2};
        data.insert(data.end(), packet.m_payload.begin(), packet.m_payload.end());
        DispatchPacket(nSenderSlot, data);
    }
    m_bPolling = 0;
}

bool CMultiplayerMessages::FetchMessageFromAnyPlayer(uint8_t nCode1, uint8_t nCode2, int32_t& nSenderSlot,
                                                     CPacket& packet)
{
    CNetwork& network = g_pMesoth->GetNetwork();
    for (int32_t i = 0; i < kMaxPlayers; i++) {
        int32_t nId = network.GetPlayerID(i);
        if (nId == 0 || network.FindPlayerSlot(nId, true) != i)
            continue;
        if (network.FetchMessage(nId, nCode1, nCode2, packet)) {
            nSenderSlot = i;
            return true;
        }
    }
    return false;
}

uint32_t CMultiplayerMessages::WaitTicks()
{
    return s_pfnWaitClock();
}

void CMultiplayerMessages::SetWaitClock(uint32_t (*pfnTicks)())
{
    s_pfnWaitClock = pfnTicks != nullptr ? pfnTicks : SDL_GetTicks;
}

void CMultiplayerMessages::ReadClientTimeout()
{
    int32_t nTimeout = ReadOptionInt("Multiplayer", "Client Timeout", 200);
    m_nTimeout = uint16_t(nTimeout < 31 || nTimeout > 9999 ? 200 : nTimeout);
}

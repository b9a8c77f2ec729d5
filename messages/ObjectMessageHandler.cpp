#include "messages/ObjectMessageHandler.h"

#include <SDL_log.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "app/OstrelMesoth.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/ObjectMessage.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "script/GameObject.h"

namespace {

CNetwork* SessionNetwork()
{
    if (g_pOstrelMesoth == nullptr || !g_pOstrelMesoth->GetNetwork().IsSessionOpen())
        return nullptr;
    return &g_pOstrelMesoth->GetNetwork();
}

// The controlling player of a target run elsewhere; 0 when it runs here or
// does not resolve (an unresolved target counts as controlled here).
int32_t RemoteController(int32_t nTarget)
{
    CGameObject* pObject;
    if (CObjectTable::GetObject(nTarget, pObject) != 0 || pObject->IsLocallyControlled())
        return 0;
    return pObject->GetControllingPlayer();
}

}  // namespace

CObjectMessageHandler::~CObjectMessageHandler()
{
    FlushQueue();
}

void CObjectMessageHandler::FlushQueue()
{
    // Taken out first: a destructor may post again.
    std::vector<CObjectMessage*> messages;
    messages.swap(m_messages);
    size_t nHead = m_nHead;
    m_nHead = 0;
    m_nBatchLeft = 0;
    for (size_t i = nHead; i < messages.size(); i++)
        delete messages[i];
}

bool CObjectMessageHandler::AcceptsMessage(const uint8_t* pData, uint32_t nSize) const
{
    if (pData == nullptr || nSize < 3 || pData[0] != 0xFF || pData[1] != 'C')
        return false;
    switch (pData[2]) {
    case 0: case 1: case 5: case 8: case 12: case 18: case 27: case 28:
    case 39: case 40: case 44: case 45: case 52: case 57: case 58:
        return true;
    default:
        return false;
    }
}

void CObjectMessageHandler::AddMessage(CObjectMessage* pMessage, bool bLocalOnly)
{
    if (pMessage == nullptr)
        return;
    std::unique_ptr<CObjectMessage> pOwned(pMessage);
    CNetwork* pSession = SessionNetwork();
    int32_t nController = pSession != nullptr ? RemoteController(pMessage->GetTarget()) : 0;
    bool bHere = nController == 0;
    bool bSend = pSession != nullptr && !bLocalOnly && pMessage->GetSubtype() != CObjectMessage::kNoSubtype;
    bool bQueue = true;
    bool bToAll = false;
    switch (pMessage->GetCommKind()) {
    case 1:
        bQueue = bHere;
        if (!bHere && bSend)
            Send(*pMessage, nController, 0);
        break;
    case 2:
        bToAll = bHere;
        break;
    case 3:
        bQueue = false;
        bToAll = bHere;
        break;
    case 4:
        bToAll = true;
        break;
    case 5:
        bQueue = false;
        bToAll = true;
        break;
    default:
        break;
    }
    if (bToAll && bSend)
        Send(*pMessage, 0, CNetwork::kSendToAll);
    if (bQueue)
        m_messages.push_back(pOwned.release());
}

void CObjectMessageHandler::Send(const CObjectMessage& message, int32_t nPlayerId, uint32_t nFlags)
{
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork == nullptr)
        return;
    std::vector<uint8_t> payload;
    message.Marshal(payload);
    pNetwork->SendSpecialMessage(nPlayerId, nFlags, 'C', message.GetSubtype(), payload);
}

void CObjectMessageHandler::Update()
{
    RunBatch();
    ReceivePackets();
}

void CObjectMessageHandler::RunBatch()
{
    // Only the messages queued before this update run now. A run that
    // flushes the queue takes the rest of the batch with it.
    m_nBatchLeft = m_messages.size() - m_nHead;
    while (m_nBatchLeft > 0) {
        m_nBatchLeft--;
        CObjectMessage* pMessage = m_messages[m_nHead++];
        pMessage->Run();
        delete pMessage;
    }
    // The messages that the batch posted move to the front.
    m_messages.erase(m_messages.begin(), m_messages.begin() + ptrdiff_t(m_nHead));
    m_nHead = 0;
}

void CObjectMessageHandler::ReceivePackets()
{
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork == nullptr)
        return;
    CMultiplayerMessages& exchange = g_pOstrelMesoth->GetMultiplayerMessages();
    int32_t nSenderSlot;
    int32_t nLocalSlot;
    std::vector<uint8_t> data;
    while (pNetwork->HasReceivedMessages() && pNetwork->FetchAnyMessage(nSenderSlot, nLocalSlot, data)) {
        if (data.empty())
            continue;
        if (data[0] != 0xFF || IsLocalPlayerListed())
            DispatchPacket(nSenderSlot, data);
        else if (IsAdmissionPacket(data))
            exchange.DispatchPacket(nSenderSlot, data);
        else if (data.size() >= 3)
            SDL_Log("Multiplayer: '%c','%c' from player slot %d before this player is listed; dropped", data[1],
                    data[2], int(nSenderSlot));
    }
    // A run can close the session (a kick, a version mismatch).
    if (!pNetwork->IsSessionOpen())
        return;
    if (pNetwork->IsHost()) {
        exchange.FlushQueuedRemoteObjects();
        exchange.SendObjectIdTables();
    }
    exchange.UpdateDialogGrant();
}

void CObjectMessageHandler::DispatchPacket(int32_t nSenderSlot, const std::vector<uint8_t>& data)
{
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 'C')
        ReceiveObjectMessage(nSenderSlot, data.data(), uint32_t(data.size()));
    else
        g_pOstrelMesoth->GetMultiplayerMessages().DispatchPacket(nSenderSlot, data);
}

int32_t CObjectMessageHandler::GetControllerMode(const CGameObject& object)
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return -1;
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork == nullptr || object.IsLocallyControlled())
        return pGame->GetGameMode().GetMode();
    return pGame->GetPlayerMode(pNetwork->FindPlayerSlot(object.GetControllingPlayer(), false));
}

// Until the host's settings admit this machine's player, nothing of the
// game may reach it.
bool CObjectMessageHandler::IsLocalPlayerListed()
{
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    return pGame != nullptr &&
           pGame->GetMultiplayerSettings().IsPlayerListed(g_pOstrelMesoth->GetNetwork().GetLocalPlayerID());
}

// What a player not yet admitted handles: the settings, the version check
// and character details.
bool CObjectMessageHandler::IsAdmissionPacket(const std::vector<uint8_t>& data)
{
    return data.size() >= 3 && CMultiplayerMessages::IsHandledBeforeListing(data[1], data[2]);
}

bool CObjectMessageHandler::ReceiveObjectMessage(int32_t nSenderSlot, const uint8_t* pData, uint32_t nSize)
{
    if (pData == nullptr || nSize < 3 || pData[0] != 0xFF || pData[1] != 'C')
        return false;
    std::unique_ptr<CObjectMessage> pMessage(CObjectMessage::Create(pData[2]));
    if (pMessage == nullptr) {
        std::fprintf(stderr, "object message of subtype %u from player slot %d: no such message, dropped\n",
                     unsigned(pData[2]), int(nSenderSlot));
        return false;
    }
    if (!pMessage->Unmarshal(pData + 3, nSize - 3)) {
        std::fprintf(stderr, "object message of subtype %u from player slot %d: %u bytes do not fit, dropped\n",
                     unsigned(pData[2]), int(nSenderSlot), unsigned(nSize));
        return false;
    }
    pMessage->Run();
    return true;
}

void CObjectMessageHandler::PostUpdate()
{
    if (g_pOstrelMesoth == nullptr)
        return;
    CNetwork& network = g_pOstrelMesoth->GetNetwork();
    CMultiplayerMessages& exchange = g_pOstrelMesoth->GetMultiplayerMessages();
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    if (pGame != nullptr && pGame->GetPlayerJoined() != 0) {
        // The new player gets the settings and everybody's characters, the
        // game held until then.
        if (network.IsSessionOpen() && network.IsHost()) {
            pGame->SetPaused(1);
            exchange.SendSettings(CString(""));
            exchange.RequestCharacterData(true, 0, false);
        }
        pGame->SetPlayerJoined(0);
    }
    if (exchange.IsCloseRequested()) {
        exchange.SetCloseRequested(false);
        network.CloseSession(true);
    }
    if (exchange.IsSessionEnded()) {
        // Leaving the game screens comes with the screens' session handling.
        if (network.IsSessionOpen())
            network.CloseSession(true);
        // The close reports the same end again.
        exchange.SetSessionEnded(false);
    }
}

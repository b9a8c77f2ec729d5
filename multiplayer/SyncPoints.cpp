// Sync points of a session: each machine reports reaching a point, the
// reports wait in a small ring, and a wait ends once every player that the
// point needs has reported it. The host's own waits give up on a silent
// player after the client time-out; the script barrier rides on point '5'.
#include <SDL_log.h>

#include "app/OstrelMesoth.h"
#include "app/ProgressBar.h"
#include "multiplayer/HostSyncWait.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketAccess.h"
#include "multiplayer/PacketQueue.h"
#include "screens/start/ScreenStart.h"
#include "sound/SoundMixer.h"

using packet_access::OpenNetwork;

bool CMultiplayerMessages::SendSyncPoint(uint8_t nKind, uint8_t nId)
{
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr)
        return false;
    const uint8_t payload[2] = {nKind, nId};
    if (nKind != 'S') {
        pNetwork->SendSpecialMessage(CString(), CNetwork::kSendToAll | CNetwork::kSendReliable, 'S', 'S', payload,
                                     sizeof(payload));
        return true;
    }
    // On the host the report has nowhere to go: the transport never sends
    // a datagram to its sender, and the host's own flag counts anyway.
    const int32_t nHostSlot = pNetwork->GetHostPlayerSlot();
    const int32_t nHostId = nHostSlot >= 0 ? pNetwork->GetPlayerID(nHostSlot) : 0;
    if (!pNetwork->IsHost() && nHostId != 0)
        pNetwork->SendSpecialMessage(nHostId, CNetwork::kSendReliable, 'S', 'S', {nKind, nId});
    return true;
}

bool CMultiplayerMessages::SendSyncRequest(uint8_t nId)
{
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr || !pNetwork->IsHost())
        return false;
    return pNetwork->SendSpecialMessage(CString(), CNetwork::kSendToAll | CNetwork::kSendReliable, 'S', 'R', &nId, 1);
}

bool CMultiplayerMessages::OnSyncRequest(int32_t nSenderSlot, const CPacket& packet)
{
    if (packet.m_payload.empty()) {
        packet_access::LogDropped(packet);
        return false;
    }
    (void)nSenderSlot;
    const uint8_t nId = packet.m_payload[0];
    // The party is dead: the start screen is to come back fresh.
    if (nId == '6' && g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetStartScreen() != nullptr)
        g_pOstrelMesoth->GetStartScreen()->SetReturnFlag(true);
    return SendSyncPoint('S', nId);
}

bool CMultiplayerMessages::OnSyncPoint(int32_t nSenderSlot, const CPacket& packet)
{
    if (packet.m_payload.size() < 2) {
        packet_access::LogDropped(packet);
        return true;
    }
    RecordSyncPoint(nSenderSlot, packet.m_payload[0], packet.m_payload[1]);
    return true;
}

void CMultiplayerMessages::RecordSyncPoint(int32_t nSenderSlot, uint8_t nKind, uint8_t nId)
{
    // The system queue (slot -1) and anything else has no flag to set.
    if (nSenderSlot < 0 || nSenderSlot >= kMaxPlayers)
        return;
    m_syncSlots[m_nSyncWrite] = uint8_t(nSenderSlot);
    m_syncKinds[m_nSyncWrite] = nKind;
    m_syncIds[m_nSyncWrite] = nId;
    m_nSyncWrite = uint8_t((m_nSyncWrite + 1) % m_nSyncCapacity);
}

bool CMultiplayerMessages::RemoveSyncRecord(uint8_t nKind, uint8_t nId)
{
    uint8_t k = 0;
    for (uint8_t i = 0; i < m_nSyncCapacity; i++) {
        if (m_syncSlots[i] == kSyncSlotFree)
            continue;
        if (m_syncKinds[i] == nKind && m_syncIds[i] == nId) {
            m_syncSlots[i] = kSyncSlotFree, m_syncKinds[i] = 0, m_syncIds[i] = 0;
            continue;
        }
        if (k != i) {
            m_syncSlots[k] = m_syncSlots[i], m_syncKinds[k] = m_syncKinds[i], m_syncIds[k] = m_syncIds[i];
            m_syncSlots[i] = kSyncSlotFree, m_syncKinds[i] = 0, m_syncIds[i] = 0;
        }
        k++;
    }
    m_nSyncRead = 0;
    m_nSyncWrite = uint8_t(k % m_nSyncCapacity);
    return true;
}

int32_t CMultiplayerMessages::FindMissingReport(uint8_t nKind, uint8_t nId) const
{
    const CNetwork& network = g_pMesoth->GetNetwork();
    const int32_t nHostSlot = network.GetHostPlayerSlot();
    // Reports go to the host alone: a client has none to gather and would
    // otherwise wait for good.
    if (nKind == 'S' && !network.IsHost())
        return -1;
    // A report counts every client and the host is taken as reported; a
    // release counts the host alone.
    bool reported[kMaxPlayers];
    for (int32_t i = 0; i < kMaxPlayers; i++)
        reported[i] = (nKind == 'S') == (i == nHostSlot);
    // Every entry from the read index on: once the ring has wrapped, the
    // write index meets the read index with every entry in use.
    for (uint8_t n = 0; n < m_nSyncCapacity; n++) {
        const uint8_t i = uint8_t((m_nSyncRead + n) % m_nSyncCapacity);
        if (m_syncSlots[i] < kMaxPlayers && m_syncKinds[i] == nKind && m_syncIds[i] == nId)
            reported[m_syncSlots[i]] = true;
    }
    for (int32_t i = 0; i < kMaxPlayers; i++) {
        if (network.GetPlayerID(i) != 0 && !reported[i])
            return i;
    }
    return -1;
}

bool CMultiplayerMessages::TakeSyncReport(int32_t nSlot)
{
    CNetwork& network = g_pMesoth->GetNetwork();
    const int32_t nId = network.GetPlayerID(nSlot);
    CPacket packet;
    if (nId == 0 || !network.PeekMessage(nId, 'S', 'S') || !network.FetchMessage(nId, 'S', 'S', packet))
        return false;
    OnSyncPoint(nSlot, packet);
    return true;
}

int8_t CMultiplayerMessages::WaitForSync(uint8_t nKind, uint8_t nId)
{
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr)
        return -1;
    pNetwork->Update();
    const int32_t nMissing = FindMissingReport(nKind, nId);
    if (nMissing == -1) {
        RemoveSyncRecord(nKind, nId);
        return 1;
    }
    TakeSyncReport(nMissing);
    return 0;
}

int8_t CMultiplayerMessages::CheckSync(uint8_t nKind, uint8_t nId)
{
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr)
        return -1;
    const int32_t nMissing = FindMissingReport(nKind, nId);
    if (nMissing != -1) {
        CString strName;
        pNetwork->GetPlayerNameOfSlot(nMissing, strName);
        SDL_Log("Multiplayer: player %s did not reach sync point ('%c','%c') in time; removed",
                static_cast<const char*>(strName), char(nKind), char(nId));
        // A player without a name cannot be kicked by it: removed by id.
        if (!KickPlayer(strName))
            pNetwork->RemovePlayer(pNetwork->GetPlayerID(nMissing), true);
    }
    return 1;
}

int8_t CMultiplayerMessages::WaitForSyncWithUI(uint8_t nKind, uint8_t nId)
{
    // A host that stays connected but never releases would hold this
    // machine's game thread for good: twice the host's own limit ends it.
    const uint32_t nLimit = uint32_t(GetClientTimeout()) * 2000u;
    const uint32_t nStart = WaitTicks();
    CNetwork& network = g_pMesoth->GetNetwork();
    while (network.IsSessionOpen()) {
        network.Update();
        const int32_t nMissing = FindMissingReport(nKind, nId);
        if (nMissing == -1) {
            RemoveSyncRecord(nKind, nId);
            return 1;
        }
        if (!TakeSyncReport(nMissing) && g_pMesoth->GetSoundMixer() != nullptr)
            g_pMesoth->GetSoundMixer()->UpdateMusic();
        if (WaitTicks() - nStart >= nLimit) {
            SDL_Log("Multiplayer: sync point ('%c','%c') not released within %u s; given up", char(nKind), char(nId),
                    unsigned(nLimit / 1000u));
            return 0;
        }
    }
    return 0;
}

// ---- The script barrier

bool CMultiplayerMessages::SendStateSRequest()
{
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr || pNetwork->IsHost())
        return false;
    CString strHost;
    pNetwork->GetHostPlayerName(strHost);
    if (strHost.IsEmpty())
        return false;
    return pNetwork->SendSpecialMessage(strHost, CNetwork::kSendReliable, 's', 'R', nullptr, 0);
}

bool CMultiplayerMessages::OnStateSRequest(int32_t nSenderSlot, const CPacket& packet)
{
    (void)packet;
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr || !pNetwork->IsHost() || nSenderSlot < 0 || nSenderSlot >= kMaxPlayers)
        return false;
    m_nBarrierRequester = uint8_t(nSenderSlot);
    SyncByte(kHostSent) = 0;
    SyncByte(kClientSent) = 1;
    SyncByte(kHostAnswered) = 0;
    return SendSyncRequest('5');
}

int8_t CMultiplayerMessages::SendStateSProceed()
{
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr || !pNetwork->IsHost())
        return -1;
    CString strName;
    pNetwork->GetPlayerName(m_nBarrierRequester, strName);
    int8_t nSent = 0;
    if (!strName.IsEmpty())
        nSent = pNetwork->SendSpecialMessage(strName, CNetwork::kSendReliable, 's', 'P', nullptr, 0) ? 1 : 0;
    SyncByte(kClientSent) = 0;
    SyncByte(kHostAnswered) = 0;
    m_nBarrierRequester = 255;
    return nSent;
}

bool CMultiplayerMessages::OnStateSProceed(int32_t nSenderSlot, const CPacket& packet)
{
    (void)nSenderSlot, (void)packet;
    CNetwork* pNetwork = OpenNetwork();
    if (pNetwork == nullptr || pNetwork->IsHost())
        return false;
    SyncByte(kClientAnswered) = 1;
    return true;
}

void CMultiplayerMessages::UpdateScriptBarrier()
{
    CNetwork* pNetwork = OpenNetwork();
    // Only while a barrier is up: the step runs the session's update.
    if (pNetwork == nullptr || !pNetwork->IsHost() || (SyncByte(kHostSent) == 0 && SyncByte(kClientSent) == 0))
        return;
    if (WaitForSync('S', '5') != 1)
        return;
    SyncByte(kHostAnswered) = 1;
    if (SyncByte(kHostSent) == 0)
        SendStateSProceed();
}

// ---- The host's wait for a point

CHostSyncWait::CHostSyncWait(uint8_t nKind, uint8_t nId, uint32_t (*pfnTicks)(), uint32_t nRepeatMs)
    : m_messages(g_pOstrelMesoth->GetMultiplayerMessages()), m_nKind(nKind), m_nId(nId), m_bRepeat(nRepeatMs != 0),
      m_nLimit(nRepeatMs != 0 ? nRepeatMs : uint32_t(m_messages.GetClientTimeout()) * 1000u),
      m_pfnTicks(pfnTicks != nullptr ? pfnTicks : CMultiplayerMessages::WaitTicks), m_nStart(m_pfnTicks())
{
}

int8_t CHostSyncWait::Step()
{
    const int8_t nResult = m_messages.WaitForSync(m_nKind, m_nId);
    if (nResult != 0)
        return nResult;
    Serve();
    return 0;
}

bool CHostSyncWait::Serve()
{
    m_messages.PollBlockingMessages();
    m_messages.ApplyLoadingProgress();
    const uint32_t nNow = m_pfnTicks();
    const uint32_t nElapsed = nNow - m_nStart;
    const bool bCheck = nElapsed >= m_nLimit;
    if (bCheck) {
        m_messages.CheckSync(m_nKind, m_nId);
        if (m_bRepeat)
            m_nStart = nNow;
    }
    // Whole seconds of the limit less whole seconds gone, as the clients
    // count it; after a removal a repeating wait starts its count again.
    const uint32_t nLeft = !bCheck ? m_nLimit / 1000u - nElapsed / 1000u : m_bRepeat ? m_nLimit / 1000u : 0u;
    CProgressBar& bar = g_pMesoth->GetProgressBar();
    if (bar.GetRemote() != 1 || uint32_t(bar.GetMode()) != nLeft) {
        bar.SetRemote(1).SetMode(int32_t(nLeft));
        m_messages.SendLoadingProgress(bar);
    }
    return bCheck;
}

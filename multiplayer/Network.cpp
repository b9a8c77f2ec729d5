#include "multiplayer/Network.h"

#include <SDL.h>

#include <cstring>

#include "app/OstrelMesoth.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/dpwrapper/DPTransportDirect.h"
#include "multiplayer/dpwrapper/DPTransportLoopback.h"
#include "resource/ResourceSql.h"

namespace {

// Provider types, their names and capability words; type 3 is known but
// never offered.
struct CProviderKind {
    uint32_t m_nType;       // provider type
    const char* m_pszName;  // display name
    uint32_t m_nCaps;       // capability word
};
constexpr CProviderKind kProviderKinds[] = {{1, "TCP/IP", 8}, {2, "MORVANE", 1}, {3, "DAVEZUD", 2}};

constexpr uint32_t kNameChars = 31;
// A frame handles at most this many transport events; the rest wait for
// the next frame, so that a peer that floods cannot hold the game thread.
constexpr int kEventsPerFrame = 1024;

uint32_t ClientTimeoutSeconds()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetMultiplayerMessages().GetClientTimeout() : 200u;
}

CString Clipped(const CString& strName)
{
    return strName.GetLength() > int(kNameChars) ? strName.Left(kNameChars) : strName;
}

bool IsGamePacket(const CNetworkRecord& record, uint8_t nFamily, uint8_t nCode)
{
    return record.m_data.size() >= 3 && record.m_data[0] == 0xFF && record.m_data[1] == nFamily &&
           record.m_data[2] == nCode;
}

}  // namespace

CNetwork::CNetwork()
{
    for (int i = 0; i < kMaxPlayers; i++)
        m_windows[i].m_nSlot = int8_t(i);
    m_system.m_nSlot = -1;
    m_system.m_bActive = false;
    m_dpWrapper.SetJoinClock([] { return SDL_GetTicks64(); }, &ClientTimeoutSeconds);
}

CNetwork::~CNetwork()
{
    if (m_bSessionOpen)
        CloseSession(true);
}

// ---- Providers and connection

bool CNetwork::EnumerateServiceProviders()
{
    m_nProviders = 0;
    m_bProvidersListed = true;
    m_bProviderSelected = false;
    m_nSelectedProvider = -1;
    m_dpWrapper.EnumServiceProviders(&CNetwork::EnumServiceProvider, this);
    return true;
}

void CNetwork::EnumServiceProvider(uint32_t nType, const char* pszName, const char* pszDescription, void* pContext)
{
    (void)pszName, (void)pszDescription;
    CNetwork& network = *static_cast<CNetwork*>(pContext);
    for (const CProviderKind& kind : kProviderKinds) {
        if (kind.m_nType != nType || network.m_nProviders >= uint32_t(kMaxProviders))
            continue;
        network.m_providerNames[network.m_nProviders] = kind.m_pszName;
        network.m_providerTypes[network.m_nProviders] = nType;
        network.m_nProviders++;
    }
}

bool CNetwork::GetProviderCapabilities(int32_t nIndex, uint32_t& nCaps) const
{
    nCaps = 0;
    if (nIndex < 0 || uint32_t(nIndex) >= m_nProviders)
        return false;
    for (const CProviderKind& kind : kProviderKinds) {
        if (kind.m_nType == m_providerTypes[nIndex])
            nCaps = kind.m_nCaps;
    }
    return true;
}

bool CNetwork::SelectServiceProvider(int32_t nIndex)
{
    if (m_bProvidersListed && nIndex >= 0 && uint32_t(nIndex) < m_nProviders) {
        m_nSelectedProvider = nIndex;
        m_bProviderSelected = true;
        ResExec("global('mp_backend_type', ?1);", int32_t(m_providerTypes[nIndex]));
        m_dpWrapper.SetBackend(int32_t(m_providerTypes[nIndex]));
    }
    return m_bProvidersListed;
}

void CNetwork::UnselectServiceProvider()
{
    m_bProviderSelected = false;
    m_nSelectedProvider = -1;
    m_dpWrapper.CloseSession();
}

bool CNetwork::InitializeConnection(bool bHost)
{
    int32_t nResult = m_dpWrapper.InitializeConnection(m_nSessionId, m_strSessionPrefix, bHost ? 2 : 1);
    m_bConnectionInitialized = nResult == DPWrapper::kDone;
    if (!m_bConnectionInitialized)
        OnStepFailed(nResult, "InitializeConnection(InitializeConnectionToServiceProvider)");
    return m_bConnectionInitialized;
}

bool CNetwork::WaitForConnection()
{
    const uint64_t nStart = SDL_GetTicks64();
    while (!m_dpWrapper.IsSignedIn() && SDL_GetTicks64() - nStart < 5000) {
        if (m_dpWrapper.GetTransport() == nullptr)
            return false;
        if (!m_dpWrapper.Poll())
            SDL_Delay(1);
    }
    return m_dpWrapper.IsSignedIn();
}

// ---- Sessions

void CNetwork::SetSessionName(const CString& strName)
{
    m_strSessionName = strName;
    m_bSessionNameGiven = true;
}

bool CNetwork::HostNewSession()
{
    if (!m_bConnectionInitialized || m_bSessionOpen || !m_bSessionNameGiven)
        return false;
    ResExec("INSERT INTO mp_sessions (flags, max_players, name, password, description, port) "
            "VALUES(?1, ?2, $3, $4, $5, ?6);",
            int32_t(m_nSessionFlags), m_nMaxPlayers, static_cast<const char*>(m_strSessionName),
            static_cast<const char*>(m_strSessionPassword), static_cast<const char*>(m_strSessionDescription),
            GetSessionPort());
    if (ResQuery("SELECT last_insert_id(mp_sessions);")) {
        m_nSessionId = ResColumnInt(0);
        ResEndQuery();
    }
    int32_t nResult;
    do
        nResult = m_dpWrapper.Open(m_nSessionId, 2, m_strLocalPlayerName);
    while (nResult == DPWrapper::kPending);
    if (nResult != DPWrapper::kDone) {
        OnStepFailed(nResult, "Open(HostNewSession)");
        return false;
    }
    m_bJoinAllowed = true;
    m_bSessionOpen = true;
    m_bHost = true;
    ResetPlayers();
    return true;
}

int32_t CNetwork::GetSessionPort() { return DPConnectionEnet::SessionPort(); }

bool CNetwork::SelectSession(int32_t nSessionId)
{
    if (!ResQuery("SELECT id, password FROM mp_sessions SEARCH id ?1;", nSessionId))
        return false;
    CString strPassword = ResColumnText(1);
    ResEndQuery();
    m_nSessionId = nSessionId;
    if (g_pMesoth != nullptr)
        g_pMesoth->SetPassword(strPassword);
    m_bSessionSelected = true;
    return true;
}

void CNetwork::RequestSessionDetails(int32_t nSessionId)
{
    SelectSession(nSessionId);
    m_dpWrapper.QuerySession(nSessionId);
}

void CNetwork::ClearSelectedSession()
{
    m_bSessionSelected = false;
    m_nSessionId = -1;
}

bool CNetwork::JoinSelectedSession(uint32_t& nReason)
{
    if (!m_bSessionSelected) {
        nReason = kReasonFailed;
        return false;
    }
    const int32_t nResult = m_dpWrapper.Open(m_nSessionId, 1, m_strLocalPlayerName);
    switch (nResult) {
    case DPWrapper::kDone:
        m_bSessionOpen = true;
        m_bHost = false;
        ResetPlayers();
        return true;
    case DPWrapper::kPending: nReason = kReasonPending; break;
    case DPWrapper::kWrongPassword: nReason = kReasonWrongPassword; break;
    case DPWrapper::kFull: nReason = kReasonFull; break;
    default: nReason = kReasonFailed; break;
    }
    OnStepFailed(nResult, "Open(JoinSelectedSession)");
    return false;
}

void CNetwork::CloseSession(bool bForce)
{
    if (!bForce) {
        // The application carries the request out with a forced close.
        if (g_pMesoth != nullptr)
            g_pMesoth->OnSessionCloseRequested();
        if (!m_bSessionOpen)
            return;
    }
    ResetSession();
}

void CNetwork::ResetSession()
{
    if (!m_bSessionOpen && !m_bConnectionInitialized)
        return;
    if (g_pMesoth != nullptr)
        g_pMesoth->OnSessionEnded();
    DestroyPlayer();
    for (int i = 0; i < kMaxPlayers; i++) {
        m_slots[i] = CSlot();
        m_windows[i].Reset();
    }
    m_dpWrapper.Close();
    m_pLoopback = nullptr;
    m_bProvidersListed = m_bProviderSelected = false;
    m_nSelectedProvider = -1;
    m_nProviders = 0;
    m_bConnectionInitialized = false;
    m_strSessionPrefix.Empty();
    m_bSessionSelected = false;
    m_nSessionId = -1;
    m_strSessionName.Empty();
    m_bSessionNameGiven = false;
    m_strSessionDescription.Empty();
    m_strSessionPassword.Empty();
    m_bJoinAllowed = false;
    m_bSessionOpen = m_bHost = false;
    m_nMaxPlayers = kMaxPlayers;
    m_nSessionFlags = 0;
    m_bFlagsChanged = false;
    m_strJoinedText.Empty();
    m_strDroppedText.Empty();
    m_strLeftText.Empty();
    m_bLocalNameGiven = m_bLocalPlayerCreated = false;
    m_nLocalPlayerId = 0;
    m_strLocalPlayerName.Empty();
    m_nPlayerCount = 0;
    m_nLocalSlot = m_nHostSlot = -1;
    m_nAnnounce = 0;
    m_system.Reset();
    m_system.m_bActive = false;
    m_packets.Clear();
}

void CNetwork::SetSessionFlag(bool bSet, int32_t nUnused)
{
    (void)nUnused;
    m_nSessionFlags = bSet ? 1 : 0;
    m_bFlagsChanged = true;
}

void CNetwork::SetMaxPlayers(int32_t nMax)
{
    if (nMax < 7)
        m_nMaxPlayers = nMax;
}

void CNetwork::SetGuid(uint32_t n0, uint32_t n1, uint32_t n2, uint32_t n3)
{
    m_guid[0] = n0, m_guid[1] = n1, m_guid[2] = n2, m_guid[3] = n3;
}

bool CNetwork::ApplySessionFlags()
{
    if (!m_bHost || !m_bSessionOpen)
        return false;
    // The row's password bit is the connection screen's, not this word's:
    // writing the word alone would open a protected session to anyone.
    m_dpWrapper.SetSessionFlags(m_nSessionId, m_nSessionFlags | GetSessionFlags() | (m_bJoinAllowed ? 0u : 0x60u));
    return true;
}

uint32_t CNetwork::GetSessionFlags() const
{
    if (!ResQuery("SELECT flags FROM mp_sessions SEARCH id ?1;", m_nSessionId))
        return 0;
    uint32_t nFlags = uint32_t(ResColumnInt(0));
    ResEndQuery();
    return nFlags & 2;
}

bool CNetwork::UpdateSessionInfo(bool bAnnounce)
{
    if (!m_bSessionOpen)
        return true;
    if (ResQuery("SELECT players, max_players FROM mp_sessions SEARCH id ?1;", m_nSessionId)) {
        const int32_t nPlayers = ResColumnInt(0), nMax = ResColumnInt(1);
        ResEndQuery();
        const int32_t nLimit = g_pMesoth != nullptr ? g_pMesoth->GetMaxPlayers() : kMaxPlayers;
        if (bAnnounce) {
            const bool bFull = nPlayers == nLimit && nMax == nLimit;
            const bool bOneFree = nMax == nPlayers + 1 && nPlayers != nLimit;
            if (!bFull && !bOneFree) {
                // The row keeps its max_players, so this holds frame after
                // frame: the flags go out again only when something changed.
                const int32_t nMaxPlayers = nPlayers + 1 < nLimit ? nPlayers + 1 : nLimit;
                if (nMaxPlayers != m_nMaxPlayers || m_bFlagsChanged) {
                    m_nMaxPlayers = nMaxPlayers;
                    m_bFlagsChanged = !ApplySessionFlags();
                }
            }
            if (nPlayers != int32_t(m_nPlayerCount))
                RefreshPlayers(true);
        }
    }
    if (!m_bHost && !m_dpWrapper.IsConnected())
        CloseSession(true);
    return true;
}

void CNetwork::OpenLocalSession(const int32_t playerIds[kMaxPlayers], int32_t nHostSlot, int32_t nLocalSlot,
                                const char* const pszNames[kMaxPlayers])
{
    m_nPlayerCount = 0;
    for (int i = 0; i < kMaxPlayers; i++) {
        m_slots[i] = CSlot();
        m_slots[i].m_nId = uint32_t(playerIds[i]);
        m_slots[i].m_bVisible = playerIds[i] != 0;
        if (pszNames != nullptr && pszNames[i] != nullptr)
            m_slots[i].m_strName = Clipped(pszNames[i]);
        m_windows[i].Reset();
        m_nPlayerCount += playerIds[i] != 0 ? 1 : 0;
    }
    m_nHostSlot = nHostSlot;
    m_nLocalSlot = nLocalSlot;
    m_nLocalPlayerId = nLocalSlot >= 0 && nLocalSlot < kMaxPlayers ? uint32_t(playerIds[nLocalSlot]) : 0;
    m_bLocalPlayerCreated = m_nLocalPlayerId != 0;
    m_bHost = nHostSlot == nLocalSlot;
    m_bSessionOpen = true;
    if (m_nLocalPlayerId != 0 && m_nLocalSlot >= 0)
        m_strLocalPlayerName = m_slots[m_nLocalSlot].m_strName;

    // The facade learns the same session, each other player behind its own
    // loop-back connection; a client's own player is reached, as over a
    // real transport, through the host's.
    auto pTransport = std::make_unique<DPTransportLoopback>(m_packets, m_nLocalPlayerId);
    m_pLoopback = pTransport.get();
    m_dpWrapper.SetTransport(std::move(pTransport));
    m_dpWrapper.EnterSession(m_bHost, m_nLocalPlayerId);
    const uint32_t nHostId = nHostSlot >= 0 && nHostSlot < kMaxPlayers ? uint32_t(playerIds[nHostSlot]) : 0;
    for (int i = 0; i < kMaxPlayers; i++) {
        const uint32_t nId = uint32_t(playerIds[i]);
        if (nId == 0)
            continue;
        DPConnection* pConnection = m_pLoopback->ConnectionOf(i == nLocalSlot ? nHostId : nId);
        if (i == nLocalSlot && m_bHost)
            pConnection = nullptr;
        m_dpWrapper.EnterPlayer(nId, i == nHostSlot ? 1 : 0, pConnection);
    }
}

// Empties the slots and queues for a new session and fetches the texts of
// its notices.
void CNetwork::ResetPlayers()
{
    for (int i = 0; i < kMaxPlayers; i++) {
        m_slots[i] = CSlot();
        m_windows[i].Reset();
    }
    m_nPlayerCount = 0;
    m_nLocalSlot = m_nHostSlot = -1;
    m_system.Reset();
    if (g_pMesoth != nullptr)
        g_pMesoth->GetSessionTexts(m_strJoinedText, m_strLeftText, m_strDroppedText);
}

// ---- Players

void CNetwork::SetLocalPlayerName(const CString& strName)
{
    m_strLocalPlayerName = Clipped(strName);
    m_bLocalNameGiven = true;
}

bool CNetwork::CreatePlayer(uint32_t& nReason)
{
    nReason = kReasonFailed;
    if (!m_bSessionOpen || !m_bLocalNameGiven)
        return false;
    for (const CSlot& slot : m_slots) {
        if (slot.m_nId != 0 && slot.m_strName == m_strLocalPlayerName) {
            m_bLocalPlayerCreated = false;
            nReason = kReasonNameInUse;
            return false;
        }
    }
    uint32_t nId = 0;
    const int32_t nResult = m_dpWrapper.CreatePlayer(nId, m_strLocalPlayerName, nullptr, m_bHost ? 1 : 0);
    if (nResult != DPWrapper::kDone) {
        m_bLocalPlayerCreated = false;
        nReason = nResult == DPWrapper::kFailed || nResult == DPWrapper::kRefused ? kReasonFailed : kReasonCreateFailed;
        OnStepFailed(nResult, "CreatePlayer(CreatePlayer)");
        return false;
    }
    m_bLocalPlayerCreated = true;
    m_nLocalPlayerId = nId;
    AddPlayer(nId, m_strLocalPlayerName, m_bHost, true);
    nReason = kReasonCreated;
    return true;
}

bool CNetwork::DestroyPlayer()
{
    if (!m_bLocalPlayerCreated)
        return false;
    const int32_t nResult = m_dpWrapper.DestroyPlayer(m_nLocalPlayerId);
    if (nResult != DPWrapper::kDone) {
        OnStepFailed(nResult, "DestroyPlayer(DestroyPlayer)");
        return false;
    }
    m_bLocalPlayerCreated = false;
    return true;
}

bool CNetwork::AddPlayer(uint32_t nId, const CString& strName, bool bIsHost, bool bVisible)
{
    int32_t nFree = -1;
    bool bFound = false;
    for (int i = 0; i < kMaxPlayers; i++) {
        CSlot& slot = m_slots[i];
        if (slot.m_nId == 0) {
            if (nFree < 0)
                nFree = i;
            continue;
        }
        if (slot.m_nId == nId) {
            slot.m_bPresent = true;
            bFound = true;
            if (bIsHost)
                m_nHostSlot = i;
        }
        if (slot.m_nId == m_nLocalPlayerId)
            m_nLocalSlot = i;
    }
    if (bFound || nFree < 0 || nId == 0)
        return false;
    CSlot& slot = m_slots[nFree];
    slot.m_nId = nId;
    slot.m_strName = Clipped(strName);
    slot.m_bVisible = bVisible;
    slot.m_bPresent = true;
    if (bIsHost)
        m_nHostSlot = nFree;
    if (nId == m_nLocalPlayerId)
        m_nLocalSlot = nFree;
    m_nPlayerCount++;
    m_windows[nFree].Reset();
    if (g_pMesoth != nullptr)
        g_pMesoth->OnPlayerJoined(int32_t(nId), slot.m_strName);
    if (m_nAnnounce != 0)
        PutNotice(slot.m_strName, m_strJoinedText);
    return true;
}

bool CNetwork::RemovePlayer(int32_t nPlayerId, bool bDestroy)
{
    const int32_t nSlot = FindPlayerSlot(nPlayerId, false);
    if (!m_bSessionOpen || nSlot < 0 || nSlot == m_nLocalSlot)
        return false;
    if (nSlot == m_nHostSlot) {
        CloseSession(bDestroy);
        return true;
    }
    if (g_pMesoth != nullptr)
        g_pMesoth->OnPlayerLeft(nPlayerId);
    const CString strName = m_slots[nSlot].m_strName;
    HandOverQueue(m_windows[nSlot]);
    ClearSlot(nSlot);
    PutNotice(strName, m_nAnnounce != 0 ? m_strDroppedText : m_strLeftText);
    m_dpWrapper.DestroyPlayer(uint32_t(nPlayerId));
    return true;
}

void CNetwork::ClearSlot(int32_t nSlot)
{
    m_slots[nSlot] = CSlot();
    if (m_nPlayerCount > 0)
        m_nPlayerCount--;
}

// What was sent to a departing player and must reach the host goes to the
// host; everything else of its queues is dropped.
void CNetwork::HandOverQueue(CNetworkWindow& window)
{
    if (window.m_bHasLast)
        RerouteToHost(std::move(window.m_last));
    while (!window.m_send.empty()) {
        CNetworkRecord record = std::move(window.m_send.front());
        window.m_send.pop_front();
        RerouteToHost(std::move(record));
    }
    window.Reset();
}

bool CNetwork::ShouldReroute(const CNetworkRecord& record) const
{
    const uint32_t nSize = uint32_t(record.m_data.size());
    if (m_rerouteTest)
        return m_rerouteTest(record.m_data.data(), nSize);
    return g_pMesoth != nullptr && g_pMesoth->AcceptsMessage(record.m_data.data(), nSize);
}

void CNetwork::RerouteToHost(CNetworkRecord&& record)
{
    if (m_nHostSlot < 0 || !ShouldReroute(record))
        return;
    record.m_nFrom = m_nLocalPlayerId;
    record.m_nTo = m_slots[m_nHostSlot].m_nId;
    m_windows[m_nHostSlot].m_send.push_back(std::move(record));
}

void CNetwork::PutNotice(const CString& strName, const CString& strText)
{
    if (!m_system.m_bActive)
        return;
    CNetworkRecord record;
    record.m_nFrom = kSystemId;
    record.m_nTo = m_nLocalPlayerId;
    const uint32_t nName = uint32_t(strName.GetLength()) > 254 ? 254 : uint32_t(strName.GetLength());
    const uint32_t nText = uint32_t(strText.GetLength()) > 255 ? 255 : uint32_t(strText.GetLength());
    record.m_data.push_back(uint8_t(nName));
    record.m_data.insert(record.m_data.end(), static_cast<const char*>(strName),
                         static_cast<const char*>(strName) + nName);
    record.m_data.push_back(uint8_t(nText));
    record.m_data.insert(record.m_data.end(), static_cast<const char*>(strText),
                         static_cast<const char*>(strText) + nText);
    m_system.m_receive.push_back(std::move(record));
}

void CNetwork::EnumPlayer(uint32_t nId, uint32_t nKind, const char* pszName, uint32_t nFlags, void* pContext)
{
    if (nKind == 1)
        static_cast<CNetwork*>(pContext)->AddPlayer(nId, pszName, (nFlags & 1) != 0, false);
}

void CNetwork::RefreshPlayers(bool bAnnounce)
{
    if (!m_bSessionOpen)
        return;
    if (!bAnnounce) {
        for (int i = 0; i < kMaxPlayers; i++) {
            if (m_slots[i].m_nId != 0)
                ClearSlot(i);
        }
    }
    for (CSlot& slot : m_slots)
        slot.m_bPresent = false;
    m_nAnnounce = bAnnounce ? 1 : 0;
    m_dpWrapper.EnumPlayers(&CNetwork::EnumPlayer, this);
    if (bAnnounce) {
        for (int i = 0; i < kMaxPlayers && m_bSessionOpen; i++) {
            if (m_slots[i].m_nId != 0 && !m_slots[i].m_bPresent)
                RemovePlayer(int32_t(m_slots[i].m_nId), true);
        }
    }
    m_nAnnounce = 0;
}

bool CNetwork::MakePlayerVisible(uint32_t nId)
{
    bool bChanged = false;
    for (CSlot& slot : m_slots) {
        if (nId == 0 || slot.m_nId != nId || slot.m_bVisible)
            continue;
        slot.m_bVisible = true;
        bChanged = true;
        if (g_pMesoth != nullptr)
            g_pMesoth->OnPlayerVisible(int32_t(nId));
    }
    return bChanged;
}

bool CNetwork::MakeAllPlayersVisible()
{
    bool bChanged = false;
    for (CSlot& slot : m_slots) {
        if (slot.m_nId != 0)
            bChanged = MakePlayerVisible(slot.m_nId) || bChanged;
    }
    return bChanged;
}

// ---- Lookups

int32_t CNetwork::GetPlayerID(int32_t nSlot) const
{
    if (nSlot == -1)
        return GetLocalPlayerID();
    if (nSlot < 0 || nSlot >= kMaxPlayers || !m_slots[nSlot].m_bVisible)
        return 0;
    return int32_t(m_slots[nSlot].m_nId);
}

void CNetwork::GetPlayerName(int32_t nSlot, CString& rName) const
{
    if (nSlot < 0 || nSlot >= kMaxPlayers || !m_slots[nSlot].m_bVisible)
        rName.Empty();
    else
        rName = m_slots[nSlot].m_strName;
}

uint32_t CNetwork::GetPlayerIdOfSlot(int32_t nSlot) const
{
    return nSlot >= 0 && nSlot < kMaxPlayers ? m_slots[nSlot].m_nId : 0;
}

void CNetwork::GetPlayerNameOfSlot(int32_t nSlot, CString& rName) const
{
    if (nSlot < 0 || nSlot >= kMaxPlayers)
        rName.Empty();
    else
        rName = m_slots[nSlot].m_strName;
}

int32_t CNetwork::FindPlayerSlot(int32_t nPlayerId, bool bVisibleOnly) const
{
    if (nPlayerId == 0)
        return -1;
    for (int i = 0; i < kMaxPlayers; i++) {
        if (m_slots[i].m_nId == uint32_t(nPlayerId) && (!bVisibleOnly || m_slots[i].m_bVisible))
            return i;
    }
    return -1;
}

int32_t CNetwork::FindPlayerSlotByName(const CString& strName, bool bVisibleOnly) const
{
    if (strName.IsEmpty())
        return -1;
    for (int i = 0; i < kMaxPlayers; i++) {
        if (m_slots[i].m_nId != 0 && m_slots[i].m_strName == strName && (!bVisibleOnly || m_slots[i].m_bVisible))
            return i;
    }
    return -1;
}

int32_t CNetwork::FindPlayerIdByName(const CString& strName, bool bVisibleOnly) const
{
    const int32_t nSlot = FindPlayerSlotByName(strName, bVisibleOnly);
    return nSlot >= 0 ? int32_t(m_slots[nSlot].m_nId) : 0;
}

uint32_t CNetwork::GetHostPlayerID() const
{
    return m_nHostSlot >= 0 && m_nHostSlot < kMaxPlayers ? m_slots[m_nHostSlot].m_nId : 0;
}

void CNetwork::GetHostPlayerName(CString& rName) const
{
    GetPlayerNameOfSlot(m_nHostSlot, rName);
}

int32_t CNetwork::GetLocalPlayerID() const
{
    if (m_nLocalSlot < 0 || m_nLocalSlot >= kMaxPlayers)
        return 0;
    return int32_t(m_slots[m_nLocalSlot].m_nId);
}

void CNetwork::GetLocalPlayerName(CString& rName) const
{
    GetPlayerNameOfSlot(m_nLocalSlot, rName);
}

const CNetworkWindow& CNetwork::GetWindow(int32_t nSlot) const
{
    return nSlot >= 0 && nSlot < kMaxPlayers ? m_windows[nSlot] : m_system;
}

// ---- Datagrams

bool CNetwork::SendSpecialMessage(const CString& strPlayer, uint32_t nFlags, uint8_t nFamily, uint8_t nCode,
                                  const void* pPayload, uint32_t nPayloadSize)
{
    std::vector<uint8_t> data;
    data.reserve(size_t(nPayloadSize) + 3);
    data.push_back(0xFF);
    data.push_back(nFamily);
    data.push_back(nCode);
    if (nPayloadSize != 0)
        data.insert(data.end(), static_cast<const uint8_t*>(pPayload),
                    static_cast<const uint8_t*>(pPayload) + nPayloadSize);
    return SendRaw(strPlayer, nFlags | kSendReliable, data.data(), uint32_t(data.size()));
}

bool CNetwork::SendSpecialMessage(int32_t nPlayerId, uint32_t nFlags, uint8_t nFamily, uint8_t nCode,
                                  const std::vector<uint8_t>& payload)
{
    if (!m_bSessionOpen)
        return false;
    nFlags |= kSendReliable;
    const bool bBroadcast = (nFlags & kSendToAll) != 0;
    const int32_t nSlot = bBroadcast ? -1 : FindPlayerSlot(nPlayerId, (nFlags & kSendHidden) == 0);
    if (!bBroadcast && nSlot < 0)
        return false;
    std::vector<uint8_t> data;
    data.reserve(payload.size() + 3);
    data.push_back(0xFF);
    data.push_back(nFamily);
    data.push_back(nCode);
    data.insert(data.end(), payload.begin(), payload.end());
    return SendToSlot(nSlot, nFlags, data.data(), uint32_t(data.size()));
}

bool CNetwork::SendRaw(const CString& strPlayer, uint32_t nFlags, const void* pData, uint32_t nSize)
{
    if (!m_bSessionOpen)
        return false;
    int32_t nTo = -1;
    if ((nFlags & kSendToAll) == 0) {
        nTo = FindPlayerSlotByName(strPlayer, (nFlags & kSendHidden) == 0);
        if (nTo < 0)
            return false;
    }
    return SendToSlot(nTo, nFlags, pData, nSize);
}

bool CNetwork::SendToSlot(int32_t nTo, uint32_t nFlags, const void* pData, uint32_t nSize)
{
    if (nTo >= 0 && (nTo == m_nLocalSlot || m_slots[nTo].m_nId == m_nLocalPlayerId))
        return false;
    if (m_pLoopback != nullptr) {
        m_packets.Record(CPacket::FromDatagram(nTo < 0 ? 0 : int32_t(m_slots[nTo].m_nId),
                                               static_cast<const uint8_t*>(pData), nSize, nFlags));
    }
    if (nTo >= 0) {
        QueueCopy(nTo, pData, nSize, nFlags);
        return true;
    }
    const bool bHidden = (nFlags & kSendHidden) != 0;
    for (int i = 0; i < kMaxPlayers; i++) {
        if (m_slots[i].m_nId != 0 && (bHidden || m_slots[i].m_bVisible) && i != m_nLocalSlot)
            QueueCopy(i, pData, nSize, nFlags);
    }
    return true;
}

void CNetwork::QueueCopy(int32_t nSlot, const void* pData, uint32_t nSize, uint32_t nFlags)
{
    CNetworkRecord record;
    record.m_nFrom = m_nLocalPlayerId;
    record.m_nTo = m_slots[nSlot].m_nId;
    record.m_data.assign(static_cast<const uint8_t*>(pData), static_cast<const uint8_t*>(pData) + nSize);
    record.m_nFlags = nFlags;
    m_windows[nSlot].m_send.push_back(std::move(record));
}

void CNetwork::DeliverLoopback()
{
    if (m_pLoopback == nullptr || !m_bSessionOpen)
        return;
    for (int i = 0; i < kMaxPlayers; i++) {
        if (m_slots[i].m_nId != 0)
            FlushQueue(i);
    }
    for (int i = 0; i < kEventsPerFrame && m_dpWrapper.Poll(); i++) {
    }
    ReceiveAll();
}

bool CNetwork::HasReceivedMessages() const
{
    if (!m_bSessionOpen)
        return false;
    const_cast<CNetwork*>(this)->DeliverLoopback();
    if (!m_system.m_receive.empty())
        return true;
    for (int i = 0; i < kMaxPlayers; i++) {
        if (m_slots[i].m_nId != 0 && !m_windows[i].m_receive.empty())
            return true;
    }
    return false;
}

bool CNetwork::FetchAnyMessage(int32_t& nSenderSlot, int32_t& nLocalSlot, std::vector<uint8_t>& data)
{
    if (!m_bSessionOpen)
        return false;
    DeliverLoopback();
    for (int i = -1; i < kMaxPlayers; i++) {
        CNetworkWindow& window = i < 0 ? m_system : m_windows[i];
        if (window.m_receive.empty())
            continue;
        data = std::move(window.m_receive.front().m_data);
        window.m_receive.pop_front();
        nSenderSlot = i;
        nLocalSlot = m_nLocalSlot;
        return true;
    }
    return false;
}

CNetworkRecord* CNetwork::FindGamePacket(int32_t nSlot, uint8_t nFamily, uint8_t nCode) const
{
    if (nSlot < 0)
        return nullptr;
    for (const CNetworkRecord& record : m_windows[nSlot].m_receive) {
        if (IsGamePacket(record, nFamily, nCode))
            return const_cast<CNetworkRecord*>(&record);
    }
    return nullptr;
}

bool CNetwork::TakeGamePacket(int32_t nSlot, uint8_t nFamily, uint8_t nCode, std::vector<uint8_t>& data)
{
    if (!m_bSessionOpen || nSlot < 0)
        return false;
    DeliverLoopback();
    std::deque<CNetworkRecord>& queue = m_windows[nSlot].m_receive;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (IsGamePacket(*it, nFamily, nCode)) {
            data = std::move(it->m_data);
            queue.erase(it);
            return true;
        }
    }
    return false;
}

bool CNetwork::FetchMessage(const CString& strPlayer, uint8_t nFamily, uint8_t nCode, std::vector<uint8_t>& data)
{
    return TakeGamePacket(FindPlayerSlotByName(strPlayer, true), nFamily, nCode, data);
}

bool CNetwork::PeekMessage(const CString& strPlayer, uint8_t nFamily, uint8_t nCode) const
{
    if (!m_bSessionOpen)
        return false;
    const_cast<CNetwork*>(this)->DeliverLoopback();
    return FindGamePacket(FindPlayerSlotByName(strPlayer, true), nFamily, nCode) != nullptr;
}

bool CNetwork::FetchMessage(int32_t nPlayerId, uint8_t nFamily, uint8_t nCode, CPacket& packet)
{
    std::vector<uint8_t> data;
    if (!TakeGamePacket(FindPlayerSlot(nPlayerId, false), nFamily, nCode, data))
        return false;
    packet = CPacket::FromDatagram(nPlayerId, data.data(), uint32_t(data.size()), kSendReliable);
    return true;
}

bool CNetwork::PeekMessage(int32_t nPlayerId, uint8_t nFamily, uint8_t nCode) const
{
    if (!m_bSessionOpen)
        return false;
    const_cast<CNetwork*>(this)->DeliverLoopback();
    return FindGamePacket(FindPlayerSlot(nPlayerId, false), nFamily, nCode) != nullptr;
}

void CNetwork::FlushPlayerQueue(int32_t nPlayerId)
{
    const int32_t nSlot = FindPlayerSlot(nPlayerId, false);
    if (m_bSessionOpen && nSlot >= 0)
        FlushQueue(nSlot);
}

void CNetwork::FlushQueue(int32_t nSlot)
{
    CNetworkWindow& window = m_windows[nSlot];
    while (!window.m_send.empty() && m_slots[nSlot].m_nId != 0) {
        CNetworkRecord record = std::move(window.m_send.front());
        window.m_send.pop_front();
        if (nSlot == m_nLocalSlot) {
            // Handed over to the host, which is this machine.
            window.m_receive.push_back(std::move(record));
            continue;
        }
        m_dpWrapper.Send(m_nLocalPlayerId, m_slots[nSlot].m_nId, record.m_nFlags, record.m_data.data(),
                         uint32_t(record.m_data.size()));
        window.m_last = std::move(record);
        window.m_bHasLast = true;
    }
}

void CNetwork::ReceiveAll()
{
    std::vector<uint8_t> buffer(128);
    for (;;) {
        uint32_t nFrom = 0, nTo = 0, nSize = uint32_t(buffer.size());
        int32_t nResult = m_dpWrapper.Receive(nFrom, nTo, 0, buffer.data(), nSize);
        if (nResult == DPWrapper::kBufferSmall) {
            buffer.resize(nSize);
            nResult = m_dpWrapper.Receive(nFrom, nTo, 0, buffer.data(), nSize);
        }
        if (nResult != DPWrapper::kDone)
            return;
        const int32_t nSlot = nFrom == kSystemId ? -1 : FindPlayerSlot(int32_t(nFrom), false);
        if (nSlot < 0)
            continue;  // the transport's own notice, or a sender without a slot
        CNetworkRecord record;
        record.m_nFrom = m_slots[nSlot].m_nId;
        record.m_nTo = m_nLocalPlayerId;
        record.m_data.assign(buffer.begin(), buffer.begin() + nSize);
        m_windows[nSlot].m_receive.push_back(std::move(record));
    }
}

void CNetwork::Update()
{
    for (int i = 0; i < kEventsPerFrame && m_dpWrapper.Poll(); i++) {
    }
    if (!m_bSessionOpen) {
        m_bSessionOpen = m_dpWrapper.IsConnected();
        return;
    }
    for (int i = 0; i < kMaxPlayers; i++) {
        if (m_slots[i].m_nId != 0)
            FlushQueue(i);
    }
    ReceiveAll();
    UpdateSessionInfo(true);
}

#include "multiplayer/dpwrapper/DPTransportXmpp.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <thread>

#include "multiplayer/dpwrapper/DPXmppSession.h"
#include "resource/ResourceIndex.h"
#include "resource/ResourceSql.h"

DPTransportXmpp::DPTransportXmpp(SessionFactory factory, Clock clock) : m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return uint32_t(SDL_GetTicks()); };
    XmppLog::Configure("verbose tstamp file none debug", ResolveAliasPath("home:/jingle.log"));
    m_pSession = factory ? factory(*this) : std::make_unique<DPXmppSession>(*this);
    m_nNextRefresh = m_clock();
}

DPTransportXmpp::~DPTransportXmpp()
{
    // The worker goes first: nothing may reach the maps once they go.
    m_pSession.reset();
    m_events.clear();
    m_byStream.clear();
    m_byAddress.clear();
    m_connections.clear();
}

void DPTransportXmpp::Initialize(const char* pszName)
{
    std::string strPrefix(pszName != nullptr ? pszName : "");
    std::transform(strPrefix.begin(), strPrefix.end(), strPrefix.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strPrefix = strPrefix;
}

std::string DPTransportXmpp::GetPrefix()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strPrefix;
}

std::string DPTransportXmpp::GetNick()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strNick;
}

void DPTransportXmpp::Join(int32_t nSessionId, const char* pszNick)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strNick = pszNick != nullptr ? pszNick : "";
    }
    if (!m_bJoined) {
        if (!ResQuery("SELECT jid, password FROM mp_sessions SEARCH id ?1;", nSessionId))
            return;
        const std::string strJid = ResColumnText(0), strPassword = ResColumnText(1);
        ResEndQuery();
        m_nNickConflicts = 0;
        m_pSession->JoinRoom(strJid, GetNick(), strPassword);
    }
    m_bJoined = true;
    m_nSessionId = nSessionId;
}

void DPTransportXmpp::Host(int32_t nSessionId, const char* pszNick)
{
    m_nSessionId = nSessionId;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strNick = pszNick != nullptr ? pszNick : "";
    }
    if (!ResQuery("SELECT name, password, description FROM mp_sessions SEARCH id ?1;", nSessionId))
        return;
    const std::string strName = ResColumnText(0), strPassword = ResColumnText(1), strDescription = ResColumnText(2);
    ResEndQuery();
    m_pSession->CreateRoom(strName, strDescription, GetPrefix(), strPassword, GetNick());
}

void DPTransportXmpp::QuerySession(int32_t nSessionId)
{
    if (!ResQuery("SELECT jid FROM mp_sessions SEARCH id ?1", nSessionId))
        return;
    const std::string strJid = ResColumnText(0);
    ResEndQuery();
    m_pSession->QueryRoomInfo(strJid);
}

void DPTransportXmpp::SetOpen(bool bOpen)
{
    m_pSession->SetRoomOpen(bOpen);
}

void DPTransportXmpp::Disconnect()
{
    if (m_pSession != nullptr && !m_pSession->IsClosed()) {
        m_pSession->RequestDisconnect();
        // A server that never closes the stream may not hold the game
        // thread: past the wait the worker is stopped and the socket goes
        // with the client.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nDisconnectWait);
        while (!m_pSession->IsClosed() && std::chrono::steady_clock::now() < deadline) {
            m_pSession->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!m_pSession->IsClosed())
            SDL_Log("Chat service: no close from the server, the connection is dropped");
        m_pSession->Stop();
    }
    m_bConnected = false;
}

size_t DPTransportXmpp::GetQueuedEventCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events.size();
}

void DPTransportXmpp::QueueEvent(DPEvent event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(std::move(event));
}

DPConnectionJingle* DPTransportXmpp::OnTunnelOpened(std::shared_ptr<DPStream> pStream, const std::string& strPeer,
                                                    DPWorkerThread* pWorker)
{
    const DPStream* pKey = pStream.get();
    auto pConnection = std::make_unique<DPConnectionJingle>(std::move(pStream), strPeer, pWorker);
    DPConnectionJingle* pRaw = pConnection.get();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connections.push_back(std::move(pConnection));
    m_byStream[pKey] = pRaw;
    m_byAddress[strPeer] = pRaw;
    DPEvent event;
    event.m_nType = DPEVENT_OPEN;
    event.m_nChannel = DPCHANNEL_CONTROL;
    event.m_pConnection = pRaw;
    m_events.push_back(std::move(event));
    return pRaw;
}

DPConnectionJingle* DPTransportXmpp::FindConnection(const DPStream* pStream)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_byStream.find(pStream);
    return it != m_byStream.end() ? it->second : nullptr;
}

DPConnectionJingle* DPTransportXmpp::FindConnection(const std::string& strPeer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_byAddress.find(strPeer);
    return it != m_byAddress.end() ? it->second : nullptr;
}

void DPTransportXmpp::QueueRefusal(uint16_t nType)
{
    const uint8_t bytes[2] = {uint8_t(nType & 0xFF), uint8_t(nType >> 8)};
    DPEvent event;
    event.m_nType = DPEVENT_RECEIVE;
    event.m_nChannel = DPCHANNEL_CONTROL;
    event.m_pPacket = DPPacket::Create(bytes, sizeof bytes, DPPacket::kReliable);
    QueueEvent(std::move(event));
}

void DPTransportXmpp::OnMessage(uint32_t nId, std::unique_ptr<DPMessageData> pData)
{
    switch (nId) {
    case DPXMPP_MSG_ROOM_LISTED:
        if (auto* pListed = dynamic_cast<DPRoomListedData*>(pData.get()))
            OnRoomListed(*pListed);
        return;
    case DPXMPP_MSG_ROOM_INFO:
        if (auto* pInfo = dynamic_cast<DPRoomInfoData*>(pData.get()))
            OnRoomInfo(*pInfo);
        return;
    case DPXMPP_MSG_CLOSE_CONNECTION:
        if (auto* pClose = dynamic_cast<DPCloseConnectionData*>(pData.get()))
            CloseConnection(pClose->m_pConnection);
        return;
    case DPXMPP_MSG_OCCUPANT_COUNT:
        if (auto* pCount = dynamic_cast<DPOccupantCountData*>(pData.get()))
            ResExec("UPDATE mp_sessions SET players = ?2 SEARCH jid $1;", pCount->m_strJid.c_str(), pCount->m_nCount);
        return;
    case DPXMPP_MSG_NICK_CONFLICT:
        OnNickConflict();
        return;
    default:
        SDL_Log("Orphaned message: %d\n", int(nId));
        return;
    }
}

void DPTransportXmpp::OnRoomListed(const DPRoomListedData& data)
{
    ResExec("UPDATE OR INSERT INTO mp_sessions SET jid = $1, name = $2, type = ?3, updated_at = ?4 SEARCH jid $1;",
            data.m_strJid.c_str(), data.m_strName.c_str(), int32_t(2), int32_t(m_clock()));
}

void DPTransportXmpp::OnRoomInfo(const DPRoomInfoData& data)
{
    ResExec("UPDATE mp_sessions SET description = $2, players = ?3, flags = flags | ?4 SEARCH jid $1;",
            data.m_strJid.c_str(), data.m_strDescription.c_str(), data.m_nOccupants,
            int32_t(data.m_bPasswordProtected ? 2 : 0));
}

// The facade hears of the close; the object stays for it until the
// transport goes. A connection closed already is not reported twice.
void DPTransportXmpp::CloseConnection(DPConnectionJingle* pConnection)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find_if(m_byStream.begin(), m_byStream.end(),
                               [&](const auto& entry) { return entry.second == pConnection; });
        if (pConnection == nullptr || it == m_byStream.end())
            return;
        m_byStream.erase(it);
        auto byAddress = m_byAddress.find(pConnection->GetPeerAddress());
        if (byAddress != m_byAddress.end() && byAddress->second == pConnection)
            m_byAddress.erase(byAddress);
        DPEvent event;
        event.m_nType = DPEVENT_CLOSE;
        event.m_nChannel = DPCHANNEL_CONTROL;
        event.m_pConnection = pConnection;
        m_events.push_back(std::move(event));
    }
    pConnection->Disconnect();
}

void DPTransportXmpp::OnNickConflict()
{
    if (++m_nNickConflicts > kMaxNickRetries) {
        SDL_Log("Chat service: the nick is still taken after %d tries", kMaxNickRetries);
        QueueRefusal(9);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strNick += "1";
    }
    if (!ResQuery("SELECT jid, password FROM mp_sessions SEARCH id ?1;", int32_t(m_nSessionId)))
        return;
    const std::string strJid = ResColumnText(0), strPassword = ResColumnText(1);
    ResEndQuery();
    m_pSession->JoinRoom(strJid, GetNick(), strPassword);
}

void DPTransportXmpp::CollectPackets()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_byStream) {
        DPConnectionJingle* pConnection = entry.second;
        while (std::unique_ptr<DPPacket> pPacket = pConnection->TakeControl()) {
            DPEvent event;
            event.m_nType = DPEVENT_RECEIVE;
            event.m_nChannel = DPCHANNEL_CONTROL;
            event.m_pConnection = pConnection;
            event.m_pPacket = std::move(pPacket);
            m_events.push_back(std::move(event));
        }
        while (std::unique_ptr<DPPacket> pPacket = pConnection->TakeData()) {
            DPEvent event;
            event.m_nType = DPEVENT_RECEIVE;
            event.m_nChannel = DPCHANNEL_DATA;
            event.m_pConnection = pConnection;
            event.m_pPacket = std::move(pPacket);
            m_events.push_back(std::move(event));
        }
    }
}

void DPTransportXmpp::RefreshListing()
{
    const uint32_t nNow = m_clock();
    if (int32_t(nNow - m_nNextRefresh) < 0 || m_nSessionId != -1 || GetPrefix().empty())
        return;
    m_pSession->RequestRoomList();
    m_nNextRefresh = nNow + kListingInterval;
    ResExec("DELETE FROM mp_sessions WHERE updated_at < ?1", int32_t(nNow - kListingExpiry));
}

bool DPTransportXmpp::PollEvent(DPEvent& event)
{
    m_pSession->ProcessMessages();
    CollectPackets();
    bool bMore = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_events.empty()) {
            event = std::move(m_events.front());
            m_events.pop_front();
        } else {
            event = DPEvent();
        }
        bMore = !m_events.empty();
    }
    RefreshListing();
    return bMore;
}

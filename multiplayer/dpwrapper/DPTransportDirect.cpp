#include "multiplayer/dpwrapper/DPTransportDirect.h"

#include <SDL.h>
#include <enet/enet.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/Options.h"
#include "resource/ResourceSql.h"

namespace {

constexpr size_t kChannels = 2;

}  // namespace

uint16_t DPConnectionEnet::SessionPort()
{
    const int32_t nPort = ReadOptionInt("Multiplayer", "Port", 0);
    return nPort >= 1 && nPort <= 65535 ? uint16_t(nPort) : kDefaultPort;
}

void DPConnectionEnet::SplitAddress(const char* pszAddress, std::string& strHost, uint16_t& nPort)
{
    std::string strText(pszAddress != nullptr ? pszAddress : "");
    if (strText.size() > kAddressChars)
        strText.resize(kAddressChars);
    const size_t nColon = strText.find(':');
    if (nColon == std::string::npos) {
        strHost = strText;
        nPort = SessionPort();
        return;
    }
    strHost = strText.substr(0, nColon);
    // The leading decimal digits behind the colon, after blanks and a sign.
    nPort = uint16_t(atoi(strText.c_str() + nColon + 1));
}

void DPConnectionEnet::Connect(const char* pszAddress)
{
    std::string strHost;
    uint16_t nPort = 0;
    SplitAddress(pszAddress, strHost, nPort);
    ENetAddress address;
    if (m_pHost == nullptr || enet_address_set_host(&address, strHost.c_str()) != 0) {
        SDL_Log("Direct IP: the address %s does not resolve", strHost.c_str());
        return;
    }
    address.port = nPort;
    m_pPeer = enet_host_connect(m_pHost, &address, kChannels, 0);
}

void DPConnectionEnet::Send(std::unique_ptr<DPPacket> pPacket, uint8_t nChannel)
{
    if (m_pPeer == nullptr || pPacket == nullptr)
        return;
    const enet_uint32 nFlags = (pPacket->m_nFlags & DPPacket::kReliable) != 0 ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* pEnetPacket = enet_packet_create(pPacket->m_pData.get(), pPacket->m_nSize, nFlags);
    if (pEnetPacket == nullptr)
        return;
    if (enet_peer_send(m_pPeer, nChannel, pEnetPacket) != 0) {
        enet_packet_destroy(pEnetPacket);  // not taken by the peer
        return;
    }
    // Out now rather than at the next poll, a frame later.
    enet_host_flush(m_pHost);
}

std::unique_ptr<DPPacket> DPConnectionEnet::TakeData()
{
    if (m_received.empty())
        return nullptr;
    std::unique_ptr<DPPacket> pPacket = std::move(m_received.front());
    m_received.pop_front();
    return pPacket;
}

uint32_t DPConnectionEnet::NextDataSize()
{
    return m_received.empty() ? 0 : m_received.front()->m_nSize;
}

void DPConnectionEnet::DropData()
{
    if (!m_received.empty())
        m_received.pop_front();
}

void DPConnectionEnet::Disconnect()
{
    if (m_pPeer == nullptr)
        return;
    enet_peer_disconnect(m_pPeer, 0);
    m_pPeer = nullptr;
}

void DPConnectionEnet::GetAddress(char* pBuffer, uint32_t nSize)
{
    if (pBuffer == nullptr || nSize == 0)
        return;
    pBuffer[0] = '\0';
    if (m_pPeer != nullptr && enet_address_get_host_ip(&m_pPeer->address, pBuffer, nSize) != 0)
        pBuffer[0] = '\0';
}

DPTransportDirect::DPTransportDirect()
{
    if (enet_initialize() != 0)
        SDL_Log("Direct IP: ENet could not be initialised");
    ResExec("INSERT INTO mp_sessions (name) VALUES('direct');");
}

DPTransportDirect::~DPTransportDirect()
{
    Disconnect();
    m_closed.clear();
    m_live.clear();
    enet_deinitialize();
}

DPConnectionEnet* DPTransportDirect::MakeConnection(ENetPeer* pPeer)
{
    m_live.push_back(std::make_unique<DPConnectionEnet>(m_pHost, pPeer));
    return m_live.back().get();
}

void DPTransportDirect::Join(int32_t nSessionId, const char* pszNick)
{
    (void)pszNick;
    if (!ResQuery("SELECT name FROM mp_sessions SEARCH id ?1;", nSessionId))
        return;
    std::string strAddress = ResColumnText(0);
    ResEndQuery();
    DropConnections();
    DestroyHost();
    m_pHost = enet_host_create(nullptr, 1, kChannels, 0, 0);
    if (m_pHost == nullptr) {
        SDL_Log("Direct IP: no client host could be made");
        return;
    }
    m_pClient = MakeConnection(nullptr);
    m_pClient->Connect(strAddress.c_str());
}

void DPTransportDirect::Host(int32_t nSessionId, const char* pszNick)
{
    (void)pszNick;
    if (!ResQuery("SELECT port, max_players FROM mp_sessions SEARCH id ?1;", nSessionId))
        return;
    const int32_t nPort = ResColumnInt(0), nMaxPlayers = ResColumnInt(1);
    ResEndQuery();
    DropConnections();
    DestroyHost();
    m_bHosting = true;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = uint16_t(nPort);
    // ENet takes 1 to 4095 peers.
    const size_t nPeers = size_t(nMaxPlayers < 1 ? 1 : nMaxPlayers > 4095 ? 4095 : nMaxPlayers);
    m_pHost = enet_host_create(&address, nPeers, kChannels, 0, 0);
    if (m_pHost == nullptr)
        SDL_Log("Direct IP: the session cannot be hosted at port %d", int(nPort));
}

bool DPTransportDirect::IsConnected()
{
    return m_pClient != nullptr || m_pHost != nullptr;
}

void DPTransportDirect::ReclaimClosed()
{
    m_closed.clear();
}

// A closed connection outlives the event that reports it, then goes.
void DPTransportDirect::Retire(DPConnectionEnet* pConnection)
{
    for (auto it = m_live.begin(); it != m_live.end(); ++it) {
        if (it->get() == pConnection) {
            m_closed.push_back(std::move(*it));
            m_live.erase(it);
            break;
        }
    }
    if (pConnection == m_pClient)
        m_pClient = nullptr;
}

bool DPTransportDirect::PollEvent(DPEvent& event)
{
    // Connections closed in an earlier poll have been seen by the facade.
    ReclaimClosed();
    if (m_pHost == nullptr)
        return false;
    ENetEvent enetEvent;
    const int nResult = enet_host_service(m_pHost, &enetEvent, 0);
    if (nResult <= 0) {
        event.m_nType = DPEVENT_NONE;
        return false;
    }
    auto found = m_peers.find(enetEvent.peer);
    event.m_pConnection = found != m_peers.end() ? found->second : nullptr;
    event.m_nChannel = enetEvent.channelID;
    switch (enetEvent.type) {
    case ENET_EVENT_TYPE_CONNECT:
        event.m_nType = DPEVENT_OPEN;
        if (!m_bHosting) {
            if (m_pClient == nullptr)
                m_pClient = MakeConnection(enetEvent.peer);
            m_peers[enetEvent.peer] = m_pClient;
            event.m_pConnection = m_pClient;
        } else if (m_bOpen) {
            DPConnectionEnet* pConnection = MakeConnection(enetEvent.peer);
            m_peers[enetEvent.peer] = pConnection;
            event.m_pConnection = pConnection;
        } else {
            enet_peer_disconnect(enetEvent.peer, 0);
            event.m_pConnection = nullptr;
        }
        event.m_nChannel = DPCHANNEL_CONTROL;
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        event.m_nType = DPEVENT_CLOSE;
        event.m_nChannel = DPCHANNEL_CONTROL;
        if (found != m_peers.end()) {
            found->second->Disconnect();
            Retire(found->second);
            m_peers.erase(found);
        }
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        event.m_nType = DPEVENT_RECEIVE;
        break;
    default:
        event.m_nType = DPEVENT_NONE;
        break;
    }
    if (enetEvent.packet != nullptr) {
        const ENetPacket* pPacket = enetEvent.packet;
        if (pPacket->dataLength <= UINT32_MAX)
            event.m_pPacket = DPPacket::Create(pPacket->data, uint32_t(pPacket->dataLength), pPacket->flags);
        enet_packet_destroy(enetEvent.packet);
    }
    return true;
}

void DPTransportDirect::DestroyHost()
{
    if (m_pHost != nullptr)
        enet_host_destroy(m_pHost);
    m_pHost = nullptr;
}

// Every link is closed and its object kept until the next poll: the
// facade may still hold it.
void DPTransportDirect::DropConnections()
{
    if (m_pClient != nullptr)
        m_pClient->Disconnect();
    for (auto& entry : m_peers)
        entry.second->Disconnect();
    m_peers.clear();
    m_pClient = nullptr;
    for (auto& pConnection : m_live)
        m_closed.push_back(std::move(pConnection));
    m_live.clear();
}

void DPTransportDirect::Disconnect()
{
    DropConnections();
    if (m_pHost != nullptr) {
        // Packets that arrive meanwhile are thrown away; a peer that keeps
        // sending cannot hold the drain longer than kDrainCalls seconds.
        ENetEvent enetEvent;
        for (int i = 0; i < kDrainCalls && enet_host_service(m_pHost, &enetEvent, 1000) > 0; i++) {
            if (enetEvent.packet != nullptr)
                enet_packet_destroy(enetEvent.packet);
        }
    }
    DestroyHost();
    m_bHosting = false;
}

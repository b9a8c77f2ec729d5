#pragma once

// The direct-IP transport: ENet reliable UDP, two channels per connection
// (0 data, 1 control), no bandwidth limits. A client host has one peer; a
// hosting host is bound to any local address at its row's `port` with room
// for the row's `max_players` peers. An address without a port connects to
// SessionPort(), the port that CNetwork stores in a hosted session's row.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "multiplayer/dpwrapper/DPTransport.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

class DPConnectionEnet : public DPConnection {
public:
    static constexpr uint16_t kDefaultPort = 47630;
    static constexpr size_t kAddressChars = 127;
    // The port sessions are hosted at and addresses without one reach: the
    // "Multiplayer" "Port" option when it names one (1-65535), else
    // kDefaultPort. Machines that share a host, test runs among them, keep
    // apart by it.
    static uint16_t SessionPort();

    DPConnectionEnet(ENetHost* pHost, ENetPeer* pPeer = nullptr) : m_pHost(pHost), m_pPeer(pPeer) {}

    void Send(std::unique_ptr<DPPacket> pPacket, uint8_t nChannel) override;
    std::unique_ptr<DPPacket> TakeData() override;
    uint32_t NextDataSize() override;
    void Disconnect() override;
    void GetAddress(char* pBuffer, uint32_t nSize) override;
    ~DPConnectionEnet() override = default;
    // Connects to "host" or "host:port" (the first 127 characters count);
    // a host that does not resolve connects nowhere.
    virtual void Connect(const char* pszAddress);
    // Removes the oldest queued data packet.
    virtual void DropData();

    ENetPeer* GetPeer() const { return m_pPeer; }
    // What Connect makes of an address: the host text and the port.
    static void SplitAddress(const char* pszAddress, std::string& strHost, uint16_t& nPort);

private:
    ENetHost* m_pHost = nullptr;                       // the host it connects through, not owned
    ENetPeer* m_pPeer = nullptr;                       // null before Connect and after Disconnect
    std::deque<std::unique_ptr<DPPacket>> m_received;  // stays empty: packets arrive as events
};

class DPTransportDirect : public DPTransport {
public:
    DPTransportDirect();
    ~DPTransportDirect() override;
    DPTransportDirect(const DPTransportDirect&) = delete;
    DPTransportDirect& operator=(const DPTransportDirect&) = delete;

    void Join(int32_t nSessionId, const char* pszNick) override;
    bool IsConnected() override;
    void Host(int32_t nSessionId, const char* pszNick) override;
    bool PollEvent(DPEvent& event) override;
    void Disconnect() override;
    void QuerySession(int32_t nSessionId) override { (void)nSessionId; }
    void SetOpen(bool bOpen) override { m_bOpen = bOpen; }
    void Initialize(const char* pszName) override { (void)pszName; }
    bool IsSignedIn() override { return true; }

    bool IsOpen() const { return m_bOpen; }
    ENetHost* GetHost() const { return m_pHost; }
    size_t GetPeerCount() const { return m_peers.size(); }

    // Disconnect services the host at most this often, a second each.
    static constexpr int kDrainCalls = 3;

private:
    DPConnectionEnet* MakeConnection(ENetPeer* pPeer);
    void DestroyHost();
    void DropConnections();
    void ReclaimClosed();
    void Retire(DPConnectionEnet* pConnection);

    std::map<ENetPeer*, DPConnectionEnet*> m_peers;          // a host's connections, a client's one
    DPConnectionEnet* m_pClient = nullptr;                   // a client's connection to the host
    bool m_bHosting = false;                                 // this transport hosts
    ENetHost* m_pHost = nullptr;                             // the ENet host, owned
    bool m_bOpen = true;                                     // a host takes new peers
    std::vector<std::unique_ptr<DPConnectionEnet>> m_live;   // every connection object, owned
    std::vector<std::unique_ptr<DPConnectionEnet>> m_closed; // closed ones, freed at the next poll
};

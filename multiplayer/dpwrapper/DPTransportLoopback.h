#pragma once

// The in-process transport: no sockets. Its far side is a packet queue
// (multiplayer/PacketQueue.h) that stands in for the other machines: what
// they send waits there and each poll delivers one datagram of it as a
// data packet from its player to the local one, on that player's own
// connection. What this machine sends reaches a connection per remote
// player, which keeps it on the wire record (the last kWireRecords data
// packets, oldest first) for whoever looks.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "multiplayer/dpwrapper/DPTransport.h"

class CPacketQueue;
class DPTransportLoopback;

class DPConnectionLoopback : public DPConnection {
public:
    DPConnectionLoopback(DPTransportLoopback& transport, uint32_t nPlayerId)
        : m_transport(transport), m_nPlayerId(nPlayerId) {}

    void Send(std::unique_ptr<DPPacket> pPacket, uint8_t nChannel) override;
    std::unique_ptr<DPPacket> TakeData() override { return nullptr; }
    uint32_t NextDataSize() override { return 0; }
    void Disconnect() override { m_bLinked = false; }
    void GetAddress(char* pBuffer, uint32_t nSize) override;
    ~DPConnectionLoopback() override = default;

    uint32_t GetPlayerId() const { return m_nPlayerId; }

private:
    DPTransportLoopback& m_transport;  // owns this connection
    uint32_t m_nPlayerId;              // the remote player behind it
    bool m_bLinked = true;             // false after Disconnect: nothing more is sent
};

// One data packet as it left this machine.
struct DPWireRecord {
    uint32_t m_nFrom = 0;            // the data packet's from
    uint32_t m_nTo = 0;              // its to
    uint32_t m_nFlags = 0;           // the send flags it carried
    std::vector<uint8_t> m_payload;  // the game's datagram
};

class DPTransportLoopback : public DPTransport {
public:
    static constexpr size_t kWireRecords = 4096;

    // The far side is the caller's queue, which must outlive the transport.
    DPTransportLoopback(CPacketQueue& peers, uint32_t nLocalId) : m_peers(peers), m_nLocalId(nLocalId) {}
    DPTransportLoopback(const DPTransportLoopback&) = delete;
    DPTransportLoopback& operator=(const DPTransportLoopback&) = delete;

    void Join(int32_t nSessionId, const char* pszNick) override { (void)nSessionId, (void)pszNick; }
    bool IsConnected() override { return m_bConnected; }
    void Host(int32_t nSessionId, const char* pszNick) override { (void)nSessionId, (void)pszNick; }
    bool PollEvent(DPEvent& event) override;
    void Disconnect() override;
    void QuerySession(int32_t nSessionId) override { (void)nSessionId; }
    void SetOpen(bool bOpen) override { (void)bOpen; }
    void Initialize(const char* pszName) override { (void)pszName; }
    bool IsSignedIn() override { return true; }
    ~DPTransportLoopback() override = default;

    // The connection of a remote player, made on first use; it lives as
    // long as the transport.
    DPConnectionLoopback* ConnectionOf(uint32_t nPlayerId);
    const std::deque<DPWireRecord>& GetWire() const { return m_wire; }
    void Carry(const DPPacket& packet);

private:
    CPacketQueue& m_peers;                                           // the other machines
    uint32_t m_nLocalId;                                             // this machine's player
    bool m_bConnected = true;                                        // until Disconnect
    std::map<uint32_t, std::unique_ptr<DPConnectionLoopback>> m_connections;  // by remote player id
    std::deque<DPWireRecord> m_wire;                                 // what left, oldest first
};

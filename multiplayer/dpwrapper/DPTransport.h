#pragma once

// The two abstract classes through which the multiplayer facade reaches the
// other peers: a transport (one per service provider) that hosts or joins a
// session and reports connection events, and a connection (one per remote
// peer) that sends packets on two channels, 0 data and 1 control. The
// virtual operations keep their declaration order.
//
// A connection object is made by its transport and stays valid while the
// transport lives; closing the link never destroys it.

#include <cstdint>
#include <memory>

#include "multiplayer/dpwrapper/DPPacket.h"

class DPTransport {
public:
    // Starts joining the session of that mp_sessions row.
    virtual void Join(int32_t nSessionId, const char* pszNick) = 0;
    // The transport stands in a session, joined or hosting.
    virtual bool IsConnected() = 0;
    // Starts hosting the session of that row.
    virtual void Host(int32_t nSessionId, const char* pszNick) = 0;
    // Fills at most one event (type DPEVENT_NONE when none); true when the
    // transport has more to report.
    virtual bool PollEvent(DPEvent& event) = 0;
    // Leaves the session and drops every connection.
    virtual void Disconnect() = 0;
    // Fetches the details of a listed session.
    virtual void QuerySession(int32_t nSessionId) = 0;
    // Whether new peers may join.
    virtual void SetOpen(bool bOpen) = 0;
    // Takes the session-name prefix.
    virtual void Initialize(const char* pszName) = 0;
    // Ready to list and host sessions.
    virtual bool IsSignedIn() = 0;
    virtual ~DPTransport() = default;
    // Whether Host knows at once that it stands: a direct-IP host has its
    // port open or not when Host returns, a chat-service room is made later.
    virtual bool HostStandsAtOnce() { return true; }
};

class DPConnection {
public:
    // Sends (or queues) the packet on channel 0 or 1 and takes it.
    virtual void Send(std::unique_ptr<DPPacket> pPacket, uint8_t nChannel) = 0;
    // The oldest received data packet of this connection, null when none.
    virtual std::unique_ptr<DPPacket> TakeData() = 0;
    // The size of that packet, 0 when none.
    virtual uint32_t NextDataSize() = 0;
    // Closes the link to the peer.
    virtual void Disconnect() = 0;
    // The peer's address as text, at most nSize bytes with the terminator.
    virtual void GetAddress(char* pBuffer, uint32_t nSize) = 0;
    virtual ~DPConnection() = default;
};

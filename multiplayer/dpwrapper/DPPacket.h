#pragma once

// The two records that the multiplayer facade and every transport share: a
// packet buffer and what a transport's poll reports.
//
// Ownership: packets move by std::unique_ptr. A connection's Send takes the
// packet handed to it, the facade's receive queue owns queued data packets,
// and the receiver of an event owns the event's packet.

#include <cstdint>
#include <memory>

class DPConnection;

struct DPPacket {
    uint32_t m_nFlags = 0;                // 0x200: reliable, ordered; other bits carried along
    std::unique_ptr<uint8_t[]> m_pData;   // m_nSize bytes, allocated with the packet
    uint32_t m_nSize = 0;                 // length in bytes, what a transport sends
    uint32_t m_nFilled = 0;               // bytes written so far by Append

    static constexpr uint32_t kReliable = 0x200;

    // A packet of nSize bytes: a copy of pBytes (filled = size), or an
    // unwritten block when pBytes is null (filled = 0). Null when the block
    // cannot be allocated.
    static std::unique_ptr<DPPacket> Create(const void* pBytes, uint32_t nSize, uint32_t nFlags);
    // Copies n bytes behind what is filled; false when they would not fit.
    bool Append(const void* pBytes, uint32_t n);
    bool IsComplete() const { return m_nFilled == m_nSize; }
};

// Event types, numbered as ENet numbers its own.
enum : uint32_t {
    DPEVENT_NONE = 0,
    DPEVENT_OPEN = 1,
    DPEVENT_CLOSE = 2,
    DPEVENT_RECEIVE = 3,
};

// Channels of a connection.
enum : uint8_t {
    DPCHANNEL_DATA = 0,
    DPCHANNEL_CONTROL = 1,
};

struct DPEvent {
    uint32_t m_nType = DPEVENT_NONE;        // DPEVENT_*
    DPConnection* m_pConnection = nullptr;  // the connection concerned; null for a packet the transport made up
    uint8_t m_nChannel = DPCHANNEL_CONTROL; // DPCHANNEL_*; open and close events carry the control channel
    std::unique_ptr<DPPacket> m_pPacket;    // the received packet (receive events only)
};

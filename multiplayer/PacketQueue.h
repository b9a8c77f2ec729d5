#pragma once

// The packets of a session as this machine sees them: what it sends, kept
// in order until the transport takes them, and what arrived, waiting for
// the packet exchange. Until a transport exists the queue is the session's
// whole wire: tests read what one machine sent and inject what its peers
// would have sent, so that one machine, host or client, runs alone.
//
// A packet on the wire: 0xFF, the two code letters, then the payload.

#include <cstdint>
#include <deque>
#include <vector>

struct CPacket {
    int32_t m_nPlayerId = 0;         // receiver of an outgoing packet (0: every player), sender of an incoming one
    uint8_t m_nCode1 = 0;            // first code letter
    uint8_t m_nCode2 = 0;            // second code letter
    std::vector<uint8_t> m_payload;  // the bytes after the 3-byte head
    uint32_t m_nFlags = 0x200;       // send flags of an outgoing packet
};

class CPacketQueue {
public:
    // What stands in for the other machines of an in-process session: it
    // sees each packet sent and may inject their answers. Null: no answers.
    using CPeer = void (*)(CPacketQueue& queue, const CPacket& sent);

    void Send(int32_t nToPlayer, uint8_t nCode1, uint8_t nCode2, std::vector<uint8_t> payload,
              uint32_t nFlags = 0x200)
    {
        m_outgoing.push_back({nToPlayer, nCode1, nCode2, std::move(payload), nFlags});
        if (m_pfnPeer != nullptr)
            m_pfnPeer(*this, m_outgoing.back());
    }
    void SetPeer(CPeer pfnPeer) { m_pfnPeer = pfnPeer; }
    void Inject(int32_t nFromPlayer, uint8_t nCode1, uint8_t nCode2, std::vector<uint8_t> payload)
    {
        m_incoming.push_back({nFromPlayer, nCode1, nCode2, std::move(payload), 0x200});
    }
    // The oldest arrived packet; false when none waits.
    bool Receive(CPacket& packet)
    {
        if (m_incoming.empty())
            return false;
        packet = std::move(m_incoming.front());
        m_incoming.pop_front();
        return true;
    }
    bool HasReceived() const { return !m_incoming.empty(); }
    // The oldest arrived packet of that player with that code, wherever it
    // stands in the queue (a waiting request takes its answer so); false
    // when none waits.
    bool Fetch(int32_t nFromPlayer, uint8_t nCode1, uint8_t nCode2, CPacket& packet)
    {
        for (auto it = m_incoming.begin(); it != m_incoming.end(); ++it) {
            if (it->m_nPlayerId == nFromPlayer && it->m_nCode1 == nCode1 && it->m_nCode2 == nCode2) {
                packet = std::move(*it);
                m_incoming.erase(it);
                return true;
            }
        }
        return false;
    }
    bool Peek(int32_t nFromPlayer, uint8_t nCode1, uint8_t nCode2) const
    {
        for (const CPacket& packet : m_incoming) {
            if (packet.m_nPlayerId == nFromPlayer && packet.m_nCode1 == nCode1 && packet.m_nCode2 == nCode2)
                return true;
        }
        return false;
    }
    const std::deque<CPacket>& GetSent() const { return m_outgoing; }
    int CountSent(uint8_t nCode1, uint8_t nCode2) const
    {
        int n = 0;
        for (const CPacket& packet : m_outgoing)
            n += packet.m_nCode1 == nCode1 && packet.m_nCode2 == nCode2 ? 1 : 0;
        return n;
    }
    void Clear()
    {
        m_outgoing.clear();
        m_incoming.clear();
    }

private:
    std::deque<CPacket> m_outgoing;  // sent, oldest first
    std::deque<CPacket> m_incoming;  // arrived, oldest first
    CPeer m_pfnPeer = nullptr;       // answers for the other machines; null none
};

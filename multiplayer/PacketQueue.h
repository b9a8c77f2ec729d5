#pragma once

// The far side of an in-process session: what this machine sent, as the
// sender addressed it (one record for a broadcast, player 0), and what its
// peers send, waiting for the loop-back transport to deliver it. Tests read
// the one and inject the other, so that one machine, host or client, runs
// alone against scripted peers; the datagrams themselves travel through
// the session's queues, the facade and the loop-back transport.
//
// A game packet: 0xFF, the two code letters, then the payload. Any other
// datagram (a chat line) is kept whole in m_payload with m_bRaw set.

#include <cstdint>
#include <deque>
#include <vector>

struct CPacket {
    int32_t m_nPlayerId = 0;         // receiver of an outgoing packet (0: every player), sender of an incoming one
    uint8_t m_nCode1 = 0;            // first code letter
    uint8_t m_nCode2 = 0;            // second code letter
    std::vector<uint8_t> m_payload;  // the bytes after the 3-byte head
    uint32_t m_nFlags = 0x200;       // send flags of an outgoing packet
    bool m_bRaw = false;             // no game-packet head: m_payload is the whole datagram

    // The datagram as it travels.
    std::vector<uint8_t> Datagram() const
    {
        if (m_bRaw)
            return m_payload;
        std::vector<uint8_t> data = {0xFF, m_nCode1, m_nCode2};
        data.insert(data.end(), m_payload.begin(), m_payload.end());
        return data;
    }
    // A datagram split into its head and payload; kept whole unless it is a
    // game packet.
    static CPacket FromDatagram(int32_t nPlayerId, const uint8_t* pData, uint32_t nSize, uint32_t nFlags)
    {
        CPacket packet;
        packet.m_nPlayerId = nPlayerId;
        packet.m_nFlags = nFlags;
        packet.m_bRaw = nSize < 3 || pData[0] != 0xFF;
        if (packet.m_bRaw) {
            packet.m_payload.assign(pData, pData + nSize);
            return packet;
        }
        packet.m_nCode1 = pData[1];
        packet.m_nCode2 = pData[2];
        packet.m_payload.assign(pData + 3, pData + nSize);
        return packet;
    }
};

class CPacketQueue {
public:
    // What stands in for the other machines of an in-process session: it
    // sees each packet sent and may inject their answers. Null: no answers.
    using CPeer = void (*)(CPacketQueue& queue, const CPacket& sent);

    void Send(int32_t nToPlayer, uint8_t nCode1, uint8_t nCode2, std::vector<uint8_t> payload,
              uint32_t nFlags = 0x200)
    {
        Record(CPacket{nToPlayer, nCode1, nCode2, std::move(payload), nFlags});
    }
    // A sent datagram as the sender addressed it (0: every player).
    void Record(CPacket packet)
    {
        m_outgoing.push_back(std::move(packet));
        if (m_pfnPeer != nullptr)
            m_pfnPeer(*this, m_outgoing.back());
    }
    void SetPeer(CPeer pfnPeer) { m_pfnPeer = pfnPeer; }
    void Inject(int32_t nFromPlayer, uint8_t nCode1, uint8_t nCode2, std::vector<uint8_t> payload)
    {
        m_incoming.push_back({nFromPlayer, nCode1, nCode2, std::move(payload), 0x200});
    }
    // A datagram of any kind from that player (a chat line, a short or
    // malformed packet), delivered as it stands.
    void InjectRaw(int32_t nFromPlayer, std::vector<uint8_t> data)
    {
        CPacket packet;
        packet.m_nPlayerId = nFromPlayer;
        packet.m_payload = std::move(data);
        packet.m_bRaw = true;
        m_incoming.push_back(std::move(packet));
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
    const std::deque<CPacket>& GetSent() const { return m_outgoing; }
    int CountSent(uint8_t nCode1, uint8_t nCode2) const
    {
        int n = 0;
        for (const CPacket& packet : m_outgoing)
            n += !packet.m_bRaw && packet.m_nCode1 == nCode1 && packet.m_nCode2 == nCode2 ? 1 : 0;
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

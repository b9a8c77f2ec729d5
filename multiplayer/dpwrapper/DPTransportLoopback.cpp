#include "multiplayer/dpwrapper/DPTransportLoopback.h"

#include <cstdio>

#include "foundation/ByteOrder.h"
#include "multiplayer/PacketQueue.h"
#include "multiplayer/dpwrapper/DPWrapper.h"

void DPConnectionLoopback::Send(std::unique_ptr<DPPacket> pPacket, uint8_t nChannel)
{
    // Control packets have nobody to answer them: the session is made up
    // by the one who opened it.
    if (m_bLinked && pPacket != nullptr && nChannel == DPCHANNEL_DATA)
        m_transport.Carry(*pPacket);
}

void DPConnectionLoopback::GetAddress(char* pBuffer, uint32_t nSize)
{
    if (nSize > 0)
        snprintf(pBuffer, nSize, "127.0.0.1");
}

void DPTransportLoopback::Carry(const DPPacket& packet)
{
    if (packet.m_nSize < DPWrapper::kDataHeader)
        return;
    DPWireRecord record;
    record.m_nFrom = ReadLE32(packet.m_pData.get());
    record.m_nTo = ReadLE32(packet.m_pData.get() + 4);
    record.m_nFlags = packet.m_nFlags;
    record.m_payload.assign(packet.m_pData.get() + DPWrapper::kDataHeader, packet.m_pData.get() + packet.m_nSize);
    if (m_wire.size() >= kWireRecords)
        m_wire.pop_front();
    m_wire.push_back(std::move(record));
}

DPConnectionLoopback* DPTransportLoopback::ConnectionOf(uint32_t nPlayerId)
{
    std::unique_ptr<DPConnectionLoopback>& pConnection = m_connections[nPlayerId];
    if (pConnection == nullptr)
        pConnection = std::make_unique<DPConnectionLoopback>(*this, nPlayerId);
    return pConnection.get();
}

bool DPTransportLoopback::PollEvent(DPEvent& event)
{
    CPacket packet;
    if (!m_bConnected || !m_peers.Receive(packet))
        return false;
    const std::vector<uint8_t> data = packet.Datagram();
    event.m_pPacket = DPPacket::Create(nullptr, uint32_t(data.size()) + DPWrapper::kDataHeader, DPPacket::kReliable);
    if (event.m_pPacket == nullptr)
        return m_peers.HasReceived();
    uint8_t header[DPWrapper::kDataHeader];
    WriteLE32(header, uint32_t(packet.m_nPlayerId));
    WriteLE32(header + 4, m_nLocalId);
    event.m_pPacket->Append(header, sizeof header);
    event.m_pPacket->Append(data.data(), uint32_t(data.size()));
    event.m_nType = DPEVENT_RECEIVE;
    event.m_nChannel = DPCHANNEL_DATA;
    // A sender that has no connection is nobody's: the facade drops it.
    auto it = m_connections.find(uint32_t(packet.m_nPlayerId));
    event.m_pConnection = it != m_connections.end() ? it->second.get() : nullptr;
    return m_peers.HasReceived();
}

void DPTransportLoopback::Disconnect()
{
    m_bConnected = false;
    for (auto& [nId, pConnection] : m_connections)
        pConnection->Disconnect();
}

#pragma once

// Tunnels of the test's own for the chat-service connection: a scripted
// stream that hands out chosen pieces and takes a chosen number of bytes,
// and a stream handler that keeps its connections by stream.

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "multiplayer/dpwrapper/DPConnectionJingle.h"
#include "multiplayer/dpwrapper/DPStream.h"
#include "multiplayer/dpwrapper/DPWorkerThread.h"

using StreamBytes = std::vector<uint8_t>;

// Reads give the queued pieces one at a time, then block; writes take at
// most the budget left, then block.
class CScriptedStream : public DPStream {
public:
    std::deque<StreamBytes> m_pieces;
    StreamBytes m_written;
    size_t m_nBudget = SIZE_MAX;
    bool m_bFail = false;
    bool m_bClosed = false;

    DPStreamResult Read(void* pBuffer, size_t nSize, size_t& nRead) override
    {
        if (m_pieces.empty())
            return DPStreamResult::kBlock;
        StreamBytes& piece = m_pieces.front();
        nRead = std::min(nSize, piece.size());
        std::memcpy(pBuffer, piece.data(), nRead);
        piece.erase(piece.begin(), piece.begin() + ptrdiff_t(nRead));
        if (piece.empty())
            m_pieces.pop_front();
        return DPStreamResult::kSuccess;
    }
    DPStreamResult Write(const void* pBytes, size_t nSize, size_t& nWritten) override
    {
        if (m_bFail)
            return DPStreamResult::kError;
        nWritten = std::min(nSize, m_nBudget);
        if (nWritten == 0)
            return DPStreamResult::kBlock;
        m_nBudget -= nWritten;
        const uint8_t* p = static_cast<const uint8_t*>(pBytes);
        m_written.insert(m_written.end(), p, p + nWritten);
        return DPStreamResult::kSuccess;
    }
    void Close() override { m_bClosed = true; }
};

class CTestStreamHandler : public DPStreamHandler {
public:
    explicit CTestStreamHandler(DPWorkerThread* pWorker = nullptr) : m_pWorker(pWorker) {}

    DPConnectionJingle* Connection(const std::shared_ptr<DPStream>& pStream)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_connections.find(pStream.get());
        return it == m_connections.end() ? nullptr : it->second.get();
    }
    std::vector<DPConnectionJingle*> Closed()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closed;
    }

protected:
    DPConnectionJingle* FindConnection(const std::shared_ptr<DPStream>& pStream) override { return Connection(pStream); }
    void OpenConnection(const std::shared_ptr<DPStream>& pStream) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connections[pStream.get()] = std::make_unique<DPConnectionJingle>(pStream, "peer@test/dpwrapper", m_pWorker);
    }
    void PostClose(DPConnectionJingle* pConnection) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed.push_back(pConnection);
    }

private:
    DPWorkerThread* m_pWorker;
    std::mutex m_mutex;
    std::map<const DPStream*, std::unique_ptr<DPConnectionJingle>> m_connections;
    std::vector<DPConnectionJingle*> m_closed;
};

// A frame as the stream carries it.
inline StreamBytes Frame(const StreamBytes& payload, uint8_t nChannel)
{
    const uint32_t n = uint32_t(payload.size());
    StreamBytes frame = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24), nChannel, 0, 0, 0};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

inline std::unique_ptr<DPPacket> StreamPacket(const StreamBytes& bytes)
{
    return DPPacket::Create(bytes.data(), uint32_t(bytes.size()), DPPacket::kReliable);
}

inline StreamBytes PacketBytes(const DPPacket& packet)
{
    return StreamBytes(packet.m_pData.get(), packet.m_pData.get() + packet.m_nSize);
}

// One end of a socket pair, run by its own worker: the idle step polls the
// socket and turns readiness into the stream's read and write events.
struct SSocketSide {
    DPWorkerThread m_worker;
    CTestStreamHandler m_handler{&m_worker};
    std::shared_ptr<DPSocketStream> m_pStream;
    std::atomic<DPConnectionJingle*> m_pConnection{nullptr};

    explicit SSocketSide(int nSocket) : m_pStream(std::make_shared<DPSocketStream>(nSocket))
    {
        m_pStream->SetEventHandler(&m_handler);
        m_worker.SetIdleStep([this](int nTimeoutMs) {
            pollfd pollers[2] = {{m_pStream->GetSocket(), POLLIN, 0}, {m_worker.GetWakeHandle(), POLLIN, 0}};
            if (m_handler.GetPendingSize(m_pStream.get()) > 0)
                pollers[0].events |= POLLOUT;
            if (poll(pollers, 2, nTimeoutMs) > 0) {
                uint32_t nEvents = 0;
                if ((pollers[0].revents & POLLIN) != 0)
                    nEvents |= DPSTREAM_READ;
                if ((pollers[0].revents & POLLOUT) != 0)
                    nEvents |= DPSTREAM_WRITE;
                if (nEvents != 0)
                    m_handler.OnStreamEvent(m_pStream, nEvents);
            }
        });
        m_worker.PostCall([this] {
            m_handler.OnStreamEvent(m_pStream, DPSTREAM_OPEN);
            m_pConnection = m_handler.Connection(m_pStream);
        });
        m_worker.Start();
        while (m_pConnection == nullptr)
            std::this_thread::yield();
    }
    ~SSocketSide() { m_worker.Stop(); }
};

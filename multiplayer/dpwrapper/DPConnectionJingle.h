#pragma once

// The connection of a chat-service tunnel: one reliable byte stream to one
// peer, cut into packets by a frame of its own. The stream lives on the
// XMPP worker thread while the facade sends and receives on the game
// thread, so packets cross in four queues (control and data, each way),
// each behind its own spin lock, held for one queue operation at a time
// and never two at once.
//
// Frame on the stream, both ways, little-endian:
//   offset  size  field
//   0       4     u32 payload length
//   4       1     u8 channel: 1 control, 0 data (any non-zero reads as control)
//   5       3     reserved, written as 0, not read
//   8       len   payload: one facade packet

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/dpwrapper/DPStream.h"
#include "multiplayer/dpwrapper/DPTransport.h"

class DPWorkerThread;

class DPConnectionJingle : public DPConnection {
public:
    static constexpr size_t kHeaderSize = 8;
    // A frame announcing more than this is taken for a broken peer: the
    // stream is closed rather than the block allocated.
    static constexpr uint32_t kMaxPayload = 16u * 1024 * 1024;

    DPConnectionJingle(std::shared_ptr<DPStream> pStream, std::string strPeer, DPWorkerThread* pWorker);
    ~DPConnectionJingle() override = default;

    // Game thread.
    void Send(std::unique_ptr<DPPacket> pPacket, uint8_t nChannel) override;
    std::unique_ptr<DPPacket> TakeData() override;
    uint32_t NextDataSize() override;
    void Disconnect() override;
    void GetAddress(char* pBuffer, uint32_t nSize) override;
    // The tunnel stands before its connection is made: nothing to do.
    virtual void Connect(const char* pszAddress) { (void)pszAddress; }
    // The oldest received control packet, for the transport's poll.
    std::unique_ptr<DPPacket> TakeControl();

    // Worker thread.
    void AddIncoming(std::unique_ptr<DPPacket> pPacket, uint8_t nChannel);
    std::unique_ptr<DPPacket> TakeOutgoing(uint8_t nChannel);

    // What reading the stream came to.
    enum class ReadEnd { kBlocked, kEnded, kOversized };
    // Reads and assembles frames until the stream stops answering success;
    // completed packets join the incoming queues.
    ReadEnd ReadFrom(DPStream& stream);

    const std::shared_ptr<DPStream>& GetStream() const { return m_pStream; }
    const std::string& GetPeerAddress() const { return m_strPeer; }
    uint32_t GetSentCount() const { return m_nSent; }
    uint32_t GetReceivedCount() const { return m_nReceived; }

private:
    struct Queue {
        SDL_SpinLock m_lock = 0;
        std::deque<std::unique_ptr<DPPacket>> m_packets;
    };
    static void Push(Queue& queue, std::unique_ptr<DPPacket> pPacket);
    static std::unique_ptr<DPPacket> Pop(Queue& queue);

    std::atomic<uint32_t> m_nSent{0};      // packets handed to Send, informational
    std::atomic<uint32_t> m_nReceived{0};  // packets completed from the stream, informational
    Queue m_outControl;
    Queue m_outData;
    Queue m_inControl;
    Queue m_inData;

    // Worker thread only: the frame being read.
    std::unique_ptr<DPPacket> m_pReading;
    uint8_t m_nReadingChannel = 0;
    uint8_t m_header[kHeaderSize] = {};
    size_t m_nHeaderRead = 0;

    std::shared_ptr<DPStream> m_pStream;
    std::string m_strPeer;
    DPWorkerThread* m_pWorker = nullptr;  // not owned; null runs stream work in place
};

// The worker side of every tunnel of a session: takes a stream's events
// (close, open, read, write, in that order) and keeps the bytes each stream
// did not accept yet, so that what goes out stays in the order written.
// What makes and closes connections is the transport's, reached through
// the three hooks.
class DPStreamHandler {
public:
    // Bytes waiting for one stream past this are taken for a peer that no
    // longer reads: the stream is closed.
    static constexpr size_t kMaxPending = 64u * 1024 * 1024;

    virtual ~DPStreamHandler() = default;

    void OnStreamEvent(const std::shared_ptr<DPStream>& pStream, uint32_t nEvents);
    // Bytes waiting for the stream, 0 when none.
    size_t GetPendingSize(const DPStream* pStream) const;
    // Forgets what waits for a stream that is gone.
    void ForgetStream(const DPStream* pStream) { m_pending.erase(pStream); }

protected:
    virtual DPConnectionJingle* FindConnection(const std::shared_ptr<DPStream>& pStream) = 0;
    virtual void OpenConnection(const std::shared_ptr<DPStream>& pStream) = 0;
    virtual void PostClose(DPConnectionJingle* pConnection) = 0;

private:
    struct Pending {
        std::vector<uint8_t> m_bytes;
        size_t m_nOffset = 0;  // what of m_bytes already went out
        size_t Size() const { return m_bytes.size() - m_nOffset; }
    };

    void WriteStream(const std::shared_ptr<DPStream>& pStream, DPConnectionJingle* pConnection);
    bool FlushPending(DPStream& stream);
    // Writes or queues behind what waits; false when the stream failed.
    bool WriteOrQueue(DPStream& stream, const uint8_t* pBytes, size_t nSize);
    void DropStream(const std::shared_ptr<DPStream>& pStream, DPConnectionJingle* pConnection, const char* pszWhy);

    std::map<const DPStream*, Pending> m_pending;
};

#pragma once

// A reliable, ordered byte stream between two peers: what a peer-to-peer
// tunnel of the chat service gives, and in tests one end of a socket pair.
// Reads and writes never block: a stream that cannot take or give bytes now
// answers kBlock and reports a read or write event when it can.
//
// A stream is touched only on the thread that runs its tunnel (the XMPP
// worker); others reach it by posting its events there.

#include <cstddef>
#include <cstdint>

class DPStreamHandler;

enum class DPStreamResult {
    kSuccess,      // some bytes moved
    kBlock,        // none now; an event follows when there are
    kEndOfStream,  // the peer closed its side
    kError,        // the stream is broken
};

// Event bits, in the order the handler takes them.
enum : uint32_t {
    DPSTREAM_OPEN = 1,
    DPSTREAM_READ = 2,
    DPSTREAM_WRITE = 4,
    DPSTREAM_CLOSE = 8,
};

class DPStream {
public:
    virtual ~DPStream() = default;
    // Up to nSize bytes into pBuffer; nRead is set on kSuccess.
    virtual DPStreamResult Read(void* pBuffer, size_t nSize, size_t& nRead) = 0;
    // Up to nSize bytes of pBytes; nWritten is set on kSuccess.
    virtual DPStreamResult Write(const void* pBytes, size_t nSize, size_t& nWritten) = 0;
    virtual void Close() = 0;

    // Where the stream's events go (not owned).
    void SetEventHandler(DPStreamHandler* pHandler) { m_pHandler = pHandler; }
    DPStreamHandler* GetEventHandler() const { return m_pHandler; }

private:
    DPStreamHandler* m_pHandler = nullptr;
};

// A stream over a connected, non-blocking socket (one end of a socket pair
// or a TCP connection). Owns the descriptor.
class DPSocketStream : public DPStream {
public:
    explicit DPSocketStream(int nSocket);
    ~DPSocketStream() override;
    DPSocketStream(const DPSocketStream&) = delete;
    DPSocketStream& operator=(const DPSocketStream&) = delete;

    DPStreamResult Read(void* pBuffer, size_t nSize, size_t& nRead) override;
    DPStreamResult Write(const void* pBytes, size_t nSize, size_t& nWritten) override;
    void Close() override;

    int GetSocket() const { return m_nSocket; }

private:
    int m_nSocket;
};

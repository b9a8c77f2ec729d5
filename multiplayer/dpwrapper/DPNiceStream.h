#pragma once

// A tunnel's stream: libnice's reliable (pseudo-TCP) stream over the path
// that ICE finds between two peers, direct, through the STUN server's
// reflexive address or through the TURN relay. The agent runs on the
// GLib context that the XMPP worker iterates, so every call and every
// event of a stream happens on the worker.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/dpwrapper/DPStream.h"

typedef struct _NiceAgent NiceAgent;
typedef struct _GMainContext GMainContext;

struct DPNiceSettings {
    std::string m_strStunServer;    // an address; empty for none
    uint16_t m_nStunPort = 3478;
    std::string m_strRelayServer;   // an address; empty for no relay
    uint16_t m_nRelayPort = 3478;
    std::string m_strRelayUser;
    std::string m_strRelayPassword;
    std::string m_strLocalAddress;  // empty: every local address
    bool m_bForceRelay = false;     // only relayed paths
};

class DPNiceStream : public DPStream, public std::enable_shared_from_this<DPNiceStream> {
public:
    // Received bytes waiting for Read past this are taken for a broken
    // peer: the stream closes.
    static constexpr size_t kMaxBuffered = 16u * 1024 * 1024;

    DPNiceStream(GMainContext* pContext, bool bControlling, const DPNiceSettings& settings);
    ~DPNiceStream() override;
    DPNiceStream(const DPNiceStream&) = delete;
    DPNiceStream& operator=(const DPNiceStream&) = delete;

    // Starts gathering the local candidates; false when the agent failed.
    bool Gather();
    // Once gathered: the credentials and the candidates as SDP lines.
    std::function<void()> SignalGathered;
    // Once the stream is closed, by either side or a failed path.
    std::function<void()> SignalClosed;
    void GetLocal(std::string& strUfrag, std::string& strPassword, std::vector<std::string>& candidates) const;
    // The peer's credentials and candidates; false when none of them parse.
    bool SetRemote(const std::string& strUfrag, const std::string& strPassword,
                   const std::vector<std::string>& candidates);

    DPStreamResult Read(void* pBuffer, size_t nSize, size_t& nRead) override;
    DPStreamResult Write(const void* pBytes, size_t nSize, size_t& nWritten) override;
    void Close() override;
    bool IsOpen() const { return m_bOpen; }

    // The library's reports.
    void OnGathered();
    void OnState(unsigned nState);
    void OnReceived(const char* pBytes, size_t nSize);
    void OnWritable();

private:
    void Report(uint32_t nEvents);

    NiceAgent* m_pAgent = nullptr;
    unsigned m_nStream = 0;
    std::deque<uint8_t> m_received;
    bool m_bOpen = false;
    bool m_bClosed = false;
    bool m_bGathered = false;
};

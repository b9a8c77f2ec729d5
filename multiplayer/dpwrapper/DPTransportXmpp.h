#pragma once

// The chat-service transport: every multiplayer session is a room of an
// XMPP multi-user-chat service. The lobby lists the rooms into mp_sessions,
// hosting creates and configures a room, joining enters one, and the game's
// traffic runs over a tunnel between joiner and host, one DPConnectionJingle
// per tunnel.
//
// Two threads meet here. The chat session (DPXmppSession) runs on the XMPP
// worker and fills the two connection maps and the event queue, all behind
// one lock; the game thread reads them in PollEvent and alone runs SQL, fed
// by the messages the session posts into its game-thread queue.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "multiplayer/dpwrapper/DPConnectionJingle.h"
#include "multiplayer/dpwrapper/DPTransport.h"
#include "multiplayer/dpwrapper/DPWorkerThread.h"

class DPTransportXmpp;

// What the transport asks of its chat session. The requests are taken on
// the game thread and carried out on the worker.
class DPChatSession {
public:
    virtual ~DPChatSession() = default;
    virtual void RequestRoomList() = 0;
    virtual void QueryRoomInfo(const std::string& strRoom) = 0;
    virtual void CreateRoom(const std::string& strName, const std::string& strDescription,
                            const std::string& strPrefix, const std::string& strPassword,
                            const std::string& strNick) = 0;
    virtual void SetRoomOpen(bool bOpen) = 0;
    virtual void JoinRoom(const std::string& strRoom, const std::string& strNick, const std::string& strPassword) = 0;
    // Asks the worker to log out.
    virtual void RequestDisconnect() = 0;
    // The client reported closed (or never came to be).
    virtual bool IsClosed() const = 0;
    // Ends the worker's loop and waits for it.
    virtual void Stop() = 0;
    // Runs the game-thread queue on the calling (game) thread.
    virtual void ProcessMessages() = 0;
};

// Messages of the game-thread queue, handled by the transport.
enum : uint32_t {
    DPXMPP_MSG_ROOM_LISTED = 0,
    DPXMPP_MSG_ROOM_INFO = 1,
    DPXMPP_MSG_CLOSE_CONNECTION = 2,
    DPXMPP_MSG_OCCUPANT_COUNT = 3,
    DPXMPP_MSG_NICK_CONFLICT = 4,
};

struct DPRoomListedData : DPMessageData {
    std::string m_strJid;
    std::string m_strName;
    int32_t m_nOccupants = 0;
};

struct DPRoomInfoData : DPMessageData {
    std::string m_strJid;
    std::string m_strDescription;
    int32_t m_nOccupants = 0;
    bool m_bPasswordProtected = false;
};

struct DPCloseConnectionData : DPMessageData {
    explicit DPCloseConnectionData(DPConnectionJingle* pConnection) : m_pConnection(pConnection) {}
    DPConnectionJingle* m_pConnection;
};

struct DPOccupantCountData : DPMessageData {
    std::string m_strJid;
    int32_t m_nCount = 0;
};

class DPTransportXmpp : public DPTransport, public DPMessageHandler {
public:
    using SessionFactory = std::function<std::unique_ptr<DPChatSession>(DPTransportXmpp&)>;
    using Clock = std::function<uint32_t()>;

    static constexpr uint32_t kListingInterval = 5000;  // ms between room listings
    static constexpr uint32_t kListingExpiry = 15000;   // ms a listed row lives unrefreshed
    // A nick conflict past this many ends the join with refusal 9: a service
    // that always answers 409 would grow the nick without end.
    static constexpr int kMaxNickRetries = 8;
    static constexpr uint32_t kDefaultDisconnectWait = 5000;  // ms

    // The real session (DPXmppSession) unless a factory gives another.
    explicit DPTransportXmpp(SessionFactory factory = {}, Clock clock = {});
    ~DPTransportXmpp() override;
    DPTransportXmpp(const DPTransportXmpp&) = delete;
    DPTransportXmpp& operator=(const DPTransportXmpp&) = delete;

    // DPTransport, game thread.
    void Join(int32_t nSessionId, const char* pszNick) override;
    bool IsConnected() override { return m_bConnected; }
    void Host(int32_t nSessionId, const char* pszNick) override;
    bool PollEvent(DPEvent& event) override;
    void Disconnect() override;
    void QuerySession(int32_t nSessionId) override;
    void SetOpen(bool bOpen) override;
    void Initialize(const char* pszName) override;
    bool IsSignedIn() override { return m_bSignedIn; }
    // The room is made by the worker after Host returns.
    bool HostStandsAtOnce() override { return false; }

    // The game-thread queue's messages.
    void OnMessage(uint32_t nId, std::unique_ptr<DPMessageData> pData) override;

    // Called by the session on the worker thread.
    DPConnectionJingle* OnTunnelOpened(std::shared_ptr<DPStream> pStream, const std::string& strPeer,
                                       DPWorkerThread* pWorker);
    DPConnectionJingle* FindConnection(const DPStream* pStream);
    DPConnectionJingle* FindConnection(const std::string& strPeer);
    // A made-up control packet of type 7, 8 or 9 (no connection).
    void QueueRefusal(uint16_t nType);
    // The client closed: the session is over for the facade.
    void OnSessionClosed() { m_bConnected = false; }
    void SetSignedIn(bool bSignedIn) { m_bSignedIn = bSignedIn; }
    void SetConnected(bool bConnected) { m_bConnected = bConnected; }
    std::string GetPrefix();
    std::string GetNick();
    int32_t GetSessionId() const { return m_nSessionId; }

    // How long Disconnect waits for the client to close.
    void SetDisconnectWait(uint32_t nMs) { m_nDisconnectWait = nMs; }
    DPChatSession* GetSession() { return m_pSession.get(); }
    size_t GetQueuedEventCount();

private:
    void OnRoomListed(const DPRoomListedData& data);
    void OnRoomInfo(const DPRoomInfoData& data);
    void CloseConnection(DPConnectionJingle* pConnection);
    void OnNickConflict();
    void QueueEvent(DPEvent event);
    void CollectPackets();
    void RefreshListing();

    std::unique_ptr<DPChatSession> m_pSession;
    Clock m_clock;

    std::mutex m_mutex;  // the two maps, the event queue, the nick and the prefix
    std::map<const DPStream*, DPConnectionJingle*> m_byStream;
    std::map<std::string, DPConnectionJingle*> m_byAddress;
    std::deque<DPEvent> m_events;
    std::vector<std::unique_ptr<DPConnectionJingle>> m_connections;  // every one made, until destruction
    std::string m_strNick;
    std::string m_strPrefix;

    std::atomic<int32_t> m_nSessionId{-1};
    std::atomic<bool> m_bConnected{false};
    std::atomic<bool> m_bSignedIn{false};
    bool m_bJoined = false;
    int m_nNickConflicts = 0;
    uint32_t m_nNextRefresh = 0;
    uint32_t m_nDisconnectWait = kDefaultDisconnectWait;
};

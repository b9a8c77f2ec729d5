#pragma once

// The XMPP side of the chat-service transport: the login, the lobby's rooms
// and the room's presences. It lives on the XMPP worker thread (XmppThread)
// and reports to the game thread through its game-thread queue and the
// transport's locked maps and events; it never runs SQL.
//
// Every room entry holds this peer's occupant address and the occupants it
// has seen. A host has no entry for its own room: its presences arrive as
// presences outside the rooms, where the host follows the occupants of its
// room so that it takes tunnels only from them.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "multiplayer/dpwrapper/DPNiceStream.h"
#include "multiplayer/dpwrapper/DPTransportXmpp.h"
#include "multiplayer/dpwrapper/XmppLobbyTasks.h"
#include "multiplayer/dpwrapper/XmppLog.h"
#include "multiplayer/dpwrapper/XmppLogin.h"

// Where the chat service is; options of section "Multiplayer".
struct DPChatEndpoints {
    std::string m_strDomain = "localhost";     // "Chat Domain": the XMPP domain, STUN and relay host
    std::string m_strRooms = "rooms.localhost";// "Chat Rooms": the multi-user-chat service
    std::string m_strServer;                   // "Chat Server": the address connected to, the domain when empty
    uint16_t m_nChatPort = 5222;               // "Chat Port"
    uint16_t m_nRelayPort = 3478;              // "Relay Port"; 0 for no STUN server and no relay
    std::string m_strRelayUser = "morvane";    // "Relay User", at the domain
    std::string m_strRelayPassword = "pravone";// "Relay Password"
    std::string m_strLocalAddress;             // "Chat Local Address": empty for every local address
    std::string m_strCaFile;                   // "Chat Certificate": a certificate trusted besides the system's
    bool m_bForceRelay = false;                // "Force Relay": tunnels only through the relay
    bool m_bLogin = true;                      // false: no login (the session's stanzas are only recorded)

    static DPChatEndpoints FromOptions();
};

// One room this peer is joining or has joined.
struct MucRoomEntry {
    struct Occupant {
        bool m_bAvailable = false;
        std::string m_strShow;
        std::string m_strStatus;
        int m_nPriority = 0;
    };
    int m_nState = 0;             // 0 until the own presence is confirmed
    std::string m_strRoom;        // the room's bare address
    std::string m_strOccupant;    // room + "/" + nick
    std::map<std::string, Occupant> m_occupants;  // by full address
};

class DPXmppSession : public DPChatSession, public DPStreamHandler {
public:
    explicit DPXmppSession(DPTransportXmpp& transport, DPChatEndpoints endpoints = DPChatEndpoints::FromOptions());
    ~DPXmppSession() override;
    DPXmppSession(const DPXmppSession&) = delete;
    DPXmppSession& operator=(const DPXmppSession&) = delete;

    // DPChatSession, game thread: the requests go to the worker.
    void RequestRoomList() override;
    void QueryRoomInfo(const std::string& strRoom) override;
    void CreateRoom(const std::string& strName, const std::string& strDescription, const std::string& strPrefix,
                    const std::string& strPassword, const std::string& strNick) override;
    void SetRoomOpen(bool bOpen) override;
    void JoinRoom(const std::string& strRoom, const std::string& strNick, const std::string& strPassword) override;
    void RequestDisconnect() override;
    bool IsClosed() const override { return m_nClientState == XMPP_STATE_CLOSED; }
    void Stop() override;
    void ProcessMessages() override { m_gameQueue.ProcessMessages(); }

    XmppThread& GetThread() { return m_thread; }
    XmppState GetClientState() const { return XmppState(m_nClientState.load()); }
    const DPChatEndpoints& GetEndpoints() const { return m_endpoints; }

    // Worker thread.
    void OnStateChange(XmppState state);
    // What the session does once the client is open (tests without a
    // login call it themselves).
    void SignOn();
    // Sorts one presence into the four reports; true when it was a room's.
    bool OnPresence(xmpp_stanza_t* pPresence);
    // A tunnel may come from that full address: an occupant of the room
    // hosted or joined.
    bool MayTunnelFrom(const std::string& strPeer) const;
    const std::map<std::string, MucRoomEntry>& GetRoomEntries() const { return m_rooms; }
    const std::string& GetOwnOccupant() const { return m_strRoom; }
    bool IsHosting() const { return m_bHosting; }
    // Takes one Jingle request; true when it was one.
    bool OnJingle(xmpp_stanza_t* pIq);
    size_t GetTunnelCount() const { return m_tunnels.size(); }

protected:
    // DPStreamHandler.
    DPConnectionJingle* FindConnection(const std::shared_ptr<DPStream>& pStream) override;
    void OpenConnection(const std::shared_ptr<DPStream>& pStream) override;
    void PostClose(DPConnectionJingle* pConnection) override;

private:
    void Login();
    void DoCreateRoom(const std::string& strName, const std::string& strDescription, const std::string& strPrefix,
                      const std::string& strPassword, const std::string& strNick);
    void DoJoinRoom(const std::string& strRoom, const std::string& strNick, const std::string& strPassword);
    void DoRequestRoomList();
    void DoQueryRoomInfo(const std::string& strRoom);
    void SendRoomConfiguration();
    void OnOutsidePresence(xmpp_stanza_t* pPresence, const std::string& strFrom, bool bAvailable);
    void OnOwnPresence(MucRoomEntry& entry, xmpp_stanza_t* pPresence, const char* pszType);
    void OnOccupantPresence(MucRoomEntry& entry, xmpp_stanza_t* pPresence, const std::string& strFrom,
                            bool bAvailable);
    void PostClose(const std::string& strPeer);
    void PostOccupantCount(const std::string& strRoom, size_t nCount);
    void OpenTunnel(const std::string& strPeer);
    bool HasTunnelTo(const std::string& strPeer) const;
    void DropFinishedTasks();
    struct Tunnel {
        std::shared_ptr<DPNiceStream> m_pStream;
        std::string m_strPeer;
        bool m_bInitiator = false;
    };
    DPNiceSettings NiceSettings() const;
    Tunnel* MakeTunnel(const std::string& strSid, const std::string& strPeer, bool bInitiator);
    void SendJingle(const std::string& strSid, const char* pszAction);
    void EndTunnel(const std::string& strSid, bool bTellPeer);
    void IterateGlib(int nTimeoutMs);

    DPTransportXmpp& m_transport;
    DPChatEndpoints m_endpoints;
    XmppThread m_thread;
    DPWorkerThread m_gameQueue;  // no thread: the game thread empties it
    std::atomic<int> m_nClientState{XMPP_STATE_NONE};

    // Worker thread only.
    std::unique_ptr<MucJoinTask> m_pPresenceOut;
    std::map<std::string, MucRoomEntry> m_rooms;     // by the room's bare address
    std::string m_strRoom;                           // own occupant address in the room made or joined
    std::string m_strRoomName;
    std::string m_strRoomDescription;
    std::string m_strRoomPassword;
    bool m_bOpen = true;
    bool m_bHosting = false;
    bool m_bSignedOn = false;
    std::map<std::string, std::string> m_hostedOccupants;  // a host's room: occupant -> real address (may be empty)
    GMainContext* m_pGlib = nullptr;                 // the tunnels' agents run on it, on the worker
    std::map<std::string, Tunnel> m_tunnels;         // by Jingle session id
    std::unique_ptr<MucRoomConfigTask> m_pPendingConfig;
    std::vector<std::unique_ptr<XmppTask>> m_tasks;  // tasks under way, dropped once done
};

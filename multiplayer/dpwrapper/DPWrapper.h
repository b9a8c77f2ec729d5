#pragma once

// The multiplayer facade: one set of operations over whichever transport
// carries the game (direct IP or the chat service). It picks the service
// provider, hosts or joins the session of an mp_sessions row, keeps the
// players (ids 1 to 6), sends and receives addressed data packets, and runs
// a small control protocol between the peers. The topology is a star: a
// client talks to the host only and the host relays data between clients.
// Game thread only; CNetwork owns it and polls it every frame.
//
// Wire formats (little-endian, no padding). Control packets travel on
// channel 1, always reliable; data packets on channel 0 with the sender's
// flags. Nothing else tells them apart.
//
// Control packet:
//   offset size field
//   0      2    u16 type, 1 to 9
//   2      n    payload by type:
//                 1 session metadata, 2 join request, 3 player record,
//                 4 player update: one 136-byte block
//                 5 player id, 6 accepted: u32 id
//                 7 refused (password), 8 refused (full), 9 refused (other):
//                 nothing
//               A type 2 without payload is a non-host's answer to a join
//               request.
// The block:
//   0      4    u32 id         (2: session id; 3: player id; 4: assigned id)
//   4      64   text 1, NUL-padded (2: session name; 3, 4: player name)
//   68     64   text 2, NUL-padded (2: password; 3: long name; 4: address)
//   132    4    u32 value      (1: player count; 3, 4: player flags)
//
// Data packet:
//   0      4    u32 from: the sender's player id
//   4      4    u32 to: the addressee's player id
//   8      n    payload: the game's datagram
//
// Checks on what peers send: a control packet shorter than its type's
// payload is dropped. A host takes only join requests and player updates
// from its clients, and drops data whose `from` is not the id of the player
// behind the sending connection; a client takes control packets only from
// the connection to its host.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "multiplayer/dpwrapper/DPPacket.h"

class DPConnection;
class DPTransport;

// One player known to this peer.
struct DPPlayer {
    static constexpr uint32_t kNameSize = 32;
    uint32_t m_nId = 0;                      // 1 to 6
    char m_szName[kNameSize] = {};           // at most 31 characters
    char m_szLongName[kNameSize] = {};       // carried by the protocol, read by nothing
    uint32_t m_nFlags = 0;                   // bit 0: the host's own player; the rest belong to CNetwork
    DPConnection* m_pConnection = nullptr;   // how the player is reached; null for the host's own player on the host
};

class DPWrapper {
public:
    // Result codes.
    static constexpr int32_t kDone = 1;
    static constexpr int32_t kBufferSmall = -2;
    static constexpr int32_t kFailed = -4;
    static constexpr int32_t kRefused = -5;
    static constexpr int32_t kWrongPassword = -7;
    static constexpr int32_t kPending = -8;
    static constexpr int32_t kNoPacket = -9;
    static constexpr int32_t kFull = -10;

    // Connection states of a client.
    enum EState : int32_t {
        STATE_IDLE = 0,
        STATE_LOST = 1,
        STATE_CONNECTING = 2,
        STATE_REQUESTED = 3,
        STATE_ACCEPTED = 4,
        STATE_REFUSED_PASSWORD = 5,
        STATE_REFUSED_FULL = 6,
        STATE_REFUSED = 7,
    };

    // Control packet types and sizes.
    static constexpr uint16_t kMetadata = 1, kJoinRequest = 2, kPlayerRecord = 3, kPlayerUpdate = 4,
                              kPlayerId = 5, kAccepted = 6, kRefusedPassword = 7, kRefusedFull = 8,
                              kRefusedOther = 9;
    static constexpr uint32_t kBlockSize = 136;
    static constexpr uint32_t kTextSize = 64;
    static constexpr uint32_t kDataHeader = 8;

    using ProviderCallback = void (*)(uint32_t nType, const char* pszName, const char* pszDescription,
                                      void* pContext);
    using PlayerCallback = void (*)(uint32_t nId, uint32_t nKind, const char* pszName, uint32_t nFlags,
                                    void* pContext);

    DPWrapper();
    ~DPWrapper();
    DPWrapper(const DPWrapper&) = delete;
    DPWrapper& operator=(const DPWrapper&) = delete;

    // Reports provider 1 (direct IP) and 2 (the chat service). Returns 0.
    int32_t EnumServiceProviders(ProviderCallback pfnCallback, void* pContext);
    // Makes the transport of that provider (1 direct IP, 2 the chat
    // service); the current one is disconnected and deleted. The current
    // backend again changes nothing.
    void SetBackend(int32_t nType);
    int32_t InitializeConnection(int32_t nSessionId, const char* pszName, uint32_t nFlags);
    // Hosts (flags 2) or joins the session; a join answers kPending until
    // the host's answer has arrived in the polls.
    int32_t Open(int32_t nSessionId, uint32_t nFlags, const char* pszNick);
    int32_t CreatePlayer(uint32_t& nId, const char* pszName, DPConnection* pConnection, uint32_t nFlags);
    int32_t DestroyPlayer(uint32_t nId);
    // Sends a data packet to the connection of player nTo. Returns 0.
    int32_t Send(uint32_t nFrom, uint32_t nTo, uint32_t nFlags, const void* pBytes, uint32_t nSize);
    // The oldest queued data packet's payload; kBufferSmall (rSize = what
    // is needed, the packet stays) or kNoPacket.
    int32_t Receive(uint32_t& nFrom, uint32_t& nTo, uint32_t nUnused, void* pBuffer, uint32_t& rSize);
    int32_t EnumPlayers(PlayerCallback pfnCallback, void* pContext);
    // Handles one transport event; true when there may be more.
    bool Poll();
    bool IsConnected();
    bool IsSignedIn();
    void QuerySession(int32_t nSessionId);
    void SetSessionFlags(int32_t nSessionId, uint32_t nFlags);
    void Close();
    void CloseSession() { Close(); }

    // One event as a transport reports it: the facade's reaction to it.
    void DispatchEvent(DPEvent& event);

    // The wait after a join request ends after the client time-out: the
    // clock in milliseconds and the time-out in seconds, read on each wait.
    void SetJoinClock(std::function<uint64_t()> clock, std::function<uint32_t()> timeoutSeconds);
    // Puts a transport of the caller's in place of the current one (the
    // facade owns it from now on); the backend is left as it is.
    void SetTransport(std::unique_ptr<DPTransport> pTransport);
    // Takes a session that its opener made up whole, without a handshake
    // (the in-process loop-back): this peer's player and whether it hosts;
    // then a record per player with the connection that reaches it (the
    // host's player, flags bit 0, becomes a client's host connection).
    void EnterSession(bool bHosting, uint32_t nLocalId);
    void EnterPlayer(uint32_t nId, uint32_t nFlags, DPConnection* pConnection);

    DPTransport* GetTransport() { return m_pTransport.get(); }
    int32_t GetBackend() const { return m_nBackend; }
    int32_t GetState() const { return m_nState; }
    bool IsHosting() const { return m_bHosting; }
    int32_t GetSessionId() const { return m_nSessionId; }
    int32_t GetLocalPlayerId() const { return m_nLocalPlayerId; }
    uint32_t GetAssignedId() const { return m_nAssignedId; }
    DPConnection* GetHostConnection() { return m_pHostConnection; }
    size_t GetPlayerCount() const { return m_players.size(); }
    const DPPlayer* FindPlayer(uint32_t nId) const;

private:
    void SendJoinRequest(DPConnection* pConnection);
    void SendPlayerList(DPConnection* pConnection);
    void SendSessionMetadata(DPConnection* pConnection);
    void SendControl(DPConnection* pConnection, uint16_t nType, const uint8_t* pPayload, uint32_t nSize);
    void SendBlock(DPConnection* pConnection, uint16_t nType, uint32_t nId, const char* pszText1,
                   const char* pszText2, uint32_t nValue);
    void SendU32(DPConnection* pConnection, uint16_t nType, uint32_t nValue);
    void HandleControlPacket(DPEvent& event);
    bool TakesControlFrom(const DPEvent& event, uint16_t nType) const;
    void OnSessionMetadata(const uint8_t* pBlock, DPConnection* pConnection);
    void OnJoinRequest(const uint8_t* pBlock, uint32_t nSize, DPConnection* pConnection);
    void OnPlayerRecord(const uint8_t* pBlock, DPConnection* pConnection);
    void OnPlayerUpdate(const uint8_t* pBlock, DPConnection* pConnection);
    void OnDataPacket(DPEvent& event);
    void OnClose(DPConnection* pConnection);
    DPPlayer* FindRecord(uint32_t nId);
    DPPlayer* FindPlayerOf(const DPConnection* pConnection);
    uint32_t FreePlayerId() const;
    void WritePlayerCount();
    void DropTransport();

    std::vector<std::unique_ptr<DPPlayer>> m_players;  // in order of creation
    std::deque<std::unique_ptr<DPPacket>> m_received;  // data packets for Receive, oldest first
    int32_t m_nSessionId = -1;                          // the mp_sessions row, -1 none
    std::unique_ptr<DPTransport> m_pTransport;          // the current transport, owned
    int32_t m_nBackend = 0;                             // 0 none, 1 direct IP, 2 the chat service
    DPConnection* m_pHostConnection = nullptr;          // a client's link to the host once metadata came
    DPConnection* m_pJoinConnection = nullptr;          // a client's link on which it asked to join
    int32_t m_nState = STATE_IDLE;                      // EState of a client; 0 on the host
    bool m_bHosting = false;                            // this peer hosts
    uint32_t m_nAssignedId = 0;                         // the id the host gave this client
    int32_t m_nLocalPlayerId = -1;                      // this peer's own player, -1 until created
    std::function<uint64_t()> m_clock;                  // milliseconds, for the join wait
    std::function<uint32_t()> m_timeoutSeconds;         // the join wait's limit in seconds
};

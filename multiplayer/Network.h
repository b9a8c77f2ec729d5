#pragma once

// The network session: the service provider, the session of an mp_sessions
// row that this machine hosts or joins, the local player and the six player
// slots (0 to 5) with their names, ids and visibility, and per slot the
// datagrams waiting to leave and those that arrived. Embedded in the
// application; it steps once per frame after the render step. It drives
// the multiplayer facade, which it owns.
//
// A session opened with OpenLocalSession runs on the in-process loop-back
// transport: the same queues, facade and flush carry its datagrams, and its
// far side is the packet queue, where what this machine sent is recorded
// and what its peers send waits. The loop-back delivers without waiting
// for the frame: a look at the received datagrams first flushes what waits
// to leave and takes in what the peers sent.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "foundation/CString.h"
#include "multiplayer/PacketQueue.h"
#include "multiplayer/dpwrapper/DPWrapper.h"

// One datagram in a queue; the record owns its bytes.
struct CNetworkRecord {
    uint32_t m_nFrom = 0;          // sender's player id
    uint32_t m_nTo = 0;            // addressee's player id
    std::vector<uint8_t> m_data;   // the datagram
    uint32_t m_nFlags = 0;         // send flags (outgoing records)
};

// The queues of one player slot, or of the system queue (slot -1).
struct CNetworkWindow {
    bool m_bActive = true;                  // takes records
    int8_t m_nSlot = -1;                    // 0..5, -1 the system queue
    bool m_bHasLast = false;                // m_last holds a datagram
    CNetworkRecord m_last;                  // the last datagram sent to this player
    std::deque<CNetworkRecord> m_receive;   // arrived, oldest first
    std::deque<CNetworkRecord> m_send;      // waiting for the flush, oldest first

    void Reset()
    {
        m_bActive = true;
        m_bHasLast = false;
        m_last = CNetworkRecord();
        m_receive.clear();
        m_send.clear();
    }
};

class DPTransportLoopback;

class CNetwork {
public:
    static constexpr int kMaxPlayers = 6;
    static constexpr int kMaxProviders = 4;
    static constexpr int32_t kDefaultPort = 47630;
    // The port a hosted session's row holds: kDefaultPort unless the
    // "Multiplayer" "Port" option names another.
    static int32_t GetSessionPort();
    // The id under which the transport reports its own notices.
    static constexpr uint32_t kSystemId = uint32_t(-2);

    // Send flags: 0x100 to every other player, 0x200 reliable (always
    // added), 0x800 players not yet shown count too.
    static constexpr uint32_t kSendToAll = 0x100;
    static constexpr uint32_t kSendReliable = 0x200;
    static constexpr uint32_t kSendHidden = 0x800;

    // Reason codes of JoinSelectedSession and CreatePlayer.
    static constexpr uint32_t kReasonCreated = 0, kReasonNameInUse = 1, kReasonCreateFailed = 2,
                              kReasonFailed = 3, kReasonWrongPassword = 4, kReasonPending = 5,
                              kReasonFull = 6;

    CNetwork();
    ~CNetwork();
    CNetwork(const CNetwork&) = delete;
    CNetwork& operator=(const CNetwork&) = delete;

    // ---- Providers and connection
    bool EnumerateServiceProviders();
    static void EnumServiceProvider(uint32_t nType, const char* pszName, const char* pszDescription,
                                    void* pContext);
    uint32_t GetProviderCount() const { return m_nProviders; }
    bool GetProviderCapabilities(int32_t nIndex, uint32_t& nCaps) const;
    bool SelectServiceProvider(int32_t nIndex);
    void UnselectServiceProvider();
    bool InitializeConnection(bool bHost);
    bool IsConnectionInitialized() const { return m_bConnectionInitialized; }
    bool IsProviderSelected() const { return m_bProviderSelected; }
    int32_t GetSelectedProvider() const { return m_nSelectedProvider; }
    // Waits up to 5 s for the transport to be signed in.
    bool WaitForConnection();
    void SetSessionPrefix(const CString& strPrefix) { m_strSessionPrefix = strPrefix; }

    // ---- Sessions
    void SetSessionName(const CString& strName);
    void SetSessionDescription(const CString& strText) { m_strSessionDescription = strText; }
    void SetSessionPassword(const CString& strText) { m_strSessionPassword = strText; }
    void ClearSessionPassword() { m_strSessionPassword.Empty(); }
    // The address a join by address names; the session row carries it.
    void SetAddress(const CString& strAddress) { m_strAddress = strAddress; }
    const CString& GetAddress() const { return m_strAddress; }
    // Selects the session row: its id, and its password as the
    // application's; false without such a row.
    bool CheckSessionPassword(int32_t nSessionId) { return SelectSession(nSessionId); }
    bool HostNewSession();
    bool SelectSession(int32_t nSessionId);
    void RequestSessionDetails(int32_t nSessionId);
    void ClearSelectedSession();
    int32_t GetSelectedSession() const { return m_nSessionId; }
    bool JoinSelectedSession(uint32_t& nReason);
    // Closes the session; without bForce the application is asked first.
    void CloseSession(bool bForce);
    void ResetSession();
    void SetSessionFlag(bool bSet, int32_t nUnused = 0);
    void SetJoinAllowed(bool bAllowed)
    {
        m_bJoinAllowed = bAllowed;
        m_bFlagsChanged = true;
    }
    void SetMaxPlayers(int32_t nMax);
    int32_t GetMaxPlayers() const { return m_nMaxPlayers; }
    // The session layer's application identifier, four words.
    void SetGuid(uint32_t n0, uint32_t n1, uint32_t n2, uint32_t n3);
    uint32_t GetGuid(int n) const { return n >= 0 && n < 4 ? m_guid[n] : 0; }
    bool ApplySessionFlags();
    uint32_t GetSessionFlags() const;
    bool UpdateSessionInfo(bool bAnnounce);
    // Opens a session over the in-process loop-back: the player ids by
    // slot (0 for a free slot), the host's slot, this machine's slot and,
    // when given, the players' names by slot.
    void OpenLocalSession(const int32_t playerIds[kMaxPlayers], int32_t nHostSlot, int32_t nLocalSlot,
                          const char* const pszNames[kMaxPlayers] = nullptr);

    // ---- Players
    void SetLocalPlayerName(const CString& strName);
    bool CreatePlayer(uint32_t& nReason);
    bool DestroyPlayer();
    bool AddPlayer(uint32_t nId, const CString& strName, bool bIsHost, bool bVisible);
    // Removes the player: the application hears of it first, what was
    // sent to it for the host goes to the host, then the slot empties. The
    // host's player closes the session; the local player is never removed.
    bool RemovePlayer(int32_t nPlayerId, bool bDestroy);
    void RefreshPlayers(bool bAnnounce);
    bool MakePlayerVisible(uint32_t nId);
    bool MakeAllPlayersVisible();

    // ---- Lookups
    // The player id of a visible slot, 0 otherwise; without a slot (-1)
    // the local player's id.
    int32_t GetPlayerID(int32_t nSlot) const;
    void GetPlayerName(int32_t nSlot, CString& rName) const;
    uint32_t GetPlayerIdOfSlot(int32_t nSlot) const;
    void GetPlayerNameOfSlot(int32_t nSlot, CString& rName) const;
    // Slot 0..5 of a player id, -1 when the id has no slot. bVisibleOnly
    // restricts the search to players that have shown themselves.
    int32_t FindPlayerSlot(int32_t nPlayerId, bool bVisibleOnly) const;
    // The id of the player of that name, 0 when none; bVisibleOnly as above.
    int32_t FindPlayerIdByName(const CString& strName, bool bVisibleOnly = true) const;
    int32_t FindPlayerSlotByName(const CString& strName, bool bVisibleOnly = true) const;
    int32_t GetLocalPlayerSlot() const { return m_nLocalSlot; }
    int32_t GetHostPlayerSlot() const { return m_nHostSlot; }
    uint32_t GetHostPlayerID() const;
    void GetHostPlayerName(CString& rName) const;
    // The player id of the local slot, 0 when there is none.
    int32_t GetLocalPlayerID() const;
    // The local player's name, empty when there is no local slot.
    void GetLocalPlayerName(CString& rName) const;
    void GetNameText(CString& rName) const { rName = m_strSessionName; }
    bool IsSessionOpen() const { return m_bSessionOpen; }
    bool IsHost() const { return m_bHost; }
    uint32_t GetPlayerCount() const { return m_nPlayerCount; }
    DPWrapper& GetDPWrapper() { return m_dpWrapper; }
    CPacketQueue& GetPacketQueue() { return m_packets; }
    // The loop-back transport of a session opened with OpenLocalSession;
    // null otherwise.
    const DPTransportLoopback* GetLoopback() const { return m_pLoopback; }

    // ---- Datagrams
    // Queues a game packet (0xFF, family, code, payload) for the named
    // player, or with kSendToAll for every other player. False outside a
    // session and for an unknown player or this machine's own.
    bool SendSpecialMessage(const CString& strPlayer, uint32_t nFlags, uint8_t nFamily, uint8_t nCode,
                            const void* pPayload, uint32_t nPayloadSize);
    // The same for a player id (looked up among the slots, visible ones
    // unless the flags have 0x800).
    bool SendSpecialMessage(int32_t nPlayerId, uint32_t nFlags, uint8_t nFamily, uint8_t nCode,
                            const std::vector<uint8_t>& payload);
    // Queues a copy of the datagram for every addressee.
    bool SendRaw(const CString& strPlayer, uint32_t nFlags, const void* pData, uint32_t nSize);
    // True while a session is open and a datagram waits.
    bool HasReceivedMessages() const;
    // The oldest waiting datagram of the system queue, then of slots 0..5:
    // the sender's slot (-1 the system queue) and this machine's slot;
    // false when none waits.
    bool FetchAnyMessage(int32_t& nSenderSlot, int32_t& nLocalSlot, std::vector<uint8_t>& data);
    // The named visible player's oldest game packet of that family and
    // code, wherever it stands in its queue; false when none.
    bool FetchMessage(const CString& strPlayer, uint8_t nFamily, uint8_t nCode, std::vector<uint8_t>& data);
    bool PeekMessage(const CString& strPlayer, uint8_t nFamily, uint8_t nCode) const;
    // The same by player id, the packet split into its codes and payload;
    // any visibility, as a waiting request asks its addressee.
    bool FetchMessage(int32_t nPlayerId, uint8_t nFamily, uint8_t nCode, CPacket& packet);
    bool PeekMessage(int32_t nPlayerId, uint8_t nFamily, uint8_t nCode) const;
    // The per-frame network step.
    void Update();
    // Hands what waits for the player to the transport at once, so that a
    // player about to be removed still gets what was sent to it last.
    void FlushPlayerQueue(int32_t nPlayerId);

    // What a departing player was last sent goes to the host when this
    // test holds; without one the application's reroute test decides
    // (a program without the application sets its own).
    void SetRerouteTest(std::function<bool(const uint8_t*, uint32_t)> test) { m_rerouteTest = std::move(test); }

    // The queues of a slot (-1: the system queue).
    const CNetworkWindow& GetWindow(int32_t nSlot) const;

private:
    struct CSlot {
        CString m_strName;       // at most 31 characters
        uint32_t m_nId = 0;      // 0 empty
        bool m_bVisible = false; // the player has shown itself
        bool m_bPresent = false; // seen in the current refresh
    };

    // Queues a copy for the slot's player, or for every other player
    // (nSlot -1) as the flags say.
    bool SendToSlot(int32_t nSlot, uint32_t nFlags, const void* pData, uint32_t nSize);
    // The loop-back's delivery: flush, then take in what the peers sent.
    void DeliverLoopback();
    void ResetPlayers();
    void ClearSlot(int32_t nSlot);
    void HandOverQueue(CNetworkWindow& window);
    void RerouteToHost(CNetworkRecord&& record);
    bool ShouldReroute(const CNetworkRecord& record) const;
    void PutNotice(const CString& strName, const CString& strText);
    void QueueCopy(int32_t nSlot, const void* pData, uint32_t nSize, uint32_t nFlags);
    void FlushQueue(int32_t nSlot);
    void ReceiveAll();
    static void EnumPlayer(uint32_t nId, uint32_t nKind, const char* pszName, uint32_t nFlags, void* pContext);
    void OnStepFailed(int32_t nResult, const char* pszStep) { (void)nResult, (void)pszStep; }
    CNetworkRecord* FindGamePacket(int32_t nSlot, uint8_t nFamily, uint8_t nCode) const;
    // Removes the slot's oldest game packet of that code.
    bool TakeGamePacket(int32_t nSlot, uint8_t nFamily, uint8_t nCode, std::vector<uint8_t>& data);

    bool m_bProvidersListed = false;          // the provider list was made
    bool m_bProviderSelected = false;         // a provider is selected
    int32_t m_nSelectedProvider = -1;         // index into the list, -1 none
    uint32_t m_nProviders = 0;                // at most kMaxProviders
    CString m_providerNames[kMaxProviders];   // display names
    uint32_t m_providerTypes[kMaxProviders] = {};  // 1 direct IP, 2 the chat service, 3 unused
    bool m_bConnectionInitialized = false;    // InitializeConnection succeeded
    CString m_strSessionPrefix;               // given to DPWrapper::InitializeConnection
    bool m_bSessionSelected = false;          // a session row is selected
    int32_t m_nSessionId = -1;                // its mp_sessions id, -1 none
    CString m_strSessionName;                 // the hosted session's name
    bool m_bSessionNameGiven = false;         // SetSessionName ran
    CString m_strSessionDescription;          // the hosted session's description
    CString m_strSessionPassword;             // the hosted session's password
    CString m_strAddress;                     // the address of a join by address
    bool m_bJoinAllowed = true;               // new players may join
    bool m_bSessionOpen = false;              // a session is open
    bool m_bHost = false;                     // this machine hosts it
    DPWrapper m_dpWrapper;                    // the facade, owned
    int32_t m_nMaxPlayers = 6;                // the session limit
    uint32_t m_nSessionFlags = 0;             // the session flags word
    bool m_bFlagsChanged = false;             // the flags word changed
    CString m_strJoinedText;                  // notice texts, from the application
    CString m_strDroppedText;
    CString m_strLeftText;
    bool m_bLocalNameGiven = false;           // SetLocalPlayerName ran
    bool m_bLocalPlayerCreated = false;       // CreatePlayer succeeded
    uint32_t m_nLocalPlayerId = 0;            // the local player's id
    CString m_strLocalPlayerName;             // the local player's name
    uint32_t m_nPlayerCount = 0;              // occupied slots
    CSlot m_slots[kMaxPlayers];               // the six player slots
    int32_t m_nLocalSlot = -1;                // the local player's slot, -1 none
    int32_t m_nHostSlot = -1;                 // the host's slot, -1 none
    uint32_t m_nAnnounce = 0;                 // 1 while a refresh may report joins
    CNetworkWindow m_windows[kMaxPlayers];    // per-slot queues
    CNetworkWindow m_system;                  // notices of joins and leaves, slot -1
    uint32_t m_guid[4] = {};                  // the application identifier
    DPTransportLoopback* m_pLoopback = nullptr;  // a local session's transport, owned by the facade
    CPacketQueue m_packets;                   // the far side of a local session
    std::function<bool(const uint8_t*, uint32_t)> m_rerouteTest;  // null: the application's
};

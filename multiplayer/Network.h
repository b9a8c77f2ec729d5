#pragma once

// The network session: which players are in it, which slot is the host's and
// which is this machine's. Embedded in the application; it steps once per
// frame after the render step. Player slots run 0 to 5.

#include <cstdint>
#include <vector>

#include "foundation/CString.h"
#include "multiplayer/PacketQueue.h"

class CNetwork {
public:
    static constexpr int kMaxPlayers = 6;

    CNetwork();
    CNetwork(const CNetwork&) = delete;
    CNetwork& operator=(const CNetwork&) = delete;

    bool IsSessionOpen() const { return m_bSessionOpen != 0; }
    // Opens a session over the in-process packet queue: the player ids by
    // slot (0 for a free slot), the host's slot and this machine's slot.
    void OpenLocalSession(const int32_t playerIds[kMaxPlayers], int32_t nHostSlot, int32_t nLocalSlot);
    // Closes the session; bForce closes it without asking. The players and
    // the queued packets are dropped.
    void CloseSession(bool bForce);
    // Removes the player from the session: the application hears of it
    // first (its share is handed over), then the slot empties. bDestroy is
    // kept for the transport, which drops the connection.
    void RemovePlayer(int32_t nPlayerId, bool bDestroy);
    // The player id of a slot, 0 for a free slot; without a slot (-1) the
    // local player's id.
    int32_t GetPlayerID(int32_t nSlot) const;
    CPacketQueue& GetPacketQueue() { return m_packets; }
    bool IsHost() const { return m_bHost != 0; }
    // Slot 0..5 of a player id, -1 when the id has no slot. bVisibleOnly
    // restricts the search to players that have shown themselves.
    int32_t FindPlayerSlot(int32_t nPlayerId, bool bVisibleOnly) const;
    int32_t GetHostPlayerSlot() const { return m_nHostSlot; }
    int32_t GetLocalPlayerSlot() const { return m_nLocalSlot; }
    // The player id of the local slot, 0 when there is none.
    int32_t GetLocalPlayerID() const;
    // The local player's name, empty when there is no local slot.
    void GetLocalPlayerName(CString& rName) const;
    void GetNameText(CString& rName) const { rName = m_strName; }
    // Send flags: 0x100 to every other player, 0x200 reliable (always
    // added), 0x800 players not yet shown count too.
    static constexpr uint32_t kSendToAll = 0x100;
    static constexpr uint32_t kSendReliable = 0x200;
    static constexpr uint32_t kSendHidden = 0x800;
    // The id of the player of that name, 0 when none; bVisibleOnly as above.
    int32_t FindPlayerIdByName(const CString& strName, bool bVisibleOnly = true) const;
    // Queues a game packet (0xFF, family, code, payload) for one player id,
    // or with kSendToAll for every other player. False outside a session
    // and for an unknown player or this machine's own.
    bool SendSpecialMessage(int32_t nPlayerId, uint32_t nFlags, uint8_t nFamily, uint8_t nCode,
                            const std::vector<uint8_t>& payload);
    // True while a session is open and a packet waits.
    bool HasReceivedMessages() const { return IsSessionOpen() && m_packets.HasReceived(); }
    // The oldest waiting packet, whole (from its 0xFF header), with its
    // sender's slot (-1 for a sender without one) and this machine's slot;
    // false when none waits.
    bool FetchAnyMessage(int32_t& nSenderSlot, int32_t& nLocalSlot, std::vector<uint8_t>& data);
    // The per-frame network step.
    void Update();

private:
    int32_t m_bSessionOpen = 0;             // a session is open
    int32_t m_bHost = 0;                    // this machine hosts it
    int32_t m_nHostSlot = -1;               // slot of the host, -1 outside a session
    int32_t m_nLocalSlot = -1;              // slot of this machine's player
    int32_t m_playerIds[kMaxPlayers];       // player id by slot, 0 when free
    uint8_t m_playerVisible[kMaxPlayers];   // the player has shown itself
    CString m_playerNames[kMaxPlayers];     // player name by slot
    CString m_strName;                      // the session's name
    CPacketQueue m_packets;                 // the session's packets in both directions
};

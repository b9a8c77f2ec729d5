#pragma once

// The object-message handler: the one place where object messages are
// posted, sent to the other players of a session and run. Messages run at
// the start of the next timer update, in the order they were posted; then
// the packets that arrived are handled. The application embeds the one
// handler.

#include <cstdint>

#include <cstddef>
#include <vector>

class CGameObject;
class CObjectMessage;

class CObjectMessageHandler {
public:
    CObjectMessageHandler() = default;
    // Deletes the messages that never ran.
    ~CObjectMessageHandler();
    CObjectMessageHandler(const CObjectMessageHandler&) = delete;
    CObjectMessageHandler& operator=(const CObjectMessageHandler&) = delete;

    // Takes ownership of a new message and routes it by its routing kind
    // (ObjectMessage.h): queued to run at the next update, sent to the other
    // players of a session, both, or deleted. Never runs it at once.
    // bLocalOnly keeps it from the other players.
    void AddMessage(CObjectMessage* pMessage, bool bLocalOnly);
    // Deletes every queued message unrun, the rest of a running batch too.
    void FlushQueue();
    // True for the object-message packets that a client hands to the host:
    // 0xFF, 'C' and one of the subtypes that act on objects the host runs.
    bool AcceptsMessage(const uint8_t* pData, uint32_t nSize) const;
    // Runs and deletes the messages queued before the call (messages they
    // post wait for the next update), then handles the arrived packets.
    void Update();
    // After the timer update: a joined player's resynchronisation, a
    // requested close and an ended session.
    void PostUpdate();
    int GetQueuedCount() const { return int(m_messages.size() - m_nHead); }
    // The n-th message still queued, oldest first; null past the last.
    const CObjectMessage* GetQueued(int n) const
    {
        return n >= 0 && n < GetQueuedCount() ? m_messages[m_nHead + size_t(n)] : nullptr;
    }

    // One whole received 'C' packet: its subtype's message is made,
    // unmarshalled, run and deleted. A packet that does not fit, or whose
    // subtype has no message, is dropped with a log line; false then.
    bool ReceiveObjectMessage(int32_t nSenderSlot, const uint8_t* pData, uint32_t nSize);

    // The game mode of the player who controls the object: the mode kept
    // for that player in a session, the game's own mode for an object run
    // here or outside a session; -1 without a game or for a controller
    // that holds no player slot.
    static int32_t GetControllerMode(const CGameObject& object);

private:
    void RunBatch();
    void ReceivePackets();
    void DispatchPacket(int32_t nSenderSlot, const std::vector<uint8_t>& data);
    static bool IsLocalPlayerListed();
    static bool IsAdmissionPacket(const std::vector<uint8_t>& data);
    // Marshals the message to one player id or (kSendToAll) to every other.
    void Send(const CObjectMessage& message, int32_t nPlayerId, uint32_t nFlags);

    std::vector<CObjectMessage*> m_messages;  // queued from m_nHead on, oldest first; owned
    size_t m_nHead = 0;                       // first queued entry; those before it ran
    size_t m_nBatchLeft = 0;                  // messages of the running batch still queued
};

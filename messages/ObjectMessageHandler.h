#pragma once

// Object messages: state changes of game objects travel as messages that are
// queued during a tick and run at the start of the next timer update, in the
// order they were posted. The application embeds the one handler.

#include <cstdint>

#include "foundation/PtrList.h"

#include <vector>

// One queued state change. The handler owns a posted message and deletes it
// after it ran.
class CMessage {
public:
    CMessage(int32_t nSource, int32_t nTarget) : m_nSource(nSource), m_nTarget(nTarget) {}
    virtual ~CMessage() = default;
    CMessage(const CMessage&) = delete;
    CMessage& operator=(const CMessage&) = delete;

    virtual void Run() = 0;
    // The message's number on the wire; 255 for messages that never travel.
    virtual uint8_t GetSubtype() const { return 255; }
    // Where it goes: 1 to the player who controls the target (run here when
    // that is this machine), 4 to every player and here, 5 to every other
    // player only.
    virtual uint8_t GetCommKind() const { return 4; }

    int32_t GetSource() const { return m_nSource; }
    int32_t GetTarget() const { return m_nTarget; }

private:
    int32_t m_nSource;  // object id of the sender
    int32_t m_nTarget;  // object id of the receiver
};

class CObjectMessageHandler {
public:
    CObjectMessageHandler() = default;
    // Deletes the messages that never ran.
    ~CObjectMessageHandler();
    CObjectMessageHandler(const CObjectMessageHandler&) = delete;
    CObjectMessageHandler& operator=(const CObjectMessageHandler&) = delete;

    // Queues a message; the handler takes ownership.
    void PostMessage(CMessage* pMessage);
    // Takes a new message and routes it by its kind: queued to run here at
    // the next update, or handed to the other players of a session (kept in
    // the sent record until messages are marshalled), or both. bLocalOnly
    // keeps it from the other players.
    void AddMessage(CMessage* pMessage, bool bLocalOnly);
    // Deletes every queued message unrun.
    void FlushQueue() { m_lMessages.DeleteAll(); }
    // True for the packets that carry object messages.
    bool AcceptsMessage(const uint8_t* pData, uint32_t nSize) const;
    // Runs and deletes the messages queued so far; messages they post wait
    // for the next update.
    void Update();
    // The handler's work after the timer update.
    void PostUpdate() {}
    int GetQueuedCount() const { return m_lMessages.GetCount(); }

    // What was handed to the other players: subtype, source and target.
    struct CSentMessage {
        uint8_t m_nSubtype;  // message number
        int32_t m_nSource;   // sender's object id
        int32_t m_nTarget;   // receiver's object id
    };
    const std::vector<CSentMessage>& GetSent() const { return m_sent; }
    void ClearSent() { m_sent.clear(); }

private:
    CTypedPtrList<CMessage*> m_lMessages{10};  // queued, oldest first; owned
    std::vector<CSentMessage> m_sent;          // handed to the other players, oldest first
};

#pragma once

// Object messages: state changes of game objects travel as messages that are
// queued during a tick and run at the start of the next timer update, in the
// order they were posted. The application embeds the one handler.

#include <cstdint>

#include "foundation/PtrList.h"

// One queued state change. The handler owns a posted message and deletes it
// after it ran.
class CMessage {
public:
    CMessage(int32_t nSource, int32_t nTarget) : m_nSource(nSource), m_nTarget(nTarget) {}
    virtual ~CMessage() = default;
    CMessage(const CMessage&) = delete;
    CMessage& operator=(const CMessage&) = delete;

    virtual void Run() = 0;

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
    // True for the packets that carry object messages.
    bool AcceptsMessage(const uint8_t* pData, uint32_t nSize) const;
    // Runs and deletes the messages queued so far; messages they post wait
    // for the next update.
    void Update();
    // The handler's work after the timer update.
    void PostUpdate() {}
    int GetQueuedCount() const { return m_lMessages.GetCount(); }

private:
    CTypedPtrList<CMessage*> m_lMessages{10};  // queued, oldest first; owned
};

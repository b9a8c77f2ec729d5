#pragma once

// A thread with a message loop of its own, as the chat service's client
// wants: other threads post messages to it, and it runs them in order,
// between turns of an idle step (the XMPP connection's own socket work).
// The game thread keeps one of these without a thread and empties it each
// frame through ProcessMessages.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class DPStream;

// What a message carries; the handler that takes it deletes it.
struct DPMessageData {
    virtual ~DPMessageData() = default;
};

class DPMessageHandler {
public:
    virtual void OnMessage(uint32_t nId, std::unique_ptr<DPMessageData> pData) = 0;
    virtual ~DPMessageHandler() = default;
};

class DPWorkerThread {
public:
    DPWorkerThread();
    ~DPWorkerThread();
    DPWorkerThread(const DPWorkerThread&) = delete;
    DPWorkerThread& operator=(const DPWorkerThread&) = delete;

    // Runs nTimeoutMs at most between messages on the worker; null for none.
    void SetIdleStep(std::function<void(int nTimeoutMs)> idle);
    // Starts the loop on a thread of its own; false when one runs.
    bool Start();
    // Ends the loop after the message in hand and waits for the thread.
    // Messages still queued are dropped with their data.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    // True on the loop's own thread.
    bool IsCurrent() const;

    // Queues a message for the loop's thread; a null handler makes it an
    // orphan, logged and dropped when its turn comes.
    void Post(DPMessageHandler* pHandler, uint32_t nId, std::unique_ptr<DPMessageData> pData = nullptr);
    // Queues the stream's events (DPSTREAM_*) for its handler; a stream gone
    // by then is skipped.
    void PostStreamEvent(const std::shared_ptr<DPStream>& pStream, uint32_t nEvents);
    // Queues a close of the stream, so it is touched on this thread only.
    void PostStreamClose(const std::shared_ptr<DPStream>& pStream);
    // Queues any call for the loop's thread.
    void PostCall(std::function<void()> call);

    // A descriptor that turns readable when a message is posted, so that an
    // idle step waiting on sockets can wait on it too; -1 when none.
    int GetWakeHandle() const { return m_nWake; }

    // Runs what is queued now on the calling thread; the count run.
    size_t ProcessMessages();

private:
    struct Message {
        DPMessageHandler* m_pHandler = nullptr;
        uint32_t m_nId = 0;
        std::unique_ptr<DPMessageData> m_pData;
        std::function<void()> m_call;  // set instead of a handler for calls
    };

    void Run();
    void Dispatch(Message& message);
    void Signal();
    void Drain();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Message> m_messages;
    bool m_bStop = false;
    std::function<void(int)> m_idle;
    std::thread m_thread;
    int m_nWake = -1;  // an eventfd, signalled by every post
};

#include "multiplayer/dpwrapper/DPWorkerThread.h"

#include <SDL.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>

#include "multiplayer/dpwrapper/DPConnectionJingle.h"
#include "multiplayer/dpwrapper/DPStream.h"

namespace {

// How long the loop waits between idle steps with no message.
constexpr int kIdleStepMs = 10;

}  // namespace

DPWorkerThread::DPWorkerThread() : m_nWake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

DPWorkerThread::~DPWorkerThread()
{
    Stop();
    if (m_nWake >= 0)
        close(m_nWake);
}

void DPWorkerThread::Signal()
{
    if (m_nWake >= 0) {
        const uint64_t nOne = 1;
        const ssize_t n = write(m_nWake, &nOne, sizeof(nOne));
        (void)n;  // a full counter is still readable: nothing is lost
    }
}

void DPWorkerThread::Drain()
{
    if (m_nWake >= 0) {
        uint64_t nCount = 0;
        const ssize_t n = read(m_nWake, &nCount, sizeof(nCount));
        (void)n;
    }
}

void DPWorkerThread::SetIdleStep(std::function<void(int nTimeoutMs)> idle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_idle = std::move(idle);
}

bool DPWorkerThread::Start()
{
    if (m_thread.joinable())
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = false;
    }
    m_thread = std::thread([this] { Run(); });
    return true;
}

void DPWorkerThread::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    Signal();
    m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.clear();
}

bool DPWorkerThread::IsCurrent() const
{
    return m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id();
}

void DPWorkerThread::Post(DPMessageHandler* pHandler, uint32_t nId, std::unique_ptr<DPMessageData> pData)
{
    Message message;
    message.m_pHandler = pHandler;
    message.m_nId = nId;
    message.m_pData = std::move(pData);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(std::move(message));
    }
    m_wake.notify_one();
    Signal();
}

void DPWorkerThread::PostCall(std::function<void()> call)
{
    Message message;
    message.m_call = std::move(call);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(std::move(message));
    }
    m_wake.notify_one();
    Signal();
}

void DPWorkerThread::PostStreamEvent(const std::shared_ptr<DPStream>& pStream, uint32_t nEvents)
{
    std::weak_ptr<DPStream> pWeak = pStream;
    PostCall([pWeak, nEvents] {
        std::shared_ptr<DPStream> pAlive = pWeak.lock();
        if (pAlive != nullptr && pAlive->GetEventHandler() != nullptr)
            pAlive->GetEventHandler()->OnStreamEvent(pAlive, nEvents);
    });
}

void DPWorkerThread::PostStreamClose(const std::shared_ptr<DPStream>& pStream)
{
    std::weak_ptr<DPStream> pWeak = pStream;
    PostCall([pWeak] {
        if (std::shared_ptr<DPStream> pAlive = pWeak.lock())
            pAlive->Close();
    });
}

void DPWorkerThread::Dispatch(Message& message)
{
    if (message.m_call) {
        message.m_call();
    } else if (message.m_pHandler != nullptr) {
        message.m_pHandler->OnMessage(message.m_nId, std::move(message.m_pData));
    } else {
        SDL_Log("Orphaned message: %d\n", int(message.m_nId));
    }
}

size_t DPWorkerThread::ProcessMessages()
{
    std::deque<Message> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        batch.swap(m_messages);
    }
    for (Message& message : batch)
        Dispatch(message);
    return batch.size();
}

void DPWorkerThread::Run()
{
    for (;;) {
        Message message;
        std::function<void(int)> idle;
        bool bHave = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_bStop)
                return;
            idle = m_idle;
            if (!idle)
                m_wake.wait(lock, [this] { return m_bStop || !m_messages.empty(); });
            if (m_bStop)
                return;
            if (!m_messages.empty()) {
                message = std::move(m_messages.front());
                m_messages.pop_front();
                bHave = true;
            }
        }
        if (bHave) {
            Dispatch(message);
        } else if (idle) {
            Drain();
            // A post between the check above and the drain left a message:
            // take it before waiting.
            bool bQueued;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                bQueued = !m_messages.empty() || m_bStop;
            }
            if (!bQueued)
                idle(kIdleStepMs);
        }
    }
}

#pragma once

// A scripted XMPP server of the test's own on 127.0.0.1: it takes one
// client, and for each step waits until what the client sent holds the
// step's text, then answers with the step's reply. What the client sent
// stays readable for the test.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CXmppStub {
public:
    struct SStep {
        std::string m_strExpect;  // what the client's bytes must hold, after the last step's
        std::string m_strReply;
    };

    explicit CXmppStub(std::vector<SStep> steps) : m_steps(std::move(steps))
    {
        m_nListen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t nLength = sizeof(address);
        if (bind(m_nListen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            listen(m_nListen, 1) == 0 &&
            getsockname(m_nListen, reinterpret_cast<sockaddr*>(&address), &nLength) == 0)
            m_nPort = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~CXmppStub()
    {
        m_bStop = true;
        m_thread.join();
        close(m_nListen);
    }

    uint16_t GetPort() const { return m_nPort; }
    size_t StepsDone() const { return m_nDone; }
    std::string Received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

private:
    void Serve()
    {
        int nClient = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        size_t nSearchFrom = 0;
        while (!m_bStop && std::chrono::steady_clock::now() < deadline) {
            pollfd poller = {nClient >= 0 ? nClient : m_nListen, POLLIN, 0};
            if (poll(&poller, 1, 10) <= 0)
                continue;
            if (nClient < 0) {
                nClient = accept(m_nListen, nullptr, nullptr);
                continue;
            }
            char buffer[4096];
            const ssize_t n = recv(nClient, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.append(buffer, size_t(n));
            while (m_nDone < m_steps.size()) {
                const size_t nAt = m_received.find(m_steps[m_nDone].m_strExpect, nSearchFrom);
                if (nAt == std::string::npos)
                    break;
                nSearchFrom = nAt + m_steps[m_nDone].m_strExpect.size();
                const std::string& strReply = m_steps[m_nDone].m_strReply;
                if (send(nClient, strReply.data(), strReply.size(), MSG_NOSIGNAL) < 0)
                    break;
                m_nDone++;
            }
        }
        if (nClient >= 0)
            close(nClient);
    }

    std::vector<SStep> m_steps;
    int m_nListen = -1;
    uint16_t m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<size_t> m_nDone{0};
    std::mutex m_mutex;
    std::string m_received;
    std::thread m_thread;
};

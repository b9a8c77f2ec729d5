#pragma once

// A real STUN server and TURN relay for the tunnel tests: coturn on
// 127.0.0.1 at a free port (UDP and TCP), loopback peers allowed, one
// long-term account, no TLS and no command line interface. Its folder is
// a temporary one, removed at the end.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

class CCoturnServer {
public:
    CCoturnServer() = default;
    CCoturnServer(const CCoturnServer&) = delete;
    CCoturnServer& operator=(const CCoturnServer&) = delete;
    ~CCoturnServer() { Stop(); }

    // Empty when the relay listens; else why not.
    std::string Start(const std::string& strUser, const std::string& strPassword, const std::string& strRealm)
    {
        if (std::system("command -v turnserver >/dev/null 2>&1") != 0)
            return "turnserver is not installed";
        char szTemplate[] = "/tmp/ostrel_turn_XXXXXX";
        if (mkdtemp(szTemplate) == nullptr)
            return "no folder";
        m_folder = szTemplate;
        m_nPort = FreePort();
        if (m_nPort == 0)
            return "no free port";
        const std::string strFolder = m_folder.string();
        const std::string strPort = "--listening-port=" + std::to_string(m_nPort);
        const std::string strAccount = "--user=" + strUser + ":" + strPassword;
        const std::string strRealmArg = "--realm=" + strRealm;
        const std::string strDb = "--userdb=" + strFolder + "/turn.db";
        const std::string strPid = "--pidfile=" + strFolder + "/turn.pid";
        const std::string strLog = strFolder + "/turn.log";
        m_child = fork();
        if (m_child == 0) {
            std::freopen(strLog.c_str(), "w", stdout);
            std::freopen(strLog.c_str(), "a", stderr);
            execlp("turnserver", "turnserver", "-n", "--listening-ip=127.0.0.1", "--relay-ip=127.0.0.1",
                   strPort.c_str(), "--allow-loopback-peers", "--lt-cred-mech", strAccount.c_str(), strRealmArg.c_str(),
                   strDb.c_str(), strPid.c_str(), "--no-tls", "--no-dtls", "--no-cli", "--log-file=stdout",
                   "--min-port=49152", "--max-port=65000", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (m_child < 0)
            return "no process";
        for (int i = 0; i < 200; i++) {
            if (Listens())
                return std::string();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "the relay did not start";
    }

    void Stop()
    {
        if (m_child > 0) {
            kill(m_child, SIGTERM);
            int nStatus = 0;
            for (int i = 0; i < 100 && waitpid(m_child, &nStatus, WNOHANG) == 0; i++)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (waitpid(m_child, &nStatus, WNOHANG) == 0) {
                kill(m_child, SIGKILL);
                waitpid(m_child, &nStatus, 0);
            }
            m_child = -1;
        }
        if (!m_folder.empty()) {
            std::error_code error;
            std::filesystem::remove_all(m_folder, error);
            m_folder.clear();
        }
    }

    uint16_t GetPort() const { return m_nPort; }

private:
    // A port free for both UDP and TCP on loopback.
    static uint16_t FreePort()
    {
        for (int nTry = 0; nTry < 20; nTry++) {
            const int nTcp = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address = {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t nLength = sizeof(address);
            uint16_t nPort = 0;
            if (bind(nTcp, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                getsockname(nTcp, reinterpret_cast<sockaddr*>(&address), &nLength) == 0)
                nPort = ntohs(address.sin_port);
            const int nUdp = socket(AF_INET, SOCK_DGRAM, 0);
            const bool bUdpFree = bind(nUdp, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
            close(nUdp);
            close(nTcp);
            if (nPort != 0 && bUdpFree)
                return nPort;
        }
        return 0;
    }

    bool Listens() const
    {
        const int nSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_nPort);
        const bool bConnected = connect(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        close(nSocket);
        return bConnected;
    }

    std::filesystem::path m_folder;
    uint16_t m_nPort = 0;
    pid_t m_child = -1;
};

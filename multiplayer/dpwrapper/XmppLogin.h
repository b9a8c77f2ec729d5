#pragma once

// What runs the chat service's XMPP client on a thread of its own: the
// worker thread with its message loop, the pump that owns the client and
// relays its states, the socket adapter, and the pre-login authenticator
// with the two SASL mechanisms this program offers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/dpwrapper/DPWorkerThread.h"
#include "multiplayer/dpwrapper/XmppClient.h"

// Between the client and the library's TCP connection: the library owns
// the descriptor and parses what arrives, so what this keeps is the state,
// the bytes written while the stream cannot take them, and their flush.
class XmppSocket {
public:
    enum State { kClosed = 0, kOpen = 3 };

    explicit XmppSocket(bool bTls) : m_bTls(bTls) {}
    // Starts connecting the client's connection to the address (host, port);
    // true while the connection stands or is under way.
    bool Connect(XmppClient* pClient, const std::string& strHost, uint16_t nPort);
    // Appends to the write buffer and flushes it; true.
    bool Write(const void* pBytes, size_t nSize);
    // In the open state only: closes; whether it closed.
    bool Close();
    State GetState() const { return m_state; }
    bool GetTls() const { return m_bTls; }

    // The library's reports.
    void OnConnected();
    void OnClosed(int nError);

private:
    void Flush();

    XmppClient* m_pClient = nullptr;  // not owned
    std::vector<uint8_t> m_writeBuffer;
    State m_state = kClosed;
    bool m_bTls;
};

// One SASL mechanism: the auth element it opens with.
class SaslMechanism {
public:
    virtual ~SaslMechanism() = default;
    virtual std::string GetName() const = 0;
    // The auth element (SASL namespace, the mechanism attribute).
    virtual XmppStanzaPtr StartSaslAuth(XmppClient& client) = 0;
};

class SaslAnonymousMechanism : public SaslMechanism {
public:
    std::string GetName() const override { return "ANONYMOUS"; }
    XmppStanzaPtr StartSaslAuth(XmppClient& client) override;
};

class SaslPlainMechanism : public SaslMechanism {
public:
    SaslPlainMechanism(XmppJid user, std::string strPassword);
    ~SaslPlainMechanism() override;
    std::string GetName() const override { return "PLAIN"; }
    XmppStanzaPtr StartSaslAuth(XmppClient& client) override;

private:
    XmppJid m_user;
    std::string m_strPassword;
};

class XmppAuth {
public:
    void StartPreXmppAuth(const XmppJid& user, const std::string& strServer, const std::string& strPassword,
                          const std::string& strAuthToken, const std::string& strTokenService);
    bool IsAuthDone() const { return m_bDone; }
    // "ANONYMOUS" when offered, else "PLAIN" when offered, else empty.
    std::string ChooseBestSaslMechanism(const std::vector<std::string>& offered, bool bEncrypted) const;
    // Null for a name this program does not speak.
    std::unique_ptr<SaslMechanism> CreateSaslMechanism(const std::string& strName) const;
    // A password goes out in the clear only to this machine: PLAIN over a
    // stream without TLS is refused to any other address.
    static bool MaySendPlain(const std::string& strServer, bool bEncrypted);

    const XmppJid& GetUser() const { return m_user; }
    const std::string& GetServer() const { return m_strServer; }

private:
    XmppJid m_user;
    std::string m_strServer;
    std::string m_strPassword;
    std::string m_strAuthToken;
    std::string m_strTokenService;
    bool m_bDone = false;
};

class XmppPumpNotify {
public:
    virtual void OnStateChange(XmppState state) = 0;
    virtual ~XmppPumpNotify() = default;
};

class XmppPump : public DPMessageHandler {
public:
    explicit XmppPump(XmppPumpNotify* pNotify);
    ~XmppPump() override;

    void DoLogin(const XmppClientSettings& settings, std::unique_ptr<XmppSocket> pSocket,
                 std::unique_ptr<XmppAuth> pAuth);
    void DoDisconnect();
    XmppClient* client() { return m_pClient.get(); }
    XmppState GetLastState() const { return m_lastState; }
    // Runs the client's tasks on the current thread's loop.
    void WakeTasks(DPWorkerThread& loop);
    void OnMessage(uint32_t nId, std::unique_ptr<DPMessageData> pData) override;

private:
    void RelayState(XmppState state);

    std::unique_ptr<XmppClient> m_pClient;
    std::unique_ptr<XmppSocket> m_pSocket;
    std::unique_ptr<XmppAuth> m_pAuth;
    XmppState m_lastState = XMPP_STATE_NONE;
    XmppPumpNotify* m_pNotify;
};

struct LoginData : DPMessageData {
    explicit LoginData(const XmppClientSettings& settings) : m_settings(settings) {}
    XmppClientSettings m_settings;
};

class XmppThread : public DPMessageHandler, public XmppPumpNotify {
public:
    enum : uint32_t { kMessageLogin = 1, kMessageDisconnect = 2 };

    XmppThread();
    ~XmppThread() override;

    // Starts the worker's loop.
    void Start() { m_worker.Start(); }
    // Ends the loop and waits for it (never from the worker itself).
    void Stop() { m_worker.Stop(); }
    // Post messages 1 and 2 to the worker.
    void Login(const XmppClientSettings& settings);
    void Disconnect();
    XmppClient* client() { return m_pump.client(); }
    DPWorkerThread& GetWorker() { return m_worker; }

    void OnMessage(uint32_t nId, std::unique_ptr<DPMessageData> pData) override;
    // The session listens to the client itself: nothing here.
    void OnStateChange(XmppState state) override { (void)state; }

private:
    DPWorkerThread m_worker;
    XmppPump m_pump;
};

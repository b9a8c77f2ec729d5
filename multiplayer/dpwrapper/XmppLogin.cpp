#include "multiplayer/dpwrapper/XmppLogin.h"

#include <SDL.h>
#include <arpa/inet.h>
#include <strophe.h>

#include <cerrno>
#include <cstring>

namespace {

void OnLibraryConnection(xmpp_conn_t* /*pConnection*/, xmpp_conn_event_t event, int nError,
                         xmpp_stream_error_t* /*pStreamError*/, void* pUser)
{
    XmppSocket* pSocket = static_cast<XmppSocket*>(pUser);
    if (event == XMPP_CONN_RAW_CONNECT || event == XMPP_CONN_CONNECT)
        pSocket->OnConnected();
    else
        pSocket->OnClosed(nError);
}

XmppStanzaPtr AuthElement(XmppClient& client, const char* pszMechanism)
{
    XmppStanzaPtr pAuth = client.NewElement("auth", kXmppNsSasl);
    xmpp_stanza_set_attribute(pAuth.get(), "mechanism", pszMechanism);
    return pAuth;
}

}  // namespace

bool XmppSocket::Connect(XmppClient* pClient, const std::string& strHost, uint16_t nPort)
{
    m_pClient = pClient;
    if (pClient == nullptr || pClient->GetConnection() == nullptr)
        return false;
    return xmpp_connect_raw(pClient->GetConnection(), strHost.c_str(), nPort, &OnLibraryConnection, this) ==
           XMPP_EOK;
}

void XmppSocket::OnConnected()
{
    // A stream restarted after TLS reports again: the socket stays open.
    if (m_state == kOpen)
        return;
    m_state = kOpen;
    if (m_pClient != nullptr)
        m_pClient->OnSocketConnected();
    Flush();
}

void XmppSocket::OnClosed(int nError)
{
    m_state = kClosed;
    m_writeBuffer.clear();
    if (m_pClient != nullptr)
        m_pClient->OnSocketClosed(nError);
}

bool XmppSocket::Write(const void* pBytes, size_t nSize)
{
    const uint8_t* p = static_cast<const uint8_t*>(pBytes);
    m_writeBuffer.insert(m_writeBuffer.end(), p, p + nSize);
    Flush();
    return true;
}

void XmppSocket::Flush()
{
    if (m_writeBuffer.empty())
        return;
    if (m_state != kOpen || m_pClient == nullptr || m_pClient->GetConnection() == nullptr) {
        SDL_Log("Send error: %d", ENOTCONN);
        m_writeBuffer.clear();
        return;
    }
    // The library queues what the socket cannot take now and sends it in
    // order from its own loop.
    // The library reads the bytes as text for its log too: it wants the
    // terminator.
    const size_t nSize = m_writeBuffer.size();
    m_writeBuffer.push_back(0);
    xmpp_send_raw(m_pClient->GetConnection(), reinterpret_cast<const char*>(m_writeBuffer.data()), nSize);
    m_writeBuffer.clear();
}

bool XmppSocket::Close()
{
    if (m_state != kOpen || m_pClient == nullptr || m_pClient->GetConnection() == nullptr)
        return false;
    xmpp_disconnect(m_pClient->GetConnection());
    // The library reports the close (OnClosed) from its loop.
    return true;
}

XmppStanzaPtr SaslAnonymousMechanism::StartSaslAuth(XmppClient& client)
{
    return AuthElement(client, "ANONYMOUS");
}

SaslPlainMechanism::SaslPlainMechanism(XmppJid user, std::string strPassword)
    : m_user(std::move(user)), m_strPassword(std::move(strPassword))
{
}

SaslPlainMechanism::~SaslPlainMechanism()
{
    explicit_bzero(m_strPassword.data(), m_strPassword.size());
}

XmppStanzaPtr SaslPlainMechanism::StartSaslAuth(XmppClient& client)
{
    // NUL, the user part, NUL, the password; the buffer is cleared before
    // it is freed.
    std::vector<unsigned char> credential;
    credential.push_back(0);
    credential.insert(credential.end(), m_user.m_strNode.begin(), m_user.m_strNode.end());
    credential.push_back(0);
    credential.insert(credential.end(), m_strPassword.begin(), m_strPassword.end());
    char* pszBase64 = xmpp_base64_encode(client.GetContext(), credential.data(), credential.size());
    explicit_bzero(credential.data(), credential.size());
    if (pszBase64 == nullptr)
        return nullptr;
    XmppStanzaPtr pAuth = AuthElement(client, "PLAIN");
    XmppStanzaPtr pText(xmpp_stanza_new(client.GetContext()));
    xmpp_stanza_set_text(pText.get(), pszBase64);
    xmpp_stanza_add_child(pAuth.get(), pText.get());
    explicit_bzero(pszBase64, std::strlen(pszBase64));
    xmpp_free(client.GetContext(), pszBase64);
    return pAuth;
}

void XmppAuth::StartPreXmppAuth(const XmppJid& user, const std::string& strServer, const std::string& strPassword,
                                const std::string& strAuthToken, const std::string& strTokenService)
{
    m_user = user;
    m_strServer = strServer;
    m_strPassword = strPassword;
    m_strAuthToken = strAuthToken;
    m_strTokenService = strTokenService;
    m_bDone = true;  // nothing to ask before the stream
}

std::string XmppAuth::ChooseBestSaslMechanism(const std::vector<std::string>& offered, bool bEncrypted) const
{
    (void)bEncrypted;
    for (const char* pszWanted : {"ANONYMOUS", "PLAIN"})
        for (const std::string& strOffered : offered)
            if (strOffered == pszWanted)
                return strOffered;
    return std::string();
}

std::unique_ptr<SaslMechanism> XmppAuth::CreateSaslMechanism(const std::string& strName) const
{
    if (strName == "ANONYMOUS")
        return std::make_unique<SaslAnonymousMechanism>();
    if (strName == "PLAIN")
        return std::make_unique<SaslPlainMechanism>(m_user, m_strPassword);
    return nullptr;
}

bool XmppAuth::MaySendPlain(const std::string& strServer, bool bEncrypted)
{
    if (bEncrypted)
        return true;
    if (strServer == "localhost")
        return true;
    in_addr address4;
    if (inet_pton(AF_INET, strServer.c_str(), &address4) == 1)
        return (ntohl(address4.s_addr) >> 24) == 127;
    in6_addr address6;
    if (inet_pton(AF_INET6, strServer.c_str(), &address6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&address6) != 0;
    return false;
}

XmppPump::XmppPump(XmppPumpNotify* pNotify) : m_pClient(std::make_unique<XmppClient>()), m_pNotify(pNotify)
{
}

// The client goes first: releasing its connection reports the close to
// the socket adapter, which must still be there.
XmppPump::~XmppPump()
{
    m_pClient.reset();
}

void XmppPump::RelayState(XmppState state)
{
    if (state == m_lastState)
        return;
    m_lastState = state;
    if (m_pNotify != nullptr)
        m_pNotify->OnStateChange(state);
}

void XmppPump::DoLogin(const XmppClientSettings& settings, std::unique_ptr<XmppSocket> pSocket,
                       std::unique_ptr<XmppAuth> pAuth)
{
    RelayState(XMPP_STATE_START);
    if (m_pClient->IsDone())
        return;
    m_pSocket = std::move(pSocket);
    m_pAuth = std::move(pAuth);
    std::function<void(XmppState)> previous = m_pClient->SignalStateChange;
    m_pClient->SignalStateChange = [this, previous](XmppState state) {
        RelayState(state);
        if (previous)
            previous(state);
    };
    m_pClient->Connect(settings, std::string(), m_pSocket.get(), m_pAuth.get());
    m_pClient->Start();
}

void XmppPump::DoDisconnect()
{
    if (!m_pClient->IsDone())
        m_pClient->Disconnect();
    RelayState(XMPP_STATE_CLOSED);
}

void XmppPump::WakeTasks(DPWorkerThread& loop)
{
    loop.Post(this, 0);
}

void XmppPump::OnMessage(uint32_t nId, std::unique_ptr<DPMessageData> pData)
{
    (void)nId;
    (void)pData;
    m_pClient->RunOnce(0);
}

XmppThread::XmppThread() : m_pump(this)
{
    m_worker.SetIdleStep([this](int nTimeoutMs) {
        // The library waits on its own sockets; a post wakes it at the
        // next step at the latest.
        m_pump.client()->RunOnce(nTimeoutMs < 5 ? nTimeoutMs : 5);
    });
}

XmppThread::~XmppThread()
{
    m_worker.Stop();
}

void XmppThread::Login(const XmppClientSettings& settings)
{
    m_worker.Post(this, kMessageLogin, std::make_unique<LoginData>(settings));
}

void XmppThread::Disconnect()
{
    m_worker.Post(this, kMessageDisconnect);
}

void XmppThread::OnMessage(uint32_t nId, std::unique_ptr<DPMessageData> pData)
{
    if (nId == kMessageLogin) {
        LoginData* pLogin = dynamic_cast<LoginData*>(pData.get());
        if (pLogin == nullptr)
            return;
        const XmppClientSettings& settings = pLogin->m_settings;
        auto pAuth = std::make_unique<XmppAuth>();
        XmppJid user;
        user.m_strNode = settings.m_strUser;
        user.m_strDomain = settings.m_strHost;
        pAuth->StartPreXmppAuth(user, settings.m_strServer, settings.m_strPassword, settings.m_strAuthToken,
                                settings.m_strTokenService);
        m_pump.DoLogin(settings, std::make_unique<XmppSocket>(false), std::move(pAuth));
    } else if (nId == kMessageDisconnect) {
        m_pump.DoDisconnect();
    }
}

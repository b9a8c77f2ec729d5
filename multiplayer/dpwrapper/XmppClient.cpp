#include "multiplayer/dpwrapper/XmppClient.h"

#include <SDL.h>
#include <strophe.h>

#include <cstring>
#include <mutex>

#include "multiplayer/dpwrapper/XmppLog.h"
#include "multiplayer/dpwrapper/XmppLogin.h"

namespace {

// A part of an address is at most this many bytes.
constexpr size_t kMaxPart = 1023;

void LogFromLibrary(void* /*pUser*/, xmpp_log_level_t level, const char* pszArea, const char* pszMessage)
{
    if (level >= XMPP_LEVEL_WARN)
        SDL_Log("XMPP %s: %s", pszArea, pszMessage);
}

const xmpp_log_t kLogger = {&LogFromLibrary, nullptr};

void InitializeLibraryOnce()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] { xmpp_initialize(); });
}

int OnLibraryStanza(xmpp_conn_t* /*pConnection*/, xmpp_stanza_t* pStanza, void* pUser)
{
    static_cast<XmppClient*>(pUser)->Dispatch(pStanza);
    return 1;  // keep the handler
}

bool IsNodeCharacter(unsigned char c)
{
    return c > 0x20 && c != 0x7F && std::strchr("\"&'/:<>@", c) == nullptr;
}

bool IsPartCharacter(unsigned char c)
{
    return c > 0x20 && c != 0x7F;
}

}  // namespace

void XmppStanzaRelease::operator()(xmpp_stanza_t* pStanza) const
{
    if (pStanza != nullptr)
        xmpp_stanza_release(pStanza);
}

bool XmppJid::Parse(const std::string& strText, XmppJid& jid)
{
    jid = XmppJid();
    std::string strRest = strText;
    const size_t nSlash = strRest.find('/');
    if (nSlash != std::string::npos) {
        jid.m_strResource = strRest.substr(nSlash + 1);
        strRest.resize(nSlash);
        if (jid.m_strResource.empty())
            return false;
    }
    const size_t nAt = strRest.find('@');
    if (nAt != std::string::npos) {
        jid.m_strNode = strRest.substr(0, nAt);
        strRest.erase(0, nAt + 1);
        if (jid.m_strNode.empty())
            return false;
    }
    jid.m_strDomain = strRest;
    if (jid.m_strDomain.empty() || jid.m_strDomain.size() > kMaxPart || jid.m_strNode.size() > kMaxPart ||
        jid.m_strResource.size() > kMaxPart)
        return false;
    for (const unsigned char c : jid.m_strNode)
        if (!IsNodeCharacter(c))
            return false;
    for (const unsigned char c : jid.m_strDomain)
        if (!IsPartCharacter(c) || c == '@' || c == '/')
            return false;
    for (const unsigned char c : jid.m_strResource)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

std::string XmppJid::Bare() const
{
    return m_strNode.empty() ? m_strDomain : m_strNode + "@" + m_strDomain;
}

std::string XmppJid::Full() const
{
    return m_strResource.empty() ? Bare() : Bare() + "/" + m_strResource;
}

XmppTask::XmppTask(XmppClient* pClient) : m_pClient(pClient)
{
}

XmppTask::~XmppTask() = default;

void XmppTask::Start()
{
    if (m_state == kInitial)
        m_state = kStarted;
}

XmppIqTask::XmppIqTask(XmppClient* pClient, const char* pszType, std::string strTo, XmppStanzaPtr pChild)
    : XmppTask(pClient), m_strType(pszType), m_strTo(std::move(strTo)), m_pChild(std::move(pChild))
{
}

XmppIqTask::~XmppIqTask()
{
    // An answer after the task is gone finds no handler.
    if (!m_strId.empty())
        GetClient()->RemoveIdHandler(m_strId);
}

void XmppIqTask::Start()
{
    if (GetState() != kInitial)
        return;
    SetStarted();
    XmppClient& client = *GetClient();
    m_strId = client.NextId();
    XmppStanzaPtr pIq = client.NewElement("iq");
    xmpp_stanza_set_type(pIq.get(), m_strType.c_str());
    xmpp_stanza_set_id(pIq.get(), m_strId.c_str());
    xmpp_stanza_set_to(pIq.get(), m_strTo.c_str());
    if (m_pChild != nullptr)
        xmpp_stanza_add_child(pIq.get(), m_pChild.get());
    client.AddIdHandler(m_strId, [this](xmpp_stanza_t* pAnswer) {
        const char* pszType = xmpp_stanza_get_type(pAnswer);
        if (pszType == nullptr || (std::strcmp(pszType, "result") != 0 && std::strcmp(pszType, "error") != 0))
            return;
        Finish();
        HandleResult(pAnswer);
    });
    client.SendStanza(pIq.get());
}

XmppClient::XmppClient()
{
    InitializeLibraryOnce();
    m_pContext = xmpp_ctx_new(nullptr, &kLogger);
    if (m_pContext != nullptr)
        m_pConnection = xmpp_conn_new(m_pContext);
    if (m_pConnection != nullptr)
        xmpp_handler_add(m_pConnection, &OnLibraryStanza, nullptr, nullptr, nullptr, this);
}

XmppClient::~XmppClient()
{
    if (m_pConnection != nullptr) {
        xmpp_handler_delete(m_pConnection, &OnLibraryStanza);
        xmpp_conn_release(m_pConnection);
    }
    if (m_pContext != nullptr)
        xmpp_ctx_free(m_pContext);
}

int XmppClient::Connect(const XmppClientSettings& settings, const std::string& strLang, XmppSocket* pSocket,
                        XmppAuth* pAuth)
{
    (void)strLang;  // the stream opens without a language
    m_settings = settings;
    m_pSocket = pSocket;
    m_pAuth = pAuth;
    return 0;
}

void XmppClient::Start()
{
    if (m_pConnection == nullptr || m_pSocket == nullptr) {
        Fail("no connection could be made");
        return;
    }
    // The stream is opened to the service's domain; a certificate is
    // checked against it too.
    xmpp_conn_set_jid(m_pConnection, m_settings.m_strHost.c_str());
    if (!m_settings.m_strCaFile.empty())
        xmpp_conn_set_cafile(m_pConnection, m_settings.m_strCaFile.c_str());
    SetState(XMPP_STATE_OPENING);
    if (!m_pSocket->Connect(this, m_settings.m_strServer, m_settings.m_nPort))
        Fail("the server could not be reached");
}

void XmppClient::Disconnect()
{
    if (m_state == XMPP_STATE_CLOSED || m_state == XMPP_STATE_NONE) {
        SetState(XMPP_STATE_CLOSED);
        return;
    }
    if (m_pSocket == nullptr || !m_pSocket->Close())
        SetState(XMPP_STATE_CLOSED);
}

void XmppClient::SetState(XmppState state)
{
    if (state == m_state)
        return;
    m_state = state;
    if (SignalStateChange)
        SignalStateChange(state);
}

void XmppClient::Fail(const char* pszWhy)
{
    SDL_Log("XMPP login to %s failed: %s", m_settings.m_strServer.c_str(), pszWhy);
    Disconnect();
}

std::string XmppClient::NextId()
{
    return "dp" + std::to_string(++m_nNextId);
}

XmppStanzaPtr XmppClient::NewElement(const char* pszName, const char* pszNs)
{
    XmppStanzaPtr pStanza(xmpp_stanza_new(m_pContext));
    xmpp_stanza_set_name(pStanza.get(), pszName);
    if (pszNs != nullptr)
        xmpp_stanza_set_ns(pStanza.get(), pszNs);
    return pStanza;
}

void XmppClient::AddTextChild(xmpp_stanza_t* pParent, const char* pszName, const char* pszNs,
                              const std::string& strText)
{
    XmppStanzaPtr pChild = NewElement(pszName, pszNs);
    XmppStanzaPtr pText(xmpp_stanza_new(m_pContext));
    xmpp_stanza_set_text(pText.get(), strText.c_str());
    xmpp_stanza_add_child(pChild.get(), pText.get());
    xmpp_stanza_add_child(pParent, pChild.get());
}

std::string XmppClient::ToText(xmpp_stanza_t* pStanza)
{
    char* pszText = nullptr;
    size_t nLength = 0;
    if (pStanza == nullptr || xmpp_stanza_to_text(pStanza, &pszText, &nLength) != XMPP_EOK)
        return std::string();
    std::string strText(pszText, nLength);
    xmpp_free(xmpp_stanza_get_context(pStanza), pszText);
    return strText;
}

void XmppClient::SendStanza(xmpp_stanza_t* pStanza)
{
    const std::string strText = ToText(pStanza);
    XmppLog::Write("out", strText);
    if (m_bStreamOpen && m_pSocket != nullptr && m_pSocket->GetState() == XmppSocket::kOpen)
        m_pSocket->Write(strText.data(), strText.size());
    else
        m_sent.push_back(strText);
}

std::vector<std::string> XmppClient::TakeSent()
{
    std::vector<std::string> sent;
    sent.swap(m_sent);
    return sent;
}

void XmppClient::AddIdHandler(const std::string& strId, std::function<void(xmpp_stanza_t*)> handler)
{
    m_idHandlers[strId] = std::move(handler);
}

void XmppClient::AddNameHandler(const std::string& strName, std::function<bool(xmpp_stanza_t*)> handler)
{
    m_nameHandlers.emplace(strName, std::move(handler));
}

bool XmppClient::Deliver(const std::string& strStanza)
{
    XmppStanzaPtr pStanza(xmpp_stanza_new_from_string(m_pContext, strStanza.c_str()));
    if (pStanza == nullptr)
        return false;
    Dispatch(pStanza.get());
    return true;
}

void XmppClient::Dispatch(xmpp_stanza_t* pStanza)
{
    if (pStanza == nullptr)
        return;
    XmppLog::Write("in", ToText(pStanza));
    if (HandleStreamStanza(pStanza))
        return;
    if (const char* pszId = xmpp_stanza_get_id(pStanza)) {
        const auto it = m_idHandlers.find(pszId);
        if (it != m_idHandlers.end()) {
            std::function<void(xmpp_stanza_t*)> handler = std::move(it->second);
            m_idHandlers.erase(it);
            handler(pStanza);
            return;
        }
    }
    const char* pszName = xmpp_stanza_get_name(pStanza);
    if (pszName == nullptr)
        return;
    const auto range = m_nameHandlers.equal_range(pszName);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second(pStanza))
            return;
}

bool XmppClient::HandleStreamStanza(xmpp_stanza_t* pStanza)
{
    const char* pszName = xmpp_stanza_get_name(pStanza);
    const char* pszNs = xmpp_stanza_get_ns(pStanza);
    if (pszName == nullptr || pszNs == nullptr)
        return false;
    const bool bStreamLevel = (std::strcmp(pszName, "features") == 0 && std::strcmp(pszNs, kXmppNsStreams) == 0) ||
                              std::strcmp(pszNs, kXmppNsTls) == 0 || std::strcmp(pszNs, kXmppNsSasl) == 0;
    // A login that ended takes no more of the stream's own elements.
    if (bStreamLevel && m_state == XMPP_STATE_CLOSED)
        return true;
    if (std::strcmp(pszName, "features") == 0 && std::strcmp(pszNs, kXmppNsStreams) == 0) {
        OnFeatures(pStanza);
        return true;
    }
    if (std::strcmp(pszNs, kXmppNsTls) == 0) {
        if (std::strcmp(pszName, "proceed") == 0 && m_bStreamOpen && m_pConnection != nullptr &&
            xmpp_conn_tls_start(m_pConnection) == XMPP_EOK) {
            m_bTlsStarted = true;
            xmpp_conn_open_stream_default(m_pConnection);
        } else {
            Fail("TLS could not be started");
        }
        return true;
    }
    if (std::strcmp(pszNs, kXmppNsSasl) == 0) {
        if (std::strcmp(pszName, "success") == 0) {
            m_bAuthenticated = true;
            if (m_bStreamOpen && m_pConnection != nullptr)
                xmpp_conn_open_stream_default(m_pConnection);
        } else {
            Fail("the server refused the login");
        }
        return true;
    }
    return false;
}

bool XmppClient::IsSecured() const
{
    return m_pConnection != nullptr && m_bTlsStarted && xmpp_conn_is_secured(m_pConnection) != 0;
}

void XmppClient::OnFeatures(xmpp_stanza_t* pFeatures)
{
    const bool bSecured = IsSecured();
    if (!m_bAuthenticated) {
        // TLS whenever the server offers it, whatever the settings ask.
        if (!bSecured && xmpp_stanza_get_child_by_ns(pFeatures, kXmppNsTls) != nullptr) {
            XmppStanzaPtr pStart = NewElement("starttls", kXmppNsTls);
            SendStanza(pStart.get());
            return;
        }
        std::vector<std::string> offered;
        if (xmpp_stanza_t* pMechanisms = xmpp_stanza_get_child_by_ns(pFeatures, kXmppNsSasl)) {
            for (xmpp_stanza_t* p = xmpp_stanza_get_children(pMechanisms); p != nullptr; p = xmpp_stanza_get_next(p)) {
                const char* pszChild = xmpp_stanza_get_name(p);
                if (pszChild != nullptr && std::strcmp(pszChild, "mechanism") == 0) {
                    char* pszMechanism = xmpp_stanza_get_text(p);
                    if (pszMechanism != nullptr) {
                        offered.emplace_back(pszMechanism);
                        xmpp_free(m_pContext, pszMechanism);
                    }
                }
            }
        }
        if (m_pAuth == nullptr) {
            Fail("no authenticator");
            return;
        }
        const std::string strMechanism = m_pAuth->ChooseBestSaslMechanism(offered, bSecured);
        if (strMechanism.empty()) {
            Fail("the server offers no mechanism this program speaks");
            return;
        }
        if (strMechanism == "PLAIN" && !XmppAuth::MaySendPlain(m_settings.m_strServer, bSecured)) {
            Fail("a password is not sent without TLS to another machine");
            return;
        }
        std::unique_ptr<SaslMechanism> pMechanism = m_pAuth->CreateSaslMechanism(strMechanism);
        XmppStanzaPtr pAuth = pMechanism != nullptr ? pMechanism->StartSaslAuth(*this) : nullptr;
        if (pAuth == nullptr) {
            Fail("the login could not be made");
            return;
        }
        SendStanza(pAuth.get());
        return;
    }
    if (xmpp_stanza_get_child_by_ns(pFeatures, kXmppNsBind) == nullptr) {
        Fail("the server binds no resource");
        return;
    }
    SendBind();
}

void XmppClient::SendBind()
{
    XmppStanzaPtr pBind = NewElement("bind", kXmppNsBind);
    AddTextChild(pBind.get(), "resource", nullptr, m_settings.m_strResource);
    XmppStanzaPtr pIq = NewElement("iq");
    const std::string strId = NextId();
    xmpp_stanza_set_type(pIq.get(), "set");
    xmpp_stanza_set_id(pIq.get(), strId.c_str());
    xmpp_stanza_add_child(pIq.get(), pBind.get());
    AddIdHandler(strId, [this](xmpp_stanza_t* pAnswer) {
        const char* pszType = xmpp_stanza_get_type(pAnswer);
        xmpp_stanza_t* pBound = xmpp_stanza_get_child_by_ns(pAnswer, kXmppNsBind);
        xmpp_stanza_t* pJid = pBound != nullptr ? xmpp_stanza_get_child_by_name(pBound, "jid") : nullptr;
        char* pszJid = pJid != nullptr ? xmpp_stanza_get_text(pJid) : nullptr;
        XmppJid jid;
        const bool bBound = pszType != nullptr && std::strcmp(pszType, "result") == 0 && pszJid != nullptr &&
                            XmppJid::Parse(pszJid, jid);
        if (pszJid != nullptr)
            xmpp_free(m_pContext, pszJid);
        if (!bBound) {
            Fail("the server did not bind the resource");
            return;
        }
        m_strJid = jid.Full();
        SetState(XMPP_STATE_OPEN);
    });
    SendStanza(pIq.get());
}

void XmppClient::RunOnce(int nTimeoutMs)
{
    if (m_pContext != nullptr)
        xmpp_run_once(m_pContext, nTimeoutMs > 0 ? (unsigned long)nTimeoutMs : 0ul);
}

void XmppClient::OnSocketConnected()
{
    m_bStreamOpen = true;
    if (m_pConnection != nullptr)
        xmpp_conn_open_stream_default(m_pConnection);
}

void XmppClient::OnSocketClosed(int nError)
{
    if (nError != 0)
        SDL_Log("XMPP connection to %s closed: error %d", m_settings.m_strServer.c_str(), nError);
    m_bStreamOpen = false;
    SetState(XMPP_STATE_CLOSED);
}

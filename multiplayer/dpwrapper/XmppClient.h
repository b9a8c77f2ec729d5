#pragma once

// The XMPP client of the chat service, over libstrophe's raw connection:
// the library carries the stream (TCP, TLS, XML parsing) and this class
// reads the stream features, starts TLS, authenticates with the mechanism
// XmppAuth chooses and binds the resource itself. Tasks (the lobby's
// requests) are bound to a client, send through it and receive the
// answers that match them.
//
// A client and its tasks belong to the thread that runs it (the XMPP
// worker); nothing here locks.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _xmpp_ctx_t xmpp_ctx_t;
typedef struct _xmpp_conn_t xmpp_conn_t;
typedef struct _xmpp_stanza_t xmpp_stanza_t;

class XmppAuth;
class XmppSocket;

// The namespaces the login and the lobby speak.
inline constexpr char kXmppNsStreams[] = "http://etherx.jabber.org/streams";
inline constexpr char kXmppNsTls[] = "urn:ietf:params:xml:ns:xmpp-tls";
inline constexpr char kXmppNsSasl[] = "urn:ietf:params:xml:ns:xmpp-sasl";
inline constexpr char kXmppNsBind[] = "urn:ietf:params:xml:ns:xmpp-bind";
inline constexpr char kXmppNsDiscoItems[] = "http://jabber.org/protocol/disco#items";
inline constexpr char kXmppNsMuc[] = "http://jabber.org/protocol/muc";
inline constexpr char kXmppNsMucOwner[] = "http://jabber.org/protocol/muc#owner";
inline constexpr char kXmppNsMucAdmin[] = "http://jabber.org/protocol/muc#admin";
inline constexpr char kXmppNsData[] = "jabber:x:data";

// The client's states, in the order a login passes them.
enum XmppState : int {
    XMPP_STATE_NONE = 0,
    XMPP_STATE_START = 1,
    XMPP_STATE_OPENING = 2,
    XMPP_STATE_OPEN = 3,
    XMPP_STATE_CLOSED = 4,
};

// What a login needs. The token fields stay empty in this program.
struct XmppClientSettings {
    std::string m_strUser;       // the user part; "anonymous" for an anonymous login
    std::string m_strPassword;
    std::string m_strResource;   // "dpwrapper"
    std::string m_strHost;       // the service's domain
    std::string m_strServer;     // the address connected to
    uint16_t m_nPort = 5222;
    bool m_bTls = false;         // carried along: the client starts TLS whenever it is offered
    std::string m_strCaFile;     // a certificate file trusted besides the system's
    std::string m_strAuthToken;
    std::string m_strTokenService;
};

// An XMPP address: node@domain/resource, the node and resource optional.
struct XmppJid {
    std::string m_strNode;
    std::string m_strDomain;
    std::string m_strResource;

    // False for text that is no address (empty domain, empty parts around
    // '@' or '/', blanks or characters a node may not hold, parts over 1023).
    static bool Parse(const std::string& strText, XmppJid& jid);
    std::string Bare() const;
    std::string Full() const;
};

// Owns a stanza reference.
struct XmppStanzaRelease {
    void operator()(xmpp_stanza_t* pStanza) const;
};
using XmppStanzaPtr = std::unique_ptr<xmpp_stanza_t, XmppStanzaRelease>;

class XmppClient;

// A request bound to a client: initial until started, done once its
// answer came (or the client closed).
class XmppTask {
public:
    enum State { kInitial = 0, kStarted = 1, kDone = 2 };

    explicit XmppTask(XmppClient* pClient);
    virtual ~XmppTask();
    XmppTask(const XmppTask&) = delete;
    XmppTask& operator=(const XmppTask&) = delete;

    virtual void Start();
    State GetState() const { return m_state; }
    XmppClient* GetClient() const { return m_pClient; }

protected:
    void Finish() { m_state = kDone; }
    void SetStarted() { m_state = kStarted; }

private:
    XmppClient* m_pClient;
    State m_state = kInitial;
};

// A request-and-answer task: one IQ out, the answer with its id back.
class XmppIqTask : public XmppTask {
public:
    // strType "get" or "set"; pChild becomes the IQ's one child (taken).
    XmppIqTask(XmppClient* pClient, const char* pszType, std::string strTo, XmppStanzaPtr pChild);
    ~XmppIqTask() override;
    void Start() override;
    const std::string& GetId() const { return m_strId; }

protected:
    // The answer, of type "result" or "error".
    virtual void HandleResult(xmpp_stanza_t* pIq) = 0;

private:
    std::string m_strType;
    std::string m_strTo;
    XmppStanzaPtr m_pChild;
    std::string m_strId;
};

class XmppClient {
public:
    XmppClient();
    ~XmppClient();
    XmppClient(const XmppClient&) = delete;
    XmppClient& operator=(const XmppClient&) = delete;

    // Takes the settings and what connects and authenticates; 0.
    int Connect(const XmppClientSettings& settings, const std::string& strLang, XmppSocket* pSocket,
                XmppAuth* pAuth);
    // Starts the login: the socket connects.
    void Start();
    void Disconnect();
    // Every task has finished: the client closed (or never started).
    bool IsDone() const { return m_state == XMPP_STATE_CLOSED; }
    XmppState GetState() const { return m_state; }
    // The full address the server bound, empty before.
    const std::string& GetJid() const { return m_strJid; }

    std::function<void(XmppState)> SignalStateChange;

    xmpp_ctx_t* GetContext() const { return m_pContext; }
    xmpp_conn_t* GetConnection() const { return m_pConnection; }
    // A fresh stanza id.
    std::string NextId();
    // A stanza of this context: new element with name and namespace.
    XmppStanzaPtr NewElement(const char* pszName, const char* pszNs = nullptr);
    // Adds a child element holding a text.
    void AddTextChild(xmpp_stanza_t* pParent, const char* pszName, const char* pszNs, const std::string& strText);

    // Sends a stanza; with no stream standing, it is only recorded (what a
    // test reads with TakeSent).
    void SendStanza(xmpp_stanza_t* pStanza);
    std::vector<std::string> TakeSent();
    // Runs the answer of an id through its handler once.
    void AddIdHandler(const std::string& strId, std::function<void(xmpp_stanza_t*)> handler);
    void RemoveIdHandler(const std::string& strId) { m_idHandlers.erase(strId); }
    // Stanzas of a name go here too (the presences a task waits for).
    void AddNameHandler(const std::string& strName, std::function<bool(xmpp_stanza_t*)> handler);
    // Hands one incoming stanza to the client as the stream would; false
    // when the text is no stanza.
    bool Deliver(const std::string& strStanza);
    void Dispatch(xmpp_stanza_t* pStanza);

    // Runs the library's socket work for up to nTimeoutMs.
    void RunOnce(int nTimeoutMs);

    // Called by the socket adapter.
    void OnSocketConnected();
    void OnSocketClosed(int nError);
    bool IsSecured() const;

    // The text of a stanza, for logs and tests.
    static std::string ToText(xmpp_stanza_t* pStanza);

private:
    void SetState(XmppState state);
    bool HandleStreamStanza(xmpp_stanza_t* pStanza);
    void OnFeatures(xmpp_stanza_t* pFeatures);
    void SendBind();
    void Fail(const char* pszWhy);

    xmpp_ctx_t* m_pContext = nullptr;
    xmpp_conn_t* m_pConnection = nullptr;
    XmppClientSettings m_settings;
    XmppSocket* m_pSocket = nullptr;  // not owned
    XmppAuth* m_pAuth = nullptr;      // not owned
    XmppState m_state = XMPP_STATE_NONE;
    bool m_bTlsStarted = false;
    bool m_bAuthenticated = false;
    bool m_bStreamOpen = false;
    std::string m_strJid;
    uint32_t m_nNextId = 0;
    std::vector<std::string> m_sent;
    std::map<std::string, std::function<void(xmpp_stanza_t*)>> m_idHandlers;
    std::multimap<std::string, std::function<bool(xmpp_stanza_t*)>> m_nameHandlers;
};

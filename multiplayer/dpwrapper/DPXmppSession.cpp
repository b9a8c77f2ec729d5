#include "multiplayer/dpwrapper/DPXmppSession.h"

#include <SDL.h>
#include <glib.h>
#include <netdb.h>
#include <arpa/inet.h>
#include <strophe.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

#include "app/Options.h"
#include "multiplayer/dpwrapper/DPWrapper.h"

namespace {

constexpr char kSection[] = "Multiplayer";
constexpr char kNsDiscoInfo[] = "http://jabber.org/protocol/disco#info";
constexpr char kNsMucUser[] = "http://jabber.org/protocol/muc#user";
constexpr int kMaxUsers = 6;
// What a room's presences may make this peer keep: occupants past these
// counts, and tunnels past that, are ignored.
constexpr size_t kMaxOccupants = 64;
constexpr size_t kMaxTunnels = 16;

std::string OptionText(const char* pszName, const std::string& strDefault)
{
    char szValue[256];
    return ReadOptionString(kSection, pszName, strDefault.c_str(), szValue, sizeof szValue);
}

uint16_t OptionPort(const char* pszName, uint16_t nDefault)
{
    const int32_t nValue = ReadOptionInt(kSection, pszName, nDefault);
    return nValue >= 0 && nValue <= 65535 ? uint16_t(nValue) : nDefault;
}

std::string Attribute(xmpp_stanza_t* pStanza, const char* pszName)
{
    const char* pszValue = pStanza != nullptr ? xmpp_stanza_get_attribute(pStanza, pszName) : nullptr;
    return pszValue != nullptr ? pszValue : "";
}

std::string ChildText(xmpp_ctx_t* pContext, xmpp_stanza_t* pParent, const char* pszName)
{
    xmpp_stanza_t* pChild = xmpp_stanza_get_child_by_name(pParent, pszName);
    if (pChild == nullptr)
        return std::string();
    char* pszText = xmpp_stanza_get_text(pChild);
    std::string strText = pszText != nullptr ? pszText : "";
    if (pszText != nullptr)
        xmpp_free(pContext, pszText);
    return strText;
}

// The code of an error presence: its code attribute, or, from a server
// that sends none, the code its condition stood for.
int ErrorCode(xmpp_stanza_t* pPresence)
{
    xmpp_stanza_t* pError = xmpp_stanza_get_child_by_name(pPresence, "error");
    if (pError == nullptr)
        return 0;
    const std::string strCode = Attribute(pError, "code");
    if (!strCode.empty())
        return std::atoi(strCode.c_str());
    static const struct {
        const char* m_pszCondition;
        int m_nCode;
    } kConditions[] = {{"conflict", 409}, {"not-authorized", 401}, {"service-unavailable", 503}};
    for (const auto& condition : kConditions)
        if (xmpp_stanza_get_child_by_name(pError, condition.m_pszCondition) != nullptr)
            return condition.m_nCode;
    return 0;
}

// A room's disco#info: its description, occupant count and whether a
// password guards it.
class MucRoomInfoTask : public XmppIqTask {
public:
    MucRoomInfoTask(XmppClient* pClient, const std::string& strRoom)
        : XmppIqTask(pClient, "get", strRoom, pClient->NewElement("query", kNsDiscoInfo)), m_strRoom(strRoom)
    {
    }
    std::function<void(std::unique_ptr<DPRoomInfoData>)> SignalInfo;

protected:
    void HandleResult(xmpp_stanza_t* pIq) override
    {
        Finish();
        if (Attribute(pIq, "type") != "result" || !SignalInfo)
            return;
        auto pInfo = std::make_unique<DPRoomInfoData>();
        pInfo->m_strJid = m_strRoom;
        xmpp_stanza_t* pQuery = xmpp_stanza_get_child_by_name(pIq, "query");
        for (xmpp_stanza_t* p = pQuery != nullptr ? xmpp_stanza_get_children(pQuery) : nullptr; p != nullptr;
             p = xmpp_stanza_get_next(p)) {
            const char* pszName = xmpp_stanza_get_name(p);
            if (pszName == nullptr)
                continue;
            if (std::strcmp(pszName, "feature") == 0 && Attribute(p, "var") == "muc_passwordprotected")
                pInfo->m_bPasswordProtected = true;
            if (std::strcmp(pszName, "x") == 0)
                ReadForm(p, *pInfo);
        }
        SignalInfo(std::move(pInfo));
    }

private:
    void ReadForm(xmpp_stanza_t* pForm, DPRoomInfoData& info)
    {
        xmpp_ctx_t* pContext = GetClient()->GetContext();
        for (xmpp_stanza_t* p = xmpp_stanza_get_children(pForm); p != nullptr; p = xmpp_stanza_get_next(p)) {
            const std::string strVar = Attribute(p, "var");
            if (strVar == "muc#roominfo_description")
                info.m_strDescription = ChildText(pContext, p, "value");
            else if (strVar == "muc#roominfo_occupants")
                info.m_nOccupants = std::atoi(ChildText(pContext, p, "value").c_str());
        }
    }

    std::string m_strRoom;
};

}  // namespace

DPChatEndpoints DPChatEndpoints::FromOptions()
{
    DPChatEndpoints endpoints;
    endpoints.m_strDomain = OptionText("Chat Domain", endpoints.m_strDomain);
    endpoints.m_strRooms = OptionText("Chat Rooms", endpoints.m_strRooms);
    endpoints.m_strServer = OptionText("Chat Server", "");
    endpoints.m_nChatPort = OptionPort("Chat Port", endpoints.m_nChatPort);
    endpoints.m_nRelayPort = OptionPort("Relay Port", endpoints.m_nRelayPort);
    endpoints.m_strRelayUser = OptionText("Relay User", endpoints.m_strRelayUser);
    endpoints.m_strRelayPassword = OptionText("Relay Password", endpoints.m_strRelayPassword);
    endpoints.m_strLocalAddress = OptionText("Chat Local Address", "");
    endpoints.m_strCaFile = OptionText("Chat Certificate", "");
    endpoints.m_bForceRelay = ReadOptionInt(kSection, "Force Relay", 0) != 0;
    return endpoints;
}

DPXmppSession::DPXmppSession(DPTransportXmpp& transport, DPChatEndpoints endpoints)
    : m_transport(transport), m_endpoints(std::move(endpoints))
{
    XmppLog::AddSecret(m_endpoints.m_strRelayPassword);
    m_pGlib = g_main_context_new();
    m_thread.GetWorker().SetIdleStep([this](int nTimeoutMs) { IterateGlib(nTimeoutMs); });
    Login();
}

DPXmppSession::~DPXmppSession()
{
    Stop();
    // The tasks belong to the client: they go on the worker's side of the
    // stop, before the client itself.
    m_pPendingConfig.reset();
    m_pPresenceOut.reset();
    m_tasks.clear();
    m_tunnels.clear();
    g_main_context_unref(m_pGlib);
}

void DPXmppSession::IterateGlib(int nTimeoutMs)
{
    m_thread.client()->RunOnce(nTimeoutMs < 2 ? nTimeoutMs : 2);
    for (int i = 0; i < 64 && g_main_context_iteration(m_pGlib, FALSE); i++) {
    }
}

void DPXmppSession::Login()
{
    XmppJid user;
    if (!XmppJid::Parse("anonymous@" + m_endpoints.m_strDomain, user) || user.m_strNode.empty()) {
        std::printf("Invalid JID. JIDs should be in the form user@domain\n");
        return;
    }
    m_thread.Start();
    m_thread.GetWorker().PostCall([this] {
        m_thread.client()->SignalStateChange = [this](XmppState state) { OnStateChange(state); };
        m_thread.client()->AddNameHandler("iq", [this](xmpp_stanza_t* pIq) { return m_bSignedOn && OnJingle(pIq); });
        m_thread.client()->AddNameHandler("presence", [this](xmpp_stanza_t* pPresence) {
            return m_bSignedOn && OnPresence(pPresence);
        });
    });
    if (!m_endpoints.m_bLogin)
        return;
    XmppClientSettings settings;
    settings.m_strUser = user.m_strNode;
    settings.m_strHost = user.m_strDomain;
    settings.m_strResource = "dpwrapper";
    settings.m_strServer = m_endpoints.m_strServer.empty() ? m_endpoints.m_strDomain : m_endpoints.m_strServer;
    settings.m_nPort = m_endpoints.m_nChatPort;
    settings.m_bTls = false;
    settings.m_strCaFile = m_endpoints.m_strCaFile;
    m_thread.Login(settings);
}

void DPXmppSession::OnStateChange(XmppState state)
{
    m_nClientState = state;
    if (state == XMPP_STATE_OPEN)
        SignOn();
    else if (state == XMPP_STATE_CLOSED)
        m_transport.OnSessionClosed();
}

void DPXmppSession::SignOn()
{
    if (m_bSignedOn)
        return;
    XmppClient* pClient = m_thread.client();
    // The own presence: available, show online.
    m_pPresenceOut = std::make_unique<MucJoinTask>(pClient);
    m_pPresenceOut->Start();
    XmppStanzaPtr pPresence = pClient->NewElement("presence");
    pClient->SendStanza(pPresence.get());
    m_bSignedOn = true;
    m_transport.SetSignedIn(true);
}

void DPXmppSession::RequestDisconnect()
{
    if (!m_thread.GetWorker().IsRunning()) {
        m_nClientState = XMPP_STATE_CLOSED;
        m_transport.OnSessionClosed();
        return;
    }
    m_thread.Disconnect();
}

void DPXmppSession::Stop()
{
    if (!m_thread.GetWorker().IsRunning())
        return;
    // What the worker owns is released on it before the loop ends.
    m_thread.GetWorker().PostCall([this] {
        m_pPendingConfig.reset();
        m_pPresenceOut.reset();
        m_tasks.clear();
        m_tunnels.clear();
    });
    m_thread.Stop();
}

void DPXmppSession::DropFinishedTasks()
{
    std::erase_if(m_tasks, [](const std::unique_ptr<XmppTask>& pTask) { return pTask->GetState() == XmppTask::kDone; });
}

void DPXmppSession::RequestRoomList()
{
    m_thread.GetWorker().PostCall([this] { DoRequestRoomList(); });
}

void DPXmppSession::DoRequestRoomList()
{
    DropFinishedTasks();
    auto pTask = std::make_unique<MucRoomListTask>(m_thread.client(), m_endpoints.m_strRooms);
    pTask->SignalRoom = [this](const std::optional<MucRoomInfo>& room) {
        if (!room)
            return;  // an empty or broken answer
        const std::string strPrefix = m_transport.GetPrefix();
        if (room->m_jid.m_strNode.compare(0, strPrefix.size(), strPrefix) != 0)
            return;  // another edition's room
        auto pListed = std::make_unique<DPRoomListedData>();
        pListed->m_strJid = room->m_jid.Bare();
        pListed->m_strName = room->m_strName;
        pListed->m_nOccupants = room->m_nOccupants;
        m_gameQueue.Post(&m_transport, DPXMPP_MSG_ROOM_LISTED, std::move(pListed));
    };
    pTask->Start();
    m_tasks.push_back(std::move(pTask));
}

void DPXmppSession::QueryRoomInfo(const std::string& strRoom)
{
    m_thread.GetWorker().PostCall([this, strRoom] { DoQueryRoomInfo(strRoom); });
}

void DPXmppSession::DoQueryRoomInfo(const std::string& strRoom)
{
    DropFinishedTasks();
    auto pTask = std::make_unique<MucRoomInfoTask>(m_thread.client(), strRoom);
    pTask->SignalInfo = [this](std::unique_ptr<DPRoomInfoData> pInfo) {
        m_gameQueue.Post(&m_transport, DPXMPP_MSG_ROOM_INFO, std::move(pInfo));
    };
    pTask->Start();
    m_tasks.push_back(std::move(pTask));
}

void DPXmppSession::CreateRoom(const std::string& strName, const std::string& strDescription,
                               const std::string& strPrefix, const std::string& strPassword,
                               const std::string& strNick)
{
    m_thread.GetWorker().PostCall([=, this] { DoCreateRoom(strName, strDescription, strPrefix, strPassword, strNick); });
}

void DPXmppSession::DoCreateRoom(const std::string& strName, const std::string& strDescription,
                                 const std::string& strPrefix, const std::string& strPassword,
                                 const std::string& strNick)
{
    DropFinishedTasks();
    XmppJid own;
    XmppJid::Parse(m_thread.client()->GetJid(), own);
    const std::string strRoom = strPrefix + "-" + own.m_strNode + "@" + m_endpoints.m_strRooms;
    m_strRoom = strRoom + "/" + strNick;
    XmppLog::AddSecret(strPassword);
    auto pJoin = std::make_unique<MucJoinTask>(m_thread.client());
    pJoin->SendJoin(m_strRoom, "available");
    pJoin->Start();
    m_tasks.push_back(std::move(pJoin));
    m_hostedOccupants.clear();
    m_strRoomName = strName;
    m_strRoomDescription = strDescription;
    m_strRoomPassword = strPassword;
    m_bOpen = true;
    m_bHosting = true;
    SendRoomConfiguration();
}

void DPXmppSession::SetRoomOpen(bool bOpen)
{
    m_thread.GetWorker().PostCall([this, bOpen] {
        m_bOpen = bOpen;
        SendRoomConfiguration();
    });
}

void DPXmppSession::SendRoomConfiguration()
{
    XmppJid room;
    if (!XmppJid::Parse(m_strRoom, room))
        return;
    if (m_pPendingConfig != nullptr && m_pPendingConfig->GetState() != XmppTask::kInitial)
        m_tasks.push_back(std::move(m_pPendingConfig));  // its answer may still come
    m_pPendingConfig = std::make_unique<MucRoomConfigTask>(m_thread.client(), room.Bare(), m_strRoomName,
                                                           m_strRoomDescription, m_strRoomPassword, kMaxUsers,
                                                           !m_bOpen);
    m_pPendingConfig->SignalResult = [] { std::printf("Muc config\n"); };
    m_pPendingConfig->Start();
}

void DPXmppSession::JoinRoom(const std::string& strRoom, const std::string& strNick, const std::string& strPassword)
{
    m_thread.GetWorker().PostCall([=, this] { DoJoinRoom(strRoom, strNick, strPassword); });
}

void DPXmppSession::DoJoinRoom(const std::string& strRoom, const std::string& strNick, const std::string& strPassword)
{
    DropFinishedTasks();
    XmppJid room;
    if (!XmppJid::Parse(strRoom, room)) {
        SDL_Log("Chat service: %s is no room address", strRoom.c_str());
        m_transport.QueueRefusal(9);
        return;
    }
    XmppLog::AddSecret(strPassword);
    MucRoomEntry& entry = m_rooms[room.Bare()];
    entry = MucRoomEntry();
    entry.m_strRoom = room.Bare();
    entry.m_strOccupant = room.Bare() + "/" + strNick;
    auto pJoin = std::make_unique<MucJoinTask>(m_thread.client());
    if (strPassword.empty())
        pJoin->SendJoin(entry.m_strOccupant, "available");
    else
        pJoin->SendJoinWithPassword(entry.m_strOccupant, "available", strPassword);
    pJoin->Start();
    m_tasks.push_back(std::move(pJoin));
    m_bHosting = false;
}

bool DPXmppSession::OnPresence(xmpp_stanza_t* pPresence)
{
    const std::string strFrom = Attribute(pPresence, "from");
    XmppJid from;
    if (!XmppJid::Parse(strFrom, from))
        return false;
    const char* pszType = xmpp_stanza_get_type(pPresence);
    const bool bAvailable = pszType == nullptr;
    auto it = m_rooms.find(from.Bare());
    if (it == m_rooms.end()) {
        if (pszType == nullptr || std::strcmp(pszType, "error") != 0)
            OnOutsidePresence(pPresence, from.Full(), bAvailable);
        return false;
    }
    if (from.Full() == it->second.m_strOccupant)
        OnOwnPresence(it->second, pPresence, pszType);
    else
        OnOccupantPresence(it->second, pPresence, from.Full(), bAvailable);
    return true;
}

void DPXmppSession::OnOutsidePresence(xmpp_stanza_t* pPresence, const std::string& strFrom, bool bAvailable)
{
    // A host follows its own room's occupants: only they may reach it.
    XmppJid own;
    if (m_bHosting && XmppJid::Parse(m_strRoom, own) && strFrom != m_strRoom) {
        XmppJid from;
        XmppJid::Parse(strFrom, from);
        if (from.Bare() == own.Bare()) {
            if (bAvailable && m_hostedOccupants.size() >= kMaxOccupants && m_hostedOccupants.count(strFrom) == 0) {
                // a crowd past any room's size: not followed
            } else if (bAvailable) {
                xmpp_stanza_t* pX = xmpp_stanza_get_child_by_name_and_ns(pPresence, "x", kNsMucUser);
                m_hostedOccupants[strFrom] = Attribute(pX != nullptr ? xmpp_stanza_get_child_by_name(pX, "item") : nullptr, "jid");
            } else {
                m_hostedOccupants.erase(strFrom);
            }
            // The lobby's count of the hosted room: the others known, as a
            // joiner counts them.
            PostOccupantCount(own.Bare(), m_hostedOccupants.size());
        }
    }
    if (!bAvailable)
        PostClose(strFrom);
}

void DPXmppSession::OnOwnPresence(MucRoomEntry& entry, xmpp_stanza_t* pPresence, const char* pszType)
{
    if (pszType == nullptr) {
        xmpp_stanza_t* pX = xmpp_stanza_get_child_by_name_and_ns(pPresence, "x", kNsMucUser);
        if (pX == nullptr || xmpp_stanza_get_child_by_name(pX, "item") == nullptr || entry.m_nState != 0)
            return;
        entry.m_nState = 1;
        m_strRoom = entry.m_strOccupant;
        if (m_pPendingConfig != nullptr)
            SendRoomConfiguration();
        m_transport.SetConnected(true);
        return;
    }
    const int nCode = std::strcmp(pszType, "error") == 0 ? ErrorCode(pPresence) : 0;
    m_rooms.erase(entry.m_strRoom);  // entry is gone from here on
    switch (nCode) {
    case 409:
        // The retry reads the session row: that is the game thread's.
        m_gameQueue.Post(&m_transport, DPXMPP_MSG_NICK_CONFLICT);
        break;
    case 401:
        m_transport.QueueRefusal(DPWrapper::kRefusedPassword);
        break;
    case 503:
        m_transport.QueueRefusal(DPWrapper::kRefusedFull);
        break;
    default:
        m_transport.QueueRefusal(DPWrapper::kRefusedOther);
        break;
    }
}

void DPXmppSession::OnOccupantPresence(MucRoomEntry& entry, xmpp_stanza_t* pPresence, const std::string& strFrom,
                                       bool bAvailable)
{
    auto it = entry.m_occupants.find(strFrom);
    if (it != entry.m_occupants.end()) {
        if (bAvailable) {
            xmpp_ctx_t* pContext = m_thread.client()->GetContext();
            it->second.m_strShow = ChildText(pContext, pPresence, "show");
            it->second.m_strStatus = ChildText(pContext, pPresence, "status");
            it->second.m_nPriority = std::atoi(ChildText(pContext, pPresence, "priority").c_str());
        } else {
            PostClose(strFrom);
            entry.m_occupants.erase(it);
        }
    } else if (bAvailable && entry.m_occupants.size() < kMaxOccupants) {
        xmpp_ctx_t* pContext = m_thread.client()->GetContext();
        MucRoomEntry::Occupant& occupant = entry.m_occupants[strFrom];
        occupant.m_bAvailable = true;
        occupant.m_strShow = ChildText(pContext, pPresence, "show");
        occupant.m_strStatus = ChildText(pContext, pPresence, "status");
        occupant.m_nPriority = std::atoi(ChildText(pContext, pPresence, "priority").c_str());
        // The tunnel goes to the room's creator: its owner where the service
        // says so (the others' presences may come first), else the first
        // occupant known.
        xmpp_stanza_t* pX = xmpp_stanza_get_child_by_name_and_ns(pPresence, "x", kNsMucUser);
        const std::string strAffiliation =
            Attribute(pX != nullptr ? xmpp_stanza_get_child_by_name(pX, "item") : nullptr, "affiliation");
        if (m_bHosting || strAffiliation == "owner" || (strAffiliation.empty() && entry.m_occupants.size() == 1))
            OpenTunnel(strFrom);
    }
    PostOccupantCount(entry.m_strRoom, entry.m_occupants.size());
}

bool DPXmppSession::MayTunnelFrom(const std::string& strPeer) const
{
    if (m_bHosting)
        return m_hostedOccupants.count(strPeer) != 0;
    for (const auto& room : m_rooms)
        if (room.second.m_occupants.count(strPeer) != 0)
            return true;
    return false;
}

void DPXmppSession::PostClose(const std::string& strPeer)
{
    if (DPConnectionJingle* pConnection = m_transport.FindConnection(strPeer))
        m_gameQueue.Post(&m_transport, DPXMPP_MSG_CLOSE_CONNECTION,
                         std::make_unique<DPCloseConnectionData>(pConnection));
}

void DPXmppSession::PostOccupantCount(const std::string& strRoom, size_t nCount)
{
    auto pCount = std::make_unique<DPOccupantCountData>();
    pCount->m_strJid = strRoom;
    pCount->m_nCount = int32_t(nCount);
    m_gameQueue.Post(&m_transport, DPXMPP_MSG_OCCUPANT_COUNT, std::move(pCount));
}

namespace {

constexpr char kNsJingle[] = "urn:xmpp:jingle:1";
constexpr char kNsIceUdp[] = "urn:xmpp:jingle:transports:ice-udp:1";
constexpr char kNsDescription[] = "urn:ostrel:jingle:dpwrapper";

// The first IPv4 address of a host name, empty when it has none.
std::string Resolve(const std::string& strHost)
{
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    addrinfo* pResult = nullptr;
    if (strHost.empty() || getaddrinfo(strHost.c_str(), nullptr, &hints, &pResult) != 0 || pResult == nullptr)
        return std::string();
    char szAddress[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(pResult->ai_addr)->sin_addr, szAddress, sizeof szAddress);
    freeaddrinfo(pResult);
    return szAddress;
}

}  // namespace

DPNiceSettings DPXmppSession::NiceSettings() const
{
    DPNiceSettings settings;
    settings.m_strLocalAddress = m_endpoints.m_strLocalAddress;
    settings.m_bForceRelay = m_endpoints.m_bForceRelay;
    if (m_endpoints.m_nRelayPort == 0)
        return settings;  // no STUN server and no relay: direct paths only
    const std::string strAddress = Resolve(m_endpoints.m_strDomain);
    settings.m_strStunServer = strAddress;
    settings.m_nStunPort = m_endpoints.m_nRelayPort;
    settings.m_strRelayServer = strAddress;
    settings.m_nRelayPort = m_endpoints.m_nRelayPort;
    settings.m_strRelayUser = m_endpoints.m_strRelayUser + "@" + m_endpoints.m_strDomain;
    settings.m_strRelayPassword = m_endpoints.m_strRelayPassword;
    return settings;
}

DPXmppSession::Tunnel* DPXmppSession::MakeTunnel(const std::string& strSid, const std::string& strPeer,
                                                 bool bInitiator)
{
    Tunnel& tunnel = m_tunnels[strSid];
    tunnel.m_pStream = std::make_shared<DPNiceStream>(m_pGlib, bInitiator, NiceSettings());
    tunnel.m_strPeer = strPeer;
    tunnel.m_bInitiator = bInitiator;
    tunnel.m_pStream->SetEventHandler(this);
    tunnel.m_pStream->SignalGathered = [this, strSid] {
        const auto it = m_tunnels.find(strSid);
        if (it != m_tunnels.end())
            SendJingle(strSid, it->second.m_bInitiator ? "session-initiate" : "session-accept");
    };
    tunnel.m_pStream->SignalClosed = [this, strSid] {
        // Called from inside the stream: it is dropped once the call is over.
        m_thread.GetWorker().PostCall([this, strSid] { EndTunnel(strSid, true); });
    };
    return &tunnel;
}

bool DPXmppSession::HasTunnelTo(const std::string& strPeer) const
{
    return std::any_of(m_tunnels.begin(), m_tunnels.end(),
                       [&](const auto& entry) { return entry.second.m_strPeer == strPeer; });
}

void DPXmppSession::OpenTunnel(const std::string& strPeer)
{
    if (HasTunnelTo(strPeer) || m_tunnels.size() >= kMaxTunnels)
        return;
    const std::string strSid = "dp" + std::to_string(SDL_GetTicks()) + "-" + std::to_string(m_tunnels.size()) + "-" +
                               std::to_string(std::rand());
    Tunnel* pTunnel = MakeTunnel(strSid, strPeer, true);
    if (!pTunnel->m_pStream->Gather()) {
        SDL_Log("Chat service: no tunnel to %s could be started", strPeer.c_str());
        m_tunnels.erase(strSid);
    }
}

// <iq type="set" to=PEER><jingle xmlns="urn:xmpp:jingle:1" action=.. sid=..>
//   <content creator="initiator" name="dpwrapper"><description xmlns=../>
//     <transport xmlns="..ice-udp:1" ufrag=.. pwd=..><candidate>SDP line</candidate>..</transport>
void DPXmppSession::SendJingle(const std::string& strSid, const char* pszAction)
{
    const auto it = m_tunnels.find(strSid);
    if (it == m_tunnels.end())
        return;
    XmppClient* pClient = m_thread.client();
    XmppStanzaPtr pIq = pClient->NewElement("iq");
    xmpp_stanza_set_type(pIq.get(), "set");
    xmpp_stanza_set_id(pIq.get(), pClient->NextId().c_str());
    xmpp_stanza_set_to(pIq.get(), it->second.m_strPeer.c_str());
    XmppStanzaPtr pJingle = pClient->NewElement("jingle", kNsJingle);
    xmpp_stanza_set_attribute(pJingle.get(), "action", pszAction);
    xmpp_stanza_set_attribute(pJingle.get(), "sid", strSid.c_str());
    if (std::strcmp(pszAction, "session-terminate") != 0) {
        XmppStanzaPtr pContent = pClient->NewElement("content");
        xmpp_stanza_set_attribute(pContent.get(), "creator", "initiator");
        xmpp_stanza_set_attribute(pContent.get(), "name", "dpwrapper");
        XmppStanzaPtr pDescription = pClient->NewElement("description", kNsDescription);
        xmpp_stanza_add_child(pContent.get(), pDescription.get());
        std::string strUfrag, strPassword;
        std::vector<std::string> candidates;
        it->second.m_pStream->GetLocal(strUfrag, strPassword, candidates);
        XmppStanzaPtr pTransport = pClient->NewElement("transport", kNsIceUdp);
        xmpp_stanza_set_attribute(pTransport.get(), "ufrag", strUfrag.c_str());
        xmpp_stanza_set_attribute(pTransport.get(), "pwd", strPassword.c_str());
        for (const std::string& strLine : candidates)
            pClient->AddTextChild(pTransport.get(), "candidate", nullptr, strLine);
        xmpp_stanza_add_child(pContent.get(), pTransport.get());
        xmpp_stanza_add_child(pJingle.get(), pContent.get());
    }
    xmpp_stanza_add_child(pIq.get(), pJingle.get());
    pClient->SendStanza(pIq.get());
}

void DPXmppSession::EndTunnel(const std::string& strSid, bool bTellPeer)
{
    const auto it = m_tunnels.find(strSid);
    if (it == m_tunnels.end())
        return;
    if (bTellPeer)
        SendJingle(strSid, "session-terminate");
    std::shared_ptr<DPNiceStream> pStream = it->second.m_pStream;
    m_tunnels.erase(it);
    ForgetStream(pStream.get());
    pStream->SetEventHandler(nullptr);
    pStream->SignalClosed = nullptr;
    pStream->Close();
}

bool DPXmppSession::OnJingle(xmpp_stanza_t* pIq)
{
    xmpp_stanza_t* pJingle = xmpp_stanza_get_child_by_name_and_ns(pIq, "jingle", kNsJingle);
    if (pJingle == nullptr || Attribute(pIq, "type") != "set")
        return false;
    XmppClient* pClient = m_thread.client();
    const std::string strFrom = Attribute(pIq, "from");
    const std::string strSid = Attribute(pJingle, "sid");
    const std::string strAction = Attribute(pJingle, "action");
    XmppStanzaPtr pAnswer = pClient->NewElement("iq");
    xmpp_stanza_set_id(pAnswer.get(), Attribute(pIq, "id").c_str());
    xmpp_stanza_set_to(pAnswer.get(), strFrom.c_str());
    xmpp_stanza_set_type(pAnswer.get(), "result");
    const auto it = m_tunnels.find(strSid);
    const bool bKnown = it != m_tunnels.end() && it->second.m_strPeer == strFrom;
    xmpp_stanza_t* pContent = xmpp_stanza_get_child_by_name(pJingle, "content");
    xmpp_stanza_t* pTransport =
        pContent != nullptr ? xmpp_stanza_get_child_by_name_and_ns(pContent, "transport", kNsIceUdp) : nullptr;
    std::vector<std::string> candidates;
    for (xmpp_stanza_t* p = pTransport != nullptr ? xmpp_stanza_get_children(pTransport) : nullptr;
         p != nullptr && candidates.size() < 64; p = xmpp_stanza_get_next(p)) {
        const char* pszName = xmpp_stanza_get_name(p);
        if (pszName != nullptr && std::strcmp(pszName, "candidate") == 0) {
            char* pszText = xmpp_stanza_get_text(p);
            if (pszText != nullptr) {
                candidates.emplace_back(pszText);
                xmpp_free(pClient->GetContext(), pszText);
            }
        }
    }
    const std::string strUfrag = Attribute(pTransport, "ufrag"), strPassword = Attribute(pTransport, "pwd");
    bool bRefused = false;
    if (strAction == "session-initiate") {
        const bool bOurs = pContent != nullptr &&
                           xmpp_stanza_get_child_by_name_and_ns(pContent, "description", kNsDescription) != nullptr;
        // Only an occupant of this peer's room reaches it; a session id
        // in use stays with its tunnel.
        if (!bOurs || strSid.empty() || it != m_tunnels.end() || !MayTunnelFrom(strFrom) || HasTunnelTo(strFrom) ||
            m_tunnels.size() >= kMaxTunnels) {
            SDL_Log("Chat service: a tunnel from %s is refused", strFrom.c_str());
            bRefused = true;
        } else {
            Tunnel* pTunnel = MakeTunnel(strSid, strFrom, false);
            if (!pTunnel->m_pStream->SetRemote(strUfrag, strPassword, candidates) || !pTunnel->m_pStream->Gather()) {
                m_tunnels.erase(strSid);
                bRefused = true;
            } else if (m_bHosting) {
                // The joiner may come back while the room is members-only.
                XmppJid member, room;
                const std::string strReal = m_hostedOccupants[strFrom];
                if (XmppJid::Parse(strReal.empty() ? strFrom : strReal, member) && XmppJid::Parse(m_strRoom, room)) {
                    auto pGrant = std::make_unique<MucRoomMemberTask>(pClient, room.Bare(), member.Bare());
                    pGrant->Start();
                    m_tasks.push_back(std::move(pGrant));
                }
            }
        }
    } else if (strAction == "session-accept" && bKnown && it->second.m_bInitiator) {
        bRefused = !it->second.m_pStream->SetRemote(strUfrag, strPassword, candidates);
    } else if (strAction == "session-terminate" && bKnown) {
        EndTunnel(strSid, false);
    } else {
        bRefused = true;
    }
    if (bRefused) {
        xmpp_stanza_set_type(pAnswer.get(), "error");
        XmppStanzaPtr pError = pClient->NewElement("error");
        xmpp_stanza_set_type(pError.get(), "cancel");
        XmppStanzaPtr pCondition = pClient->NewElement("not-acceptable", "urn:ietf:params:xml:ns:xmpp-stanzas");
        xmpp_stanza_add_child(pError.get(), pCondition.get());
        xmpp_stanza_add_child(pAnswer.get(), pError.get());
    }
    pClient->SendStanza(pAnswer.get());
    return true;
}

DPConnectionJingle* DPXmppSession::FindConnection(const std::shared_ptr<DPStream>& pStream)
{
    return m_transport.FindConnection(pStream.get());
}

void DPXmppSession::OpenConnection(const std::shared_ptr<DPStream>& pStream)
{
    for (const auto& entry : m_tunnels) {
        if (entry.second.m_pStream == pStream) {
            m_transport.OnTunnelOpened(pStream, entry.second.m_strPeer, &m_thread.GetWorker());
            return;
        }
    }
}

void DPXmppSession::PostClose(DPConnectionJingle* pConnection)
{
    m_gameQueue.Post(&m_transport, DPXMPP_MSG_CLOSE_CONNECTION, std::make_unique<DPCloseConnectionData>(pConnection));
}

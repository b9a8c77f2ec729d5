#include "multiplayer/dpwrapper/DPXmppSession.h"

#include <SDL.h>
#include <strophe.h>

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

std::string OptionText(const char* pszName, const std::string& strDefault)
{
    char szValue[256];
    return ReadOptionString(kSection, pszName, strDefault.c_str(), szValue, sizeof szValue);
}

uint16_t OptionPort(const char* pszName, uint16_t nDefault)
{
    const int32_t nValue = ReadOptionInt(kSection, pszName, nDefault);
    return nValue > 0 && nValue <= 65535 ? uint16_t(nValue) : nDefault;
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
    return endpoints;
}

DPXmppSession::DPXmppSession(DPTransportXmpp& transport, DPChatEndpoints endpoints)
    : m_transport(transport), m_endpoints(std::move(endpoints))
{
    XmppLog::AddSecret(m_endpoints.m_strRelayPassword);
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
    (void)pPresence;
    // A host follows its own room's occupants: only they may reach it.
    XmppJid own;
    if (m_bHosting && XmppJid::Parse(m_strRoom, own) && strFrom != m_strRoom) {
        XmppJid from;
        XmppJid::Parse(strFrom, from);
        if (from.Bare() == own.Bare()) {
            if (bAvailable)
                m_hostedOccupants.insert(strFrom);
            else
                m_hostedOccupants.erase(strFrom);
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
    } else if (bAvailable) {
        xmpp_ctx_t* pContext = m_thread.client()->GetContext();
        MucRoomEntry::Occupant& occupant = entry.m_occupants[strFrom];
        occupant.m_bAvailable = true;
        occupant.m_strShow = ChildText(pContext, pPresence, "show");
        occupant.m_strStatus = ChildText(pContext, pPresence, "status");
        occupant.m_nPriority = std::atoi(ChildText(pContext, pPresence, "priority").c_str());
        if (m_bHosting || entry.m_occupants.size() == 1)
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

void DPXmppSession::OpenTunnel(const std::string& strPeer)
{
    // The peer-to-peer tunnel is not negotiated yet: the occupant is only
    // noted.
    SDL_Log("Chat service: a tunnel to %s is wanted", strPeer.c_str());
}

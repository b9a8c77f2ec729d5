#include "multiplayer/dpwrapper/XmppLobbyTasks.h"

#include <strophe.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

int LeadingNumber(const std::string& strText, size_t nFrom)
{
    int64_t nValue = 0;
    for (size_t i = nFrom; i < strText.size() && std::isdigit(static_cast<unsigned char>(strText[i])); i++) {
        nValue = nValue * 10 + (strText[i] - '0');
        if (nValue > INT32_MAX)
            return INT32_MAX;  // a count past an int is held at its end
    }
    return int(nValue);
}

void AddField(XmppClient* pClient, xmpp_stanza_t* pForm, const char* pszVar, const char* pszType,
              const std::string& strValue)
{
    XmppStanzaPtr pField = pClient->NewElement("field");  // in the form's namespace
    xmpp_stanza_set_attribute(pField.get(), "var", pszVar);
    xmpp_stanza_set_attribute(pField.get(), "type", pszType);
    pClient->AddTextChild(pField.get(), "value", nullptr, strValue);
    xmpp_stanza_add_child(pForm, pField.get());
}

XmppStanzaPtr DiscoItemsQuery(XmppClient* pClient)
{
    return pClient->NewElement("query", kXmppNsDiscoItems);
}

XmppStanzaPtr MemberQuery(XmppClient* pClient, const std::string& strMember)
{
    XmppStanzaPtr pQuery = pClient->NewElement("query", kXmppNsMucAdmin);
    XmppStanzaPtr pItem = pClient->NewElement("item");  // in the query's namespace
    xmpp_stanza_set_attribute(pItem.get(), "affiliation", "member");
    xmpp_stanza_set_attribute(pItem.get(), "jid", strMember.c_str());
    xmpp_stanza_add_child(pQuery.get(), pItem.get());
    return pQuery;
}

}  // namespace

void MucRoomInfo::SplitName(const std::string& strListed, std::string& strName, int& nCount)
{
    const size_t nOpen = strListed.rfind('(');
    if (nOpen == std::string::npos) {
        strName = strListed;
        nCount = LeadingNumber(strListed, 0);
        return;
    }
    // The blank before the parenthesis goes; a "(" that stands first leaves
    // no name at all.
    strName = nOpen == 0 ? std::string() : strListed.substr(0, nOpen - 1);
    nCount = LeadingNumber(strListed, nOpen + 1);
}

MucRoomListTask::MucRoomListTask(XmppClient* pClient, const std::string& strService)
    : XmppIqTask(pClient, "get", strService, DiscoItemsQuery(pClient))
{
}

void MucRoomListTask::HandleResult(xmpp_stanza_t* pIq)
{
    if (!SignalRoom)
        return;
    xmpp_stanza_t* pQuery = xmpp_stanza_get_child_by_name(pIq, "query");
    if (pQuery == nullptr) {
        SignalRoom(std::nullopt);
        return;
    }
    for (xmpp_stanza_t* pItem = xmpp_stanza_get_children(pQuery); pItem != nullptr; pItem = xmpp_stanza_get_next(pItem)) {
        const char* pszName = xmpp_stanza_get_name(pItem);
        if (pszName == nullptr || std::strcmp(pszName, "item") != 0)
            continue;
        MucRoomInfo room;
        const char* pszJid = xmpp_stanza_get_attribute(pItem, "jid");
        if (pszJid == nullptr || !XmppJid::Parse(pszJid, room.m_jid)) {
            SignalRoom(std::nullopt);
            return;
        }
        const char* pszListed = xmpp_stanza_get_attribute(pItem, "name");
        MucRoomInfo::SplitName(pszListed != nullptr ? pszListed : "", room.m_strName, room.m_nOccupants);
        SignalRoom(room);
    }
}

MucRoomConfigTask::MucRoomConfigTask(XmppClient* pClient, const std::string& strRoom, const std::string& strName,
                                     const std::string& strDescription, const std::string& strPassword,
                                     int nMaxUsers, bool bMembersOnly)
    : XmppIqTask(pClient, "set", strRoom,
                 MakeQuery(pClient, strName, strDescription, strPassword, nMaxUsers, bMembersOnly))
{
}

XmppStanzaPtr MucRoomConfigTask::MakeQuery(XmppClient* pClient, const std::string& strName,
                                           const std::string& strDescription, const std::string& strPassword,
                                           int nMaxUsers, bool bMembersOnly)
{
    XmppStanzaPtr pQuery = pClient->NewElement("query", kXmppNsMucOwner);
    XmppStanzaPtr pForm = pClient->NewElement("x", kXmppNsData);
    xmpp_stanza_set_attribute(pForm.get(), "type", "submit");
    // The form names its kind first: a server may refuse a submission without it.
    AddField(pClient, pForm.get(), "FORM_TYPE", "hidden", "http://jabber.org/protocol/muc#roomconfig");
    AddField(pClient, pForm.get(), "muc#roomconfig_roomname", "text-single", strName);
    AddField(pClient, pForm.get(), "muc#roomconfig_roomdesc", "text-single", strDescription);
    AddField(pClient, pForm.get(), "muc#roomconfig_maxusers", "text-single", std::to_string(nMaxUsers));
    AddField(pClient, pForm.get(), "muc#roomconfig_publicroom", "boolean", bMembersOnly ? "false" : "true");
    AddField(pClient, pForm.get(), "muc#roomconfig_membersonly", "boolean", bMembersOnly ? "true" : "false");
    if (!strPassword.empty())
        AddField(pClient, pForm.get(), "muc#roomconfig_roomsecret", "text-private", strPassword);
    AddField(pClient, pForm.get(), "muc#roomconfig_passwordprotectedroom", "boolean", strPassword.empty() ? "0" : "1");
    xmpp_stanza_add_child(pQuery.get(), pForm.get());
    return pQuery;
}

void MucRoomConfigTask::HandleResult(xmpp_stanza_t* pIq)
{
    (void)pIq;
    if (SignalResult)
        SignalResult();
}

int MucJoinTask::SendJoin(const std::string& strOccupant, const std::string& strPresence)
{
    (void)strPresence;
    return Send(strOccupant, nullptr);
}

int MucJoinTask::SendJoinWithPassword(const std::string& strOccupant, const std::string& strPresence,
                                      const std::string& strPassword)
{
    (void)strPresence;
    return Send(strOccupant, &strPassword);
}

int MucJoinTask::Send(const std::string& strOccupant, const std::string* pPassword)
{
    if (GetState() != kInitial && GetState() != kStarted)
        return 2;
    XmppClient* pClient = GetClient();
    XmppStanzaPtr pPresence = pClient->NewElement("presence");
    xmpp_stanza_set_to(pPresence.get(), strOccupant.c_str());
    XmppStanzaPtr pX = pClient->NewElement("x", kXmppNsMuc);
    if (pPassword != nullptr)
        pClient->AddTextChild(pX.get(), "password", nullptr, *pPassword);
    xmpp_stanza_add_child(pPresence.get(), pX.get());
    pClient->SendStanza(pPresence.get());
    return 0;
}

MucRoomMemberTask::MucRoomMemberTask(XmppClient* pClient, const std::string& strRoom, const std::string& strMember)
    : XmppIqTask(pClient, "set", strRoom, MemberQuery(pClient, strMember))
{
}

void MucRoomMemberTask::HandleResult(xmpp_stanza_t* pIq)
{
    (void)pIq;
    std::printf("omg\n");
}

#pragma once

// The lobby's four requests to the chat service's multi-user-chat service:
// listing its rooms, configuring a room, the join presence and granting a
// member. Each is a task of an XmppClient; stanzas as they go out:
//
// room list    <iq type="get" to=SERVICE id=..>
//                <query xmlns="http://jabber.org/protocol/disco#items"/></iq>
// room config  <iq type="set" to=ROOM id=..>
//                <query xmlns="http://jabber.org/protocol/muc#owner">
//                  <x xmlns="jabber:x:data" type="submit">
//                    <field var="FORM_TYPE" type="hidden"><value>..muc#roomconfig</value></field>
//                    <field var=.. type=..><value>..</value></field> x 6 or 7
// join         <presence to=ROOM/NICK>
//                <x xmlns="http://jabber.org/protocol/muc">[<password>..</password>]</x>
// member       <iq type="set" to=ROOM id=..>
//                <query xmlns="http://jabber.org/protocol/muc#admin">
//                  <item affiliation="member" jid=BARE/></query></iq>

#include <functional>
#include <optional>
#include <string>

#include "multiplayer/dpwrapper/XmppClient.h"

struct MucRoomInfo {
    XmppJid m_jid;
    std::string m_strName;
    int m_nOccupants = 0;

    // A listed room's name "NAME (COUNT)": the name before the last "("
    // less the blank before it, the count its leading digits after it (0
    // when none); without "(", the whole name and its own leading digits.
    static void SplitName(const std::string& strListed, std::string& strName, int& nCount);
};

class MucRoomListTask : public XmppIqTask {
public:
    MucRoomListTask(XmppClient* pClient, const std::string& strService);
    // Each room in turn; none ends the list (an invalid address, an answer
    // without items).
    std::function<void(const std::optional<MucRoomInfo>&)> SignalRoom;

protected:
    void HandleResult(xmpp_stanza_t* pIq) override;
};

class MucRoomConfigTask : public XmppIqTask {
public:
    MucRoomConfigTask(XmppClient* pClient, const std::string& strRoom, const std::string& strName,
                      const std::string& strDescription, const std::string& strPassword, int nMaxUsers,
                      bool bMembersOnly);
    std::function<void()> SignalResult;

protected:
    void HandleResult(xmpp_stanza_t* pIq) override;

private:
    static XmppStanzaPtr MakeQuery(XmppClient* pClient, const std::string& strName, const std::string& strDescription,
                                   const std::string& strPassword, int nMaxUsers, bool bMembersOnly);
};

class MucJoinTask : public XmppTask {
public:
    explicit MucJoinTask(XmppClient* pClient) : XmppTask(pClient) {}
    // The join presence; 0, or 2 (nothing sent) once the task finished.
    // The presence argument does not go into the stanza.
    int SendJoin(const std::string& strOccupant, const std::string& strPresence);
    int SendJoinWithPassword(const std::string& strOccupant, const std::string& strPresence,
                             const std::string& strPassword);
    // Ends the task: later joins send nothing.
    void Stop() { Finish(); }

private:
    int Send(const std::string& strOccupant, const std::string* pPassword);
};

class MucRoomMemberTask : public XmppIqTask {
public:
    MucRoomMemberTask(XmppClient* pClient, const std::string& strRoom, const std::string& strMember);

protected:
    void HandleResult(xmpp_stanza_t* pIq) override;
};

#include <gtest/gtest.h>
#include <strophe.h>

#include <optional>
#include <string>
#include <vector>

#include "multiplayer/dpwrapper/XmppLobbyTasks.h"
#include "multiplayer/dpwrapper/XmppLogin.h"

namespace {

// A client with no stream: what its tasks send is recorded, and answers
// are handed in as the stream would hand them.
struct SOfflineClient {
    XmppClient m_client;

    XmppStanzaPtr Parse(const std::string& strText)
    {
        return XmppStanzaPtr(xmpp_stanza_new_from_string(m_client.GetContext(), strText.c_str()));
    }
    XmppStanzaPtr TakeOne()
    {
        std::vector<std::string> sent = m_client.TakeSent();
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? nullptr : Parse(sent[0]);
    }
};

std::string Attribute(xmpp_stanza_t* p, const char* pszName)
{
    const char* psz = p != nullptr ? xmpp_stanza_get_attribute(p, pszName) : nullptr;
    return psz != nullptr ? psz : "(none)";
}

std::string Text(xmpp_stanza_t* p)
{
    const char* psz = p != nullptr ? xmpp_stanza_get_text_ptr(xmpp_stanza_get_children(p)) : nullptr;
    return psz != nullptr ? psz : "";
}

std::vector<xmpp_stanza_t*> Children(xmpp_stanza_t* p)
{
    std::vector<xmpp_stanza_t*> children;
    for (xmpp_stanza_t* c = p != nullptr ? xmpp_stanza_get_children(p) : nullptr; c != nullptr; c = xmpp_stanza_get_next(c))
        if (xmpp_stanza_is_tag(c))
            children.push_back(c);
    return children;
}

// The data-form fields of a room configuration, in order: var, type, value.
std::vector<std::vector<std::string>> Fields(xmpp_stanza_t* pIq)
{
    xmpp_stanza_t* pQuery = xmpp_stanza_get_child_by_name(pIq, "query");
    xmpp_stanza_t* pForm = pQuery != nullptr ? xmpp_stanza_get_child_by_name(pQuery, "x") : nullptr;
    std::vector<std::vector<std::string>> fields;
    for (xmpp_stanza_t* pField : Children(pForm))
        fields.push_back({Attribute(pField, "var"), Attribute(pField, "type"),
                          Text(xmpp_stanza_get_child_by_name(pField, "value"))});
    return fields;
}

TEST(LobbyStanzas, RoomConfigurationWithAndWithoutPassword)
{
    SOfflineClient offline;
    MucRoomConfigTask open(&offline.m_client, "dpgame@rooms.test", "OSTAR1 game", "a long night", "", 6, false);
    open.Start();
    XmppStanzaPtr pIq = offline.TakeOne();
    ASSERT_NE(pIq, nullptr);
    EXPECT_EQ(Attribute(pIq.get(), "type"), "set");
    EXPECT_EQ(Attribute(pIq.get(), "to"), "dpgame@rooms.test");
    xmpp_stanza_t* pQuery = xmpp_stanza_get_child_by_name(pIq.get(), "query");
    EXPECT_STREQ(xmpp_stanza_get_ns(pQuery), kXmppNsMucOwner);
    xmpp_stanza_t* pForm = xmpp_stanza_get_child_by_name(pQuery, "x");
    EXPECT_STREQ(xmpp_stanza_get_ns(pForm), kXmppNsData);
    EXPECT_EQ(Attribute(pForm, "type"), "submit");
    const std::vector<std::vector<std::string>> expectedOpen = {
        {"FORM_TYPE", "hidden", "http://jabber.org/protocol/muc#roomconfig"},
        {"muc#roomconfig_roomname", "text-single", "OSTAR1 game"},
        {"muc#roomconfig_roomdesc", "text-single", "a long night"},
        {"muc#roomconfig_maxusers", "text-single", "6"},
        {"muc#roomconfig_publicroom", "boolean", "true"},
        {"muc#roomconfig_membersonly", "boolean", "false"},
        {"muc#roomconfig_passwordprotectedroom", "boolean", "0"},
    };
    EXPECT_EQ(Fields(pIq.get()), expectedOpen);

    MucRoomConfigTask closed(&offline.m_client, "dpgame@rooms.test", "n", "d", "GLAIVE", 6, true);
    closed.Start();
    pIq = offline.TakeOne();
    const std::vector<std::vector<std::string>> expectedClosed = {
        {"FORM_TYPE", "hidden", "http://jabber.org/protocol/muc#roomconfig"},
        {"muc#roomconfig_roomname", "text-single", "n"},
        {"muc#roomconfig_roomdesc", "text-single", "d"},
        {"muc#roomconfig_maxusers", "text-single", "6"},
        {"muc#roomconfig_publicroom", "boolean", "false"},
        {"muc#roomconfig_membersonly", "boolean", "true"},
        {"muc#roomconfig_roomsecret", "text-private", "GLAIVE"},
        {"muc#roomconfig_passwordprotectedroom", "boolean", "1"},
    };
    EXPECT_EQ(Fields(pIq.get()), expectedClosed);

    // Either answer fires the report once.
    int nReports = 0;
    closed.SignalResult = [&] { nReports++; };
    EXPECT_TRUE(offline.m_client.Deliver("<iq type='error' id='" + closed.GetId() + "'/>"));
    EXPECT_TRUE(offline.m_client.Deliver("<iq type='result' id='" + closed.GetId() + "'/>"));
    EXPECT_EQ(nReports, 1);
    EXPECT_EQ(closed.GetState(), XmppTask::kDone);
}

TEST(LobbyStanzas, JoinPresenceMemberGrantAndRoomListRequest)
{
    SOfflineClient offline;
    MucJoinTask join(&offline.m_client);
    EXPECT_EQ(join.SendJoin("dpgame@rooms.test/OSTAR1", "available"), 0);
    XmppStanzaPtr pPresence = offline.TakeOne();
    EXPECT_STREQ(xmpp_stanza_get_name(pPresence.get()), "presence");
    EXPECT_EQ(Attribute(pPresence.get(), "to"), "dpgame@rooms.test/OSTAR1");
    std::vector<xmpp_stanza_t*> children = Children(pPresence.get());
    ASSERT_EQ(children.size(), 1u);  // no show, status or priority
    EXPECT_STREQ(xmpp_stanza_get_ns(children[0]), kXmppNsMuc);
    EXPECT_TRUE(Children(children[0]).empty());

    EXPECT_EQ(join.SendJoinWithPassword("dpgame@rooms.test/OSTAR1", "available", "GLAIVE"), 0);
    pPresence = offline.TakeOne();
    xmpp_stanza_t* pX = xmpp_stanza_get_child_by_name(pPresence.get(), "x");
    EXPECT_EQ(Text(xmpp_stanza_get_child_by_name(pX, "password")), "GLAIVE");

    join.Stop();
    EXPECT_EQ(join.SendJoin("dpgame@rooms.test/OSTAR1", "available"), 2);
    EXPECT_TRUE(offline.m_client.TakeSent().empty());

    MucRoomMemberTask member(&offline.m_client, "dpgame@rooms.test", "guest@test");
    member.Start();
    XmppStanzaPtr pIq = offline.TakeOne();
    EXPECT_EQ(Attribute(pIq.get(), "type"), "set");
    xmpp_stanza_t* pQuery = xmpp_stanza_get_child_by_name(pIq.get(), "query");
    EXPECT_STREQ(xmpp_stanza_get_ns(pQuery), kXmppNsMucAdmin);
    xmpp_stanza_t* pItem = xmpp_stanza_get_child_by_name(pQuery, "item");
    EXPECT_EQ(Attribute(pItem, "affiliation"), "member");
    EXPECT_EQ(Attribute(pItem, "jid"), "guest@test");

    MucRoomListTask list(&offline.m_client, "rooms.test");
    list.Start();
    pIq = offline.TakeOne();
    EXPECT_EQ(Attribute(pIq.get(), "type"), "get");
    EXPECT_EQ(Attribute(pIq.get(), "to"), "rooms.test");
    pQuery = xmpp_stanza_get_child_by_name(pIq.get(), "query");
    EXPECT_STREQ(xmpp_stanza_get_ns(pQuery), kXmppNsDiscoItems);
    EXPECT_TRUE(Children(pQuery).empty());
}

TEST(RoomListNames, NamesCountsAndTheEndOfTheList)
{
    struct SCase {
        const char* m_pszListed;
        const char* m_pszName;
        int m_nCount;
    } cases[] = {
        {"x (3)", "x", 3}, {"x", "x", 0}, {"(3)", "", 3}, {"12abc", "12abc", 12},
        {"a (b) (12)", "a (b)", 12}, {"x (", "x", 0}, {"x (99999999999)", "x", INT32_MAX},
    };
    for (const SCase& c : cases) {
        std::string strName;
        int nCount = -1;
        MucRoomInfo::SplitName(c.m_pszListed, strName, nCount);
        EXPECT_EQ(strName, c.m_pszName) << c.m_pszListed;
        EXPECT_EQ(nCount, c.m_nCount) << c.m_pszListed;
    }

    SOfflineClient offline;
    MucRoomListTask list(&offline.m_client, "rooms.test");
    std::vector<std::optional<MucRoomInfo>> reports;
    list.SignalRoom = [&](const std::optional<MucRoomInfo>& room) { reports.push_back(room); };
    list.Start();
    offline.m_client.TakeSent();
    // The third item's address is broken: it ends the list there.
    offline.m_client.Deliver("<iq type='result' id='" + list.GetId() +
                             "'><query xmlns='http://jabber.org/protocol/disco#items'>"
                             "<item jid='dpone@rooms.test' name='First (2)'/>"
                             "<item jid='dptwo@rooms.test' name='Second'/>"
                             "<item jid='@rooms.test' name='Broken (1)'/>"
                             "<item jid='dpfour@rooms.test' name='Fourth (4)'/></query></iq>");
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0]->m_jid.Bare(), "dpone@rooms.test");
    EXPECT_EQ(reports[0]->m_strName, "First");
    EXPECT_EQ(reports[0]->m_nOccupants, 2);
    EXPECT_EQ(reports[1]->m_strName, "Second");
    EXPECT_FALSE(reports[2].has_value());

    // An answer without a query reports none.
    MucRoomListTask empty(&offline.m_client, "rooms.test");
    reports.clear();
    empty.SignalRoom = [&](const std::optional<MucRoomInfo>& room) { reports.push_back(room); };
    empty.Start();
    offline.m_client.Deliver("<iq type='result' id='" + empty.GetId() + "'/>");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].has_value());
}

TEST(SaslMechanismChoice, AnonymousFirstPlainOnlyOverTlsOrToThisMachine)
{
    XmppAuth auth;
    XmppJid user;
    ASSERT_TRUE(XmppJid::Parse("anonymous@test", user));
    auth.StartPreXmppAuth(user, "127.0.0.1", "", "", "");
    EXPECT_TRUE(auth.IsAuthDone());
    EXPECT_EQ(auth.ChooseBestSaslMechanism({"PLAIN", "ANONYMOUS", "SCRAM-SHA-1"}, false), "ANONYMOUS");
    EXPECT_EQ(auth.ChooseBestSaslMechanism({"SCRAM-SHA-1", "PLAIN"}, true), "PLAIN");
    EXPECT_EQ(auth.ChooseBestSaslMechanism({"SCRAM-SHA-1"}, true), "");
    EXPECT_EQ(auth.CreateSaslMechanism("SCRAM-SHA-1"), nullptr);

    // PLAIN alone: the user "anonymous" and an empty password.
    SOfflineClient offline;
    std::unique_ptr<SaslMechanism> pPlain = auth.CreateSaslMechanism("PLAIN");
    ASSERT_NE(pPlain, nullptr);
    XmppStanzaPtr pAuth = pPlain->StartSaslAuth(offline.m_client);
    EXPECT_STREQ(xmpp_stanza_get_ns(pAuth.get()), kXmppNsSasl);
    EXPECT_EQ(Attribute(pAuth.get(), "mechanism"), "PLAIN");
    EXPECT_EQ(Text(pAuth.get()), "AGFub255bW91cwA=");  // NUL "anonymous" NUL
    XmppStanzaPtr pAnonymous = auth.CreateSaslMechanism("ANONYMOUS")->StartSaslAuth(offline.m_client);
    EXPECT_EQ(Attribute(pAnonymous.get(), "mechanism"), "ANONYMOUS");
    EXPECT_TRUE(Children(pAnonymous.get()).empty());

    struct SCase {
        const char* m_pszServer;
        bool m_bEncrypted;
        bool m_bAllowed;
    } cases[] = {
        {"127.0.0.1", false, true}, {"127.8.9.10", false, true}, {"localhost", false, true}, {"::1", false, true},
        {"192.0.2.7", false, false}, {"chat.test", false, false}, {"192.0.2.7", true, true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(XmppAuth::MaySendPlain(c.m_pszServer, c.m_bEncrypted), c.m_bAllowed) << c.m_pszServer;
}

}  // namespace

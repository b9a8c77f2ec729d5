// Any stanzas as the answers to the lobby's four tasks and as the stream's
// features and login answers to a client that is logging in. The input is
// cut at NUL bytes; each piece's first byte picks the task whose id the
// answer takes (or none, leaving the stanza as it came).
#include <strophe.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "multiplayer/dpwrapper/XmppLobbyTasks.h"
#include "multiplayer/dpwrapper/XmppLogin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    XmppClient client;
    XmppClientSettings settings;
    settings.m_strUser = "anonymous";
    settings.m_strHost = "test";
    settings.m_strServer = "127.0.0.1";
    settings.m_strResource = "dpwrapper";
    XmppSocket socket(false);
    XmppAuth auth;
    XmppJid user;
    user.m_strNode = "anonymous";
    user.m_strDomain = "test";
    auth.StartPreXmppAuth(user, "127.0.0.1", "GLAIVE", "", "");
    client.Connect(settings, "", &socket, &auth);

    MucRoomListTask list(&client, "rooms.test");
    MucRoomConfigTask config(&client, "dp@rooms.test", "n", "d", "p", 6, true);
    MucRoomMemberTask member(&client, "dp@rooms.test", "guest@test");
    MucJoinTask join(&client);
    size_t nRooms = 0;
    list.SignalRoom = [&](const std::optional<MucRoomInfo>& room) { nRooms += room.has_value(); };
    list.Start();
    config.Start();
    member.Start();
    const std::string ids[] = {list.GetId(), config.GetId(), member.GetId()};

    size_t nAt = 0;
    while (nAt < nSize) {
        size_t nEnd = nAt;
        while (nEnd < nSize && pData[nEnd] != 0)
            nEnd++;
        if (nEnd > nAt) {
            const uint8_t nPick = pData[nAt];
            const std::string strText(reinterpret_cast<const char*>(pData + nAt + 1), nEnd - nAt - 1);
            XmppStanzaPtr pStanza(xmpp_stanza_new_from_string(client.GetContext(), strText.c_str()));
            if (pStanza != nullptr) {
                if (nPick % 4 < 3 && xmpp_stanza_is_tag(pStanza.get()))
                    xmpp_stanza_set_id(pStanza.get(), ids[nPick % 4].c_str());
                client.Dispatch(pStanza.get());
            }
            if ((nPick & 0x80) != 0)
                join.SendJoinWithPassword("dp@rooms.test/OSTAR1", "", strText);
        }
        nAt = nEnd + 1;
    }
    client.TakeSent();
    return 0;
}

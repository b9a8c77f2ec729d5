// Any stanzas, presences and Jingle requests above all, to a hosting and a
// joining chat session that never log in: the room reports, the tunnel
// rule and the Jingle exchange must hold whatever the service sends.
// Input: records of a head byte (bit 0 the session, bit 1 a fresh join
// first) and NUL-terminated stanza text.
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "libsql/sql.h"
#include "multiplayer/dpwrapper/DPTransportXmpp.h"
#include "multiplayer/dpwrapper/DPXmppSession.h"
#include "resource/ResourceIndex.h"

namespace {

void Quiet(const char*, ...) {}

struct CPeer {
    DPXmppSession* m_pSession = nullptr;
    std::unique_ptr<DPTransportXmpp> m_pTransport;

    CPeer()
    {
        m_pTransport = std::make_unique<DPTransportXmpp>([this](DPTransportXmpp& transport) {
            DPChatEndpoints endpoints;
            endpoints.m_bLogin = false;
            endpoints.m_nRelayPort = 0;
            endpoints.m_strLocalAddress = "127.0.0.1";
            auto pSession = std::make_unique<DPXmppSession>(transport, endpoints);
            m_pSession = pSession.get();
            return pSession;
        });
        Worker([this] { m_pSession->SignOn(); });
    }
    template <typename F>
    void Worker(F call)
    {
        std::packaged_task<void()> task(std::move(call));
        auto done = task.get_future();
        m_pSession->GetThread().GetWorker().PostCall([&task] { task(); });
        done.get();
    }
    void Poll()
    {
        DPEvent event;
        for (int i = 0; i < 64 && m_pTransport->PollEvent(event); i++) {
        }
        Worker([this] { m_pSession->GetThread().client()->TakeSent(); });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static CPeer* s_pPeers = nullptr;
    if (s_pPeers == nullptr) {
        g_pDatabase = sql_open(nullptr, 0);
        sql_setmessagecallback(g_pDatabase, &Quiet);
        sql_exec(g_pDatabase,
                 "CREATE TABLE mp_sessions( id unique, name string, password string, description string, "
                 "jid string, type integer, players integer, max_players integer, flags integer, port integer, "
                 "updated_at integer );"
                 "CREATE TABLE aliases( id unique, name string, path string );"
                 "INSERT INTO mp_sessions (name, password, jid) VALUES('OSTAR game', 'GLAIVE', "
                 "'ostar-game@rooms.localhost');");
        s_pPeers = new CPeer[2];
        s_pPeers[0].m_pTransport->Initialize("OSTAR");
        s_pPeers[0].m_pSession->CreateRoom("OSTAR game", "a test", "ostar", "GLAIVE", "HOST");
    }
    for (size_t i = 0; i < nSize;) {
        const uint8_t nHead = pData[i++];
        size_t nEnd = i;
        while (nEnd < nSize && pData[nEnd] != 0)
            nEnd++;
        const std::string strStanza(reinterpret_cast<const char*>(pData + i), nEnd - i);
        i = nEnd + 1;
        CPeer& peer = s_pPeers[nHead & 1];
        if ((nHead & 2) != 0 && (nHead & 1) != 0)
            peer.m_pSession->JoinRoom("ostar-game@rooms.localhost", "OSTAR1", "GLAIVE");
        peer.Worker([&] { peer.m_pSession->GetThread().client()->Deliver(strStanza); });
        peer.Poll();
    }
    return 0;
}

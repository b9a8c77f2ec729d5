// Any bytes as events on both channels of a host's and a client's
// multiplayer facade: opens, closes and received packets from three
// connections. Nothing may read beyond a packet, and the facades must stay
// consistent (at most six players, ids 1 to 6).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "libsql/sql.h"
#include "multiplayer/dpwrapper/DPTransport.h"
#include "multiplayer/dpwrapper/DPWrapper.h"
#include "resource/ResourceIndex.h"

namespace {

class CSink : public DPConnection {
public:
    void Send(std::unique_ptr<DPPacket>, uint8_t) override {}
    std::unique_ptr<DPPacket> TakeData() override { return nullptr; }
    uint32_t NextDataSize() override { return 0; }
    void Disconnect() override {}
    void GetAddress(char* pBuffer, uint32_t nSize) override
    {
        if (nSize != 0)
            pBuffer[0] = '\0';
    }
};

class CQuietTransport : public DPTransport {
public:
    void Join(int32_t, const char*) override {}
    bool IsConnected() override { return true; }
    void Host(int32_t, const char*) override {}
    bool PollEvent(DPEvent&) override { return false; }
    void Disconnect() override {}
    void QuerySession(int32_t) override {}
    void SetOpen(bool) override {}
    void Initialize(const char*) override {}
    bool IsSignedIn() override { return true; }
};

void Quiet(const char*, ...) {}

void Run(const char* pszText)
{
    sql_query(g_pDatabase, pszText);
    while (sql_query(g_pDatabase, nullptr) != 0) {
    }
}

void Check(const DPWrapper& wrapper)
{
    if (wrapper.GetPlayerCount() > 6)
        abort();
    for (uint32_t nId = 0; nId <= 6; nId++) {
        const DPPlayer* pPlayer = wrapper.FindPlayer(nId);
        if (pPlayer != nullptr && (nId == 0 || pPlayer->m_szName[DPPlayer::kNameSize - 1] != '\0'))
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (g_pDatabase == nullptr) {
        g_pDatabase = sql_open(nullptr, 0);
        sql_setmessagecallback(g_pDatabase, &Quiet);
        sql_exec(g_pDatabase,
                 "CREATE TABLE mp_sessions( id unique, name string, password string, description string, "
                 "jid string, type integer, players integer, max_players integer, flags integer, port integer, "
                 "updated_at integer );");
    }
    Run("DELETE FROM mp_sessions;");
    Run("INSERT INTO mp_sessions (name, password, flags, players) VALUES('direct', 'GLAIVE', 2, 0);");
    sql_query(g_pDatabase, "SELECT last_insert_id(mp_sessions);");
    const int32_t nSession = sql_query(g_pDatabase, nullptr) != 0 ? sql_columnasint(g_pDatabase, 0) : 0;
    sql_endquery(g_pDatabase);

    CSink links[3];
    DPWrapper host, client;
    host.SetTransport(std::make_unique<CQuietTransport>());
    client.SetTransport(std::make_unique<CQuietTransport>());
    uint64_t nNow = 0;
    client.SetJoinClock([&] { return nNow += 1000; }, [] { return 31u; });
    host.InitializeConnection(nSession, "", 2);
    host.Open(nSession, 2, "OSTAR");
    uint32_t nId = 0;
    host.CreatePlayer(nId, "OSTAR", nullptr, 1);
    client.InitializeConnection(nSession, "", 1);
    client.Open(nSession, 1, "GLAIVE");

    // Records: a head byte (bit 0 the facade, bits 1-2 the link, bit 3 the
    // channel, bits 4-5 the event), a length byte, that many bytes.
    for (size_t i = 0; i + 2 <= nSize;) {
        const uint8_t nHead = pData[i], nLength = pData[i + 1];
        i += 2;
        const size_t nTake = nLength < nSize - i ? nLength : nSize - i;
        DPWrapper& wrapper = (nHead & 1) != 0 ? client : host;
        DPEvent event;
        event.m_nType = (nHead >> 4) & 3;
        event.m_pConnection = &links[((nHead >> 1) & 3) % 3];
        event.m_nChannel = (nHead >> 3) & 1;
        if (event.m_nType == DPEVENT_RECEIVE)
            event.m_pPacket = DPPacket::Create(pData + i, uint32_t(nTake), 0);
        i += nTake;
        wrapper.DispatchEvent(event);
        if (wrapper.IsHosting() || wrapper.GetLocalPlayerId() == -1) {
            uint8_t buffer[64];
            uint32_t nFrom = 0, nTo = 0, nRoom = sizeof buffer;
            wrapper.Receive(nFrom, nTo, 0, buffer, nRoom);
        }
        Check(wrapper);
    }
    if (client.GetHostConnection() != nullptr)
        client.CreatePlayer(nId, "GLAIVE", nullptr, 0);
    Check(host);
    Check(client);
    return 0;
}

#pragma once

// A transport and connections of the test's own for the multiplayer facade:
// the connections record what the facade sends, the transport hands out
// the events a test queues. A fresh database holds mp_sessions.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ByteOrder.h"
#include "libsql/sql.h"
#include "multiplayer/dpwrapper/DPTransport.h"
#include "multiplayer/dpwrapper/DPWrapper.h"
#include "resource/ResourceIndex.h"

using Bytes = std::vector<uint8_t>;

struct CSentPacket {
    uint8_t m_nChannel;  // 0 data, 1 control
    uint32_t m_nFlags;   // the packet's flags
    Bytes m_bytes;       // what went on the wire
    uint16_t Type() const { return m_bytes.size() >= 2 ? ReadLE16(m_bytes.data()) : 0; }
};

class CTestConnection : public DPConnection {
public:
    explicit CTestConnection(const char* pszAddress = "127.0.0.1") : m_strAddress(pszAddress) {}
    void Send(std::unique_ptr<DPPacket> pPacket, uint8_t nChannel) override
    {
        m_sent.push_back({nChannel, pPacket->m_nFlags, Bytes(pPacket->m_pData.get(),
                                                             pPacket->m_pData.get() + pPacket->m_nSize)});
    }
    std::unique_ptr<DPPacket> TakeData() override { return nullptr; }
    uint32_t NextDataSize() override { return 0; }
    void Disconnect() override { m_nDisconnects++; }
    void GetAddress(char* pBuffer, uint32_t nSize) override { snprintf(pBuffer, nSize, "%s", m_strAddress.c_str()); }

    // The control types sent so far, in order.
    std::vector<uint16_t> ControlTypes() const
    {
        std::vector<uint16_t> types;
        for (const CSentPacket& sent : m_sent) {
            if (sent.m_nChannel == DPCHANNEL_CONTROL)
                types.push_back(sent.Type());
        }
        return types;
    }
    std::vector<CSentPacket> m_sent;
    int m_nDisconnects = 0;
    std::string m_strAddress;
};

class CTestTransport : public DPTransport {
public:
    void Join(int32_t nSessionId, const char*) override { m_joins.push_back(nSessionId); m_bConnected = true; }
    bool IsConnected() override { return m_bConnected; }
    void Host(int32_t nSessionId, const char*) override { m_hosts.push_back(nSessionId); m_bConnected = true; }
    bool PollEvent(DPEvent& event) override
    {
        m_nPolls++;
        if (m_onPoll)
            m_onPoll();
        if (m_events.empty())
            return false;
        event = std::move(m_events.front());
        m_events.pop_front();
        return !m_events.empty();
    }
    void Disconnect() override { m_nDisconnects++; m_bConnected = false; }
    void QuerySession(int32_t) override {}
    void SetOpen(bool bOpen) override { m_openCalls.push_back(bOpen); }
    void Initialize(const char*) override {}
    bool IsSignedIn() override { return true; }

    std::deque<DPEvent> m_events;       // handed out by PollEvent, oldest first
    std::function<void()> m_onPoll;     // runs on every poll
    std::vector<int32_t> m_joins, m_hosts;
    std::vector<bool> m_openCalls;
    int m_nDisconnects = 0;
    int m_nPolls = 0;
    bool m_bConnected = false;
};

// Packets as peers would send them.
inline Bytes ControlBlock(uint16_t nType, uint32_t nId, const char* pszText1, const char* pszText2,
                          uint32_t nValue)
{
    Bytes bytes(2 + DPWrapper::kBlockSize, 0);
    WriteLE16(bytes.data(), nType);
    WriteLE32(bytes.data() + 2, nId);
    memcpy(bytes.data() + 6, pszText1, strnlen(pszText1, 64));
    memcpy(bytes.data() + 70, pszText2, strnlen(pszText2, 64));
    WriteLE32(bytes.data() + 134, nValue);
    return bytes;
}

inline Bytes ControlU32(uint16_t nType, uint32_t nValue)
{
    Bytes bytes(6);
    WriteLE16(bytes.data(), nType);
    WriteLE32(bytes.data() + 2, nValue);
    return bytes;
}

inline Bytes ControlEmpty(uint16_t nType)
{
    Bytes bytes(2);
    WriteLE16(bytes.data(), nType);
    return bytes;
}

inline Bytes DataPacket(uint32_t nFrom, uint32_t nTo, const Bytes& payload)
{
    Bytes bytes(8);
    WriteLE32(bytes.data(), nFrom);
    WriteLE32(bytes.data() + 4, nTo);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

inline DPEvent MakeEvent(uint32_t nType, DPConnection* pConnection, uint8_t nChannel = DPCHANNEL_CONTROL,
                         const Bytes& bytes = {})
{
    DPEvent event;
    event.m_nType = nType;
    event.m_pConnection = pConnection;
    event.m_nChannel = nChannel;
    if (nType == DPEVENT_RECEIVE)
        event.m_pPacket = DPPacket::Create(bytes.data(), uint32_t(bytes.size()), 0);
    return event;
}

// A fresh database with the table of sessions.
class MpDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pDatabase = sql_open(nullptr, 0);
        sql_setmessagecallback(g_pDatabase, &MpDatabaseTest::OnMessage);
        s_messages.clear();
        // The installation's table of sessions, the menus' global() and the
        // options a session reads (its port).
        sql_exec(g_pDatabase,
                 "CREATE TABLE mp_sessions( id unique, name string, password string, description string, "
                 "jid string, type integer, players integer, max_players integer, flags integer, port integer, "
                 "updated_at integer );"
                 "CREATE TABLE gui( name string, value integer );"
                 "FUNCTION global UPDATE OR INSERT INTO gui SET name=$1, value=?2 WHERE name like $1;"
                 "CREATE TABLE options( section string, name string, value string );"
                 "ALTER TABLE options ADD( override TEMP string );");
    }
    void TearDown() override
    {
        EXPECT_EQ(s_messages, "") << "the database reported errors";
        sql_close(g_pDatabase);
        g_pDatabase = nullptr;
    }
    static void Exec(const char* pszText)
    {
        sql_query(g_pDatabase, pszText);
        while (sql_query(g_pDatabase, nullptr) != 0) {
        }
    }
    // A session row; its id.
    static int32_t AddSession(const char* pszName, const char* pszPassword, int32_t nFlags, int32_t nPort = 0,
                              int32_t nMaxPlayers = 6)
    {
        sql_query(g_pDatabase,
                  "INSERT INTO mp_sessions (name, password, flags, port, max_players, players) "
                  "VALUES($1, $2, ?3, ?4, ?5, 0);",
                  pszName, pszPassword, nFlags, nPort, nMaxPlayers);
        while (sql_query(g_pDatabase, nullptr) != 0) {
        }
        return SessionInt("SELECT last_insert_id(mp_sessions);", 0);
    }
    static int32_t SessionInt(const char* pszText, int32_t nId)
    {
        int32_t nValue = -1;
        sql_query(g_pDatabase, pszText, nId);
        if (sql_query(g_pDatabase, nullptr) != 0) {
            nValue = sql_columnasint(g_pDatabase, 0);
            sql_endquery(g_pDatabase);
        }
        return nValue;
    }
    static int32_t Players(int32_t nId) { return SessionInt("SELECT players FROM mp_sessions SEARCH id ?1;", nId); }
    static void OnMessage(const char* pszFormat, ...)
    {
        char szText[512];
        va_list args;
        va_start(args, pszFormat);
        vsnprintf(szText, sizeof szText, pszFormat, args);
        va_end(args);
        s_messages += szText;
    }
    static inline std::string s_messages;
};

// A facade over a test transport.
struct CFacade {
    DPWrapper m_wrapper;
    CTestTransport* m_pTransport;
    CFacade()
    {
        auto pTransport = std::make_unique<CTestTransport>();
        m_pTransport = pTransport.get();
        m_wrapper.SetTransport(std::move(pTransport));
    }
    void Deliver(DPConnection* pFrom, uint8_t nChannel, const Bytes& bytes)
    {
        DPEvent event = MakeEvent(DPEVENT_RECEIVE, pFrom, nChannel, bytes);
        m_wrapper.DispatchEvent(event);
    }
    void Event(uint32_t nType, DPConnection* pConnection)
    {
        DPEvent event = MakeEvent(nType, pConnection);
        m_wrapper.DispatchEvent(event);
    }
};

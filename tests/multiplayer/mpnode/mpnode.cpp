// A headless peer: hosts or joins a session through the session object and
// prints a line per event; commands come on standard input.
//
//   mpnode [<option>=<value>]... host <name> [password]
//   mpnode [<option>=<value>]... join <address> <name> [password]
//   mpnode chat [<option>=<value>]... host <name> [password]
//   mpnode chat [<option>=<value>]... join <session name> <name> [password]
//
// Each option given before the mode overrides one of section "Multiplayer"
// ("Port=47631" hosts there, and a joiner's address without a port reaches
// it; "Chat Port=5300"). "chat" takes the chat service in place of direct
// IP. Its joiner waits for the session to be listed, printing "listed <name>
// <room address>", and joins it with the password given.
//
// Lines printed: "hosted", "joined", "refused <reason>", "me <id>",
// "slot <slot> <id> <name>" when a slot changes, "recv <slot> <text>",
// "recv <slot> game <family> <code>" for a game packet, "recv -1 notice
// <name> <text>" for a notice of the system queue, "closed".
// Commands: "visible" (every player becomes visible), "send <name> <text>",
// "sendc <name> <subtype>" (an empty object message), "forge <to> <from> <text>" (a data packet that
// claims another sender), "control3" (a player record sent to the host),
// "sendfile <name> <family> <code> <path>" (a game packet whose payload is
// the file), "answer <family> <code> <family> <code> <path>" (from then on
// each game packet of the first code is answered to its sender with the
// second, the file as payload; "armed" is printed), "quit". A host answers every resource
// request 'R','D' with 'R','R' for that name and type, the data "host copy
// of <name>".
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/Options.h"
#include "foundation/ByteOrder.h"
#include "libsql/sql.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/Network.h"
#include "multiplayer/dpwrapper/DPTransport.h"
#include "resource/ResourceIndex.h"

namespace {

void Print(const std::string& line)
{
    printf("%s\n", line.c_str());
    fflush(stdout);
}

void OnSqlMessage(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    fprintf(stderr, "sql: ");
    vfprintf(stderr, pszFormat, args);
    fprintf(stderr, "\n");
    va_end(args);
}

void Exec(const char* pszText, const char* pszArg1 = "", const char* pszArg2 = "")
{
    sql_query(g_pDatabase, pszText, pszArg1, pszArg2);
    while (sql_query(g_pDatabase, nullptr) != 0) {
    }
}

bool ReadLine(std::string& line)
{
    static std::string pending;
    pollfd fd = {0, POLLIN, 0};
    while (poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0) {
        char buffer[256];
        ssize_t n = read(0, buffer, sizeof buffer);
        if (n <= 0)
            break;
        pending.append(buffer, size_t(n));
    }
    size_t nEnd = pending.find('\n');
    if (nEnd == std::string::npos)
        return false;
    line = pending.substr(0, nEnd);
    pending.erase(0, nEnd + 1);
    return true;
}

// A file's bytes; empty when it cannot be read.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* pFile = fopen(path.c_str(), "rb")) {
        uint8_t buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pFile)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        fclose(pFile);
    }
    return bytes;
}

// The answer armed by "answer": the code it answers, its own code, its payload.
struct CAnswer {
    uint8_t m_asked[2] = {};
    uint8_t m_code[2] = {};
    std::vector<uint8_t> m_payload;
};
CAnswer s_answer;

void Answer(CNetwork& network, int32_t nSender, const std::vector<uint8_t>& data)
{
    if (data.size() < 3 || data[0] != 0xFF || data[1] != s_answer.m_asked[0] || data[2] != s_answer.m_asked[1])
        return;
    CString strName;
    network.GetPlayerNameOfSlot(nSender, strName);
    network.SendSpecialMessage(strName, 0, s_answer.m_code[0], s_answer.m_code[1], s_answer.m_payload.data(),
                               uint32_t(s_answer.m_payload.size()));
}

// Runs one command; false on "quit".
bool Command(CNetwork& network, const std::string& line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "quit")
        return false;
    if (word == "visible") {
        network.MakeAllPlayersVisible();
    } else if (word == "send") {
        std::string name, text;
        in >> name >> text;
        network.SendRaw(name.c_str(), CNetwork::kSendReliable, text.data(), uint32_t(text.size()));
    } else if (word == "sendc") {
        std::string name;
        int nSubtype = 0;
        in >> name >> nSubtype;
        network.SendSpecialMessage(name.c_str(), 0, 'C', uint8_t(nSubtype), nullptr, 0);
    } else if (word == "forge") {
        uint32_t nTo = 0, nFrom = 0;
        std::string text;
        in >> nTo >> nFrom >> text;
        network.GetDPWrapper().Send(nFrom, nTo, CNetwork::kSendReliable, text.data(), uint32_t(text.size()));
    } else if (word == "sendfile") {
        std::string name, family, code, path;
        in >> name >> family >> code >> path;
        const std::vector<uint8_t> payload = ReadFile(path);
        network.SendSpecialMessage(name.c_str(), 0, uint8_t(family[0]), uint8_t(code[0]), payload.data(),
                                   uint32_t(payload.size()));
    } else if (word == "answer") {
        std::string asked1, asked2, code1, code2, path;
        in >> asked1 >> asked2 >> code1 >> code2 >> path;
        s_answer = {{uint8_t(asked1[0]), uint8_t(asked2[0])}, {uint8_t(code1[0]), uint8_t(code2[0])}, ReadFile(path)};
        Print("armed");
    } else if (word == "control3") {
        DPConnection* pHost = network.GetDPWrapper().GetHostConnection();
        uint8_t packet[2 + DPWrapper::kBlockSize] = {};
        WriteLE16(packet, DPWrapper::kPlayerRecord);
        WriteLE32(packet + 2, 5);
        memcpy(packet + 6, "FAKE", 4);
        if (pHost != nullptr)
            pHost->Send(DPPacket::Create(packet, sizeof packet, DPPacket::kReliable), DPCHANNEL_CONTROL);
    }
    return true;
}

// The chat service's prefix of session names, the same for every node.
constexpr char kPrefix[] = "OSTAR";

// The listed row of a chat-service session, -1 until the lobby has it.
int32_t ListedSession(const char* pszName, std::string& strRoom)
{
    sql_query(g_pDatabase, "SELECT id, jid FROM mp_sessions WHERE type == 2 AND name LIKE $1;", pszName);
    if (sql_query(g_pDatabase, nullptr) == 0)
        return -1;
    const int32_t nSession = sql_columnasint(g_pDatabase, 0);
    strRoom = sql_columnastext(g_pDatabase, 1);
    sql_endquery(g_pDatabase);
    return nSession;
}

// The direct-IP row is made here; the chat service's comes from its lobby,
// which lists every five seconds: two listings are waited for.
int32_t SessionToJoin(CNetwork& network, bool bChat, const char* pszName, const char* pszPassword)
{
    if (!bChat) {
        Exec("INSERT INTO mp_sessions (name, password) VALUES($1, $2);", pszName, pszPassword);
        sql_query(g_pDatabase, "SELECT last_insert_id(mp_sessions);");
        int32_t nSession = sql_query(g_pDatabase, nullptr) != 0 ? sql_columnasint(g_pDatabase, 0) : -1;
        if (nSession >= 0)
            sql_endquery(g_pDatabase);
        return nSession;
    }
    int32_t nSession = -1;
    std::string strRoom;
    for (const uint64_t nStart = SDL_GetTicks64(); nSession < 0 && SDL_GetTicks64() - nStart < 12000;) {
        if (!network.GetDPWrapper().Poll())
            SDL_Delay(2);
        nSession = ListedSession(pszName, strRoom);
    }
    if (nSession < 0)
        return -1;
    Print("listed " + std::string(pszName) + " " + strRoom);
    sql_query(g_pDatabase, "UPDATE mp_sessions SET password = $2 SEARCH id ?1;", nSession, pszPassword);
    while (sql_query(g_pDatabase, nullptr) != 0) {
    }
    return nSession;
}

bool Open(CNetwork& network, bool bChat, int nArgs, char** ppArgs)
{
    const std::string mode = ppArgs[0];
    network.EnumerateServiceProviders();
    network.SelectServiceProvider(bChat ? 1 : 0);
    if (bChat) {
        network.SetSessionPrefix(kPrefix);
        if (!network.WaitForConnection()) {
            Print("refused 3");
            return false;
        }
    }
    if (mode == "host") {
        const char* pszPassword = nArgs > 2 ? ppArgs[2] : "";
        network.SetLocalPlayerName(ppArgs[1]);
        network.SetSessionName(ppArgs[1]);
        network.SetSessionPassword(pszPassword);
        if (!network.InitializeConnection(true) || !network.HostNewSession()) {
            Print("refused 3");
            return false;
        }
        if (pszPassword[0] != '\0') {
            // Password protected, as the connection screen marks it.
            sql_query(g_pDatabase, "UPDATE mp_sessions SET flags = 2 SEARCH id ?1;", network.GetSelectedSession());
            while (sql_query(g_pDatabase, nullptr) != 0) {
            }
        }
        Print("hosted");
    } else {
        const char* pszPassword = nArgs > 3 ? ppArgs[3] : "";
        // The chat service's lobby lists once it has the prefix; direct IP
        // starts its connection to the selected row.
        if (bChat)
            network.InitializeConnection(false);
        const int32_t nSession = SessionToJoin(network, bChat, ppArgs[1], pszPassword);
        network.SelectSession(nSession);
        network.SetLocalPlayerName(ppArgs[2]);
        if (!bChat)
            network.InitializeConnection(false);
        uint32_t nReason = 0;
        const uint64_t nStart = SDL_GetTicks64();
        while (!network.JoinSelectedSession(nReason)) {
            if (nReason != CNetwork::kReasonPending || SDL_GetTicks64() - nStart > 10000) {
                Print("refused " + std::to_string(nReason));
                return false;
            }
            SDL_Delay(1);
        }
        Print("joined");
    }
    uint32_t nReason = 0;
    if (!network.CreatePlayer(nReason)) {
        Print("refused " + std::to_string(nReason));
        return false;
    }
    Print("me " + std::to_string(network.GetLocalPlayerID()));
    return true;
}

// A game packet as "game <family> <code number>", anything else as text.
std::string Shown(const std::vector<uint8_t>& data)
{
    if (data.size() >= 3 && data[0] == 0xFF)
        return "game " + std::string(1, char(data[1])) + " " + std::to_string(data[2]);
    // A notice is laid out as a chat line: u8 length, name, u8 length, text.
    if (!data.empty() && size_t(data[0]) + 2 <= data.size() &&
        size_t(data[0]) + 2 + data[data[0] + 1] == data.size()) {
        const size_t nName = data[0];
        return "notice " + std::string(data.begin() + 1, data.begin() + 1 + nName) + " " +
               std::string(data.begin() + 2 + nName, data.end());
    }
    return std::string(data.begin(), data.end());
}

// 'R','D': u32 type, the name's characters. The answer: u8 name length,
// the name, u32 type, u32 data size, the data.
void AnswerResource(CNetwork& network, int32_t nSender, const std::vector<uint8_t>& data)
{
    if (!network.IsHost() || data.size() < 8 || data[0] != 0xFF || data[1] != 'R' || data[2] != 'D')
        return;
    const std::string name(data.begin() + 7, data.begin() + 7 + std::min<size_t>(data.size() - 7, 8));
    const std::string text = "host copy of " + name;
    std::vector<uint8_t> out = {uint8_t(name.size())};
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), data.begin() + 3, data.begin() + 7);
    uint8_t size[4];
    WriteLE32(size, uint32_t(text.size()));
    out.insert(out.end(), size, size + 4);
    out.insert(out.end(), text.begin(), text.end());
    CString strName;
    network.GetPlayerNameOfSlot(nSender, strName);
    network.SendSpecialMessage(strName, CNetwork::kSendHidden, 'R', 'R', out.data(), uint32_t(out.size()));
}

void ReportSlots(CNetwork& network, uint32_t seen[CNetwork::kMaxPlayers])
{
    for (int i = 0; i < CNetwork::kMaxPlayers; i++) {
        const uint32_t nId = network.GetPlayerIdOfSlot(i);
        if (nId == seen[i])
            continue;
        seen[i] = nId;
        CString strName;
        network.GetPlayerNameOfSlot(i, strName);
        Print("slot " + std::to_string(i) + " " + std::to_string(nId) + " " + static_cast<const char*>(strName));
    }
}

}  // namespace

int main(int nArgs, char** ppArgs)
{
    // "chat" and its options come first; the mode and its arguments follow.
    const bool bChat = nArgs > 1 && strcmp(ppArgs[1], "chat") == 0;
    const int nOptions = bChat ? 2 : 1;
    int nFirst = nOptions;
    while (nFirst < nArgs && strchr(ppArgs[nFirst], '=') != nullptr)
        nFirst++;
    const int nModeArgs = nArgs - nFirst;
    char** ppMode = ppArgs + nFirst;
    if (nModeArgs < 2 || (strcmp(ppMode[0], "host") != 0 && (strcmp(ppMode[0], "join") != 0 || nModeArgs < 3))) {
        fprintf(stderr, "usage: mpnode [chat] [option=value]... host <name> [password] | join <address> <name> "
                        "[password]\n");
        return 2;
    }
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN);
    g_pDatabase = sql_open(nullptr, 0);
    sql_setmessagecallback(g_pDatabase, &OnSqlMessage);
    sql_exec(g_pDatabase,
             "CREATE TABLE mp_sessions( id unique, name string, password string, description string, "
             "jid string, type integer, players integer, max_players integer, flags integer, port integer, "
             "updated_at integer );"
             "CREATE TABLE gui( name string, value integer );"
             "CREATE TABLE aliases( id unique, name string, path string );"
             "CREATE TABLE options( section string, name string, value string );"
             "ALTER TABLE options ADD( override TEMP string );"
             "FUNCTION global UPDATE OR INSERT INTO gui SET name=$1, value=?2 WHERE name like $1;");
    for (int i = nOptions; i < nFirst; i++) {
        const std::string option = ppArgs[i];
        const size_t nEquals = option.find('=');
        WriteOption("Multiplayer", option.substr(0, nEquals).c_str(), option.substr(nEquals + 1).c_str(), true);
    }
    int nExit = 0;
    {
        CNetwork network;
        // What the game reroutes of a departing player's messages.
        CObjectMessageHandler handler;
        network.SetRerouteTest([&](const uint8_t* p, uint32_t n) { return handler.AcceptsMessage(p, n); });
        if (Open(network, bChat, nModeArgs, ppMode)) {
            uint32_t seen[CNetwork::kMaxPlayers] = {};
            std::string line;
            for (bool bRun = true; bRun;) {
                network.Update();
                if (!network.IsSessionOpen()) {
                    Print("closed");
                    break;
                }
                ReportSlots(network, seen);
                int32_t nSender = 0, nLocal = 0;
                std::vector<uint8_t> data;
                while (network.FetchAnyMessage(nSender, nLocal, data)) {
                    Print("recv " + std::to_string(nSender) + " " + Shown(data));
                    AnswerResource(network, nSender, data);
                    Answer(network, nSender, data);
                }
                while (bRun && ReadLine(line))
                    bRun = Command(network, line);
                SDL_Delay(2);
            }
            network.CloseSession(true);
        } else {
            nExit = 1;
        }
    }
    sql_close(g_pDatabase);
    g_pDatabase = nullptr;
    return nExit;
}

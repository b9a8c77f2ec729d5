#pragma once

// This machine and an mpnode over ENet on 127.0.0.1, either way round: an
// mpnode host started (again, while another run of the tests still holds
// the port) and joined, or this machine hosting for an mpnode to join,
// through the session's own operations.

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "libsql/sql.h"
#include "mp_node.h"
#include "multiplayer/Network.h"
#include "resource/ResourceIndex.h"
#include "resource/ResourceSql.h"

// A test fixture's database is not the installation's: the session table
// and the menus' global() that a session's operations use.
inline void MakeNodeSessionTables()
{
    sql_exec(g_pDatabase,
             "CREATE TABLE IF NOT EXISTS mp_sessions( id unique, name string, password string, description string, "
             "jid string, type integer, players integer, max_players integer, flags integer, port integer, "
             "updated_at integer );"
             "CREATE TABLE IF NOT EXISTS gui( name string, value integer );"
             "FUNCTION global UPDATE OR INSERT INTO gui SET name=$1, value=?2 WHERE name like $1;");
}

// Sets this process's port option to a port of the test's own, so that
// tests running beside each other never meet; the word that gives an
// mpnode the same.
inline std::string UseNodePort(const char* pszPort)
{
    WriteOption("Multiplayer", "Port", pszPort, true);
    return std::string("Port=") + pszPort;
}

// An mpnode host started with these words (options, "host", the session
// and its password), or null when none would start.
inline std::unique_ptr<CNode> StartNodeHost(const std::vector<std::string>& words)
{
    std::unique_ptr<CNode> pHost;
    for (int nTry = 0; nTry < 20 && pHost == nullptr; nTry++) {
        pHost = std::make_unique<CNode>(words);
        if (!pHost->WaitFor("me 1")) {
            pHost.reset();
            SDL_Delay(500);
        }
    }
    return pHost;
}

// Joins the host as pszName through a row of the session table (the
// caller's database has it) before nDeadline: the join, the player, the
// host's slot and every player visible.
inline ::testing::AssertionResult JoinNodeHost(CNetwork& network, CNode& host, const char* pszName, uint64_t nDeadline)
{
    network.EnumerateServiceProviders();
    if (!network.SelectServiceProvider(0))
        return ::testing::AssertionFailure() << "no direct-IP provider";
    ResExec("INSERT INTO mp_sessions (name, password) VALUES($1, $2);", "127.0.0.1", "");
    int32_t nSession = -1;
    if (ResQuery("SELECT last_insert_id(mp_sessions);")) {
        nSession = ResColumnInt(0);
        ResEndQuery();
    }
    if (!network.SelectSession(nSession))
        return ::testing::AssertionFailure() << "session row " << nSession << " not selected";
    network.SetLocalPlayerName(pszName);
    network.InitializeConnection(false);
    uint32_t nReason = 0;
    while (!network.JoinSelectedSession(nReason)) {
        if (nReason != CNetwork::kReasonPending)
            return ::testing::AssertionFailure() << "join refused: " << nReason << "\n" << host.Transcript();
        if (SDL_GetTicks64() >= nDeadline)
            return ::testing::AssertionFailure() << "no join in time\n" << host.Transcript();
        SDL_Delay(1);
    }
    if (!network.CreatePlayer(nReason))
        return ::testing::AssertionFailure() << "no player: " << nReason;
    while (network.GetHostPlayerSlot() < 0) {
        if (SDL_GetTicks64() >= nDeadline)
            return ::testing::AssertionFailure() << "no host slot in time\n" << host.Transcript();
        network.Update();
        SDL_Delay(1);
    }
    network.MakeAllPlayersVisible();
    return ::testing::AssertionSuccess();
}

// This machine hosts the session named pszName as its player of that name,
// trying again while another run of the tests still holds the port.
inline ::testing::AssertionResult HostNodeSession(CNetwork& network, const char* pszName)
{
    network.EnumerateServiceProviders();
    if (!network.SelectServiceProvider(0))
        return ::testing::AssertionFailure() << "no direct-IP provider";
    network.SetLocalPlayerName(pszName);
    network.SetSessionName(pszName);
    network.SetSessionPassword("");
    bool bHosted = false;
    for (int nTry = 0; nTry < 20 && !bHosted; nTry++) {
        bHosted = network.InitializeConnection(true) && network.HostNewSession();
        if (!bHosted)
            SDL_Delay(500);
    }
    if (!bHosted)
        return ::testing::AssertionFailure() << "the session could not be hosted";
    uint32_t nReason = 0;
    if (!network.CreatePlayer(nReason))
        return ::testing::AssertionFailure() << "no player: " << nReason;
    return ::testing::AssertionSuccess();
}

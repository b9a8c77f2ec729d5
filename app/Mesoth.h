#pragma once

// The application object: the one object that owns the process's long-lived
// parts. Created once by main and never destroyed; reached through
// g_pMesoth. Only the command-line state lives here so far.

#include <cstdint>

#include "foundation/CString.h"

class CMesoth {
public:
    // Reads the argument switches ("--set", "--exitonerror"); the other
    // arguments, joined with blanks, become the command-line text that
    // ParseCommandLine reads.
    CMesoth(int nArgs, char** ppArgs);
    ~CMesoth();
    CMesoth(const CMesoth&) = delete;
    CMesoth& operator=(const CMesoth&) = delete;

    // Reads the "+" switches of the command-line text into the session
    // fields and keeps in the text only the words it did not understand.
    // The run step calls it once, as the text stands, before the devices open.
    void ParseCommandLine();

    const CString& GetCommandLine() const { return m_strCommandLine; }
    void SetCommandLine(const char* pszText) { m_strCommandLine = pszText; }

    // The session that the "+" switches preset.
    bool IsHost() const { return m_bHost != 0; }
    bool IsJoin() const { return m_bJoin != 0; }
    const CString& GetAddress() const { return m_strAddress; }
    const CString& GetPort() const { return m_strPort; }
    const CString& GetPlayerName() const { return m_strPlayerName; }
    const CString& GetPassword() const { return m_strPassword; }
    bool IsNewGame() const { return m_bNewGame != 0; }
    bool IsLoadGame() const { return m_bLoadGame != 0; }
    const CString& GetSessionName() const { return m_strSessionName; }
    uint8_t GetStartFlag() const { return m_bStart; }
    void SetStartFlag(uint8_t bStart) { m_bStart = bStart; }
    bool HasLocation() const { return m_bLocation != 0; }
    const CString& GetLocation() const { return m_strLocation; }
    bool IsExpansion() const { return m_bExpansion != 0; }
    int32_t GetMaxPlayers() const { return m_nMaxPlayers; }

    bool IsExitOnError() const { return m_bExitOnError != 0; }

private:
    void ReadArguments(int nArgs, char** ppArgs);

    CString m_strCommandLine;   // "+" switches still to parse; afterwards the words no switch took
    int32_t m_bHost = 0;        // "+host": this machine hosts a session
    int32_t m_bJoin = 0;        // "+connect": this machine joins one
    CString m_strAddress;       // "+connect": the host's address
    CString m_strPort;          // "+host" or "+connect": the port, as written
    CString m_strPlayerName;    // "+name"
    CString m_strPassword;      // "+password"
    int32_t m_bNewGame = 0;     // "+newgame": start a new game
    int32_t m_bLoadGame = 0;    // "+loadgame": load a saved game
    CString m_strSessionName;   // "+hostname", only after "+host"
    uint8_t m_bStart = 0;       // read by the start screen; no switch sets it
    uint8_t m_bLocation = 0;    // "+location" was given
    CString m_strLocation;      // "+location"
    uint8_t m_bExpansion = 0;   // "+qlx": the expansion campaign
    int32_t m_nMaxPlayers = 6;  // "+maxplayers", 1 to 6

    int32_t m_bExitOnError = 0;  // "--exitonerror"; nothing reads it yet
};

extern CMesoth* g_pMesoth;

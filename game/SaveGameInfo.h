#pragma once

// The party of a saved game, read straight from the game file in its save
// folder without loading the game, so that character generation can offer
// its members for import. It reads the header, the party entries with their
// embedded creature records and the variables; it never writes. Owned by
// the character-generation screen for the life of that screen.

#include <cstdint>
#include <vector>

#include "foundation/CString.h"

class CStringList;
struct CSavedCharacterEntry;

class CSaveGameInfo {
public:
    CSaveGameInfo();
    ~CSaveGameInfo();
    CSaveGameInfo(const CSaveGameInfo&) = delete;
    CSaveGameInfo& operator=(const CSaveGameInfo&) = delete;

    // Reads "<folder>/Ostrel.gam" (alias resolved). False for a missing
    // file, another signature or version, a short header, an empty party or
    // an entry or record outside the file (one log line); what an earlier
    // read left then stays.
    bool ReadFromSave(const CString& strFolder);
    // The names of the party entries, sorted byte-wise; the caller owns the
    // list. Null when no entry has a name or all are flagged 0x800.
    CStringList* GetPartyNames() const;
    // A new creature from the first entry of that exact name, its bag items
    // and every effect that is not permanent removed; -1 when no entry has
    // the name or its record does not build.
    int32_t CreateCharacter(const CString& strName);

    // 0x10, 0x11, 0x20 or 0x21 (major x 16 + minor).
    uint8_t GetVersion() const { return m_nVersion; }
    // 1 when the saved game's "SPRITE_IS_DEADVELKOR" is set.
    uint8_t GetSpecialVariableFlag() const { return m_bSpecialVariable; }
    int GetEntryCount() const { return int(m_entries.size()); }

private:
    void Clear();
    void ReadSpecialVariable(const uint8_t* pVariables, uint32_t nCount);
    static int32_t BuildCharacter(const CSavedCharacterEntry& entry, const std::vector<uint8_t>& record);

    uint8_t m_bSpecialVariable = 0;             // the special variable is set
    uint8_t m_nVersion = 0;                     // version code of the file
    std::vector<CSavedCharacterEntry*> m_entries; // party entries; each owned (new)
    std::vector<std::vector<uint8_t>> m_records;  // their creature records, parallel
};

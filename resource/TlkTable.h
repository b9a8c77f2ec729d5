#pragma once

// The talk table: every text the player reads is a string reference
// (strref) into the language's talk file. Two SQL tables are consulted
// before the file: OverrideStrings replaces texts of the file for the
// running game, UserEntries holds texts the game adds (strrefs from
// 3000000 up). Both travel with saved games as the resource "default" of
// type toh.
//
// Talk file (little-endian):
//   offset  size      meaning
//   0       4         "TLK "
//   4       6         not read
//   10      4         u32 number of entries
//   14      4         u32 offset of the string data
//   18      26 x n    entries
// Entry (26 bytes):
//   0       2         u16 flags: bit 0 has text, bit 1 has sound, bit 2 text holds tokens
//   2       8         sound resource name
//   10      4         u32 volume variance
//   14      4         u32 pitch variance
//   18      4         u32 offset of the text from the string data
//   22      4         u32 length of the text in bytes
//
// Override header "default.toh", version 2 (the layout written):
//   0       4         "TLK "
//   4       4         u32 version (2)
//   8       4         not used (0)
//   12      4         u32 number of entries
//   16      4         u32 offset of the entry table (20)
//   20      8 x n     u32 strref, u32 offset of the text from the entry table
//   ...               the zero-terminated texts
// Versions below 2 (read only) have 28-byte entries from offset 20: u32
// strref at 0, u32 offset at 24 of the first block of the text's chain in
// "default.tot". A tot block is 524 bytes: 8 not read, 512 of text, u32
// offset of the next block (-1 ends the chain).

#include <cstdint>
#include <vector>

#include "foundation/CString.h"
#include "foundation/MapStringToString.h"
#include "resource/ResRef.h"

class CMappedFile;

// Strrefs from here up name rows of UserEntries (strref - base = id).
constexpr uint32_t TLK_USER_STRREF_BASE = 3000000;
// Only the low 24 bits of a strref index the talk file.
constexpr uint32_t TLK_INDEX_MASK = 0xFFFFFF;

// Entry flag bits.
constexpr uint16_t TLK_FLAG_TEXT = 0x1;
constexpr uint16_t TLK_FLAG_SOUND = 0x2;
constexpr uint16_t TLK_FLAG_TOKENS = 0x4;

// The application's "Strref On" switch (section "Program Options"): every
// fetched text is prefixed with its index. The application and the console
// set it.
extern bool g_bStrrefOn;

// The voiced line of an entry: what a sound object needs to play it.
struct CTlkSound {
    CResRef m_resRef;              // sound resource name, empty for none
    uint32_t m_nVolumeVariance = 0; // from the entry, 0 without a sound
    uint32_t m_nPitchVariance = 0;  // from the entry, 0 without a sound
};

// The result of a fetch.
struct CTlkString {
    CString m_szText;  // the text, tokens replaced
    CTlkSound m_sound; // the entry's sound
};

// The SQL-backed override store. The tables exist only after the first
// Load; until then no override is ever found.
class CTlkOverride {
public:
    // Re-creates OverrideStrings and UserEntries (empty) and fills them from
    // the "default" toh resource (and tot for versions below 2) when there
    // is one. A damaged resource is refused with a log line: a bad header
    // leaves the tables empty, a bad entry is skipped.
    void Load();
    // Fills the tables from the bytes of a header resource and, for
    // versions below 2, of its string resource (null when missing). The
    // tables must exist. Returns the number of texts inserted.
    static int32_t InsertFromData(const uint8_t* pHeader, uint64_t nHeaderSize,
                                  const uint8_t* pStrings, uint64_t nStringsSize);

    // Writes the current tables into a version-2 header resource "default"
    // of type toh, held in memory by override set 0. False, with a log line,
    // when the engine cannot gather the rows (texts beyond its data stack or
    // the file's 1 MiB); the last file built then stays.
    bool BuildOverrideFile();
    // Builds the file; its size in bytes (the last good file's when the
    // build fails), 0 when there is none.
    int32_t GetFileSize();
    // Copies min(n, file size) bytes of the built file; returns that count.
    int32_t CopyFile(void* pDest, int32_t n);

    // False only when the table is as it was when its ids were last listed
    // and the id is not among them: most fetches have no override, and
    // this spares them the query.
    bool MayHold(bool bUser, int32_t nId);

    bool m_bLoaded = false; // the tables exist

private:
    // The ids of one table as of its serial; serial 0 lists nothing.
    struct CIdList {
        uint64_t m_nSerial = 0;
        uint64_t m_nLatest = 0;        // the latest serial of any table when checked
        const void* m_pDatabase = nullptr;
        std::vector<int32_t> m_ids;    // sorted
    };
    CIdList m_lists[2];                // OverrideStrings, UserEntries
};

class CTlkTable {
public:
    CTlkTable();
    ~CTlkTable();
    CTlkTable(const CTlkTable&) = delete;
    CTlkTable& operator=(const CTlkTable&) = delete;

    // Maps the talk file at pszPath as file nIndex (0 or 1). False when it
    // cannot be mapped or is not a talk file; file 1 then shares file 0.
    bool Open(uint8_t nIndex, const char* pszPath);

    // Text and sound of a strref. False only when the current file is not
    // open and no override supplies the text.
    bool Fetch(uint32_t nStrref, CTlkString& rResult);
    // Whether an override or the current file holds an entry for the
    // strref (Fetch answers "Invalid: n" for one it lacks).
    bool Holds(uint32_t nStrref);
    // Only the sound part of the current file's entry. False when the
    // current file is not open.
    bool GetEntry(uint32_t nStrref, CTlkString& rResult);
    // Replaces the tokens of a text whose entry flags have the tokens bit:
    // <NAME> from the token map, [comments] dropped, backslash escapes,
    // carriage returns dropped, trailing newlines removed.
    void ReplaceTokens(CString& rText, uint16_t nFlags);
    // Sets the replacement of the token <pszName> in texts fetched later.
    void SetToken(const char* pszName, const CString& strValue);
    // Counts the changes that can alter a fetched text: a token given a new
    // value, a file opened, an override set, deleted or loaded. A caller
    // that keeps a text it built can tell from it that the text still holds.
    uint32_t GetChangeCount() const { return m_nChanges; }

    void LoadOverrides()
    {
        m_override.Load();
        m_nChanges++;
    }
    // Override texts: OverrideStrings below 3000000, UserEntries from there.
    bool GetOverrideString(uint32_t nStrref, CString& rText);
    void SetOverrideString(uint32_t nStrref, const char* pszText);
    void DeleteOverrideString(uint32_t nStrref);
    // A new user entry; its strref (3000000 + id), 0 when none was made.
    uint32_t AddUserString(const char* pszText);

    CMapStringToString m_tokens{10}; // token name -> replacement text
    uint8_t m_nCurrentFile = 0;      // 0 reads file 0, 1 reads file 1 (female forms)
    CTlkOverride m_override;         // the SQL-backed overrides
    CMappedFile* m_pFile[2] = {};    // owned; m_pFile[1] may be m_pFile[0]

private:
    uint32_t m_nChanges = 0;
    void AppendToken(CString& rOut, const char* pName, int nLength) const;
    // The current file's entry at an index, null when the index is out of
    // the table; the file must be open.
    const uint8_t* FindEntry(uint32_t nIndex) const;
    bool ReadText(const uint8_t* pEntry, uint32_t nIndex, CString& rText);
};

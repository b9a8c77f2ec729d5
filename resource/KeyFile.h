#pragma once

// The key file "mesoth.key" and the BIF archives it describes. All numbers are
// little-endian; offsets count from the start of the file.
//
// Key file header (24 bytes)
//   0   4  signature "KEY "
//   4   4  version "V1  "
//   8   4  u32 number of archive entries
//  12   4  u32 number of resource entries
//  16   4  u32 offset of the archive entries
//  20   4  u32 offset of the resource entries
// Archive entry (12 bytes, in archive-index order)
//   0   4  u32 (unused)
//   4   4  u32 offset of the archive's file name
//   8   2  u16 length of the name, its terminating zero included
//  10   2  u16 (unused)
// Resource entry (14 bytes)
//   0   8  resource name (CResRef bytes)
//   8   2  u16 resource type
//  10   4  u32 locator
//
// Locator: bits 31-20 archive index, bits 19-14 tile-set index counted from 1
// (0: an ordinary file), bits 13-0 file index.
//
// BIF archive header (20 bytes)
//   0   8  signature and version (not checked)
//   8   4  u32 number of file entries
//  12   4  u32 number of tile-set entries
//  16   4  u32 offset of the file entries; the tile-set entries follow them
// File entry (16 bytes)
//   0   4  u32 locator (unused)
//   4   4  u32 offset of the data
//   8   4  u32 size of the data
//  12   2  u16 resource type (unused)
//  14   2  u16 (unused)
// Tile-set entry (20 bytes)
//   0   4  u32 locator (unused)
//   4   4  u32 offset of the data
//   8   4  u32 number of tiles
//  12   4  u32 size of one tile
//  16   2  u16 resource type (unused)
//  18   2  u16 (unused)
//
// Every offset and count read from either file is checked against the file's
// size before it is used: a damaged key file adds nothing to the index, and a
// damaged archive or an entry outside it makes the load fail (no data).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/CString.h"
#include "resource/MappedFile.h"

class CResRef;

enum {
    KEY_HEADER_SIZE = 24,
    KEY_ARCHIVE_ENTRY_SIZE = 12,
    KEY_RESOURCE_ENTRY_SIZE = 14,
    BIF_HEADER_SIZE = 20,
    BIF_FILE_ENTRY_SIZE = 16,
    BIF_TILESET_ENTRY_SIZE = 20,
};

inline uint32_t LocatorArchive(uint32_t nLocator) { return nLocator >> 20; }
inline uint32_t LocatorTileSet(uint32_t nLocator) { return (nLocator >> 14) & 63; }
inline uint32_t LocatorFile(uint32_t nLocator) { return nLocator & 16383; }

// One resource entry of the key file.
struct CKeyResource {
    uint8_t m_name[8];  // the name bytes as stored, case unchanged
    uint16_t m_nType;   // resource type
    uint32_t m_nLocator; // where the bytes are
};

// What a key file lists.
struct CKeyContents {
    std::vector<CString> m_archives;      // archive file names, in archive-index order
    std::vector<CKeyResource> m_resources; // in file order
};

// Reads a key file image. False, with a log line naming pszName, when the
// signature or version is wrong, an offset or count reaches outside the
// data, or both counts are 0; rContents is then empty.
bool ParseKeyFile(const uint8_t* pData, size_t nSize, const char* pszName, CKeyContents& rContents);

// One BIF archive of the key file. Opened on the first load from it; a failed
// open leaves it closed, so the next load tries again.
struct CBifArchive {
    CString m_strName;                       // path relative to the installation folder
    CLocatedFile m_located;                  // the archive, or its member in a zip archive
    CFileView m_tables;                      // the mapped file and tile-set entries
    const uint8_t* m_pFileEntries = nullptr; // first file entry inside m_tables
    const uint8_t* m_pTileSetEntries = nullptr; // first tile-set entry inside m_tables
    uint32_t m_nFiles = 0;                   // file entries in m_tables
    uint32_t m_nTileSets = 0;                // tile-set entries in m_tables
};

// Maps the entry tables of an archive whose file is located. False when the
// header or the tables reach outside the archive; the archive stays as it was.
bool MapBifTables(CBifArchive& rArchive, const char* pszName);

// Maps the data a locator names inside an archive with mapped tables: a whole
// tile set (all its tiles; the file index is then ignored) or one file. Gives
// the data's offset in the archive, its unit size and unit count (1 for a
// file), and the view, which the caller owns. Null when the entry is out of
// range, empty, outside the archive, or cannot be mapped.
uint8_t* MapBifEntry(const CBifArchive& rArchive, uint32_t nLocator, uint64_t& rOffset, uint32_t& rSize,
                     uint32_t& rCount, CFileView& rView);

// The archive table of the loaded key file.
extern std::vector<CBifArchive> g_bifArchives;
// Closes every archive and empties the table.
void ResetBifArchives();

// Reads the key file: one resources row per entry, and the archive table.
// A missing or damaged key file leaves the key part of the index empty.
void LoadKeyFile(const char* pszPath);

// Maps the bytes of a key entry: locates and opens its archive on first use
// ("install:/<name>"), then maps the entry. Null on any failure; an archive
// that could not be opened is tried again on the next call.
uint8_t* MapBifResource(uint32_t nLocator, uint64_t& rOffset, uint32_t& rSize, uint32_t& rCount,
                        CFileView& rView);

// The locator of the last indexed row of that name and type; -1 for none.
int32_t GetResLocator(const CResRef& resRef, int32_t nType);

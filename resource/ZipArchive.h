#pragma once

// The zip archives of the installation folder. Each archive is listed once at
// start-up; every stored member becomes a row of the table zips_files and is
// later mapped straight from the archive file, so members must be stored
// uncompressed. A member under "assets/" or under "lang/<current language>/"
// is registered under its path without that prefix.

#include <cstdint>
#include <vector>

#include "foundation/CString.h"
#include "resource/MappedFile.h"

// One opened zip archive: its file stays open for the life of the process and
// every member borrows its descriptor.
struct CArchiveFile {
    const char* m_pszName = nullptr; // the archive's file name, interned in the database
    CLocatedFile m_located;          // the whole zip file
};

// The opened archives; a member's zip_id is its archive's index here.
class CArchiveFileArray {
public:
    int32_t Add(const CArchiveFile& archive);
    int32_t GetSize() const { return int32_t(m_archives.size()); }
    const CArchiveFile* GetAt(int32_t nIndex) const;
    // Closes every archive (tests and shutdown).
    void RemoveAll();

private:
    std::vector<CArchiveFile> m_archives; // in the order they were opened
};

extern CArchiveFileArray g_archiveFiles;

// One member as the listing found it.
struct CZipMember {
    CString m_strEntry;     // the name as stored in the archive
    uint64_t m_nOffset = 0; // where its data starts in the archive file
    uint64_t m_nSize = 0;   // bytes of data
};

// Lists a zip archive: every member with a name, stored (not compressed, not
// encrypted) and lying inside the file. Members that cannot be served are
// logged and left out. False when the file is no zip archive.
bool ListZipArchive(const char* pszPath, std::vector<CZipMember>& rMembers);

// The parts of a member's name once "assets/" and "lang/<language>/" are
// removed: full is the whole, path the part before the last "/", name the
// part between it and the last ".", ext the part after that. False when the
// name has no "." after its first character: such members are not resources.
struct CZipMemberName {
    CString m_strFull;
    CString m_strPath;
    CString m_strName;
    CString m_strExt;
};
bool SplitZipMemberName(const char* pszEntry, const char* pszLanguage, CZipMemberName& rName);

// Inserts one member into zips_files as belonging to archive nZipId.
void RegisterZipMember(const char* pszEntry, uint64_t nOffset, uint64_t nSize, int32_t nZipId);

// Opens an archive of the installation folder: lists it, opens its file and,
// when both work, appends it to g_archiveFiles and registers its members
// under its own index. False when the archive is skipped.
bool OpenZipArchive(const char* pszPath);

// Finds a member by its full registered path and fills rLocated with the
// archive's descriptor and the member's range.
bool FindZipMember(const char* pszFull, CLocatedFile& rLocated);

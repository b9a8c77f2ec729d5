#include "resource/ZipArchive.h"

#include <memory>
#include <minizip/unzip.h>
#include <sys/stat.h>

#include "foundation/NativePath.h"
#include "resource/ResourceSql.h"

CArchiveFileArray g_archiveFiles;

// ---- The archive array ----

int32_t CArchiveFileArray::Add(const CArchiveFile& archive)
{
    m_archives.push_back(archive);
    return int32_t(m_archives.size()) - 1;
}

const CArchiveFile* CArchiveFileArray::GetAt(int32_t nIndex) const
{
    if (nIndex < 0 || nIndex >= GetSize())
        return nullptr;
    return &m_archives[size_t(nIndex)];
}

void CArchiveFileArray::RemoveAll()
{
    for (CArchiveFile& archive : m_archives)
        CloseFileHandles(archive.m_located);
    m_archives.clear();
}

// ---- Listing ----

namespace {

struct UnzipCloser {
    void operator()(void* pZip) const { unzClose(pZip); }
};
using UnzipHandle = std::unique_ptr<void, UnzipCloser>; // closed once, when it goes

// Bit 0 of a member's flags: the data is encrypted.
constexpr unsigned long kZipFlagEncrypted = 0x0001;

// The data offset of the current member as the archive's own local header
// places it: the local header's name and extra-field lengths may differ from
// the central directory's, and tools that add extra fields make them differ.
bool GetMemberDataOffset(unzFile pZip, uint64_t& rOffset)
{
    if (unzOpenCurrentFile(pZip) != UNZ_OK)
        return false;
    ZPOS64_T nOffset = unzGetCurrentFileZStreamPos64(pZip);
    unzCloseCurrentFile(pZip);
    rOffset = nOffset;
    return nOffset != 0;
}

// Checks one member and, when it can be served as mapped bytes, adds it.
void ListCurrentMember(unzFile pZip, const char* pszArchive, uint64_t nArchiveSize,
                       std::vector<CZipMember>& rMembers)
{
    unz_file_info64 info;
    char szName[65536];
    if (unzGetCurrentFileInfo64(pZip, &info, szName, sizeof szName, nullptr, 0, nullptr, 0) != UNZ_OK)
        return;
    if (szName[0] == '\0')
        return;
    // Members are mapped, never inflated: compressed bytes would reach the
    // game as if they were the resource.
    if (info.compression_method != 0 || (info.flag & kZipFlagEncrypted) != 0) {
        ResourceLog("%s: member %s is compressed or encrypted; only stored members are read\n",
                    pszArchive, szName);
        return;
    }
    CZipMember member;
    member.m_strEntry = szName;
    member.m_nSize = info.uncompressed_size;
    if (!GetMemberDataOffset(pZip, member.m_nOffset) || member.m_nOffset > nArchiveSize ||
        member.m_nSize > nArchiveSize - member.m_nOffset || info.compressed_size != info.uncompressed_size) {
        ResourceLog("%s: member %s lies outside the archive\n", pszArchive, szName);
        return;
    }
    rMembers.push_back(member);
}

} // namespace

bool ListZipArchive(const char* pszPath, std::vector<CZipMember>& rMembers)
{
    rMembers.clear();
    CNativePath path(pszPath);
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    UnzipHandle zip(unzOpen64(path.c_str()));
    if (zip == nullptr)
        return false;
    int nResult = unzGoToFirstFile(zip.get());
    while (nResult == UNZ_OK) {
        ListCurrentMember(zip.get(), pszPath, uint64_t(st.st_size), rMembers);
        nResult = unzGoToNextFile(zip.get());
    }
    if (nResult != UNZ_END_OF_LIST_OF_FILE)
        ResourceLog("%s: the central directory is damaged; %d members read\n", pszPath,
                    int(rMembers.size()));
    return true;
}

// ---- Member names ----

bool SplitZipMemberName(const char* pszEntry, const char* pszLanguage, CZipMemberName& rName)
{
    CString strFull(pszEntry);
    CString strLanguagePrefix;
    strLanguagePrefix.Format("lang/%s/", pszLanguage);
    strFull.Replace("assets/", "");
    strFull.Replace(strLanguagePrefix, "");
    int nSlash = strFull.ReverseFind('/');
    int nDot = strFull.ReverseFind('.');
    // Without an extension in its last component a member is no resource.
    if (nDot <= 0 || nDot < nSlash)
        return false;
    rName.m_strFull = strFull;
    rName.m_strPath = nSlash < 0 ? CString() : strFull.Left(nSlash);
    rName.m_strName = strFull.Mid(nSlash + 1, nDot - nSlash - 1);
    rName.m_strExt = strFull.Mid(nDot + 1);
    return true;
}

// ---- The index of members ----

void RegisterZipMember(const char* pszEntry, uint64_t nOffset, uint64_t nSize, int32_t nZipId)
{
    CZipMemberName name;
    if (!SplitZipMemberName(pszEntry, GetLanguage(), name))
        return;
    // Offsets and sizes are kept in 32-bit columns.
    if (nOffset + nSize > uint64_t(INT32_MAX)) {
        ResourceLog("zip member %s lies beyond 2 GiB and cannot be indexed\n", pszEntry);
        return;
    }
    ResExec("INSERT INTO zips_files( full, path, name, ext, offset, size, zip_id ) VALUES( $1, $2, $3, $4, ?5, ?6, ?7 );",
            static_cast<const char*>(name.m_strFull), static_cast<const char*>(name.m_strPath),
            static_cast<const char*>(name.m_strName), static_cast<const char*>(name.m_strExt), int32_t(nOffset),
            int32_t(nSize), nZipId);
}

bool OpenZipArchive(const char* pszPath)
{
    std::vector<CZipMember> members;
    if (!ListZipArchive(pszPath, members)) {
        ResourceLog("%s: not a zip archive\n", pszPath);
        return false;
    }
    CArchiveFile archive;
    if (!OpenFileForMapping(pszPath, archive.m_located))
        return false;
    CString strName(pszPath);
    strName = strName.Mid(strName.ReverseFind('/') + 1);
    archive.m_pszName = sql_internstring(g_pDatabase, strName);
    // Every member names its own archive: the index the archive takes now.
    int32_t nZipId = g_archiveFiles.Add(archive);
    for (const CZipMember& member : members)
        RegisterZipMember(member.m_strEntry, member.m_nOffset, member.m_nSize, nZipId);
    return true;
}

bool FindZipMember(const char* pszFull, CLocatedFile& rLocated)
{
    rLocated.Clear();
    if (!ResQuery("SELECT zip_id, offset, size FROM zips_files SEARCH full $1;", pszFull))
        return false;
    const CArchiveFile* pArchive = g_archiveFiles.GetAt(ResColumnInt(0));
    int32_t nOffset = ResColumnInt(1);
    int32_t nSize = ResColumnInt(2);
    ResEndQuery();
    if (pArchive == nullptr || !pArchive->m_located.IsOpen() || nOffset < 0 || nSize < 0)
        return false;
    rLocated = pArchive->m_located;
    rLocated.m_bMember = true;
    rLocated.m_nMemberOffset = uint64_t(nOffset);
    rLocated.m_nMemberSize = uint64_t(nSize);
    return true;
}

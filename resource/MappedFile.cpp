#include "resource/MappedFile.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/NativePath.h"
#include "libsql/sql_text.h"
#include "resource/ResourceIndex.h"
#include "resource/ZipArchive.h"

namespace {

void LogToStderr(const char* pszLine)
{
    fputs(pszLine, stderr);
}

constexpr char kInstallPrefix[] = "install:/";
constexpr size_t kInstallPrefixLength = sizeof kInstallPrefix - 1;

} // namespace

ResourceLogFunction g_pfnResourceLog = LogToStderr;

void ResourceLog(const char* pszFormat, ...)
{
    char szLine[1024];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(szLine, sizeof szLine, pszFormat, args);
    va_end(args);
    if (g_pfnResourceLog != nullptr)
        g_pfnResourceLog(szLine);
}

uint64_t GetMappingGranularity()
{
    long nPage = sysconf(_SC_PAGESIZE);
    return nPage > 0 ? uint64_t(nPage) : 4096;
}

// ---- Located files ----

bool OpenFileForMapping(const char* pszPath, CLocatedFile& rLocated)
{
    rLocated.Clear();
    CNativePath path(pszPath);
    int hFile = open(path, O_RDONLY | O_CLOEXEC);
    if (hFile < 0)
        return false;
    struct stat st;
    if (fstat(hFile, &st) != 0) {
        ResourceLog("[CreateFileMapping] %s %d\n", pszPath, errno);
        close(hFile);
        return false;
    }
    // Only regular files can be mapped; a folder of that name is no file.
    if (!S_ISREG(st.st_mode)) {
        close(hFile);
        return false;
    }
    rLocated.m_hFile = hFile;
    rLocated.m_nFileSize = uint64_t(st.st_size);
    return true;
}

void CloseFileHandles(CLocatedFile& rLocated)
{
    if (rLocated.m_hFile >= 0 && !rLocated.m_bMember)
        close(rLocated.m_hFile);
    rLocated.Clear();
}

bool LocateFile(const char* pszPath, CLocatedFile& rLocated)
{
    rLocated.Clear();
    if (pszPath == nullptr)
        return false;
    if (strncasecmp(pszPath, kInstallPrefix, kInstallPrefixLength) == 0) {
        const char* pszRest = pszPath + kInstallPrefixLength;
        if (FindZipMember(pszRest, rLocated))
            return true;
        if (OpenFileForMapping(ResolveAliasPath(sql_sprintf("install:/lang/%s/%s", GetLanguage(), pszRest)),
                               rLocated))
            return true;
        if (OpenFileForMapping(ResolveAliasPath(sql_sprintf("install:/lang/en_US/%s", pszRest)), rLocated))
            return true;
    }
    return OpenFileForMapping(ResolveAliasPath(pszPath), rLocated);
}

// ---- Views ----

bool CMappedFile::MapView(const CLocatedFile& rLocated, uint64_t nOffset, uint64_t nSize,
                          CFileView& rView)
{
    rView = CFileView();
    if (!rLocated.IsOpen())
        return false;
    uint64_t nDataSize = rLocated.m_bMember || rLocated.m_nMemberSize != 0
                             ? rLocated.m_nMemberSize
                             : rLocated.m_nFileSize - rLocated.m_nMemberOffset;
    // A range outside the located data would map bytes of a neighbouring
    // member, or fault past the end of the file.
    if (nOffset > nDataSize || (nSize != 0 && nSize > nDataSize - nOffset) ||
        rLocated.m_nMemberOffset + nDataSize > rLocated.m_nFileSize) {
        ResourceLog("[MapViewOfFile] %d\n", EINVAL);
        return false;
    }
    if (nSize == 0)
        nSize = nDataSize - nOffset;
    uint64_t nStart = nOffset + rLocated.m_nMemberOffset;
    uint64_t nGranularity = GetMappingGranularity();
    uint64_t nViewStart = nStart / nGranularity * nGranularity;
    uint64_t nViewEnd = (nStart + nSize + nGranularity - 1) / nGranularity * nGranularity;
    if (nViewEnd > rLocated.m_nFileSize)
        nViewEnd = rLocated.m_nFileSize;
    uint64_t nViewSize = nViewEnd - nViewStart;
    if (nViewSize == 0) {
        // Empty data at the end of the file: nothing to map, but the view
        // must still read as mapped. One page past nothing is never touched.
        nViewSize = 1;
    }
    void* pBase = mmap(nullptr, nViewSize, PROT_READ | PROT_WRITE, MAP_PRIVATE, rLocated.m_hFile,
                       off_t(nViewStart));
    if (pBase == MAP_FAILED) {
        ResourceLog("[MapViewOfFile] %d\n", errno);
        return false;
    }
    rView.m_pBase = static_cast<uint8_t*>(pBase);
    rView.m_nOffset = nStart - nViewStart;
    rView.m_nViewSize = nViewSize;
    rView.m_nDataSize = nSize;
    return true;
}

void UnmapFileView(CFileView& rView)
{
    if (rView.m_pBase != nullptr)
        munmap(rView.m_pBase, rView.m_nViewSize);
    rView = CFileView();
}

// ---- CMappedFile ----

bool CMappedFile::Open(const char* pszPath)
{
    Close();
    if (!LocateFile(pszPath, m_located))
        return false;
    if (!MapView(m_located, 0, 0, m_view)) {
        CloseFileHandles(m_located);
        return false;
    }
    m_nPosition = 0;
    return true;
}

void CMappedFile::Close()
{
    UnmapFileView(m_view);
    CloseFileHandles(m_located);
    m_nPosition = 0;
}

uint8_t* CMappedFile::GetData(uint64_t nOffset) const
{
    return m_view.IsMapped() ? GetViewData(m_view, nOffset) : nullptr;
}

int32_t CMappedFile::Read(void* pDest, int32_t nSize, int32_t nCount)
{
    int64_t nLeft = int64_t(m_view.m_nDataSize) - m_nPosition;
    int64_t nWanted = int64_t(nSize) * nCount;
    if (!m_view.IsMapped() || m_nPosition < 0 || nLeft <= 0 || nSize <= 0 || nCount <= 0)
        return 0;
    int32_t nCopied = int32_t(nWanted < nLeft ? nWanted : nLeft);
    memcpy(pDest, GetViewData(m_view, uint64_t(m_nPosition)), size_t(nCopied));
    m_nPosition += nCopied;
    return nCopied;
}

int32_t CMappedFile::Seek(int32_t nOffset, int nOrigin)
{
    int64_t nBase = nOrigin == 1 ? m_nPosition : nOrigin == 2 ? int64_t(m_view.m_nDataSize) : 0;
    int64_t nPosition = nBase + nOffset;
    // The position is 32 bits; keep it there rather than wrap.
    if (nPosition > INT32_MAX)
        nPosition = INT32_MAX;
    if (nPosition < INT32_MIN)
        nPosition = INT32_MIN;
    m_nPosition = int32_t(nPosition);
    return 0;
}

char* CMappedFile::ReadLine(char* pBuffer, int32_t n)
{
    if (pBuffer == nullptr || n <= 0)
        return pBuffer;
    int32_t nCopied = 0;
    if (m_view.IsMapped() && m_nPosition >= 0) {
        const uint8_t* pData = GetViewData(m_view, 0);
        uint64_t nEnd = m_view.m_nDataSize;
        while (nCopied < n - 1 && uint64_t(m_nPosition) + nCopied < nEnd) {
            char ch = char(pData[m_nPosition + nCopied]);
            pBuffer[nCopied++] = ch;
            if (ch == '\n')
                break;
        }
    }
    pBuffer[nCopied] = '\0';
    m_nPosition += nCopied;
    return pBuffer;
}

// ---- Stream hooks ----

CMappedFile* MappedFileOpen(const char* pszPath)
{
    CMappedFile* pFile = new CMappedFile;
    if (!pFile->Open(pszPath)) {
        delete pFile;
        return nullptr;
    }
    pFile->Seek(0, 0);
    return pFile;
}

int MappedFileClose(CMappedFile* pFile)
{
    delete pFile;
    return 0;
}

size_t MappedFileRead(void* pDest, size_t nSize, size_t nCount, CMappedFile* pFile)
{
    if (pFile == nullptr || nSize > INT32_MAX || nCount > INT32_MAX)
        return 0;
    return size_t(pFile->Read(pDest, int32_t(nSize), int32_t(nCount)));
}

int MappedFileSeek(CMappedFile* pFile, long nOffset, int nOrigin)
{
    if (pFile == nullptr || nOffset > INT32_MAX || nOffset < INT32_MIN)
        return -1;
    return pFile->Seek(int32_t(nOffset), nOrigin);
}

long MappedFileTell(CMappedFile* pFile)
{
    return pFile != nullptr ? pFile->Tell() : -1;
}

char* MappedFileGets(char* pBuffer, int n, CMappedFile* pFile)
{
    return pFile != nullptr ? pFile->ReadLine(pBuffer, n) : nullptr;
}

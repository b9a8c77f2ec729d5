#include "resource/MappedFile.h"

#include <atomic>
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

// ---- Mappings ----

struct CFileMapping {
    int m_hFile = -1;                  // the file's descriptor, closed with the mapping
    uint8_t* m_pBase = nullptr;        // the whole file, copy-on-write; kEmpty for an empty file
    uint64_t m_nSize = 0;              // bytes mapped
    std::atomic<int32_t> m_nRefs{1};   // located files and views holding it
};

namespace {

// An empty file has nothing to map, but its views must still read as mapped.
uint8_t s_emptyFile[1];

void FreeMapping(CFileMapping* pMapping)
{
    if (pMapping->m_pBase != s_emptyFile)
        munmap(pMapping->m_pBase, pMapping->m_nSize);
    close(pMapping->m_hFile);
    delete pMapping;
}

// The kernel's page flags of this process, to tell the pages a view wrote
// (private copies) from those still backed by the file; -1 when unreadable.
int PageMapDescriptor()
{
    static int s_hPageMap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    return s_hPageMap;
}

// True when a page of the range may hold bytes the file does not: a private
// copy, present or swapped out. Without the page flags every range counts as
// written.
bool RangeWasWritten(const uint8_t* pStart, uint64_t nBytes)
{
    const uint64_t nPage = GetMappingGranularity();
    uint64_t nFirst = uint64_t(uintptr_t(pStart)) / nPage;
    uint64_t nLast = (uint64_t(uintptr_t(pStart)) + nBytes - 1) / nPage;
    int hPageMap = PageMapDescriptor();
    uint64_t aFlags[64];
    for (uint64_t nPageAt = nFirst; nPageAt <= nLast;) {
        uint64_t nCount = nLast - nPageAt + 1 < 64 ? nLast - nPageAt + 1 : 64;
        ssize_t nRead = hPageMap < 0 ? -1 : pread(hPageMap, aFlags, nCount * 8, off_t(nPageAt * 8));
        if (nRead != ssize_t(nCount * 8))
            return true;
        for (uint64_t i = 0; i < nCount; ++i) {
            bool bPresent = (aFlags[i] >> 63) & 1;
            bool bSwapped = (aFlags[i] >> 62) & 1;
            bool bFileBacked = (aFlags[i] >> 61) & 1;
            if (bSwapped || (bPresent && !bFileBacked))
                return true;
        }
        nPageAt += nCount;
    }
    return false;
}

} // namespace

CMappingRef::CMappingRef(const CMappingRef& other) : m_pMapping(other.m_pMapping)
{
    if (m_pMapping != nullptr)
        m_pMapping->m_nRefs.fetch_add(1, std::memory_order_relaxed);
}

CMappingRef& CMappingRef::operator=(const CMappingRef& other)
{
    if (other.m_pMapping != nullptr)
        other.m_pMapping->m_nRefs.fetch_add(1, std::memory_order_relaxed);
    Reset();
    m_pMapping = other.m_pMapping;
    return *this;
}

CMappingRef& CMappingRef::operator=(CMappingRef&& other) noexcept
{
    if (this != &other) {
        Reset();
        m_pMapping = other.m_pMapping;
        other.m_pMapping = nullptr;
    }
    return *this;
}

CMappingRef CMappingRef::Adopt(CFileMapping* pMapping)
{
    CMappingRef ref;
    ref.m_pMapping = pMapping;
    return ref;
}

void CMappingRef::Reset()
{
    if (m_pMapping != nullptr && m_pMapping->m_nRefs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        FreeMapping(m_pMapping);
    m_pMapping = nullptr;
}

// ---- Located files ----

bool MapOpenedFile(int hFile, const char* pszPath, CLocatedFile& rLocated)
{
    rLocated.Clear();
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
    uint64_t nSize = uint64_t(st.st_size);
    void* pBase = s_emptyFile;
    if (nSize != 0) {
        pBase = mmap(nullptr, nSize, PROT_READ | PROT_WRITE, MAP_PRIVATE, hFile, 0);
        if (pBase == MAP_FAILED) {
            ResourceLog("[CreateFileMapping] %s %d\n", pszPath, errno);
            close(hFile);
            return false;
        }
    }
    auto* pMapping = new CFileMapping;
    pMapping->m_hFile = hFile;
    pMapping->m_pBase = static_cast<uint8_t*>(pBase);
    pMapping->m_nSize = nSize;
    rLocated.m_hFile = hFile;
    rLocated.m_mapping = CMappingRef::Adopt(pMapping);
    rLocated.m_nFileSize = nSize;
    return true;
}

bool OpenFileForMapping(const char* pszPath, CLocatedFile& rLocated)
{
    rLocated.Clear();
    CNativePath path(pszPath);
    int hFile = open(path, O_RDONLY | O_CLOEXEC);
    if (hFile < 0)
        return false;
    return MapOpenedFile(hFile, pszPath, rLocated);
}

void CloseFileHandles(CLocatedFile& rLocated)
{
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
    const CFileMapping* pMapping = rLocated.m_mapping.Get();
    if (!rLocated.IsOpen() || pMapping == nullptr)
        return false;
    uint64_t nDataSize = rLocated.m_bMember || rLocated.m_nMemberSize != 0
                             ? rLocated.m_nMemberSize
                             : rLocated.m_nFileSize - rLocated.m_nMemberOffset;
    // A range outside the located data would give bytes of a neighbouring
    // member, or reach past the end of the file.
    if (nOffset > nDataSize || (nSize != 0 && nSize > nDataSize - nOffset) ||
        rLocated.m_nMemberOffset + nDataSize > rLocated.m_nFileSize ||
        rLocated.m_nFileSize > pMapping->m_nSize) {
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
    if (nViewStart > nViewEnd)
        nViewStart = nViewEnd;  // empty data at the end of the file
    rView.m_pBase = pMapping->m_pBase == s_emptyFile ? s_emptyFile : pMapping->m_pBase + nViewStart;
    rView.m_nOffset = nStart - nViewStart;
    rView.m_nViewSize = nViewEnd - nViewStart;
    rView.m_nDataSize = nSize;
    rView.m_nFileOffset = nStart;
    rView.m_mapping = rLocated.m_mapping;
    return true;
}

void UnmapFileView(CFileView& rView)
{
    const CFileMapping* pMapping = rView.m_mapping.Get();
    if (pMapping != nullptr && rView.m_nDataSize != 0) {
        // Bytes this view may have changed go back to the file's, so that the
        // next view of them reads what a fresh mapping would. Only the view's
        // own data is read back: neighbours sharing its pages keep theirs.
        uint8_t* pData = GetViewData(rView, 0);
        if (RangeWasWritten(pData, rView.m_nDataSize) &&
            pread(pMapping->m_hFile, pData, rView.m_nDataSize, off_t(rView.m_nFileOffset)) !=
                ssize_t(rView.m_nDataSize))
            ResourceLog("[MapViewOfFile] %d\n", errno);
    }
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

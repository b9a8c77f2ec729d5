#include "foundation/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "foundation/NativePath.h"

namespace {

int OpenFlagsToPosix(uint32_t nOpenFlags)
{
    int flags;
    switch (nOpenFlags & 3) {
    case FILE_MODE_WRITE:
        flags = O_WRONLY;
        break;
    case FILE_MODE_READ_WRITE:
        flags = O_RDWR;
        break;
    default:
        flags = O_RDONLY;
        break;
    }
    if (nOpenFlags & FILE_MODE_NO_INHERIT)
        flags |= O_CLOEXEC;
    if (nOpenFlags & FILE_MODE_CREATE) {
        flags |= O_CREAT;
        if (!(nOpenFlags & FILE_MODE_NO_TRUNCATE))
            flags |= O_TRUNC;
    }
    return flags;
}

const char* LastSeparator(const char* psz)
{
    const char* last = nullptr;
    for (const char* p = psz; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':')
            last = p;
    }
    return last;
}

// Birth time where the file system keeps one, else 0.
int64_t CreationTime(int fd)
{
    struct statx stx;
    if (statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &stx) != 0 || !(stx.stx_mask & STATX_BTIME))
        return 0;
    return stx.stx_btime.tv_sec;
}

}  // namespace

CFileTime FileTimeToFileTimeValue(int64_t nSystemTime, int nDST)
{
    time_t t = static_cast<time_t>(nSystemTime);
    struct tm local;
    if (!localtime_r(&t, &local) || local.tm_year < 0)
        return 0;
    struct tm fields = {};
    fields.tm_year = local.tm_year;
    fields.tm_mon = local.tm_mon;
    fields.tm_mday = local.tm_mday;
    fields.tm_hour = local.tm_hour;
    fields.tm_min = local.tm_min;
    fields.tm_sec = local.tm_sec;
    fields.tm_isdst = nDST;
    return static_cast<CFileTime>(mktime(&fields));
}

uint8_t FileAttributesFromMode(uint32_t nMode, const char* pszName)
{
    uint8_t attr = 0;
    if (S_ISDIR(nMode))
        attr |= FILE_ATTRIBUTE_DIRECTORY_BIT;
    if ((nMode & 0222) == 0)
        attr |= FILE_ATTRIBUTE_READONLY_BIT;
    if (pszName[0] == '.' && strcmp(pszName, ".") != 0 && strcmp(pszName, "..") != 0)
        attr |= FILE_ATTRIBUTE_HIDDEN_BIT;
    return attr ? attr : static_cast<uint8_t>(FILE_ATTRIBUTE_NORMAL_BIT);
}

uint8_t GetFileAttributesUtf8(const char* pszPath)
{
    if (!pszPath || !*pszPath)
        return 0;
    CNativePath native(pszPath);
    struct stat st;
    if (native.GetPath().IsEmpty() || stat(native, &st) != 0)
        return 0;
    const char* sep = strrchr(native, '/');
    return FileAttributesFromMode(st.st_mode, sep ? sep + 1 : native.c_str());
}

CFile::CFile() : m_hFile(-1), m_bCloseOnDelete(false) {}

CFile::~CFile()
{
    if (m_hFile != -1 && m_bCloseOnDelete)
        Close();
}

void CFile::Clear()
{
    m_hFile = -1;
    m_bCloseOnDelete = false;
    m_strFileName.Empty();
}

bool CFile::Open(const char* pszFileName, uint32_t nOpenFlags, CFileError* pError)
{
    return OpenNamed(pszFileName, false, nOpenFlags, pError);
}

bool CFile::OpenNative(const char* pszNativePath, uint32_t nOpenFlags, CFileError* pError)
{
    return OpenNamed(pszNativePath, true, nOpenFlags, pError);
}

bool CFile::OpenNamed(const char* pszName, bool bNative, uint32_t nOpenFlags, CFileError* pError)
{
    if (m_hFile != -1 && m_bCloseOnDelete)
        Abort();
    Clear();
    m_strFileName = GetFullPathName(pszName);
    if (m_strFileName.IsEmpty())
        m_strFileName = pszName ? pszName : "";
    if (bNative)
        return OpenResolved(pszName != nullptr ? pszName : "", nOpenFlags, pError);
    return OpenResolved(CNativePath(m_strFileName), nOpenFlags, pError);
}

bool CFile::OpenResolved(const char* pszNative, uint32_t nOpenFlags, CFileError* pError)
{
    const int flags = OpenFlagsToPosix(nOpenFlags);
    int fd = open(pszNative, flags, 0666);
    // Folders cannot be opened as files. The system already refuses a folder
    // opened for writing; only a read-only open needs asking.
    if (fd != -1 && (flags & O_ACCMODE) == O_RDONLY) {
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            close(fd);
            fd = -1;
            errno = EISDIR;
        }
    }
    if (fd == -1) {
        int err = errno;
        if (pError) {
            pError->m_lOsError = SystemErrorFromErrno(err, m_strFileName);
            pError->m_cause = FileErrorCause(pError->m_lOsError);
            pError->m_strFileName = m_strFileName;
        }
        Clear();
        errno = err;
        return false;
    }
    m_hFile = fd;
    m_bCloseOnDelete = true;
    return true;
}

uint32_t CFile::Read(void* pBuf, uint32_t nCount)
{
    if (nCount == 0)
        return 0;
    char* p = static_cast<char*>(pBuf);
    uint32_t nDone = 0;
    while (nDone < nCount) {
        ssize_t n = read(m_hFile, p + nDone, nCount - nDone);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return 0;
        }
        if (n == 0)
            break;
        nDone += static_cast<uint32_t>(n);
    }
    return nDone;
}

bool CFile::Write(const void* pBuf, uint32_t nCount)
{
    if (m_hFile == -1) {
        errno = EBADF;
        return false;
    }
    const char* p = static_cast<const char*>(pBuf);
    uint32_t nDone = 0;
    while (nDone < nCount) {
        ssize_t n = write(m_hFile, p + nDone, nCount - nDone);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        nDone += static_cast<uint32_t>(n);
    }
    return true;
}

int64_t CFile::Seek(int32_t lOff, uint32_t nFrom)
{
    int whence;
    switch (nFrom) {
    case FILE_BEGIN_ORIGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT_ORIGIN:
        whence = SEEK_CUR;
        break;
    case FILE_END_ORIGIN:
        whence = SEEK_END;
        break;
    default:
        errno = EINVAL;
        return -1;
    }
    off_t pos = lseek(m_hFile, lOff, whence);
    return pos < 0 ? -1 : static_cast<int64_t>(pos);
}

int64_t CFile::GetPosition() const
{
    off_t pos = lseek(m_hFile, 0, SEEK_CUR);
    return pos < 0 ? -1 : static_cast<int64_t>(pos);
}

int64_t CFile::GetLength() const
{
    // A regular file's length is its size: one question rather than three
    // moves of the position.
    struct stat st;
    if (fstat(m_hFile, &st) == 0 && S_ISREG(st.st_mode))
        return static_cast<int64_t>(st.st_size);
    off_t here = lseek(m_hFile, 0, SEEK_CUR);
    if (here < 0)
        return -1;
    off_t end = lseek(m_hFile, 0, SEEK_END);
    lseek(m_hFile, here, SEEK_SET);
    return end < 0 ? -1 : static_cast<int64_t>(end);
}

bool CFile::SetLength(int64_t nNewLen)
{
    if (lseek(m_hFile, static_cast<off_t>(nNewLen), SEEK_SET) < 0)
        return false;
    return ftruncate(m_hFile, static_cast<off_t>(nNewLen)) == 0;
}

bool CFile::Flush()
{
    if (m_hFile == -1)
        return true;
    return fsync(m_hFile) == 0 || errno == EINVAL || errno == EROFS;
}

bool CFile::Close()
{
    bool bOk = true;
    if (m_hFile != -1)
        bOk = close(m_hFile) == 0;
    Clear();
    return bOk;
}

void CFile::Abort()
{
    if (m_hFile != -1) {
        int err = errno;
        close(m_hFile);
        errno = err;
    }
    Clear();
}

int CFile::LockRange(uint64_t, uint64_t)
{
    return 0;
}

bool CFile::Remove(const char* pszFileName)
{
    CNativePath native(pszFileName);
    return unlink(native) == 0;
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

void CFile::SetFilePath(const char* pszNewName)
{
    m_strFileName = pszNewName ? pszNewName : "";
}

CString CFile::GetFileName() const
{
    const char* psz = m_strFileName;
    const char* sep = LastSeparator(psz);
    return CString(sep ? sep + 1 : psz);
}

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

bool CFile::GetStatus(CFileInfo& rStatus) const
{
    rStatus.m_ctime = rStatus.m_mtime = rStatus.m_atime = 0;
    rStatus.m_size = 0;
    rStatus.m_attribute = 0;
    rStatus.m_padding = 0;
    rStatus.m_szFullName = m_strFileName;
    if (m_hFile == -1)
        return true;

    struct stat st;
    if (fstat(m_hFile, &st) != 0)
        return false;
    rStatus.m_size = static_cast<uint32_t>(st.st_size);
    rStatus.m_attribute = GetFileAttributesUtf8(m_strFileName);

    rStatus.m_ctime = FileTimeToFileTimeValue(CreationTime(m_hFile), -1);
    rStatus.m_mtime = FileTimeToFileTimeValue(st.st_mtim.tv_sec, -1);
    rStatus.m_atime = FileTimeToFileTimeValue(st.st_atim.tv_sec, -1);
    if (rStatus.m_ctime == 0)
        rStatus.m_ctime = rStatus.m_mtime;
    if (rStatus.m_atime == 0)
        rStatus.m_atime = rStatus.m_mtime;
    return true;
}

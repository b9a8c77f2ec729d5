#include "foundation/FileError.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "foundation/NativePath.h"

namespace {

struct ErrnoMapping {
    int nErrno;
    int nSystemError;
};

// ENOENT is handled apart, since it depends on the folder.
const ErrnoMapping kErrnoTable[] = {
    {0, SYSTEM_ERROR_SUCCESS},
    {ENOTDIR, SYSTEM_ERROR_PATH_NOT_FOUND},
    {EMFILE, SYSTEM_ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, SYSTEM_ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, SYSTEM_ERROR_ACCESS_DENIED},
    {EPERM, SYSTEM_ERROR_ACCESS_DENIED},
    {EISDIR, SYSTEM_ERROR_ACCESS_DENIED},
    {EBADF, SYSTEM_ERROR_INVALID_HANDLE},
    {ENOMEM, SYSTEM_ERROR_NOT_ENOUGH_MEMORY},
    {ENODEV, SYSTEM_ERROR_INVALID_DRIVE},
    {EXDEV, SYSTEM_ERROR_NOT_SAME_DEVICE},
    {EROFS, SYSTEM_ERROR_WRITE_PROTECT},
    {ENXIO, SYSTEM_ERROR_NOT_READY},
    {EBUSY, SYSTEM_ERROR_SHARING_VIOLATION},
    {ETXTBSY, SYSTEM_ERROR_SHARING_VIOLATION},
    {EAGAIN, SYSTEM_ERROR_LOCK_VIOLATION},
    {EINVAL, SYSTEM_ERROR_INVALID_PARAMETER},
    {ENOSPC, SYSTEM_ERROR_DISK_FULL},
    {EDQUOT, SYSTEM_ERROR_DISK_FULL},
    {EILSEQ, SYSTEM_ERROR_INVALID_NAME},
    {ESPIPE, SYSTEM_ERROR_SEEK_ON_DEVICE},
    {ENOTEMPTY, SYSTEM_ERROR_DIR_NOT_EMPTY},
    {EEXIST, SYSTEM_ERROR_ALREADY_EXISTS},
    {ENAMETOOLONG, SYSTEM_ERROR_FILENAME_TOO_LONG},
    {EFBIG, SYSTEM_ERROR_FILE_TOO_LARGE},
    {EIO, SYSTEM_ERROR_IO_DEVICE},
    {ELOOP, SYSTEM_ERROR_CANT_RESOLVE_FILENAME},
};

struct CauseRow {
    int nCause;
    const int* pCodes;
    int nCodes;
};

const int kNone[] = {0};
const int kNotFound[] = {2, 6, 18, 107};
const int kBadPath[] = {3,  15, 17,  34,  52,  53,  55,  67,  70,  85,
                        111, 123, 124, 125, 144, 154, 161, 206, 208, 267};
const int kTooMany[] = {4, 36, 68, 113};
const int kDenied[] = {5, 12, 19, 29, 54, 58, 64, 65, 71, 80, 82, 86, 170, 183, 999};
const int kInvalidFile[] = {11, 26, 60, 66, 114, 182, 191, 193};
const int kRemoveCurrent[] = {16, 145};
const int kDirectoryFull[] = {62};
const int kBadSeek[] = {24, 25, 27, 30, 131, 132};
const int kHardIo[] = {20, 21, 22, 23, 57, 59, 88, 117, 995, 996, 997};
const int kSharing[] = {32};
const int kLock[] = {33, 108, 167};
const int kDiskFull[] = {39, 112};
const int kEndOfFile[] = {38};

template <size_t N>
constexpr CauseRow Row(int nCause, const int (&codes)[N])
{
    return CauseRow{nCause, codes, static_cast<int>(N)};
}

const CauseRow kCauseTable[] = {
    Row(FILE_ERROR_NONE, kNone),
    Row(FILE_ERROR_NOT_FOUND, kNotFound),
    Row(FILE_ERROR_BAD_PATH, kBadPath),
    Row(FILE_ERROR_TOO_MANY_OPEN, kTooMany),
    Row(FILE_ERROR_ACCESS_DENIED, kDenied),
    Row(FILE_ERROR_INVALID_FILE, kInvalidFile),
    Row(FILE_ERROR_REMOVE_CURRENT_DIR, kRemoveCurrent),
    Row(FILE_ERROR_DIRECTORY_FULL, kDirectoryFull),
    Row(FILE_ERROR_BAD_SEEK, kBadSeek),
    Row(FILE_ERROR_HARD_IO, kHardIo),
    Row(FILE_ERROR_SHARING_VIOLATION, kSharing),
    Row(FILE_ERROR_LOCK_VIOLATION, kLock),
    Row(FILE_ERROR_DISK_FULL, kDiskFull),
    Row(FILE_ERROR_END_OF_FILE, kEndOfFile),
};

bool FolderOfPathExists(const char* pszPath)
{
    std::string path = static_cast<const char*>(CNativePath(pszPath).GetPath());
    if (path.empty())
        return false;  // not a usable path at all
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return true;  // the current folder
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int SystemErrorFromErrno(int nErrno, const char* pszPath)
{
    if (nErrno == ENOENT) {
        return pszPath && FolderOfPathExists(pszPath) ? SYSTEM_ERROR_FILE_NOT_FOUND
                                                      : SYSTEM_ERROR_PATH_NOT_FOUND;
    }
    for (const ErrnoMapping& m : kErrnoTable) {
        if (m.nErrno == nErrno)
            return m.nSystemError;
    }
    return SYSTEM_ERROR_UNMAPPED_ERRNO | nErrno;
}

int FileErrorCause(int nSystemError)
{
    for (const CauseRow& row : kCauseTable) {
        for (int i = 0; i < row.nCodes; ++i) {
            if (row.pCodes[i] == nSystemError)
                return row.nCause;
        }
    }
    return FILE_ERROR_GENERIC;
}

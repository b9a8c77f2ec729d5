#pragma once

#include "foundation/CString.h"

// Why a file operation failed, in the classic causes that the program's
// callers test for. The platform reports errno; it is first turned into the
// matching Windows-style system error code (what the game's data and tools
// were made against), and that code into a cause.
enum EFileErrorCause {
    FILE_ERROR_NONE = 0,
    FILE_ERROR_GENERIC = 1,
    FILE_ERROR_NOT_FOUND = 2,
    FILE_ERROR_BAD_PATH = 3,
    FILE_ERROR_TOO_MANY_OPEN = 4,
    FILE_ERROR_ACCESS_DENIED = 5,
    FILE_ERROR_INVALID_FILE = 6,
    FILE_ERROR_REMOVE_CURRENT_DIR = 7,
    FILE_ERROR_DIRECTORY_FULL = 8,
    FILE_ERROR_BAD_SEEK = 9,
    FILE_ERROR_HARD_IO = 10,
    FILE_ERROR_SHARING_VIOLATION = 11,
    FILE_ERROR_LOCK_VIOLATION = 12,
    FILE_ERROR_DISK_FULL = 13,
    FILE_ERROR_END_OF_FILE = 14,
};

// Windows-style system error codes that the platform layer produces.
enum ESystemError {
    SYSTEM_ERROR_SUCCESS = 0,
    SYSTEM_ERROR_FILE_NOT_FOUND = 2,
    SYSTEM_ERROR_PATH_NOT_FOUND = 3,
    SYSTEM_ERROR_TOO_MANY_OPEN_FILES = 4,
    SYSTEM_ERROR_ACCESS_DENIED = 5,
    SYSTEM_ERROR_INVALID_HANDLE = 6,
    SYSTEM_ERROR_NOT_ENOUGH_MEMORY = 8,
    SYSTEM_ERROR_INVALID_DRIVE = 15,
    SYSTEM_ERROR_NOT_SAME_DEVICE = 17,
    SYSTEM_ERROR_WRITE_PROTECT = 19,
    SYSTEM_ERROR_NOT_READY = 21,
    SYSTEM_ERROR_SHARING_VIOLATION = 32,
    SYSTEM_ERROR_LOCK_VIOLATION = 33,
    SYSTEM_ERROR_INVALID_PARAMETER = 87,
    SYSTEM_ERROR_DISK_FULL = 112,
    SYSTEM_ERROR_INVALID_NAME = 123,
    SYSTEM_ERROR_NEGATIVE_SEEK = 131,
    SYSTEM_ERROR_SEEK_ON_DEVICE = 132,
    SYSTEM_ERROR_DIR_NOT_EMPTY = 145,
    SYSTEM_ERROR_ALREADY_EXISTS = 183,
    SYSTEM_ERROR_FILENAME_TOO_LONG = 206,
    SYSTEM_ERROR_FILE_TOO_LARGE = 223,
    SYSTEM_ERROR_IO_DEVICE = 1117,
    SYSTEM_ERROR_CANT_RESOLVE_FILENAME = 1921,
    // An errno without a counterpart keeps its number under this bit.
    SYSTEM_ERROR_UNMAPPED_ERRNO = 0x20000000,
};

// The system error code of an errno value. ENOENT means "file not found"
// when the folder of pszPath exists and "path not found" when it does not
// (or when no path is given).
int SystemErrorFromErrno(int nErrno, const char* pszPath = nullptr);

// The cause of a Windows-style system error code.
int FileErrorCause(int nSystemError);

// What CFile::Open fills in when it fails.
struct CFileError {
    int m_cause = FILE_ERROR_NONE;  // EFileErrorCause
    int m_lOsError = 0;             // Windows-style system error code
    CString m_strFileName;          // the path as the caller gave it, made absolute
};

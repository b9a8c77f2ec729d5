#pragma once

#include <cstdint>

#include "foundation/CString.h"
#include "foundation/FileError.h"
#include "foundation/Object.h"

// Seconds since 1970-01-01 00:00 UTC, made from local calendar fields; 0
// stands for unknown.
using CFileTime = int64_t;

// A system file time (UTC seconds) turned into a CFileTime through the local
// calendar: its local fields are given back to mktime with the daylight-
// saving flag nDST (-1: let the runtime decide). Times before 1900 and times
// the calendar cannot express give 0.
CFileTime FileTimeToFileTimeValue(int64_t nSystemTime, int nDST);

// Windows-style attribute bits, as status records and directory searches
// report them.
enum EFileAttribute : uint8_t {
    FILE_ATTRIBUTE_READONLY_BIT = 0x01,  // nobody may write it
    FILE_ATTRIBUTE_HIDDEN_BIT = 0x02,    // the name begins with "."
    FILE_ATTRIBUTE_DIRECTORY_BIT = 0x10,
    FILE_ATTRIBUTE_NORMAL_BIT = 0x80,    // a file with none of the others
};

// The attribute bits of the file or folder at a path; 0 when the path is
// empty or cannot be read.
uint8_t GetFileAttributesUtf8(const char* pszPath);
// The attribute bits of an entry already found on disk, from its stat mode
// and its bare name (the name decides the hidden bit).
uint8_t FileAttributesFromMode(uint32_t nMode, const char* pszName);

// What CFile::GetStatus reports.
struct CFileInfo {
    CFileTime m_ctime = 0;  // creation; the modification time when unknown
    CFileTime m_mtime = 0;  // last modification
    CFileTime m_atime = 0;  // last access; the modification time when unknown
    uint32_t m_size = 0;    // length in bytes (low 32 bits)
    uint8_t m_attribute = 0;  // EFileAttribute bits
    uint8_t m_padding = 0;    // reserved, always 0
    CString m_szFullName;     // the file's full path
};

// Open flags: one access mode, one sharing mode and creation bits.
enum EFileOpenFlags : uint32_t {
    FILE_MODE_READ = 0x0000,
    FILE_MODE_WRITE = 0x0001,
    FILE_MODE_READ_WRITE = 0x0002,
    FILE_SHARE_EXCLUSIVE = 0x0010,
    FILE_SHARE_DENY_WRITE = 0x0020,
    FILE_SHARE_DENY_READ = 0x0030,
    FILE_SHARE_DENY_NONE = 0x0040,
    FILE_MODE_NO_INHERIT = 0x0080,
    FILE_MODE_CREATE = 0x1000,       // create; an existing file is emptied...
    FILE_MODE_NO_TRUNCATE = 0x2000,  // ...unless this is set too
    FILE_TYPE_BINARY = 0x8000,       // no effect: every file is binary
};

// Origins of CFile::Seek.
enum EFileSeek { FILE_BEGIN_ORIGIN = 0, FILE_CURRENT_ORIGIN = 1, FILE_END_ORIGIN = 2 };

// An open file over a POSIX descriptor. Nothing raises: a failing operation
// returns false, -1 or a short count, and errno tells why. The sharing bits
// of the open flags are accepted and not enforced: POSIX files have no
// share modes.
class CFile : public CObject {
public:
    CFile();
    ~CFile() override;

    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual int64_t GetPosition() const;     // -1 on failure
    virtual CString GetFileName() const;     // the part after the last "\", "/" or ":"
    virtual CString GetFileTitle() const;    // the file name without its extension
    virtual CString GetFilePath() const;
    virtual void SetFilePath(const char* pszNewName);

    // Opens pszFileName with the EFileOpenFlags in nOpenFlags. On failure
    // fills *pError when given and returns false.
    virtual bool Open(const char* pszFileName, uint32_t nOpenFlags, CFileError* pError = nullptr);

    // The new position, or -1. nFrom is an EFileSeek origin.
    virtual int64_t Seek(int32_t lOff, uint32_t nFrom);
    // Ends the file at nNewLen bytes; false on failure.
    virtual bool SetLength(int64_t nNewLen);
    virtual int64_t GetLength() const;  // leaves the position where it was

    // Bytes actually read: fewer at the end of the file, 0 on failure.
    virtual uint32_t Read(void* pBuf, uint32_t nCount);
    // True only when every byte was written: a full disk must not cut a
    // saved game short without the caller knowing.
    virtual bool Write(const void* pBuf, uint32_t nCount);

    virtual void Abort();   // closes and ignores any failure
    virtual bool Flush();   // pushes the data to the device
    virtual bool Close();   // false when the system reports a failure

    // Locking of byte ranges is not used by the game; always 0.
    virtual int LockRange(uint64_t dwPos, uint64_t dwCount);

    int64_t SeekToEnd() { return Seek(0, FILE_END_ORIGIN); }
    bool GetStatus(CFileInfo& rStatus) const;
    bool IsOpen() const { return m_hFile != -1; }

    static bool Remove(const char* pszFileName);

private:
    void Clear();

    int m_hFile;               // POSIX descriptor, -1 when closed
    bool m_bCloseOnDelete;     // true while this object opened the descriptor itself
    CString m_strFileName;     // full path, "/" separators

public:
    // Open for a path already in the system's form (a CNativePath the
    // caller resolved): no second lookup of its letter case.
    bool OpenNative(const char* pszNativePath, uint32_t nOpenFlags, CFileError* pError = nullptr);

private:
    // Closes what is open and keeps the name's full path; then opens the
    // name as given when bNative, else its letter case resolved first.
    bool OpenNamed(const char* pszName, bool bNative, uint32_t nOpenFlags, CFileError* pError);
    bool OpenResolved(const char* pszNative, uint32_t nOpenFlags, CFileError* pError);
};

#pragma once

// Memory-mapped access to archive data. Nothing of an archive is copied into
// buffers: the key file, the BIF archives, the talk tables, the zip archives
// and the members inside them are mapped, and a resource's bytes are a view
// of its file. Views are copy-on-write (MAP_PRIVATE): a resource may change
// its bytes in memory, the file never changes.

#include <cstddef>
#include <cstdint>

// Where some data lies: a whole file, or a member inside a shared archive.
// A whole file owns its descriptor; a member borrows the descriptor of the
// archive that holds it (m_bMember) and never closes it.
struct CLocatedFile {
    int m_hFile = -1;             // descriptor opened for reading, -1 when none
    uint64_t m_nFileSize = 0;     // size of the whole file in bytes
    uint64_t m_nMemberOffset = 0; // where the data starts inside the file (0: whole file)
    uint64_t m_nMemberSize = 0;   // the data's size (0 with m_bMember false: up to the end)
    bool m_bMember = false;       // the descriptor belongs to an archive record

    bool IsOpen() const { return m_hFile >= 0; }
    void Clear() { *this = CLocatedFile(); }
};

// A mapped range of a file. The view starts and ends on page boundaries, so
// the wanted data may start inside it at m_nOffset.
struct CFileView {
    uint8_t* m_pBase = nullptr; // start of the mapping, null when nothing is mapped
    uint64_t m_nOffset = 0;     // where the wanted data starts inside the mapping
    uint64_t m_nViewSize = 0;   // bytes mapped
    uint64_t m_nDataSize = 0;   // bytes of the wanted data

    bool IsMapped() const { return m_pBase != nullptr; }
};

// Logging of the mapping layer and the rest of the resource manager. The
// default writes to stderr; tests replace it to read the lines.
typedef void (*ResourceLogFunction)(const char* pszLine);
extern ResourceLogFunction g_pfnResourceLog;
void ResourceLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// Finds a file through the installation's search order and fills rLocated
// (cleared first). A path beginning "install:/" (any case) is looked for
// among the members of the installed zip archives, then in the folder of
// the current language under "install:/lang/", then in "install:/lang/en_US/",
// and last in the installation folder itself; every other path is opened as
// it stands after its alias is resolved. False when nothing was found.
bool LocateFile(const char* pszPath, CLocatedFile& rLocated);

// Opens a file whose alias is already resolved. False when it cannot be
// opened (silently) or mapped (logged with the system's error number).
bool OpenFileForMapping(const char* pszPath, CLocatedFile& rLocated);

// Closes the descriptor of a whole file and clears the record; a member's
// record is only cleared, since its descriptor belongs to the archive.
void CloseFileHandles(CLocatedFile& rLocated);

// Unmaps a view and clears the record; an empty record is left alone.
void UnmapFileView(CFileView& rView);

// Address nOffset bytes into the view's data.
inline uint8_t* GetViewData(const CFileView& rView, uint64_t nOffset)
{
    return rView.m_pBase + rView.m_nOffset + nOffset;
}

// The granularity views are rounded to: the system's page size.
uint64_t GetMappingGranularity();

// A located file with one view over all of its data and a read position: the
// program's read-only stream over archive data. The sound library uses it
// through the Mapped* hooks below.
class CMappedFile {
public:
    CMappedFile() = default;
    ~CMappedFile() { Close(); }
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    // Locates the file and maps all of its data; the position goes to 0.
    bool Open(const char* pszPath);
    // Unmaps the view and closes the file unless it is an archive member.
    void Close();

    // Address of byte nOffset of the data; null when nothing is mapped.
    uint8_t* GetData(uint64_t nOffset = 0) const;
    uint64_t GetSize() const { return m_view.m_nDataSize; }
    bool IsOpen() const { return m_view.IsMapped(); }

    // Copies up to nSize x nCount bytes from the position, fewer when the
    // data ends first; advances by the bytes copied and returns their number
    // (0 when the position is at or past the end, or before the start).
    int32_t Read(void* pDest, int32_t nSize, int32_t nCount);
    // Origin 0 from the start, 1 from the position, 2 from the end. The
    // position may be set anywhere; reads outside the data copy nothing.
    int32_t Seek(int32_t nOffset, int nOrigin);
    int32_t Tell() const { return m_nPosition; }
    // Copies up to and including the first newline, or n - 1 bytes, or to
    // the end of the data; terminates the text and advances past the bytes
    // copied. Returns pBuffer.
    char* ReadLine(char* pBuffer, int32_t n);

    // Maps nSize bytes (0: the whole located data) starting nOffset bytes
    // into the located data. The mapping is widened to page boundaries but
    // never past the end of the file. False, with a log line, when the range
    // lies outside the located data or the system refuses the mapping.
    static bool MapView(const CLocatedFile& rLocated, uint64_t nOffset, uint64_t nSize,
                        CFileView& rView);

private:
    CLocatedFile m_located; // the file, or the archive member
    CFileView m_view;       // all of the located data
    int32_t m_nPosition = 0; // read position from the start of the data
};

// File hooks shaped like the C stream functions, for the sound library's
// table of file functions. MappedFileOpen gives null when the file cannot be
// opened; MappedFileRead returns bytes, not elements, as Read does.
CMappedFile* MappedFileOpen(const char* pszPath);
int MappedFileClose(CMappedFile* pFile);
size_t MappedFileRead(void* pDest, size_t nSize, size_t nCount, CMappedFile* pFile);
int MappedFileSeek(CMappedFile* pFile, long nOffset, int nOrigin);
long MappedFileTell(CMappedFile* pFile);
char* MappedFileGets(char* pBuffer, int n, CMappedFile* pFile);

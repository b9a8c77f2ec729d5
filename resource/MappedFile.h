#pragma once

// Memory-mapped access to archive data. Nothing of an archive is copied into
// buffers: the key file, the BIF archives, the talk tables, the zip archives
// and the members inside them are mapped, and a resource's bytes are a view
// of its file. Each opened file is mapped whole, once (the address space of a
// 64-bit process holds every archive of an installation); a view is a range
// of that mapping and costs no system call. The mapping is copy-on-write
// (MAP_PRIVATE): a resource may change its bytes in memory, the file never
// changes, and a view that is released gives its bytes back as the file has
// them, so that the next view of the same data reads the file's bytes again.

#include <cstddef>
#include <cstdint>

// The whole-file mapping of one opened file, with its descriptor. Shared by
// the located file and by every view into it; unmapped and closed when the
// last of them lets go (MappedFile.cpp).
struct CFileMapping;

// A counted reference to a mapping: copies share it, the last one frees it.
class CMappingRef {
public:
    CMappingRef() = default;
    CMappingRef(const CMappingRef& other);
    CMappingRef(CMappingRef&& other) noexcept : m_pMapping(other.m_pMapping) { other.m_pMapping = nullptr; }
    CMappingRef& operator=(const CMappingRef& other);
    CMappingRef& operator=(CMappingRef&& other) noexcept;
    ~CMappingRef() { Reset(); }

    // Takes over a reference already counted for the caller.
    static CMappingRef Adopt(CFileMapping* pMapping);
    CFileMapping* Get() const { return m_pMapping; }
    void Reset();

private:
    CFileMapping* m_pMapping = nullptr; // one counted reference, or null
};

// Where some data lies: a whole file, or a member inside a shared archive.
// A whole file holds the mapping's first reference; a member copies the
// reference of the archive that holds it (m_bMember), so the archive's file
// stays mapped while a member of it is in use.
struct CLocatedFile {
    int m_hFile = -1;             // descriptor opened for reading (owned by the mapping), -1 when none
    CMappingRef m_mapping;        // the whole file mapped, shared with every view
    uint64_t m_nFileSize = 0;     // size of the whole file in bytes
    uint64_t m_nMemberOffset = 0; // where the data starts inside the file (0: whole file)
    uint64_t m_nMemberSize = 0;   // the data's size (0 with m_bMember false: up to the end)
    bool m_bMember = false;       // the descriptor belongs to an archive record

    bool IsOpen() const { return m_hFile >= 0; }
    void Clear() { *this = CLocatedFile(); }
};

// A range of a file's mapping. The view starts and ends on page boundaries,
// so the wanted data may start inside it at m_nOffset. The view holds the
// mapping: its bytes stay valid until the view is released, also when the
// archive is closed first.
struct CFileView {
    uint8_t* m_pBase = nullptr; // start of the view, null when nothing is mapped
    uint64_t m_nOffset = 0;     // where the wanted data starts inside the view
    uint64_t m_nViewSize = 0;   // bytes of the view
    uint64_t m_nDataSize = 0;   // bytes of the wanted data
    uint64_t m_nFileOffset = 0; // where the wanted data lies in the file
    CMappingRef m_mapping;      // the mapping the view lies in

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

// Opens a file whose alias is already resolved and maps it whole. False when
// it cannot be opened (silently) or mapped (logged with the path and the
// system's error number).
bool OpenFileForMapping(const char* pszPath, CLocatedFile& rLocated);
// The same for a descriptor already open for reading, which the mapping takes
// over (closed on failure too). pszPath only names it in the log.
bool MapOpenedFile(int hFile, const char* pszPath, CLocatedFile& rLocated);

// Lets go of a located file and clears the record. The descriptor and the
// mapping of a whole file close with the last view into it; a member only
// lets go of the archive's.
void CloseFileHandles(CLocatedFile& rLocated);

// Releases a view and clears the record; an empty record is left alone. Bytes
// of the view that were written are read back from the file first.
void UnmapFileView(CFileView& rView);

// The mapping a located file or a view lies in (null when none); views of one
// file share their located file's.
inline const CFileMapping* GetMapping(const CLocatedFile& rLocated) { return rLocated.m_mapping.Get(); }
inline const CFileMapping* GetMapping(const CFileView& rView) { return rView.m_mapping.Get(); }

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

    // Gives the view of nSize bytes (0: the whole located data) starting
    // nOffset bytes into the located data. The view is widened to page
    // boundaries but never past the end of the file. False, with a log line,
    // when the range lies outside the located data or the file is not mapped.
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

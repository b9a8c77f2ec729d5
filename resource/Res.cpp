#include "resource/Res.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <algorithm>
#include <vector>

#include "foundation/File.h"
#include "libsql/sql_serial.h"
#include "resource/AtomicFile.h"
#include "resource/KeyFile.h"
#include "resource/OverrideFileNames.h"
#include "resource/ResRefWord.h"
#include "resource/ResourceIndex.h"
#include "resource/ResourceSql.h"
#include "resource/ZipArchive.h"

ResourceFactoryFunction g_pfnResourceFactory = nullptr;

namespace {

// Every object GetResObject made; freed by FreeResObjects or at exit.
std::vector<std::unique_ptr<CRes>>& IndexObjects()
{
    static std::vector<std::unique_ptr<CRes>> s_objects;
    return s_objects;
}

// The release hook of the index: a change of source drops loaded data.
void ReleaseResourceHandle(int32_t hRes)
{
    CRes::Release(static_cast<CRes*>(sql_handleget(SQL_HANDLE_RESOURCE, hRes)));
}

// A locator of -1 marks a row without a key entry: the key archives must
// never be asked for it (locator 0 would name the first file of the first
// archive).
constexpr uint32_t kNoKeyEntry = 0xFFFFFFFFu;

std::vector<CString> TypeExtensions(int32_t nType)
{
    std::vector<CString> exts;
    if (ResQuery("SELECT ext FROM types SEARCH type ?1;", nType)) {
        do
            exts.emplace_back(ResColumnText(0));
        while (ResNextRow());
    }
    return exts;
}

CString ResourceFilePath(const char* pszFolder, const char* pszName, const char* pszExt)
{
    CString strPath;
    strPath.Format("%s/%s.%s", pszFolder, pszName, pszExt);
    return CString(ResolveAliasPath(strPath));
}

// A user's file is replaced whole, never rewritten in place: a failed
// write leaves the previous file as it was.
bool WriteWholeFile(const char* pszPath, const void* pData, uint32_t nSize)
{
    EReplaceResult result =
        ReplaceFileContents(pszPath, [&](CFile& file) { return nSize == 0 || file.Write(pData, nSize); });
    if (result == EReplaceResult::CannotCreate)
        ResourceLog("cannot create %s\n", pszPath);
    else if (result != EReplaceResult::Replaced)
        ResourceLog("cannot write %s; the previous file is kept\n", pszPath);
    return result == EReplaceResult::Replaced;
}

// The key mixed into scrambled text resources, and the marker before them.
constexpr uint8_t kScrambleMarker[2] = {0xFE, 0x5C};
constexpr uint8_t kScrambleKey[64] = {
    0x3A, 0x91, 0xC4, 0x0F, 0x7E, 0x25, 0xB8, 0x63, 0xD2, 0x49, 0x1C, 0xF7, 0x84, 0x5B, 0xAE, 0x36,
    0x6D, 0xE0, 0x13, 0x9A, 0x47, 0xCB, 0x28, 0x75, 0xBF, 0x02, 0x58, 0xE9, 0x8C, 0x31, 0xF4, 0x6A,
    0xA5, 0x1E, 0xD7, 0x40, 0x99, 0x2C, 0x73, 0xEE, 0x05, 0xB2, 0x6F, 0xC8, 0x17, 0x8D, 0x54, 0xFB,
    0x22, 0x7A, 0xC1, 0x3E, 0x96, 0x0B, 0xDD, 0x68, 0xAF, 0x14, 0xE3, 0x4D, 0x81, 0x3B, 0xF0, 0x59,
};

// Hints the processor to fetch the first bytes of a resource: the head
// every reader starts with, and the whole of a small resource. Beyond it the
// processor's own streaming takes over.
void FetchResourceHead(const uint8_t* pData, uint64_t nSize)
{
    constexpr uint64_t kHeadBytes = 4096;
    constexpr uint64_t kLineBytes = 64;
    const uintptr_t nEnd = uintptr_t(pData) + (nSize < kHeadBytes ? nSize : kHeadBytes);
    for (uintptr_t n = uintptr_t(pData) & ~uintptr_t(kLineBytes - 1); n < nEnd; n += kLineBytes)
        __builtin_prefetch(reinterpret_cast<const void*>(n));
}

} // namespace

// ---- CRes ----

CRes::~CRes()
{
    DropData();
}

bool CRes::Parse(void*)
{
    return true;
}

void CRes::OnRelease() {}

CResRef& CRes::GetResRef(CResRef& rResRef)
{
    rResRef = GetName();
    return rResRef;
}

void CRes::SetIndexEntry(const char* pszName, int32_t nId, uint32_t nLocator, int32_t nType)
{
    m_pszName = g_pDatabase != nullptr ? sql_internstringn(g_pDatabase, pszName, 8) : nullptr;
    m_nId = nId;
    m_nLocator = nLocator;
    m_nType = nType;
}

CRes CRes::s_neverLoaded;
CRes* const CRes::s_apNullStates[65] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CRes::s_neverLoaded,
};

void* CRes::DemandUnparsed(CRes* pRes)
{
    return pRes != nullptr ? pRes->LoadAndParse() : nullptr;
}

void* CRes::LoadAndParse()
{
    if (m_pData == nullptr) {
        Load();
        // A demand is followed by reads of the bytes (the parse, then the
        // caller). Mapped bytes still lie in the file's pages, far from the
        // processor: asking for the first lines of them all at once lets
        // their fetches overlap, where the reader would wait for one line
        // after another. Owned bytes were just written and are near already.
        if (m_pData != nullptr && !m_bOwned)
            FetchResourceHead(m_pData, m_view.m_nDataSize);
    }
    if (m_pData != nullptr)
        m_pParsed = Parse(m_pData) ? m_pData : nullptr;
    return m_pParsed;
}

void CRes::Load()
{
    int32_t nOverride = -1;
    int32_t nMember = -1;
    if (!ResQuery("SELECT override_id, zip_id FROM resources SEARCH id ?1;", m_nId))
        return;
    do {
        nOverride = ResColumnInt(0);
        nMember = ResColumnInt(1);
    } while (ResNextRow());
    if (nMember != -1) {
        LoadFromZip(nMember);
        return;
    }
    // An override file deleted since the last walk gives the resource back
    // to its key entry rather than leaving it without data.
    if (nOverride != -1 && LoadFromOverride(nOverride))
        return;
    LoadFromKey();
}

bool CRes::LoadFromZip(int32_t nMember)
{
    int32_t nZip = -1;
    int32_t nOffset = 0;
    int32_t nSize = 0;
    if (!ResQuery("SELECT zip_id, offset, size FROM zips_files SEARCH id ?1;", nMember))
        return false;
    do {
        nZip = ResColumnInt(0);
        nOffset = ResColumnInt(1);
        nSize = ResColumnInt(2);
    } while (ResNextRow());
    const CArchiveFile* pArchive = g_archiveFiles.GetAt(nZip);
    if (pArchive == nullptr || nOffset < 0 || nSize <= 0)
        return false;
    if (!CMappedFile::MapView(pArchive->m_located, uint64_t(nOffset), uint64_t(nSize), m_view))
        return false;
    m_pData = GetViewData(m_view, 0);
    m_nSize = uint32_t(m_view.m_nDataSize);
    m_bOwned = false;
    return true;
}

bool CRes::LoadFromOverride(int32_t nOverride)
{
    CString strFolder;
    CString strExt;
    if (!ResQuery("SELECT path, types.type[?2]^ext FROM overrides SEARCH id ?1;", nOverride, m_nType))
        return false;
    do {
        strFolder = ResColumnText(0);
        strExt = ResColumnText(1);
    } while (ResNextRow());
    if (strFolder.IsEmpty())
        return false;  // set 0 holds its bytes in memory only
    CString strPath;
    strPath.Format("%s/%s.%s", static_cast<const char*>(strFolder), GetName(), static_cast<const char*>(strExt));
    // The file the case-blind open would find, from the folder's names kept
    // since the last demand there; any doubt takes the usual open.
    CString strNative;
    if (FindListedOverrideFile(CString(ResolveAliasPath(strPath)), strNative) && LoadOverrideFile(strNative, -1))
        return true;
    return LoadOverrideFile(strPath, -1);
}

bool CRes::LoadFromKey()
{
    if (m_nLocator == kNoKeyEntry)
        return false;
    uint64_t nOffset = 0;
    uint32_t nSize = 0;
    uint32_t nCount = 0;
    uint8_t* pData = MapBifResource(m_nLocator, nOffset, nSize, nCount, m_view);
    if (pData == nullptr)
        return false;
    m_pData = pData;
    m_nSize = nSize;
    m_nCount = nCount;
    m_bOwned = false;
    return true;
}

void CRes::DropData()
{
    if (m_pData == nullptr)
        return;
    if (m_bOwned)
        free(m_pData);
    else
        UnmapFileView(m_view);
    m_pData = nullptr;
    m_bOwned = false;
    m_nSize = 0;
    m_pParsed = nullptr;
}

void CRes::Release()
{
    if (m_pData == nullptr)
        return;
    OnRelease();
    DropData();
}

void CRes::SetData(void* pData, uint32_t nSize, int32_t nOverride, bool bCopy)
{
    Release();
    if (bCopy) {
        m_pData = static_cast<uint8_t*>(malloc(nSize != 0 ? nSize : 1));
        if (m_pData != nullptr && nSize != 0)
            memcpy(m_pData, pData, nSize);
    } else {
        m_pData = static_cast<uint8_t*>(pData);
    }
    m_bOwned = m_pData != nullptr;
    m_nSize = m_pData != nullptr ? nSize : 0;
    if (nOverride != -1)
        SetOverrideRow(nOverride);
}

void CRes::SetOverrideRow(int32_t nOverride)
{
    const bool bBegun = BeginIndexWrite();
    ResExec("UPDATE resources SET override_id = ?2 SEARCH id ?1;", m_nId, nOverride);
    EndIndexWrite(bBegun, GetName(), m_nType);
}

namespace {

// The whole of an open file as the resource's owned data. False, the data
// unchanged, when the file cannot be read.
bool LoadOpenResourceFile(CRes& res, CFile& file, const char* pszPath, int32_t nOverride)
{
    int64_t nLength = file.GetLength();
    if (nLength < 0 || nLength > int64_t(UINT32_MAX)) {
        ResourceLog("%s: cannot read a file of this size\n", pszPath);
        return false;
    }
    uint32_t nSize = uint32_t(nLength);
    uint8_t* pData = static_cast<uint8_t*>(malloc(nSize != 0 ? nSize : 1));
    if (pData == nullptr || (nSize != 0 && file.Read(pData, nSize) != nSize)) {
        ResourceLog("%s: cannot read the file\n", pszPath);
        free(pData);
        return false;
    }
    file.Close();
    res.SetData(pData, nSize, nOverride, false);
    return true;
}

} // namespace

bool CRes::LoadOverrideFile(const char* pszPath, int32_t nOverride)
{
    CString strPath = ResolveAliasPath(pszPath);
    CFile file;
    if (!file.Open(strPath, FILE_MODE_READ | FILE_SHARE_EXCLUSIVE | FILE_TYPE_BINARY))
        return false;
    return LoadOpenResourceFile(*this, file, strPath, nOverride);
}

bool LoadNativeResourceFile(CRes* pRes, const char* pszNativePath, int32_t nOverride)
{
    CFile file;
    if (pRes == nullptr || !file.OpenNative(pszNativePath, FILE_MODE_READ | FILE_SHARE_EXCLUSIVE | FILE_TYPE_BINARY))
        return false;
    return LoadOpenResourceFile(*pRes, file, pszNativePath, nOverride);
}

bool CRes::WriteResourceFile(const char* pszFolder, const void* pData, uint32_t nSize)
{
    return ::WriteResourceFile(pszFolder, GetName(), m_nType, pData, nSize);
}

// ---- The index's objects ----

CRes* CreateResObject(int32_t nType)
{
    CRes* pRes = g_pfnResourceFactory != nullptr ? g_pfnResourceFactory(nType) : nullptr;
    return pRes != nullptr ? pRes : new CRes;
}

namespace {

// Creates the object of a row and records it in the row and the registry.
CRes* AdoptNewObject(const char* pszName, int32_t nType, int32_t nId, uint32_t nLocator)
{
    CRes* pRes = CreateResObject(nType);
    IndexObjects().emplace_back(pRes);
    pRes->SetIndexEntry(pszName, nId, nLocator, nType);
    g_pfnReleaseResource = &ReleaseResourceHandle;
    return pRes;
}

// What the index holds for one name and type.
struct CIndexRow {
    int32_t m_hRes;       // the pRes column: a handle, checked on every use
    uint32_t m_nLocator;  // nID
    int32_t m_nId;        // id
};

// The rows of one name and type: a run of CIndexRowCache's row store.
struct CIndexRows {
    const CIndexRow* m_pFirst;
    size_t m_nCount;
    const CIndexRow* begin() const { return m_pFirst; }
    const CIndexRow* end() const { return m_pFirst + m_nCount; }
    bool empty() const { return m_nCount == 0; }
};

// The index rows of names and types as the last query found them. Creatures
// and areas ask for the same few names by the hundred, and each query would
// search the index again; the table's serial changes with every insertion,
// deletion and update by any caller, and a changed serial empties the cache,
// so an answer is never older than the table.
class CIndexRowCache {
public:
    // Valid until the next call. nName is the name's eight bytes folded as
    // FoldedName folds them; the index is asked with that text.
    CIndexRows Rows(uint64_t nName, int32_t nType)
    {
        char pszName[9];
        memcpy(pszName, &nName, 8);
        pszName[8] = 0;
        // While no table anywhere changed, the index did not either; else
        // its own serial tells.
        const uint64_t nLatest = sql_latestserial();
        const uint64_t nSerial = nLatest == m_nLatest && g_pDatabase == m_pDatabase && m_nSerial != 0
                                     ? m_nSerial
                                     : sql_tableserial(g_pDatabase, "resources");
        m_nLatest = nLatest;
        m_pDatabase = g_pDatabase;
        if (nSerial == 0 || nSerial != m_nSerial || m_nUsed >= kMostEntries) {
            Empty();
            m_nSerial = nSerial;
        }
        const size_t nFirst = m_rows.size();
        if (nSerial == 0) {
            // No table to watch: ask every time.
            Query(pszName, nType);
            return Run(nFirst);
        }
        if (m_slots.empty())
            m_slots.assign(kFirstSlots, CSlot{});
        const size_t nMask = m_slots.size() - 1;
        size_t n = Mix(nName, nType) & nMask;
        for (; m_slots[n].m_bUsed; n = (n + 1) & nMask) {
            const CSlot& slot = m_slots[n];
            if (slot.m_nName == nName && slot.m_nType == nType)
                return CIndexRows{m_rows.data() + slot.m_nFirst, slot.m_nCount};
        }
        Query(pszName, nType);
        // A statement the query ran may itself have changed the table; when
        // no table anywhere changed meanwhile, it did not.
        const uint64_t nAfter = sql_latestserial();
        if (nAfter != nLatest && sql_tableserial(g_pDatabase, "resources") != m_nSerial) {
            m_nSerial = 0;
            return Run(nFirst);
        }
        m_slots[n] = CSlot{nName, nType, true, uint32_t(nFirst), uint32_t(m_rows.size() - nFirst)};
        m_usedSlots.push_back(uint32_t(n));
        if (++m_nUsed * 2 > m_slots.size())
            Grow();
        return Run(nFirst);
    }

private:
    // Small enough that the table stays in the processor's nearer caches: a
    // lookup that misses it must not wait on memory for the probe as well.
    static constexpr size_t kMostEntries = 1 << 12;
    static constexpr size_t kFirstSlots = 256;

    struct CSlot {
        uint64_t m_nName;
        int32_t m_nType;
        bool m_bUsed;
        uint32_t m_nFirst;  // in m_rows
        uint32_t m_nCount;
    };

public:
    static size_t Mix(uint64_t nName, int32_t nType)
    {
        // Every byte of the name must reach the low bits the mask keeps:
        // names of one family share their first letters.
        uint64_t n = nName ^ (uint64_t(uint32_t(nType)) * 0x9E3779B97F4A7C15ull);
        n = (n ^ (n >> 30)) * 0xBF58476D1CE4E5B9ull;
        n = (n ^ (n >> 27)) * 0x94D049BB133111EBull;
        return size_t(n ^ (n >> 31));
    }

    // The index compares names with ASCII letters folded, other bytes as
    // they are.
    static uint64_t FoldedName(const char* pszName)
    {
        uint64_t nName = 0;
        for (int n = 0; n < 8 && pszName[n] != 0; n++) {
            uint8_t c = uint8_t(pszName[n]);
            if (c >= 'a' && c <= 'z')
                c = uint8_t(c - 'a' + 'A');
            nName |= uint64_t(c) << (8 * n);
        }
        return nName;
    }

private:
    CIndexRows Run(size_t nFirst) const { return CIndexRows{m_rows.data() + nFirst, m_rows.size() - nFirst}; }

    void Empty()
    {
        // Making an object updates the index, so a run of new objects empties
        // the cache at every lookup with an entry or two in it: those are
        // cleared one by one, not the whole table a long run let grow.
        if (m_nUsed * 8 < m_slots.size()) {
            for (uint32_t n : m_usedSlots)
                m_slots[n] = CSlot{};
        } else if (m_nUsed != 0) {
            std::fill(m_slots.begin(), m_slots.end(), CSlot{});
        }
        m_usedSlots.clear();
        m_nUsed = 0;
        m_rows.clear();
    }

    void Grow()
    {
        std::vector<CSlot> old(m_slots.size() * 2, CSlot{});
        old.swap(m_slots);
        const size_t nMask = m_slots.size() - 1;
        m_usedSlots.clear();
        for (const CSlot& slot : old) {
            if (!slot.m_bUsed)
                continue;
            size_t n = Mix(slot.m_nName, slot.m_nType) & nMask;
            while (m_slots[n].m_bUsed)
                n = (n + 1) & nMask;
            m_slots[n] = slot;
            m_usedSlots.push_back(uint32_t(n));
        }
    }

    // Appends the rows the index holds to m_rows. The rows are read straight
    // from the table's name index; a name with more rows than the buffer, or
    // a table not as this code knows it, goes through the statement, which
    // also reports what is wrong.
    void Query(const char* pszName, int32_t nType)
    {
        static const char* const kColumns[] = {"pRes", "nID", "id"};
        constexpr int32_t kRoom = 8;
        int32_t aValues[kRoom * 3];
        const int32_t nFound = g_pDatabase != nullptr
                                   ? sql_searchints(g_pDatabase, "resources", "name", pszName, "type", nType,
                                                    kColumns, 3, aValues, kRoom, &m_columns)
                                   : -1;
        if (nFound >= 0 && nFound <= kRoom) {
            for (int32_t n = 0; n < nFound; n++)
                m_rows.push_back({aValues[n * 3], uint32_t(aValues[n * 3 + 1]), aValues[n * 3 + 2]});
            return;
        }
        if (ResQuery("SELECT pRes, nID, id FROM resources SEARCH name $1 WHERE type==?2;", pszName, nType)) {
            do
                m_rows.push_back({ResColumnInt(0), uint32_t(ResColumnInt(1)), ResColumnInt(2)});
            while (ResNextRow());
        }
    }

    uint64_t m_nSerial = 0;               // the index's serial when the rows were read; 0 for none
    uint64_t m_nLatest = 0;               // the latest serial of any table at the last lookup
    sql_database* m_pDatabase = nullptr;  // the database of that lookup
    std::vector<CSlot> m_slots;           // open addressing, a power of two, at most half used
    size_t m_nUsed = 0;
    std::vector<uint32_t> m_usedSlots;    // the slots in use, in no order
    std::vector<CIndexRow> m_rows;        // every entry's rows, one run each
    sql_searchcache m_columns{};          // where Query's columns were found last
};

// The rows of a name (at most eight characters, as the index holds it) and
// type, valid until the next lookup or change of the index.
CIndexRowCache& IndexRowCache()
{
    static CIndexRowCache s_cache;
    return s_cache;
}

CIndexRows IndexRowsOf(const char* pszName, int32_t nType)
{
    return IndexRowCache().Rows(CIndexRowCache::FoldedName(pszName), nType);
}

// GetResObject's latest answers, kept in a small table. A creature
// names dozens of items and spells, and building it asks for each again;
// the rows behind an answer are searched and their handles checked only
// when something changed. An answer holds while no table of any database
// changed since it was given (the process-wide latest serial, which every
// insertion, deletion and update moves), the database is the same and no
// objects were freed since (FreeResObjects is the only place that frees an
// object of the index or its handle, and it counts each time); an answer of
// none holds under the first two alone, and only for a lookup that may not
// create. The count stands in for asking the handle table whether the
// handle still leads to the object: that call was a fifth of each lookup.
uint32_t s_nResObjectsFreed = 0;

class CResAnswers {
public:
    // The answer, or false when the lookup must be made.
    bool Find(uint64_t nName, int32_t nType, bool bCreate, uint64_t nLatest, CRes*& pRes) const
    {
        const CAnswer* pSet = &m_answers[Set(nName, nType)];
        for (int nWay = 0; nWay < kWays; nWay++) {
            const CAnswer& answer = pSet[nWay];
            if (answer.m_nSerial != nLatest || nLatest == 0 || answer.m_nName != nName ||
                answer.m_nType != nType || answer.m_pDatabase != g_pDatabase)
                continue;
            if (answer.m_pRes == nullptr) {
                pRes = nullptr;
                return !bCreate;
            }
            if (answer.m_nFreed != s_nResObjectsFreed)
                return false;
            pRes = answer.m_pRes;
            return true;
        }
        return false;
    }

    // pRes as the index answers now; null for no rows. The set's answers
    // move one place aside for it, and the oldest goes.
    void Keep(uint64_t nName, int32_t nType, CRes* pRes)
    {
        CAnswer* pSet = &m_answers[Set(nName, nType)];
        const uint64_t nLatest = sql_latestserial();
        for (int nWay = kWays - 1; nWay > 0; nWay--)
            pSet[nWay] = pSet[nWay - 1];
        pSet[0] = CAnswer{nName, nType, s_nResObjectsFreed, pRes, nLatest, g_pDatabase};
    }

private:
    // Four answers a set: a creature's sixty-odd names (items, spells,
    // scripts, animation files) met three to a set often enough, with two,
    // to turn each other out and send a few lookups of every creature built
    // back to the index.
    static constexpr size_t kSets = 256;
    static constexpr int kWays = 4;

    struct CAnswer {
        uint64_t m_nName = 0;
        int32_t m_nType = 0;
        uint32_t m_nFreed = 0;  // the count of frees when the answer was given
        CRes* m_pRes = nullptr;
        uint64_t m_nSerial = 0;  // the latest serial of the answer; 0 for none
        sql_database* m_pDatabase = nullptr;
    };

    static size_t Set(uint64_t nName, int32_t nType)
    {
        // One multiply: its top byte depends on every byte of the name and
        // the type, which is spread enough for 256 sets, and each lookup
        // pays the hash before anything else.
        static_assert(kSets == 256, "the set is the product's top byte");
        return size_t(((nName + uint64_t(uint32_t(nType))) * 0x9E3779B97F4A7C15ull) >> 56) * kWays;
    }

    CAnswer m_answers[kSets * kWays];
};

CResAnswers& ResAnswers()
{
    static CResAnswers s_answers;
    return s_answers;
}

} // namespace

CRes* GetResObject(const CResRef& resRef, uint64_t nName, int32_t nType, bool bCreate)
{
    // The serial is read in place: a call to read it made every lookup save
    // and restore the registers it kept across the call.
    const uint64_t nLatest = sql_latestserialnow();
    CRes* pAnswer = nullptr;
    if (ResAnswers().Find(nName, nType, bCreate, nLatest, pAnswer))
        return pAnswer;
    // The index itself, in a body of its own for the same reason.
    auto lookUp = [](const CResRef& resRef, uint64_t nName, int32_t nType, bool bCreate)
                      __attribute__((noinline)) -> CRes* {
        CResAnswers& answers = ResAnswers();
        const CIndexRows cached = IndexRowCache().Rows(nName, nType);
        if (cached.empty() && !bCreate) {
            answers.Keep(nName, nType, nullptr);
            return nullptr;
        }
        // Nearly always every row already has its object. Otherwise the rows are
        // copied first: making objects changes the table, and a resource class
        // may look up other resources while it is made.
        bool bAllMade = !cached.empty();
        for (const CIndexRow& row : cached)
            bAllMade = bAllMade && sql_handleget(SQL_HANDLE_RESOURCE, row.m_hRes) != nullptr;
        if (bAllMade) {
            const int32_t hRes = cached.end()[-1].m_hRes;
            auto* pRes = static_cast<CRes*>(sql_handleget(SQL_HANDLE_RESOURCE, hRes));
            answers.Keep(nName, nType, pRes);
            return pRes;
        }
        const std::vector<CIndexRow> rows(cached.begin(), cached.end());
        char szName[9];
        CResRef::ToText(resRef.GetBytes(), szName);
        CRes* pResult = nullptr;
        for (const CIndexRow& row : rows) {
            CRes* pRes = static_cast<CRes*>(sql_handleget(SQL_HANDLE_RESOURCE, row.m_hRes));
            if (pRes == nullptr) {
                pRes = AdoptNewObject(szName, nType, row.m_nId, row.m_nLocator);
                pRes->m_hRes = sql_handlenew(SQL_HANDLE_RESOURCE, pRes);
                const bool bBegun = BeginIndexWrite();
                ResExec("UPDATE resources SET pRes = ?2 SEARCH id ?1;", row.m_nId, pRes->m_hRes);
                EndIndexWrite(bBegun, nullptr, nType);
            }
            pResult = pRes;
        }
        if (pResult != nullptr || !bCreate || g_pDatabase == nullptr)
            return pResult;

        // A new row with no source of its own: key entry none, override none.
        pResult = AdoptNewObject(szName, nType, -1, kNoKeyEntry);
        pResult->m_hRes = sql_handlenew(SQL_HANDLE_RESOURCE, pResult);
        const bool bBegun = BeginIndexWrite();
        ResExec("INSERT INTO resources( name, type, nID, override_id, zip_id, pRes ) VALUES( $1, ?2, ?3, -1, -1, ?4 );",
                static_cast<const char*>(szName), nType, int32_t(kNoKeyEntry), pResult->m_hRes);
        EndIndexWrite(bBegun, szName, nType);
        int32_t nId = -1;
        if (ResQuery("SELECT last_insert(resources);")) {
            do
                nId = ResColumnInt(0);
            while (ResNextRow());
        }
        pResult->m_nId = nId;
        return pResult;
    };
    return lookUp(resRef, nName, nType, bCreate);
}

// The body above inlined (but for its index search), so that this lookup
// pays no call into the other.
__attribute__((flatten)) CRes* GetResObject(const CResRef& resRef, int32_t nType, bool bCreate)
{
    // The name's word folded straight from its bytes, as the index folds it.
    return GetResObject(resRef, res_word::UpperName(resRef.GetBytes()), nType, bCreate);
}

void FreeResObjects()
{
    for (std::unique_ptr<CRes>& pRes : IndexObjects())
        sql_handlefree(SQL_HANDLE_RESOURCE, pRes->GetHandle());
    IndexObjects().clear();
    s_nResObjectsFreed++;
}

namespace {

// The first index row of a name (its first eight characters, any case) and
// type: false when there is none, else its id in nId. Row ids start at 0,
// so only the row itself can tell that a resource exists.
bool FindResRow(const char* pszName, int32_t nType, int32_t& nId)
{
    // The index keeps names as a resource name holds them: upper case, at
    // most eight characters.
    CResRef resRef;
    resRef = pszName != nullptr ? pszName : "";
    char szName[9];
    CResRef::ToText(resRef.GetBytes(), szName);
    if (szName[0] == 0)
        return false;
    const CIndexRows rows = IndexRowsOf(szName, nType);
    if (rows.empty())
        return false;
    nId = rows.begin()->m_nId;
    return true;
}

} // namespace

bool ResourceExists(const CResRef& resRef, int32_t nType)
{
    char szName[9];
    CResRef::ToText(resRef.GetBytes(), szName);
    return ResourceExists(szName, nType);
}

bool ResourceExists(const char* pszName, int32_t nType)
{
    int32_t nId = 0;
    return FindResRow(pszName, nType, nId);
}

int32_t GetResIdStr(const char* pszName, int32_t nType)
{
    int32_t nId = 0;
    return FindResRow(pszName, nType, nId) ? nId : 0;
}

int32_t GetResOverrideId(int32_t nId)
{
    int32_t nOverride = -1;
    if (ResQuery("SELECT override_id FROM resources SEARCH id ?1;", nId)) {
        do
            nOverride = ResColumnInt(0);
        while (ResNextRow());
    }
    return nOverride;
}

// ---- Resource files ----


bool WriteResourceFile(const char* pszFolder, const char* pszName, int32_t nType, const void* pData,
                       uint32_t nSize)
{
    std::vector<CString> exts = TypeExtensions(nType);
    bool bOk = !exts.empty();
    for (const CString& strExt : exts) {
        CreateFolders(pszFolder);
        CString strPath = ResourceFilePath(pszFolder, pszName, strExt);
        bOk = WriteWholeFile(strPath, pData, nSize) && bOk;
        // Folders may be named relative to the working folder or through
        // an alias, so every written file goes through the override walk.
        RescanOverrides(pszName, strExt);
    }
    return bOk;
}

bool DeleteResourceFile(const char* pszFolder, const char* pszName, int32_t nType)
{
    std::vector<CString> exts = TypeExtensions(nType);
    bool bOk = !exts.empty();
    for (const CString& strExt : exts) {
        CString strPath = ResourceFilePath(pszFolder, pszName, strExt);
        if (!CFile::Remove(strPath) && GetFileAttributesUtf8(strPath) != 0) {
            ResourceLog("cannot delete %s\n", static_cast<const char*>(strPath));
            bOk = false;
        }
    }
    return bOk;
}

// ---- Scrambled text ----

bool DescrambleText(char* pData, uint32_t& nLength)
{
    if (pData == nullptr || nLength < 2 || uint8_t(pData[0]) != kScrambleMarker[0] ||
        uint8_t(pData[1]) != kScrambleMarker[1])
        return false;
    nLength -= 2;
    for (uint32_t i = 0; i < nLength; ++i)
        pData[i] = char(uint8_t(pData[i + 2]) ^ kScrambleKey[i % 64]);
    return true;
}

void ScrambleText(const char* pText, uint32_t nLength, char* pOut)
{
    pOut[0] = char(kScrambleMarker[0]);
    pOut[1] = char(kScrambleMarker[1]);
    for (uint32_t i = 0; i < nLength; ++i)
        pOut[i + 2] = char(uint8_t(pText[i]) ^ kScrambleKey[i % 64]);
}

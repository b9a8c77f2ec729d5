#include "resource/Res.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/File.h"
#include "resource/AtomicFile.h"
#include "resource/KeyFile.h"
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

void* CRes::LoadAndParse()
{
    if (m_pData == nullptr)
        Load();
    if (m_pData != nullptr)
        m_bParsed = Parse(m_pData);
    return m_bParsed ? m_pData : nullptr;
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
    m_bParsed = false;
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
        ResExec("UPDATE resources SET override_id = ?2 SEARCH id ?1;", m_nId, nOverride);
}

bool CRes::LoadOverrideFile(const char* pszPath, int32_t nOverride)
{
    CString strPath = ResolveAliasPath(pszPath);
    CFile file;
    if (!file.Open(strPath, FILE_MODE_READ | FILE_SHARE_EXCLUSIVE | FILE_TYPE_BINARY))
        return false;
    int64_t nLength = file.GetLength();
    if (nLength < 0 || nLength > int64_t(UINT32_MAX)) {
        ResourceLog("%s: cannot read a file of this size\n", static_cast<const char*>(strPath));
        return false;
    }
    uint32_t nSize = uint32_t(nLength);
    uint8_t* pData = static_cast<uint8_t*>(malloc(nSize != 0 ? nSize : 1));
    if (pData == nullptr || (nSize != 0 && file.Read(pData, nSize) != nSize)) {
        ResourceLog("%s: cannot read the file\n", static_cast<const char*>(strPath));
        free(pData);
        return false;
    }
    file.Close();
    Release();
    m_pData = pData;
    m_nSize = nSize;
    m_bOwned = true;
    if (nOverride != -1)
        ResExec("UPDATE resources SET override_id = ?2 SEARCH id ?1;", m_nId, nOverride);
    return true;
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

} // namespace

CRes* GetResObject(const CResRef& resRef, int32_t nType, bool bCreate)
{
    char szName[9];
    CResRef::ToText(resRef.GetBytes(), szName);
    struct CRow {
        int32_t m_hRes;
        uint32_t m_nLocator;
        int32_t m_nId;
    };
    // A name has one row of a type nearly always: the rows are kept on the
    // stack, the rare further ones in the vector (lookups run by the
    // thousand as creatures and areas are built).
    constexpr size_t kRowsHere = 4;
    CRow rowsHere[kRowsHere];
    std::vector<CRow> rowsMore;
    size_t nRows = 0;
    if (ResQuery("SELECT pRes, nID, id FROM resources SEARCH name $1 WHERE type==?2;", static_cast<const char*>(szName),
                 nType)) {
        do {
            const CRow row{ResColumnInt(0), uint32_t(ResColumnInt(1)), ResColumnInt(2)};
            if (nRows < kRowsHere)
                rowsHere[nRows] = row;
            else
                rowsMore.push_back(row);
            nRows++;
        } while (ResNextRow());
    }
    CRes* pResult = nullptr;
    for (size_t n = 0; n < nRows; n++) {
        const CRow& row = n < kRowsHere ? rowsHere[n] : rowsMore[n - kRowsHere];
        CRes* pRes = static_cast<CRes*>(sql_handleget(SQL_HANDLE_RESOURCE, row.m_hRes));
        if (pRes == nullptr) {
            pRes = AdoptNewObject(szName, nType, row.m_nId, row.m_nLocator);
            pRes->m_hRes = sql_handlenew(SQL_HANDLE_RESOURCE, pRes);
            ResExec("UPDATE resources SET pRes = ?2 SEARCH id ?1;", row.m_nId, pRes->m_hRes);
        }
        pResult = pRes;
    }
    if (pResult != nullptr || !bCreate || g_pDatabase == nullptr)
        return pResult;

    // A new row with no source of its own: key entry none, override none.
    pResult = AdoptNewObject(szName, nType, -1, kNoKeyEntry);
    pResult->m_hRes = sql_handlenew(SQL_HANDLE_RESOURCE, pResult);
    ResExec("INSERT INTO resources( name, type, nID, override_id, zip_id, pRes ) VALUES( $1, ?2, ?3, -1, -1, ?4 );",
            static_cast<const char*>(szName), nType, int32_t(kNoKeyEntry), pResult->m_hRes);
    int32_t nId = -1;
    if (ResQuery("SELECT last_insert(resources);")) {
        do
            nId = ResColumnInt(0);
        while (ResNextRow());
    }
    pResult->m_nId = nId;
    return pResult;
}

void FreeResObjects()
{
    for (std::unique_ptr<CRes>& pRes : IndexObjects())
        sql_handlefree(SQL_HANDLE_RESOURCE, pRes->GetHandle());
    IndexObjects().clear();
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
    if (szName[0] == 0 || !ResQuery("SELECT id FROM resources SEARCH name $1 WHERE type == ?2;",
                                    static_cast<const char*>(szName), nType))
        return false;
    nId = ResColumnInt(0);
    ResEndQuery();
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

#include "resource/TlkTable.h"

#include "foundation/ByteOrder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "resource/MappedFile.h"
#include "resource/Res.h"
#include "resource/ResourceSql.h"

bool g_bStrrefOn = false;

namespace {

constexpr uint32_t kTlkSignature = 0x204B4C54; // "TLK " read as a little-endian u32
constexpr uint64_t kTlkHeaderSize = 18;
constexpr uint64_t kTlkEntrySize = 26;
constexpr uint64_t kTohHeaderSize = 20;
constexpr uint64_t kTohEntrySize = 8;
constexpr uint64_t kTohOldEntrySize = 28;
constexpr uint64_t kTotBlockSize = 524;
constexpr uint64_t kTotTextSize = 512;
constexpr uint64_t kTotTextOffset = 8;
constexpr uint64_t kTotNextOffset = 520;
constexpr uint32_t kTotEndOfChain = 0xFFFFFFFF;
// The version-2 file is built in a work block of this size, header included.
constexpr int32_t kOverrideWorkSize = 1048576;

void WriteU32(uint8_t* p, uint32_t n)
{
    memcpy(p, &n, sizeof n);
}

bool IsUserStrref(uint32_t nStrref)
{
    return nStrref >= TLK_USER_STRREF_BASE;
}

// The id column value of a strref in its table.
int32_t OverrideId(uint32_t nStrref)
{
    return int32_t(IsUserStrref(nStrref) ? nStrref - TLK_USER_STRREF_BASE : nStrref);
}

void InsertOverride(uint32_t nStrref, const char* pszText)
{
    ResExec(IsUserStrref(nStrref) ? "INSERT INTO UserEntries( id, text ) VALUES( ?1, $2 );"
                                  : "INSERT INTO OverrideStrings( id, text ) VALUES( ?1, $2 );",
            OverrideId(nStrref), pszText);
}

// Bytes of a UTF-8 character from its lead byte, at least 1, at most nLeft.
int Utf8Length(uint8_t ch, int nLeft)
{
    int n = ch < 0xC0 ? 1 : ch < 0xE0 ? 2 : ch < 0xF0 ? 3 : 4;
    return n < nLeft ? n : nLeft;
}

// The first byte equal to ch from nFrom on, or -1.
int FindByte(const char* p, int nLength, int nFrom, char ch)
{
    const void* pFound = memchr(p + nFrom, ch, size_t(nLength - nFrom));
    return pFound != nullptr ? int(static_cast<const char*>(pFound) - p) : -1;
}

// A text of the older string resource: the chain of blocks from nOffset,
// joined up to the first zero byte, trailing white space removed. A block
// outside the data, or one already read, ends the chain. More blocks than
// the data can hold side by side means they overlap: that ends it too.
// False when even the first block lies outside the data.
bool ReadChainText(const uint8_t* pStrings, uint64_t nSize, uint32_t nOffset, CString& strText)
{
    std::set<uint32_t> visited;
    strText.Empty();
    const uint64_t nMaxBlocks = nSize / kTotBlockSize;
    while (nOffset != kTotEndOfChain) {
        if (uint64_t(nOffset) + kTotBlockSize > nSize) {
            ResourceLog("default.tot: text block at %u lies outside the data\n", nOffset);
            if (visited.empty())
                return false;
            break;
        }
        const uint8_t* pBlock = pStrings + nOffset;
        const char* pText = reinterpret_cast<const char*>(pBlock + kTotTextOffset);
        size_t nText = strnlen(pText, kTotTextSize);
        strText += CString(pText, int(nText));
        if (nText < kTotTextSize)
            break; // the text ends in this block
        visited.insert(nOffset);
        uint32_t nNext = ReadLE32(pBlock + kTotNextOffset);
        if (nNext == nOffset)
            break;
        if (visited.count(nNext) != 0 || visited.size() >= nMaxBlocks) {
            ResourceLog("default.tot: text chain from block %u loops\n", nOffset);
            break;
        }
        nOffset = nNext;
    }
    strText.TrimRight();
    return true;
}

int32_t InsertVersion2(const uint8_t* pHeader, uint64_t nSize, uint32_t nCount)
{
    uint64_t nTable = ReadLE32(pHeader + 16);
    if (nTable > nSize || uint64_t(nCount) * kTohEntrySize > nSize - nTable) {
        ResourceLog("default.toh: %u entries at %llu do not fit in %llu bytes\n", nCount,
                    (unsigned long long)nTable, (unsigned long long)nSize);
        return 0;
    }
    int32_t nInserted = 0;
    for (uint32_t i = 0; i < nCount; ++i) {
        const uint8_t* pEntry = pHeader + nTable + i * kTohEntrySize;
        uint64_t nText = nTable + ReadLE32(pEntry + 4);
        const void* pEnd = nText < nSize ? memchr(pHeader + nText, 0, nSize - nText) : nullptr;
        if (pEnd == nullptr) {
            ResourceLog("default.toh: text of entry %u is outside the data\n", i);
            continue;
        }
        InsertOverride(ReadLE32(pEntry), reinterpret_cast<const char*>(pHeader + nText));
        ++nInserted;
    }
    return nInserted;
}

int32_t InsertVersion1(const uint8_t* pHeader, uint64_t nSize, uint32_t nCount, const uint8_t* pStrings,
                       uint64_t nStringsSize)
{
    if (uint64_t(nCount) * kTohOldEntrySize > nSize - kTohHeaderSize) {
        ResourceLog("default.toh: %u entries do not fit in %llu bytes\n", nCount, (unsigned long long)nSize);
        return 0;
    }
    if (pStrings == nullptr) {
        ResourceLog("default.toh: the string resource default.tot is missing\n");
        return 0;
    }
    // An entry whose chain cannot even start is skipped: an empty override
    // would hide the talk file's text.
    int32_t nInserted = 0;
    CString strText;
    for (uint32_t i = 0; i < nCount; ++i) {
        const uint8_t* pEntry = pHeader + kTohHeaderSize + i * kTohOldEntrySize;
        if (!ReadChainText(pStrings, nStringsSize, ReadLE32(pEntry + 24), strText))
            continue;
        InsertOverride(ReadLE32(pEntry), strText);
        ++nInserted;
    }
    return nInserted;
}

// Lays the rows of OverrideTalkFile out as a version-2 file. The engine's
// select-into-buffer gives 32-bit cells with texts as offsets from the
// block's start; the texts are copied here right behind the entries, so the
// file has no gap whatever room the engine's cells took in the block.
std::vector<uint8_t> LayOutOverrideFile(const uint8_t* pRows, int32_t nRows, int32_t nUsed)
{
    std::vector<uint8_t> file(kTohHeaderSize + uint64_t(nRows) * kTohEntrySize);
    memcpy(file.data(), "TLK ", 4);
    WriteU32(file.data() + 4, 2);
    WriteU32(file.data() + 12, uint32_t(nRows));
    WriteU32(file.data() + 16, uint32_t(kTohHeaderSize));
    for (int32_t i = 0; i < nRows; ++i) {
        uint32_t nStrref = ReadLE32(pRows + i * kTohEntrySize);
        uint32_t nText = ReadLE32(pRows + i * kTohEntrySize + 4);
        const char* pszText = "";
        if (nText < uint32_t(nUsed) && memchr(pRows + nText, 0, size_t(nUsed) - nText) != nullptr)
            pszText = reinterpret_cast<const char*>(pRows + nText);
        uint8_t* pEntry = file.data() + kTohHeaderSize + i * kTohEntrySize;
        WriteU32(pEntry, nStrref);
        WriteU32(pEntry + 4, uint32_t(file.size() - kTohHeaderSize));
        file.insert(file.end(), pszText, pszText + strlen(pszText) + 1);
    }
    return file;
}

// The sound of an entry; left empty without the sound bit.
void ReadSound(const uint8_t* pEntry, CTlkSound& rSound)
{
    if (!(ReadLE16(pEntry) & TLK_FLAG_SOUND))
        return;
    rSound.m_resRef.SetResRef(pEntry + 2);
    rSound.m_nVolumeVariance = ReadLE32(pEntry + 10);
    rSound.m_nPitchVariance = ReadLE32(pEntry + 14);
}

CRes* GetOverrideResource(int32_t nType, bool bCreate)
{
    CResRef resRef;
    resRef = "default";
    return GetResObject(resRef, nType, bCreate);
}

} // namespace

// ---- Override store ----

void CTlkOverride::Load()
{
    if (g_pDatabase != nullptr)
        sql_exec(g_pDatabase, "CREATE TABLE OverrideStrings( id integer, text string ); "
                              "CREATE TABLE UserEntries( id unique, text string );");
    m_bLoaded = true;
    CRes* pHeader = GetOverrideResource(RES_TYPE_TOH, false);
    if (CRes::Demand(pHeader) == nullptr)
        return;
    const uint8_t* pStrings = nullptr;
    uint32_t nStringsSize = 0;
    if (pHeader->GetSize() >= kTohHeaderSize && ReadLE32(pHeader->GetData() + 4) < 2) {
        CRes* pStringRes = GetOverrideResource(RES_TYPE_TOT, false);
        pStrings = static_cast<const uint8_t*>(CRes::Demand(pStringRes));
        nStringsSize = pStrings != nullptr ? pStringRes->GetSize() : 0;
    }
    InsertFromData(pHeader->GetData(), pHeader->GetSize(), pStrings, nStringsSize);
}

int32_t CTlkOverride::InsertFromData(const uint8_t* pHeader, uint64_t nHeaderSize, const uint8_t* pStrings,
                                     uint64_t nStringsSize)
{
    if (pHeader == nullptr || nHeaderSize < 4 || ReadLE32(pHeader) != kTlkSignature)
        return 0;
    if (nHeaderSize < kTohHeaderSize) {
        ResourceLog("default.toh: header cut short at %llu bytes\n", (unsigned long long)nHeaderSize);
        return 0;
    }
    uint32_t nVersion = ReadLE32(pHeader + 4);
    uint32_t nCount = ReadLE32(pHeader + 12);
    if (nVersion >= 2)
        return InsertVersion2(pHeader, nHeaderSize, nCount);
    return InsertVersion1(pHeader, nHeaderSize, nCount, pStrings, nStringsSize);
}

bool CTlkOverride::BuildOverrideFile()
{
    if (g_pDatabase == nullptr)
        return false;
    bool bOk = sql_exec(g_pDatabase, "CREATE TABLE OverrideTalkFile( id integer, text string );") != 0 &&
               sql_exec(g_pDatabase, "INSERT INTO OverrideTalkFile SELECT id,text FROM OverrideStrings;") != 0 &&
               sql_exec(g_pDatabase, "INSERT INTO OverrideTalkFile SELECT 3000000+id,text FROM UserEntries;") != 0;
    // Rows and texts get the room the header leaves in the work block.
    const int32_t nRoom = kOverrideWorkSize - int32_t(kTohHeaderSize);
    auto* pWork = static_cast<uint8_t*>(malloc(size_t(nRoom)));
    int32_t nUsed = 0;
    int32_t nRows = 0;
    bOk = bOk && pWork != nullptr;
    if (bOk) {
        nRows = sql_select(g_pDatabase, "SELECT id, text FROM OverrideTalkFile;", 0, &nUsed, pWork, nRoom);
        bOk = nRows > 0 || sql_errormessage(g_pDatabase)[0] == 0;
    }
    CString strError = sql_errormessage(g_pDatabase); // the cleanup below clears it
    std::vector<uint8_t> file = LayOutOverrideFile(pWork, nRows, nUsed);
    free(pWork);
    sql_exec(g_pDatabase, "DELETE FROM OverrideTalkFile;");
    // Overrides the engine could not gather must not replace the last good
    // file with a shorter one: the saved game would lose them.
    if (!bOk) {
        ResourceLog("default.toh: the override texts could not be gathered: %s\n",
                    static_cast<const char*>(strError));
        return false;
    }
    CRes* pRes = GetOverrideResource(RES_TYPE_TOH, true);
    if (pRes == nullptr)
        return false;
    pRes->SetData(file.data(), uint32_t(file.size()), 0, true);
    return true;
}

int32_t CTlkOverride::GetFileSize()
{
    BuildOverrideFile(); // on failure the last good file stays
    CRes* pRes = GetOverrideResource(RES_TYPE_TOH, false);
    return CRes::Demand(pRes) != nullptr ? int32_t(pRes->GetSize()) : 0;
}

int32_t CTlkOverride::CopyFile(void* pDest, int32_t n)
{
    CRes* pRes = GetOverrideResource(RES_TYPE_TOH, false);
    if (CRes::Demand(pRes) == nullptr || n <= 0)
        return 0;
    int32_t nCopy = n < int32_t(pRes->GetSize()) ? n : int32_t(pRes->GetSize());
    memcpy(pDest, pRes->GetData(), size_t(nCopy));
    return nCopy;
}

// ---- Talk table ----

CTlkTable::CTlkTable() = default;

CTlkTable::~CTlkTable()
{
    if (m_pFile[1] != m_pFile[0])
        delete m_pFile[1];
    delete m_pFile[0];
    m_tokens.RemoveAll();
}

bool CTlkTable::Open(uint8_t nIndex, const char* pszPath)
{
    m_nChanges++;
    if (nIndex > 1)
        return false;
    auto* pFile = new CMappedFile;
    bool bOk = pFile->Open(pszPath) && pFile->GetSize() >= 4 && ReadLE32(pFile->GetData()) == kTlkSignature;
    if (bOk) {
        // Every entry is in the table from here on; texts are checked as read.
        uint64_t nSize = pFile->GetSize();
        uint64_t nCount = nSize >= kTlkHeaderSize ? ReadLE32(pFile->GetData(10)) : 0;
        if (nSize < kTlkHeaderSize || nCount * kTlkEntrySize > nSize - kTlkHeaderSize) {
            ResourceLog("%s: talk table header or entries cut short\n", pszPath);
            bOk = false;
        }
    }
    if (!bOk) {
        delete pFile;
        if (nIndex == 1) {
            if (m_pFile[1] != m_pFile[0])
                delete m_pFile[1];
            m_pFile[1] = m_pFile[0];
        }
        return false;
    }
    if (m_pFile[nIndex] != nullptr && m_pFile[nIndex] != m_pFile[1 - nIndex])
        delete m_pFile[nIndex];
    m_pFile[nIndex] = pFile;
    return true;
}

const uint8_t* CTlkTable::FindEntry(uint32_t nIndex) const
{
    const CMappedFile* pFile = m_pFile[m_nCurrentFile & 1];
    if (nIndex >= ReadLE32(pFile->GetData(10)))
        return nullptr;
    return pFile->GetData(kTlkHeaderSize + uint64_t(nIndex) * kTlkEntrySize);
}

bool CTlkTable::ReadText(const uint8_t* pEntry, uint32_t nIndex, CString& rText)
{
    const CMappedFile* pFile = m_pFile[m_nCurrentFile & 1];
    uint64_t nStart = uint64_t(ReadLE32(pFile->GetData(14))) + ReadLE32(pEntry + 18);
    uint64_t nLength = ReadLE32(pEntry + 22);
    if (nStart > pFile->GetSize() || nLength > pFile->GetSize() - nStart || nLength > INT32_MAX) {
        ResourceLog("talk table: text of entry %u lies outside the file\n", nIndex);
        return false;
    }
    rText = CString(reinterpret_cast<const char*>(pFile->GetData(nStart)), int(nLength));
    return true;
}

bool CTlkTable::Holds(uint32_t nStrref)
{
    CString strOverride;
    if (GetOverrideString(nStrref, strOverride))
        return true;
    return m_pFile[m_nCurrentFile & 1] != nullptr && FindEntry(nStrref & TLK_INDEX_MASK) != nullptr;
}

bool CTlkTable::Fetch(uint32_t nStrref, CTlkString& rResult)
{
    rResult.m_szText.Empty();
    rResult.m_sound = CTlkSound();
    if (nStrref == 0 || nStrref == 0xFFFFFFFF)
        return true;
    if (GetOverrideString(nStrref, rResult.m_szText))
        return true;
    if (m_pFile[m_nCurrentFile & 1] == nullptr)
        return false;
    uint32_t nIndex = nStrref & TLK_INDEX_MASK;
    const uint8_t* pEntry = FindEntry(nIndex);
    if (pEntry == nullptr) {
        rResult.m_szText.Format("Invalid: %ld", long(nIndex));
        return true;
    }
    uint16_t nFlags = ReadLE16(pEntry);
    ReadSound(pEntry, rResult.m_sound);
    if ((nFlags & TLK_FLAG_TEXT) && ReadText(pEntry, nIndex, rResult.m_szText)) {
        ReplaceTokens(rResult.m_szText, nFlags);
        if (g_bStrrefOn) {
            CString strText = rResult.m_szText;
            rResult.m_szText.Format("%ld : %s", long(nIndex), static_cast<const char*>(strText));
        }
    }
    return true;
}

bool CTlkTable::GetEntry(uint32_t nStrref, CTlkString& rResult)
{
    rResult.m_sound = CTlkSound();
    if (m_pFile[m_nCurrentFile & 1] == nullptr)
        return false;
    const uint8_t* pEntry = FindEntry(nStrref & TLK_INDEX_MASK);
    if (pEntry != nullptr)
        ReadSound(pEntry, rResult.m_sound);
    return true;
}

// Appends the value of the token named by the nLength bytes at pName, if
// the token is set. Token names are short: the name is looked up from a
// buffer on the stack rather than a string of its own.
void CTlkTable::AppendToken(CString& rOut, const char* pName, int nLength) const
{
    char szName[64];
    CString strLong;
    const char* pszName = szName;
    if (nLength < int(sizeof szName)) {
        memcpy(szName, pName, size_t(nLength));
        szName[nLength] = '\0';
    } else {
        strLong = CString(pName, nLength);
        pszName = strLong;
    }
    CString strValue;
    if (m_tokens.Lookup(pszName, strValue))
        rOut += strValue;
}

void CTlkTable::ReplaceTokens(CString& rText, uint16_t nFlags)
{
    if (!(nFlags & TLK_FLAG_TOKENS))
        return;
    const char* p = rText;
    const int nLength = rText.GetLength();
    // Most texts hold nothing to replace: they lose only their trailing line feeds.
    bool bPlain = true;
    for (int k = 0; k < nLength && bPlain; k++)
        bPlain = p[k] != '\r' && p[k] != '<' && p[k] != '[' && p[k] != '\\';
    if (bPlain) {
        rText.TrimRight('\n');
        return;
    }
    // Room for the text and a few replacements up front: a date or a
    // greeting then grows its buffer once at most.
    CString strOut;
    strOut.GetBuffer(nLength + 64);
    strOut.ReleaseBuffer(0);
    // Plain characters are copied a run at a time: the run from nRun up to
    // the next carriage return, token, comment or escape.
    int nRun = 0;
    auto copyRun = [&](int nEnd) {
        if (nEnd > nRun)
            strOut.ConcatInPlace(nEnd - nRun, p + nRun);
    };
    int i = 0;
    while (i < nLength) {
        char ch = p[i];
        if (ch == '\r') {
            copyRun(i);
            nRun = ++i;
        } else if (ch == '<' || ch == '[') {
            copyRun(i);
            int nClose = FindByte(p, nLength, i + 1, ch == '<' ? '>' : ']');
            if (nClose < 0) {
                nRun = i = nLength; // an open token or comment drops the rest
                break;
            }
            if (ch == '<')
                AppendToken(strOut, p + i + 1, nClose - i - 1);
            nRun = i = nClose + 1;
        } else {
            // A backslash escapes the character after it, which joins the
            // next run; one at the very end escapes nothing and is dropped.
            if (ch == '\\') {
                copyRun(i);
                nRun = ++i;
                if (i >= nLength)
                    break;
            }
            i += Utf8Length(uint8_t(p[i]), nLength - i);
        }
    }
    copyRun(i);
    strOut.TrimRight('\n');
    rText = strOut;
}

// ---- Override strings ----

bool CTlkTable::GetOverrideString(uint32_t nStrref, CString& rText)
{
    if (!m_override.m_bLoaded)
        return false;
    if (!m_override.MayHold(IsUserStrref(nStrref), OverrideId(nStrref)))
        return false;
    bool bFound = false;
    const char* pszText = IsUserStrref(nStrref) ? "SELECT text FROM UserEntries SEARCH id ?1;"
                                                : "SELECT text FROM OverrideStrings SEARCH id ?1;";
    for (bool bRow = ResQuery(pszText, OverrideId(nStrref)); bRow; bRow = ResNextRow()) {
        rText = ResColumnText(0);
        bFound = true;
    }
    return bFound;
}

bool CTlkOverride::MayHold(bool bUser, int32_t nId)
{
    CIdList& list = m_lists[bUser ? 1 : 0];
    // While no table of any database changed, this one did not either.
    const uint64_t nLatest = sql_latestserial();
    if (nLatest != list.m_nLatest || g_pDatabase != list.m_pDatabase || list.m_nSerial == 0) {
        list.m_nLatest = nLatest;
        list.m_pDatabase = g_pDatabase;
        const char* pszTable = bUser ? "UserEntries" : "OverrideStrings";
        const uint64_t nSerial = g_pDatabase != nullptr ? sql_tableserial(g_pDatabase, pszTable) : 0;
        if (nSerial != list.m_nSerial) {
            list.m_ids.clear();
            for (bool bRow = ResQuery(bUser ? "SELECT id FROM UserEntries;" : "SELECT id FROM OverrideStrings;");
                 bRow; bRow = ResNextRow())
                list.m_ids.push_back(ResColumnInt(0));
            std::sort(list.m_ids.begin(), list.m_ids.end());
            // Listing must not have changed the table; if it did, trust
            // nothing and ask every time.
            list.m_nSerial = sql_tableserial(g_pDatabase, pszTable) == nSerial ? nSerial : 0;
        }
    }
    return list.m_nSerial == 0 || std::binary_search(list.m_ids.begin(), list.m_ids.end(), nId);
}

void CTlkTable::SetToken(const char* pszName, const CString& strValue)
{
    CString& rValue = m_tokens[pszName];
    if (rValue != strValue) {
        rValue = strValue;
        m_nChanges++;
    }
}

void CTlkTable::SetOverrideString(uint32_t nStrref, const char* pszText)
{
    m_nChanges++;
    ResExec(IsUserStrref(nStrref) ? "UPDATE OR INSERT INTO UserEntries SET id = ?1, text = $2 SEARCH id ?1;"
                                  : "UPDATE OR INSERT INTO OverrideStrings SET id = ?1, text = $2 SEARCH id ?1;",
            OverrideId(nStrref), pszText);
}

void CTlkTable::DeleteOverrideString(uint32_t nStrref)
{
    m_nChanges++;
    ResExec(IsUserStrref(nStrref) ? "DELETE FROM UserEntries WHERE id == ?1;"
                                  : "DELETE FROM OverrideStrings WHERE id == ?1;",
            OverrideId(nStrref));
}

uint32_t CTlkTable::AddUserString(const char* pszText)
{
    ResExec("INSERT INTO UserEntries( text ) VALUES( $1 );", pszText);
    uint32_t nStrref = 0;
    for (bool bRow = ResQuery("SELECT last_insert( UserEntries );"); bRow; bRow = ResNextRow())
        nStrref = TLK_USER_STRREF_BASE + uint32_t(ResColumnInt(0));
    return nStrref;
}

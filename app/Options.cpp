#include "app/Options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <type_traits>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "foundation/CString.h"
#include "foundation/Folders.h"
#include "foundation/NativePath.h"
#include "foundation/PtrList.h"
#include "libsql/sql.h"
#include "libsql/sql_exec.h"
#include "resource/ResourceIndex.h"

const char* const g_pszSettingsFile = "Ostrel.ini";
int32_t g_nOptionsChanged = 0;

namespace {

constexpr int32_t kColumnTemp = 1;  // column flag of TEMP columns in dumps

const char kReadOption[] =
    "SELECT IF override like '' THEN value ELSE override FROM options SEARCH name $2 WHERE section like $1;";
const char kReadSection[] = "SELECT IF override like '' THEN value ELSE override FROM options SEARCH section $1;";
const char kWriteValue[] =
    "UPDATE OR INSERT INTO options SET section=$1, name=$2, value=$3 SEARCH name $2 WHERE section like $1;";
const char kWriteOverride[] =
    "UPDATE OR INSERT INTO options SET section=$1, name=$2, override=$3 SEARCH name $2 WHERE section like $1;";
const char kHasOption[] = "SELECT 1 FROM options SEARCH name $2 WHERE section like $1;";
const char kInsertOption[] = "INSERT INTO options(section,name,value) VALUES($1,$2,$3);";
const char kDeleteOption[] = "DELETE FROM options WHERE section like $1 AND name like $2;";

// Options that exist only because of a temporary override: their row has no
// value of its own and must stay out of the settings file, or the next run
// would read the empty value instead of the default.
struct COverrideOnly {
    CString strSection;
    CString strName;
    CString strOverride;
};
std::vector<COverrideOnly> s_overrideOnly;

// The value WriteOption last wrote to each option, kept while the options
// table has seen no write but those made here since (its serial, taken
// after each, tells): writing again the value a row already holds changes
// nothing, and a save writes some sixty options, nearly all unchanged.
struct COptionValueMemo {
    sql_database* pDatabase = nullptr;
    uint64_t nSerial = 0;  // the table's serial after the last write made here
    struct CWritten {
        std::string strSpelled;  // section and name as written: the write sets them too
        std::string strText;
        bool bTouched;  // the write found or made a row
    };
    std::unordered_map<std::string, CWritten> values;  // by OptionMemoKey
    std::string strScratch;  // the key of the write under way
};

COptionValueMemo& OptionValueMemo()
{
    static COptionValueMemo s_memo;
    return s_memo;
}

// The option's row as the write's search finds it: section and name with
// ASCII letters folded. False for a section the write's LIKE could take
// for several rows, or one that holds the separator.
bool OptionMemoKey(const char* pszSection, const char* pszName, std::string& strKey)
{
    if (pszSection == nullptr || pszName == nullptr || strpbrk(pszSection, "%_\\\n") != nullptr)
        return false;
    strKey.assign(pszSection);
    strKey += '\n';
    strKey += pszName;
    for (char& c : strKey) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return true;
}

// Starts a statement with sql_query's arguments (C texts only); false when
// there is no database to run it on.
template <typename... Args>
bool StartQuery(const char* pszText, Args... args)
{
    static_assert((std::is_same_v<Args, const char*> && ...), "options take C texts only");
    if (g_pDatabase == nullptr)
        return false;
    sql_query(g_pDatabase, pszText, args...);
    return true;
}

bool NextRow()
{
    return sql_query(g_pDatabase, nullptr) != 0;
}

// Steps the running statement to its end; the number of steps that
// produced or touched a row.
int32_t StepToEnd()
{
    int32_t nRows = 0;
    while (NextRow())
        ++nRows;
    return nRows;
}

// A settings file that was there but could not be loaded; it is moved
// aside before the first rewrite. Empty when there is nothing to keep.
CString s_strUnloadedFile;

// Full path of a file of the home folder; empty without a home folder.
CString HomePath(const char* pszFileName)
{
    CString strHome = GetHomeFolder();
    if (strHome.IsEmpty())
        return strHome;
    return strHome + "/" + pszFileName;
}

bool RenameFile(const CString& strFrom, const CString& strTo)
{
    CNativePath from(strFrom);
    CNativePath to(strTo);
    return rename(from, to) == 0;
}

// Reads a whole open file into a NUL-terminated buffer.
bool ReadWholeFile(FILE* pFile, std::vector<char>& text)
{
    if (fseek(pFile, 0, SEEK_END) != 0)
        return false;
    long nLength = ftell(pFile);
    if (nLength < 0 || nLength >= INT32_MAX || fseek(pFile, 0, SEEK_SET) != 0)
        return false;
    text.assign(size_t(nLength) + 1, '\0');
    return fread(text.data(), 1, size_t(nLength), pFile) == size_t(nLength);
}

struct CSettingsWriter {
    FILE* m_pFile;   // the temporary file being written
    bool m_bFailed;  // a piece could not be written
};

void WritePiece(const char* pszText, int32_t nLength, void* pUser)
{
    auto* pWriter = static_cast<CSettingsWriter*>(pUser);
    if (nLength > 0 && fwrite(pszText, 1, size_t(nLength), pWriter->m_pFile) != size_t(nLength))
        pWriter->m_bFailed = true;
}

// The settings file holds the table options without its TEMP columns.
int32_t SettingsFilter(sql_database*, const char* pszTable, int32_t, const char* pszColumn, int32_t nColumnFlags)
{
    if (strcasecmp(pszTable, "options") != 0)
        return 0;
    return pszColumn == nullptr || (nColumnFlags & kColumnTemp) == 0;
}

// Writes the dump to "<file>.tmp" and flushes it to the disk.
bool WriteTemporaryFile(const CString& strTempName)
{
    FILE* pFile = OpenHomeFile(strTempName, "wb");
    if (pFile == nullptr)
        return false;
    CSettingsWriter writer = {pFile, false};
    for (const COverrideOnly& o : s_overrideOnly) {
        StartQuery(kDeleteOption, static_cast<const char*>(o.strSection), static_cast<const char*>(o.strName));
        StepToEnd();
    }
    sql_dumptables(&writer, g_pDatabase, SettingsFilter, WritePiece);
    for (const COverrideOnly& o : s_overrideOnly) {
        StartQuery(kWriteOverride, static_cast<const char*>(o.strSection), static_cast<const char*>(o.strName), static_cast<const char*>(o.strOverride));
        StepToEnd();
    }
    bool bOk = !writer.m_bFailed && fflush(pFile) == 0 && fsync(fileno(pFile)) == 0;
    return fclose(pFile) == 0 && bOk;
}

// Moves a settings file that failed to load to "<file>.bak".
bool KeepUnloadedFile(const CString& strFile)
{
    if (s_strUnloadedFile.IsEmpty() || s_strUnloadedFile.CompareNoCase(strFile) != 0)
        return true;
    if (!RenameFile(strFile, strFile + ".bak") && errno != ENOENT)
        return false;
    s_strUnloadedFile.Empty();
    return true;
}

bool WriteSettingsFile()
{
    CString strFile = HomePath(g_pszSettingsFile);
    if (strFile.IsEmpty() || g_pDatabase == nullptr)
        return false;
    CString strTempName = CString(g_pszSettingsFile) + ".tmp";
    CString strTemp = HomePath(strTempName);
    bool bOk = WriteTemporaryFile(strTempName) && KeepUnloadedFile(strFile) && RenameFile(strTemp, strFile);
    if (!bOk)
        unlink(CNativePath(strTemp));
    return bOk;
}

bool HasOption(const char* pszSection, const char* pszName)
{
    if (!StartQuery(kHasOption, pszSection, pszName) || !NextRow())
        return false;
    sql_endquery(g_pDatabase);
    return true;
}

} // namespace

FILE* OpenHomeFile(const char* pszFileName, const char* pszMode)
{
    CString strPath = HomePath(pszFileName);
    if (strPath.IsEmpty())
        return nullptr;
    CNativePath native(strPath);
    return fopen(native, pszMode);
}

void LoadOptions(const char* pszFileName)
{
    s_strUnloadedFile.Empty();
    s_overrideOnly.clear();
    if (g_pDatabase == nullptr)
        return;
    if (FILE* pFile = OpenHomeFile(pszFileName, "rb")) {
        std::vector<char> text;
        bool bLoaded = ReadWholeFile(pFile, text);
        fclose(pFile);
        int32_t nLength = int32_t(text.size()) - 1;
        if (bLoaded && nLength > 0)
            bLoaded = sql_execn(g_pDatabase, text.data(), nLength) != 0;
        if (!bLoaded)
            s_strUnloadedFile = HomePath(pszFileName);
    }
    sql_exec(g_pDatabase, "CREATE TABLE IF NOT EXISTS options( section string, name string, value string );");
    sql_exec(g_pDatabase, "ALTER TABLE options ADD( override TEMP string );");
}

void SaveOptions()
{
    if (g_nOptionsChanged != 0 && WriteSettingsFile())
        g_nOptionsChanged = 0;
}

int32_t ReadOptionInt(const char* pszSection, const char* pszName, int32_t nDefault)
{
    int32_t nValue = nDefault;
    if (StartQuery(kReadOption, pszSection, pszName)) {
        while (NextRow())
            nValue = sql_columnasint(g_pDatabase, 0);
    }
    return nValue;
}

char* ReadOptionString(const char* pszSection, const char* pszName, const char* pszDefault, char* pBuffer,
                       int32_t nSize)
{
    if (pBuffer == nullptr || nSize <= 0)
        return pBuffer;
    strncpy(pBuffer, pszDefault != nullptr ? pszDefault : "", size_t(nSize));
    if (StartQuery(kReadOption, pszSection, pszName)) {
        while (NextRow()) {
            const char* pszText = sql_columnastext(g_pDatabase, 0);
            strncpy(pBuffer, pszText != nullptr ? pszText : "", size_t(nSize));
        }
    }
    pBuffer[nSize - 1] = '\0';
    return pBuffer;
}

void ReadOptionSection(const char* pszSection, CStringList& values)
{
    if (!StartQuery(kReadSection, pszSection))
        return;
    while (NextRow()) {
        const char* pszText = sql_columnastext(g_pDatabase, 0);
        values.AddTail(pszText != nullptr ? pszText : "");
    }
}

void WriteOption(const char* pszSection, const char* pszName, const char* pszText, bool bOverride)
{
    auto it = std::find_if(s_overrideOnly.begin(), s_overrideOnly.end(), [&](const COverrideOnly& o) {
        return o.strSection.CompareNoCase(pszSection) == 0 && o.strName.CompareNoCase(pszName) == 0;
    });
    if (!bOverride && it != s_overrideOnly.end())
        s_overrideOnly.erase(it);  // the row now has a value of its own
    else if (bOverride && it != s_overrideOnly.end())
        it->strOverride = pszText;
    else if (bOverride && !HasOption(pszSection, pszName))
        s_overrideOnly.push_back({pszSection, pszName, pszText});
    COptionValueMemo& memo = OptionValueMemo();
    std::string& strKey = memo.strScratch;
    const bool bMemo = !bOverride && pszText != nullptr && g_pDatabase != nullptr &&
                       OptionMemoKey(pszSection, pszName, strKey);
    if (bMemo) {
        if (memo.pDatabase == g_pDatabase && memo.nSerial != 0 &&
            memo.nSerial == sql_tableserial(g_pDatabase, "options")) {
            auto found = memo.values.find(strKey);
            // The key holds the spelling's length: the spelling sits at the
            // same places.
            if (found != memo.values.end() && found->second.strText == pszText &&
                found->second.strSpelled.compare(0, strlen(pszSection), pszSection) == 0 &&
                found->second.strSpelled.compare(strlen(pszSection) + 1, std::string::npos, pszName) == 0) {
                if (found->second.bTouched)
                    g_nOptionsChanged = 1;  // as the write would have set it
                return;
            }
        } else {
            memo.values.clear();
        }
    }
    const bool bTouched =
        StartQuery(bOverride ? kWriteOverride : kWriteValue, pszSection, pszName, pszText) && StepToEnd() != 0;
    if (bTouched && !bOverride)
        g_nOptionsChanged = 1;
    if (bMemo) {
        memo.pDatabase = g_pDatabase;
        memo.nSerial = sql_tableserial(g_pDatabase, "options");
        std::string strSpelled = pszSection;
        strSpelled += '\n';
        strSpelled += pszName;
        memo.values[strKey] = {std::move(strSpelled), pszText, bTouched};
    }
}

void SetOptionDefault(const char* pszSection, const char* pszName, const char* pszText)
{
    if (g_pDatabase == nullptr || HasOption(pszSection, pszName))
        return;
    StartQuery(kInsertOption, pszSection, pszName, pszText);
    StepToEnd();
}

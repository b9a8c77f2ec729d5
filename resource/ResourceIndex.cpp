#include "resource/ResourceIndex.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <climits>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <unordered_map>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/OptionTable.h"
#include "app/Options.h"
#include "foundation/CpuFeatures.h"
#include "foundation/FileFind.h"
#include "foundation/Folders.h"
#include "foundation/NativePath.h"
#include "foundation/PtrList.h"
#include "libsql/sql_text.h"
#include "resource/KeyFile.h"
#include "resource/OverrideFileNames.h"
#include "resource/ResRef.h"
#include "resource/ResourceSql.h"
#include "resource/ZipArchive.h"

sql_database* g_pDatabase = nullptr;
char g_szLanguage[16] = "en_US";
ResourceReleaseFunction g_pfnReleaseResource = nullptr;

namespace {

constexpr char kDefaultLanguage[] = "en_US";

const char kSchema[] =
    "CREATE TABLE aliases( id unique, name string, path string );\n"
    "CREATE TABLE overrides(\tid unique,\tpath string,\tpriority integer );\n"
    "CREATE TABLE resources(\tid unique,\tname string,\ttype integer,\tnID integer,\t"
    "override_id integer,\tzip_id integer,\tpRes TEMP integer );\n"
    "CREATE TABLE zips_files(\tid unique,\tzip_id integer,\tfull string,\tpath string,\t"
    "name string,\text string,\toffset integer,\tsize integer );\n"
    "CREATE TABLE languages(\tid unique,\tname string,\tlocale string,\ttext integer,\t"
    "voice integer );\n"
    "CREATE TABLE types(\text string,\ttype integer );\n";

// The fixed override sources: id, path, priority. In the paths, "%1$s"
// stands for the language and "%2$s" for the movies folder.
const char kFixedOverrides[] =
    "INSERT INTO overrides ROWS(\n"
    " 0, '', 999,\n"
    " 1, 'home:/movies', 16,\n"
    " 2, 'home:/characters', 15,\n"
    " 3, 'home:/portraits', 14,\n"
    " 4, 'home:/sounds', 13,\n"
    " 5, 'home:/scripts', 12,\n"
    " 6, 'home:/override', 11,\n"
    " 7, 'install:/lang/%1$s/%2$s', 10,\n"
    " 8, 'install:/lang/en_US/%2$s', 9,\n"
    " 9, 'install:/%2$s', 8,\n"
    " 10, 'install:/characters', 7,\n"
    " 11, 'install:/portraits', 6,\n"
    " 12, 'install:/lang/%1$s/sounds', 5,\n"
    " 13, 'install:/lang/en_US/sounds', 4,\n"
    " 14, 'install:/lang/%1$s/fonts', 3,\n"
    " 15, 'install:/sounds', 2,\n"
    " 16, 'install:/scripts', 1,\n"
    " 17, 'install:/override', 0 );\n";

// User override folders start here and count up: they beat every fixed one.
constexpr int32_t kFirstUserPriority = 20;

// Fonts that stand in for the default one where its glyphs are missing.
const std::pair<const char*, const char*> kLocaleFonts[] = {
    {"ko_KR", "UNBOM"}, {"zh_CN", "SIMSUN"}, {"ja_JP", "MSGOTHIC"}, {"ru_RU", "PERMIAN"}, {"uk_UA", "PERMIAN"},
};


bool IsFileEntry(const CFileFind& finder)
{
    return !finder.IsDots() && !finder.IsDirectory();
}

void InsertTypes()
{
    CString strRows = "INSERT INTO types ROWS(";
    for (size_t i = 0; i < sizeof g_aResTypes / sizeof g_aResTypes[0]; ++i) {
        CString strRow;
        strRow.Format("%s '%s', %d", i == 0 ? "" : ",", g_aResTypes[i].m_pszExt, g_aResTypes[i].m_nType);
        strRows += strRow;
    }
    strRows += " );";
    sql_exec(g_pDatabase, strRows);
}

void InsertAliases()
{
    CString strHome = GetHomeFolder();
    CreateDirectoryUtf8(strHome);
    CString strInstall = GetCurrentFolder();
    ResExec("INSERT into aliases( name, path ) VALUES( 'home',$ );", static_cast<const char*>(strHome));
    ResExec("INSERT into aliases( name, path ) VALUES( 'install',$ );", static_cast<const char*>(strInstall));
}

void InsertLanguages()
{
    CFileFind finder;
    bool bMore = finder.FindFile(ResolveAliasPath("install:/lang/*.*"));
    while (bMore) {
        bMore = finder.FindNextFile();
        if (finder.IsDots() || !finder.IsDirectory())
            continue;
        CString strLocale = finder.GetFileName();
        CString strTalk = finder.GetFilePath() + "/dialog.tlk";
        if (IsLocaleName(strLocale) && FileExistsAlias(strTalk))
            ResExec("INSERT INTO languages( locale, text, voice ) VALUES( $1, 1, 1 );",
                    static_cast<const char*>(strLocale));
    }
}

void ChooseLanguage()
{
    char szLanguage[sizeof g_szLanguage];
    CString strLanguage = ReadOptionText(OPTION_LANGUAGE_TEXT, szLanguage, sizeof szLanguage);
    // The language becomes part of paths: anything but a locale name could
    // lead them out of the language folders.
    if (!IsLocaleName(strLanguage) ||
        !FileExistsAlias(sql_sprintf("install:/lang/%s/dialog.tlk", static_cast<const char*>(strLanguage))))
        strLanguage = kDefaultLanguage;
    strncpy(g_szLanguage, strLanguage, sizeof g_szLanguage - 1);
    g_szLanguage[sizeof g_szLanguage - 1] = '\0';
}

const char* GetMoviesFolder()
{
#if defined(__x86_64__) || defined(__i386__)
    return CpuHasSse3() ? "movies" : "movies/lo";
#else
    return "movies";
#endif
}

void InsertUserOverrides()
{
    CStringList folders;
    ReadOptionSection("OVERRIDES", folders);
    int32_t nPriority = kFirstUserPriority;
    for (POSITION pos = folders.GetHeadPosition(); pos != nullptr;) {
        CString strFolder = folders.GetNext(pos);
        strFolder.TrimRight("\\/");
        if (strFolder.IsEmpty())
            continue;
        ResExec("INSERT INTO overrides( path, priority ) VALUES( $1, ?2 );", static_cast<const char*>(strFolder),
                nPriority++);
    }
}

void OpenZipArchives()
{
    CFileFind finder;
    bool bMore = finder.FindFile(ResolveAliasPath("install:/*.zip"));
    while (bMore) {
        bMore = finder.FindNextFile();
        if (IsFileEntry(finder))
            OpenZipArchive(finder.GetFilePath());
    }
}

struct COverrideRow {
    int32_t m_nId;    // row id of overrides
    CString m_strPath; // path with its alias
};

// A file's name and type as the index tells them apart: the title with ASCII
// letters folded (the index's string search ignores their case), then the
// type's four bytes.
void OverrideKey(const char* pszTitle, size_t nLength, int32_t nType, std::string& strKey)
{
    strKey.resize(nLength + sizeof nType);
    char* pKey = strKey.data();
    for (size_t i = 0; i < nLength; i++) {
        const char c = pszTitle[i];
        pKey[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    memcpy(pKey + nLength, &nType, sizeof nType);
}

// Where the walks left each file's rows: for each name and type a walk met,
// the source that registered it last, which every row of that name and type
// then named. It holds while the table has seen no write since but those it
// was told of, each of which forgets the name and type whose rows it may
// move: the table's serial, brought up to date after each such write, tells.
// The entries stay from walk to walk and are marked with the walk that met
// them last, so that a walk that finds its files where they were makes no
// entry and frees none.
class COverrideWalkMemo {
public:
    static constexpr int32_t kZipSource = INT32_MIN;  // a zip member registered it last

    struct CSource {
        int32_t m_nSource = 0;  // override row, or kZipSource; 0 (set 0, never walked): unknown
        uint32_t m_nWalk = 0;   // the walk that met it last
    };

    bool InStep() const
    {
        if (!m_bValid || m_pDatabase != g_pDatabase || g_pDatabase == nullptr)
            return false;
        // No table of any database changed: the table need not be looked up.
        return m_nLatest == sql_latestserial() || m_nSerial == sql_tableserial(g_pDatabase, "resources");
    }

    // The table is as the memo knows it now.
    void Step()
    {
        m_pDatabase = g_pDatabase;
        m_nSerial = g_pDatabase != nullptr ? sql_tableserial(g_pDatabase, "resources") : 0;
        m_nLatest = sql_latestserial();
        m_bValid = m_nSerial != 0;
    }

    void Drop()
    {
        m_bValid = false;
        m_sources.clear();
    }

    void Forget(const std::string& strKey) { m_sources.erase(strKey); }

    uint32_t BeginWalk() { return ++m_nWalks; }

    // The entry of a key, made unknown when there was none.
    CSource& Entry(const std::string& strKey) { return m_sources[strKey]; }

    // After a walk that began out of step: only what it met is known.
    void KeepOnlyWalk(uint32_t nWalk)
    {
        for (auto it = m_sources.begin(); it != m_sources.end();)
            it = it->second.m_nWalk == nWalk ? std::next(it) : m_sources.erase(it);
    }

private:
    std::unordered_map<std::string, CSource> m_sources;
    sql_database* m_pDatabase = nullptr;
    uint64_t m_nSerial = 0;  // the table's serial when last in step
    uint64_t m_nLatest = 0;  // the latest serial of any table then
    uint32_t m_nWalks = 0;
    bool m_bValid = false;
};

COverrideWalkMemo& OverrideWalkMemo()
{
    static COverrideWalkMemo s_memo;
    return s_memo;
}

// One walk: its number, and whether the memory may spare a search.
struct COverrideWalk {
    uint32_t m_nWalk = 0;
    bool m_bTrusted = false;  // the memo was in step when the walk began
    std::string m_strKey;     // scratch
    std::string m_strTitle;   // scratch: a file's title, for the rows
    std::vector<std::string> m_names;  // scratch: one folder's files

    // Marks the key met by nSource; true when its rows already name that
    // source and no earlier source of this walk registered it, so that
    // registering it again would change nothing.
    bool Meet(COverrideWalkMemo& memo, int32_t nSource)
    {
        COverrideWalkMemo::CSource& entry = memo.Entry(m_strKey);
        const bool bSettled = m_bTrusted && entry.m_nWalk != m_nWalk && entry.m_nSource == nSource;
        entry.m_nSource = nSource;
        entry.m_nWalk = m_nWalk;
        return bSettled;
    }
};

void RegisterOverrideRows(const char* pszName, int32_t nType, int32_t nOverride, int32_t nZip);

// Registers the zip members under an "install:/" override folder.
void RegisterZipOverrides(const COverrideRow& row, const char* pszName, const char* pszExt, COverrideWalk& walk)
{
    struct CMember {
        int32_t m_nId;
        CString m_strName;
        int32_t m_nType;
    };
    std::vector<CMember> members;
    const char* pszFolder = static_cast<const char*>(row.m_strPath) + kInstallPrefixLength;
    if (ResQuery("SELECT id, name, types.ext[ext].type FROM zips_files SEARCH path $1 WHERE name MATCH $2 AND ext MATCH $3;",
                 pszFolder, pszName, pszExt)) {
        do
            members.push_back({ResColumnInt(0), ResColumnText(1), ResColumnInt(2)});
        while (ResNextRow());
    }
    for (const CMember& member : members) {
        if (member.m_nType == -1)
            continue;
        OverrideKey(member.m_strName, size_t(member.m_strName.GetLength()), member.m_nType, walk.m_strKey);
        walk.Meet(OverrideWalkMemo(), COverrideWalkMemo::kZipSource);
        RegisterOverrideRows(member.m_strName, member.m_nType, row.m_nId, member.m_nId);
    }
}

// The resource types of each file extension met during one override walk,
// so that a walk asks the fixed types table once per extension rather than
// once per file. Extensions are told apart without regard to ASCII case, as
// the table's search tells them.
class CExtensionTypes {
public:
    const std::vector<int32_t>& Of(const char* pszExt)
    {
        for (const auto& [strKnown, types] : m_known) {
            if (strcasecmp(strKnown.c_str(), pszExt) == 0)
                return types;
        }
        std::vector<int32_t> types;
        if (ResQuery("SELECT type FROM types SEARCH ext $1;", pszExt)) {
            do
                types.push_back(ResColumnInt(0));
            while (ResNextRow());
        }
        m_known.emplace_back(pszExt, std::move(types));
        return m_known.back().second;
    }

    void Clear() { m_known.clear(); }

private:
    std::vector<std::pair<std::string, std::vector<int32_t>>> m_known;
};

// The folders the aliases stand for, each asked of the aliases table once
// per walk: the table does not change during one.
class CAliasFolders {
public:
    // The path with its alias replaced, as ResolveAliasPath gives it.
    CString Resolve(const CString& strPath)
    {
        const char* pszPath = strPath;
        const char* pszColon = strchr(pszPath, ':');
        if (pszColon == nullptr)
            return strPath;
        const std::string strAlias(pszPath, size_t(pszColon - pszPath));
        auto found = m_folders.find(strAlias);
        if (found == m_folders.end()) {
            const std::string strBare = strAlias + ":";
            const char* pszFolder = ResolveAliasPath(strBare.c_str());
            const bool bKnown = pszFolder != strBare.c_str();
            found = m_folders.emplace(strAlias, std::make_pair(bKnown, std::string(bKnown ? pszFolder : ""))).first;
        }
        if (!found->second.first)
            return strPath;
        return CString((found->second.second + (pszColon + 1)).c_str());
    }

private:
    std::map<std::string, std::pair<bool, std::string>> m_folders;  // alias: known, folder
};

// What every walk reads of the tables that only start-up and the options
// change: the override rows, lowest priority first, with their folders'
// aliases resolved, whether any zip member is indexed at all, and the types
// of each extension met. Kept from walk to walk, and read again when the
// overrides, aliases, types or zips_files table has changed since (each
// table's serial tells) or the database is another one.
class COverrideWalkInputs {
public:
    struct CSource {
        COverrideRow m_row;
        CString m_strFolder;  // m_row's path with its alias resolved
        bool m_bInstall;      // an "install:/" folder: zip members may lie in it
    };

    // Brings the inputs up to date with the tables.
    void Refresh()
    {
        uint64_t serials[kTables] = {};
        for (size_t i = 0; i < kTables; i++)
            serials[i] = sql_tableserial(g_pDatabase, kTableNames[i]);
        if (m_bValid && m_pDatabase == g_pDatabase && std::equal(serials, serials + kTables, m_nSerials))
            return;
        m_sources.clear();
        m_extensionTypes.Clear();
        std::vector<COverrideRow> rows;
        if (ResQuery("SELECT id, path FROM overrides SEARCH priority;")) {
            do
                rows.push_back({ResColumnInt(0), ResColumnText(1)});
            while (ResNextRow());
        }
        CAliasFolders aliasFolders;
        for (COverrideRow& row : rows) {
            // Set 0 holds bytes kept in memory: there is nothing to walk.
            if (row.m_strPath.IsEmpty())
                continue;
            const bool bInstall = strncasecmp(row.m_strPath, kInstallPrefix, kInstallPrefixLength) == 0;
            CString strFolder = aliasFolders.Resolve(row.m_strPath);
            m_sources.push_back({std::move(row), std::move(strFolder), bInstall});
        }
        m_bZipMembers = ResQuery("SELECT id FROM zips_files;");
        if (m_bZipMembers)
            ResEndQuery();
        m_pDatabase = g_pDatabase;
        std::copy(serials, serials + kTables, m_nSerials);
        // A table that is missing has no serial: read it again next time.
        m_bValid = std::find(serials, serials + kTables, uint64_t(0)) == serials + kTables;
    }

    const std::vector<CSource>& Sources() const { return m_sources; }
    CExtensionTypes& ExtensionTypes() { return m_extensionTypes; }
    bool HasZipMembers() const { return m_bZipMembers; }

private:
    static constexpr size_t kTables = 4;
    static constexpr const char* kTableNames[kTables] = {"overrides", "aliases", "types", "zips_files"};

    std::vector<CSource> m_sources;
    CExtensionTypes m_extensionTypes;
    bool m_bZipMembers = true;
    sql_database* m_pDatabase = nullptr;
    uint64_t m_nSerials[kTables] = {};
    bool m_bValid = false;
};

COverrideWalkInputs& OverrideWalkInputs()
{
    static COverrideWalkInputs s_inputs;
    return s_inputs;
}

// Registers one loose file of an override folder.
void RegisterFolderFile(const COverrideRow& row, const char* pszFile, CExtensionTypes& extensionTypes,
                        COverrideWalk& walk)
{
    COverrideWalkMemo& memo = OverrideWalkMemo();
    const char* pszDot = strrchr(pszFile, '.');
    if (pszDot == nullptr)
        return;
    const size_t nTitle = size_t(pszDot - pszFile);
    const std::vector<int32_t>& types = extensionTypes.Of(pszDot + 1);
    for (int32_t nType : types) {
        OverrideKey(pszFile, nTitle, nType, walk.m_strKey);
        // Rows that the last walk left with this folder, untouched since
        // and not moved by an earlier folder of this walk, need nothing.
        if (!walk.Meet(memo, row.m_nId)) {
            walk.m_strTitle.assign(pszFile, nTitle);
            RegisterOverrideRows(walk.m_strTitle.c_str(), nType, row.m_nId, -1);
        }
    }
}

// Registers the loose files of an override folder.
void RegisterFolderOverrides(const COverrideRow& row, const CString& strFolder, const char* pszName,
                             const char* pszExt, CExtensionTypes& extensionTypes, CPathLookupMemo& pathMemo,
                             COverrideFolderWalk& folders, COverrideWalk& walk)
{
    // Names kept from an earlier walk while the folder's times say they
    // hold: one question to the disk in place of reading the folder again.
    if (folders.ListFiles(strFolder, pszName, pszExt, walk.m_names)) {
        for (const std::string& strFile : walk.m_names)
            RegisterFolderFile(row, strFile.c_str(), extensionTypes, walk);
        return;
    }
    // A full walk asks nothing of a folder's entries but their names, which
    // a listing of names gives without keeping a record per entry.
    if (strcmp(pszName, "*") == 0 && strcmp(pszExt, "*") == 0) {
        if (ListFolderFileNames(strFolder, pathMemo, walk.m_names)) {
            for (const std::string& strFile : walk.m_names)
                RegisterFolderFile(row, strFile.c_str(), extensionTypes, walk);
        }
        return;
    }
    // Joined rather than formatted: a walk builds one pattern per folder.
    CString strPattern = strFolder;
    strPattern += '/';
    strPattern += pszName;
    strPattern += '.';
    strPattern += pszExt;
    CFileFind finder;
    bool bMore = finder.FindFile(strPattern, pathMemo);
    while (bMore) {
        bMore = finder.FindNextFile();
        if (!IsFileEntry(finder))
            continue;
        const CString strFile = finder.GetFileName();
        RegisterFolderFile(row, strFile, extensionTypes, walk);
    }
}

} // namespace

const char* GetLanguage()
{
    return g_szLanguage;
}

bool IsLocaleName(const char* pszLocale)
{
    if (pszLocale == nullptr || pszLocale[0] == '\0')
        return false;
    size_t nLength = 0;
    for (const char* p = pszLocale; *p != '\0'; ++p, ++nLength) {
        char ch = *p;
        bool bAllowed = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                        ch == '_' || ch == '-';
        if (!bAllowed || nLength + 1 >= sizeof g_szLanguage)
            return false;
    }
    return true;
}

// ---- Path aliases and files ----

namespace {

// The folders of the aliases asked after, as the aliases table gave them:
// nearly every file the program opens names one of two aliases, so the
// table is asked once per alias until it changes (its serial tells) or the
// database is another one. Aliases compare as the table's search compares
// them, without regard to ASCII case.
class CAliasPathMemo {
public:
    // The alias's folder; null when the table has no such alias.
    const char* Folder(const char* pszAlias, size_t nLength)
    {
        const uint64_t nSerial = sql_tableserial(g_pDatabase, "aliases");
        if (m_pDatabase != g_pDatabase || m_nSerial != nSerial || nSerial == 0) {
            m_known.clear();
            m_pDatabase = g_pDatabase;
            m_nSerial = nSerial;
        }
        for (const CKnown& known : m_known) {
            if (known.m_strAlias.size() == nLength && SameAliasName(known.m_strAlias.c_str(), pszAlias, nLength))
                return known.m_bFound ? known.m_strFolder.c_str() : nullptr;
        }
        CKnown known{std::string(pszAlias, nLength), false, std::string()};
        if (ResQuery("SELECT path FROM aliases SEARCH name substr($1,0,?2);", pszAlias, int32_t(nLength))) {
            known.m_bFound = true;
            known.m_strFolder = ResColumnText(0);
            ResEndQuery();
        }
        // A table that is missing has no serial: ask it again next time.
        if (nSerial == 0)
            return nullptr;
        m_known.push_back(std::move(known));
        return m_known.back().m_bFound ? m_known.back().m_strFolder.c_str() : nullptr;
    }

private:
    // ASCII letters folded, as the table's search folds them.
    static bool SameAliasName(const char* a, const char* b, size_t nLength)
    {
        for (size_t i = 0; i < nLength; i++) {
            const char ca = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
            const char cb = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] - 'A' + 'a') : b[i];
            if (ca != cb)
                return false;
        }
        return true;
    }

    struct CKnown {
        std::string m_strAlias;
        bool m_bFound;
        std::string m_strFolder;
    };
    std::vector<CKnown> m_known;
    sql_database* m_pDatabase = nullptr;
    uint64_t m_nSerial = 0;
};

}  // namespace

const char* ResolveAliasPath(const char* pszPath)
{
    if (pszPath == nullptr)
        return "";
    const char* pszColon = strchr(pszPath, ':');
    if (pszColon == nullptr)
        return pszPath;
    static CAliasPathMemo s_aliases;
    const char* pszFolder = s_aliases.Folder(pszPath, size_t(pszColon - pszPath));
    if (pszFolder == nullptr)
        return pszPath;
    const char* pszResolved = sql_sprintf("%s%s", pszFolder, pszColon + 1);
    return pszResolved != nullptr ? pszResolved : pszPath;
}

bool FileExistsAlias(const char* pszPattern)
{
    CFileFind finder;
    bool bMore = finder.FindFile(ResolveAliasPath(pszPattern));
    while (bMore) {
        bMore = finder.FindNextFile();
        if (IsFileEntry(finder))
            return true;
    }
    return false;
}

bool CreateFolders(const char* pszPath)
{
    const char* pszColon = pszPath != nullptr ? strchr(pszPath, ':') : nullptr;
    if (pszColon == nullptr)
        return true;
    const char* pszResolved = ResolveAliasPath(pszPath);
    if (pszResolved == pszPath)
        return true;  // no such alias
    std::string strFull = std::string(pszResolved) + "/";
    size_t nAliasFolder = strFull.size() - 1 - strlen(pszColon + 1);
    for (size_t i = nAliasFolder + 1; i < strFull.size(); ++i) {
        if (strFull[i] != '/' && strFull[i] != '\\')
            continue;
        CNativePath folder(strFull.substr(0, i).c_str());
        // Only a missing parent is a failure; an existing folder is fine.
        if (mkdir(folder, 0777) != 0 && errno == ENOENT)
            return false;
    }
    return true;
}

bool DeleteFileAlias(const char* pszPath)
{
    CNativePath native(ResolveAliasPath(pszPath));
    struct stat st;
    if (stat(native, &st) == 0 && (st.st_mode & S_IWUSR) == 0)
        chmod(native, st.st_mode | S_IWUSR);
    return unlink(native) == 0 || errno == ENOENT;
}

bool DeleteFolderContents(const char* pszPath)
{
    CString strFolder = ResolveAliasPath(pszPath);
    CFileFind finder;
    bool bMore = finder.FindFile(sql_sprintf("%s/*.*", static_cast<const char*>(strFolder)));
    while (bMore) {
        bMore = finder.FindNextFile();
        if (IsFileEntry(finder) && !DeleteFileAlias(finder.GetFilePath()))
            return false;
    }
    finder.Close();
    CNativePath native(strFolder);
    return rmdir(native) == 0 || errno == ENOENT;
}

// ---- Start-up ----

bool InitResourceManager()
{
    g_archiveFiles.RemoveAll();
    ResetBifArchives();
    sql_exec(g_pDatabase, kSchema);
    InsertTypes();
    InsertAliases();
    InsertLanguages();
    ChooseLanguage();
    for (const auto& [pszLocale, pszFont] : kLocaleFonts)
        SetOptionDefault("Fonts", pszLocale, pszFont);
    sql_execf(g_pDatabase, kFixedOverrides, g_szLanguage, GetMoviesFolder());
    InsertUserOverrides();
    OpenZipArchives();
    LoadKeyFile("install:/mesoth.key");
    RescanOverrides("*", "*");
    return true;
}

void IndexKeyResource(const uint8_t* pName, uint16_t nType, uint32_t nLocator)
{
    char szName[9];
    CResRef::ToText(pName, szName);
    ResExec("INSERT INTO resources( name, type, nID, override_id, zip_id ) VALUES( $1, ?2, ?3, -1, -1 );",
            static_cast<const char*>(szName), int32_t(nType), int32_t(nLocator));
}

// ---- The override walk ----

void RescanOverrides(const char* pszName, const char* pszExt)
{
    COverrideWalkInputs& inputs = OverrideWalkInputs();
    inputs.Refresh();
    // Most override folders sit under the same two parents, and most do not
    // exist: each parent is read once per walk, not once per folder. The
    // walk itself changes no folder, so the answers hold until it ends.
    CPathLookupMemo pathMemo;
    COverrideFolderWalk folders;
    COverrideWalkMemo& memo = OverrideWalkMemo();
    COverrideWalk walk;
    walk.m_nWalk = memo.BeginWalk();
    walk.m_bTrusted = memo.InStep();
    for (const COverrideWalkInputs::CSource& source : inputs.Sources()) {
        if (source.m_bInstall && inputs.HasZipMembers())
            RegisterZipOverrides(source.m_row, pszName, pszExt, walk);
        RegisterFolderOverrides(source.m_row, source.m_strFolder, pszName, pszExt, inputs.ExtensionTypes(), pathMemo,
                                folders, walk);
    }
    // Every name and type the walk met now has all its rows with the source
    // that registered it last. What it did not meet is still as the memory
    // says only when the memory was in step when the walk began.
    if (!walk.m_bTrusted)
        memo.KeepOnlyWalk(walk.m_nWalk);
    memo.Step();
}

bool BeginIndexWrite()
{
    return OverrideWalkMemo().InStep();
}

void EndIndexWrite(bool bBegun, const char* pszName, int32_t nType)
{
    COverrideWalkMemo& memo = OverrideWalkMemo();
    if (!bBegun) {
        memo.Drop();
        return;
    }
    if (pszName != nullptr) {
        std::string strKey;
        OverrideKey(pszName, strlen(pszName), nType, strKey);
        memo.Forget(strKey);
    }
    memo.Step();
}

void RegisterOverrideFile(const char* pszName, int32_t nType, int32_t nOverride, int32_t nZip)
{
    const bool bBegun = BeginIndexWrite();
    RegisterOverrideRows(pszName, nType, nOverride, nZip);
    EndIndexWrite(bBegun, pszName, nType);
}

namespace {

void RegisterOverrideRows(const char* pszName, int32_t nType, int32_t nOverride, int32_t nZip)
{
    struct CRow {
        int32_t m_nId;
        int32_t m_hRes;
        int32_t m_nOverride;
        int32_t m_nZip;
    };
    std::vector<CRow> rows;
    if (ResQuery("SELECT id, pRes, override_id, zip_id FROM resources SEARCH name $1 WHERE type == ?2;", pszName,
                 nType)) {
        do
            rows.push_back({ResColumnInt(0), ResColumnInt(1), ResColumnInt(2), ResColumnInt(3)});
        while (ResNextRow());
    }
    for (const CRow& row : rows) {
        // A loaded object from another source must read its new bytes.
        if (row.m_nOverride != nOverride && row.m_hRes != 0 && g_pfnReleaseResource != nullptr)
            g_pfnReleaseResource(row.m_hRes);
        // A walk meets most files where the last walk left them: a row that
        // already names this source needs no write.
        if (row.m_nOverride != nOverride || row.m_nZip != nZip)
            ResExec("UPDATE resources SET override_id=?2, zip_id=?3 SEARCH id ?1;", row.m_nId, nOverride, nZip);
    }
    // A row made here has no key entry: locator -1 keeps the loader away from
    // the key archives (0 would name the first archive's first file).
    if (rows.empty())
        ResExec("INSERT INTO resources( name,type,nID,override_id,zip_id ) VALUES($,?,-1,?,?);", pszName, nType,
                nOverride, nZip);
}

} // namespace

void ReleaseOverrideResources(int32_t nOverride)
{
    std::vector<int32_t> handles;
    if (ResQuery("SELECT pRes FROM resources SEARCH override_id ?1;", nOverride)) {
        do
            handles.push_back(ResColumnInt(0));
        while (ResNextRow());
    }
    for (int32_t hRes : handles) {
        if (hRes != 0 && g_pfnReleaseResource != nullptr)
            g_pfnReleaseResource(hRes);
    }
    // Set 0 holds no name the walk remembers: every move into it forgets its
    // name, and a full walk moves the set's rows of every file it meets. Any
    // other set may hold remembered names.
    const bool bBegun = nOverride == 0 && BeginIndexWrite();
    ResExec("UPDATE resources SET override_id=-1 SEARCH override_id ?1;", nOverride);
    EndIndexWrite(bBegun, nullptr, 0);
    RescanOverrides("*", "*");
}

// ---- Lookups ----

int32_t GetResLocator(const CResRef& resRef, int32_t nType)
{
    CString strName = resRef.GetResRefStr();
    int32_t nLocator = -1;
    if (ResQuery("SELECT nID FROM resources SEARCH name $1 WHERE type = ?2;", static_cast<const char*>(strName),
                 nType)) {
        do
            nLocator = ResColumnInt(0);
        while (ResNextRow());
    }
    return nLocator;
}

CStringList* GetResRefsOfType(int32_t nType)
{
    CStringList* pList = new CStringList(10);
    if (ResQuery("SELECT name FROM resources SEARCH type ?1;", nType)) {
        do
            pList->AddTail(ResColumnText(0));
        while (ResNextRow());
    }
    return pList;
}

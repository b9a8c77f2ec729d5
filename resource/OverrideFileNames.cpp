// The names of the override folders, read once and kept while the folders'
// times say they hold.

#include "resource/OverrideFileNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/FileFind.h"
#include "foundation/NativePath.h"

namespace {

// A folder's times move with each entry made, removed or renamed in it, but
// only by the ticks of its file system's clock: a change within the tick the
// folder last changed in leaves them as they were. Names are kept only from
// a folder that last changed longer ago than a tick can last: a fraction of
// a second where both times carry parts of a second, two seconds where
// either comes in whole seconds.
constexpr int64_t kOverrideNamesSettleFineNs = 100 * 1000 * 1000;
constexpr int64_t kOverrideNamesSettleCoarseNs = int64_t(2) * 1000 * 1000 * 1000;

} // namespace

struct SOverrideFolderNames {
    dev_t nDevice = 0;
    ino_t nInode = 0;
    timespec modified = {};
    timespec changed = {};
    std::unordered_set<std::string> exact;                // the names as the folder holds them
    std::unordered_map<std::string, std::string> folded;  // ASCII lower case -> the first such name
    // Every entry but folders, in the order a search of the folder serves
    // them (ASCII case folded, then byte order).
    std::vector<std::string> files;
    // Every entry's type came with the listing. A link's type is that of
    // what it leads to, which can change while the folder's times stand:
    // the files of a folder with links are never taken from kept names.
    bool bTyped = true;
};

namespace {

using COverrideNamesPtr = std::shared_ptr<const SOverrideFolderNames>;

// Shared, so that a walk holding a folder's names keeps them whole even when
// a later lookup replaces them here.
std::unordered_map<std::string, COverrideNamesPtr>& OverrideFolderNames()
{
    static std::unordered_map<std::string, COverrideNamesPtr> s_folders;
    return s_folders;
}

bool SameOverrideTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameOverrideFolder(const SOverrideFolderNames& names, const struct stat& st)
{
    return names.nDevice == st.st_dev && names.nInode == st.st_ino && SameOverrideTime(names.modified, st.st_mtim) &&
           SameOverrideTime(names.changed, st.st_ctim);
}

int64_t OverrideTimeNs(const timespec& t)
{
    return int64_t(t.tv_sec) * 1000 * 1000 * 1000 + t.tv_nsec;
}

bool OverrideFolderSettled(const struct stat& st)
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const bool bCoarse = st.st_mtim.tv_nsec == 0 || st.st_ctim.tv_nsec == 0;
    const int64_t nSettle = bCoarse ? kOverrideNamesSettleCoarseNs : kOverrideNamesSettleFineNs;
    const int64_t nLast = std::max(OverrideTimeNs(st.st_mtim), OverrideTimeNs(st.st_ctim));
    return OverrideTimeNs(now) - nLast >= nSettle;
}

// "/a/b" with no empty, "." or ".." part, no separator at the end, and
// plain ASCII: the form whose full name and case-blind lookup are the folder
// part as written and a search of that folder alone.
bool IsPlainOverridePath(const char* psz)
{
    if (psz[0] != '/')
        return false;
    for (const char* p = psz; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x80 || c == '\\')
            return false;
        if (c == '/') {
            const char* pNext = p + 1;
            if (*pNext == '\0' || *pNext == '/')
                return false;
            if (pNext[0] == '.' && (pNext[1] == '\0' || pNext[1] == '/'))
                return false;
            if (pNext[0] == '.' && pNext[1] == '.' && (pNext[2] == '\0' || pNext[2] == '/'))
                return false;
        }
    }
    return true;
}

std::string FoldOverrideName(const char* psz)
{
    std::string folded(psz);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    }
    return folded;
}

// Reads the folder's names into names; false when it cannot be read. An
// entry the listing leaves untyped is asked after, as a search asks.
bool ReadOverrideFolderEntries(const std::string& folder, SOverrideFolderNames& names)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return false;
    names = SOverrideFolderNames();
    while (const dirent* ent = readdir(dir)) {
        names.exact.emplace(ent->d_name);
        auto [it, bNew] = names.folded.try_emplace(FoldOverrideName(ent->d_name), ent->d_name);
        if (!bNew && it->second > ent->d_name)
            it->second = ent->d_name;
        bool bFolder = ent->d_type == DT_DIR;
        if (ent->d_type != DT_DIR && ent->d_type != DT_REG) {
            names.bTyped = false;
            struct stat st;
            bFolder = fstatat(dirfd(dir), ent->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (!bFolder)
            names.files.emplace_back(ent->d_name);
    }
    closedir(dir);
    std::sort(names.files.begin(), names.files.end(), [](const std::string& a, const std::string& b) {
        return LessFileNameNoCase(a.c_str(), b.c_str());
    });
    return true;
}

// Reads the folder's names into names to be kept; false when it cannot be
// read or changed while it was read.
bool ReadOverrideFolderNames(const std::string& folder, const struct stat& st, SOverrideFolderNames& names)
{
    if (!ReadOverrideFolderEntries(folder, names))
        return false;
    struct stat after;
    if (stat(folder.c_str(), &after) != 0 || after.st_dev != st.st_dev || after.st_ino != st.st_ino ||
        !SameOverrideTime(after.st_mtim, st.st_mtim) || !SameOverrideTime(after.st_ctim, st.st_ctim))
        return false;
    names.nDevice = st.st_dev;
    names.nInode = st.st_ino;
    names.modified = st.st_mtim;
    names.changed = st.st_ctim;
    return true;
}

// The kept names of the folder st describes, read and kept now when there
// are none or they no longer hold; null when the folder cannot be read or
// changed too recently to keep.
COverrideNamesPtr KeptOverrideFolderNames(const std::string& folder, const struct stat& st)
{
    auto& folders = OverrideFolderNames();
    auto it = folders.find(folder);
    if (it != folders.end()) {
        if (SameOverrideFolder(*it->second, st))
            return it->second;
        folders.erase(it);
    }
    auto pNames = std::make_shared<SOverrideFolderNames>();
    if (!OverrideFolderSettled(st) || !ReadOverrideFolderNames(folder, st, *pNames))
        return nullptr;
    folders.emplace(folder, pNames);
    return pNames;
}

// The path of the entry a case-blind lookup of pszName in the folder finds:
// the name as written when the folder holds it so, else the first by byte
// order of those equal to it without regard to case. Empty when none.
std::string ListedOverridePath(const std::string& folder, const SOverrideFolderNames& names, const char* pszName)
{
    if (names.exact.count(pszName) != 0)
        return folder + "/" + pszName;
    auto found = names.folded.find(FoldOverrideName(pszName));
    return found != names.folded.end() ? folder + "/" + found->second : std::string();
}

} // namespace

bool FindListedOverrideFile(const CString& strPath, CString& strNative)
{
    const char* pszPath = strPath;
    if (!IsPlainOverridePath(pszPath))
        return false;
    const char* pszSlash = strrchr(pszPath, '/');
    if (pszSlash == pszPath)
        return false;
    const std::string folder(pszPath, size_t(pszSlash - pszPath));
    const char* pszName = pszSlash + 1;
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        OverrideFolderNames().erase(folder);
        return false;
    }
    const COverrideNamesPtr pNames = KeptOverrideFolderNames(folder, st);
    if (pNames == nullptr)
        return false;
    const std::string strFound = ListedOverridePath(folder, *pNames, pszName);
    if (strFound.empty())
        return false;
    strNative = CString(strFound.c_str());
    return true;
}

bool COverrideFolderWalk::ListFiles(const char* pszFolder, const char* pszName, const char* pszExt,
                                    std::vector<std::string>& names)
{
    if (pszFolder == nullptr || pszName == nullptr || pszExt == nullptr || !IsPlainOverridePath(pszFolder))
        return false;
    // The mask must stay the last part of the pattern as a search reads it:
    // no separator, nothing a full path folds away, plain ASCII.
    std::string strMask = pszName;
    strMask += '.';
    strMask += pszExt;
    if (pszName[0] == '\0')
        return false;
    for (char c : strMask) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    const CFolder& folder = Resolve(pszFolder);
    if (folder.m_eState == kUnknown || (folder.m_eState == kListed && !folder.m_pNames->bTyped))
        return false;
    names.clear();
    if (folder.m_eState == kMissing)
        return true;
    const std::vector<std::string>& files = folder.m_pNames->files;
    if (strcmp(pszName, "*") == 0 && strcmp(pszExt, "*") == 0) {
        names = files;
        return true;
    }
    // A mask of plain characters that does not end in a dot takes just the
    // names equal to it without regard to case: no mask to translate and
    // match per file.
    static constexpr char kMaskControls[] = "*?\x01\x02\x03";
    const bool bPlain = strMask.find_first_of(kMaskControls, 0, sizeof kMaskControls - 1) == std::string::npos &&
                        strMask.back() != '.';
    for (const std::string& strFile : files) {
        if (bPlain ? NamesEqualNoCase(strFile.c_str(), strMask.c_str()) : MatchesFileMask(strMask.c_str(), strFile.c_str()))
            names.push_back(strFile);
    }
    return true;
}

const COverrideFolderWalk::CFolder& COverrideFolderWalk::Resolve(const std::string& strPath)
{
    auto found = m_folders.find(strPath);
    if (found != m_folders.end())
        return found->second;
    CFolder folder = Lookup(strPath);
    // Entries stay put while others are added.
    return m_folders.emplace(strPath, std::move(folder)).first->second;
}

// A path as written when it is there; else its parent found the same way,
// and the name looked up in the parent's kept names as a case-blind lookup
// finds it. A parent this walk has found already answers for its entries
// without a question to the disk, and nothing lies under a folder that is
// missing.
COverrideFolderWalk::CFolder COverrideFolderWalk::Lookup(const std::string& strPath)
{
    const size_t nSlash = strPath.rfind('/');
    if (nSlash == 0 || nSlash == std::string::npos)
        return CFolder();
    const std::string strParent = strPath.substr(0, nSlash);
    struct stat st;
    // Under a folder whose names this walk or an earlier one read, the path
    // is found from the top down: one question for that folder answers for
    // every path below it that is missing.
    const bool bAsk = !HasNamedAncestor(strPath);
    if (bAsk) {
        if (stat(strPath.c_str(), &st) == 0)
            return FolderAt(strPath, st);
        if (errno != ENOENT && errno != ENOTDIR)
            return CFolder();
    }
    const CFolder& parent = Resolve(strParent);
    CFolder folder;
    if (parent.m_eState != kListed) {
        // A parent that could not be told leaves the path to be asked
        // after as it stands.
        if (parent.m_eState == kMissing)
            folder.m_eState = kMissing;
        else if (!bAsk && stat(strPath.c_str(), &st) == 0)
            folder = FolderAt(strPath, st);
        return folder;
    }
    const std::string strFound = ListedOverridePath(parent.m_strNative, *parent.m_pNames, strPath.c_str() + nSlash + 1);
    if (strFound.empty())
        folder.m_eState = kMissing;
    else if (stat(strFound.c_str(), &st) == 0)
        folder = FolderAt(strFound, st);
    // Else the entry is listed yet cannot be asked after (a link that leads
    // nowhere): left to the search.
    return folder;
}

bool COverrideFolderWalk::HasNamedAncestor(const std::string& strPath) const
{
    const auto& kept = OverrideFolderNames();
    std::string strAncestor;
    for (size_t nSlash = strPath.rfind('/'); nSlash != std::string::npos && nSlash > 0;
         nSlash = strPath.rfind('/', nSlash - 1)) {
        strAncestor.assign(strPath, 0, nSlash);
        if (m_folders.count(strAncestor) != 0 || kept.count(strAncestor) != 0)
            return true;
    }
    return false;
}

// The folder at a path found on the disk: its kept names, or missing when it
// is no folder.
COverrideFolderWalk::CFolder COverrideFolderWalk::FolderAt(const std::string& strNative, const struct stat& st)
{
    CFolder folder;
    if (!S_ISDIR(st.st_mode)) {
        folder.m_eState = kMissing;
        return folder;
    }
    folder.m_pNames = KeptOverrideFolderNames(strNative, st);
    if (folder.m_pNames != nullptr) {
        folder.m_eState = kListed;
        folder.m_strNative = strNative;
    }
    return folder;
}

CFolderFileNames::CFolderFileNames(const char* pszNativeFolder)
    : m_strFolder(pszNativeFolder != nullptr ? pszNativeFolder : "")
{
    struct stat st;
    if (m_strFolder.empty() || stat(m_strFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    if (IsPlainOverridePath(m_strFolder.c_str())) {
        COverrideNamesPtr pKept = KeptOverrideFolderNames(m_strFolder, st);
        if (pKept != nullptr && pKept->bTyped) {
            m_pNames = std::move(pKept);
            return;
        }
    }
    auto pNames = std::make_shared<SOverrideFolderNames>();
    if (ReadOverrideFolderEntries(m_strFolder, *pNames))
        m_pNames = std::move(pNames);
}

CFolderFileNames::~CFolderFileNames() = default;

bool CFolderFileNames::FindFile(const char* pszName, CString& strNative) const
{
    if (m_pNames == nullptr || pszName == nullptr)
        return false;
    const std::vector<std::string>& files = m_pNames->files;
    if (std::none_of(files.begin(), files.end(),
                     [&](const std::string& strFile) { return NamesEqualNoCase(strFile.c_str(), pszName); }))
        return false;
    strNative = CString(ListedOverridePath(m_strFolder, *m_pNames, pszName).c_str());
    return true;
}

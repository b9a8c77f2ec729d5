// The names of the override folders, read once and kept while the folders'
// times say they hold.

#include "resource/OverrideFileNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// A folder's times move with each entry made, removed or renamed in it, but
// only by the ticks of its file system's clock: a change within the tick the
// folder last changed in leaves them as they were. Names are kept only from
// a folder that last changed longer ago than a tick can last: a fraction of
// a second where both times carry parts of a second, two seconds where
// either comes in whole seconds.
constexpr int64_t kOverrideNamesSettleFineNs = 100 * 1000 * 1000;
constexpr int64_t kOverrideNamesSettleCoarseNs = int64_t(2) * 1000 * 1000 * 1000;

struct SOverrideFolderNames {
    dev_t nDevice = 0;
    ino_t nInode = 0;
    timespec modified = {};
    timespec changed = {};
    std::unordered_set<std::string> exact;                // the names as the folder holds them
    std::unordered_map<std::string, std::string> folded;  // ASCII lower case -> the first such name
};

std::unordered_map<std::string, SOverrideFolderNames>& OverrideFolderNames()
{
    static std::unordered_map<std::string, SOverrideFolderNames> s_folders;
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

// Reads the folder's names into names; false when it cannot be read or
// changed while it was read.
bool ReadOverrideFolderNames(const std::string& folder, const struct stat& st, SOverrideFolderNames& names)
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
    }
    closedir(dir);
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
    auto& folders = OverrideFolderNames();
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        folders.erase(folder);
        return false;
    }
    auto it = folders.find(folder);
    if (it == folders.end() || !SameOverrideFolder(it->second, st)) {
        if (it != folders.end())
            folders.erase(it);
        SOverrideFolderNames names;
        if (!OverrideFolderSettled(st) || !ReadOverrideFolderNames(folder, st, names))
            return false;
        it = folders.emplace(folder, std::move(names)).first;
    }
    const SOverrideFolderNames& names = it->second;
    if (names.exact.count(pszName) != 0) {
        strNative = strPath;
        return true;
    }
    auto found = names.folded.find(FoldOverrideName(pszName));
    if (found == names.folded.end())
        return false;
    strNative = CString(folder.c_str()) + "/" + found->second.c_str();
    return true;
}

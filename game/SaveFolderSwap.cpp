#include "game/SaveFolderSwap.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "foundation/NativePath.h"
#include "resource/ResourceIndex.h"

namespace {

constexpr char kStagingSuffix[] = ".new";
constexpr char kOldSuffix[] = ".old";

// The root and the name of a save folder, split at its last separator.
bool SplitFolder(const char* pszFolder, CString& strRoot, CString& strName)
{
    const char* pszSlash = strrchr(pszFolder, '/');
    if (pszSlash == nullptr || pszSlash[1] == '\0')
        return false;
    strRoot = CString(pszFolder, int(pszSlash - pszFolder));
    strName = pszSlash + 1;
    return true;
}

// "<root>/.<name><suffix>" as a path for system calls. Only the root is
// looked up without regard to case: the sibling's name is ours and written
// as it stands, and looking up a folder that does not exist would list
// every folder on its way.
CString Sibling(const char* pszFolder, const char* pszSuffix)
{
    CString strRoot, strName;
    if (!SplitFolder(pszFolder, strRoot, strName))
        return CString();
    return CNativePath(ResolveAliasPath(strRoot)).GetPath() + "/." + strName + pszSuffix;
}

CNativePath Native(const char* pszFolder)
{
    return CNativePath(ResolveAliasPath(pszFolder));
}

bool Exists(const char* pszNative)
{
    struct stat st;
    return pszNative[0] != '\0' && lstat(pszNative, &st) == 0;
}

// Removes a folder with everything in it; true when nothing is left.
bool RemoveTree(const char* pszNative)
{
    if (!Exists(pszNative))
        return true;
    DIR* pDir = opendir(pszNative);
    if (pDir == nullptr)
        return unlink(pszNative) == 0;
    bool bOk = true;
    while (dirent* pEntry = readdir(pDir)) {
        if (strcmp(pEntry->d_name, ".") == 0 || strcmp(pEntry->d_name, "..") == 0)
            continue;
        // The listing tells files from folders on most file systems; ask
        // the disk only where it does not.
        bool bFolder = pEntry->d_type == DT_DIR;
        if (pEntry->d_type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(dirfd(pDir), pEntry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            bFolder = S_ISDIR(st.st_mode);
        }
        bOk = (bFolder ? RemoveTree(CString(pszNative) + "/" + pEntry->d_name)
                       : unlinkat(dirfd(pDir), pEntry->d_name, 0) == 0) && bOk;
    }
    closedir(pDir);
    return rmdir(pszNative) == 0 && bOk;
}

bool SyncPath(const char* pszNative, int nFlags)
{
    int fd = open(pszNative, nFlags | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool bOk = fsync(fd) == 0;
    return close(fd) == 0 && bOk;
}

// The folder's entries reach the device, so the swap never exposes a save
// whose names are still only in memory. The files themselves need no flush
// here: every writer of a save replaces its file through
// ReplaceFileContents, whose bytes the save has flushed before it commits
// (CDeferredFileFlushes), and flushing them again would cost a device
// flush each.
bool FlushFolder(const char* pszNative)
{
    return SyncPath(pszNative, O_RDONLY | O_DIRECTORY);
}

void SyncParent(const char* pszNative)
{
    CString strPath = pszNative;
    int n = strPath.ReverseFind('/');
    if (n > 0)
        SyncPath(strPath.Left(n), O_RDONLY | O_DIRECTORY);
}

// The fallback where folders cannot be exchanged: the old folder steps
// aside first, and comes back when the second rename fails.
bool SwapByTwoRenames(const char* pszFolder, const CNativePath& folder, const CString& staging)
{
    CString old = Sibling(pszFolder, kOldSuffix);
    RemoveTree(old);
    if (rename(folder, old) != 0)
        return false;
    if (rename(staging, folder) != 0) {
        rename(old, folder);
        return false;
    }
    SyncParent(folder);
    RemoveTree(old);
    return true;
}

}  // namespace

CString GetSaveStagingFolder(const char* pszFolder)
{
    CString strRoot, strName;
    if (!SplitFolder(pszFolder, strRoot, strName))
        return CString();
    return strRoot + "/." + strName + kStagingSuffix;
}

bool BeginSaveFolder(const char* pszFolder)
{
    CString strStaging = GetSaveStagingFolder(pszFolder);
    if (strStaging.IsEmpty())
        return false;
    CString staging = Sibling(pszFolder, kStagingSuffix);
    RemoveTree(staging);
    // The sibling's name is ours and its root already resolved: one mkdir
    // makes it, unless the root itself is still missing.
    if (staging.IsEmpty() || mkdir(staging, 0777) != 0)
        CreateFolders(strStaging);
    struct stat st;
    return stat(staging, &st) == 0 && S_ISDIR(st.st_mode);
}

bool CommitSaveFolder(const char* pszFolder)
{
    CString staging = Sibling(pszFolder, kStagingSuffix);
    CNativePath folder = Native(pszFolder);
    if (!FlushFolder(staging)) {
        SDL_Log("Save %s: the new folder could not be flushed (%s)", pszFolder, strerror(errno));
        return false;
    }
    // Each branch flushes the root once the new folder has its name: from
    // then on a crash finds the new save. Removing the old one afterwards
    // needs no flush of its own; the next listing cleans up what a crash
    // left of it.
    bool bOk;
    if (!Exists(folder)) {
        bOk = rename(staging, folder) == 0;
        if (bOk)
            SyncParent(folder);
    } else if (renameat2(AT_FDCWD, staging, AT_FDCWD, folder, RENAME_EXCHANGE) == 0) {
        SyncParent(folder);
        RemoveTree(staging);  // now the old save
        bOk = true;
    } else {
        bOk = (errno == EINVAL || errno == ENOSYS) && SwapByTwoRenames(pszFolder, folder, staging);
    }
    if (!bOk) {
        SDL_Log("Save %s: the new save could not replace the old one (%s)", pszFolder, strerror(errno));
        return false;
    }
    return true;
}

void AbandonSaveFolder(const char* pszFolder)
{
    RemoveTree(Sibling(pszFolder, kStagingSuffix));
}

void RecoverSaveFolder(const char* pszFolder)
{
    CNativePath folder = Native(pszFolder);
    CString old = Sibling(pszFolder, kOldSuffix);
    if (!Exists(folder) && Exists(old)) {
        if (rename(old, folder) == 0)
            SDL_Log("Save %s: an interrupted save was undone", pszFolder);
    }
    RemoveTree(Sibling(pszFolder, kStagingSuffix));
    RemoveTree(old);
}

void RecoverSaveRoot(const char* pszRoot)
{
    CNativePath root = Native(pszRoot);
    DIR* pDir = opendir(root);
    if (pDir == nullptr)
        return;
    std::vector<CString> names;
    while (dirent* pEntry = readdir(pDir)) {
        size_t n = strlen(pEntry->d_name);
        if (pEntry->d_name[0] != '.' || n <= 5)
            continue;
        const char* pszSuffix = pEntry->d_name + n - 4;
        if (strcmp(pszSuffix, kStagingSuffix) == 0 || strcmp(pszSuffix, kOldSuffix) == 0)
            names.push_back(CString(pEntry->d_name + 1, int(n - 5)));
    }
    closedir(pDir);
    for (const CString& strName : names)
        RecoverSaveFolder(CString(pszRoot) + "/" + strName);
}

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

bool Exists(const char* pszNative)
{
    struct stat st;
    return pszNative[0] != '\0' && lstat(pszNative, &st) == 0;
}

// Removes a folder with everything in it; true when nothing is left. The
// folder is opened without following a link: a sibling that is a link is
// removed as the link, never by emptying the folder it points to.
bool RemoveTree(const char* pszNative)
{
    if (pszNative[0] == '\0')
        return true;
    int fd = open(pszNative, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || unlink(pszNative) == 0;
    DIR* pDir = fdopendir(fd);
    if (pDir == nullptr) {
        close(fd);
        return false;
    }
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
bool SwapByTwoRenames(const CSaveFolderPaths& paths)
{
    const char* pszFolder = paths.m_strNative;
    RemoveTree(paths.m_strOld);
    if (rename(pszFolder, paths.m_strOld) != 0)
        return false;
    if (rename(paths.m_strStaging, pszFolder) != 0) {
        rename(paths.m_strOld, pszFolder);
        return false;
    }
    SyncParent(pszFolder);
    RemoveTree(paths.m_strOld);
    return true;
}

}  // namespace

CSaveFolderPaths::CSaveFolderPaths(const char* pszFolder) : m_strFolder(pszFolder)
{
    CString strRoot, strName;
    if (!SplitFolder(pszFolder, strRoot, strName)) {
        m_strNative = CNativePath(ResolveAliasPath(pszFolder)).GetPath();
        return;
    }
    // The root is looked up without regard to case once; the folder is then
    // looked up in what was found, as a lookup of the whole path would look
    // it up. The siblings' names are ours and written as they stand: looking
    // up a folder that does not exist would list every folder on its way.
    const CString strNativeRoot = CNativePath(ResolveAliasPath(strRoot)).GetPath();
    if (strNativeRoot.IsEmpty())
        return;  // not a path the disk can be asked about
    m_strNative = CNativePath(strNativeRoot + "/" + strName).GetPath();
    m_strStaging = strNativeRoot + "/." + strName + kStagingSuffix;
    m_strOld = strNativeRoot + "/." + strName + kOldSuffix;
}

CString GetSaveStagingFolder(const char* pszFolder)
{
    CString strRoot, strName;
    if (!SplitFolder(pszFolder, strRoot, strName))
        return CString();
    return strRoot + "/." + strName + kStagingSuffix;
}

bool BeginSaveFolder(CSaveFolderPaths& paths)
{
    paths.m_bFreshStaging = false;
    if (paths.m_strStaging.IsEmpty())
        return false;
    // The root already resolved: one mkdir makes the sibling, unless the
    // root itself is still missing. Mostly nothing is left of an earlier
    // save (RecoverSaveFolder has just removed it): the folder made at once
    // is fresh. Else what is there goes first.
    if (mkdir(paths.m_strStaging, 0777) != 0) {
        RemoveTree(paths.m_strStaging);
        if (mkdir(paths.m_strStaging, 0777) != 0) {
            CreateFolders(GetSaveStagingFolder(paths.m_strFolder));
            struct stat st;
            return stat(paths.m_strStaging, &st) == 0 && S_ISDIR(st.st_mode);
        }
    }
    paths.m_bFreshStaging = true;
    return true;
}

bool BeginSaveFolder(const char* pszFolder)
{
    CSaveFolderPaths paths(pszFolder);
    return BeginSaveFolder(paths);
}

bool CommitSaveFolder(const CSaveFolderPaths& paths)
{
    const char* pszFolder = paths.m_strFolder;
    if (!FlushFolder(paths.m_strStaging)) {
        SDL_Log("Save %s: the new folder could not be flushed (%s)", pszFolder, strerror(errno));
        return false;
    }
    // Each branch flushes the root once the new folder has its name: from
    // then on a crash finds the new save. Removing the old one afterwards
    // needs no flush of its own; the next listing cleans up what a crash
    // left of it. The exchange is tried first, as the folder is there on
    // every save but the first; only when it fails is the folder asked
    // after.
    bool bOk;
    if (renameat2(AT_FDCWD, paths.m_strStaging, AT_FDCWD, paths.m_strNative, RENAME_EXCHANGE) == 0) {
        SyncParent(paths.m_strNative);
        RemoveTree(paths.m_strStaging);  // now the old save
        bOk = true;
    } else if (errno == ENOENT || errno == EINVAL || errno == ENOSYS) {
        const int nError = errno;
        if (!Exists(paths.m_strNative)) {
            bOk = rename(paths.m_strStaging, paths.m_strNative) == 0;
            if (bOk)
                SyncParent(paths.m_strNative);
        } else {
            errno = nError;
            bOk = nError != ENOENT && SwapByTwoRenames(paths);
        }
    } else {
        bOk = false;
    }
    if (!bOk) {
        SDL_Log("Save %s: the new save could not replace the old one (%s)", pszFolder, strerror(errno));
        return false;
    }
    return true;
}

bool CommitSaveFolder(const char* pszFolder)
{
    return CommitSaveFolder(CSaveFolderPaths(pszFolder));
}

void AbandonSaveFolder(const CSaveFolderPaths& paths)
{
    RemoveTree(paths.m_strStaging);
}

void AbandonSaveFolder(const char* pszFolder)
{
    AbandonSaveFolder(CSaveFolderPaths(pszFolder));
}

void RecoverSaveFolder(const CSaveFolderPaths& paths)
{
    // The old sibling is asked after first: it is missing after every save
    // that was not cut off, and then the folder itself needs no question.
    bool bOld = Exists(paths.m_strOld);
    if (bOld && !Exists(paths.m_strNative) && rename(paths.m_strOld, paths.m_strNative) == 0) {
        SDL_Log("Save %s: an interrupted save was undone", static_cast<const char*>(paths.m_strFolder));
        bOld = false;
    }
    RemoveTree(paths.m_strStaging);
    if (bOld)
        RemoveTree(paths.m_strOld);
}

void RecoverSaveFolder(const char* pszFolder)
{
    RecoverSaveFolder(CSaveFolderPaths(pszFolder));
}

void RecoverSaveRoot(const char* pszRoot)
{
    CNativePath root(ResolveAliasPath(pszRoot));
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

#include "foundation/Folders.h"

#include "foundation/FileError.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/NativePath.h"

const char* const g_pszProgramTitle = "Vessaria II";

namespace {

CString FromStd(const std::string& s)
{
    return CString(s.c_str(), static_cast<int>(s.size()));
}

std::string EnvOrEmpty(const char* pszName)
{
    const char* value = getenv(pszName);
    return value ? value : "";
}

std::string UserHome()
{
    std::string home = EnvOrEmpty("HOME");
    if (!home.empty())
        return home;
    struct passwd pw;
    struct passwd* result = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return "";
}

// The XDG_DOCUMENTS_DIR line of user-dirs.dirs: a quoted absolute path or
// one that begins with "$HOME". Empty when the file or the line is missing.
std::string DocumentsFromUserDirs(const std::string& home)
{
    std::string config = EnvOrEmpty("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/')
        config = home + "/.config";
    FILE* f = fopen((config + "/user-dirs.dirs").c_str(), "r");
    if (!f)
        return "";
    std::string found;
    char line[4096];
    while (fgets(line, sizeof line, f)) {
        std::string text = line;
        size_t start = text.find_first_not_of(" \t");
        if (start == std::string::npos || text.compare(start, 18, "XDG_DOCUMENTS_DIR=") != 0)
            continue;
        size_t open = text.find('"', start + 18);
        size_t close = open == std::string::npos ? open : text.find('"', open + 1);
        if (close == std::string::npos)
            continue;
        std::string value = text.substr(open + 1, close - open - 1);
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        if (!value.empty() && value[0] == '/')
            found = value;
    }
    fclose(f);
    return found;
}

bool IsFolder(const char* pszNative)
{
    struct stat st;
    return stat(pszNative, &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p: every missing folder along the path.
bool MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    return IsFolder(path.c_str());
}

}  // namespace

CString GetCurrentFolder()
{
    char* cwd = getcwd(nullptr, 0);
    if (!cwd)
        return CString();
    CString folder = ToForwardSlashes(cwd);
    free(cwd);
    return folder;
}

CString GetDocumentsFolder()
{
    std::string home = UserHome();
    std::string docs = EnvOrEmpty("XDG_DOCUMENTS_DIR");
    if (docs.empty() || docs[0] != '/') {
        if (home.empty())
            return CString();
        docs = DocumentsFromUserDirs(home);
        if (docs.empty())
            docs = home + "/Documents";
    }
    while (docs.size() > 1 && docs.back() == '/')
        docs.pop_back();
    if (!MakeFolders(docs))
        return CString();
    return FromStd(docs);
}

CString GetHomeFolder()
{
    CString docs = GetDocumentsFolder();
    if (docs.IsEmpty())
        return docs;
    return docs + "/" + g_pszProgramTitle;
}

CString GetProgramPath()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf))
        return CString();
    return CString(buf, static_cast<int>(n));
}

bool ChangeToProgramFolder(const char* pszProgramPath)
{
    CString path = ToForwardSlashes(pszProgramPath);
    int slash = path.ReverseFind('/');
    if (slash < 0)
        return false;
    CString folder = slash == 0 ? CString("/") : path.Left(slash);
    return chdir(CNativePath(folder)) == 0;
}

bool CreateDirectoryUtf8(const char* pszPath)
{
    CNativePath native(pszPath);
    if (mkdir(native, 0777) == 0)
        return true;
    return errno == EEXIST && IsFolder(native);
}

bool RemoveDirectoryUtf8(const char* pszPath)
{
    CNativePath native(pszPath);
    if (rmdir(native) == 0)
        return true;
    // Only a missing parent counts as done; a folder missing from an existing
    // parent is reported, as a caller may have named the wrong one.
    return SystemErrorFromErrno(errno, native) == SYSTEM_ERROR_PATH_NOT_FOUND;
}

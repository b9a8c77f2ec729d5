#include "foundation/NativePath.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

bool EntryExists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry of the folder whose name equals the given one in any ASCII case;
// when several do, the smallest name byte-wise, so the choice is the same on
// every run. Empty when there is none.
std::string FindNoCase(const std::string& folder, const std::string& name)
{
    DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
    if (!dir)
        return std::string();
    std::string best;
    while (const dirent* ent = readdir(dir)) {
        if (NamesEqualNoCase(ent->d_name, name.c_str()) && (best.empty() || best > ent->d_name))
            best = ent->d_name;
    }
    closedir(dir);
    return best;
}

std::vector<std::string> SplitComponents(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string ResolveNoCase(const std::string& path)
{
    if (path.empty() || EntryExists(path))
        return path;
    const bool absolute = path[0] == '/';
    const std::vector<std::string> parts = SplitComponents(path);
    auto prefix = [&](size_t nParts) {
        std::string out = absolute ? "" : ".";
        for (size_t i = 0; i < nParts; ++i)
            out += "/" + parts[i];
        return out;
    };
    // Most misses are a missing or miscased last part under folders that
    // exist as written: find the longest prefix that exists from the end,
    // so each lookup costs a few calls, not one per folder from the root.
    size_t nExisting = parts.empty() ? 0 : parts.size() - 1;
    while (nExisting > 0 && !EntryExists(prefix(nExisting)))
        --nExisting;
    std::string out = prefix(nExisting);
    bool searching = true;
    for (size_t i = nExisting; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string next = out + "/" + part;
        if (searching && part != "." && part != ".." && !EntryExists(next)) {
            std::string found = FindNoCase(out, part);
            if (found.empty())
                searching = false;  // nothing below a missing folder can exist
            else
                next = out + "/" + found;
        }
        out = next;
    }
    // Drop the "./" the walk started from, and keep a trailing separator.
    std::string result = absolute ? out : out.substr(out.size() > 1 ? 2 : 1);
    if (path.back() == '/' && (result.empty() || result.back() != '/'))
        result += '/';
    return result;
}

}  // namespace

bool NamesEqualNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z')
            cb += 'a' - 'A';
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
}

bool IsValidUtf8(const char* psz)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(psz);
    while (*p) {
        unsigned char c = *p++;
        if (c < 0x80)
            continue;
        int extra;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (*p & 0x3F);
        }
        static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
    }
    return true;
}

CString ToForwardSlashes(const char* pszPath)
{
    CString str(pszPath ? pszPath : "");
    str.Replace('\\', '/');
    return str;
}

CString GetFullPathName(const char* pszPath)
{
    if (!pszPath || !*pszPath || !IsValidUtf8(pszPath))
        return CString();
    std::string path = static_cast<const char*>(ToForwardSlashes(pszPath));
    if (path[0] != '/') {
        char* cwd = getcwd(nullptr, 0);
        if (!cwd)
            return CString();
        path = std::string(cwd) + "/" + path;
        free(cwd);
    }
    std::vector<std::string> kept;
    for (const std::string& part : SplitComponents(path)) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (!kept.empty())
                kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    std::string full;
    for (const std::string& part : kept)
        full += "/" + part;
    if (full.empty() || path.back() == '/')
        full += '/';
    return CString(full.c_str(), static_cast<int>(full.size()));
}

CNativePath::CNativePath(const char* pszPath)
{
    if (!pszPath || !IsValidUtf8(pszPath))
        return;
    std::string path = static_cast<const char*>(ToForwardSlashes(pszPath));
    std::string resolved = ResolveNoCase(path);
    m_strPath = CString(resolved.c_str(), static_cast<int>(resolved.size()));
}

#include "foundation/NativePath.h"

#include <dirent.h>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool EntryExists(const std::string& path, CPathLookupMemo* pMemo)
{
    if (pMemo != nullptr)
        return pMemo->Exists(path);
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> ReadFolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
    if (!dir)
        return names;
    while (const dirent* ent = readdir(dir))
        names.emplace_back(ent->d_name);
    closedir(dir);
    return names;
}

// The entry of the folder whose name equals the given one in any ASCII case;
// when several do, the smallest name byte-wise, so the choice is the same on
// every run. Empty when there is none.
std::string FindNoCase(const std::string& folder, const std::string& name, CPathLookupMemo* pMemo)
{
    std::string best;
    auto consider = [&](const char* pszEntry) {
        if (NamesEqualNoCase(pszEntry, name.c_str()) && (best.empty() || best > pszEntry))
            best = pszEntry;
    };
    if (pMemo != nullptr) {
        for (const std::string& entry : pMemo->Listing(folder))
            consider(entry.c_str());
        return best;
    }
    DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
    if (!dir)
        return std::string();
    while (const dirent* ent = readdir(dir))
        consider(ent->d_name);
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

// True for "/a/b": absolute, with no empty, "." or ".." part and no
// separator at the end. One pass over the parts.
bool IsPlainAbsolutePath(const std::string& path)
{
    if (path.size() < 2 || path[0] != '/')
        return false;
    size_t nStart = 1;
    for (;;) {
        size_t nEnd = path.find('/', nStart);
        if (nEnd == std::string::npos)
            nEnd = path.size();
        const size_t nLength = nEnd - nStart;
        if (nLength == 0 || (path[nStart] == '.' && (nLength == 1 || (nLength == 2 && path[nStart + 1] == '.'))))
            return false;
        if (nEnd == path.size())
            return true;
        nStart = nEnd + 1;
    }
}

std::string ResolveNoCase(const std::string& path, CPathLookupMemo* pMemo)
{
    if (pMemo != nullptr && IsPlainAbsolutePath(path))
        return pMemo->ResolvePlainPath(path);
    if (path.empty() || EntryExists(path, pMemo))
        return path;
    const bool absolute = path[0] == '/';
    const std::vector<std::string> parts = SplitComponents(path);
    std::vector<std::string> prefixes(parts.size() + 1);  // the first n parts, joined
    if (!absolute)
        prefixes[0] = std::string(1, '.');
    for (size_t i = 0; i < parts.size(); ++i)
        prefixes[i + 1] = prefixes[i] + "/" + parts[i];
    // Most misses are a missing or miscased last part under folders that
    // exist as written: find the longest prefix that exists from the end,
    // so each lookup costs a few calls, not one per folder from the root.
    size_t nExisting = parts.empty() ? 0 : parts.size() - 1;
    while (nExisting > 0 && !EntryExists(prefixes[nExisting], pMemo))
        --nExisting;
    std::string out = prefixes[nExisting];
    bool searching = true;
    for (size_t i = nExisting; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string next = out + "/" + part;
        // The first part past the existing prefix was asked already: by the
        // search for that prefix, or as the whole path.
        const bool bAsked = i == nExisting && (i + 1 < parts.size() || next == path);
        if (searching && part != "." && part != ".." && (bAsked || !EntryExists(next, pMemo))) {
            std::string found = FindNoCase(out, part, pMemo);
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
    // Paths are mostly ASCII: eight bytes at a time, within the text, up to
    // the first word that holds another byte.
    const unsigned char* pEnd = p + strlen(psz);
    for (uint64_t nWord; pEnd - p >= 8; p += 8) {
        memcpy(&nWord, p, sizeof nWord);
        if ((nWord & 0x8080808080808080ull) != 0)
            break;
    }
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
    // An absolute path with nothing to fold is its own full form.
    if (pszPath[0] == '/' && strchr(pszPath, '\\') == nullptr && strstr(pszPath, "//") == nullptr &&
        strstr(pszPath, "/./") == nullptr && strstr(pszPath, "/../") == nullptr) {
        size_t nLength = strlen(pszPath);
        auto endsWith = [&](const char* pszTail) {
            size_t n = strlen(pszTail);
            return nLength >= n && strcmp(pszPath + nLength - n, pszTail) == 0;
        };
        if (!endsWith("/.") && !endsWith("/.."))
            return CString(pszPath, static_cast<int>(nLength));
    }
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

bool CPathLookupMemo::Exists(const std::string& strPath)
{
    // One probe of the table both finds an answer and makes the place for a
    // new one.
    return KnownExists(strPath, m_paths[strPath]);
}

bool CPathLookupMemo::KnownExists(const std::string& strPath, CFacts& facts)
{
    if (facts.m_nExists >= 0)
        return facts.m_nExists != 0;
    // A folder already read answers for its entries without a system call,
    // and nothing lies under a folder already known to be missing.
    size_t nSlash = strPath.rfind('/');
    if (nSlash != std::string::npos && nSlash + 1 < strPath.size()) {
        const std::string_view name = std::string_view(strPath).substr(nSlash + 1);
        if (name != "." && name != "..") {
            m_strFolder.assign(strPath, 0, nSlash);
            auto listing = m_listings.find(m_strFolder);
            if (listing != m_listings.end()) {
                const std::vector<std::string>& entries = listing->second;
                facts.m_nExists = std::find(entries.begin(), entries.end(), name) != entries.end();
                return facts.m_nExists != 0;
            }
            auto parent = nSlash > 0 ? m_paths.find(m_strFolder) : m_paths.end();
            if (parent != m_paths.end() && parent->second.m_nExists == 0) {
                facts.m_nExists = 0;
                return false;
            }
        }
    }
    struct stat st;
    facts.m_nExists = lstat(strPath.c_str(), &st) == 0;
    return facts.m_nExists != 0;
}

const std::vector<std::string>& CPathLookupMemo::Listing(const std::string& strFolder)
{
    auto found = m_listings.find(strFolder);
    if (found == m_listings.end())
        found = m_listings.emplace(strFolder, ReadFolderNames(strFolder)).first;
    return found->second;
}

// The parent resolved first (and remembered, so that the folders of one
// parent share it), then the last part as written when it exists so, else
// looked up in the parent when the parent exists.
const std::string& CPathLookupMemo::ResolvePlainPath(const std::string& strPath)
{
    return ResolveFacts(strPath).m_strResolved;
}

CPathLookupMemo::CFacts& CPathLookupMemo::ResolveFacts(const std::string& strPath)
{
    CFacts& facts = m_paths[strPath];
    if (facts.m_bResolved)
        return facts;
    if (KnownExists(strPath, facts)) {
        facts.m_strResolved = strPath;
        facts.m_nResolvedExists = 1;
        facts.m_bResolved = true;
        return facts;
    }
    const size_t nSlash = strPath.rfind('/');
    static const std::string s_root;
    const std::string* pParent = &s_root;
    bool bParentExists = true;  // the root
    if (nSlash != 0) {
        // The parent's entry stays put while others are added.
        const CFacts& parentFacts = ResolveFacts(std::string(strPath, 0, nSlash));
        pParent = &parentFacts.m_strResolved;
        bParentExists = parentFacts.m_nResolvedExists != 0;
    }
    const std::string& parent = *pParent;
    // The last part: the tail of the path, so it ends where the path does.
    const std::string_view name = std::string_view(strPath).substr(nSlash + 1);
    std::string resolved;
    resolved.reserve(parent.size() + 1 + name.size());
    resolved += parent;
    resolved += '/';
    resolved += name;
    // The path itself was asked just now: only another spelling of its
    // parent needs its own question.
    const bool bResolvedExists = resolved == strPath ? false : Exists(resolved);
    bool bFound = false;
    if (bParentExists && !bResolvedExists) {
        // The entry equal in any ASCII case; of several, the smallest name
        // byte-wise, as FindNoCase chooses.
        const std::string* pBest = nullptr;
        for (const std::string& entry : Listing(parent)) {
            if (NamesEqualNoCase(entry.c_str(), name.data()) && (pBest == nullptr || *pBest > entry))
                pBest = &entry;
        }
        if (pBest != nullptr) {
            resolved.resize(parent.size() + 1);
            resolved += *pBest;
            bFound = true;
        }
    }
    facts.m_strResolved = std::move(resolved);
    facts.m_nResolvedExists = bFound || bResolvedExists;
    facts.m_bResolved = true;
    return facts;
}

const std::string* CPathLookupMemo::ResolvePlain(const char* pszPath)
{
    if (pszPath == nullptr || strchr(pszPath, '\\') != nullptr || !IsValidUtf8(pszPath))
        return nullptr;
    m_strPlain.assign(pszPath);
    if (!IsPlainAbsolutePath(m_strPlain))
        return nullptr;
    return &ResolvePlainPath(m_strPlain);
}

namespace {

CString ResolveNativePath(const char* pszPath, CPathLookupMemo* pMemo)
{
    if (!pszPath || !IsValidUtf8(pszPath))
        return CString();
    // Most paths are written with "/" already: no copy to turn them.
    std::string path = strchr(pszPath, '\\') == nullptr ? std::string(pszPath)
                                                          : std::string(static_cast<const char*>(ToForwardSlashes(pszPath)));
    std::string resolved = ResolveNoCase(path, pMemo);
    return CString(resolved.c_str(), static_cast<int>(resolved.size()));
}

}  // namespace

CNativePath::CNativePath(const char* pszPath) : m_strPath(ResolveNativePath(pszPath, nullptr)) {}

CNativePath::CNativePath(const char* pszPath, CPathLookupMemo& memo) : m_strPath(ResolveNativePath(pszPath, &memo)) {}

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/CString.h"

// What the disk answered during one short task that looks up many paths
// under the same few folders (the override walk asks after a dozen folders
// that mostly share two parents): which paths exist and what each folder
// holds, each asked once for the task. It never notices later changes, so it
// lives on the stack of the task that makes no change to those folders.
class CPathLookupMemo {
public:
    bool Exists(const std::string& strPath);
    const std::vector<std::string>& Listing(const std::string& strFolder);
    // What CNativePath(pszPath, *this) resolves a plain absolute path to
    // ("/a/b": valid UTF-8, "/" separators only, no empty, "." or ".."
    // part, no separator at the end), kept as long as the memo; null for
    // any other path, which only a CNativePath resolves.
    const std::string* ResolvePlain(const char* pszPath);
    // The same for a path already known to be plain and absolute.
    const std::string& ResolvePlainPath(const std::string& strPath);

private:
    // What is known of one path: whether it exists as written, and once it
    // was resolved, its resolution and whether that exists. One entry per
    // path, so that one probe of the table answers every question asked of
    // it.
    struct CFacts {
        int8_t m_nExists = -1;          // -1 not asked yet, else 0 or 1
        int8_t m_nResolvedExists = -1;  // of m_strResolved, when resolved
        bool m_bResolved = false;
        std::string m_strResolved;
    };

    bool KnownExists(const std::string& strPath, CFacts& facts);
    CFacts& ResolveFacts(const std::string& strPath);

    // Hashed: the keys are long paths that share their first dozens of
    // characters, which an ordered map compares again at every step. Entries
    // stay put while others are added.
    std::unordered_map<std::string, CFacts> m_paths;
    std::unordered_map<std::string, std::vector<std::string>> m_listings;
    std::string m_strFolder;  // scratch: the folder part of a path asked after
    std::string m_strPlain;   // scratch: the path ResolvePlain was given
};

// The program writes every path as UTF-8 with "/" or "\" as separators, and
// its data was made on a file system that ignores letter case. A
// CNativePath is the copy of such a path that is handed to one system call:
// separators become "/", and every component that does not exist as
// written is looked up in its folder without regard to ASCII case, so
// "Override\SPWI101.spl" finds "override/spwi101.SPL". Components past the
// first that exists in no case are kept as written, so a path to a file
// about to be created resolves its folders and keeps the new name.
// A path that is not valid UTF-8 becomes the empty path, which every system
// call rejects.
class CNativePath {
public:
    explicit CNativePath(const char* pszPath);
    // The same path, with the disk's answers taken from the memo.
    CNativePath(const char* pszPath, CPathLookupMemo& memo);

    const char* c_str() const { return m_strPath; }
    operator const char*() const { return m_strPath; }
    const CString& GetPath() const { return m_strPath; }

private:
    CString m_strPath;  // the resolved path, "/" separators only
};

// True when the bytes form valid UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(const char* psz);

// "\" turned into "/".
CString ToForwardSlashes(const char* pszPath);

// The absolute form of a path: relative paths are taken from the current
// folder, "\" becomes "/", and "." and ".." components are folded away
// without touching the disk (a trailing separator is kept). Empty when the
// current folder cannot be read or the path is not valid UTF-8.
CString GetFullPathName(const char* pszPath);

// ASCII case-insensitive equality of two names.
bool NamesEqualNoCase(const char* a, const char* b);

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CString.h"
#include "foundation/Object.h"

class CPathLookupMemo;

// Matches a file name against a search mask by the rules of the file system
// the game's data comes from, without regard to ASCII case:
// - "*" matches any run of characters, dots included; a mask of exactly
//   "*.*" is "*", so it also matches names without a dot;
// - "*" right before a "." matches any run that stays before the name's
//   last dot, so "*.txt" refuses "a.txt.bak" and "*." takes only names
//   without an extension;
// - "?" matches one character, or nothing at a dot or at the end of the
//   name, so "a?.txt" matches "a.txt" and "ab.txt";
// - "." before "?", "*" or the end of the mask also matches the end of the
//   name, so "a.*" and "a." match "a".
bool MatchesFileMask(const char* pszMask, const char* pszName);

// The order a search serves names in: ASCII case folded, then byte order.
bool LessFileNameNoCase(const char* a, const char* b);

// A directory search. The folder part of the pattern is found without
// regard to case; the last part is a mask for MatchesFileMask. The whole
// folder is read when the search starts and its matches are served sorted
// by name, ignoring ASCII case, so that every run sees the same order.
//
// The search reads one entry ahead: FindFile fetches the first match,
// each FindNextFile makes the fetched entry current and fetches the next,
// and answers whether there is one. The usual loop is:
//     bool more = finder.FindFile("dir/*.*");
//     while (more) { more = finder.FindNextFile(); use(finder.GetFileName()); }
class CFileFind : public CObject {
public:
    CFileFind();
    ~CFileFind() override;

    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    virtual CString GetFileName() const;   // current entry's name, empty when none
    virtual CString GetFilePath() const;   // root, separator and name
    virtual CString GetFileTitle() const;  // name without extension
    virtual CString GetFileURL() const;    // "file://" and the path
    virtual CString GetRoot() const;
    // Splits the current name at its last dot: the title before it and
    // the extension from it (the dot included); no dot, no extension.
    virtual void SplitFileName(CString& strTitle, CString& strExtension) const;
    // True when there is a current entry whose attributes share a bit with
    // nMask (EFileAttribute bits).
    virtual bool MatchesMask(uint32_t nMask) const;
    virtual bool IsDots() const;  // current entry is the folder "." or ".."
    // Starts a search; null means "*.*" in the current folder. nFlags has no
    // effect. False when nothing matches or the folder cannot be read; errno
    // tells why.
    virtual bool FindFile(const char* pszName = nullptr, uint32_t nFlags = 0);
    // The same search, with the folder part looked up through the memo of a
    // task that searches many folders.
    bool FindFile(const char* pszName, CPathLookupMemo& memo);
    virtual bool FindNextFile();
    virtual void CloseContext();

    void Close();
    bool IsDirectory() const;

private:
    // An entry the folder listing already calls a plain file or a folder is
    // stat'ed only when a caller asks for more than that: a search of a
    // folder of many files then costs no system call per file.
    struct CEntry {
        CString m_strName;           // name as stored on disk
        mutable uint8_t m_attribute; // EFileAttribute bits, once m_bStated
        mutable bool m_bStated;      // m_attribute is known
        uint8_t m_nType;             // the listing's entry type (DT_DIR, DT_REG, ...)
    };

    bool Search(const char* pszName, CPathLookupMemo* pMemo);
    const CEntry* Current() const;
    uint8_t Attributes(const CEntry& entry) const;

    CString m_strRoot;              // full path of the folder searched, no trailing separator
    std::vector<CEntry> m_entries;  // the matches, in the order they are served
    int m_nCurrent;                 // index of the current entry, -1 before the first
    int m_nNext;                    // index of the fetched entry, size when none is left
    bool m_bSearching;              // a search is open
    char m_chDirSeparator;          // put between root and name
};

// The names of the files (every entry but folders; a link that leads
// nowhere counts as a file) that a search of the pattern through the memo
// would serve, in the same order: for a task that lists many folders and
// asks nothing more of their entries than their names. False when the
// folder cannot be read; an empty folder gives no names.
bool ListFileNames(const char* pszPattern, CPathLookupMemo& memo, std::vector<std::string>& names);

// ListFileNames of every file of one folder: the pattern "<folder>/*.*".
bool ListFolderFileNames(const char* pszFolder, CPathLookupMemo& memo, std::vector<std::string>& names);

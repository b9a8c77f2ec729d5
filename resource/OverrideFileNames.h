#pragma once

// The names an override folder holds, kept from one demand to the next.
//
// A resource's name in the index is upper case, while its file may be
// spelled any way; finding the file by its name without regard to case
// reads the whole folder. Many demands in a row from one folder (the rule
// tables at start-up, say) read it once: the names stay as long as the
// folder's own times say that nothing was made, removed or renamed in it.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/CString.h"

// The path of the file that a case-blind open of strPath ("<folder>/<name>")
// would open, from the names last read in its folder: the name as written
// when the folder holds it so, else the first by byte order of those equal
// to it without regard to ASCII case. False when the answer cannot be had
// that way (a path that is not plain and absolute, a folder that is gone or
// changed too recently to trust its times, or no such name): the caller
// then opens strPath the usual way.
bool FindListedOverrideFile(const CString& strPath, CString& strNative);

struct SOverrideFolderNames;
struct stat;

// What one override walk learned of its folders, so that each is asked
// after once per walk and read only when its times say it changed. A walk
// changes no folder, so the answers hold until it ends.
class COverrideFolderWalk {
public:
    // The files (every entry but folders) of strFolder that the search mask
    // "<pszName>.<pszExt>" takes, in the order a search of that pattern
    // serves them, from the names kept while the folder's times say they
    // hold; a folder that is found without regard to case as a search finds
    // it, and none when there is no such folder. False when the answer
    // cannot be had that way (a path that is not plain and absolute, a
    // folder changed too recently or holding links, a name that is not a
    // plain mask): the caller then searches the usual way.
    bool ListFiles(const char* pszFolder, const char* pszName, const char* pszExt, std::vector<std::string>& names);

private:
    enum EState : int8_t { kUnknown, kMissing, kListed };
    struct CFolder {
        EState m_eState = kUnknown;
        std::string m_strNative;  // as found, when listed
        std::shared_ptr<const SOverrideFolderNames> m_pNames;
    };

    const CFolder& Resolve(const std::string& strPath);
    CFolder Lookup(const std::string& strPath);
    bool HasNamedAncestor(const std::string& strPath) const;
    static CFolder FolderAt(const std::string& strNative, const struct stat& st);

    std::unordered_map<std::string, CFolder> m_folders;  // by the path asked after
};

// The names of one folder for a task that opens several of its files (a
// load reading its save folder): the names kept while the folder's times
// say they hold, else read once for the task.
class CFolderFileNames {
public:
    explicit CFolderFileNames(const char* pszNativeFolder);
    ~CFolderFileNames();

    // The path a case-blind open of the file pszName in the folder opens,
    // when the folder holds an entry that is not a folder equal to it
    // without regard to ASCII case: the name as written when the folder
    // holds it so, else the first by byte order of those equal to it. False
    // when there is no such file or the folder could not be read.
    bool FindFile(const char* pszName, CString& strNative) const;

private:
    std::string m_strFolder;
    std::shared_ptr<const SOverrideFolderNames> m_pNames;
};

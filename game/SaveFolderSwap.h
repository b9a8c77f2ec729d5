#pragma once

// Replacing a save folder as a whole. A save is built in a sibling folder
// ".<name>.new" of the same root, every file flushed before the swap
// (ReplaceFileContents, CDeferredFileFlushes), the folder flushed, and
// then swapped with the save folder in one rename; the old contents end in
// the sibling and are removed. Where the file system cannot exchange two
// folders, the old folder is first renamed to ".<name>.old". A crash at any
// moment leaves the save folder (or, between the two fallback renames, its
// ".old" sibling) holding a complete save: RecoverSaveFolder puts the old
// one back when the save folder is missing and removes both siblings.
// Paths may carry an alias; save names never begin with ".", so the
// siblings never pass for saves of their own.

#include "foundation/CString.h"

// The staging sibling of a save folder; empty when the folder has no name.
CString GetSaveStagingFolder(const char* pszFolder);

// Removes a leftover staging folder and makes a fresh empty one. False when
// it cannot be made.
bool BeginSaveFolder(const char* pszFolder);

// Flushes the staging folder, whose files must already be flushed, swaps it
// in as the save folder and removes what the save folder held before.
// False, the old save untouched, when the folder cannot be flushed or the
// swap fails.
bool CommitSaveFolder(const char* pszFolder);

// Gives up a save being built: the staging folder goes.
void AbandonSaveFolder(const char* pszFolder);

// Repairs a save folder whose last save was interrupted.
void RecoverSaveFolder(const char* pszFolder);

// RecoverSaveFolder for every sibling left in a save root.
void RecoverSaveRoot(const char* pszRoot);

// One save folder's paths for system calls, resolved once for a whole save
// or load: each resolution asks the disk after the folder's root, and the
// steps above would otherwise ask again for every sibling they touch. The
// paths stay right while the save runs, as only the save itself renames
// the folder and its siblings.
struct CSaveFolderPaths {
    CString m_strFolder;   // as given, alias and all: for messages and folder creation
    CString m_strNative;   // the folder, found without regard to case
    CString m_strStaging;  // "<root>/.<name>.new"; empty when the folder has no name
    CString m_strOld;      // "<root>/.<name>.old"; empty likewise
    bool m_bFreshStaging = false;  // BeginSaveFolder made the staging folder, empty

    explicit CSaveFolderPaths(const char* pszFolder);
};

// The steps above on paths resolved once.
bool BeginSaveFolder(CSaveFolderPaths& paths);
bool CommitSaveFolder(const CSaveFolderPaths& paths);
void AbandonSaveFolder(const CSaveFolderPaths& paths);
void RecoverSaveFolder(const CSaveFolderPaths& paths);

#pragma once

// Replacing a user file as a whole. The new bytes go to "<path>.tmp", are
// flushed to the device and the temporary file is then renamed over the
// path, so a crash, a full disk or a refused write never leaves a half-
// written file: the path holds either the old contents or the new. On any
// failure the temporary file is removed.

#include <functional>

class CFile;

enum class EReplaceResult {
    Replaced,     // the path holds the new contents
    CannotCreate, // the temporary file could not be created
    CannotWrite,  // writing, flushing or closing it failed
    CannotRename, // it could not be renamed over the path
};

// pszPath is a file-system path (aliases already resolved); its letter case
// is matched against an existing file as CFile does. `write` fills the open
// temporary file and answers false when it could not.
EReplaceResult ReplaceFileContents(const char* pszPath, const std::function<bool(CFile&)>& write);

// Files replaced inside a folder that nobody reads until it is flushed and
// renamed into place (a save being built beside the old one) need their
// bytes on the device only before that rename. While an object of this
// class lives, ReplaceFileContents writes and renames such files at once
// and leaves their flushes to Flush, which makes them one after another:
// the device then flushes them back to back instead of around the work done
// between them. Files outside the folder are replaced as always.
//
// A folder made empty for the batch (bMadeEmpty) holds, while the batch
// lives, only the files replaced in it: nothing else writes into a folder
// nobody reads, and whatever did would go unflushed into the swap. The
// batch then knows every name in it and finds the file a name lands on
// without listing the folder.
class CDeferredFileFlushes {
public:
    explicit CDeferredFileFlushes(const char* pszNativeFolder, bool bMadeEmpty = false);
    ~CDeferredFileFlushes();

    CDeferredFileFlushes(const CDeferredFileFlushes&) = delete;
    CDeferredFileFlushes& operator=(const CDeferredFileFlushes&) = delete;

    // Flushes every file replaced in the folder so far; false when one
    // could not be flushed. Files replaced afterwards are flushed as always.
    bool Flush();

    struct CState;  // defined where the files are replaced

private:
    CState* m_pState;  // this object's folder and files; null once flushed
};

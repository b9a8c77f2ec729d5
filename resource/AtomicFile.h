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

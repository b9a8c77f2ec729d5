#pragma once

// Names that the player types and the program turns into one folder or file
// name of its own (saved games, exported characters). Such a name must stay
// one component below the folder it is put into: a separator or ".." would
// reach another folder (".." alone would name the parent), a leading "."
// would hide it or name the folder itself, and control characters or excess
// length make names that the file system refuses or shows wrongly.

#include <cstddef>

// The longest name accepted, in bytes.
constexpr size_t kMaxSafeNameLength = 64;

// Null when pszName is a non-empty name of at most kMaxSafeNameLength bytes
// without "/", "\\", "..", a leading "." or a control character; else why
// it is refused, for the caller's log line (a static text).
const char* FindUnsafeNamePart(const char* pszName);

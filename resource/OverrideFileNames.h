#pragma once

// The names an override folder holds, kept from one demand to the next.
//
// A resource's name in the index is upper case, while its file may be
// spelled any way; finding the file by its name without regard to case
// reads the whole folder. Many demands in a row from one folder (the rule
// tables at start-up, say) read it once: the names stay as long as the
// folder's own times say that nothing was made, removed or renamed in it.

#include "foundation/CString.h"

// The path of the file that a case-blind open of strPath ("<folder>/<name>")
// would open, from the names last read in its folder: the name as written
// when the folder holds it so, else the first by byte order of those equal
// to it without regard to ASCII case. False when the answer cannot be had
// that way (a path that is not plain and absolute, a folder that is gone or
// changed too recently to trust its times, or no such name): the caller
// then opens strPath the usual way.
bool FindListedOverrideFile(const CString& strPath, CString& strNative);

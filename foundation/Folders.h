#pragma once

#include <cstring>

#include "foundation/CString.h"

// Folders of the program and the user. Paths are UTF-8 with "/" separators.

// The program's title: the user's folder of the game is named after it.
extern const char* const g_pszProgramTitle;

// The current folder; empty when it cannot be read.
CString GetCurrentFolder();

// The user's documents folder, created when missing: $XDG_DOCUMENTS_DIR,
// else the XDG_DOCUMENTS_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs
// (~/.config when unset), else $HOME/Documents. Empty when there is no home
// folder or the folder cannot be created.
CString GetDocumentsFolder();

// The documents folder, "/" and the program's title: what "home:/" stands
// for. Empty when the documents folder is.
CString GetHomeFolder();

// The running executable's full path; empty when it cannot be read.
CString GetProgramPath();

// Makes the folder part of pszProgramPath the current folder.
bool ChangeToProgramFolder(const char* pszProgramPath);

// Creates one folder. True only when the folder exists afterwards, so an
// existing folder gives true and a missing parent, a file in the way or a
// refused permission give false.
bool CreateDirectoryUtf8(const char* pszPath);

// Removes one empty folder. True when it is gone afterwards, also when it
// was never there.
bool RemoveDirectoryUtf8(const char* pszPath);

inline const char* StrChr(const char* psz, int ch)
{
    return strchr(psz, ch);
}

#pragma once

// Every setting of the program is a row of the SQL table options:
//   section   string        group, as "Program Options" or "Graphics"
//   name      string        key within the section
//   value     string        the saved value; numbers as decimal text
//   override  TEMP string   a temporary value for this run only ("--set");
//                           empty when none. TEMP keeps it out of every dump,
//                           so it never reaches the settings file.
// A non-empty override wins over the value when an option is read.
//
// The settings file "Ostrel.ini" in the home folder is SQL text: the dump of
// the table options, executed at start-up and written back at the end of
// each frame in which a value changed.

#include <cstdint>
#include <cstdio>

class CStringList;

// The settings file's name inside the home folder.
extern const char* const g_pszSettingsFile;

// Set by every ordinary write that touched a row; cleared when SaveOptions
// has written the file.
extern int32_t g_nOptionsChanged;

// Executes the file of the home folder when it exists, then makes sure the
// table and its override column exist. A file that cannot be read or fails
// to execute is kept: before the first rewrite it is moved to
// "<name>.bak" beside it, so its text is never replaced by the defaults.
void LoadOptions(const char* pszFileName);

// When a value changed: writes the table options to the settings file,
// through a temporary file that replaces the old one only once it is
// complete. The changed flag is cleared only when that succeeded, so a
// failed write is tried again at the next call.
void SaveOptions();

// The option's override when set, else its value, read as an integer; the
// default when the row is missing.
int32_t ReadOptionInt(const char* pszSection, const char* pszName, int32_t nDefault);

// The option as text (override first, then value, then the default) in the
// buffer, cut to nSize - 1 characters and NUL-terminated. Returns pBuffer.
char* ReadOptionString(const char* pszSection, const char* pszName, const char* pszDefault, char* pBuffer,
                       int32_t nSize);

// The effective texts (override first, then value) of every option of a
// section, appended to the list in the order of the section's index.
void ReadOptionSection(const char* pszSection, CStringList& values);

// Sets the value (bOverride false: saved, marks the settings as changed) or
// the temporary override (bOverride true: never saved, marks nothing) of an
// option, creating its row when missing.
void WriteOption(const char* pszSection, const char* pszName, const char* pszText, bool bOverride);

// Creates the option with this value when it does not exist. Marks nothing:
// a default reaches the file only with the next real change.
void SetOptionDefault(const char* pszSection, const char* pszName, const char* pszText);

// Opens a file of the home folder with a C runtime mode ("rb", "wb", ...).
// Null when it cannot be opened or there is no home folder.
FILE* OpenHomeFile(const char* pszFileName, const char* pszMode);

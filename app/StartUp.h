#pragma once

// The process's start-up steps around the application object, and the
// values of the program that every part may show.
//
// Order of start-up (each step needs the one before):
//   RequireInstallation   the key file in the current folder
//   OpenProgramDatabase   SDL, the database with its message callback, the
//                         table of C functions, the window title, the
//                         settings file (so the options table exists)
//   new COstrelMesoth     command-line overrides, input options, mixer
//   COstrelMesoth::Init   video object (no window), resource manager,
//                         cursor, screens, game object, talk tables
//   InitLuaConsole        the script console
//   CMesoth::Run          "+" switches, window and sound, program options,
//                         late init (menus, theme scripts, engines, UI
//                         scale, frame-rate cap), then the frame loop

#include "foundation/CString.h"

// The window and message-box title.
extern CString g_strWindowTitle;
// The version text ("major, minor") and the build text.
extern const char* const g_pszVersionText;
extern const char* const g_pszBuildText;

// The database's message callback: every SQL error and printed result
// reaches the user in a message box (through the message-box hook), the log
// and, once the main game screen exists, its message window.
void OnSqlMessage(const char* pszFormat, ...);

// The installation is the folder the program starts in ("install:/"). When
// its key file is missing, says what is missing and where it looked, in the
// log and a message box, and ends the process with code 1.
void RequireInstallation();

// The steps of main before the application object exists. Opens the
// program's database into g_pDatabase.
void OpenProgramDatabase(const char* pszSettingsFile);

// "v<major>.<minor>.<build>", from the version and build texts.
void GetVersionString(CString& strOut);

// Runs every step of start-up and then the frame loop; never returns.
[[noreturn]] void RunProgram(int nArgs, char** ppArgs);

#pragma once

// The crash guard. Once installed, a fatal signal (SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGABRT) on any thread writes a crash report, the signal and a
// backtrace, as "home:/crash/dump.1.2.0000.NNNN.dmp" with the first free
// number from 0000 on, tells the user where it is (through the message-box
// hook, when a display exists; always on stderr) and lets the signal end the
// process. When a debugger is attached the user may hand the signal to it
// instead. The handler runs on an alternate stack of the installing thread,
// so a stack overflow there is reported too.
//
// The handler uses only system calls and memory prepared at installation:
// the program's own state may be damaged by then.

// Installs the guard; call once, first thing in main. The home folder is
// found now, so the environment must be complete. False when the handlers
// could not be set.
bool InstallCrashGuard();

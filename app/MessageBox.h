#pragma once

// Every message box of the program goes through one replaceable hook, so
// that tests and headless runs can answer in place of the user. The default
// hook shows an SDL message box.

#include <cstdint>

struct SDL_Window;

enum EMessageBoxKind : uint8_t {
    MESSAGEBOX_ERROR,         // error icon, OK button
    MESSAGEBOX_ERROR_YES_NO,  // error icon, Yes and No buttons
};

// Returns 1 when the user chose OK or Yes, 0 for No, a closed box or a box
// that could not be shown. pParent may be null.
using MessageBoxHook = int (*)(EMessageBoxKind eKind, const char* pszCaption, const char* pszText,
                               SDL_Window* pParent);

// Shows the box through the current hook.
int ShowMessageBox(EMessageBoxKind eKind, const char* pszCaption, const char* pszText,
                   SDL_Window* pParent = nullptr);

// Replaces the hook (null restores the SDL one) and returns the one before.
MessageBoxHook SetMessageBoxHook(MessageBoxHook pfnHook);

// The SDL box itself.
int ShowSdlMessageBox(EMessageBoxKind eKind, const char* pszCaption, const char* pszText, SDL_Window* pParent);

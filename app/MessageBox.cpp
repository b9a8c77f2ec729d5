#include "app/MessageBox.h"

#include <SDL.h>

namespace {

// Read from the crash guard's signal handler too, hence a plain pointer.
MessageBoxHook s_pfnHook = ShowSdlMessageBox;

}  // namespace

int ShowSdlMessageBox(EMessageBoxKind eKind, const char* pszCaption, const char* pszText, SDL_Window* pParent)
{
    if (eKind == MESSAGEBOX_ERROR)
        return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, pszCaption, pszText, pParent) == 0 ? 1 : 0;

    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
    };
    SDL_MessageBoxData data = {};
    data.flags = SDL_MESSAGEBOX_ERROR;
    data.window = pParent;
    data.title = pszCaption;
    data.message = pszText;
    data.numbuttons = SDL_arraysize(buttons);
    data.buttons = buttons;
    int nButton = 0;
    if (SDL_ShowMessageBox(&data, &nButton) != 0)
        return 0;
    return nButton == 1 ? 1 : 0;
}

int ShowMessageBox(EMessageBoxKind eKind, const char* pszCaption, const char* pszText, SDL_Window* pParent)
{
    return s_pfnHook(eKind, pszCaption, pszText, pParent);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook pfnHook)
{
    MessageBoxHook pfnOld = s_pfnHook;
    s_pfnHook = pfnHook ? pfnHook : ShowSdlMessageBox;
    return pfnOld;
}

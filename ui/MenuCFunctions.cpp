// The program's functions that menu statements call by name through the
// table cfunctions. Each takes its argument as text; numbers are read with
// a checked decimal conversion (text that is no number, or one out of
// range, gives 0), several values with the SQL engine's token reader.

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "app/Options.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "libsql/sql_cfunction.h"
#include "libsql/sql_text.h"
#include "resource/Res.h"
#include "resource/ResourceIndex.h"
#include "screens/connection/ScreenConnection.h"
#include "ui/GameCursor.h"
#include "ui/Menu.h"
#include "ui/MenuInput.h"
#include "ui/MenuRows.h"
#include "ui/UIControlButton.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/ResWebm.h"

namespace {

constexpr int32_t kTokenSize = 128;       // one token, NUL included
constexpr int32_t kHelpCursor = 102;      // the pointer that shows an icon
constexpr int32_t kJoinMessageMode = 4;
constexpr int32_t kJoinMessageText = 20274;
constexpr int32_t kJoinMessageButton = 13727;
constexpr int32_t kJoinPopup = 20;

int32_t ToNumber(const char* pszText)
{
    if (pszText == nullptr)
        return 0;
    errno = 0;
    char* pEnd = nullptr;
    const long long n = strtoll(pszText, &pEnd, 10);
    if (pEnd == pszText || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        return 0;
    return int32_t(n);
}

// The next token of the argument; empty at its end.
void NextToken(const char** ppCursor, char* pBuffer)
{
    pBuffer[0] = '\0';
    if (*ppCursor != nullptr)
        sql_readtoken(ppCursor, pBuffer, kTokenSize, nullptr);
}

CScreenBase* ActiveScreen()
{
    return g_pOstrelMesoth != nullptr ? dynamic_cast<CScreenBase*>(g_pOstrelMesoth->GetActiveEngine()) : nullptr;
}

// ^ReadOption('section key default'): the option's value, cut to the room.
int32_t ReadOption(char* pBuffer, int32_t nRoom, const char* pszArgument)
{
    if (nRoom <= 0)
        return 0;
    char szSection[kTokenSize], szKey[kTokenSize], szDefault[kTokenSize];
    const char* pAt = pszArgument;
    NextToken(&pAt, szSection);
    NextToken(&pAt, szKey);
    NextToken(&pAt, szDefault);
    ReadOptionString(szSection, szKey, szDefault, pBuffer, nRoom);
    pBuffer[nRoom - 1] = '\0';
    return int32_t(strlen(pBuffer)) + 1;
}

int32_t InvalidateRect(const char*)
{
    if (CScreenBase* pScreen = ActiveScreen())
        pScreen->GetManager()->InvalidateRect(nullptr);
    return 0;
}

int32_t PlaySound(const char* pszArgument)
{
    if (ActiveScreen() != nullptr && pszArgument != nullptr)
        CScreenBase::PlayGUISound(pszArgument);
    return 0;
}

// Adds every indexed font to the theme's fonts; what was there stays.
int32_t UpdateFontsList(const char*)
{
    if (g_pDatabase != nullptr &&
        MenuStartQuery(g_pDatabase, "INSERT INTO fonts( id, name ) SELECT id,name FROM resources WHERE type == ?1;",
                       int32_t(RES_TYPE_FNT)))
        MenuStepToEnd(g_pDatabase);
    return 0;
}

int32_t StartCapture(const char*)
{
    MenuStartCapture();
    return 0;
}

// .ClickButton('panel control'): a click at the control's centre, buttons only.
int32_t ClickButton(const char* pszArgument)
{
    char szPanel[kTokenSize], szControl[kTokenSize];
    const char* pAt = pszArgument;
    NextToken(&pAt, szPanel);
    NextToken(&pAt, szControl);
    CScreenBase* pScreen = ActiveScreen();
    if (pScreen == nullptr)
        return 0;
    CUIPanel* pPanel = pScreen->GetManager()->GetPanel(uint32_t(ToNumber(szPanel)));
    auto* pButton = pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(uint32_t(ToNumber(szControl))))
                                      : nullptr;
    if (pButton == nullptr)
        return 0;
    const CPoint pt(int32_t(pButton->GetPosition().x + pButton->GetSize().cx / 2),
                    int32_t(pButton->GetPosition().y + pButton->GetSize().cy / 2));
    pButton->OnLButtonClick(pt);
    return 0;
}

int32_t RevertKeymap(const char*)
{
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetObjectGame() != nullptr)
        g_pOstrelMesoth->GetObjectGame()->RevertKeymap();
    return 0;
}

int32_t JoinMultiplayerGame(const char* pszArgument)
{
    CScreenConnection* pScreen = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetConnectionScreen() : nullptr;
    if (pScreen == nullptr)
        return 0;
    pScreen->SetSelectedSession(ToNumber(pszArgument));
    pScreen->BeginJoin();
    pScreen->SetMessageMode(kJoinMessageMode);
    pScreen->SetMessageText(kJoinMessageText);
    pScreen->SetMessageButton(0, kJoinMessageButton);
    pScreen->ShowPopup(kJoinPopup);
    if (g_pDatabase != nullptr && MenuStartQuery(g_pDatabase, "goto('');"))
        MenuStepToEnd(g_pDatabase);
    return 0;
}

int32_t RequestMultiplayerGameDetails(const char* pszArgument)
{
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetNetwork().RequestSessionDetails(ToNumber(pszArgument));
    return 0;
}

int32_t SetCursorIcon(const char* pszArgument)
{
    CGameCursor* pCursor = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr;
    if (pCursor == nullptr || pszArgument == nullptr)
        return 0;
    pCursor->SetCursor(kHelpCursor, false, -1);
    pCursor->SetIcon(pszArgument, 0, -1);
    return 0;
}

int32_t PlayHelpMovie(const char* pszArgument)
{
    const int32_t nMovie = ToNumber(pszArgument);
    CScreenBase* pScreen = ActiveScreen();
    if (nMovie == -1) {
        if (pScreen != nullptr)
            pScreen->GetManager()->SetMovie(nullptr);
        return 0;
    }
    if (g_pDatabase == nullptr || !MenuStartQuery(g_pDatabase, "SELECT filename FROM tutorial_movies SEARCH id ?;", nMovie))
        return 0;
    while (sql_query(g_pDatabase, nullptr) != 0) {
        if (pScreen == nullptr)
            continue;
        CResRef name;
        name = sql_columnastext(g_pDatabase, 0);
        auto* pMovie = dynamic_cast<CResWebm*>(GetResObject(name, RES_TYPE_WBM, false));
        if (pMovie != nullptr)
            pScreen->GetManager()->SetMovie(pMovie);
    }
    return 0;
}

void Register(sql_database* db, const char* pszName, sql_cfunctionint pfnInt, sql_cfunctiontext pfnText = nullptr)
{
    // Registering again replaces the row and withdraws the old handle, so
    // a second start-up neither doubles the rows nor fills the handle table.
    if (MenuStartQuery(db, "SELECT cfunction FROM cfunctions SEARCH name $1;", pszName)) {
        while (sql_query(db, nullptr) != 0)
            sql_releasecfunction(sql_columnasint(db, 0));
    }
    const int32_t hFunction = sql_registercfunction(pfnInt, pfnText);
    if (MenuStartQuery(db, "UPDATE OR INSERT INTO cfunctions SET name=$1, cfunction=?2 SEARCH name $1;", pszName,
                       hFunction))
        MenuStepToEnd(db);
}

}  // namespace

void MenuRegisterCFunctions(sql_database* db)
{
    if (db == nullptr)
        return;
    Register(db, "ReadOption", nullptr, &ReadOption);
    Register(db, "CUIManager_InvalidateRect", &InvalidateRect);
    Register(db, "PlaySound", &PlaySound);
    Register(db, "UpdateFontsList", &UpdateFontsList);
    Register(db, "StartCapture", &StartCapture);
    Register(db, "ClickButton", &ClickButton);
    Register(db, "RevertKeymap", &RevertKeymap);
    Register(db, "JoinMultiplayerGame", &JoinMultiplayerGame);
    Register(db, "RequestMultiplayerGameDetails", &RequestMultiplayerGameDetails);
    Register(db, "SetCursorIcon", &SetCursorIcon);
    Register(db, "PlayHelpMovie", &PlayHelpMovie);
}

void MenuRegisterCFunctions()
{
    MenuRegisterCFunctions(g_pDatabase);
}

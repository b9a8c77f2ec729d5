#include "ui/Menu.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "resource/ResourceIndex.h"
#include "libsql/sql.h"
#include "libsql/sql_text.h"
#include "ui/MenuLayout.h"

namespace {

// The engine's own tables; every statement is "if not exists", so a second
// call changes nothing.
const char kControlTables[] =
    "create table if not exists controls( id unique, parent integer, type integer, depth integer, stmt integer, template string );"
    "create table if not exists templates( id integer, name string );"
    "create table if not exists controlTypes( id unique, name string );"
    "create table if not exists touches( id unique, x integer, y integer, instance integer, touch integer, control integer, user integer, type string );"
    "create table if not exists views( id unique, x integer, y integer, instance integer, width integer, height integer, dy integer );"
    "create table if not exists stacks( control integer, index integer, parent integer, x integer, y integer, w integer, h integer );"
    "create table if not exists menus( id unique, name string, panel integer, state integer );";

int32_t g_nRootInstance = 0;  // parent instance of every walk from a menu's root

constexpr int32_t kDrawCallsKept = 64;
CMenuDrawCall g_drawCalls[kDrawCallsKept];  // the latest MenuDraw calls, oldest first
int32_t g_nDrawCalls = 0;                   // entries used
uint32_t g_nDrawCount = 0;                  // every call so far

}  // namespace

void MenuCreateControlTables(sql_database* db)
{
    sql_sethookcallback(db, MenuCallStatementHook);
    // @1 instance, @2 parent, @3 window row, @4 control id, @5 tick count.
    sql_bindint(db, -1, -1);
    sql_bindint(db, -2, -1);
    sql_bindint(db, -3, 0);
    sql_bindint(db, -4, -1);
    sql_bindint(db, -5, int32_t(SDL_GetTicks()));
    // The functions first: the theme's statements may call them at once.
    sql_exec(db, "create table if not exists cfunctions( name string, cfunction integer );");
    MenuRegisterCFunctions(db);
    sql_exec(db, kControlTables);
    g_nRootInstance = rand();
}

int32_t MenuGetRootInstance()
{
    return g_nRootInstance;
}

int32_t MenuCallStatementHook(sql_database* db, char* pBuffer, int32_t nRoom, int32_t nValue, const char* pszText)
{
    (void)pBuffer, (void)nRoom;
    if (sql_keywordcode(pszText) != sql_keywordcode("CALL"))
        return 0;
    auto* pList = static_cast<sql_statement*>(sql_handleget(SQL_HANDLE_STATEMENT, nValue));
    if (pList == nullptr) {
        // Never issued, or its list was freed with a table it used.
        sql_error(db, "[Not Exists] Statement list %d is not registered.", nValue);
        return 0;
    }
    // Every row is discarded: a CALL only runs the list for its effects.
    // Each step goes on from the statement that gave the last row; stepping
    // the list from its head again would run its earlier statements again.
    for (sql_statement* pAt = sql_runstatementlist(db, pList); pAt != nullptr; pAt = sql_runstatementlist(db, pAt)) {
    }
    return 0;
}

int32_t MenuGetCurrent(sql_database* db)
{
    // A theme that never defined the expression has no current menu; asking
    // would report a failed statement on every frame.
    if (sql_isdefined(db, "menu") == 0)
        return -1;
    int32_t nMenu = -1;
    sql_query(db, "SELECT %menu;");
    if (sql_query(db, nullptr) != 0) {
        nMenu = sql_columnasint(db, 0);
        sql_endquery(db);
    }
    return nMenu;
}

void MenuCloseDatabase(sql_database* db)
{
    MenuFreeDrawState();
    if (db == g_pDatabase)
        g_pDatabase = nullptr;
    sql_close(db);
}

void MenuDraw(sql_database* db, int32_t nMenu, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight)
{
    if (g_nDrawCalls == kDrawCallsKept) {
        memmove(g_drawCalls, g_drawCalls + 1, sizeof(g_drawCalls) - sizeof(g_drawCalls[0]));
        g_nDrawCalls--;
    }
    g_drawCalls[g_nDrawCalls++] = CMenuDrawCall{nMenu, x, y, nWidth, nHeight};
    g_nDrawCount++;
    if (db != nullptr)
        MenuDrawWalk(db, nMenu, CMenuRect{x, y, nWidth, nHeight});
}

int32_t MenuGetDrawCalls(const CMenuDrawCall** ppCalls)
{
    *ppCalls = g_drawCalls;
    return g_nDrawCalls;
}

uint32_t MenuGetDrawCount()
{
    return g_nDrawCount;
}

void MenuClearDrawCalls()
{
    g_nDrawCalls = 0;
}

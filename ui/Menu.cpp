#include "ui/Menu.h"

#include <cstdlib>

#include <SDL.h>

#include "libsql/sql.h"
#include "libsql/sql_text.h"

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
    "create table if not exists menus( id unique, name string );";

int32_t g_nRootInstance = 0;  // parent instance of every walk from a menu's root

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
    while (sql_runstatementlist(db, pList) != nullptr) {
    }
    return 0;
}

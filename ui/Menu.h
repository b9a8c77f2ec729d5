#pragma once

// The SQL-driven menu engine: its tables live in the program's database, a
// theme's gui script is compiled into them, and menu statements reach back
// into the program through a statement hook.

#include <cstdint>

struct sql_database;

// Creates the menu engine's tables and state once, at late init, before the
// theme's SQL and gui resources run.
void MenuCreateControlTables(sql_database* db);
// Registers the program's eleven functions that menu statements call
// through the table cfunctions ("ReadOption" to "PlayHelpMovie"); again
// replaces them. Without a database: the program's.
void MenuRegisterCFunctions(sql_database* db);
void MenuRegisterCFunctions();
// The parent instance from which every walk of a menu starts; drawn once
// when the tables are created.
int32_t MenuGetRootInstance();
// Compiles the text of a gui resource into the menu tables. A script whose
// blocks nest more than 256 deep is refused with a message from that block on.
void MenuLoadScript(sql_database* db, const char* pszText);
// Compiles one block from just after its "{" through its "}" (or the end of
// the text), as a child of nParent at position nDepth among its siblings;
// with no name it compiles the top level of a script.
void MenuCompileBlock(sql_database* db, const char** ppCursor, int32_t nParent, int32_t nDepth, const char* pszName);
// Stores one property of a control in the table of its type (the type name
// followed by "s"), adding the column on first use: text when the value was
// quoted, else an integer.
void MenuSetProperty(sql_database* db, int32_t nControl, const char* pszType, const char* pszName,
                     const char* pszValue, bool bQuoted);
// The database's statement hook: runs the statement list given with a CALL
// to its end; any other keyword does nothing. Writes nothing; returns 0.
int32_t MenuCallStatementHook(sql_database* db, char* pBuffer, int32_t nRoom, int32_t nValue, const char* pszText);

// Closes the database when the application ends; the program's database
// pointer is cleared with it.
void MenuCloseDatabase(sql_database* db);

union SDL_Event;

// The current menu, the one drawn over everything and offered every event
// first: what the theme's "%menu" yields ("SELECT %menu;"), -1 when the
// theme defines none or it yields no row.
int32_t MenuGetCurrent(sql_database* db);
// Offers an event to a menu laid out in the rectangle; true when the menu
// consumed it (see ui/MenuInput.h).
bool MenuHandleInput(sql_database* db, int32_t nMenu, SDL_Event* pEvent, int32_t x, int32_t y, int32_t nWidth,
                     int32_t nHeight);
// Draws a menu in the rectangle (see ui/MenuLayout.h). Each call is also
// recorded (the latest 64 are kept) for the UI manager's and panels' tests.
void MenuDraw(sql_database* db, int32_t nMenu, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight);

struct CMenuDrawCall {
    int32_t m_nMenu;    // menu id
    int32_t m_nX;       // its rectangle
    int32_t m_nY;       //
    int32_t m_nWidth;   //
    int32_t m_nHeight;  //
};
// The recorded MenuDraw calls, oldest first, and their total count.
int32_t MenuGetDrawCalls(const CMenuDrawCall** ppCalls);
uint32_t MenuGetDrawCount();
void MenuClearDrawCalls();

// The menu-script compiler: turns the text of a gui resource into rows of
// the menu tables. A script is a tree of blocks "name { items }"; an item is
// statement text (one or more quoted tokens in a row), a property "name
// value", or a child block. Statement text inside a block is compiled once
// into the block's statement list; outside every block it runs at once.

#include "ui/Menu.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "libsql/sql.h"
#include "libsql/sql_text.h"

namespace {

constexpr int kStatementSize = 8192;  // joined statement text, NUL included
constexpr int kTokenSize = 8192;      // one token, NUL included
constexpr int kMaxNesting = 256;      // blocks open at once; far beyond any real menu

// Blocks open while a script compiles, and whether it went too deep: a
// refused script stops every open level, so the recursion stays bounded.
int g_nNesting = 0;
bool g_bTooDeep = false;

// Shared by every level of the recursion: a level is done with them before
// it compiles a child block.
char g_szStatement[kStatementSize];

// Template instances of the script being compiled that kept the statement
// selecting their own properties. It reads "*", so a property that adds a
// column to the template's table afterwards frees it: the end of the script
// compiles it again.
struct CInstanceDefault {
    int32_t nControl;  // the instance's control id
    std::string name;  // its template's name
};
std::vector<CInstanceDefault> g_instances;
char g_szName[kTokenSize];
char g_szValue[kTokenSize];

void CompileBlockItems(sql_database* db, const char** ppCursor, int32_t nParent, int32_t nDepth,
                       const char* pszName);

// A compiled statement list as the integer that the tables keep; 0 when the
// text does not compile.
int32_t CompileStatementList(sql_database* db, const char* pszText)
{
    sql_statement* pList = sql_prepare(db, pszText);
    return pList != nullptr ? sql_handlenew(SQL_HANDLE_STATEMENT, pList) : 0;
}

void RunToEnd(sql_database* db)
{
    while (sql_query(db, nullptr) != 0) {
    }
}

// The statement list that yields an instance's own properties as its row.
int32_t CompileInstanceSelect(sql_database* db, const char* pszTemplate)
{
    char szSelect[512];
    snprintf(szSelect, sizeof szSelect, "SELECT * FROM %ss SEARCH id @4;", pszTemplate);
    return CompileStatementList(db, szSelect);
}

// Makes the template's property table with its template column and returns
// the statement list that selects an instance's own properties.
int32_t PrepareTemplate(sql_database* db, const char* pszName)
{
    sql_execf(db, "create table if not exists %ss( id integer );", pszName);
    sql_execf(db, "alter table %ss add( template integer );", pszName);
    return CompileInstanceSelect(db, pszName);
}

// Inserts the control row and returns its id.
int32_t InsertControl(sql_database* db, int32_t nParent, const char* pszType, int32_t nDepth, int32_t nStatements,
                      const char* pszTemplate)
{
    sql_query(db, "update or insert controlTypes set name=$1 search name $1;", pszType);
    RunToEnd(db);
    sql_query(db, "insert into controls(parent,type,depth,stmt,template) values(?1,controlTypes.name[$2].id,?3,?4,$5);",
              nParent, pszType, nDepth, nStatements, pszTemplate);
    RunToEnd(db);
    int32_t nId = -1;
    sql_query(db, "select last_insert(controls);");
    while (sql_query(db, nullptr) != 0)
        nId = sql_columnasint(db, 0);
    return nId;
}

}  // namespace

void MenuSetProperty(sql_database* db, int32_t nControl, const char* pszType, const char* pszName,
                     const char* pszValue, bool bQuoted)
{
    sql_execf(db, "create table if not exists %ss( id integer );", pszType);
    sql_execf(db, "alter table %ss add( %s %s );", pszType, pszName, bQuoted ? "string" : "integer");
    // The value is bound as text, never written into the statement: an
    // integer column converts it as a quoted literal would be.
    char szUpdate[2 * kTokenSize + 64];
    snprintf(szUpdate, sizeof szUpdate, "UPDATE OR INSERT %ss SET id=?1,%s=$2 SEARCH id ?1;", pszType, pszName);
    sql_query(db, szUpdate, nControl, pszValue);
    RunToEnd(db);
}

void MenuCompileBlock(sql_database* db, const char** ppCursor, int32_t nParent, int32_t nDepth, const char* pszName)
{
    if (g_nNesting == 0)
        g_bTooDeep = false;  // a new script
    else if (g_bTooDeep)
        return;
    if (g_nNesting >= kMaxNesting) {
        g_bTooDeep = true;
        sql_error(db, "[Overflow] Menu script nests more than %d blocks; the rest of the script is refused.",
                  kMaxNesting);
        return;
    }
    ++g_nNesting;
    CompileBlockItems(db, ppCursor, nParent, nDepth, pszName);
    --g_nNesting;
}

namespace {

void CompileBlockItems(sql_database* db, const char** ppCursor, int32_t nParent, int32_t nDepth,
                       const char* pszName)
{
    const bool bTopLevel = pszName == nullptr;
    int32_t nControl = -1;
    if (!bTopLevel) {
        int32_t nTemplate = -1;
        bool bInstance = false;
        sql_query(db, "SELECT id FROM templates SEARCH name $1;", pszName);
        while (sql_query(db, nullptr) != 0) {
            nTemplate = sql_columnasint(db, 0);  // the last row read wins
            bInstance = true;
        }
        int32_t nStatements = bInstance ? PrepareTemplate(db, pszName) : 0;
        nControl = InsertControl(db, nParent, bInstance ? "insert" : pszName, nDepth, nStatements,
                                 bInstance ? pszName : "");
        if (bInstance) {
            g_instances.push_back(CInstanceDefault{nControl, pszName});
            char szId[16];
            snprintf(szId, sizeof szId, "%d", nTemplate);
            MenuSetProperty(db, nControl, pszName, "template", szId, false);
        }
    }

    char* const pszStatement = g_szStatement;
    char* const pszToken = g_szName;
    char* const pszValue = g_szValue;
    int32_t nChild = 1;
    for (;;) {
        // A run of quoted tokens is one statement text.
        int nLength = 0;
        bool bStatement = false;
        int bQuoted = 0;
        pszStatement[0] = '\0';
        while (sql_readtoken(ppCursor, pszToken, kTokenSize, &bQuoted) != 0 && bQuoted != 0) {
            bStatement = true;
            int nRoom = kStatementSize - 1 - nLength;
            int nCopy = std::min(int(strlen(pszToken)), nRoom);
            memcpy(pszStatement + nLength, pszToken, size_t(nCopy));
            nLength += nCopy;
            pszStatement[nLength] = '\0';
        }
        if (bStatement) {
            if (bTopLevel) {
                sql_exec(db, pszStatement);
            } else {
                sql_query(db, "UPDATE controls SET stmt=?2 SEARCH id ?1;", nControl,
                          CompileStatementList(db, pszStatement));
                RunToEnd(db);
                if (!g_instances.empty() && g_instances.back().nControl == nControl)
                    g_instances.pop_back();  // its own text replaced the default
            }
        }
        if (pszToken[0] == '\0' || pszToken[0] == '}')
            return;

        int bValueQuoted = 0;
        sql_readtoken(ppCursor, pszValue, kTokenSize, &bValueQuoted);
        if (pszValue[0] == '{') {
            // The child reads into the same buffers: it keeps its own name.
            char* pszChild = strdup(pszToken);
            MenuCompileBlock(db, ppCursor, nControl, nChild++, pszChild);
            free(pszChild);
            if (g_bTooDeep)
                return;
        } else if (!bTopLevel) {
            MenuSetProperty(db, nControl, pszName, pszToken, pszValue, bValueQuoted != 0);
        }
    }
}

}  // namespace

namespace {

void RenewInstanceStatements(sql_database* db)
{
    for (const CInstanceDefault& instance : g_instances) {
        int32_t nStatements = 0;
        sql_query(db, "SELECT stmt FROM controls SEARCH id ?1;", instance.nControl);
        while (sql_query(db, nullptr) != 0)
            nStatements = sql_columnasint(db, 0);
        if (sql_handleget(SQL_HANDLE_STATEMENT, nStatements) != nullptr)
            continue;
        sql_query(db, "UPDATE controls SET stmt=?2 SEARCH id ?1;", instance.nControl,
                  CompileInstanceSelect(db, instance.name.c_str()));
        RunToEnd(db);
    }
    g_instances.clear();
}

}  // namespace

void MenuLoadScript(sql_database* db, const char* pszText)
{
    const char* pszCursor = pszText != nullptr ? pszText : "";
    g_instances.clear();
    MenuCompileBlock(db, &pszCursor, -1, 0, nullptr);
    RenewInstanceStatements(db);
}

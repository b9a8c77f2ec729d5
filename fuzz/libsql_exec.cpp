// Runs arbitrary text as SQL against a small schema: as a script, through
// the program's query loop with every column read, and as a schema block;
// then dumps every table.  Any failure must come back as a message.
#include <cstdint>
#include <cstring>
#include <string>

#include "libsql/sql.h"
#include "libsql/sql_exec.h"

namespace
{

void Quiet(const char*, ...) {}

void Discard(const char*, int32_t, void*) {}

const char kSchema[] =
    "CREATE TABLE options( section string, name string, value string );"
    "ALTER TABLE options ADD( override TEMP string );"
    "INSERT INTO options VALUES('Graphics', 'Width', '1024', '');"
    "INSERT INTO options VALUES('Program Options', 'Volume', '40', '50');"
    "CREATE TABLE items( id unique, kind integer, name string );"
    "INSERT INTO items(kind, name) VALUES(1, 'sword'); INSERT INTO items(kind, name) VALUES(2, "
    "'ring');"
    "CREATE TABLE kinds( kind integer, label string ); INSERT INTO kinds VALUES(1, 'weapon');"
    "DEFINE dozen AS 12; FUNCTION touch { UPDATE items SET kind = ?1 SEARCH id ?2 };";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text((const char*)data, size);
    sql_database* db = sql_open(nullptr, 1);
    sql_setmessagecallback(db, Quiet);
    sql_exec(db, kSchema);

    sql_exec(db, text.c_str());
    sql_query(db, text.c_str());
    while (sql_query(db, nullptr))
        for (int32_t c = 0, n = sql_columncount(db); c < n; ++c)
        {
            sql_columnastext(db, c);
            sql_columnasint(db, c);
        }
    const char* cursor = text.c_str();
    sql_loadschema(db, &cursor);
    sql_dumptables(nullptr, db, nullptr, Discard);
    sql_close(db);
    return 0;
}

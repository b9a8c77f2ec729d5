// Runs arbitrary bytes as the two texts the program hands to the counted
// sql_execn: the settings file, read before the options table exists and
// followed by the options schema, and a start-up script, run over that
// schema.  The text is copied without a terminating NUL, so reading past
// the count is an error the address checker reports.  Then the option
// statements of the program run over whatever the texts left, and every
// table is dumped as the settings file is written.
#include <cstdint>
#include <cstring>
#include <vector>

#include "libsql/sql.h"
#include "libsql/sql_exec.h"

namespace
{

void Quiet(const char*, ...) {}

void Discard(const char*, int32_t, void*) {}

const char kOptionsSchema[] =
    "CREATE TABLE IF NOT EXISTS options( section string, name string, value string );"
    "ALTER TABLE options ADD( override TEMP string );"
    "CREATE TABLE IF NOT EXISTS cfunctions( name string, cfunction integer );";

void RunToEnd(sql_database* db)
{
    while (sql_query(db, nullptr))
        for (int32_t c = 0, n = sql_columncount(db); c < n; ++c)
            sql_columnastext(db, c);
}

// The option statements of the program, with the arguments it passes.
void UseOptions(sql_database* db)
{
    sql_query(db, "SELECT IF override like '' THEN value ELSE override FROM options SEARCH name $2 "
                  "WHERE section like $1;",
              "Graphics", "Width");
    RunToEnd(db);
    sql_query(db, "SELECT IF override like '' THEN value ELSE override FROM options SEARCH section $1;",
              "Program Options");
    RunToEnd(db);
    sql_query(db, "UPDATE OR INSERT INTO options SET section=$1, name=$2, value=$3 SEARCH name $2 "
                  "WHERE section like $1;",
              "Graphics", "Height", "768");
    RunToEnd(db);
    sql_query(db, "DELETE FROM options WHERE section like $1 AND name like $2;", "Graphics", "Width");
    RunToEnd(db);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    // Exactly the counted bytes: no terminator behind them.
    std::vector<char> text(data, data + size);
    const int32_t length = (int32_t)size;

    sql_database* db = sql_open(nullptr, 1);
    sql_setmessagecallback(db, Quiet);
    sql_execn(db, text.data(), length);   // the settings file
    sql_exec(db, kOptionsSchema);
    sql_execn(db, text.data(), length);   // a start-up script
    UseOptions(db);
    sql_dumptables(nullptr, db, nullptr, Discard);
    sql_close(db);
    return 0;
}

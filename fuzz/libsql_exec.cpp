// Runs arbitrary text as SQL against a small schema: as a script, through
// the program's query loop with every column read, and as a schema block;
// then dumps every table.  Any failure must come back as a message.
#include <cstdint>
#include <cstring>
#include <string>

#include "libsql/sql.h"
#include "libsql/sql_exec.h"
#include "libsql/sql_int.h"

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

// The arguments of sql_query: one per parameter number, an integer for ?n
// and a text for $n as the prepared statement's types ask.  Every argument
// travels as a register-sized integer; the variadic reader takes an int32_t
// from the low half of such a slot (the x86-64 and AArch64 calling
// conventions), so one fixed call serves every mix of types.
const char* const kTexts[] = {"sword", "", "Graphics", "Width", "1024", "it's", "%s", "-7"};
const int32_t kInts[] = {0, 1, -1, 2, 7, 2147483647, -2147483647 - 1, 1024};

struct SArguments
{
    intptr_t a[SQL_MAX_PARAMS];   // argument n - 1 for parameter n
};

SArguments Arguments(sql_database* db, const char* text)
{
    SArguments args = {};
    const sql_statement* statement = sql_prepare(db, text);
    for (int n = 0; n < SQL_MAX_PARAMS; ++n)
    {
        const int type = statement != nullptr ? statement->paramtypes[n] : 0;
        args.a[n] = type == SQL_TYPE_STRING ? (intptr_t)kTexts[n % 8] : (intptr_t)kInts[n % 8];
    }
    return args;
}

int32_t Query(sql_database* db, const char* text)
{
    const SArguments g = Arguments(db, text);
    const intptr_t* a = g.a;
    return sql_query(db, text, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10],
                     a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21],
                     a[22], a[23], a[24], a[25], a[26], a[27], a[28], a[29], a[30], a[31], a[32],
                     a[33], a[34], a[35], a[36], a[37], a[38], a[39], a[40], a[41], a[42], a[43],
                     a[44], a[45], a[46], a[47], a[48], a[49], a[50], a[51], a[52], a[53], a[54],
                     a[55], a[56], a[57], a[58], a[59], a[60], a[61], a[62], a[63]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text((const char*)data, size);
    sql_database* db = sql_open(nullptr, 1);
    sql_setmessagecallback(db, Quiet);
    sql_exec(db, kSchema);

    sql_exec(db, text.c_str());
    Query(db, text.c_str());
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

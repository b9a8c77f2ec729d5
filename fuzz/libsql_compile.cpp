// Compiles arbitrary text with the real statement compilers, as statements,
// as a template and as one expression.  Compile-time statements run as they
// would in the game (tables made, altered and dropped, rows inserted), so
// one input exercises the whole compiling half of the engine.  A compile
// must succeed or fail with a message; the call stack, the guard and the
// memory must come out clean.
#include "libsql/sql_int.h"
#include "libsql/sql_parser.h"

#include <cstdlib>
#include <vector>

namespace {

void quiet(const char *, ...) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A database of its own per input: nothing one input leaves behind can
    // hide in the next.
    sql_database *db = sql_open(nullptr, 0);
    if (db == nullptr)
        return 0;
    sql_setmessagecallback(db, quiet);
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    // A table that the statements can name without creating it first.
    sql_guarded(db, 0, [&] {
        sql_freestatement(sql_compile(db, "CREATE TABLE t (id unique, name string, n)", -1, 0));
        return 1;
    });
    for (int32_t start : {0, (int32_t)TK_FORMAT, (int32_t)TK_EXPRESSION}) {
        sql_guarded(db, 0, [&] {
            sql_freestatement(sql_compile(db, text.data(), (int32_t)size, start));
            return 1;
        });
        if (db->depth != 0 || db->guard != nullptr)
            abort();
    }
    sql_close(db);
    return 0;
}

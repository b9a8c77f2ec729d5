// Compiles arbitrary text as statements, as a template and as one expression,
// counted and NUL-terminated, with statement rules that accept whatever they
// are given. The parser and its driver must fail with a message or succeed,
// never read outside the text or write outside the arena.
#include "libsql/sql_int.h"
#include "libsql/sql_parser.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void quiet(const char *, ...) {}

sql_database *g_db; // opened once: a fresh database per input costs most of the time

sql_statement *none() { return nullptr; }

const sql_grammaractions kAccept = {
    [](sql_database *, sql_list *, sql_fromclause *, sql_searchclause *, int32_t, sql_token *,
       sql_token *, sql_token *, sql_token *, sql_token *, int32_t) { return none(); },
    [](sql_database *, sql_token *, sql_list *, sql_list *) { return none(); },
    [](sql_database *, sql_token *, sql_list *, sql_statement *) { return none(); },
    [](sql_database *, int32_t, sql_token *, sql_token *, sql_list *, sql_searchclause *, int32_t,
       sql_token *, sql_token *, sql_token *, sql_token *) { return none(); },
    [](sql_database *, sql_fromclause *, sql_token *) { return none(); },
    [](sql_database *, sql_token *, sql_list *) { return none(); },
    [](sql_database *, sql_token *) { return none(); },
    [](sql_database *, int32_t, int32_t, sql_token *, sql_list *) {},
    [](sql_database *, sql_token *, int32_t, sql_list *) {},
    [](sql_database *, sql_token *) {},
    [](sql_database *, sql_token *, sql_statement *) {},
    [](sql_database *, sql_token *, sql_statement *) {},
    [](sql_database *, sql_token *, sql_token *) {},
    [](sql_database *, sql_token *, sql_token *) {},
    // Skips to the end of the first "}" like a schema block.
    [](sql_database *, const char **cursor) {
        const char *end = strchr(*cursor, '}');
        *cursor = end != nullptr ? end + 1 : *cursor + strlen(*cursor);
        return 0;
    },
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    g_db = sql_open(nullptr, 0);
    sql_setmessagecallback(g_db, quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    sql_database *db = g_db;
    // Counted: exactly size bytes, no terminator, so ASan sees any read past them.
    std::vector<char> counted(data, data + size);
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    for (int32_t start : {0, (int32_t)TK_FORMAT, (int32_t)TK_EXPRESSION}) {
        sql_guarded(db, 0, [&] {
            sql_compilewith(db, counted.data(), (int32_t)size, start, &kAccept);
            return 1;
        });
        sql_guarded(db, 0, [&] {
            sql_compilewith(db, text.data(), -1, start, &kAccept);
            return 1;
        });
        if (db->depth != 0 || db->guard != nullptr)
            abort();
    }
    return 0;
}

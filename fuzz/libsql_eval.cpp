// Compiles arbitrary text as one expression against a small table and runs
// it on that table's row: as a plain value, as an assignment into a column,
// as an info text and inside an aggregate, so that every op meets whatever
// the compiler lets through.  The first byte picks the target column and
// splits the rest into a wildcard pattern and a text for the matcher.  A run
// must give a value or fail with a message; the call stack and the guard
// must come out clean.
#include "libsql/sql_cfunction.h"
#include "libsql/sql_eval.h"
#include "libsql/sql_ops.h"
#include "libsql/sql_parser.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void quiet(const char *, ...) {}

int32_t Length(const char *argument) { return (int32_t)strlen(argument); }

int32_t Echo(char *buffer, int32_t room, const char *argument)
{
    int32_t n = (int32_t)strnlen(argument, (size_t)room - 1);
    memcpy(buffer, argument, (size_t)n);
    buffer[n] = '\0';
    return n + 1;
}

int32_t Hook(sql_database *, char *buffer, int32_t room, int32_t value, const char *text)
{
    return Echo(buffer, room, value > 0 ? text : "");
}

sql_database *g_db;           // one database: its schema is the fixture
sql_table *g_table;           // t( id unique, name string, n )
int32_t g_function;           // handle of the registered host function
sql_compilecontext *g_ctx;    // the compile running now

sql_statement *CompileExpression(sql_database *db, sql_token *expr)
{
    sql_compileexpr(db, expr, g_ctx);
    return nullptr;
}

void Setup()
{
    g_db = sql_open(nullptr, 0);
    sql_setmessagecallback(g_db, quiet);
    sql_sethookcallback(g_db, Hook);
    g_function = sql_registercfunction(Length, Echo);
    const char *script[] = {
        "CREATE TABLE t( id unique, name string, n );",
        "CREATE TABLE types( type, ext string );",
        "CREATE TABLE cfunctions( name string, cfunction integer );",
        "INSERT INTO t( name, n ) VALUES( 'abc', 5 );",
        "INSERT INTO types( type, ext ) VALUES( 1, 'wav' );",
        "INSERT INTO types( type, ext ) VALUES( 2, 'bmp' );",
    };
    for (const char *text : script)
        sql_exec(g_db, text);
    sql_execf(g_db, "INSERT INTO cfunctions( name, cfunction ) VALUES( 'f', %d );", g_function);
    g_table = sql_findtable(g_db, "t");
    if (g_table == nullptr || g_table->rowcount != 1)
        abort();
}

// Compiles text for the given assignment and runs it on row 0.
void CompileAndRun(const char *text, int flags, int column, sql_cell *aggregate)
{
    sql_compilecontext ctx{};
    ctx.db = g_db;
    ctx.table = g_table;
    ctx.assignflags = flags;
    ctx.column = column;
    int32_t types[SQL_MAX_PARAMS] = {};
    ctx.paramtypes = types;
    g_ctx = &ctx;
    sql_grammaractions actions = sql_compileractions;
    actions.expression = CompileExpression;
    sql_param params[SQL_MAX_PARAMS] = {};
    params[0] = {SQL_TYPE_INT, 3};
    params[1] = {SQL_TYPE_STRING, (sql_value) "\\name\\x\\n\\7"};
    sql_guarded(g_db, 0, [&] {
        sql_compilewith(g_db, text, -1, TK_EXPRESSION, &actions);
        // Only a text is an info text: the value of any other type is no
        // address, and the evaluator cannot tell.
        const bool runs = flags != SQL_ASSIGN_INFO || ctx.resulttype == SQL_TYPE_STRING;
        if (ctx.code != nullptr && runs)
            sql_eval(g_db, ctx.code, g_table, g_table->rows, 0, 1, params, aggregate);
        return 1;
    });
    free(ctx.code);
    g_ctx = nullptr;
    if (g_db->depth != 0 || g_db->guard != nullptr)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (g_db == nullptr)
        Setup();
    if (size == 0)
        return 0;
    std::vector<char> text(data + 1, data + size);
    text.push_back('\0');
    const int column = data[0] % 3;
    sql_cell aggregate = 0;
    CompileAndRun(text.data(), SQL_ASSIGN_NONE, 0, nullptr);
    CompileAndRun(text.data(), SQL_ASSIGN_NONE, 0, &aggregate);
    CompileAndRun(text.data(), SQL_ASSIGN_COLUMN, column, nullptr);
    CompileAndRun(text.data(), SQL_ASSIGN_INFO, 0, nullptr);

    // The matcher over two halves of the same bytes.
    const size_t half = text.size() / 2;
    std::vector<char> pattern(text.begin(), text.begin() + (std::ptrdiff_t)half);
    pattern.push_back('\0');
    sql_match(pattern.data(), text.data() + half, data[0] & 1);
    return 0;
}

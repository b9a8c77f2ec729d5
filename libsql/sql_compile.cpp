// Compile driver: statement text to tokens to the parser, and the helpers
// with which the grammar's actions build trees and lists in the arena.
#include "libsql/sql_parser.h"
#include "libsql/sql_uses.h"

#include "libsql/sql_compiler.h"
#include "libsql/sql_ops.h"
#include "libsql/sql_text.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr const char* kUnit = "sql_parser";

constexpr int kLineNoToken       = 30;
constexpr int kLineSyntax        = 31;
constexpr int kLineStackOverflow = 39;
constexpr int kLineArenaFull     = 40;
constexpr int kLineNoDefinition  = 239;
constexpr int kLinePendingUse    = 250;
constexpr int kLineBodyDepth     = 251;

struct CFreeDeleter
{
    void operator()(void* block) const { free(block); }
};

struct CParserDeleter
{
    void operator()(void* parser) const { sql_parserfree(parser); }
};

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Leading decimal digits of the text as a 32-bit number; the conversion
// saturates instead of overflowing.
int32_t ReadDecimal(const char* text, int32_t length)
{
    int64_t value = 0;
    for (int32_t i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return (int32_t)value;
}

// Keywords that start a statement of their own and so restart the
// numbering of bare parameters.
bool RestartsParameters(int kind)
{
    switch (kind)
    {
    case TK_SELECT:
    case TK_INSERT:
    case TK_UPDATE:
    case TK_DELETE:
    case TK_ALTER:
    case TK_FORMAT:
    case TK_DEFINE:
        return true;
    default:
        return false;
    }
}

// The number formats that may follow ":" in an expression, by the first four
// letters of their word (BAD has exactly three).
struct SFormatWord
{
    char word[5];     // upper-case letters
    uint32_t flags;   // number-format flags
};

constexpr SFormatWord kFormatWords[] = {
    {"NORM", SQL_FMT_NORM}, {"CURR", SQL_FMT_CURR}, {"DISA", SQL_FMT_DISA},
    {"GOOD", SQL_FMT_GOOD}, {"CHAN", SQL_FMT_CHAN}, {"BAD", SQL_FMT_BAD},
    {"TIME", SQL_FMT_TIME}, {"SHOR", SQL_FMT_SHOR}, {"MONE", SQL_FMT_MONE},
    {"RANK", SQL_FMT_RANK}, {"PLAI", SQL_FMT_PLAI}, {"PERC", SQL_FMT_PERC},
    {"MONT", SQL_FMT_MONT},
};

// The flags of the format word the name begins with, or -1.
int32_t FormatFlags(const sql_token* name)
{
    char head[5] = {};
    for (int i = 0; i < 4 && i < name->length && IsNameChar(name->text[i]); ++i)
        head[i] = (char)(name->text[i] & ~0x20);
    for (const SFormatWord& format : kFormatWords)
        if (strcmp(head, format.word) == 0)
            return (int32_t)format.flags;
    return -1;
}

int CompareDefinition(const void* element, const void* key)
{
    return sql_namecmp(static_cast<const sql_definition*>(element)->name,
                       static_cast<const char*>(key));
}

struct SDriver
{
    sql_compilestate& m_state;
    void* m_pParser;

    void Feed(int kind, sql_token* record) { sql_parserfeed(m_pParser, kind, record, &m_state); }

    sql_token* Record(int kind, const char* text, int32_t length)
    {
        sql_token* record = sql_newnode(&m_state, kind, nullptr, nullptr);
        record->text = text;
        record->length = length;
        return record;
    }

    // Template text up to the next "{" goes to the parser as one bare text.
    const char* FeedTemplateText(const char* pos)
    {
        const char* end = strchr(pos, '{');
        if (end == nullptr)
            end = pos + strlen(pos);
        if (end > pos)
            Feed(TK_QUOTED, Record(TK_QUOTED, pos, (int32_t)(end - pos)));
        return end;
    }

    void Run(const char* text, int32_t start)
    {
        const bool isTemplate = start == TK_FORMAT;
        bool rawText = isTemplate;
        if (start != 0)
            Feed(start, nullptr);
        const char* pos = text;
        while (*pos != '\0')
        {
            if (rawText)
            {
                pos = FeedTemplateText(pos);
                if (*pos == '{')
                {
                    ++pos;
                    Feed(TK_LBRACE, nullptr);
                    rawText = false;
                }
                continue;
            }
            int kind = TK_SKIP;
            int length = sql_scantoken(m_state.db, pos, &kind);
            if (length <= 0)
                length = 1;
            if (kind != TK_SKIP)
            {
                if (RestartsParameters(kind))
                    m_state.param = 0;
                Feed(kind, Record(kind, pos, length));
                if (kind == TK_RBRACE && isTemplate)
                    rawText = true;
                if (kind == TK_SCHEMA)
                {
                    const char* cursor = pos + length;
                    m_state.actions->loadschema(m_state.db, &cursor);
                    pos = cursor;
                    continue;
                }
            }
            pos += length;
        }
        Feed(TK_END, nullptr);
    }
};

} // namespace

// ---- Helpers of the grammar's actions ----

void* sql_arenaalloc(sql_compilestate* state, size_t bytes)
{
    constexpr size_t align = alignof(std::max_align_t);
    bytes = (bytes + align - 1) & ~(align - 1);
    if (state->arena == nullptr || bytes > SQL_ARENA_BLOCK - state->arenaused)
    {
        if (state->arenasize + SQL_ARENA_BLOCK > SQL_ARENA_SIZE)
            sql_raise(state->db, kUnit, kLineArenaFull,
                      "[Overflow] The statement text is too large to compile.");
        auto* block = static_cast<char*>(malloc(SQL_ARENA_BLOCK));
        if (block == nullptr)
            throw std::bad_alloc();
        memcpy(block, &state->arena, sizeof(char*));
        state->arena = block;
        state->arenaused = align;
        state->arenasize += SQL_ARENA_BLOCK;
    }
    void* taken = state->arena + state->arenaused;
    state->arenaused += bytes;
    memset(taken, 0, bytes);
    return taken;
}

void sql_arenafree(sql_compilestate* state)
{
    while (state->arena != nullptr)
    {
        char* block = state->arena;
        memcpy(&state->arena, block, sizeof(char*));
        free(block);
    }
    state->arenaused = state->arenasize = 0;
}

sql_token* sql_newnode(sql_compilestate* state, int32_t kind, sql_token* left, sql_token* right)
{
    auto* node = static_cast<sql_token*>(sql_arenaalloc(state, sizeof(sql_token)));
    return sql_setnode(node, kind, left, right);
}

sql_token* sql_setnode(sql_token* token, int32_t kind, sql_token* left, sql_token* right)
{
    token->kind = kind;
    token->left = left;
    token->right = right;
    return token;
}

sql_list* sql_listappend(sql_compilestate* state, sql_list* list, sql_token* expr,
                         sql_token* name, int32_t flag, int32_t type)
{
    auto* item = static_cast<sql_listitem*>(sql_arenaalloc(state, sizeof(sql_listitem)));
    item->expr = expr;
    item->name = name;
    item->flag = flag;
    item->type = type;
    if (list == nullptr)
        list = static_cast<sql_list*>(sql_arenaalloc(state, sizeof(sql_list)));
    if (list->last != nullptr)
        list->last->next = item;
    else
        list->first = item;
    list->last = item;
    ++list->count;
    return list;
}

sql_token* sql_numbernode(sql_token* token)
{
    token->value = ReadDecimal(token->text, token->length);
    return token;
}

sql_token* sql_hexnode(sql_token* token)
{
    uint32_t value = 0;
    for (int32_t i = 2; i < token->length; ++i)
    {
        const char c = token->text[i];
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * 16 + (uint32_t)digit;
    }
    token->value = (int32_t)value;
    return token;
}

sql_token* sql_quotednode(sql_token* token)
{
    if (token->length >= 2)
    {
        ++token->text;
        token->length -= 2;
    }
    return token;
}

// "?" and "$" alone take the next number; with digits n they are n - 1, as
// is "@" with n.
sql_token* sql_paramnode(sql_compilestate* state, sql_token* token)
{
    if (token->length > 1)
        token->value = ReadDecimal(token->text + 1, token->length - 1) - 1;
    else
        token->value = state->param++;
    return token;
}

sql_token* sql_colonnode(sql_token* colon, sql_token* expr, sql_token* name)
{
    const int32_t flags = FormatFlags(name);
    if (flags < 0)
        return sql_setnode(colon, OP_HOOK, expr, name);
    sql_setnode(colon, OP_FORMAT, nullptr, expr);
    colon->value = flags;
    return colon;
}

sql_token* sql_callnode(sql_compilestate* state, sql_token* rem, sql_token* expr)
{
    const sql_schema* schema = state->db->schema;
    // A name is compared up to its first character that is no name
    // character, so the text needs no copy; an empty one matches nothing.
    const auto* found =
        expr->length > 0 && IsNameChar(expr->text[0])
            ? static_cast<const sql_definition*>(
                  sql_bsearch(schema->definitions, schema->definitioncount,
                              sizeof(sql_definition), expr->text, CompareDefinition))
            : nullptr;
    if (found == nullptr)
        sql_raise(state->db, kUnit, kLineNoDefinition,
                  "[Not Found] call to function '%.*s' not found.", (int)expr->length,
                  expr->text);
    // A copy: the store moves when a later DEFINE grows it.
    auto* definition =
        static_cast<sql_definition*>(sql_arenaalloc(state, sizeof(sql_definition)));
    *definition = *found;
    sql_setnode(rem, OP_CALL, nullptr, nullptr);
    rem->value = definition->type;
    rem->definition = definition;
    return rem;
}

void sql_chainappend(sql_statementchain* chain, sql_statement* statement)
{
    if (statement == nullptr)
        return;
    if (chain->last != nullptr)
        chain->last->next = statement;
    else
        chain->first = statement;
    chain->last = statement;
}

void sql_pendinglist(sql_compilestate* state, const sql_statementchain* chain)
{
    state->pending[state->depth] = chain->first;
}

void sql_openbody(sql_compilestate* state)
{
    if (state->depth + 1 >= (int32_t)(sizeof state->pending / sizeof state->pending[0]))
        sql_raise(state->db, kUnit, kLineBodyDepth, "[Overflow] FUNCTION bodies nest too deeply.");
    state->pending[++state->depth] = nullptr;
}

void sql_closebody(sql_compilestate* state)
{
    // The body now belongs to its FUNCTION statement.
    state->pending[state->depth--] = nullptr;
}

namespace {

// Lookups by name find the table again when they run, so only statements
// that hold its address count here.
void RefusePendingUse(sql_compilestate* state, const sql_table* table, ETableUse disturbed)
{
    if (table == nullptr)
        return;
    CTableUse use(table, disturbed);
    for (int32_t d = 0; d <= state->depth; ++d)
        if (state->pending[d] != nullptr && use.List(state->pending[d]))
            sql_raise(state->db, kUnit, kLinePendingUse,
                      "[Invalid] Table '%s' is used by an earlier statement of the same text.",
                      table->name);
}

} // namespace

void sql_refusependinguse(sql_compilestate* state, const sql_token* name)
{
    RefusePendingUse(state, sql_findtable(state->db, name->text), ETableUse::Address);
}

void sql_refusependingalter(sql_compilestate* state, const sql_token* name, int32_t add,
                            const sql_list* columns)
{
    sql_table* table = sql_findtable(state->db, name->text);
    RefusePendingUse(state, table, sql_alteruse(table, add, columns));
}

void sql_parsesyntaxerror(sql_compilestate* state, sql_token* token)
{
    if (token == nullptr)
        sql_raise(state->db, kUnit, kLineNoToken,
                  "[Parser Error] The tokenizer did not return a token.");
    // The compiled text is NUL-terminated (the driver copies a counted one).
    sql_raise(state->db, kUnit, kLineSyntax, "[Syntax Error] Invalid syntax starting '%s'",
              token->text);
}

void sql_parseoverflow(sql_compilestate* state)
{
    sql_raise(state->db, kUnit, kLineStackOverflow, "[Parser Error] Stack overflow.");
}

// ---- The driver ----

sql_statement* sql_compilewith(sql_database* db, const char* text, int32_t length, int32_t start,
                               const sql_grammaractions* actions)
{
    sql_guard guard;
    sql_guardenter(db, &guard);
    sql_compilestate state = {};
    state.db = db;
    state.actions = actions;
    try
    {
        // A counted text is read up to its last character and never past it:
        // the tokenizer works on a NUL-terminated copy.
        std::unique_ptr<char, CFreeDeleter> copy;
        if (text == nullptr)
            text = "";
        else if (length >= 0)
        {
            const size_t n = strnlen(text, (size_t)length);
            copy.reset(static_cast<char*>(sql_alloc(db, n + 1)));
            memcpy(copy.get(), text, n);
            text = copy.get();
        }
        std::unique_ptr<void, CParserDeleter> parser(sql_parsercreate());
        if (parser == nullptr)
            throw std::bad_alloc();
        SDriver driver{state, parser.get()};
        driver.Run(text, start);
    }
    catch (...)
    {
        // The parser has freed what its stack held; a list already handed
        // up as the result is this compile's to free.
        sql_freestatement(state.result);
        sql_arenafree(&state);
        sql_guardrestore(db, &guard);
        throw;
    }
    sql_arenafree(&state);
    sql_guardleave(db, &guard);
    return state.result;
}

sql_statement* sql_compile(sql_database* db, const char* text, int32_t length, int32_t start)
{
    return sql_compilewith(db, text, length, start, &sql_compileractions);
}

const sql_grammaractions sql_compileractions = {
    sql_compileselect, sql_compileinsert, sql_compileinsertselect, sql_compileupdate,
    sql_compiledelete, sql_compilecall,   sql_compileexprstatement, sql_createtable,
    sql_altertable,    sql_droptable,     sql_createsync,          sql_definefunction,
    sql_define,        sql_insertrows,    sql_loadschema,
};

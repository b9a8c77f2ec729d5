// The statement parser: compile driver, expression trees and clause lists.
//
// sql_compile cuts a statement text into tokens, feeds them to the LALR(1)
// parser generated from sql_parser.y and hands what each statement rule
// collects to the statement compilers (or carries it out at once, for the
// statements that change the schema while they are compiled).
//
// Everything the parser builds (token records, expression trees, clause
// lists) lives in the compile arena, one 1 MiB block per sql_compile call
// that is released as a whole when the call ends: nothing handed to the
// statement compilers may be kept past the statement that receives it.  Texts
// in records point into the statement text and are not NUL-terminated; names
// end at their first character that is not a letter, digit or underscore,
// which is where every name lookup of the engine stops.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libsql/sql_int.h"
#include "libsql/sql_tokens.h"

// A token as fed to the parser and, once an action has claimed it, a node of
// an expression tree.  Nodes are typed by op code (sql_ops.h): the actions
// turn a token's kind into the node type of the operation it stands for.
struct sql_token
{
    int32_t kind;                     // token kind at first, then the node type
    const char* text;                 // position in the statement text (not terminated)
    int32_t length;                   // characters of text
    int32_t value;                    // literal, parameter index, format flags or definition type
    sql_token* left;                  // left child, or null
    sql_token* right;                 // right child, or null
    const sql_definition* definition; // CALL nodes: arena copy of the named expression called
};

// The named expression a CALL node calls.
inline const sql_definition* sql_tokendefinition(const sql_token* node)
{
    return node->definition;
}

// One entry of a clause list.  Which fields are used depends on the list:
//   result columns   expr, name = alias or null
//   expression lists expr
//   name lists       name
//   assignments      name = column, expr = value
//   column defs      name, flag (SQL_COLUMN_TEMP/SAVE or 0), type
//                    (SQL_TYPE_INT, SQL_TYPE_STRING or SQL_TYPE_UNIQUE)
struct sql_listitem
{
    sql_token* expr;    // expression, or null
    sql_token* name;    // name token, or null
    int32_t flag;       // column definitions: column flags
    int32_t type;       // column definitions: column type
    sql_listitem* next; // following entry, or null
};

struct sql_list
{
    sql_listitem* first; // entries in statement order
    sql_listitem* last;  // the entry appended last
    int32_t count;       // entries
};

// FROM [database .] table
struct sql_fromclause
{
    sql_token* table;    // table name
    sql_token* database; // name of the database that holds it, or null
};

// SEARCH column [key [, key]]
struct sql_searchclause
{
    sql_token* column;   // column name
    sql_token* low;      // first key, or null
    sql_token* high;     // second key, or null
};

// Statement list as the parser builds it; first owns the statements.
struct sql_statementchain
{
    sql_statement* first; // head of the list, or null
    sql_statement* last;  // its last statement
};

// What the statement rules hand on.  sql_compile uses sql_compileractions,
// which calls the statement compilers and the compile-time statements; a
// caller of sql_compilewith may observe the parts instead.  Functions that
// receive a statement own it from then on, also when they raise.
struct sql_grammaractions
{
    sql_statement* (*select)(sql_database* db, sql_list* columns, sql_fromclause* from,
                             sql_searchclause* search, int32_t desc, sql_token* where,
                             sql_token* limit, sql_token* offset, sql_token* random,
                             sql_token* sort, int32_t unique);
    sql_statement* (*insert)(sql_database* db, sql_token* target, sql_list* names,
                             sql_list* values);
    sql_statement* (*insertselect)(sql_database* db, sql_token* target, sql_list* names,
                                   sql_statement* select);
    sql_statement* (*update)(sql_database* db, int32_t option, sql_token* table, sql_token* cs,
                             sql_list* assignments, sql_searchclause* search, int32_t desc,
                             sql_token* where, sql_token* limit, sql_token* offset,
                             sql_token* random);
    sql_statement* (*remove)(sql_database* db, sql_fromclause* from, sql_token* where);
    sql_statement* (*call)(sql_database* db, sql_token* name, sql_list* args);
    sql_statement* (*expression)(sql_database* db, sql_token* expr);
    void (*createtable)(sql_database* db, int32_t temp, int32_t ifnotexists, sql_token* name,
                        sql_list* columns);
    void (*altertable)(sql_database* db, sql_token* name, int32_t add, sql_list* columns);
    void (*droptable)(sql_database* db, sql_token* name);
    void (*createsync)(sql_database* db, sql_token* name, sql_statement* select);
    void (*definefunction)(sql_database* db, sql_token* name, sql_statement* body);
    void (*define)(sql_database* db, sql_token* name, sql_token* value);
    void (*insertrows)(sql_database* db, sql_token* table, sql_token* rows);
    // Called by the driver right after SCHEMA: reads the block that follows
    // and moves *cursor past it.
    int32_t (*loadschema)(sql_database* db, const char** cursor);
};

extern const sql_grammaractions sql_compileractions;

// State of one compile, handed to every action of the grammar.
struct sql_compilestate
{
    sql_database* db;                  // the database compiled for
    const sql_grammaractions* actions; // receivers of the statement rules
    sql_statement* result;             // first statement of the compiled list
    int32_t param;                     // number given to the next bare "?" or "$"
    char* arena;                       // current arena block; its first word links the one before
    size_t arenaused;                  // bytes taken from the current block
    size_t arenasize;                  // bytes of all blocks taken
    int32_t depth;                     // FUNCTION bodies open at the parser's position
    sql_statement* pending[8];         // per depth: statements compiled so far and not yet run
};

// The arena grows block by block up to its full size, so that a short text
// (nearly every one) costs one small allocation.
constexpr size_t SQL_ARENA_SIZE = 0x100000; // bytes of the compile arena at most
constexpr size_t SQL_ARENA_BLOCK = 0x8000;  // bytes of one arena block
constexpr int SQL_PARSER_DEPTH = 100;       // entries of the parser's stack

// Compiles a statement text into a list of statements (owned by the caller,
// released with sql_freestatement), or null when it leaves none.  length -1
// reads up to the NUL; otherwise at most length characters are read.  start
// is 0 for statements, TK_FORMAT for a template (text with {expression}
// parts) and TK_EXPRESSION for a single expression.  Errors are reported and
// unwind through the caller's guard after the compile has cleaned up.
sql_statement* sql_compile(sql_database* db, const char* text, int32_t length, int32_t start);
sql_statement* sql_compilewith(sql_database* db, const char* text, int32_t length, int32_t start,
                               const sql_grammaractions* actions);

// ---- The generated parser (sql_parser.y) ----

void* sql_parsercreate();
// Feeds one token; record is null for END and for tokens the driver makes up.
void sql_parserfeed(void* parser, int kind, sql_token* record, sql_compilestate* state);
// Pops every entry, freeing the statement lists still on the stack.
void sql_parserfree(void* parser);

// ---- Helpers of the grammar's actions ----

// Zeroed bytes from the arena; raises when it is exhausted.
// (No request is larger than a block.)
void* sql_arenaalloc(sql_compilestate* state, size_t bytes);
// Releases every arena block of the compile.
void sql_arenafree(sql_compilestate* state);
sql_token* sql_newnode(sql_compilestate* state, int32_t kind, sql_token* left, sql_token* right);
// Turns a token record into a node of the given type with these children.
sql_token* sql_setnode(sql_token* token, int32_t kind, sql_token* left, sql_token* right);
// Appends an entry, making the list when it is null; returns the list.
sql_list* sql_listappend(sql_compilestate* state, sql_list* list, sql_token* expr,
                         sql_token* name, int32_t flag = 0, int32_t type = 0);
// Literal and parameter nodes: sets the value from the token's text.
sql_token* sql_numbernode(sql_token* token);
sql_token* sql_hexnode(sql_token* token);
sql_token* sql_quotednode(sql_token* token);
sql_token* sql_paramnode(sql_compilestate* state, sql_token* token);
// expr COLON name: a number format when the name is a format word, else a hook.
sql_token* sql_colonnode(sql_token* colon, sql_token* expr, sql_token* name);
// "%" expr: a call of the named expression called after expr's text.
sql_token* sql_callnode(sql_compilestate* state, sql_token* rem, sql_token* expr);
// Appends a statement (none leaves the chain as it is).
void sql_chainappend(sql_statementchain* chain, sql_statement* statement);
// Data definition runs while the text is compiled, before the statements
// compiled ahead of it have run: these keep track of those statements (at
// the top level and inside each open FUNCTION body) and refuse to drop,
// re-create or alter a table that one of them holds.  An ALTER ... ADD that
// only appends columns is refused only by a statement that took the whole
// column list.
void sql_pendinglist(sql_compilestate* state, const sql_statementchain* chain);
void sql_openbody(sql_compilestate* state);
void sql_closebody(sql_compilestate* state);
void sql_refusependinguse(sql_compilestate* state, const sql_token* name);
void sql_refusependingalter(sql_compilestate* state, const sql_token* name, int32_t add,
                            const sql_list* columns);
[[noreturn]] void sql_parsesyntaxerror(sql_compilestate* state, sql_token* token);
[[noreturn]] void sql_parseoverflow(sql_compilestate* state);

// ---- Statement compilers and compile-time statements ----
// What sql_compileractions calls.  Names are tokens in the statement text.

sql_statement* sql_compileselect(sql_database* db, sql_list* columns, sql_fromclause* from,
                                 sql_searchclause* search, int32_t desc, sql_token* where,
                                 sql_token* limit, sql_token* offset, sql_token* random,
                                 sql_token* sort, int32_t unique);
sql_statement* sql_compileinsert(sql_database* db, sql_token* target, sql_list* names,
                                 sql_list* values);
sql_statement* sql_compileinsertselect(sql_database* db, sql_token* target, sql_list* names,
                                       sql_statement* select);
sql_statement* sql_compileupdate(sql_database* db, int32_t option, sql_token* table,
                                 sql_token* cs, sql_list* assignments, sql_searchclause* search,
                                 int32_t desc, sql_token* where, sql_token* limit,
                                 sql_token* offset, sql_token* random);
sql_statement* sql_compiledelete(sql_database* db, sql_fromclause* from, sql_token* where);
sql_statement* sql_compilecall(sql_database* db, sql_token* name, sql_list* args);
sql_statement* sql_compileexprstatement(sql_database* db, sql_token* expr);

void sql_createtable(sql_database* db, int32_t temp, int32_t ifnotexists, sql_token* name,
                     sql_list* columns);
void sql_altertable(sql_database* db, sql_token* name, int32_t add, sql_list* columns);
void sql_droptable(sql_database* db, sql_token* name);
void sql_createsync(sql_database* db, sql_token* name, sql_statement* select);
void sql_definefunction(sql_database* db, sql_token* name, sql_statement* body);
void sql_define(sql_database* db, sql_token* name, sql_token* value);
void sql_insertrows(sql_database* db, sql_token* table, sql_token* rows);

// Schema reader: reads the block after CREATE SCHEMA and moves *cursor past it.
int32_t sql_loadschema(sql_database* db, const char** cursor);

// The database object: opening and closing, the error guard, messages, the
// data stack, the string table, the call stack and the handle table.
#include "libsql/sql.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "libsql/sql_int.h"

namespace
{

// Line given to errors that have no place of their own in the engine's
// message list (memory exhaustion); the callback sees "sql(0): ...".
constexpr int kLineOutOfMemory = 0;

// Everything an out-of-memory report needs is static: it must not allocate.
constexpr const char kOutOfMemory[] = "[Overflow] Out of memory.";

void sql_vformat(sql_database* db, const char* prefix, const char* format, va_list args)
{
    size_t used = 0;
    if (prefix != nullptr)
    {
        int n = snprintf(db->message, sizeof db->message, "%s", prefix);
        used = n < 0 ? 0 : (size_t)n < sizeof db->message ? (size_t)n : sizeof db->message - 1;
    }
    vsnprintf(db->message + used, sizeof db->message - used, format, args);
    if (db->schema != nullptr && db->schema->message != nullptr)
        db->schema->message("%s\n", db->message);
}

} // namespace

// ---- Messages and the guard ----

void sql_error(sql_database* db, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    sql_vformat(db, nullptr, format, args);
    va_end(args);
}

void sql_raise(sql_database* db, const char* unit, int line, const char* format, ...)
{
    char prefix[64];
    snprintf(prefix, sizeof prefix, "%s(%d): ", unit, line);
    va_list args;
    va_start(args, format);
    sql_vformat(db, prefix, format, args);
    va_end(args);
    throw sql_unwind{};
}

int32_t sql_isdefined(sql_database* db, const char* name)
{
    if (db == nullptr || name == nullptr || name[0] == '\0')
        return 0;
    const sql_schema* schema = db->schema;
    auto compare = [](const void* element, const void* key) {
        return sql_namecmp(static_cast<const sql_definition*>(element)->name, static_cast<const char*>(key));
    };
    return sql_bsearch(schema->definitions, schema->definitioncount, sizeof(sql_definition), name, compare) != nullptr
               ? 1
               : 0;
}

const char* sql_errormessage(sql_database* db)
{
    return db != nullptr ? db->message : "";
}

void sql_guardenter(sql_database* db, sql_guard* guard)
{
    guard->outer = db->guard;
    guard->depth = db->depth;
    db->message[0] = '\0';
    db->guard = guard;
}

void sql_guardleave(sql_database* db, sql_guard* guard)
{
    db->guard = guard->outer;
}

void sql_guardrestore(sql_database* db, sql_guard* guard)
{
    db->guard = guard->outer;
}

// Frees a frame without the checks of sql_popstatement: the unwind must get
// back to a consistent call stack whatever state the failure left.
static void sql_dropframe(sql_database* db)
{
    sql_frame* frame = &db->frames[--db->depth];
    frame->cursor = -1;
    if (frame->saved != nullptr)
        db->stackpos = frame->saved;
    frame->statement = nullptr;
    frame->saved = nullptr;
}

void sql_guardfail(sql_database* db, sql_guard* guard)
{
    while (db->depth > guard->depth)
        sql_dropframe(db);
    db->guard = guard->outer;
}

void sql_guardreport(sql_database* db)
{
    sql_error(db, "sql(%d): %s", kLineOutOfMemory, kOutOfMemory);
}

void* sql_alloc(sql_database* db, size_t bytes)
{
    void* block = calloc(1, bytes != 0 ? bytes : 1);
    if (block == nullptr)
        sql_raise(db, "sql", kLineOutOfMemory, "%s", kOutOfMemory);
    return block;
}

void* sql_realloc(sql_database* db, void* block, size_t bytes)
{
    void* grown = realloc(block, bytes != 0 ? bytes : 1);
    if (grown == nullptr)
        sql_raise(db, "sql", kLineOutOfMemory, "%s", kOutOfMemory);
    return grown;
}

// ---- Data stack ----

void* sql_cachepush(sql_database* db, int32_t n)
{
    // Checked before the position moves, so a failure leaves it in place
    // even when no frame is there to restore it.
    ptrdiff_t used = db->stackpos - db->stackbase;
    if (n < 0 || (int64_t)used + n > (int64_t)db->stacksize)
        sql_raise(db, "sql", 928, "[Overflow] '%d' too big to push on cache.", n);
    char* start = db->stackpos;
    db->stackpos += n;
    memset(start, 0, (size_t)n);
    return start;
}

// ---- Primes ----

// Each about 1.2 times the one before; hash tables take the first one not
// below the size they want.
static const int32_t kPrimes[] = {
    3,       7,       11,      17,      23,      29,      37,      47,      59,      71,
    89,      107,     131,     163,     197,     239,     293,     353,     431,     521,
    631,     761,     919,     1103,    1327,    1597,    1931,    2333,    2801,    3371,
    4049,    4861,    5839,    7013,    8419,    10103,   12143,   14591,   17519,   21023,
    25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,   108631,  130363,
    156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
    968897,  1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559,
    5999471, 7199369};
static_assert(sizeof kPrimes / sizeof kPrimes[0] == 72);

int32_t sql_nextprime(int32_t n)
{
    for (int32_t p : kPrimes)
        if (p >= n)
            return p;
    return n;
}

// ---- String table ----
//
// Block layout: [previous block pointer][entries ...].  An entry is a link
// pointer, the text's hash and its serial followed by the text and its NUL,
// rounded up to the pointer size.

namespace
{

constexpr size_t kEntryAlign = alignof(sql_stringentry);
constexpr size_t kBlockHeader = sizeof(char*);

uint32_t sql_hash(const char* text, int32_t length)
{
    uint32_t h = 5381;
    for (int32_t i = 0; (length < 0 || i < length) && text[i] != '\0'; ++i)
        h = h * 33 + (uint32_t)(int32_t)(signed char)text[i];
    return h;
}

size_t sql_entrysize(size_t length)
{
    size_t size = SQL_ENTRY_HEADER + length + 1;
    return (size + kEntryAlign - 1) & ~(kEntryAlign - 1);
}

sql_stringtable* sql_newstringtable(sql_database* db)
{
    auto* strings = (sql_stringtable*)sql_alloc(db, sizeof(sql_stringtable));
    strings->bucketcount = sql_nextprime(SQL_HASH_BUCKETS);
    strings->heads =
        (sql_stringentry**)calloc((size_t)strings->bucketcount, sizeof(sql_stringentry*));
    if (strings->heads == nullptr)
    {
        free(strings);
        sql_raise(db, "sql", kLineOutOfMemory, "%s", kOutOfMemory);
    }
    return strings;
}

void sql_freestringtable(sql_stringtable* strings)
{
    if (strings == nullptr)
        return;
    char* block = strings->block;
    while (block != nullptr)
    {
        char* previous;
        memcpy(&previous, block, sizeof previous);
        free(block);
        block = previous;
    }
    free(strings->heads);
    free(strings);
}

// Room for one entry: carved from the current block, or from a new one.  A
// text too long for a block gets a block of its own behind the current one,
// so that the current block keeps its free space.
sql_stringentry* sql_carveentry(sql_database* db, sql_stringtable* strings, size_t size)
{
    if (size > SQL_STRING_BLOCK)
    {
        auto* block = (char*)sql_alloc(db, kBlockHeader + size);
        char* previous = nullptr;
        if (strings->block != nullptr)
        {
            memcpy(&previous, strings->block, sizeof previous);
            memcpy(strings->block, &block, sizeof block);
        }
        else
        {
            strings->block = block;
            strings->left = 0;
        }
        memcpy(block, &previous, sizeof previous);
        return (sql_stringentry*)(block + kBlockHeader);
    }
    if (strings->block == nullptr || size > (size_t)strings->left)
    {
        auto* block = (char*)sql_alloc(db, kBlockHeader + SQL_STRING_BLOCK);
        memcpy(block, &strings->block, sizeof strings->block);
        strings->block = block;
        strings->left = SQL_STRING_BLOCK;
    }
    char* at = strings->block + kBlockHeader + (SQL_STRING_BLOCK - strings->left);
    strings->left -= (int32_t)size;
    return (sql_stringentry*)at;
}

// Spreads the texts over about twice as many buckets.  Entries are relinked
// in reverse arrival order at the heads of their new chains, so that every
// chain keeps its texts in arrival order.  Growth is an optimisation: without
// memory for it the table keeps its buckets.
void sql_growstrings(sql_stringtable* strings)
{
    if (strings->bucketcount > INT32_MAX / 2)
        return;
    int32_t grown = sql_nextprime(strings->bucketcount * 2);
    if (grown <= strings->bucketcount)
        return;
    auto* heads = (sql_stringentry**)calloc((size_t)grown, sizeof(sql_stringentry*));
    auto* order = (sql_stringentry**)malloc((size_t)strings->count * sizeof(sql_stringentry*));
    if (heads == nullptr || order == nullptr)
    {
        free(heads);
        free(order);
        return;
    }
    for (int32_t b = 0; b < strings->bucketcount; ++b)
        for (sql_stringentry* e = strings->heads[b]; e != nullptr; e = e->link)
            order[e->serial] = e;
    for (int32_t i = strings->count - 1; i >= 0; --i)
    {
        sql_stringentry** head = &heads[order[i]->hash % (uint32_t)grown];
        order[i]->link = *head;
        *head = order[i];
    }
    free(order);
    free(strings->heads);
    strings->heads = heads;
    strings->bucketcount = grown;
}

// The address shortcut holds only for whole texts: a prefix of an interned
// text starts at the same address but is another text.
bool sql_entrymatches(const char* entry, const char* text, int32_t length)
{
    if (length < 0)
        return entry == text || strcmp(entry, text) == 0;
    return strncmp(entry, text, (size_t)length) == 0 && entry[length] == '\0';
}

const char* sql_intern(sql_database* db, const char* text, int32_t length)
{
    sql_schema* schema = db->schema;
    if (text == nullptr || text == (const char*)~(uintptr_t)0)
        return schema->nulltext != nullptr ? schema->nulltext : sql_intern(db, "NULL", -1);
    if (length >= 0)
        length = (int32_t)strnlen(text, (size_t)length);
    sql_stringtable* strings = schema->strings;
    uint32_t h = sql_hash(text, length);
    sql_stringentry** link = &strings->heads[h % (uint32_t)strings->bucketcount];
    for (; *link != nullptr; link = &(*link)->link)
        if ((*link)->hash == h && sql_entrymatches(sql_entrytext(*link), text, length))
            return sql_entrytext(*link);
    size_t n = length < 0 ? strlen(text) : (size_t)length;
    sql_stringentry* entry = sql_carveentry(db, strings, sql_entrysize(n));
    entry->link = nullptr;
    entry->hash = h;
    entry->serial = (uint32_t)strings->count++;
    memcpy(sql_entrytext(entry), text, n);
    sql_entrytext(entry)[n] = '\0';
    *link = entry;
    if (strings->count > strings->bucketcount)
        sql_growstrings(strings);
    return sql_entrytext(entry);
}

} // namespace

const char* sql_internstring(sql_database* db, const char* text)
{
    return sql_intern(db, text, -1);
}

const char* sql_internstringn(sql_database* db, const char* text, int32_t length)
{
    return sql_intern(db, text, length < 0 ? 0 : length);
}

// ---- Opening and closing ----

static void sql_freeschema(sql_schema* schema)
{
    for (int32_t i = 0; i < schema->tablecount; ++i)
        sql_freetable(schema->tables[i]);
    // A cached text may have compiled to a list; the entry owns all of it.
    for (int32_t i = 0; i < schema->statementcount; ++i)
        sql_freestatement(schema->statements[i]);
    for (int32_t i = 0; i < schema->runcount; ++i)
        sql_freestatement(schema->runlist[i]);
    for (int32_t i = 0; i < schema->definitioncount; ++i)
        free(schema->definitions[i].code);
    free(schema->definitions);
    for (int32_t i = 0; i < schema->functioncount; ++i)
        sql_freestatement(schema->functions[i].body);
    free(schema->functions);
    sql_freestringtable(schema->strings);
    free(schema);
}

static sql_schema* sql_newschema(sql_database* db)
{
    auto* schema = (sql_schema*)sql_alloc(db, sizeof(sql_schema));
    db->schema = schema;
    db->ownsschema = 1;
    schema->strings = sql_newstringtable(db);
    schema->emptytext = sql_internstring(db, "");
    schema->nulltext = sql_internstring(db, "NULL");
    return schema;
}

sql_database* sql_open(sql_database* parent, uint32_t seed)
{
    auto* db = (sql_database*)calloc(1, sizeof(sql_database));
    if (db == nullptr)
        return nullptr;
    bool ok = sql_guarded(db, false, [&] {
        for (sql_frame& frame : db->frames)
            frame.cursor = -1;
        db->ownstack = (char*)sql_alloc(db, SQL_STACK_SIZE);
        db->stackbase = db->stackpos = db->ownstack;
        db->stacksize = SQL_STACK_SIZE;
        sql_seedrandom(db, seed);
        if (parent != nullptr)
            db->schema = parent->schema;
        else
            sql_newschema(db);
        return true;
    });
    if (!ok)
    {
        if (db->ownsschema)
            sql_freeschema(db->schema);
        free(db->ownstack);
        free(db);
        return nullptr;
    }
    return db;
}

// Only the database that created the schema frees it: a database opened
// with a parent gives back its own data stack and leaves the shared tables
// to their owner.
void sql_close(sql_database* db)
{
    if (db == nullptr)
        return;
    if (db->ownsschema && db->schema != nullptr)
        sql_freeschema(db->schema);
    free(db->ownstack);
    free(db);
}

void sql_setmessagecallback(sql_database* db, sql_messagecallback callback)
{
    db->schema->message = callback;
}

void sql_sethookcallback(sql_database* db, sql_hookcallback callback)
{
    db->schema->hook = callback;
}

// ---- Call stack ----

sql_frame* sql_pushstatement(sql_database* db, sql_statement* statement)
{
    if (db->depth >= SQL_MAX_DEPTH)
        sql_raise(db, "sql", 35, "sql: call stack overflow");
    sql_frame* frame = &db->frames[db->depth];
    if (frame->statement != nullptr)
        sql_raise(db, "sql", 36, "sql: statement already on stack");
    if (frame->saved != nullptr)
        sql_raise(db, "sql", 37, "sql: data already on stack");
    if (statement == nullptr)
        sql_raise(db, "sql", 38, "sql: attempting to call NULL statment");
    if (db->depth == 0 && db->stackpos != db->stackbase)
        sql_raise(db, "sql", 39, "data stack doesn't match call stack");
    frame->statement = statement;
    frame->saved = db->stackpos;
    frame->cursor = -1;
    ++db->depth;
    return frame;
}

sql_statement* sql_popstatement(sql_database* db)
{
    if (db->depth <= 0)
        sql_raise(db, "sql", 53, "sql: trying to remove statement off emtpy call stack");
    sql_frame* frame = &db->frames[db->depth - 1];
    if (db->stackpos - frame->saved > (ptrdiff_t)db->stacksize)
        sql_raise(db, "sql", 54, "sql: data is not on stack");
    if (frame->statement == nullptr)
        sql_raise(db, "sql", 55, "no function on call stack");
    sql_statement* statement = frame->statement;
    sql_dropframe(db);
    return statement;
}

// ---- Statements ----

// The clauses that SELECT and UPDATE share.
template <class Statement>
static void sql_freefilter(Statement* s)
{
    free(s->where);
    free(s->limit);
    free(s->offset);
    free(s->random);
    free(s->search.low);
    free(s->search.high);
}

static void sql_freecodes(sql_code* const* codes, int32_t count)
{
    for (int32_t i = 0; i < count && i < SQL_MAX_COLUMNS; ++i)
        free(codes[i]);
}

void sql_freestatement(sql_statement* list)
{
    while (list != nullptr)
    {
        sql_statement* next = list->next;
        sql_releasestatementhandles(list);
        switch (list->kind)
        {
        case SQL_KIND_SELECT: {
            auto* s = static_cast<sql_selectstatement*>(list);
            sql_freecodes(s->codes, s->columncount);
            sql_freefilter(s);
            free(s->sort);
            break;
        }
        case SQL_KIND_INSERT: {
            auto* s = static_cast<sql_insertstatement*>(list);
            sql_freecodes(s->codes, s->count);
            sql_freestatement(s->source);
            break;
        }
        case SQL_KIND_UPDATE: {
            auto* s = static_cast<sql_updatestatement*>(list);
            sql_freecodes(s->codes, s->count);
            sql_freefilter(s);
            break;
        }
        case SQL_KIND_DELETE:
            free(static_cast<sql_deletestatement*>(list)->where);
            break;
        case SQL_KIND_CALL: {
            auto* s = static_cast<sql_callstatement*>(list);
            sql_freecodes(s->args, s->argcount);
            break;
        }
        case SQL_KIND_EXPRESSION:
            // The parser chains the statements of a text after an expression
            // statement too, so the walk goes on past it.
            free(static_cast<sql_exprstatement*>(list)->code);
            break;
        default:
            break;
        }
        free(list);
        list = next;
    }
}

// ---- Handles ----
//
// A handle is (generation << 24) | slot number.  The generation of a slot
// advances each time it is released, so a copy of a released handle no
// longer matches after the slot was reused.  Seven bits of generation would
// bring a stale copy back to life after 127 reuses, so a slot whose
// generation is used up is retired instead of reused: no handle number is
// ever issued twice.  Bit 31 stays clear, so handles are positive; slot
// numbers start at 1, so 0 is never a handle.
//
// Statement handles are also found by address: the engine frees cached
// statements on its own (DROP, ALTER, re-CREATE), and every handle naming a
// freed statement is released with it.

namespace
{

struct HandleSlot
{
    void* address;      // the registered object; null while free
    int32_t kind;       // caller's kind; 0 while free
    int32_t generation; // 1 to 127
};

constexpr int32_t kSlotBits = 24;
constexpr int32_t kSlotMask = (1 << kSlotBits) - 1;
constexpr int32_t kGenerations = 127;

std::vector<HandleSlot>& sql_handleslots()
{
    static std::vector<HandleSlot> slots;
    return slots;
}

std::vector<int32_t>& sql_freeslots()
{
    static std::vector<int32_t> free;
    return free;
}

// Live statement handles by the statement's address.
std::unordered_multimap<const void*, int32_t>& sql_statementhandles()
{
    static std::unordered_multimap<const void*, int32_t> handles;
    return handles;
}

HandleSlot* sql_handleslot(int32_t kind, int32_t handle)
{
    std::vector<HandleSlot>& slots = sql_handleslots();
    if (kind <= 0 || handle <= 0)
        return nullptr;
    int32_t slot = handle & kSlotMask;
    if (slot == 0 || (size_t)slot > slots.size())
        return nullptr;
    HandleSlot& s = slots[(size_t)slot - 1];
    if (s.address == nullptr || s.kind != kind || s.generation != (handle >> kSlotBits))
        return nullptr;
    return &s;
}

void sql_forgetstatementhandle(const void* address, int32_t handle)
{
    auto& handles = sql_statementhandles();
    auto [first, last] = handles.equal_range(address);
    for (auto it = first; it != last; ++it)
        if (it->second == handle)
        {
            handles.erase(it);
            return;
        }
}

} // namespace

int32_t sql_handlenew(int32_t kind, void* address)
{
    if (kind <= 0 || address == nullptr)
        return 0;
    try
    {
        std::vector<HandleSlot>& slots = sql_handleslots();
        std::vector<int32_t>& freeslots = sql_freeslots();
        const bool fresh = freeslots.empty();
        if (fresh && slots.size() >= (size_t)kSlotMask)
            return 0;
        const int32_t slot = fresh ? (int32_t)slots.size() + 1 : freeslots.back();
        const int32_t generation = fresh ? 1 : slots[(size_t)slot - 1].generation;
        const int32_t handle = (generation << kSlotBits) | slot;
        auto& byaddress = sql_statementhandles();
        auto entry = byaddress.end();
        if (kind == SQL_HANDLE_STATEMENT)
            entry = byaddress.emplace(address, handle);
        if (fresh)
        {
            try
            {
                slots.push_back(HandleSlot{nullptr, 0, generation});
            }
            catch (const std::bad_alloc&)
            {
                if (entry != byaddress.end())
                    byaddress.erase(entry);
                return 0;
            }
        }
        else
            freeslots.pop_back();
        HandleSlot& s = slots[(size_t)slot - 1];
        s.address = address;
        s.kind = kind;
        return handle;
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
}

void* sql_handleget(int32_t kind, int32_t handle)
{
    HandleSlot* s = sql_handleslot(kind, handle);
    return s != nullptr ? s->address : nullptr;
}

int32_t sql_handlefree(int32_t kind, int32_t handle)
{
    HandleSlot* s = sql_handleslot(kind, handle);
    if (s == nullptr)
        return 0;
    if (kind == SQL_HANDLE_STATEMENT)
        sql_forgetstatementhandle(s->address, handle);
    s->address = nullptr;
    s->kind = 0;
    if (s->generation >= kGenerations)
        return 1;   // retired: its numbers are all used
    ++s->generation;
    try
    {
        sql_freeslots().push_back(handle & kSlotMask);
    }
    catch (const std::bad_alloc&)
    {
        // The slot is simply never reused.
    }
    return 1;
}

void sql_releasestatementhandles(const sql_statement* statement)
{
    auto& handles = sql_statementhandles();
    if (handles.empty())
        return;
    for (auto it = handles.find(statement); it != handles.end(); it = handles.find(statement))
        sql_handlefree(SQL_HANDLE_STATEMENT, it->second);
}

// The expression evaluator: a postfix stack machine over compiled code, the
// scratch area its texts live in, and the text helpers it shares with the
// rest of the engine (wildcard matching, joining, cutting, info lists).
//
// Invariant of the scratch area: every text an evaluation has produced and
// may still use lies below the fill position.  Writes go only at the fill
// position and are checked against the end of the area before they happen,
// so no op ever overwrites a live text or runs past the area.
#include "libsql/sql_eval.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "libsql/sql_cfunction.h"
#include "libsql/sql_ops.h"
#include "libsql/sql_parser.h"
#include "libsql/sql_text.h"

namespace
{

constexpr const char* kUnit = "sql_eval";

constexpr int kLineUpvalueInt = 310;
constexpr int kLineUpvalueText = 344;
constexpr int kLineNoRow = 380;
constexpr int kLineDivide = 427;
constexpr int kLineRemainder = 431;
constexpr int kLineCount = 582;
constexpr int kLineMax = 588;
constexpr int kLineMin = 594;
constexpr int kLineSum = 600;
constexpr int kLineExtern = 675;
constexpr int kLineNoCFunctions = 691;
constexpr int kLineNoNameColumn = 694;
constexpr int kLineNameNotText = 695;
constexpr int kLineNoFunctionColumn = 697;
constexpr int kLineNoCFunction = 705;
constexpr int kLineBadHandle = 706;
constexpr int kLineWrongForm = 707;
constexpr int kLineDotTable = 746;
constexpr int kLineDotColumn = 750;
constexpr int kLineLookupIntIndex = 770;
constexpr int kLineLookupIntType = 771;
constexpr int kLineAccessIntTable = 786;
constexpr int kLineAccessIntColumn = 789;
constexpr int kLineLookupTextIndex = 822;
constexpr int kLineLookupTextType = 823;
constexpr int kLineAccessTextTable = 837;
constexpr int kLineAccessTextColumn = 840;
constexpr int kLineOverflow = 1063;
constexpr int kLineStackCount = 1074;

constexpr const char* kOverflow = "[Stack] Stack overflow.";
constexpr const char* kStackCount = "[Stack] Stack pointer not equal to 1.";
constexpr const char* kDivide = "[Invalid Op Syntax] Attempt to divide by 0.";
constexpr const char* kAggregate = "Aggregate function called in regular expression.";
constexpr const char* kUpvalue = "Error upvalue %s not found.";
constexpr const char* kNeedsIndex = "[Requires Index] Column '%s' on table '%s' needs an index.";
constexpr const char* kNoColumn = "[Not Exists] There is no column '%s' on table '%s'.";
constexpr const char* kUnknown = "???";

constexpr uint32_t kPlainDigits = SQL_FMT_PLAI;

// ---- Process-wide scratch area ----

char g_scratch[SQL_SCRATCH_SIZE];
int32_t g_fill = 0;     // first free byte of g_scratch
int32_t g_nesting = 0;  // evaluations running, outermost included

[[noreturn]] void Overflow(sql_database* db)
{
    sql_raise(db, kUnit, kLineOverflow, "%s", kOverflow);
}

int32_t ScratchRoom()
{
    return SQL_SCRATCH_SIZE - g_fill;
}

char* ScratchEnd()
{
    return g_scratch + g_fill;
}

// Moves the fill position past bytes the caller wrote at the old one.
void ScratchClaim(sql_database* db, int32_t used)
{
    if (used < 0 || used > ScratchRoom())
        Overflow(db);
    g_fill += used;
}

// Copies n bytes to the fill position; the source may itself lie there.
char* ScratchKeep(sql_database* db, const char* bytes, size_t n)
{
    if (n > (size_t)ScratchRoom())
        Overflow(db);
    char* at = ScratchEnd();
    memmove(at, bytes, n);
    g_fill += (int32_t)n;
    return at;
}

char* ScratchText(sql_database* db, const char* text)
{
    if (text == nullptr)
        text = "";
    return ScratchKeep(db, text, strlen(text) + 1);
}

char* ScratchDigits(sql_database* db, int32_t value)
{
    char digits[SQL_FORMATINT_MAX];
    int n = sql_formatint(digits, value, kPlainDigits);
    return ScratchKeep(db, digits, (size_t)n);
}

// Starts a text at the fill position: an empty one until it is written.
char* ScratchOpen(sql_database* db)
{
    if (ScratchRoom() < 1)
        Overflow(db);
    char* at = ScratchEnd();
    at[0] = '\0';
    return at;
}

// Ends the text ScratchOpen started after a writer reported the bytes it
// used; one that wrote nothing still keeps its empty text.
void ScratchClose(sql_database* db, int32_t used)
{
    ScratchClaim(db, used > 0 ? used : 1);
}

// A nested evaluation gives its scratch back when it ends; a text result it
// left there is claimed for the running one so that later writes keep it.
void ScratchAdopt(sql_value value)
{
    const uintptr_t address = (uintptr_t)value;
    const uintptr_t base = (uintptr_t)g_scratch;
    if (address < base + (uintptr_t)g_fill || address >= base + SQL_SCRATCH_SIZE)
        return;
    const int32_t at = (int32_t)(address - base);
    const char* text = g_scratch + at;
    size_t n = strnlen(text, (size_t)(SQL_SCRATCH_SIZE - at));
    g_fill = at + (int32_t)n + (at + (int32_t)n < SQL_SCRATCH_SIZE ? 1 : 0);
}

// Gives the scratch back and leaves the nesting level when an evaluation
// ends, also when it unwinds.
class CScratchScope
{
public:
    explicit CScratchScope(sql_database* db) : m_nSaved(g_fill)
    {
        if (g_nesting >= SQL_EVAL_NESTING)
            Overflow(db);
        ++g_nesting;
    }
    ~CScratchScope()
    {
        g_fill = m_nSaved;
        --g_nesting;
    }
    CScratchScope(const CScratchScope&) = delete;
    CScratchScope& operator=(const CScratchScope&) = delete;

private:
    int32_t m_nSaved;   // fill position when the evaluation began
};

// ---- Small helpers ----

int Lower(int c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Equal ignoring ASCII case over the whole text.
bool SameText(const char* a, const char* b)
{
    return sql_textcmp(a, b) == 0;
}

// The engine's one decimal conversion; a null text gives 0.
int32_t TextToInt(const char* text)
{
    return sql_atoi(text);
}

int32_t ReadInt(const uint8_t* at)
{
    uint32_t v = (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 |
                 (uint32_t)at[3] << 24;
    return (int32_t)v;
}

const sql_code* ReadCode(const uint8_t* at)
{
    uintptr_t address;
    memcpy(&address, at, sizeof address);
    return (const sql_code*)address;
}

struct CStatementFree
{
    void operator()(sql_statement* s) const { sql_freestatement(s); }
};
using StatementPtr = std::unique_ptr<sql_statement, CStatementFree>;

// ---- C-function registry ----

struct SCFunction
{
    sql_cfunctionint intform;     // .name( ) calls, or null
    sql_cfunctiontext textform;   // ^name( ) calls, or null
};

// Records live as long as the process: a handle may be released while a
// copy of it still sits in a cell, and the handle check alone must decide.
std::vector<std::unique_ptr<SCFunction>>& CFunctionRecords()
{
    static std::vector<std::unique_ptr<SCFunction>> records;
    return records;
}

// ---- Upvalues ----

// The result cell of the named column in the current row of the nearest
// enclosing SELECT, or null.  Frames whose SELECT has no current row yet are
// passed over.
const sql_cell* FindUpvalue(sql_database* db, const char* name, int32_t* type)
{
    for (int32_t d = db->depth - 2; d >= 0; --d)
    {
        const sql_frame& frame = db->frames[d];
        if (frame.statement == nullptr || frame.statement->kind != SQL_KIND_SELECT)
            continue;
        auto* select = static_cast<const sql_selectstatement*>(frame.statement);
        for (int32_t c = 0; c < select->columncount && c < SQL_MAX_COLUMNS; ++c)
        {
            if (select->names[c] == nullptr || !SameText(select->names[c], name))
                continue;
            if (frame.result == nullptr || frame.cursor < 0 || frame.cursor >= frame.resultcount)
                break;
            *type = select->types[c];
            return &frame.result[(size_t)frame.cursor * (size_t)select->columncount + (size_t)c];
        }
    }
    return nullptr;
}

const sql_cell* NeedUpvalue(sql_database* db, const char* name, int32_t* type, int line)
{
    const sql_cell* cell = FindUpvalue(db, name, type);
    if (cell == nullptr)
        sql_raise(db, kUnit, line, kUpvalue, name != nullptr ? name : "");
    return cell;
}

// ---- Wildcard matching ----

bool SameChar(int a, int b, bool casesensitive)
{
    return casesensitive ? a == b : Lower(a) == Lower(b);
}

const char* FindPart(const char* text, const char* part, size_t n, bool casesensitive)
{
    size_t length = strlen(text);
    if (n > length)
        return nullptr;
    for (size_t start = 0; start + n <= length; ++start)
    {
        size_t i = 0;
        while (i < n && SameChar((unsigned char)text[start + i], (unsigned char)part[i],
                                 casesensitive))
            ++i;
        if (i == n)
            return text + start;
    }
    return nullptr;
}

// Tests c against the class that starts after its '['; *end gets the
// position after the closing ']'.
bool InClass(const char* p, int c, bool casesensitive, const char** end)
{
    bool member = false;
    auto closes = [](const char* q) { return q[0] == ']' && q[1] != ']'; };
    auto fold = [&](int x) { return casesensitive ? x : Lower(x); };
    const int key = fold(c);
    while (*p != '\0' && !closes(p))
    {
        int first = (unsigned char)*p;
        p += *p == ']' ? 2 : 1;   // "]]" is a ']' member
        if (p[0] == '-' && p[1] != '\0' && !closes(p + 1))
        {
            int last = (unsigned char)p[1];
            p += p[1] == ']' ? 3 : 2;
            member = member || (key >= fold(first) && key <= fold(last));
        }
        else
            member = member || key == fold(first);
    }
    *end = *p != '\0' ? p + 1 : p;
    return member;
}

// Characters sql_substr takes before its room limit.
size_t SubstrLength(const char* text, int32_t start, int32_t length)
{
    size_t size = text != nullptr ? strlen(text) : 0;
    size_t from = start > 0 ? (size_t)start : 0;
    size_t n = from < size ? size - from : 0;
    if (length < 0)
        return 0;
    return length != 0 && (size_t)length < n ? (size_t)length : n;
}

} // namespace

// ---- Exported text helpers ----

const char* sql_findtext(const char* text, const char* part, int32_t casesensitive)
{
    if (text == nullptr || part == nullptr)
        return nullptr;
    return FindPart(text, part, strlen(part), casesensitive != 0);
}

int32_t sql_match(const char* pattern, const char* text, int32_t casesensitive)
{
    const bool exact = casesensitive != 0;
    const char* p = pattern != nullptr ? pattern : "";
    const char* t = text != nullptr ? text : "";
    while (*p != '\0')
    {
        if (*p == '*')
        {
            ++p;
            size_t n = strcspn(p, "*?");
            if (n == 0)
                continue;
            const char* found = FindPart(t, p, n, exact);
            if (found == nullptr)
                return 0;
            t = found + n;
            p += n;
        }
        else if (*p == '?')
        {
            if (*t == '\0')
                return 0;
            ++p;
            ++t;
        }
        else if (p[0] == '[' && p[1] == '[')
        {
            // A doubled bracket stands for a literal '['.
            if (*t != '[')
                return 0;
            p += 2;
            ++t;
        }
        else if (*p == '[')
        {
            if (*t == '\0' || !InClass(p + 1, (unsigned char)*t, exact, &p))
                return 0;
            ++t;
        }
        else
        {
            if (*t == '\0' || !SameChar((unsigned char)*p, (unsigned char)*t, exact))
                return 0;
            ++p;
            ++t;
        }
    }
    return 1;
}

char* sql_concat(const char* first, const char* second, char* scratch, int32_t size,
                 int32_t* fill)
{
    char* start = scratch + *fill;
    char* out = start;
    char* last = scratch + size - 1;   // the byte kept for the NUL
    for (const char* part : {first, second})
        for (const char* s = part != nullptr ? part : ""; *s != '\0' && out < last; ++s)
            *out++ = *s;
    if (out <= last)
        *out++ = '\0';
    *fill = (int32_t)(out - scratch);
    return start;
}

int32_t sql_substr(const char* text, int32_t start, int32_t length, char* destination,
                   int32_t room)
{
    if (room < 1)
        return 0;
    size_t n = SubstrLength(text, start, length);
    if (n > (size_t)room - 1)
        n = (size_t)room - 1;
    if (n != 0)
        memcpy(destination, text + (start > 0 ? start : 0), n);
    destination[n] = '\0';
    return (int32_t)n + 1;
}

int32_t sql_nextinfopair(const char** cursor, char* name, char* value)
{
    const char* p = *cursor != nullptr ? *cursor : "";
    if (*p == '\\')
        ++p;
    auto copy = [&p](char* out, size_t size) {
        size_t n = 0;
        for (; *p != '\0' && *p != '\\'; ++p)
            if (n + 1 < size)
                out[n++] = *p;
        out[n] = '\0';
        return n;
    };
    size_t n = copy(name, SQL_INFO_NAME);
    value[0] = '\0';
    if (*p == '\\')
    {
        ++p;
        copy(value, SQL_INFO_VALUE);
    }
    *cursor = p;
    return (int32_t)n;
}

namespace
{

// Stores a text into a string cell when it differs ignoring case. row is the
// cell's row number in table, or -1. True when the cell changed.
bool AssignText(sql_database* db, sql_table* table, int32_t row, sql_column* column, sql_cell* cell,
                const char* text)
{
    const char* old = sql_celltext(*cell);
    if (old != nullptr && SameText(old, text))
        return false;
    sql_indexsetcell(table, column, row,
                     cell, sql_textcell(sql_internstring(db, text != nullptr ? text : "")));
    return true;
}

bool AssignInt(sql_table* table, int32_t row, sql_column* column, sql_cell* cell, int32_t value)
{
    if (*cell == sql_intcell(value))
        return false;
    sql_indexsetcell(table, column, row, cell, sql_intcell(value));
    return true;
}

} // namespace

void sql_applyinfo(sql_database* db, sql_table* table, sql_cell* row, const char* info)
{
    if (table == nullptr || row == nullptr || info == nullptr)
        return;
    sql_touchtable(table);
    char name[SQL_INFO_NAME];
    char value[SQL_INFO_VALUE];
    const char* cursor = info;
    const ptrdiff_t offset = row - table->rows;
    const int32_t number = table->rows != nullptr && table->columncount > 0 && offset >= 0 &&
                                   offset % table->columncount == 0 &&
                                   offset / table->columncount < table->rowcount
                               ? (int32_t)(offset / table->columncount)
                               : -1;
    while (sql_nextinfopair(&cursor, name, value) > 0)
    {
        sql_column* column = sql_findcolumn(table, name);
        if (column == nullptr)
            continue;
        sql_cell* cell = &row[column->position];
        if (column->type == SQL_TYPE_STRING)
            AssignText(db, table, number, column, cell, value);
        else
            AssignInt(table, number, column, cell, TextToInt(value));
    }
}

// ---- Upvalues ----

int32_t sql_upvalueint(sql_database* db, const char* name)
{
    int32_t type = 0;
    sql_cell cell = *NeedUpvalue(db, name, &type, kLineUpvalueInt);
    return type == SQL_TYPE_STRING ? TextToInt(sql_celltext(cell)) : sql_cellint(cell);
}

const char* sql_upvaluestring(sql_database* db, const char* name)
{
    int32_t type = 0;
    sql_cell cell = *NeedUpvalue(db, name, &type, kLineUpvalueText);
    if (type != SQL_TYPE_STRING)
        return sql_tempstring(sql_cellint(cell), kPlainDigits);
    return cell != 0 ? sql_celltext(cell) : "(NULL)";
}

// ---- C-function registry ----

int32_t sql_registercfunction(sql_cfunctionint intform, sql_cfunctiontext textform)
{
    if (intform == nullptr && textform == nullptr)
        return 0;
    try
    {
        auto& records = CFunctionRecords();
        records.push_back(std::make_unique<SCFunction>(SCFunction{intform, textform}));
        int32_t handle = sql_handlenew(SQL_HANDLE_CFUNCTION, records.back().get());
        if (handle == 0)
            records.pop_back();
        return handle;
    }
    catch (...)
    {
        return 0;
    }
}

int32_t sql_releasecfunction(int32_t handle)
{
    return sql_handlefree(SQL_HANDLE_CFUNCTION, handle);
}

// ---- The evaluator ----

namespace
{

class CEvaluator
{
public:
    CEvaluator(sql_database* db, sql_table* table, sql_cell* row, int32_t counter, int32_t total,
               sql_param* params, sql_cell* aggregate)
        : m_pDb(db), m_pTable(table), m_pRow(row), m_nCounter(counter), m_nTotal(total),
          m_pParams(params), m_pAggregate(aggregate)
    {
        m_nRow = RowNumber();
    }

    sql_value Run(const sql_code* code);

private:
    // Operand stack.
    void Push(sql_value v)
    {
        if (m_nTop >= SQL_EVAL_STACK)
            Overflow(m_pDb);
        m_stack[m_nTop++] = v;
    }
    void PushInt(int32_t v) { Push(sql_intcell(v)); }
    void PushText(const char* t) { Push(sql_textcell(t)); }
    sql_value Pop()
    {
        if (m_nTop <= 0)
            sql_raise(m_pDb, kUnit, kLineStackCount, "%s", kStackCount);
        return m_stack[--m_nTop];
    }
    int32_t PopInt() { return sql_cellint(Pop()); }
    const char* PopText() { return sql_celltext(Pop()); }
    sql_value& Top()
    {
        if (m_nTop <= 0)
            sql_raise(m_pDb, kUnit, kLineStackCount, "%s", kStackCount);
        return m_stack[m_nTop - 1];
    }

    int32_t RowNumber() const;
    void RefreshRow();
    sql_cell* Cell(int position);

    const uint8_t* Step(const uint8_t* pc, int op);
    void Arithmetic(int op);
    void Unary(int op);
    void Aggregate(int op);
    void Assign(int op);
    void Dot();
    void Lookup(bool text);
    void AccessRow(bool text);
    void LastInsert();
    void CallFunction(bool text);
    void Hook();
    void Token();
    void Operate(int op);

    int32_t EvalInt(const char* text);
    const char* EvalText(const char* text);
    const char* Print(const char* text);
    const char* NestedText(const sql_exprstatement* statement);

    sql_database* m_pDb;
    sql_table* m_pTable;          // the statement's table, or null
    sql_cell* m_pRow;             // first cell of the current row, or null
    int32_t m_nRow = -1;          // its number in m_pTable, -1 when it is not a row of it
    int32_t m_nCounter;           // OP_AT
    int32_t m_nTotal;             // OP_TOTAL
    sql_param* m_pParams;         // 64 frame parameters, or null
    sql_cell* m_pAggregate;       // aggregate result cell, or null
    sql_value m_stack[SQL_EVAL_STACK];
    int32_t m_nTop = 0;           // entries in use
};

int32_t CEvaluator::RowNumber() const
{
    if (m_pTable == nullptr || m_pRow == nullptr || m_pTable->rows == nullptr ||
        m_pTable->columncount <= 0)
        return -1;
    ptrdiff_t offset = m_pRow - m_pTable->rows;
    ptrdiff_t cells = (ptrdiff_t)m_pTable->rowcapacity * m_pTable->columncount;
    if (offset < 0 || offset >= cells || offset % m_pTable->columncount != 0)
        return -1;
    return (int32_t)(offset / m_pTable->columncount);
}

// C functions, hooks and nested statements may insert rows into the table
// being read, which can move its row storage; the row is found again by its
// number after each of them.
void CEvaluator::RefreshRow()
{
    if (m_nRow >= 0)
        m_pRow = m_pTable->rows + (size_t)m_nRow * (size_t)m_pTable->columncount;
}

sql_cell* CEvaluator::Cell(int position)
{
    if (m_pRow == nullptr || m_pTable == nullptr || position >= m_pTable->columncount)
        sql_raise(m_pDb, kUnit, kLineNoRow, "[Not Exists] There is no current row for column %d.",
                  position);
    return &m_pRow[position];
}

sql_value CEvaluator::Run(const sql_code* code)
{
    CScratchScope scope(m_pDb);
    const uint8_t* pc = (const uint8_t*)code;
    for (int op = (int8_t)*pc++; op != OP_END; op = (int8_t)*pc++)
        pc = Step(pc, op);
    if (m_nTop > 1)
        sql_raise(m_pDb, kUnit, kLineStackCount, "%s", kStackCount);
    return m_nTop == 1 ? m_stack[0] : 0;
}

// Runs one op whose operand starts at pc; returns the position after it.
const uint8_t* CEvaluator::Step(const uint8_t* pc, int op)
{
    switch (op)
    {
    case OP_INTEGER:
        PushInt(ReadInt(pc));
        return pc + 4;
    case OP_STRING:
        PushText((const char*)pc);
        return pc + strlen((const char*)pc) + 1;
    case OP_INT_PARAM:
        PushInt(m_pParams != nullptr && *pc < SQL_MAX_PARAMS ? sql_cellint(m_pParams[*pc].value)
                                                              : 0);
        return pc + 1;
    case OP_STRING_PARAM:
        // A statement that uses one number as ?n and as $n binds it one way
        // only; an integer slot is never read as a text address.
        Push(m_pParams != nullptr && *pc < SQL_MAX_PARAMS &&
                     m_pParams[*pc].type == SQL_TYPE_STRING
                 ? m_pParams[*pc].value
                 : 0);
        return pc + 1;
    case OP_GLOBAL_PARAM:
        PushInt(*pc < SQL_MAX_GLOBALS ? m_pDb->schema->globals[*pc].value : 0);
        return pc + 1;
    case OP_COLUMN_I:
        Push(*Cell(*pc));
        return pc + 1;
    case OP_COLUMN_S: {
        sql_cell cell = *Cell(*pc);
        Push(cell != 0 ? cell : sql_textcell(""));
        return pc + 1;
    }
    case OP_COLUMN_REF:
        Cell(*pc);
        Push((sql_value)&m_pTable->columns[*pc]);
        return pc + 1;
    case OP_CALL: {
        sql_value v = sql_eval(m_pDb, ReadCode(pc), m_pTable, m_pRow, m_nCounter, m_nTotal,
                               m_pParams, m_pAggregate);
        ScratchAdopt(v);
        RefreshRow();
        Push(v);
        return pc + 8;
    }
    case OP_FORMAT: {
        char text[SQL_FORMATINT_MAX];
        int n = sql_formatint(text, PopInt(), (uint32_t)ReadInt(pc));
        PushText(ScratchKeep(m_pDb, text, (size_t)n));
        return pc + 4;
    }
    case OP_PS:
    case OP_PS_X:
        return pc + 4;
    default:
        Operate(op);
        return pc;
    }
}

// The ops without an inline operand.  A byte that is no op does nothing.
void CEvaluator::Operate(int op)
{
    switch (op)
    {
    case OP_OR: case OP_AND: case OP_EQ: case OP_NE: case OP_GT: case OP_LE: case OP_LT:
    case OP_GE: case OP_BITAND: case OP_BITOR: case OP_LSHIFT: case OP_RSHIFT: case OP_PLUS:
    case OP_MINUS: case OP_STAR: case OP_SLASH: case OP_REM: case OP_MAX2: case OP_MIN2:
    case OP_RND: case OP_BIT:
        Arithmetic(op);
        break;
    case OP_NOT: case OP_UMINUS: case OP_BITNOT: case OP_ABS: case OP_ATOI:
        Unary(op);
        break;
    case OP_IF: {
        int32_t cond = PopInt();
        sql_value otherwise = Pop();
        sql_value then = Pop();
        Push(cond != 0 ? then : otherwise);
        break;
    }
    case OP_ROWINDEX:
        PushInt(m_nRow);
        break;
    case OP_AT:
        PushInt(m_nCounter);
        break;
    case OP_TOTAL:
        PushInt(m_nTotal);
        break;
    case OP_ROWCOUNT:
        PushInt(m_pTable != nullptr ? m_pTable->rowcount : 0);
        break;
    case OP_LIKE:
    case OP_NOTLIKE: {
        const char* b = PopText();
        const char* a = PopText();
        PushInt(SameText(a, b) == (op == OP_LIKE) ? 1 : 0);
        break;
    }
    case OP_MATCH: {
        const char* pattern = PopText();
        const char* text = PopText();
        PushInt(sql_match(pattern, text, 0));
        break;
    }
    case OP_CONCAT: {
        const char* b = PopText();
        const char* a = PopText();
        size_t n = strlen(a != nullptr ? a : "") + strlen(b != nullptr ? b : "") + 1;
        if (n > (size_t)ScratchRoom())
            Overflow(m_pDb);
        PushText(sql_concat(a, b, g_scratch, SQL_SCRATCH_SIZE, &g_fill));
        break;
    }
    case OP_SUBSTR: {
        int32_t length = PopInt();
        int32_t start = PopInt();
        const char* text = PopText();
        // The whole part must fit: it is never handed on shortened.
        if (SubstrLength(text, start, length) >= (size_t)ScratchRoom())
            Overflow(m_pDb);
        char* at = ScratchEnd();
        g_fill += sql_substr(text, start, length, at, ScratchRoom());
        PushText(at);
        break;
    }
    case OP_TOKEN:
        Token();
        break;
    case OP_EVAL:
        PushInt(EvalInt(PopText()));
        break;
    case OP_EVAL_S:
        PushText(EvalText(PopText()));
        break;
    case OP_PRINT:
        PushText(Print(PopText()));
        break;
    case OP_RUN: {
        int32_t n = PopInt();
        const sql_schema* schema = m_pDb->schema;
        const sql_statement* entry =
            n >= 0 && n < schema->runcount ? schema->runlist[n] : nullptr;
        if (entry == nullptr || entry->kind != SQL_KIND_EXPRESSION)
        {
            PushText(kUnknown);
            break;
        }
        PushText(NestedText(static_cast<const sql_exprstatement*>(entry)));
        break;
    }
    case OP_UPVALUE_I:
        PushInt(sql_upvalueint(m_pDb, PopText()));
        break;
    case OP_UPVALUE_S: {
        // Digits go to the scratch: the rotating buffers would not outlive
        // four more conversions in the same expression.
        const char* name = PopText();
        int32_t type = 0;
        sql_cell cell = *NeedUpvalue(m_pDb, name, &type, kLineUpvalueText);
        if (type != SQL_TYPE_STRING)
            PushText(ScratchDigits(m_pDb, sql_cellint(cell)));
        else
            PushText(cell != 0 ? sql_celltext(cell) : "(NULL)");
        break;
    }
    case OP_EXTERN: {
        const char* name = PopText();
        sql_externhandler handler = m_pDb->schema->externhandler;
        if (handler == nullptr)
            sql_raise(m_pDb, kUnit, kLineExtern,
                      "[Requires Callback] External function '%s' called but no callback "
                      "registered.",
                      name);
        int32_t v = handler(m_pDb, name, m_pTable != nullptr ? m_pTable->name : nullptr, m_pRow);
        RefreshRow();
        PushInt(v);
        break;
    }
    case OP_HOOK:
        Hook();
        break;
    case OP_SET_S: case OP_SET_I_FROM_S: case OP_SET_S_FROM_I: case OP_SET_I:
        Assign(op);
        break;
    case OP_CS:
        sql_applyinfo(m_pDb, m_pTable, m_pRow, sql_celltext(Top()));
        break;
    case OP_DOT:
        Dot();
        break;
    case OP_LOOKUP_I:
    case OP_LOOKUP_S:
        Lookup(op == OP_LOOKUP_S);
        break;
    case OP_ACCESS_ROW_I:
    case OP_ACCESS_ROW_S:
        AccessRow(op == OP_ACCESS_ROW_S);
        break;
    case OP_LAST_INSERT:
        LastInsert();
        break;
    case OP_CFUNC_I:
    case OP_CFUNC_S:
        CallFunction(op == OP_CFUNC_S);
        break;
    case OP_COUNT: case OP_MIN: case OP_MAX: case OP_SUM:
        Aggregate(op);
        break;
    default:
        break;
    }
}

// Two integers in, one out; arithmetic wraps in 32 bits.
void CEvaluator::Arithmetic(int op)
{
    const int32_t b = PopInt();
    const int32_t a = PopInt();
    const uint32_t ua = (uint32_t)a;
    const uint32_t ub = (uint32_t)b;
    int32_t r = 0;
    switch (op)
    {
    case OP_OR: r = a != 0 || b != 0; break;
    case OP_AND: r = a != 0 && b != 0; break;
    case OP_EQ: r = a == b; break;
    case OP_NE: r = a != b; break;
    case OP_GT: r = a > b; break;
    case OP_LE: r = a <= b; break;
    case OP_LT: r = a < b; break;
    case OP_GE: r = a >= b; break;
    case OP_BITAND: r = a & b; break;
    case OP_BITOR: r = a | b; break;
    case OP_LSHIFT: r = (int32_t)(ua << (b & 31)); break;
    case OP_RSHIFT: r = a >> (b & 31); break;
    case OP_PLUS: r = (int32_t)(ua + ub); break;
    case OP_MINUS: r = (int32_t)(ua - ub); break;
    case OP_STAR: r = (int32_t)(ua * ub); break;
    case OP_SLASH:
    case OP_REM:
        if (b == 0)
            sql_raise(m_pDb, kUnit, op == OP_SLASH ? kLineDivide : kLineRemainder, "%s", kDivide);
        // The one quotient that does not fit wraps to itself; its remainder is 0.
        if (b == -1)
            r = op == OP_SLASH ? (int32_t)(0u - ua) : 0;
        else
            r = op == OP_SLASH ? a / b : a % b;
        break;
    case OP_MAX2: r = a > b ? a : b; break;
    case OP_MIN2: r = a < b ? a : b; break;
    case OP_RND: r = sql_randomrange(m_pDb, a, b); break;
    case OP_BIT:
        // bit( n, value ): bit n of the value itself, never memory it might
        // point to; bit numbers outside 0 to 31 are clear.
        r = a >= 0 && a < 32 ? (int32_t)((ub >> a) & 1u) : 0;
        break;
    default: break;
    }
    PushInt(r);
}

void CEvaluator::Unary(int op)
{
    if (op == OP_ATOI)
    {
        const char* text = PopText();
        PushInt(text != nullptr ? TextToInt(text) : -1);
        return;
    }
    const int32_t a = PopInt();
    const uint32_t ua = (uint32_t)a;
    switch (op)
    {
    case OP_NOT: PushInt(a == 0); break;
    case OP_UMINUS: PushInt((int32_t)(0u - ua)); break;
    case OP_BITNOT: PushInt(~a); break;
    default: PushInt(a < 0 ? (int32_t)(0u - ua) : a); break;   // OP_ABS
    }
}

void CEvaluator::Aggregate(int op)
{
    if (m_pAggregate == nullptr)
    {
        int line = op == OP_COUNT ? kLineCount : op == OP_MIN ? kLineMin
                                               : op == OP_MAX ? kLineMax : kLineSum;
        sql_raise(m_pDb, kUnit, line, "%s", kAggregate);
    }
    sql_cell& cell = *m_pAggregate;
    const int32_t now = sql_cellint(cell);
    if (op == OP_COUNT)
    {
        cell = sql_intcell((int32_t)((uint32_t)now + 1u));
        return;
    }
    const int32_t a = sql_cellint(Top());
    if (op == OP_SUM)
        cell = sql_intcell((int32_t)((uint32_t)now + (uint32_t)a));
    else if (m_nCounter == 0 || (op == OP_MIN ? a < now : a > now))
        cell = sql_intcell(a);
}

// value, column -> value: stores into the current row when the cell differs.
void CEvaluator::Assign(int op)
{
    auto* column = (sql_column*)Pop();
    sql_value& value = Top();
    assert(column != nullptr);
    sql_cell* cell = Cell(column->position);
    // The index kept is the column's own table's: a column of another table
    // only marks its index stale.
    const bool own = column >= m_pTable->columns && column < m_pTable->columns + m_pTable->columncount;
    const int32_t row = own ? RowNumber() : -1;
    bool changed;
    switch (op)
    {
    case OP_SET_I:
        changed = AssignInt(m_pTable, row, column, cell, sql_cellint(value));
        break;
    case OP_SET_I_FROM_S:
        value = sql_intcell(TextToInt(sql_celltext(value)));
        changed = AssignInt(m_pTable, row, column, cell, sql_cellint(value));
        break;
    case OP_SET_S:
        changed = AssignText(m_pDb, m_pTable, row, column, cell, sql_celltext(value));
        break;
    default:   // OP_SET_S_FROM_I
        changed = AssignText(m_pDb, m_pTable, row, column, cell, sql_tempstring(sql_cellint(value), kPlainDigits));
        value = *cell;
        break;
    }
    // A cell given the value it holds changes nothing that a kept answer
    // could depend on, so the table keeps its serial.
    if (changed)
        sql_touchtable(m_pTable);
}

// table name, column name -> table, column record.
void CEvaluator::Dot()
{
    const char* columnName = PopText();
    const char* tableName = PopText();
    sql_table* table = sql_findtable(m_pDb, tableName);
    if (sql_resolver resolver = m_pDb->schema->resolver)
        for (const char* scope : {"client", "server", "common"})
            if (table == nullptr)
                table = sql_findtable(resolver(scope, tableName), tableName);
    if (table == nullptr)
        sql_raise(m_pDb, kUnit, kLineDotTable, "[Not Exists] Table '%s' does not exist.",
                  tableName);
    sql_column* column = sql_findcolumn(table, columnName);
    if (column == nullptr)
        sql_raise(m_pDb, kUnit, kLineDotColumn,
                  "[Not Exists] Column '%s' expected on table '%s'.", columnName, table->name);
    Push((sql_value)table);
    Push((sql_value)column);
}

// table, column, key -> table, row number (-1 when the key is absent).
void CEvaluator::Lookup(bool text)
{
    sql_value key = Pop();
    auto* column = (sql_column*)Pop();
    auto* table = (sql_table*)Pop();
    assert(table != nullptr && column != nullptr);
    sql_ensureindex(m_pDb, table, column);
    if (column->index == nullptr)
        sql_raise(m_pDb, kUnit, text ? kLineLookupTextIndex : kLineLookupIntIndex, kNeedsIndex,
                  column->name, table->name);
    if ((column->type == SQL_TYPE_STRING) != text)
    {
        if (text)
            sql_raise(m_pDb, kUnit, kLineLookupTextType,
                      "[Wrong Type] Expected column '%s' on table '%s' to be a string not an "
                      "integer.",
                      column->name, table->name);
        sql_raise(m_pDb, kUnit, kLineLookupIntType,
                  "[Wrong Type] Expected column '%s' on table '%s' to be an integer not a string.",
                  column->name, table->name);
    }
    int32_t at = text ? sql_indexfindstring(column->index, table->rowcount, table->rows,
                                            table->columncount, column->position,
                                            sql_celltext(key))
                      : sql_indexfindint(column->index, table->rowcount, table->rows,
                                         table->columncount, column->position, sql_cellint(key));
    Push((sql_value)table);
    PushInt(at >= 0 ? column->index[at] : -1);
}

// table, row number, column name -> the cell as an integer or a text.
void CEvaluator::AccessRow(bool text)
{
    const char* name = PopText();
    int32_t row = PopInt();
    auto* table = (sql_table*)Pop();
    if (table == nullptr)
    {
        if (text)
            sql_raise(m_pDb, kUnit, kLineAccessTextTable, "[sql] internal error.");
        sql_raise(m_pDb, kUnit, kLineAccessIntTable, "[Not Exists] There is no table '%s'.",
                  "(null)");
    }
    const sql_column* column = sql_findcolumn(table, name);
    if (column == nullptr)
        sql_raise(m_pDb, kUnit, text ? kLineAccessTextColumn : kLineAccessIntColumn, kNoColumn,
                  name, table->name);
    // A row a C function deleted since the lookup counts as absent.
    if (row < 0 || row >= table->rowcount)
    {
        if (text)
            PushText(kUnknown);
        else
            PushInt(-1);
        return;
    }
    sql_cell cell = table->rows[(size_t)row * (size_t)table->columncount + column->position];
    if (!text)
        PushInt(column->type == SQL_TYPE_STRING ? TextToInt(sql_celltext(cell))
                                                : sql_cellint(cell));
    else if (column->type == SQL_TYPE_STRING)
        PushText(cell != 0 ? sql_celltext(cell) : "");
    else
        PushText(ScratchDigits(m_pDb, sql_cellint(cell)));
}

void CEvaluator::LastInsert()
{
    const char* name = PopText();
    sql_table* table = sql_findtable(m_pDb, name);
    if (table == nullptr && m_pDb->schema->resolver != nullptr)
        table = sql_findtable(m_pDb->schema->resolver("server", name), name);
    PushInt(table != nullptr ? table->lastinsert : 0);
}

// name, argument -> the host function's result.
void CEvaluator::CallFunction(bool text)
{
    const char* argument = PopText();
    const char* name = PopText();
    sql_table* table = sql_findtable(m_pDb, "cfunctions");
    if (table == nullptr)
        sql_raise(m_pDb, kUnit, kLineNoCFunctions,
                  "[Not Exists] Can't call function '%s'. Table cfunctions does not exist.", name);
    sql_column* names = sql_findcolumn(table, "name");
    if (names == nullptr)
        sql_raise(m_pDb, kUnit, kLineNoNameColumn,
                  "[Not Exists] Column name on table cfunctions does not exist.");
    sql_column* entries = sql_findcolumn(table, "cfunction");
    if (entries == nullptr)
        sql_raise(m_pDb, kUnit, kLineNoFunctionColumn,
                  "[Not Exists] Column cfuntion on table cfunctions does not exist.");
    if (names->type != SQL_TYPE_STRING)
        sql_raise(m_pDb, kUnit, kLineNameNotText,
                  "[Wrong Type] Column name on table cfunctions must be a string.");
    sql_ensureindex(m_pDb, table, names);
    int32_t at = sql_indexfindstring(names->index, table->rowcount, table->rows,
                                     table->columncount, names->position, name);
    if (at < 0)
        sql_raise(m_pDb, kUnit, kLineNoCFunction, "[Not Exists] Can't find c function '%s'.",
                  name);
    sql_cell cell =
        table->rows[(size_t)names->index[at] * (size_t)table->columncount + entries->position];
    auto* record = (const SCFunction*)sql_handleget(SQL_HANDLE_CFUNCTION, sql_cellint(cell));
    if (record == nullptr)
        sql_raise(m_pDb, kUnit, kLineBadHandle,
                  "[Not Exists] C function '%s' is not registered.", name);
    if (text ? record->textform == nullptr : record->intform == nullptr)
        sql_raise(m_pDb, kUnit, kLineWrongForm, "[Wrong Type] C function '%s' has no %s form.",
                  name, text ? "text" : "integer");
    if (!text)
    {
        int32_t v = record->intform(argument);
        RefreshRow();
        PushInt(v);
        return;
    }
    char* buffer = ScratchOpen(m_pDb);
    int32_t used = record->textform(buffer, ScratchRoom(), argument);
    RefreshRow();
    ScratchClose(m_pDb, used);
    PushText(buffer);
}

// n, text -> what the host hook writes into the scratch.
void CEvaluator::Hook()
{
    const char* text = PopText();
    int32_t n = PopInt();
    char* buffer = ScratchOpen(m_pDb);
    int32_t used = 0;
    if (sql_hookcallback hook = m_pDb->schema->hook)
    {
        used = hook(m_pDb, buffer, ScratchRoom(), n, text);
        RefreshRow();
    }
    ScratchClose(m_pDb, used);
    PushText(buffer);
}

// n, text -> the n-th word of the text.
void CEvaluator::Token()
{
    const char* text = PopText();
    int32_t n = PopInt();
    char* buffer = ScratchOpen(m_pDb);
    const char* cursor = text != nullptr ? text : "";
    int used = 0;
    // Past the last word every further one is empty.
    for (int32_t i = 0; i < n; ++i)
        if ((used = sql_readtoken(&cursor, buffer, ScratchRoom(), nullptr)) == 0)
            break;
    ScratchClose(m_pDb, used);
    PushText(buffer);
}

// ---- Nested evaluation ----

// An expression statement's value as a text kept in the scratch.
const char* CEvaluator::NestedText(const sql_exprstatement* statement)
{
    sql_value v = sql_eval(m_pDb, statement->code, nullptr, nullptr, 0, 0, nullptr, nullptr);
    RefreshRow();
    if (statement->type == SQL_TYPE_STRING)
        return ScratchText(m_pDb, sql_celltext(v));
    return ScratchDigits(m_pDb, sql_cellint(v));
}

int32_t CEvaluator::EvalInt(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;
    if ((text[0] == '0' || text[0] == '1') && text[1] == '\0')
        return text[0] - '0';
    int32_t v = sql_guarded(m_pDb, (int32_t)0, [&] {
        StatementPtr s(sql_compile(m_pDb, text, -1, TK_EXPRESSION));
        if (s == nullptr || s->kind != SQL_KIND_EXPRESSION)
            return (int32_t)0;
        auto* e = static_cast<const sql_exprstatement*>(s.get());
        sql_value r = sql_eval(m_pDb, e->code, nullptr, nullptr, 0, 0, nullptr, nullptr);
        return e->type == SQL_TYPE_STRING ? TextToInt(sql_celltext(r)) : sql_cellint(r);
    });
    RefreshRow();
    return v;
}

const char* CEvaluator::EvalText(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return "";
    const int32_t fill = g_fill;
    const char* v = sql_guarded(m_pDb, (const char*)nullptr, [&] {
        StatementPtr s(sql_compile(m_pDb, text, -1, TK_EXPRESSION));
        if (s == nullptr || s->kind != SQL_KIND_EXPRESSION)
            return (const char*)"";
        return NestedText(static_cast<const sql_exprstatement*>(s.get()));
    });
    RefreshRow();
    if (v == nullptr)
    {
        g_fill = fill;
        return "";
    }
    return v;
}

// A format template: its text with every {expression} replaced.  A compile
// failure fails the statement.
const char* CEvaluator::Print(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return "";
    StatementPtr s(sql_compile(m_pDb, text, -1, TK_FORMAT));
    if (s == nullptr || s->kind != SQL_KIND_EXPRESSION)
        return text;
    return NestedText(static_cast<const sql_exprstatement*>(s.get()));
}

} // namespace

bool sql_getcolumntest(const sql_code* code, const sql_table* table, const sql_param* params,
                       sql_columntest* test)
{
    if (code == nullptr || table == nullptr)
        return false;
    const auto* pc = reinterpret_cast<const uint8_t*>(code);
    if ((int8_t)pc[0] != OP_COLUMN_I || pc[1] >= table->columncount)
        return false;
    test->column = pc[1];
    pc += 2;
    switch ((int8_t)*pc++)
    {
    case OP_INTEGER:
        test->operand = ReadInt(pc);
        pc += 4;
        break;
    case OP_INT_PARAM:
        test->operand = params != nullptr && *pc < SQL_MAX_PARAMS ? sql_cellint(params[*pc].value) : 0;
        pc += 1;
        break;
    default:
        return false;
    }
    test->op = (int8_t)pc[0];
    switch (test->op)
    {
    case OP_EQ: case OP_NE: case OP_LT: case OP_LE: case OP_GT: case OP_GE:
        return (int8_t)pc[1] == OP_END;
    default:
        return false;
    }
}

sql_value sql_eval(sql_database* db, const sql_code* code, sql_table* table, sql_cell* row,
                   int32_t counter, int32_t total, sql_param* params, sql_cell* aggregate)
{
    if (code == nullptr)
        return 0;
    CEvaluator evaluator(db, table, row, counter, total, params, aggregate);
    return evaluator.Run(code);
}

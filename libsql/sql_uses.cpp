// The walk over compiled statements and code blocks that tells whether they
// depend on one table.
//
// A statement holds its table's address (and an INSERT ... SELECT its
// source's); a call holds the address of the function's statement list.
// Code blocks hold no table address: a lookup IDENT.IDENT[key] compiles to
// the two names as text followed by OP_DOT, which finds the table when it
// runs and leaves its address on the evaluator's stack until the row has
// been read.  OP_CALL holds the address of a named expression's code.
#include "libsql/sql_uses.h"

#include "libsql/sql_ops.h"
#include "libsql/sql_parser.h"

#include <cstring>

namespace {

// The inline operand that follows an op code; a byte that is no op has none.
size_t OperandSize(int op, const uint8_t* operand)
{
    const sql_opinfo* info = sql_findop(op);
    switch (info != nullptr ? info->operand : SQL_OPERAND_NONE)
    {
    case SQL_OPERAND_INT:
        return 4;
    case SQL_OPERAND_INDEX:
        return 1;
    case SQL_OPERAND_TEXT:
        return strlen(reinterpret_cast<const char*>(operand)) + 1;
    case SQL_OPERAND_CODE:
        return sizeof(sql_code*);
    default:
        return 0;
    }
}

// Whether the statement's compiled form follows its table's whole column
// list, so that a compile after an added column would come out different.
bool TookColumnList(const sql_statement* statement)
{
    switch (statement->kind)
    {
    case SQL_KIND_SELECT:
        return static_cast<const sql_selectstatement*>(statement)->wholerow != 0;
    case SQL_KIND_INSERT:
        return static_cast<const sql_insertstatement*>(statement)->tableorder != 0;
    default:
        return false;
    }
}

} // namespace

ETableUse sql_alteruse(sql_table* table, int32_t add, const sql_list* columns)
{
    if (!add || table == nullptr)
        return ETableUse::Address;
    for (const sql_listitem* item = columns != nullptr ? columns->first : nullptr; item != nullptr;
         item = item->next)
    {
        const int32_t type = item->type == SQL_TYPE_UNIQUE ? SQL_TYPE_INT : item->type;
        const sql_column* column = sql_findcolumn(table, item->name->text);
        if (column != nullptr && column->type != type)
            return ETableUse::Address;
    }
    return ETableUse::ColumnList;
}

CTableUse::CTableUse(const sql_table* table, ETableUse use) : m_pTable(table), m_eUse(use)
{
}

bool CTableUse::List(const sql_statement* list)
{
    if (list == nullptr)
        return false;
    if (auto found = m_seen.find(list); found != m_seen.end())
        return found->second;
    m_seen[list] = false; // a list that reaches itself again adds nothing
    bool uses = false;
    for (const sql_statement* s = list; s != nullptr && !uses; s = s->next)
        uses = Statement(s);
    m_seen[list] = uses;
    return uses;
}

bool CTableUse::Statement(const sql_statement* statement)
{
    if (statement->table == m_pTable &&
        (m_eUse != ETableUse::ColumnList || TookColumnList(statement)))
        return true;
    switch (statement->kind)
    {
    case SQL_KIND_SELECT: {
        const auto* s = static_cast<const sql_selectstatement*>(statement);
        return Codes(s->codes, s->columncount) ||
               Filter(s->where, s->limit, s->offset, s->random, s->search) || Code(s->sort);
    }
    case SQL_KIND_INSERT: {
        const auto* s = static_cast<const sql_insertstatement*>(statement);
        return Codes(s->codes, s->count) || (s->source != nullptr && Statement(s->source));
    }
    case SQL_KIND_UPDATE: {
        const auto* s = static_cast<const sql_updatestatement*>(statement);
        return Codes(s->codes, s->count) ||
               Filter(s->where, s->limit, s->offset, s->random, s->search);
    }
    case SQL_KIND_DELETE:
        return Code(static_cast<const sql_deletestatement*>(statement)->where);
    case SQL_KIND_CALL: {
        const auto* s = static_cast<const sql_callstatement*>(statement);
        return Codes(s->args, s->argcount) || List(s->body);
    }
    case SQL_KIND_EXPRESSION:
        return Code(static_cast<const sql_exprstatement*>(statement)->code);
    default:
        return false;
    }
}

bool CTableUse::Codes(sql_code* const* codes, int32_t count)
{
    for (int32_t i = 0; i < count && i < SQL_MAX_COLUMNS; ++i)
        if (Code(codes[i]))
            return true;
    return false;
}

bool CTableUse::Filter(const sql_code* where, const sql_code* limit, const sql_code* offset,
                       const sql_code* random, const sql_search& search)
{
    return Code(where) || Code(limit) || Code(offset) || Code(random) || Code(search.low) ||
           Code(search.high);
}

bool CTableUse::Code(const sql_code* code)
{
    if (code == nullptr || m_eUse != ETableUse::Running)
        return false;
    if (auto found = m_seen.find(code); found != m_seen.end())
        return found->second;
    m_seen[code] = false;
    // The operands of the last two ops, when they were texts: the table and
    // column names in front of an OP_DOT.
    const char* texts[2] = {};
    bool uses = false;
    const auto* pc = reinterpret_cast<const uint8_t*>(code);
    for (int op = (int8_t)*pc++; op != OP_END && !uses; op = (int8_t)*pc++)
    {
        if (op == OP_DOT)
        {
            // Names that are no literal texts could be any table's.
            uses = texts[0] == nullptr || texts[1] == nullptr ||
                   sql_namecmp(texts[0], m_pTable->name) == 0;
        }
        else if (op == OP_CALL)
        {
            const sql_code* called = nullptr;
            memcpy(&called, pc, sizeof called);
            uses = Code(called);
        }
        texts[0] = texts[1];
        texts[1] = op == OP_STRING ? reinterpret_cast<const char*>(pc) : nullptr;
        pc += OperandSize(op, pc);
    }
    m_seen[code] = uses;
    return uses;
}

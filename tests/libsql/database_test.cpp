// The database object: opening, the error guard and its messages, the data
// stack, the call stack, interning, primes and object handles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "libsql/sql.h"
#include "libsql/sql_int.h"
#include "sql_fixture.h"

using sqltest::CDatabaseTest;
using sqltest::Messages;

namespace
{

// A statement record for the call stack; nothing here runs it.
sql_statement* NewStatement(sql_database* db)
{
    return sql_guarded(db, (sql_statement*)nullptr, [&] {
        auto* statement = (sql_statement*)sql_alloc(db, sizeof(sql_deletestatement));
        statement->kind = SQL_KIND_DELETE;
        return statement;
    });
}

} // namespace

TEST_F(CDatabaseTest, OpenGivesEmptyMessageAndSchemaSharedWithChild)
{
    EXPECT_STREQ(sql_errormessage(m_pDb), "");
    EXPECT_EQ(m_pDb->schema->tablecount, 0);
    EXPECT_EQ(m_pDb->schema->strings->bucketcount, 2333);
    EXPECT_EQ(m_pDb->depth, 0);
    EXPECT_EQ(m_pDb->stackpos, m_pDb->stackbase);

    sql_table* options = MakeTable("options", {{"name", SQL_TYPE_STRING}});
    sql_database* child = sql_open(m_pDb, 7);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(sql_findtable(child, "Options"), options);
    EXPECT_EQ(sql_internstring(child, "x"), sql_internstring(m_pDb, "x"));
    sql_close(child);   // leaves the shared schema to its owner
    EXPECT_EQ(sql_findtable(m_pDb, "options"), options);
    sql_close(nullptr);
}

// A failure deep inside: frames and data pushed since the guard was set are
// given back, the outer guard is current again and exactly one line went out.
TEST_F(CDatabaseTest, FailureReportsOnceAndRestoresCallAndDataStack)
{
    std::vector<sql_statement*> statements;
    for (int i = 0; i < SQL_MAX_DEPTH + 1; ++i)
        statements.push_back(NewStatement(m_pDb));

    int32_t result = sql_guarded(m_pDb, 0, [&] {
        sql_pushstatement(m_pDb, statements[0]);
        sql_cachepush(m_pDb, 100);
        int32_t inner = sql_guarded(m_pDb, 5, [&] {
            for (int i = 1; i <= SQL_MAX_DEPTH; ++i)
            {
                sql_pushstatement(m_pDb, statements[(size_t)i]);
                sql_cachepush(m_pDb, 8);
            }
            return 1;
        });
        EXPECT_EQ(inner, 5);   // the 41st push failed
        EXPECT_EQ(m_pDb->depth, 1);
        EXPECT_EQ(m_pDb->stackpos, m_pDb->stackbase + 100);
        return 1;
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(Messages(), std::vector<std::string>{"sql(35): sql: call stack overflow\n"});
    EXPECT_STREQ(sql_errormessage(m_pDb), "sql(35): sql: call stack overflow");

    // The outer frame is still there; a new guard empties the message.
    EXPECT_EQ(sql_guarded(m_pDb, 0, [&] { return sql_popstatement(m_pDb) == statements[0]; }), 1);
    EXPECT_STREQ(sql_errormessage(m_pDb), "");
    EXPECT_EQ(m_pDb->depth, 0);
    EXPECT_EQ(m_pDb->stackpos, m_pDb->stackbase);
    EXPECT_EQ(m_pDb->guard, nullptr);
    for (sql_statement* s : statements)
        sql_freestatement(s);
}

struct StackCase
{
    const char* name;
    void (*setup)(sql_database* db, sql_statement* statement);   // done before the guard
    void (*work)(sql_database* db, sql_statement* statement);    // fails under the guard
    const char* message;
};

const StackCase kStackCases[] = {
    {"push of null", nullptr, [](sql_database* db, sql_statement*) { sql_pushstatement(db, nullptr); },
     "sql(38): sql: attempting to call NULL statment\n"},
    {"pop of empty", nullptr, [](sql_database* db, sql_statement*) { sql_popstatement(db); },
     "sql(53): sql: trying to remove statement off emtpy call stack\n"},
    {"data without frame", [](sql_database* db, sql_statement*) { db->stackpos += 4; },
     [](sql_database* db, sql_statement* s) { sql_pushstatement(db, s); },
     "sql(39): data stack doesn't match call stack\n"},
    {"stale frame slot", [](sql_database* db, sql_statement* s) { db->frames[0].statement = s; },
     [](sql_database* db, sql_statement* s) { sql_pushstatement(db, s); },
     "sql(36): sql: statement already on stack\n"},
    {"cache overflow", nullptr, [](sql_database* db, sql_statement*) { sql_cachepush(db, SQL_STACK_SIZE + 1); },
     "sql(928): [Overflow] '262141' too big to push on cache.\n"},
    {"negative reserve", nullptr, [](sql_database* db, sql_statement*) { sql_cachepush(db, -8); },
     "sql(928): [Overflow] '-8' too big to push on cache.\n"},
};

TEST_F(CDatabaseTest, CallAndDataStackErrorsGiveTheirMessage)
{
    for (const StackCase& c : kStackCases)
    {
        SCOPED_TRACE(c.name);
        Messages().clear();
        sql_statement* statement = NewStatement(m_pDb);
        char* before = m_pDb->stackpos;
        if (c.setup != nullptr)
            c.setup(m_pDb, statement);
        char* start = m_pDb->stackpos;
        EXPECT_EQ(sql_guarded(m_pDb, 0, [&] { c.work(m_pDb, statement); return 1; }), 0);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(m_pDb->stackpos, start);   // a failed reserve does not move the stack
        m_pDb->stackpos = before;
        m_pDb->frames[0].statement = nullptr;
        sql_freestatement(statement);
    }
}

TEST_F(CDatabaseTest, CachePushZeroFillsAndPopGivesTheSpaceBack)
{
    sql_statement* statement = NewStatement(m_pDb);
    int32_t ok = sql_guarded(m_pDb, 0, [&] {
        sql_pushstatement(m_pDb, statement);
        char* a = (char*)sql_cachepush(m_pDb, 16);
        memset(a, 0x5A, 16);
        sql_popstatement(m_pDb);
        sql_pushstatement(m_pDb, statement);
        char* b = (char*)sql_cachepush(m_pDb, SQL_STACK_SIZE);   // exactly all of it
        EXPECT_EQ(a, b);
        EXPECT_EQ(b[0], 0);
        EXPECT_EQ(b[15], 0);
        sql_popstatement(m_pDb);
        return 1;
    });
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(m_pDb->stackpos, m_pDb->stackbase);
    sql_freestatement(statement);
}

TEST_F(CDatabaseTest, ErrorFormatsCutsAndDoesNotUnwind)
{
    std::string longText(3000, 'x');
    sql_error(m_pDb, "%s(%d): %s", "sql", 7, longText.c_str());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(strlen(sql_errormessage(m_pDb)), 2047u);
    EXPECT_EQ(Messages()[0], std::string(sql_errormessage(m_pDb)) + "\n");

    sql_setmessagecallback(m_pDb, nullptr);   // kept in the buffer only
    EXPECT_EQ(sql_guarded(m_pDb, 0, [&]() -> int { sql_raise(m_pDb, "sql_eval", 427, "[Invalid Op Syntax] Attempt to divide by %d.", 0); }), 0);
    EXPECT_STREQ(sql_errormessage(m_pDb), "sql_eval(427): [Invalid Op Syntax] Attempt to divide by 0.");
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(CDatabaseTest, InterningGivesOneAddressPerText)
{
    const char* a = sql_internstring(m_pDb, "Graphics");
    std::string copy = "Graphics";
    EXPECT_EQ(sql_internstring(m_pDb, copy.c_str()), a);
    EXPECT_NE(sql_internstring(m_pDb, "graphics"), a);   // case-sensitive
    EXPECT_EQ(sql_internstringn(m_pDb, "Graphics card", 8), a);

    const char* prefix = sql_internstringn(m_pDb, "abcdef", 3);
    EXPECT_STREQ(prefix, "abc");
    EXPECT_EQ(sql_internstring(m_pDb, "abc"), prefix);
    EXPECT_STREQ(sql_internstringn(m_pDb, a, 4), "Grap");   // a prefix of an interned text
    EXPECT_STREQ(sql_internstringn(m_pDb, "ab", 10), "ab");  // stops at the NUL

    const char* null = sql_internstring(m_pDb, nullptr);
    EXPECT_STREQ(null, "NULL");
    EXPECT_EQ(sql_internstring(m_pDb, (const char*)~(uintptr_t)0), null);
    EXPECT_EQ(sql_internstring(m_pDb, "NULL"), null);
    EXPECT_EQ(sql_internstring(m_pDb, ""), m_pDb->schema->emptytext);
}

// Enough texts to fill several blocks, one longer than a block, and all of
// them still there and distinct afterwards.
TEST_F(CDatabaseTest, InterningSpansBlocksAndOversizedTexts)
{
    std::vector<const char*> interned;
    for (int i = 0; i < 20000; ++i)
        interned.push_back(sql_internstring(m_pDb, ("text number " + std::to_string(i)).c_str()));
    std::string huge(100000, 'h');
    const char* big = sql_internstring(m_pDb, huge.c_str());
    const char* after = sql_internstring(m_pDb, "after the big one");
    EXPECT_EQ(sql_internstring(m_pDb, huge.c_str()), big);
    EXPECT_EQ(strlen(big), huge.size());
    for (int i = 0; i < 20000; i += 997)
    {
        std::string expected = "text number " + std::to_string(i);
        EXPECT_STREQ(interned[(size_t)i], expected.c_str());
        EXPECT_EQ(sql_internstring(m_pDb, expected.c_str()), interned[(size_t)i]);
    }
    EXPECT_STREQ(after, "after the big one");
}

TEST(SqlNextPrime, TakesTheFirstPrimeNotBelow)
{
    const struct
    {
        int32_t n, prime;
    } cases[] = {{-5, 3}, {0, 3}, {3, 3}, {4, 7}, {2048, 2333}, {2333, 2333}, {2334, 2801},
                 {7199369, 7199369}, {7199370, 7199370}};
    for (const auto& c : cases)
        EXPECT_EQ(sql_nextprime(c.n), c.prime) << c.n;
}

TEST(SqlHandles, LookupsAreCheckedByKindAndLife)
{
    int a = 1, b = 2;
    int32_t ha = sql_handlenew(SQL_HANDLE_RESOURCE, &a);
    int32_t hb = sql_handlenew(SQL_HANDLE_BITMAP, &b);
    ASSERT_GT(ha, 0);
    ASSERT_GT(hb, 0);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(sql_handleget(SQL_HANDLE_RESOURCE, ha), &a);
    EXPECT_EQ(sql_handleget(SQL_HANDLE_BITMAP, ha), nullptr);   // wrong kind
    EXPECT_EQ(sql_handleget(SQL_HANDLE_RESOURCE, 0), nullptr);
    EXPECT_EQ(sql_handleget(SQL_HANDLE_RESOURCE, -1), nullptr);
    EXPECT_EQ(sql_handleget(SQL_HANDLE_RESOURCE, ha + 1000), nullptr);
    EXPECT_EQ(sql_handlenew(SQL_HANDLE_RESOURCE, nullptr), 0);
    EXPECT_EQ(sql_handlenew(0, &a), 0);

    EXPECT_EQ(sql_handlefree(SQL_HANDLE_RESOURCE, ha), 1);
    EXPECT_EQ(sql_handlefree(SQL_HANDLE_RESOURCE, ha), 0);
    EXPECT_EQ(sql_handleget(SQL_HANDLE_RESOURCE, ha), nullptr);
    int32_t again = sql_handlenew(SQL_HANDLE_RESOURCE, &b);   // reuses the slot
    EXPECT_NE(again, ha);                                      // a stale copy stays invalid
    EXPECT_EQ(sql_handleget(SQL_HANDLE_RESOURCE, ha), nullptr);
    EXPECT_EQ(sql_handleget(SQL_HANDLE_RESOURCE, again), &b);
    sql_handlefree(SQL_HANDLE_RESOURCE, again);
    sql_handlefree(SQL_HANDLE_BITMAP, hb);
}

// A released handle must not come back to life however often its slot is
// used again.
TEST(SqlHandles, StaleHandleStaysInvalidThroughManyReusesOfItsSlot)
{
    int a = 1, b = 2;
    int32_t stale = sql_handlenew(SQL_HANDLE_BITMAP, &a);
    ASSERT_EQ(sql_handlefree(SQL_HANDLE_BITMAP, stale), 1);
    int32_t revived = 0;
    for (int32_t i = 0; i < (1 << 24) + 2 && revived == 0; ++i)
    {
        int32_t h = sql_handlenew(SQL_HANDLE_BITMAP, &b);
        ASSERT_GT(h, 0);
        if (h == stale || sql_handleget(SQL_HANDLE_BITMAP, stale) != nullptr)
            revived = i + 1;
        sql_handlefree(SQL_HANDLE_BITMAP, h);
    }
    EXPECT_EQ(revived, 0);
}

// Closing frees what the schema owns; the leak checker of the test build
// reports anything left behind.
TEST_F(CDatabaseTest, CloseFreesEverythingTheSchemaOwns)
{
    sql_schema* schema = m_pDb->schema;
    sql_guarded(m_pDb, 0, [&] {
        auto* select = (sql_selectstatement*)sql_alloc(m_pDb, sizeof(sql_selectstatement));
        select->kind = SQL_KIND_SELECT;
        select->columncount = 2;
        select->codes[0] = (sql_code*)sql_alloc(m_pDb, 4);
        select->codes[1] = (sql_code*)sql_alloc(m_pDb, 4);
        select->where = (sql_code*)sql_alloc(m_pDb, 4);
        select->search.low = (sql_code*)sql_alloc(m_pDb, 4);
        auto* expr = (sql_exprstatement*)sql_alloc(m_pDb, sizeof(sql_exprstatement));
        expr->kind = SQL_KIND_EXPRESSION;
        expr->code = (sql_code*)sql_alloc(m_pDb, 4);
        select->next = expr;   // a cached text that compiled to two statements
        schema->statements[schema->statementcount++] = select;

        auto* insert = (sql_insertstatement*)sql_alloc(m_pDb, sizeof(sql_insertstatement));
        insert->kind = SQL_KIND_INSERT;
        insert->source = (sql_selectstatement*)sql_alloc(m_pDb, sizeof(sql_selectstatement));
        insert->source->kind = SQL_KIND_SELECT;
        schema->functions = (sql_function*)sql_alloc(m_pDb, sizeof(sql_function) * 8);
        schema->functions[schema->functioncount++] = {sql_internstring(m_pDb, "f"), insert};
        schema->definitions = (sql_definition*)sql_alloc(m_pDb, sizeof(sql_definition) * 32);
        schema->definitions[schema->definitioncount++] = {
            sql_internstring(m_pDb, "x"), (sql_code*)sql_alloc(m_pDb, 8), SQL_TYPE_INT};
        return 1;
    });
    sql_table* t = MakeTable("t", {{"a", SQL_TYPE_STRING}, {"b", SQL_TYPE_INT}});
    AddRow(t, {Text("one"), sql_intcell(1)});
    sql_guarded(m_pDb, 0, [&] { sql_rebuildindex(m_pDb, t, &t->columns[0]); return 1; });
    sql_close(m_pDb);
    m_pDb = nullptr;
}

// Storage: table lookup by name, the shared binary-search walks, indexes,
// rows with unique keys, growth, and the random generator.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "libsql/sql.h"
#include "libsql/sql_int.h"
#include "sql_fixture.h"

using sqltest::CDatabaseTest;
using sqltest::Messages;

namespace
{

// Row numbers of a column's index, in index order.
std::vector<int32_t> IndexOf(const sql_table* table, int32_t column)
{
    std::vector<int32_t> order;
    for (int32_t at = 0; at < table->rowcount; ++at)
        order.push_back(table->columns[column].index[at]);
    return order;
}

// Cells of one column for rows 0..n-1, as a row array with one column.
std::vector<sql_cell> IntCells(std::initializer_list<int32_t> keys)
{
    std::vector<sql_cell> cells;
    for (int32_t k : keys)
        cells.push_back(sql_intcell(k));
    return cells;
}

int CompareInt(const void* element, const void* key)
{
    int32_t a, b;
    memcpy(&a, element, 4);
    memcpy(&b, key, 4);
    return a < b ? -1 : a > b;
}

// Compares the high halves only, so that the low half shows which of several
// equal elements was met.
int CompareHigh(const void* element, const void* key)
{
    int32_t a, b;
    memcpy(&a, element, 4);
    memcpy(&b, key, 4);
    return (a >> 8) - (b >> 8);
}

} // namespace

TEST_F(CDatabaseTest, TablesAreFoundByNameOrder)
{
    sql_table* options = MakeTable("options", {{"name", SQL_TYPE_STRING}});
    sql_table* keymap = MakeTable("keymap", {{"key", SQL_TYPE_INT}});
    MakeTable("zeta", {});
    const struct
    {
        const char* name;
        sql_table* table;
    } cases[] = {{"options", options}, {"OPTIONS", options}, {"options;", options},
                 {"Options(x)", options}, {"opt", nullptr}, {"optionsx", nullptr},
                 {"keymap WHERE", keymap}, {"key", nullptr}, {"", nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(sql_findtable(m_pDb, c.name), c.table) << c.name;
    EXPECT_EQ(sql_findtable(nullptr, "options"), nullptr);
    EXPECT_EQ(sql_findcolumn(options, "NAME)"), &options->columns[0]);
    EXPECT_EQ(sql_findcolumn(options, "nam"), nullptr);

    ASSERT_EQ(m_pDb->schema->tablecount, 3);   // kept sorted by name
    EXPECT_STREQ(m_pDb->schema->tables[0]->name, "keymap");
    EXPECT_STREQ(m_pDb->schema->tables[2]->name, "zeta");
    EXPECT_EQ(options->schema, m_pDb->schema);
}

TEST(SqlNameOrder, EndsNamesAtNonNameCharacters)
{
    EXPECT_EQ(sql_namecmp("abc", "ABC"), 0);
    EXPECT_EQ(sql_namecmp("abc", "abc.d"), 0);
    EXPECT_LT(sql_namecmp("ab", "abc"), 0);
    EXPECT_GT(sql_namecmp("abc", "ab"), 0);
    EXPECT_EQ(sql_namecmp("a_1", "A_1 "), 0);
    EXPECT_EQ(sql_namecmp("b\xC3\xA9", "b"), 0);   // high bytes end a name
    EXPECT_EQ(sql_namecmp("abd", "abc"), 1);
}

TEST_F(CDatabaseTest, TableListRefusesMoreThanItsLimit)
{
    for (int i = 0; i < SQL_MAX_TABLES; ++i)
        ASSERT_NE(MakeTable(("t" + std::to_string(i)).c_str(), {}), nullptr);
    EXPECT_EQ(MakeTable("onemore", {}), nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "sql_compiler(566): [Overflow] Can't add Table: Number of tables(256) "
                              "greater than or equal to the maximum number(256).\n"});
    EXPECT_EQ(m_pDb->schema->tablecount, SQL_MAX_TABLES);
}

TEST(SqlSortedArrays, EqualElementsGoBeforeTheOneMet)
{
    std::vector<int32_t> a(16);
    int32_t n = 0;
    for (int32_t v : {5, 1, 9, 3})
        sql_sortedinsert(a.data(), &n, 4, &v, CompareInt);
    EXPECT_EQ(std::vector<int32_t>(a.begin(), a.begin() + n), (std::vector<int32_t>{1, 3, 5, 9}));
    int32_t key = 9;
    EXPECT_EQ(sql_bsearch(a.data(), n, 4, &key, CompareInt), &a[3]);
    key = 4;
    EXPECT_EQ(sql_bsearch(a.data(), n, 4, &key, CompareInt), nullptr);
    EXPECT_EQ(sql_bsearch(a.data(), 0, 4, &key, CompareInt), nullptr);

    // Elements 0x100 and 0x101 are equal for CompareHigh: the new one takes
    // the place of the equal element the walk stopped on.
    n = 0;
    for (int32_t v : {0x100, 0x200, 0x300})
        sql_sortedinsert(a.data(), &n, 4, &v, CompareHigh);
    int32_t twin = 0x201;
    EXPECT_EQ(sql_sortedinsert(a.data(), &n, 4, &twin, CompareHigh), &a[1]);
    EXPECT_EQ(std::vector<int32_t>(a.begin(), a.begin() + n),
              (std::vector<int32_t>{0x100, 0x201, 0x200, 0x300}));
}

TEST(SqlIndexWalks, BoundsAndFindsOnIntegerKeys)
{
    std::vector<sql_cell> rows = IntCells({1, 3, 3, 5});
    const int32_t index[] = {0, 1, 2, 3};
    const struct
    {
        int32_t value, lower, upper;
        bool found;
    } cases[] = {{3, 1, 2, true}, {4, 3, 2, false}, {0, 0, -1, false}, {1, 0, 0, true},
                 {6, 4, 3, false}, {5, 3, 3, true}, {INT_MIN, 0, -1, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(sql_indexlowerint(index, 4, rows.data(), 1, 0, c.value), c.lower);
        EXPECT_EQ(sql_indexupperint(index, 4, rows.data(), 1, 0, c.value), c.upper);
        int32_t at = sql_indexfindint(index, 4, rows.data(), 1, 0, c.value);
        EXPECT_EQ(at >= 0, c.found);
        if (at >= 0)
        {
            EXPECT_EQ(sql_cellint(rows[(size_t)index[at]]), c.value);
        }
    }
    EXPECT_EQ(sql_indexlowerint(index, 0, rows.data(), 1, 0, 3), -1);
    EXPECT_EQ(sql_indexupperint(index, 0, rows.data(), 1, 0, 3), -1);
    EXPECT_EQ(sql_indexfindint(index, 0, rows.data(), 1, 0, 3), -1);
}

TEST_F(CDatabaseTest, StringIndexIgnoresAsciiCase)
{
    sql_table* t = MakeTable("words", {{"w", SQL_TYPE_STRING}});
    for (const char* w : {"abd", "abc", "ABC", "Ab", "b", "\xC3\xA9t\xC3\xA9"})
        AddRow(t, {Text(w)});
    sql_column* w = &t->columns[0];
    ASSERT_EQ(sql_guarded(m_pDb, 0, [&] { sql_rebuildindex(m_pDb, t, w); return 1; }), 1);
    std::vector<std::string> order;
    for (int32_t row : IndexOf(t, 0))
        order.push_back(sql_celltext(t->rows[row]));
    // abc and ABC are equal; abd after both; bytes above 0x7F after letters.
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[0], "Ab");
    EXPECT_EQ(sql_textcmp(order[1].c_str(), "abc"), 0);
    EXPECT_EQ(sql_textcmp(order[2].c_str(), "abc"), 0);
    EXPECT_EQ(order[3], "abd");
    EXPECT_EQ(order[4], "b");
    EXPECT_EQ(order[5], "\xC3\xA9t\xC3\xA9");

    const sql_cell* rows = t->rows;
    EXPECT_EQ(sql_indexlowerstring(w->index, 6, rows, 1, 0, "ABC"), 1);
    EXPECT_EQ(sql_indexupperstring(w->index, 6, rows, 1, 0, "abc"), 2);
    EXPECT_EQ(sql_indexfindstring(w->index, 6, rows, 1, 0, "AbD"), 3);
    EXPECT_EQ(sql_indexfindstring(w->index, 6, rows, 1, 0, "abe"), -1);
    EXPECT_EQ(sql_textcmp(nullptr, ""), 0);
}

// A rebuild must give exactly the order of inserting the rows one by one,
// duplicates included, for both key types: large groups of equal keys and
// small ones take different paths.
TEST_F(CDatabaseTest, RebuildMatchesInsertingRowByRow)
{
    const struct
    {
        const char* table;
        int32_t rows, distinct;
    } cases[] = {{"few", 3000, 8}, {"many", 2000, 700}, {"one", 1, 1}, {"empty", 0, 1}};
    std::mt19937 pick(11);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.table);
        sql_table* t = MakeTable(c.table, {{"n", SQL_TYPE_INT}, {"s", SQL_TYPE_STRING}});
        for (int32_t i = 0; i < c.rows; ++i)
        {
            int32_t k = (int32_t)(pick() % (uint32_t)c.distinct);
            std::string word = "w" + std::to_string(k);
            if (pick() % 2)
                word[0] = 'W';   // equal to its lower-case twin
            AddRow(t, {sql_intcell(k - c.distinct / 2), Text(word.c_str())});
        }
        for (int32_t col = 0; col < 2; ++col)
        {
            std::vector<int32_t> oneByOne((size_t)t->rowcount);
            for (int32_t row = 0; row < t->rowcount; ++row)
            {
                if (col == 0)
                    sql_indexinsertint(oneByOne.data(), row, t->rows, 2, col, row);
                else
                    sql_indexinsertstring(oneByOne.data(), row, t->rows, 2, col, row);
            }
            ASSERT_EQ(sql_guarded(m_pDb, 0, [&] { sql_rebuildindex(m_pDb, t, &t->columns[col]); return 1; }), 1);
            EXPECT_EQ(IndexOf(t, col), oneByOne) << "column " << col;
        }
    }
}

TEST_F(CDatabaseTest, EqualIntegerKeysKeepInsertionOrder)
{
    sql_table* t = MakeTable("events", {{"when", SQL_TYPE_INT}, {"what", SQL_TYPE_INT}});
    ASSERT_EQ(sql_guarded(m_pDb, 0, [&] { sql_rebuildindex(m_pDb, t, &t->columns[0]); return 1; }), 1);
    for (int32_t i = 0; i < 6; ++i)
        AddRow(t, {sql_intcell(i % 2 == 0 ? 7 : 3), sql_intcell(i)});
    EXPECT_EQ(IndexOf(t, 0), (std::vector<int32_t>{1, 3, 5, 0, 2, 4}));
}

TEST_F(CDatabaseTest, UniqueKeysTakeTheSmallestFreeNumber)
{
    sql_table* t = MakeTable("journal", {{"text", SQL_TYPE_STRING}, {"id", SQL_TYPE_UNIQUE}});
    for (int i = 0; i < 3; ++i)
        AddRow(t, {Text("entry"), 0});
    EXPECT_EQ(sql_cellint(t->rows[1]), 0);
    EXPECT_EQ(sql_cellint(t->rows[3]), 1);
    EXPECT_EQ(sql_cellint(t->rows[5]), 2);
    EXPECT_EQ(t->lastinsert, 2);
    EXPECT_EQ(sql_celltext(t->rows[0]), sql_internstring(m_pDb, "entry"));

    DeleteRow(t, 1);   // the row with key 1
    EXPECT_TRUE(t->columns[1].stale);
    int32_t row = AddRow(t, {Text("again"), 0});
    EXPECT_EQ(sql_cellint(t->rows[row * 2 + 1]), 1);
    EXPECT_EQ(t->lastinsert, 1);
    EXPECT_FALSE(t->columns[1].stale);
    EXPECT_EQ(IndexOf(t, 1), (std::vector<int32_t>{0, 2, 1}));   // keys 0, 1, 2
    row = AddRow(t, {Text("more"), 0});
    EXPECT_EQ(sql_cellint(t->rows[row * 2 + 1]), 3);

    // New cells of a string column hold the shared empty text.
    sql_cell* cells = nullptr;
    sql_guarded(m_pDb, 0, [&] { cells = sql_newrow(m_pDb, t); sql_indexnewrow(m_pDb, t); return 1; });
    EXPECT_EQ(sql_celltext(cells[0]), m_pDb->schema->emptytext);
    EXPECT_EQ(sql_cellint(cells[1]), 4);
}

// A stale index is rebuilt over the old rows before the new row goes in,
// which then appears exactly once.
TEST_F(CDatabaseTest, StaleIndexIsRebuiltBeforeANewRow)
{
    sql_table* t = MakeTable("res", {{"name", SQL_TYPE_STRING}, {"size", SQL_TYPE_INT}});
    for (const char* n : {"c", "a", "b"})
        AddRow(t, {Text(n), sql_intcell(1)});
    sql_guarded(m_pDb, 0, [&] { sql_rebuildindex(m_pDb, t, &t->columns[0]); return 1; });
    DeleteRow(t, 0);
    AddRow(t, {Text("aa"), sql_intcell(2)});
    EXPECT_FALSE(t->columns[0].stale);
    EXPECT_EQ(t->columns[1].index, nullptr);   // never asked for, never built
    std::vector<std::string> order;
    for (int32_t row : IndexOf(t, 0))
        order.push_back(sql_celltext(t->rows[row * 2]));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "aa", "b"}));
}

TEST_F(CDatabaseTest, CapacityGrowsTo64ThenByHalf)
{
    sql_table* t = MakeTable("big", {{"n", SQL_TYPE_INT}, {"s", SQL_TYPE_STRING}});
    sql_guarded(m_pDb, 0, [&] { sql_rebuildindex(m_pDb, t, &t->columns[0]); return 1; });
    EXPECT_EQ(t->rowcapacity, 0);
    const struct
    {
        int32_t rows, capacity;
    } cases[] = {{1, 64}, {63, 64}, {64, 96}, {95, 96}, {96, 144}, {144, 216}};
    int32_t count = 0;
    for (const auto& c : cases)
    {
        while (count < c.rows)
            AddRow(t, {sql_intcell(1000 - count++), Text("x")});
        EXPECT_EQ(t->rowcapacity, c.capacity) << c.rows;
        EXPECT_GT(t->rowcapacity, t->rowcount);
    }
    // The index grew with the rows and is in key order.
    std::vector<int32_t> index = IndexOf(t, 0);
    EXPECT_EQ(index.front(), count - 1);
    EXPECT_EQ(index.back(), 0);
}

TEST_F(CDatabaseTest, RandomIsMt19937)
{
    sql_seedrandom(m_pDb, 5489);
    EXPECT_EQ(sql_random(m_pDb), 3499211612u);
    EXPECT_EQ(sql_random(m_pDb), 581869302u);
    for (int i = 2; i < 9999; ++i)
        sql_random(m_pDb);
    EXPECT_EQ(sql_random(m_pDb), 4123659995u);   // the 10,000th value

    sql_database* other = sql_open(nullptr, 5489);
    EXPECT_EQ(sql_random(other), 3499211612u);
    sql_close(other);
}

namespace
{

// The state word whose tempered output is y.
uint32_t Untemper(uint32_t y)
{
    y ^= y >> 18;
    y ^= (y << 15) & 0xEFC60000u;
    uint32_t x = y;
    for (int i = 0; i < 5; ++i)
        x = y ^ ((x << 7) & 0x9D2C5680u);
    y = x;
    x = y;
    for (int i = 0; i < 3; ++i)
        x = y ^ (x >> 11);
    return x;
}

} // namespace

TEST_F(CDatabaseTest, RandomRangeStaysInRange)
{
    // low == high draws nothing.
    sql_seedrandom(m_pDb, 1);
    EXPECT_EQ(sql_randomrange(m_pDb, 7, 7), 7);
    EXPECT_EQ(m_pDb->mtpos, 624);

    // The most negative draw still lands inside the range.
    sql_random(m_pDb);   // fills the state
    m_pDb->mt[m_pDb->mtpos] = Untemper(0x80000000u);
    int32_t saved = m_pDb->mtpos;
    ASSERT_EQ(sql_random(m_pDb), 0x80000000u);
    m_pDb->mtpos = saved;
    EXPECT_EQ(sql_randomrange(m_pDb, 0, 10), 8);   // 2^31 mod 10
    m_pDb->mtpos = saved;
    EXPECT_EQ(sql_randomrange(m_pDb, -3, 3), -1);   // -3 + 2^31 mod 6

    const struct
    {
        int32_t low, high;
    } ranges[] = {{0, 1}, {0, 6}, {-5, 5}, {100, 103}, {INT_MIN, INT_MIN + 2}};
    for (const auto& r : ranges)
        for (int i = 0; i < 2000; ++i)
        {
            int32_t v = sql_randomrange(m_pDb, r.low, r.high);
            ASSERT_GE(v, r.low);
            ASSERT_LT(v, r.high);
        }
}

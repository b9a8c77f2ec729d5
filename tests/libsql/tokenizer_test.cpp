#include "libsql/sql_compiler.h"
#include "libsql/sql_int.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_messages;

void capture_message(const char *format, ...)
{
    char line[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    g_messages.push_back(line);
}

struct Token
{
    int kind;
    std::string text;

    bool operator==(const Token &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Token &t)
{
    return out << t.kind << ":'" << t.text << "'";
}

class Tokenizer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_messages.clear();
        m_db = sql_open(nullptr, 0);
        ASSERT_NE(m_db, nullptr);
        sql_setmessagecallback(m_db, capture_message);
    }
    void TearDown() override { sql_close(m_db); }

    // Every token of the text as the compile driver would see it, SKIPs
    // included; an empty list with the message when the scan raised.
    std::vector<Token> scan(const char *text)
    {
        std::vector<Token> tokens;
        sql_guarded(m_db, 0, [&] {
            for (const char *p = text; *p;) {
                int kind = -1;
                int len = sql_scantoken(m_db, p, &kind);
                if (len <= 0)
                    ADD_FAILURE() << "no progress at " << p;
                tokens.push_back({kind, std::string(p, len)});
                p += len;
            }
            return 1;
        });
        if (!g_messages.empty())
            tokens.clear();
        return tokens;
    }

    // The kinds without the SKIPs.
    std::vector<int> kinds(const char *text)
    {
        std::vector<int> result;
        for (const Token &t : scan(text))
            if (t.kind != TK_SKIP)
                result.push_back(t.kind);
        return result;
    }

    using ScanCase = std::pair<const char *, std::vector<Token>>;

    // Each text scans to exactly its tokens, without a message.
    void expect_scans(std::initializer_list<ScanCase> cases)
    {
        for (const auto &[text, expected] : cases) {
            EXPECT_EQ(scan(text), expected) << text;
            EXPECT_TRUE(g_messages.empty()) << text;
        }
    }

    sql_database *m_db = nullptr;
};

// Kinds are written as numbers: they are the grammar's terminals and the op
// codes, and may never move.
TEST_F(Tokenizer, KeywordsHaveTheirFixedKinds)
{
    const std::pair<const char *, int> keywords[] = {
        {"IF", 1},        {"THEN", 2},      {"ELSE", 3},          {"OR", 8},         {"AND", 9},
        {"NOT", 10},      {"LIKE", 11},     {"MATCH", 12},        {"NOTLIKE", 16},   {"COUNT", 38},
        {"MIN", 39},      {"MAX", 40},      {"TOTAL", 43},        {"ROWTOTAL", 43},  {"ROWCOUNT", 44},
        {"ABS", 46},      {"EVAL", 47},     {"EVAL_S", 48},       {"LAST_INSERT", 49}, {"INTEGER", 51},
        {"ATOI", 55},     {"PRINT", 58},    {"RUN", 59},          {"SUBSTR", 60},    {"TOKEN", 61},
        {"BIT", 62},      {"SUM", 63},      {"RND", 68},          {"NUMERIC", 72},   {"SAVE", 73},
        {"SEARCH", 74},   {"STRING", 75},   {"TABLE", 76},        {"TEMP", 77},      {"UNIQUE", 78},
        {"UPDATE", 79},   {"VALUES", 80},   {"VARCHAR", 81},      {"RANDOM", 82},    {"OFFSET", 83},
        {"LIMIT", 84},    {"CREATE", 85},   {"EXISTS", 86},       {"BOOL", 87},      {"SELECT", 88},
        {"AS", 89},       {"FROM", 90},     {"WHERE", 91},        {"SORT", 92},      {"SYNC", 93},
        {"ON", 94},       {"FUNCTION", 95}, {"INTO", 96},         {"INSERT", 98},    {"SET", 99},
        {"CS", 100},      {"DESC", 101},    {"ASC", 102},         {"DELETE", 103},   {"ALTER", 104},
        {"ADD", 105},     {"DROP", 106},    {"FORMAT", 107},      {"DEFINE", 109},   {"SCHEMA", 110},
    };
    EXPECT_EQ(std::size(keywords), 65u); // ROWS, the 66th, carries its block: below
    for (const auto &[word, kind] : keywords) {
        std::string lower = word;
        for (char &c : lower)
            c = static_cast<char>(tolower(c));
        EXPECT_EQ(scan(word), std::vector<Token>({{kind, word}}));
        EXPECT_EQ(scan(lower.c_str()), std::vector<Token>({{kind, lower}}));
    }
}

TEST_F(Tokenizer, KeywordsCountOnlyTheirFirstEightCharacters)
{
    const std::pair<const char *, int> words[] = {
        {"SeLeCt", TK_SELECT},          {"selected", TK_IDENT},        {"select_", TK_IDENT},
        {"functions", TK_FUNCTION},     {"FUNCTIONAL", TK_FUNCTION},   {"last_ins", TK_LAST_INSERT},
        {"Last_Ins", TK_LAST_INSERT},   {"LAST_INSERTED", TK_LAST_INSERT}, {"last_in", TK_IDENT},
        {"rowtotals", TK_TOTAL},        {"rowcounter", TK_ROWCOUNT},   {"tokens", TK_IDENT},
        {"notlikes", TK_IDENT},         {"eval_", TK_IDENT},           {"evals", TK_IDENT},
        {"eval_s", TK_EVAL_S},          {"ifs", TK_IDENT},             {"i", TK_IDENT},
        {"as1", TK_IDENT},              {"_", TK_IDENT},               {"rowsx", TK_IDENT},
    };
    for (const auto &[word, kind] : words)
        EXPECT_EQ(scan(word), std::vector<Token>({{kind, word}}));
}

TEST_F(Tokenizer, OperatorsAndPunctuation)
{
    const std::pair<const char *, std::vector<int>> cases[] = {
        {"a<>b", {54, 13, 54}},   {"a!=b", {54, 13, 54}},   {"a==b", {54, 14, 54}},
        {"a=b", {54, 14, 54}},    {"&&", {9}},              {"&", {22}},
        {"||", {6}},              {"|", {23}},              {"!", {10}},
        {"<<", {24}},             {">>", {25}},             {"<=", {18}},
        {">=", {20}},             {"<", {19}},              {">", {17}},
        {"--", {27, 27}},         {"+*/%", {26, 28, 29, 30}}, {"~#", {34, 41}},
        {";()", {35, 36, 37}},    {",.:", {45, 64, 7}},     {"[]^`", {65, 66, 67, 69}},
        {"{}", {4, 5}},           {"|||", {6, 23}},         {"<<=", {24, 14}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(kinds(text), expected) << text;
}

TEST_F(Tokenizer, NumbersParametersAndNames)
{
    expect_scans({
        {"123", {{TK_NUMBER, "123"}}},
        {"2da", {{TK_IDENT, "2da"}}},
        {"12ab", {{TK_IDENT, "12ab"}}},
        {"0x1F", {{TK_HEXNUMBER, "0x1F"}}},
        {"0x", {{TK_HEXNUMBER, "0x"}}},
        {"0x1g", {{TK_HEXNUMBER, "0x1"}, {TK_IDENT, "g"}}},
        {"0X1", {{TK_IDENT, "0X1"}}},
        {"?", {{TK_QPARAM, "?"}}},
        {"?3+", {{TK_QPARAM, "?3"}, {TK_PLUS, "+"}}},
        {"@", {{TK_AT, "@"}}},
        {"@2", {{TK_GPARAM, "@2"}}},
        {"@x", {{TK_AT, "@"}, {TK_IDENT, "x"}}},
        {"$", {{TK_SPARAM, "$"}}},
        {"$10", {{TK_SPARAM, "$10"}}},
        {"PS_HEALTH", {{TK_PSNAME, "PS_HEALTH"}}},
        {"PS_", {{TK_PSNAME, "PS_"}}},
        {"ps_health", {{TK_IDENT, "ps_health"}}},
        {"PRINT", {{TK_PRINT, "PRINT"}}},
        {"T_X", {{TK_TNAME, "T_X"}}},
        {"T_", {{TK_IDENT, "T_"}}},
        {"T_ ", {{TK_TNAME, "T_"}, {TK_SKIP, " "}}},
        {"t_x", {{TK_IDENT, "t_x"}}},
        {"TABLE", {{TK_TABLE, "TABLE"}}},
    });
}

TEST_F(Tokenizer, BlanksCommentsAndStrayCharactersAreSkipped)
{
    expect_scans({
        {" \t\r\n\f", {{TK_SKIP, " \t\r\n\f"}}},
        {" \v x", {{TK_SKIP, " \v "}, {TK_IDENT, "x"}}},
        {"\v", {{TK_SKIP, "\v"}}}, // starts no blank run, skipped as a stray character
        {"abc // remark\nx",
         {{TK_IDENT, "abc"}, {TK_SKIP, " "}, {TK_SKIP, "// remark"}, {TK_SKIP, "\n"}, {TK_IDENT, "x"}}},
        {"a//", {{TK_IDENT, "a"}, {TK_SKIP, "//"}}},
        {"/* x */", {{TK_SLASH, "/"}, {TK_STAR, "*"}, {TK_SKIP, " "}, {TK_IDENT, "x"}, {TK_SKIP, " "},
                     {TK_STAR, "*"}, {TK_SLASH, "/"}}},
        {"a\\b", {{TK_IDENT, "a"}, {TK_SKIP, "\\"}, {TK_IDENT, "b"}}},
        {"\xC3\xA9z", {{TK_SKIP, "\xC3"}, {TK_SKIP, "\xA9"}, {TK_IDENT, "z"}}},
    });
}

TEST_F(Tokenizer, QuotedText)
{
    expect_scans({
        {"'it''s'", {{TK_QUOTED, "'it''s'"}}},
        {"\"a'b\"", {{TK_QUOTED, "\"a'b\""}}},
        {"'a\\'", {{TK_QUOTED, "'a\\'"}}}, // a backslash is an ordinary character
        {"''", {{TK_QUOTED, "''"}}},
        {"'a'b", {{TK_QUOTED, "'a'"}, {TK_IDENT, "b"}}},
        {"x '", {{TK_IDENT, "x"}, {TK_SKIP, " "}, {TK_SKIP, "'"}}},
        {"'''", {{TK_SKIP, "'''"}}},          // the end right after a doubled quote
        {"'ab''", {{TK_SKIP, "'ab''"}}},
    });
}

TEST_F(Tokenizer, UnterminatedQuoteRaisesOneMessage)
{
    const std::pair<const char *, const char *> cases[] = {
        {"'abc", "sql_compiler(184): [Syntax Error] Unmatched quotation mark: 'abc.\n"},
        {"x = \"a b", "sql_compiler(184): [Syntax Error] Unmatched quotation mark: \"a b.\n"},
        {"'it''s", "sql_compiler(184): [Syntax Error] Unmatched quotation mark: 'it''s.\n"},
    };
    for (const auto &[text, message] : cases) {
        g_messages.clear();
        EXPECT_TRUE(scan(text).empty()) << text;
        EXPECT_EQ(g_messages, std::vector<std::string>({message})) << text;
    }
}

TEST_F(Tokenizer, RowsTokenCarriesItsDataBlock)
{
    expect_scans({
        {"ROWS('a', 1, 'b)', 2);", {{TK_ROWS, "ROWS('a', 1, 'b)', 2)"}, {TK_SEMI, ";"}}},
        {"ROWS('a')x", {{TK_ROWS, "ROWS('a')"}, {TK_IDENT, "x"}}},
        {"rows(\"it\"\")\", 'x''y)')", {{TK_ROWS, "rows(\"it\"\")\", 'x''y)')"}}},
        {"ROWS (1, 2", {{TK_ROWS, "ROWS (1, 2"}}},  // never closed: runs to the end
        {"ROWS ('a)", {{TK_ROWS, "ROWS ('a)"}}},
    });
    EXPECT_EQ(kinds("INSERT INTO t ROWS (1, 'a');"), std::vector<int>({98, 96, 54, 97, 35}));
}

// ---------------------------------------------------------------------------
// General word reader

struct Read
{
    std::string text;
    int result;
    int quoted;

    bool operator==(const Read &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Read &r)
{
    return out << "'" << r.text << "' " << r.result << (r.quoted ? " quoted" : "");
}

// Reads words until the reader returns 0.
std::vector<Read> read_all(const char *text, int size = 256)
{
    std::vector<Read> words;
    std::vector<char> buffer(size);
    for (const char *p = text;;) {
        int quoted = -1;
        int result = sql_readtoken(&p, buffer.data(), size, &quoted);
        if (result == 0)
            break;
        words.push_back({buffer.data(), result, quoted});
        if (words.size() > 64) {
            ADD_FAILURE() << "runaway reader on " << text;
            break;
        }
    }
    return words;
}

TEST(ReadToken, WordsOperatorsAndQuotedText)
{
    const std::pair<const char *, std::vector<Read>> cases[] = {
        {"'it''s\\n'", {{"it's\n", 6, 1}}},
        {"\"a\nb\"", {{"a\nb", 4, 1}}},
        {"'a\\tb'", {{"a\\tb", 5, 1}}},
        {"''", {{"", 1, 1}}},
        {"'\xC3\xA9'", {{"\xC3\xA9", 3, 1}}},
        {"'abc", {{"abc", 4, 1}}},
        {"a, -5 ?2 $1 `x_y", {{"a", 2, 0}, {",", 2, 0}, {"-5", 3, 0}, {"?2", 3, 0}, {"$1", 3, 0},
                               {"`x_y", 5, 0}}},
        {"<= == >= && || <> =", {{"<=", 3, 0}, {"==", 3, 0}, {">=", 3, 0}, {"&&", 3, 0},
                                 {"||", 3, 0}, {"<", 2, 0}, {">", 2, 0}, {"=", 2, 0}}},
        {"a // c\n b /* x; */ c", {{"a", 2, 0}, {"b", 2, 0}, {"c", 2, 0}}},
        {"\x01\xC3\xA9" "abc\x7F", {{"abc", 4, 0}, {"\x7F", 2, 0}}},
        {"x /* never closed", {{"x", 2, 0}}},
        {"x // last line", {{"x", 2, 0}}},
        {"", {}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(read_all(text), expected) << text;
}

TEST(ReadToken, StopsBeforeSemicolonWithoutConsumingIt)
{
    const char *text = "a ; b";
    const char *p = text;
    char buffer[16];
    EXPECT_EQ(sql_readtoken(&p, buffer, sizeof buffer, nullptr), 2);
    for (int i = 0; i < 2; ++i) {
        strcpy(buffer, "junk");
        EXPECT_EQ(sql_readtoken(&p, buffer, sizeof buffer, nullptr), 0);
        EXPECT_STREQ(buffer, "");
        EXPECT_EQ(p, text + 2);
    }
}

TEST(ReadToken, BrokenUtf8EndsQuotedText)
{
    const char *text = "'a\xC3Xb' c";
    const char *p = text;
    char buffer[16];
    int quoted = 0;
    EXPECT_EQ(sql_readtoken(&p, buffer, sizeof buffer, &quoted), 2);
    EXPECT_STREQ(buffer, "a");
    EXPECT_EQ(quoted, 1);
    EXPECT_EQ(p, text + 2);
}

TEST(ReadToken, LongTokensAreCutToTheBufferAndConsumedWhole)
{
    EXPECT_EQ(read_all("abcdefgh next", 4), std::vector<Read>({{"abc", 4, 0}, {"nex", 4, 0}}));
    // A character is stored whole or not at all, and nothing after it.
    EXPECT_EQ(read_all("'a\xC3\xA9\xC3\xA9' z", 4), std::vector<Read>({{"a\xC3\xA9", 4, 1}, {"z", 2, 0}}));
    EXPECT_EQ(read_all("'a\xC3\xA9z' z", 3), std::vector<Read>({{"a", 2, 1}, {"z", 2, 0}}));
    EXPECT_EQ(read_all("word", 1), std::vector<Read>({{"", 1, 0}}));

    char canary[8];
    memset(canary, '#', sizeof canary);
    const char *p = "abcdefgh";
    EXPECT_EQ(sql_readtoken(&p, canary, 4, nullptr), 4);
    EXPECT_EQ(canary[4], '#');
}

TEST(ReadToken, StaticBufferIsSharedAndBounded)
{
    std::string long_word(100, 'w');
    std::string text = "first " + long_word + " )";
    const char *p = text.c_str();
    char *a = sql_readtokenstatic(&p);
    EXPECT_STREQ(a, "first");
    char *b = sql_readtokenstatic(&p);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::string(b), std::string(63, 'w'));
    EXPECT_STREQ(sql_readtokenstatic(&p), ")");
    EXPECT_STREQ(sql_readtokenstatic(&p), "");
}

TEST(KeywordCode, PacksFourBytesWithoutCase)
{
    EXPECT_EQ(sql_keywordcode("call"), sql_keywordcode("CALL"));
    EXPECT_EQ(sql_keywordcode("CALL"), 0x4C4C4143);
    EXPECT_EQ(sql_keywordcode("calling"), 0x4C4C4143);
    EXPECT_EQ(sql_keywordcode("ab"), 0x4241);
    EXPECT_EQ(sql_keywordcode("0"), 0x10);
    EXPECT_EQ(sql_keywordcode("1"), 0x11);
    EXPECT_EQ(sql_keywordcode(""), 0);
    EXPECT_EQ(sql_keywordcode(nullptr), 0);
    // A high byte sign-extends over the bytes above it before the mask.
    EXPECT_EQ(static_cast<uint32_t>(sql_keywordcode("a\x80")), 0xDFDF8041u);
}

} // namespace

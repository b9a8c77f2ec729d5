#include "libsql/sql_compiler.h"

#include <cstring>

#include "libsql/sql_int.h"

namespace {

constexpr int kLineUnmatchedQuote = 184;

constexpr bool is_name_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

constexpr bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool is_hex_digit(char c)
{
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Blank runs start only at these; vertical tab merely continues one.
constexpr bool starts_blank(char c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

constexpr bool continues_blank(char c)
{
    return starts_blank(c) || c == '\v';
}

int run_length(const char *text, int from, bool (*accept)(char))
{
    int i = from;
    while (accept(text[i]))
        ++i;
    return i;
}

// ---------------------------------------------------------------------------
// Keywords
//
// A word is compared as two packed codes: its first four name characters and
// the four after them, each with bit 5 cleared (first character lowest). Two
// codes cover eight characters, which is all that counts in a keyword.

constexpr uint32_t name_code(const char *s, int len)
{
    uint32_t code = 0;
    for (int i = 0; i < 4 && i < len && is_name_char(s[i]); ++i)
        code |= static_cast<uint32_t>(static_cast<unsigned char>(s[i]) & 0xDF) << (8 * i);
    return code;
}

constexpr int length_of(const char *s)
{
    int n = 0;
    while (s[n])
        ++n;
    return n;
}

constexpr uint32_t head(const char *keyword)
{
    return name_code(keyword, length_of(keyword));
}

constexpr uint32_t tail(const char *keyword)
{
    int len = length_of(keyword);
    return len > 4 ? name_code(keyword + 4, len - 4) : 0;
}

// The switch lets the compiler build a decision tree over the first code;
// only EVAL and EVAL_S share one.
#define KEYWORD(text, kind) \
    case head(text): return second == tail(text) ? (kind) : TK_IDENT

int keyword_kind(const char *word, int len)
{
    uint32_t first = name_code(word, len);
    uint32_t second = len > 4 ? name_code(word + 4, len - 4) : 0;
    switch (first) {
        KEYWORD("IF", TK_IF);
        KEYWORD("THEN", TK_THEN);
        KEYWORD("ELSE", TK_ELSE);
        KEYWORD("OR", TK_OR);
        KEYWORD("AND", TK_AND);
        KEYWORD("NOT", TK_NOT);
        KEYWORD("LIKE", TK_LIKE);
        KEYWORD("MATCH", TK_MATCH);
        KEYWORD("NOTLIKE", TK_NOTLIKE);
        KEYWORD("COUNT", TK_COUNT);
        KEYWORD("MIN", TK_MIN);
        KEYWORD("MAX", TK_MAX);
        KEYWORD("TOTAL", TK_TOTAL);
        KEYWORD("ROWTOTAL", TK_TOTAL);
        KEYWORD("ROWCOUNT", TK_ROWCOUNT);
        KEYWORD("ABS", TK_ABS);
    case head("EVAL"):
        if (second == tail("EVAL"))
            return TK_EVAL;
        return second == tail("EVAL_S") ? TK_EVAL_S : TK_IDENT;
        KEYWORD("LAST_INSERT", TK_LAST_INSERT);
        KEYWORD("INTEGER", TK_NUMBER);
        KEYWORD("ATOI", TK_ATOI);
        KEYWORD("PRINT", TK_PRINT);
        KEYWORD("RUN", TK_RUN);
        KEYWORD("SUBSTR", TK_SUBSTR);
        KEYWORD("TOKEN", TK_TOKEN);
        KEYWORD("BIT", TK_BIT);
        KEYWORD("SUM", TK_SUM);
        KEYWORD("RND", TK_RND);
        KEYWORD("NUMERIC", TK_NUMERIC);
        KEYWORD("SAVE", TK_SAVE);
        KEYWORD("SEARCH", TK_SEARCH);
        KEYWORD("STRING", TK_STRING);
        KEYWORD("TABLE", TK_TABLE);
        KEYWORD("TEMP", TK_TEMP);
        KEYWORD("UNIQUE", TK_UNIQUE);
        KEYWORD("UPDATE", TK_UPDATE);
        KEYWORD("VALUES", TK_VALUES);
        KEYWORD("VARCHAR", TK_VARCHAR);
        KEYWORD("RANDOM", TK_RANDOM);
        KEYWORD("OFFSET", TK_OFFSET);
        KEYWORD("LIMIT", TK_LIMIT);
        KEYWORD("CREATE", TK_CREATE);
        KEYWORD("EXISTS", TK_EXISTS);
        KEYWORD("BOOL", TK_BOOL);
        KEYWORD("SELECT", TK_SELECT);
        KEYWORD("AS", TK_AS);
        KEYWORD("FROM", TK_FROM);
        KEYWORD("WHERE", TK_WHERE);
        KEYWORD("SORT", TK_SORT);
        KEYWORD("SYNC", TK_SYNC);
        KEYWORD("ON", TK_ON);
        KEYWORD("FUNCTION", TK_FUNCTION);
        KEYWORD("INTO", TK_INTO);
        KEYWORD("ROWS", TK_ROWS);
        KEYWORD("INSERT", TK_INSERT);
        KEYWORD("SET", TK_SET);
        KEYWORD("CS", TK_CS);
        KEYWORD("DESC", TK_DESC);
        KEYWORD("ASC", TK_ASC);
        KEYWORD("DELETE", TK_DELETE);
        KEYWORD("ALTER", TK_ALTER);
        KEYWORD("ADD", TK_ADD);
        KEYWORD("DROP", TK_DROP);
        KEYWORD("FORMAT", TK_FORMAT);
        KEYWORD("DEFINE", TK_DEFINE);
        KEYWORD("SCHEMA", TK_SCHEMA);
    default:
        return TK_IDENT;
    }
}

#undef KEYWORD

// ---------------------------------------------------------------------------
// Scanning

// Quoted text inside a statement. A doubled quote stays in the token; the
// token covers both outer quotes.
int scan_quoted(sql_database *db, const char *text, int *kind)
{
    const char quote = text[0];
    int i = 1;
    for (;;) {
        char c = text[i];
        if (c == '\0') {
            // Only reached right after the opening quote or a doubled quote.
            *kind = TK_SKIP;
            return i;
        }
        if (c == quote) {
            if (text[i + 1] != quote) {
                *kind = TK_QUOTED;
                return i + 1;
            }
            i += 2;
            continue;
        }
        if (text[i + 1] == '\0')
            sql_raise(db, "sql_compiler", kLineUnmatchedQuote,
                      "[Syntax Error] Unmatched quotation mark: %s.", text);
        ++i;
    }
}

// The ROWS data block runs to the first ")" outside quoted text. A block that
// is never closed ends with the text; its values are then read as far as
// they go.
int scan_rows_block(const char *text, int from)
{
    int i = from;
    char quote = 0;
    for (; text[i] != '\0'; ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote) {
                if (text[i + 1] == quote)
                    ++i; // doubled quote stays inside
                else
                    quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ')') {
            return i + 1;
        }
    }
    return i;
}

int scan_word(const char *text, int *kind)
{
    int len = run_length(text, 0, is_name_char);
    if (len == 0) {
        *kind = TK_SKIP; // backslash, control character or byte of 0x80 and above
        return 1;
    }
    *kind = keyword_kind(text, len);
    if (*kind == TK_ROWS)
        return scan_rows_block(text, len);
    return len;
}

int scan_number(const char *text, int *kind)
{
    if (text[0] == '0' && text[1] == 'x') {
        *kind = TK_HEXNUMBER;
        return run_length(text, 2, is_hex_digit);
    }
    int len = run_length(text, 0, is_digit);
    if (is_name_char(text[len]))
        return scan_word(text, kind); // "2da" is a name
    *kind = TK_NUMBER;
    return len;
}

int digits_after(const char *text)
{
    return run_length(text, 1, is_digit);
}

// One or two characters: the longer operator when the second one matches.
int pick(const char *text, char second, int kind2, int kind1, int *kind)
{
    if (text[1] == second) {
        *kind = kind2;
        return 2;
    }
    *kind = kind1;
    return 1;
}

int single(int token, int *kind)
{
    *kind = token;
    return 1;
}

} // namespace

int sql_scantoken(sql_database *db, const char *text, int *kind)
{
    char c = text[0];
    if (c == '\0') {
        *kind = TK_END;
        return 0;
    }
    if (starts_blank(c)) {
        *kind = TK_SKIP;
        return run_length(text, 1, continues_blank);
    }
    switch (c) {
    case '!': return pick(text, '=', TK_NE, TK_NOT, kind);
    case '"':
    case '\'': return scan_quoted(db, text, kind);
    case '#': return single(TK_HASH, kind);
    case '$':
        *kind = TK_SPARAM;
        return digits_after(text);
    case '%': return single(TK_REM, kind);
    case '&': return pick(text, '&', TK_AND, TK_BITAND, kind);
    case '(': return single(TK_LP, kind);
    case ')': return single(TK_RP, kind);
    case '*': return single(TK_STAR, kind);
    case '+': return single(TK_PLUS, kind);
    case ',': return single(TK_COMMA, kind);
    case '-': return single(TK_MINUS, kind);
    case '.': return single(TK_DOT, kind);
    case '/':
        if (text[1] == '/') {
            *kind = TK_SKIP; // the line feed stays for the next blank run
            const char *end = strchr(text, '\n');
            return end ? static_cast<int>(end - text) : static_cast<int>(strlen(text));
        }
        return single(TK_SLASH, kind);
    case ':': return single(TK_COLON, kind);
    case ';': return single(TK_SEMI, kind);
    case '<':
        if (text[1] == '<' || text[1] == '=' || text[1] == '>') {
            *kind = text[1] == '<' ? TK_LSHIFT : text[1] == '=' ? TK_LE : TK_NE;
            return 2;
        }
        return single(TK_LT, kind);
    case '=': return pick(text, '=', TK_EQ, TK_EQ, kind);
    case '>':
        if (text[1] == '=' || text[1] == '>') {
            *kind = text[1] == '=' ? TK_GE : TK_RSHIFT;
            return 2;
        }
        return single(TK_GT, kind);
    case '?':
        *kind = TK_QPARAM;
        return digits_after(text);
    case '@': {
        int len = digits_after(text);
        *kind = len == 1 ? TK_AT : TK_GPARAM;
        return len;
    }
    case 'P':
        if (text[1] == 'S' && text[2] == '_') {
            *kind = TK_PSNAME;
            return run_length(text, 3, is_name_char);
        }
        return scan_word(text, kind);
    case 'T':
        if (text[1] == '_' && text[2] != '\0') {
            *kind = TK_TNAME;
            return run_length(text, 2, is_name_char);
        }
        return scan_word(text, kind);
    case '[': return single(TK_LBRACKET, kind);
    case ']': return single(TK_RBRACKET, kind);
    case '^': return single(TK_CARET, kind);
    case '`': return single(TK_BACKQUOTE, kind);
    case '{': return single(TK_LBRACE, kind);
    case '}': return single(TK_RBRACE, kind);
    case '~': return single(TK_BITNOT, kind);
    case '|': return pick(text, '|', TK_CONCAT, TK_BITOR, kind);
    default:
        if (is_digit(c))
            return scan_number(text, kind);
        return scan_word(text, kind);
    }
}

// ---------------------------------------------------------------------------
// General word reader

namespace {

bool is_reader_word_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '?' || c == '_' ||
           c == '$' || c == '-' || c == '`';
}

// Skips blanks and comments; false at the end of the text or at ";".
bool skip_to_word(const char **cursor)
{
    const char *p = *cursor;
    for (;;) {
        while (*p != '\0' && static_cast<signed char>(*p) <= 32)
            ++p;
        if (p[0] == '/' && p[1] == '/') {
            const char *end = strchr(p + 2, '\n');
            p = end ? end + 1 : p + strlen(p);
        } else if (p[0] == '/' && p[1] == '*') {
            const char *end = strstr(p + 2, "*/");
            p = end ? end + 2 : p + strlen(p);
        } else {
            break;
        }
    }
    *cursor = p;
    return *p != '\0' && *p != ';';
}

// Appends bytes to the caller's buffer until the first piece that does not
// fit; from there on the token is read but no longer stored.
struct token_sink
{
    char *buffer;
    int room; // bytes that may be stored, the NUL excluded
    int used; // bytes stored so far

    void put(const char *bytes, int n)
    {
        if (n > room - used) {
            room = used;
            return;
        }
        memcpy(buffer + used, bytes, n);
        used += n;
    }
};

void read_quoted(const char **cursor, token_sink &sink)
{
    const char *p = *cursor;
    const char quote = *p++;
    for (;;) {
        if (p[0] == quote) {
            if (p[1] != quote) {
                ++p; // the closing quote is consumed
                break;
            }
            sink.put(p, 1);
            p += 2;
            continue;
        }
        if (p[0] == '\\' && p[1] == 'n') {
            sink.put("\n", 1);
            p += 2;
            continue;
        }
        int cp = sql_utf8next(&p);
        if (cp == 0)
            break; // end of the text or a broken sequence
        char bytes[8];
        char *end = bytes;
        sql_utf8put(&end, cp);
        sink.put(bytes, static_cast<int>(end - bytes));
    }
    *cursor = p;
}

int operator_length(const char *p)
{
    static const char pairs[][3] = {"<=", "==", ">=", "&&", "||"};
    for (const char *pair : pairs)
        if (p[0] == pair[0] && p[1] == pair[1])
            return 2;
    return 1;
}

char static_token[64]; // sql_readtokenstatic's buffer, shared by every call

} // namespace

int sql_readtoken(const char **cursor, char *buffer, int size, int *quoted)
{
    if (quoted)
        *quoted = 0;
    if (size <= 0)
        return 0; // no room even for the terminator
    buffer[0] = '\0';
    if (!skip_to_word(cursor))
        return 0;
    token_sink sink{buffer, size - 1, 0};
    const char *p = *cursor;
    if (*p == '"' || *p == '\'') {
        read_quoted(cursor, sink);
        if (quoted)
            *quoted = 1;
    } else {
        int len = 0;
        while (is_reader_word_char(p[len]))
            ++len;
        if (len == 0)
            len = operator_length(p);
        sink.put(p, len < sink.room ? len : sink.room);
        *cursor = p + len;
    }
    buffer[sink.used] = '\0';
    return sink.used + 1;
}

char *sql_readtokenstatic(const char **cursor)
{
    sql_readtoken(cursor, static_token, sizeof static_token, nullptr);
    return static_token;
}

int32_t sql_keywordcode(const char *text)
{
    if (!text)
        return 0;
    uint32_t code = 0;
    for (int i = 0; i < 4 && text[i] != '\0'; ++i) {
        // Sign-extended on purpose: a byte of 0x80 or more sets every higher byte.
        int32_t byte = static_cast<signed char>(text[i]);
        code |= static_cast<uint32_t>(byte) << (8 * i);
    }
    return static_cast<int32_t>(code & 0xDFDFDFDFu);
}

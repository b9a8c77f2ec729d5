// Feeds arbitrary text to the statement tokenizer and the general word
// reader. Both must stay inside the text, always make progress, and never
// write past the caller's buffer.
#include "libsql/sql_compiler.h"
#include "libsql/sql_int.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void quiet(const char *, ...) {}

sql_database *fuzz_database()
{
    static sql_database *db = [] {
        sql_database *d = sql_open(nullptr, 0);
        sql_setmessagecallback(d, quiet);
        return d;
    }();
    return db;
}

void scan_statement(const char *text, size_t length)
{
    sql_database *db = fuzz_database();
    sql_guarded(db, 0, [&] {
        size_t at = 0;
        while (text[at] != '\0') {
            int kind = -1;
            int len = sql_scantoken(db, text + at, &kind);
            if (len <= 0 || at + len > length || (kind != TK_SKIP && (kind < 0 || kind >= TK_NUM_KINDS)))
                abort();
            at += len;
        }
        return 1;
    });
}

void read_words(const char *text, int size)
{
    // The buffer is exactly size bytes so that ASan sees any write past it.
    std::vector<char> buffer(size);
    const char *p = text;
    for (;;) {
        const char *before = p;
        int result = sql_readtoken(&p, buffer.data(), size, nullptr);
        if (result > size || p < before)
            abort();
        if (result == 0) {
            if (*p != ';')
                break;
            ++p; // go on behind the semicolon, as a caller splitting statements would
            continue;
        }
        if (p == before || strlen(buffer.data()) + 1 != static_cast<size_t>(result))
            abort();
        sql_keywordcode(buffer.data());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    scan_statement(text.data(), size);
    read_words(text.data(), 1);
    read_words(text.data(), 5);
    read_words(text.data(), 2048);
    const char *p = text.data();
    while (sql_readtokenstatic(&p)[0] != '\0') {
    }
    return 0;
}

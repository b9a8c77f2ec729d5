// Text support shared by the engine and the rest of the program: UTF-8
// decoding and encoding, in-place case mapping, a hexadecimal reader, the
// integer display formatter and two sources of short-lived texts.
//
// Short-lived texts: sql_tempstring hands out one of four rotating 64-byte
// buffers (valid until four more calls), sql_sprintf places its text in a
// 32 KiB ring (valid until the ring comes round again). A caller that keeps
// such a text copies it. Nothing here allocates and nothing reports errors.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Flags of sql_formatint; the format words of the statement language name them.
enum
{
    SQL_FMT_NORM = 0x000, // plain grouped digits
    SQL_FMT_CURR = 0x001, // "$" after the sign; a negative value is marked bad
    SQL_FMT_DISA = 0x002, // colour mark ^8
    SQL_FMT_GOOD = 0x004, // colour mark ^2
    SQL_FMT_BAD  = 0x008, // colour mark ^1
    SQL_FMT_TIME = 0x010, // value is seconds, written h:mm:ss
    SQL_FMT_SHOR = 0x020, // abbreviate six digits or more; three-letter months
    SQL_FMT_RANK = 0x040, // ordinal suffix
    SQL_FMT_PLAI = 0x080, // no thousands separators
    SQL_FMT_PERC = 0x200, // "%" after the number
    SQL_FMT_MONT = 0x400, // value is a month 0..11, written as its name
    SQL_FMT_CHAN = SQL_FMT_CURR | SQL_FMT_GOOD,
    SQL_FMT_MONE = SQL_FMT_CURR | SQL_FMT_SHOR,
};

// Room that every sql_formatint result fits in, NUL included.
enum { SQL_FORMATINT_MAX = 32 };

// Decodes one code point and advances *cursor past it. At the NUL returns 0
// without moving; at a broken continuation byte returns 0 without moving (the
// text ends there); a byte that cannot lead a sequence gives -65 and moves 1.
int sql_utf8next(const char **cursor);

// Writes the shortest UTF-8 form of cp at *cursor and advances past it;
// returns the bytes written. 0xFFFE, 0xFFFF and values from 0x110000 are
// rejected: their bytes are written but the cursor stays and the result is 0.
// A negative value is written as its low byte.
int sql_utf8put(char **cursor, int cp);

// Rewrite the UTF-8 text in place through the case-pair table; the text never
// grows. Broken sequences end the text, stray bytes become 0xBF.
void sql_utf8toupper(char *text);
void sql_utf8tolower(char *text);

// Compares two rows of the case-pair table (CCasePair) by their lower member.
int sql_paircmp(const void *a, const void *b);

// Skips blanks and tabs, then reads hexadecimal digits (wrapping in 32 bits).
uint32_t sql_readhex(const char *text);

// Writes value as display text into buffer (at least SQL_FORMATINT_MAX
// bytes); returns the bytes used, NUL included.
int sql_formatint(char *buffer, int32_t value, uint32_t flags);

// sql_formatint into the next of four rotating 64-byte buffers.
char *sql_tempstring(int32_t value, uint32_t flags);

// printf-style formatting into the ring; null when the text cannot fit
// (32,767 characters or more). A null format returns the ring's write position.
char *sql_sprintf(const char *format, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// ---- Word readers (for data blocks, schema texts and argument texts) ----

// Reads the next word, operator or quoted text at *cursor into buffer (size
// bytes, NUL included) and advances past it. Blanks, control bytes, bytes of
// 0x80 and above and comments ("//" to the line end, "/* */") are skipped.
// Quoted text loses its outer quotes, a doubled quote gives one and "\n" a
// line feed. Returns the stored length plus one; 0 with an empty buffer at
// the end of the text or at ";" (which is never consumed). A word longer than
// the buffer is consumed whole and stored cut. *quoted, when given, is set to
// 1 for quoted text and 0 otherwise.
int sql_readtoken(const char **cursor, char *buffer, int size, int *quoted);

// sql_readtoken into one shared 64-byte buffer, overwritten by the next call.
char *sql_readtokenstatic(const char **cursor);

// The first up to four bytes of text packed into one integer (first byte
// lowest) with bit 5 of each byte cleared, so letter case does not count;
// 0 for a null or empty text.
int32_t sql_keywordcode(const char *text);

#ifdef __cplusplus
}
#endif

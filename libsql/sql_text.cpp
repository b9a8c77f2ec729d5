#include "libsql/sql_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/Utf8Case.h"

// ---------------------------------------------------------------------------
// UTF-8

int sql_utf8next(const char **cursor)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(*cursor);
    unsigned lead = p[0];
    if (lead < 0x80) {
        if (lead != 0)
            ++*cursor;
        return static_cast<int>(lead);
    }
    int extra;
    int value;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
    } else {
        ++*cursor;
        return -65; // stray continuation byte or 0xF8..0xFF
    }
    // A NUL fails the continuation test too, so nothing past the text is read.
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    *cursor += extra + 1;
    return value;
}

int sql_utf8put(char **cursor, int cp)
{
    unsigned char *p = reinterpret_cast<unsigned char *>(*cursor);
    if (cp < 0x80) {
        p[0] = static_cast<unsigned char>(cp); // negative values keep their low byte
        ++*cursor;
        return 1;
    }
    uint32_t v = static_cast<uint32_t>(cp);
    int n = v < 0x800 ? 2 : v < 0x10000 ? 3 : v < 0x200000 ? 4 : v < 0x4000000 ? 5 : 6;
    for (int i = n - 1; i > 0; --i) {
        p[i] = static_cast<unsigned char>(0x80 | (v & 0x3F));
        v >>= 6;
    }
    p[0] = static_cast<unsigned char>(((0xFF00u >> n) & 0xFF) | v);
    if (cp == 0xFFFE || cp == 0xFFFF || cp >= 0x110000)
        return 0; // written but not kept: the next write goes over it
    *cursor += n;
    return n;
}

// The case-pair table and its in-place mapping belong to the string classes;
// the engine shares them so that both agree on every character.
void sql_utf8toupper(char *text)
{
    Utf8MapCaseInPlace(text, true);
}

void sql_utf8tolower(char *text)
{
    Utf8MapCaseInPlace(text, false);
}

int sql_paircmp(const void *a, const void *b)
{
    return static_cast<int>(static_cast<const CCasePair *>(a)->nLower -
                            static_cast<const CCasePair *>(b)->nLower);
}

// ---------------------------------------------------------------------------
// Numbers

uint32_t sql_readhex(const char *text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    uint32_t value = 0;
    for (;; ++text) {
        char c = *text;
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return value;
        value = value * 16 + digit;
    }
}

namespace {

const char *const month_names[12] = {
    "January", "February", "March", "April", "May", "June",
    "July", "August", "September", "October", "November", "December",
};

// Decimal digits of value, most significant first; returns their count.
int decimal_digits(uint32_t value, char digits[10])
{
    char reversed[10];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < n; ++i)
        digits[i] = reversed[n - 1 - i];
    return n;
}

char *put_two_digits(char *out, uint32_t value)
{
    *out++ = static_cast<char>('0' + value / 10);
    *out++ = static_cast<char>('0' + value % 10);
    return out;
}

// h:mm:ss with leading zero fields left out: 5 is ":05", 65 is "01:05".
char *put_time(char *out, uint32_t seconds)
{
    uint32_t hours = seconds / 3600, minutes = seconds % 3600 / 60;
    if (hours > 0) {
        char digits[10];
        int n = decimal_digits(hours, digits);
        memcpy(out, digits, n);
        out += n;
        *out++ = ':';
    }
    // Whole hours keep their minutes field ("1:00:05", not "1::05").
    if (minutes > 0 || hours > 0)
        out = put_two_digits(out, minutes);
    *out++ = ':';
    return put_two_digits(out, seconds % 60);
}

// Three significant digits and a scale letter: 123k, 1.23M, 12.3M, 1.23B.
char *put_short(char *out, const char *digits, int n)
{
    for (int i = 0; i < 3; ++i) {
        *out++ = digits[i];
        if (i < 2 && (n - 1 - i) % 3 == 0)
            *out++ = '.';
    }
    *out++ = n == 6 ? 'k' : n <= 9 ? 'M' : 'B';
    return out;
}

const char *ordinal_suffix(uint32_t value)
{
    if (value / 10 % 10 == 1)
        return "th";
    switch (value % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
    }
}

char *put_grouped(char *out, const char *digits, int n, uint32_t value, uint32_t flags)
{
    for (int i = 0; i < n; ++i) {
        *out++ = digits[i];
        int after = n - 1 - i;
        if (!(flags & SQL_FMT_PLAI) && after > 0 && after % 3 == 0)
            *out++ = ',';
    }
    if (flags & SQL_FMT_RANK) {
        memcpy(out, ordinal_suffix(value), 2);
        out += 2;
    }
    return out;
}

char *put_body(char *buffer, char *out, uint32_t magnitude, uint32_t flags)
{
    // A month number outside 0..11 has no name and is written as a number.
    if ((flags & SQL_FMT_MONT) && magnitude < 12) {
        const char *name = month_names[magnitude];
        size_t len = strlen(name);
        memcpy(out, name, len);
        out += len;
        if ((flags & SQL_FMT_SHOR) && out - buffer > 3)
            out = buffer + 3;
        return out;
    }
    if (flags & SQL_FMT_TIME)
        return put_time(out, magnitude);
    if (magnitude == 0) {
        *out++ = '0';
        return out;
    }
    char digits[10];
    int n = decimal_digits(magnitude, digits);
    if ((flags & SQL_FMT_SHOR) && n >= 6)
        return put_short(out, digits, n);
    return put_grouped(out, digits, n, magnitude, flags);
}

} // namespace

int sql_formatint(char *buffer, int32_t value, uint32_t flags)
{
    char *out = buffer;
    bool negative = value < 0;
    const char *mark = nullptr;
    if (flags & SQL_FMT_DISA)
        mark = "^8";
    else if ((negative && (flags & SQL_FMT_CURR)) || (flags & SQL_FMT_BAD))
        mark = "^1";
    else if (flags & SQL_FMT_GOOD)
        mark = "^2";
    if (mark) {
        memcpy(out, mark, 2);
        out += 2;
    }
    // Unsigned negation keeps the most negative value's digits exact.
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (negative) {
        *out++ = '-';
        magnitude = 0u - magnitude;
    }
    if (flags & SQL_FMT_CURR)
        *out++ = '$';
    out = put_body(buffer, out, magnitude, flags);
    if (flags & SQL_FMT_PERC)
        *out++ = '%';
    if (mark) {
        memcpy(out, "^-", 2);
        out += 2;
    }
    *out++ = '\0';
    return static_cast<int>(out - buffer);
}

// ---------------------------------------------------------------------------
// Short-lived texts

namespace {

constexpr int TEMP_COUNT = 4;
constexpr int TEMP_SIZE = 64;
char temp_buffers[TEMP_COUNT][TEMP_SIZE];
int temp_last = 0; // buffer handed out by the previous call

constexpr int RING_SIZE = 32768;
char ring[RING_SIZE];
char *ring_pos = ring; // where the next text goes

// Formats at the write position; false when the text does not fit before the
// ring's last byte.
bool ring_try(const char *format, va_list args)
{
    size_t room = RING_SIZE - 1 - static_cast<size_t>(ring_pos - ring);
    if (room == 0)
        return false;
    va_list copy;
    va_copy(copy, args);
    int len = vsnprintf(ring_pos, room, format, copy);
    va_end(copy);
    if (len < 0 || static_cast<size_t>(len) >= room)
        return false;
    ring_pos += len + 1;
    return true;
}

} // namespace

char *sql_tempstring(int32_t value, uint32_t flags)
{
    temp_last = (temp_last + 1) % TEMP_COUNT;
    char *buffer = temp_buffers[temp_last];
    sql_formatint(buffer, value, flags);
    return buffer;
}

char *sql_sprintf(const char *format, ...)
{
    if (!format)
        return ring_pos;
    va_list args;
    va_start(args, format);
    char *start = ring_pos;
    bool done = ring_try(format, args);
    if (!done && start != ring) {
        ring_pos = start = ring;
        done = ring_try(format, args);
    }
    va_end(args);
    return done ? start : nullptr;
}

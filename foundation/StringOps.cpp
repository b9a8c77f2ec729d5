// Substrings, searching, replacing, trimming, case mapping and formatting.
// Text is walked by characters of the system code page: a lead byte and the
// byte after it form one character, so a trail byte is never matched.
#include "foundation/CString.h"

#include "foundation/StringDBCS.h"
#include "foundation/Utf8Case.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

namespace {

// Byte length of the character at p: 2 for a lead byte with a trail byte.
int CharLen(const char* p)
{
    return (IsDBCSLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0') ? 2 : 1;
}

const char* CharNext(const char* p)
{
    return p + CharLen(p);
}

// The character at p (one or two bytes) occurs in the set.
bool InSet(const char* p, const char* pszSet)
{
    int n = CharLen(p);
    for (const char* s = pszSet; *s != '\0'; s = CharNext(s))
        if (CharLen(s) == n && memcmp(s, p, size_t(n)) == 0)
            return true;
    return false;
}

// Leading run of characters that are (bIn) or are not in the set.
int Span(const char* psz, const char* pszSet, bool bIn)
{
    const char* p = psz;
    while (*p != '\0' && InSet(p, pszSet) == bIn)
        p = CharNext(p);
    return int(p - psz);
}

const char* FindCharFrom(const char* p, char ch)
{
    for (; *p != '\0'; p = CharNext(p))
        if (*p == ch && CharLen(p) == 1)
            return p;
    return nullptr;
}

const char* FindTextFrom(const char* p, const char* pszSub)
{
    size_t nSub = strlen(pszSub);
    if (nSub == 0)
        return p;
    for (; *p != '\0'; p = CharNext(p))
        if (strncmp(p, pszSub, nSub) == 0)
            return p;
    return nullptr;
}

bool IsBlank(const char* p)
{
    if (CharLen(p) != 1)
        return false;
    char c = *p;
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Case tables of the single-byte code page 1252 beyond ASCII.
unsigned char Upper1252(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (GetSystemCodePage() != 1252)
        return c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

unsigned char Lower1252(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (GetSystemCodePage() != 1252)
        return c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

} // namespace

// ---- substrings ----------------------------------------------------------

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength() - nFirst);
}

CString CString::Mid(int nFirst, int nCount) const
{
    int nLen = GetLength();
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    if (int64_t(nFirst) + nCount > nLen)
        nCount = nLen - nFirst;
    if (nFirst > nLen)
        nCount = 0;
    if (nFirst == 0 && nCount == nLen)
        return *this;
    CString dest;
    AllocCopy(dest, nCount, nFirst, 0);
    return dest;
}

CString CString::Left(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    if (nCount >= GetLength())
        return *this;
    CString dest;
    AllocCopy(dest, nCount, 0, 0);
    return dest;
}

CString CString::Right(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    int nLen = GetLength();
    if (nCount >= nLen)
        return *this;
    CString dest;
    AllocCopy(dest, nCount, nLen - nCount, 0);
    return dest;
}

CString CString::SpanIncluding(const char* pszCharSet) const
{
    return Left(Span(m_pchData, pszCharSet, true));
}

CString CString::SpanExcluding(const char* pszCharSet) const
{
    return Left(Span(m_pchData, pszCharSet, false));
}

// ---- searching ----------------------------------------------------------

int CString::Find(char ch) const
{
    return Find(ch, 0);
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0)
        nStart = 0;
    if (nStart >= GetLength())
        return -1;
    const char* p = FindCharFrom(m_pchData + nStart, ch);
    return p == nullptr ? -1 : int(p - m_pchData);
}

int CString::Find(const char* pszSub) const
{
    return Find(pszSub, 0);
}

int CString::Find(const char* pszSub, int nStart) const
{
    if (nStart < 0)
        nStart = 0;
    if (nStart > GetLength())
        return -1;
    const char* p = FindTextFrom(m_pchData + nStart, pszSub == nullptr ? "" : pszSub);
    return p == nullptr ? -1 : int(p - m_pchData);
}

int CString::ReverseFind(char ch) const
{
    const char* pLast = nullptr;
    for (const char* p = m_pchData; (p = FindCharFrom(p, ch)) != nullptr; p++)
        pLast = p;
    return pLast == nullptr ? -1 : int(pLast - m_pchData);
}

int CString::FindOneOf(const char* pszCharSet) const
{
    for (const char* p = m_pchData; *p != '\0'; p = CharNext(p))
        if (InSet(p, pszCharSet))
            return int(p - m_pchData);
    return -1;
}

// ---- replacing and deleting ---------------------------------------------

int CString::Replace(char chOld, char chNew)
{
    if (chOld == chNew)
        return 0;
    CopyBeforeWrite();
    int nCount = 0;
    for (char* p = m_pchData; *p != '\0'; p += CharLen(p)) {
        if (*p == chOld && CharLen(p) == 1) {
            *p = chNew;
            nCount++;
        }
    }
    return nCount;
}

int CString::Replace(const char* pszOld, const char* pszNew)
{
    int nSourceLen = pszOld == nullptr ? 0 : int(strlen(pszOld));
    if (nSourceLen == 0)
        return 0;
    if (pszNew == nullptr)
        pszNew = "";
    int nReplacementLen = int(strlen(pszNew));

    // Count pass; a zero byte inside the text does not end the search.
    int nCount = 0;
    const char* pEnd = m_pchData + GetLength();
    for (const char* pStart = m_pchData; pStart < pEnd; pStart += strlen(pStart) + 1) {
        const char* pTarget;
        while ((pTarget = FindTextFrom(pStart, pszOld)) != nullptr) {
            nCount++;
            pStart = pTarget + nSourceLen;
        }
    }
    if (nCount == 0)
        return 0;

    CopyBeforeWrite();
    int nOldLength = GetLength();
    int nNewLength = nOldLength + (nReplacementLen - nSourceLen) * nCount;
    if (GetAllocLength() < nNewLength || GetData()->nRefs > 1) {
        CStringData* pOld = GetData();
        AllocBuffer(nNewLength);
        memcpy(m_pchData, pOld->data(), size_t(nOldLength) + 1);
        Release(pOld);
    }

    // Replace pass; the search resumes behind each inserted text.
    char* pStart = m_pchData;
    while (pStart < m_pchData + nOldLength) {
        char* pTarget;
        while ((pTarget = const_cast<char*>(FindTextFrom(pStart, pszOld))) != nullptr) {
            int nBalance = nOldLength - int(pTarget - m_pchData + nSourceLen);
            memmove(pTarget + nReplacementLen, pTarget + nSourceLen, size_t(nBalance));
            memcpy(pTarget, pszNew, size_t(nReplacementLen));
            pStart = pTarget + nReplacementLen;
            pStart[nBalance] = '\0';
            nOldLength += nReplacementLen - nSourceLen;
        }
        pStart += strlen(pStart) + 1;
    }
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
    return nCount;
}

int CString::Truncate(CString& str, int nCaret, int n)
{
    if (str.GetLength() > n)
        str = str.Left(n);
    return std::min(nCaret, n);
}

int CString::Delete(int nIndex, int nCount)
{
    if (nIndex < 0)
        nIndex = 0;
    int nLen = GetLength();
    if (nCount > 0 && nIndex < nLen) {
        nCount = std::min(nCount, nLen - nIndex);
        CopyBeforeWrite();
        int nBytesToCopy = nLen - (nIndex + nCount) + 1;
        memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, size_t(nBytesToCopy));
        GetData()->nDataLength = nLen - nCount;
    }
    return GetLength();
}

// ---- trimming -----------------------------------------------------------

namespace {

// Start of the trailing run of characters accepted by isRemovable, or null.
template <class TPred>
char* TrailingRun(char* psz, TPred isRemovable)
{
    char* pLast = nullptr;
    for (char* p = psz; *p != '\0'; p += CharLen(p)) {
        if (isRemovable(p)) {
            if (pLast == nullptr)
                pLast = p;
        } else {
            pLast = nullptr;
        }
    }
    return pLast;
}

} // namespace

void CString::TrimRight()
{
    CopyBeforeWrite();
    if (char* p = TrailingRun(m_pchData, [](const char* c) { return IsBlank(c); })) {
        *p = '\0';
        GetData()->nDataLength = int(p - m_pchData);
    }
}

void CString::TrimRight(char chTarget)
{
    CopyBeforeWrite();
    auto isTarget = [chTarget](const char* c) { return *c == chTarget && CharLen(c) == 1; };
    if (char* p = TrailingRun(m_pchData, isTarget)) {
        *p = '\0';
        GetData()->nDataLength = int(p - m_pchData);
    }
}

void CString::TrimRight(const char* pszTargets)
{
    CopyBeforeWrite();
    auto inTargets = [pszTargets](const char* c) { return InSet(c, pszTargets); };
    if (char* p = TrailingRun(m_pchData, inTargets)) {
        *p = '\0';
        GetData()->nDataLength = int(p - m_pchData);
    }
}

void CString::TrimLeft()
{
    CopyBeforeWrite();
    const char* p = m_pchData;
    while (IsBlank(p))
        p = CharNext(p);
    if (p != m_pchData) {
        int nDataLength = GetLength() - int(p - m_pchData);
        memmove(m_pchData, p, size_t(nDataLength) + 1);
        GetData()->nDataLength = nDataLength;
    }
}

// ---- case mapping -------------------------------------------------------

namespace {

// ASCII bytes (1..0x7F) are never lead bytes of double-byte text, and every
// code page maps their case alike, so they take a path without either test.
template <bool bUpper>
bool AsciiCaseChanges(unsigned char c)
{
    return bUpper ? unsigned(c - 'a') < 26u : unsigned(c - 'A') < 26u;
}

template <bool bUpper>
unsigned char MapCase(unsigned char c)
{
    return bUpper ? Upper1252(c) : Lower1252(c);
}

// The offset of the first single-byte character that the case table
// changes, or -1. A string already in the wanted case keeps its shared
// buffer: names are mostly stored upper case and looked up again and again.
template <bool bUpper>
ptrdiff_t FirstCaseChange(const char* pch)
{
    for (const char* p = pch; *p != '\0';) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            if (AsciiCaseChanges<bUpper>(c))
                return p - pch;
            p++;
            continue;
        }
        const int nLen = CharLen(p);
        if (nLen == 1 && MapCase<bUpper>(c) != c)
            return p - pch;
        p += nLen;
    }
    return -1;
}

// Maps every single-byte character from p on; double-byte ones stay.
template <bool bUpper>
void MapCaseFrom(char* p)
{
    while (*p != '\0') {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            if (AsciiCaseChanges<bUpper>(c))
                *p = static_cast<char>(c ^ 0x20);
            p++;
            continue;
        }
        const int nLen = CharLen(p);
        if (nLen == 1)
            *p = static_cast<char>(MapCase<bUpper>(c));
        p += nLen;
    }
}

}  // namespace

void CString::MakeUpper()
{
    const ptrdiff_t nFirst = FirstCaseChange<true>(m_pchData);
    if (nFirst < 0)
        return;
    CopyBeforeWrite();
    MapCaseFrom<true>(m_pchData + nFirst);
}

void CString::MakeLower()
{
    const ptrdiff_t nFirst = FirstCaseChange<false>(m_pchData);
    if (nFirst < 0)
        return;
    CopyBeforeWrite();
    MapCaseFrom<false>(m_pchData + nFirst);
}

void CString::MakeUpperUTF8()
{
    CopyBeforeWrite();
    GetData()->nDataLength = Utf8MapCaseInPlace(m_pchData, true);
}

void CString::MakeLowerUTF8()
{
    CopyBeforeWrite();
    GetData()->nDataLength = Utf8MapCaseInPlace(m_pchData, false);
}

// ---- formatting ---------------------------------------------------------

namespace {

int ReadNumber(const char*& p)
{
    int n = atoi(p);
    while (*p >= '0' && *p <= '9')
        p++;
    return n;
}

// Upper bound of the formatted length. Consumes the arguments as the
// conversions do. Reports whether the format uses the "I64" prefix, which
// the C library spells "ll".
int MeasureFormat(const char* pszFormat, va_list args, bool& rbHasI64)
{
    enum { kNone, kAnsi, kWide, kInt64 };
    int nMaxLen = 0;
    rbHasI64 = false;
    for (const char* p = pszFormat; *p != '\0'; p = CharNext(p)) {
        if (*p != '%' || *(p = CharNext(p)) == '%') {
            nMaxLen += CharLen(p);
            continue;
        }
        int nItemLen = 0;
        int nWidth = 0;
        for (; *p != '\0'; p = CharNext(p)) {
            if (*p == '#')
                nMaxLen += 2;
            else if (*p == '*')
                nWidth = va_arg(args, int);
            else if (*p != '-' && *p != '+' && *p != '0' && *p != ' ')
                break;
        }
        if (nWidth == 0)
            nWidth = ReadNumber(p);
        int nPrecision = 0;
        if (*p == '.') {
            p++;
            if (*p == '*') {
                nPrecision = va_arg(args, int);
                p++;
            } else {
                nPrecision = ReadNumber(p);
            }
        }
        int nModifier = kNone;
        if (strncmp(p, "I64", 3) == 0) {
            p += 3;
            nModifier = kInt64;
            rbHasI64 = true;
        } else if (*p == 'h') {
            nModifier = kAnsi;
            p++;
        } else if (*p == 'l') {
            // "l" is a wide text or character, or a long; "ll" a 64-bit integer.
            p++;
            nModifier = kWide;
            if (*p == 'l') {
                nModifier = kInt64;
                p++;
            }
        } else if (*p == 'z' || *p == 'j' || *p == 't') {
            nModifier = kInt64;
            p++;
        } else if (*p == 'F' || *p == 'N' || *p == 'L') {
            p++;
        }

        bool bText = true;
        switch (*p) {
        case 'c':
        case 'C':
            nItemLen = 2;
            (void)va_arg(args, int);
            break;
        case 's':
        case 'S':
            if ((*p == 'S' && nModifier != kAnsi) || nModifier == kWide) {
                const wchar_t* pwsz = va_arg(args, const wchar_t*);
                nItemLen = pwsz == nullptr ? 6 : std::max(1, int(wcslen(pwsz)));
            } else {
                const char* psz = va_arg(args, const char*);
                if (psz == nullptr)
                    nItemLen = 6;
                else if (nPrecision > 0 && nModifier == kNone)
                    nItemLen = std::max(1, int(strnlen(psz, size_t(nPrecision))));
                else
                    nItemLen = std::max(1, int(strlen(psz)));
            }
            break;
        default:
            bText = false;
            break;
        }
        if (bText) {
            if (nPrecision != 0)
                nItemLen = std::min(nItemLen, nPrecision);
            nItemLen = std::max(nItemLen, nWidth);
        } else {
            switch (*p) {
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                if (nModifier == kInt64)
                    (void)va_arg(args, long long);
                else if (nModifier == kWide)
                    (void)va_arg(args, long);
                else
                    (void)va_arg(args, int);
                nItemLen = std::max(32, nWidth + nPrecision);
                break;
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                (void)va_arg(args, double);
                nItemLen = std::max(128, nWidth + nPrecision);
                break;
            case 'f': {
                double f = va_arg(args, double);
                std::vector<char> scratch(size_t(std::max(nWidth, nPrecision + 318)) + 1);
                nItemLen = snprintf(scratch.data(), scratch.size(), "%*.*f", nWidth, nPrecision + 6, f);
                break;
            }
            case 'p':
                (void)va_arg(args, void*);
                nItemLen = std::max(32, nWidth + nPrecision);
                break;
            case 'n':
                (void)va_arg(args, int*);
                break;
            default:
                break;
            }
        }
        nMaxLen += nItemLen;
        if (*p == '\0')
            break;
    }
    return nMaxLen;
}

// Copy of the format with each "I64" prefix spelled "ll".
CString WithLongLong(const char* pszFormat)
{
    CString s(pszFormat);
    s.Replace("I64", "ll");
    return s;
}

} // namespace

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(const char* pszFormat, va_list argList)
{
    va_list argMeasure;
    va_copy(argMeasure, argList);
    bool bHasI64;
    int nMaxLen = MeasureFormat(pszFormat, argMeasure, bHasI64);
    va_end(argMeasure);

    CString sFormat;
    if (bHasI64) {
        sFormat = WithLongLong(pszFormat);
        pszFormat = sFormat;
    }
    va_list argWrite;
    va_copy(argWrite, argList);
    int nWritten = vsnprintf(GetBuffer(nMaxLen), size_t(nMaxLen) + 1, pszFormat, argWrite);
    va_end(argWrite);
    if (nWritten > nMaxLen) {
        // The bound fell short (a conversion it does not know): write again.
        va_copy(argWrite, argList);
        vsnprintf(GetBuffer(nWritten), size_t(nWritten) + 1, pszFormat, argWrite);
        va_end(argWrite);
    }
    ReleaseBuffer();
}

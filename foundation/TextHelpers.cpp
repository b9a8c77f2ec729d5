#include "foundation/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "foundation/StringDBCS.h"

CString TextAfterChar(const CString& str, char ch)
{
    int nAt = FindCharDBCS(str, ch, 0);
    return nAt < 0 ? CString() : str.Mid(nAt + 1);
}

CString TextBeforeChar(const CString& str, char ch)
{
    int nAt = FindCharDBCS(str, ch, 0);
    return nAt < 0 ? str : str.Left(nAt);
}

size_t FindToken(std::string_view text, size_t nFrom, std::string_view token)
{
    if (token.empty() || nFrom > text.size() || text.size() - nFrom < token.size())
        return std::string_view::npos;
    size_t nLast = text.size() - token.size();
    if (!IsDoubleByteText()) {
        // Tokens are a few bytes between short runs of text: each candidate
        // first byte is checked in place rather than by a library call.
        const char* pText = text.data();
        const char chFirst = token[0];
        for (size_t i = nFrom; i <= nLast; i++) {
            const void* pFound = memchr(pText + i, chFirst, nLast - i + 1);
            if (pFound == nullptr)
                break;
            i = size_t(static_cast<const char*>(pFound) - pText);
            size_t n = 1;
            while (n < token.size() && pText[i + n] == token[n])
                n++;
            if (n == token.size())
                return i;
        }
        return std::string_view::npos;
    }
    for (size_t i = nFrom; i <= nLast;) {
        if (memcmp(text.data() + i, token.data(), token.size()) == 0)
            return i;
        i += IsDBCSLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    }
    return std::string_view::npos;
}

std::string_view TextBetweenQuotes(std::string_view text, size_t nFrom, size_t* pnEnd)
{
    size_t nOpen = text.find('"', nFrom);
    if (nOpen == std::string_view::npos) {
        if (pnEnd != nullptr)
            *pnEnd = text.size();
        return {};
    }
    size_t nClose = text.find('"', nOpen + 1);
    size_t nStop = nClose == std::string_view::npos ? text.size() : nClose;
    if (pnEnd != nullptr)
        *pnEnd = nClose == std::string_view::npos ? text.size() : nClose + 1;
    return text.substr(nOpen + 1, nStop - nOpen - 1);
}

namespace {

std::string_view View(const CString& str)
{
    return std::string_view(str, size_t(str.GetLength()));
}

CString Make(std::string_view text)
{
    return CString(text.data(), int(text.size()));
}

}  // namespace

CString TextBetweenTokens(CString& strText, const char* pszToken)
{
    std::string_view text = View(strText);
    std::string_view token(pszToken);
    size_t nFirst = FindToken(text, 0, token);
    if (nFirst == std::string_view::npos)
        return CString();
    size_t nStart = nFirst + token.size();
    size_t nSecond = FindToken(text, nStart, token);
    if (nSecond == std::string_view::npos)
        return Make(text.substr(nStart));
    CString strBetween = Make(text.substr(nStart, nSecond - nStart));
    strText = Make(text.substr(nSecond + token.size()));
    return strBetween;
}

CString TextBeforeToken(CString& strText, const char* pszToken, bool bCut)
{
    std::string_view text = View(strText);
    std::string_view token(pszToken);
    if (text.size() < token.size())
        return strText;
    size_t nAt = FindToken(text, 0, token);
    if (nAt == std::string_view::npos)
        return CString();
    CString strBefore = Make(text.substr(0, nAt));
    if (bCut)
        strText = Make(text.substr(nAt + token.size()));
    return strBefore;
}

CString CleanSourceLine(const CString& strLine)
{
    static const char kKept[] = "!#()*,-.[]_/\"";
    std::string_view line = View(strLine);
    std::string clean;
    for (size_t i = 0; i < line.size(); i++) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (IsDoubleByteText() && IsDBCSLeadByte(c)) {
            clean += char(c);  // the byte after it is judged like any other
            continue;
        }
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/')
            break;
        if (isalnum(c) || (c != '\0' && strchr(kKept, c) != nullptr))
            clean += char(c);
    }
    return CString(clean.data(), int(clean.size()));
}

// The program keeps the C locale, whose spaces and digits these are; the
// library's classifiers cost a call per character on the readers' hot path.
static bool IsCSpace(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

static bool IsCDigit(unsigned char c)
{
    return unsigned(c - '0') < 10u;
}

// Inlined into both readers below: the record readers scan a dozen numbers
// at a time.
static inline bool ScanOneNumber(std::string_view text, size_t& nPos, int64_t& nValue)
{
    size_t i = nPos;
    while (i < text.size() && IsCSpace(static_cast<unsigned char>(text[i])))
        i++;
    bool bNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        bNegative = text[i++] == '-';
    if (i >= text.size() || !IsCDigit(static_cast<unsigned char>(text[i])))
        return false;
    // Most numbers of compiled text are a single digit before a space.
    if (i + 1 < text.size() && !IsCDigit(static_cast<unsigned char>(text[i + 1]))) {
        const int64_t nDigit = text[i] - '0';
        nValue = bNegative ? -nDigit : nDigit;
        nPos = i + 1;
        return true;
    }
    uint64_t nMagnitude = 0;
    // Eighteen digits cannot overflow: they are read without the checks.
    const size_t nPlain = std::min(text.size(), i + 18);
    for (; i < nPlain && IsCDigit(static_cast<unsigned char>(text[i])); i++)
        nMagnitude = nMagnitude * 10 + uint64_t(text[i] - '0');
    const uint64_t nLimit = bNegative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    // Past a tenth of the limit the next digit overflows whatever it is;
    // below it, ten times the magnitude plus the digit is exact in 64 bits.
    const uint64_t nTenth = bNegative ? (uint64_t(INT64_MAX) + 1) / 10 : uint64_t(INT64_MAX) / 10;
    for (; i < text.size() && IsCDigit(static_cast<unsigned char>(text[i])); i++) {
        uint64_t nDigit = uint64_t(text[i] - '0');
        uint64_t nNext = nMagnitude * 10 + nDigit;
        nMagnitude = nMagnitude > nTenth || nNext > nLimit ? nLimit : nNext;
    }
    nValue = bNegative ? int64_t(0 - nMagnitude) : int64_t(nMagnitude);
    nPos = i;
    return true;
}

bool ScanNumber(std::string_view text, size_t& nPos, int64_t& nValue)
{
    return ScanOneNumber(text, nPos, nValue);
}

int ScanNumbers(std::string_view text, size_t& nPos, int64_t* pValues, int nMax)
{
    size_t nAt = nPos;
    int nRead = 0;
    while (nRead < nMax && ScanOneNumber(text, nAt, pValues[nRead]))
        nRead++;
    nPos = nAt;
    return nRead;
}

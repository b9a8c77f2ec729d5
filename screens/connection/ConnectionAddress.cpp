#include "screens/connection/ConnectionAddress.h"

#include <cstdint>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// One number at nPos: blanks, a sign, then at least one digit. The value
// saturates past 255, so any count of digits stays in range of the type.
bool ReadNumber(const char* pText, size_t nLength, size_t& nPos, int32_t& nValue)
{
    while (nPos < nLength && IsBlank(pText[nPos]))
        nPos++;
    bool bNegative = false;
    if (nPos < nLength && (pText[nPos] == '+' || pText[nPos] == '-'))
        bNegative = pText[nPos++] == '-';
    const size_t nFirst = nPos;
    int32_t nMagnitude = 0;
    while (nPos < nLength && pText[nPos] >= '0' && pText[nPos] <= '9') {
        nMagnitude = nMagnitude * 10 + (pText[nPos] - '0');
        if (nMagnitude > 256)
            nMagnitude = 256;
        nPos++;
    }
    if (nPos == nFirst)
        return false;
    nValue = bNegative ? -nMagnitude : nMagnitude;
    return true;
}

}  // namespace

bool IsDottedAddress(const char* pText, size_t nLength)
{
    if (pText == nullptr)
        return false;
    size_t nPos = 0;
    for (int nPart = 0; nPart < 4; nPart++) {
        if (nPart > 0) {
            if (nPos >= nLength || pText[nPos] != '.')
                return false;
            nPos++;
        }
        int32_t nValue = 0;
        if (!ReadNumber(pText, nLength, nPos, nValue) || nValue < 0 || nValue > 255)
            return false;
    }
    return nPos == nLength;
}

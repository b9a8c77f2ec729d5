#include "foundation/StringDBCS.h"

#include <cstring>

namespace {

unsigned int s_nCodePage = 1252;
bool s_bDoubleByteText = false;

// Lead byte as the scanners see it: only while double-byte text is on.
bool IsLead(char c)
{
    return s_bDoubleByteText && IsDBCSLeadByte(static_cast<unsigned char>(c));
}

bool IsTrimmable(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

} // namespace

void SetSystemCodePage(unsigned int nCodePage)
{
    s_nCodePage = nCodePage;
}

unsigned int GetSystemCodePage()
{
    return s_nCodePage;
}

bool IsDBCSLeadByte(unsigned char c)
{
    switch (s_nCodePage) {
    case 932:  // Japanese
        return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 936:  // Simplified Chinese
    case 949:  // Korean
    case 950:  // Traditional Chinese
        return c >= 0x81 && c <= 0xFE;
    default:
        return false;
    }
}

void SetDoubleByteText(bool bOn)
{
    s_bDoubleByteText = bOn;
}

bool IsDoubleByteText()
{
    return s_bDoubleByteText;
}

int FindCharDBCS(const CString& str, char ch, int nStart)
{
    if (IsLead(ch))
        return -1;
    int nLen = str.GetLength();
    for (int i = nStart < 0 ? 0 : nStart; i < nLen; i++) {
        if (IsLead(str.GetAt(i)))
            i++;
        else if (str.GetAt(i) == ch)
            return i;
    }
    return -1;
}

int FindOneOfDBCS(const CString& str, const char* pszSet, int nStart)
{
    // Lead bytes never match, so they leave the set.
    char aSet[256];
    int nSet = 0;
    for (const char* p = pszSet; *p != '\0' && nSet < 255; p++)
        if (!IsLead(*p))
            aSet[nSet++] = *p;
    aSet[nSet] = '\0';
    if (nSet == 0)
        return -1;
    int nLen = str.GetLength();
    for (int i = nStart < 0 ? 0 : nStart; i < nLen; i++) {
        if (IsLead(str.GetAt(i)))
            i++;
        else if (memchr(aSet, str.GetAt(i), size_t(nSet)) != nullptr)
            return i;
    }
    return -1;
}

void ReverseTextDBCS(CString& str)
{
    int nLen = str.GetLength();
    if (nLen < 2)
        return;
    CString sOld = str;
    const char* pSrc = sOld;
    char* pDst = str.GetBuffer(nLen);
    int nOut = nLen;
    for (int i = 0; i < nLen;) {
        int n = (IsLead(pSrc[i]) && i + 1 < nLen) ? 2 : 1;
        nOut -= n;
        memcpy(pDst + nOut, pSrc + i, size_t(n));
        i += n;
    }
    str.ReleaseBuffer(nLen);
}

void TrimLeftDBCS(CString& str)
{
    int nLen = str.GetLength();
    int i = 0;
    while (i < nLen && !IsLead(str.GetAt(i)) && IsTrimmable(str.GetAt(i)))
        i++;
    if (i > 0)
        str = str.Mid(i);
}

void TrimRightDBCS(CString& str)
{
    int nLen = str.GetLength();
    int nRun = -1;  // start of the current run of trimmable bytes
    for (int i = 0; i < nLen; i++) {
        if (IsLead(str.GetAt(i))) {
            i++;
            nRun = -1;
        } else if (IsTrimmable(str.GetAt(i))) {
            if (nRun < 0)
                nRun = i;
        } else {
            nRun = -1;
        }
    }
    if (nRun >= 0)
        str = str.Left(nRun);
}

bool IsDBCSTrailByte(const CString& str, int nIndex)
{
    if (nIndex < 0 || nIndex >= str.GetLength())
        return false;
    int i = 0;
    while (i < nIndex) {
        if (IsDBCSLeadByte(static_cast<unsigned char>(str.GetAt(i)))) {
            if (i + 1 == nIndex)
                return true;
            i += 2;
        } else {
            i++;
        }
    }
    return false;
}

int WrapTextToLines(CTextMeasure& font, const CString& text, int nWidth, int nLines,
                    CString* pLines, bool bBreakAnywhere, bool bFontReady,
                    bool bCutLastNewline, int nSoftWidth)
{
    if (text.IsEmpty() || pLines == nullptr || nLines <= 0 || nWidth == 0)
        return 0;
    if (!bFontReady && !font.Demand())
        return 0;
    pLines[0] = text;
    for (int i = 1; i < nLines; i++)
        pLines[i].Empty();

    const int nLimit = s_bDoubleByteText ? nWidth - 10 : nWidth;
    int i = 0;
    for (; i < nLines && !pLines[i].IsEmpty(); i++) {
        CString& line = pLines[i];
        const bool bLast = i == nLines - 1;
        int nLastBlank = -1;
        for (int p = 0; p < line.GetLength(); p++) {
            const char c = line.GetAt(p);
            const bool bLead = IsLead(c);
            const int nEnd = bLead ? p + 1 : p;  // last byte of the character
            if (!bLead && (c == '\r' || c == '\n')) {
                if (!bLast) {
                    pLines[i + 1] = line.Mid(p + 1);
                    line = line.Left(p);
                } else if (bCutLastNewline) {
                    line = line.Left(p);
                }
                break;
            }
            if (!bLead && c == ' ')
                nLastBlank = p;
            int nMeasured = font.GetStringWidth(line.Left(nEnd + 1), 4096);
            bool bBlank = !bLead && c == ' ';
            if (nMeasured > nLimit || (bBlank && nMeasured >= nSoftWidth)) {
                // The last line keeps the whole rest, and a break character past this point
                // is no longer looked at (it is not cut even when asked).
                if (bLast)
                    break;
                // At the last blank (which is dropped), else before this character.
                const bool bAtBlank = !bBreakAnywhere && nLastBlank >= 0;
                const int nCut = bAtBlank ? nLastBlank : p;
                pLines[i + 1] = line.Mid(bAtBlank ? nCut + 1 : nCut);
                line = line.Left(nCut);
                break;
            }
            p = nEnd;
        }
    }
    return i;
}

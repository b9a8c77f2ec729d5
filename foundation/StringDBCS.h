#pragma once

#include "foundation/CString.h"

// Double-byte text. Text in the system code page may hold double-byte
// characters: a lead byte and the byte after it. Two switches govern it:
// the system code page (which bytes are lead bytes; the default 1252 has
// none) and the application's double-byte text setting, which the scanners
// below consult before the lead-byte test.

void SetSystemCodePage(unsigned int nCodePage);
unsigned int GetSystemCodePage();
bool IsDBCSLeadByte(unsigned char c);  // lead byte of the system code page

void SetDoubleByteText(bool bOn);      // copied from the application's setting
bool IsDoubleByteText();

int FindCharDBCS(const CString& str, char ch, int nStart);
int FindOneOfDBCS(const CString& str, const char* pszSet, int nStart);
void ReverseTextDBCS(CString& str);
void TrimLeftDBCS(CString& str);
void TrimRightDBCS(CString& str);
bool IsDBCSTrailByte(const CString& str, int nIndex);

// What the line breaker needs of a font.
class CTextMeasure {
public:
    virtual ~CTextMeasure() = default;
    // Makes the font usable; false when it cannot be loaded.
    virtual bool Demand() = 0;
    // Pixel width of the text laid out within nLayoutWidth pixels.
    virtual int GetStringWidth(const CString& text, int nLayoutWidth) = 0;
};

// Breaks text into at most nLines lines of at most nWidth pixels each.
// Returns the number of lines used, 0 when refused.
int WrapTextToLines(CTextMeasure& font, const CString& text, int nWidth, int nLines,
                    CString* pLines, bool bBreakAnywhere, bool bFontReady,
                    bool bCutLastNewline, int nSoftWidth);

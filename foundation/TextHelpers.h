#pragma once

// Cutting text at a character or a token, as the table loaders, the script
// reader and the compiler do it. With double-byte text on, a lead byte and
// the byte after it form one character and a match never begins on its
// second byte, so a trail byte that happens to equal the separator does not
// cut a character in two.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/CString.h"

// The text after the first occurrence of ch; empty when ch does not occur.
CString TextAfterChar(const CString& str, char ch);

// The text before the first occurrence of ch; the whole text when ch does
// not occur.
CString TextBeforeChar(const CString& str, char ch);

// The text between the first and the second occurrence of the token; the
// text becomes what follows the second. When the token occurs once, all
// that follows it, the text unchanged; when not at all (or the text is
// shorter than the token), empty, the text unchanged.
CString TextBetweenTokens(CString& strText, const char* pszToken);

// The text before the first occurrence of the token: the whole text when it
// is shorter than the token, empty when the token does not occur. With
// bCut the text becomes what follows the occurrence.
CString TextBeforeToken(CString& strText, const char* pszToken, bool bCut);

// A source line with only letters, digits and the characters
// ! # ( ) * , - . [ ] _ / " kept, ending before the first "//".
CString CleanSourceLine(const CString& strLine);

// The position of the first occurrence of the token in text at or after
// nFrom (nFrom on a character boundary), npos when none.
size_t FindToken(std::string_view text, size_t nFrom, std::string_view token);

// The text between the first two double quotes at or after nFrom; nothing
// is unescaped. A missing closing quote takes the rest. pnEnd (when given)
// receives the position after the closing quote, or the text's length.
std::string_view TextBetweenQuotes(std::string_view text, size_t nFrom, size_t* pnEnd);

// One base-10 number at pos as the C library scans "%ld" (leading white
// space and a sign allowed), never reading past the text's end. Values
// beyond 64 bits are clamped. False, pos unchanged, when no digit follows.
bool ScanNumber(std::string_view text, size_t& nPos, int64_t& nValue);

// Up to nMax numbers in a row as ScanNumber reads them, stopping at the
// first that is missing; returns how many were read.
int ScanNumbers(std::string_view text, size_t& nPos, int64_t* pValues, int nMax);

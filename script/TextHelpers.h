#pragma once

// Cutting text at a character, as the table loaders and the script reader
// do it. With double-byte text on, a lead byte and the byte after it form one
// character and are never matched, so a trail byte that happens to equal the
// separator does not cut a character in two.

#include "foundation/CString.h"

// The text after the first occurrence of ch; empty when ch does not occur.
CString TextAfterChar(const CString& str, char ch);

// The text before the first occurrence of ch; the whole text when ch does
// not occur.
CString TextBeforeChar(const CString& str, char ch);

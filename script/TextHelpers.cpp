#include "script/TextHelpers.h"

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

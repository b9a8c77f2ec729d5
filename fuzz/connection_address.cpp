// Any bytes as the connection screen's address text and as the "+connect"
// value: the address check and the trim of both ends run within the bytes,
// and a trimmed valid address stays valid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/CString.h"
#include "screens/connection/ConnectionAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string strBytes(reinterpret_cast<const char*>(pData), nSize);
    const bool bValid = IsDottedAddress(strBytes.data(), strBytes.size());
    CString strText(strBytes.c_str());
    const bool bTextValid = IsDottedAddress(strText, size_t(strText.GetLength()));
    strText.TrimLeft();
    strText.TrimRight();
    const bool bTrimmedValid = IsDottedAddress(strText, size_t(strText.GetLength()));
    // A valid text has no trailing blank, and leading blanks never matter.
    if ((bValid && !bTextValid) || (bTextValid && !bTrimmedValid))
        abort();
    return 0;
}

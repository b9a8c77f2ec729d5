// Feeds arbitrary bytes to the talk-table reader as a mapped talk file, then
// fetches entries near the start, the end and past the table, and runs the
// token walk over the raw bytes. Any read outside the mapping is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "foundation/CString.h"
#include "resource/MappedFile.h"
#include "resource/TlkTable.h"

namespace {

void Quiet(const char*) {}

// One file per process, rewritten for each input.
const char* InputPath()
{
    static char szPath[64];
    if (szPath[0] == 0) {
        snprintf(szPath, sizeof szPath, "/tmp/fuzz-tlk-%d.tlk", int(getpid()));
        atexit([] { remove(szPath); });
    }
    return szPath;
}

bool WriteInput(const uint8_t* pData, size_t nSize)
{
    FILE* pFile = fopen(InputPath(), "wb");
    if (pFile == nullptr)
        return false;
    bool bOk = fwrite(pData, 1, nSize, pFile) == nSize;
    return fclose(pFile) == 0 && bOk;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    g_pfnResourceLog = Quiet;
    CTlkTable table;
    table.m_tokens.SetAt("CHARNAME", "Name");
    table.m_tokens.SetAt("", "empty");

    CString strRaw(reinterpret_cast<const char*>(pData), int(nSize));
    table.ReplaceTokens(strRaw, TLK_FLAG_TOKENS);
    if (strRaw.GetLength() > int(nSize) + 5 * int(nSize))
        abort(); // "empty" (5 bytes) per "<>" pair at most

    if (!WriteInput(pData, nSize) || !table.Open(0, InputPath()))
        return 0;
    uint32_t nCount = 0;
    memcpy(&nCount, table.m_pFile[0]->GetData(10), sizeof nCount);
    CTlkString result;
    for (uint32_t i = 0; i < 64 && i <= nCount; ++i) {
        table.Fetch(i, result);
        table.Fetch(nCount - i, result);
        table.GetEntry(nCount - i, result);
    }
    table.Fetch(0xFF000001, result);
    return 0;
}

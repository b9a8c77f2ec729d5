// Feeds arbitrary bytes to the key-file reader. Whatever it accepts must lie
// inside the data: every archive name and every resource entry it returns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "resource/KeyFile.h"

namespace {

void Quiet(const char*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    g_pfnResourceLog = Quiet;
    CKeyContents contents;
    if (!ParseKeyFile(pData, nSize, "fuzz.key", contents))
        return 0;
    // An accepted key file lists something, and cannot list more entries
    // than its bytes hold (the two tables may overlap).
    if (contents.m_archives.empty() && contents.m_resources.empty())
        abort();
    if (contents.m_resources.size() * KEY_RESOURCE_ENTRY_SIZE > nSize ||
        contents.m_archives.size() * KEY_ARCHIVE_ENTRY_SIZE > nSize)
        abort();
    for (const CString& name : contents.m_archives) {
        if (size_t(name.GetLength()) > nSize)
            abort();
    }
    return 0;
}

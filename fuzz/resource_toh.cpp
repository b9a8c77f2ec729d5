// Feeds arbitrary bytes to the override reader as a header resource and its
// string resource. The first 4 bytes give the header's size; the rest is
// split there. The reader must stay inside both and end every block chain.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "libsql/sql.h"
#include "resource/MappedFile.h"
#include "resource/ResourceIndex.h"
#include "resource/TlkTable.h"

namespace {

void Quiet(const char*) {}
void QuietSql(const char*, ...) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    g_pfnResourceLog = Quiet;
    if (g_pDatabase == nullptr) {
        g_pDatabase = sql_open(nullptr, 0);
        sql_setmessagecallback(g_pDatabase, QuietSql);
    }
    sql_exec(g_pDatabase, "CREATE TABLE OverrideStrings( id integer, text string ); "
                          "CREATE TABLE UserEntries( id unique, text string );");
    if (nSize < 4)
        return 0;
    uint32_t nHeader = 0;
    memcpy(&nHeader, pData, sizeof nHeader);
    pData += 4;
    nSize -= 4;
    if (nHeader > nSize)
        nHeader = uint32_t(nSize);
    // Copies of exact size, so a read past either end is caught.
    size_t nStrings = nSize - nHeader;
    uint8_t* pHeader = new uint8_t[nHeader != 0 ? nHeader : 1];
    uint8_t* pStrings = new uint8_t[nStrings != 0 ? nStrings : 1];
    memcpy(pHeader, pData, nHeader);
    memcpy(pStrings, pData + nHeader, nStrings);
    CTlkOverride::InsertFromData(pHeader, nHeader, pStrings, nStrings);
    delete[] pHeader;
    delete[] pStrings;
    return 0;
}

// Feeds arbitrary text to the symbol-table reader, with and without the
// index, and looks every entry up again by id and by name.
#include <cstddef>
#include <cstdint>

#include "script/IdsTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    bool bIndex = (data[0] & 1) != 0;
    CIdsTable table;
    table.ParseText(reinterpret_cast<const char*>(data + 1), uint32_t(size - 1), bIndex);
    for (int32_t nId = -2; nId < 40; nId++) {
        if (const CIdsEntry* pEntry = table.FindById(nId))
            table.FindByName(pEntry->m_strName, (nId & 1) != 0);
    }
    return 0;
}

// Feeds arbitrary text to both table loaders, under a name that is copied
// into the database. Every cell a search reports must be the cell a lookup
// by point gives, and every lookup must stay inside the table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "resource/2DArray.h"
#include "resource_scratch_index.h"

namespace {

void Quiet(const char*) {}

void Check(const C2DArray& table)
{
    if (table.GetWidth() < 0 || table.GetHeight() < 0)
        abort();
    for (int y = -1; y <= table.GetHeight(); ++y)
        for (int x = -1; x <= table.GetWidth(); ++x)
            (void)table.GetAtInt(CPoint(x, y));
    CPoint pt;
    for (int x = 0; x < table.GetWidth(); ++x) {
        CString strValue = table.GetAt(CPoint(x, 0));
        strValue.MakeUpper();  // the search looks for the upper-cased value
        if (!table.FindPoint(strValue, pt, true))
            continue;
        if (pt.x >= table.GetWidth() || pt.y >= table.GetHeight() || (pt.x >= 0 && pt.y >= 0 && table.GetAt(pt) != strValue))
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    g_pfnResourceLog = Quiet;
    if (g_pDatabase == nullptr)
        OpenScratchIndex();  // kept for the whole run: only two objects are ever made
    CResRef resRef;
    resRef = (nSize > 0 && (pData[0] & 1)) ? "SONGLIST" : "RANDTBL";
    CRes* pRes = GetResObject(resRef, RES_TYPE_2DA, true);
    pRes->SetData(const_cast<uint8_t*>(pData), uint32_t(nSize), -1, true);
    {
        C2DArray table;
        table.Load(resRef);
        Check(table);
        C2DArray lines;
        lines.LoadRowLines(resRef);
        Check(lines);
    }
    pRes->Release();
    return 0;
}

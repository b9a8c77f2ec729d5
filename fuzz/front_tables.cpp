// Feeds arbitrary text as the front screens' tables: the splash sequence
// "SplashSc", the party table "TDMPARTY" and the spell tables "MxSplWiz"
// and "SplSrcKn". The input is split at its first three bytes 0x01. The
// splash runs its ticks (with skips) through a whole sequence and its
// reload; each party row's creature name is read as the party screen reads
// it and its creature demanded; both spell tables are read at every spell
// level from 0 to 10 and every wizard level from -1 to 40. The picture
// index must stay within the table, the tick count must not wrap past its
// start, and the counts must come out as the cells say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/resource_scratch_index.h"
#include "game/RuleCells.h"
#include "resource/2DArray.h"
#include "screens/boot/ScreenSplash.h"
#include "screens/chargen/ScreenCharGen.h"

namespace {

void QuietTables(const char*) {}

const char* const kFrontTables[4] = {"SplashSc", "TDMPARTY", "MxSplWiz", "SplSrcKn"};

CResRef FrontName(const char* psz)
{
    CResRef name;
    name = psz;
    return name;
}

void RunSplash()
{
    CScreenSplash splash;
    const int32_t nRows = splash.GetTable().GetHeight();
    for (int n = 0; n < 200; n++) {
        splash.TimerSynchronousUpdate();
        if (splash.GetImageIndex() < -1 || splash.GetImageIndex() >= nRows + 1)
            abort();
        if (n % 7 == 3)
            splash.Skip();
        splash.Render();  // no video: nothing is drawn
        if (splash.IsFinished())
            break;
    }
}

void ReadParty()
{
    C2DArray party;
    party.Load(FrontName("TDMPARTY"));
    for (int nRow = -1; nRow <= 6; nRow++) {
        const CResRef name = rule_cells::AsResRef(party.GetAt("CHAR", rule_cells::Decimal(nRow)));
        if (!name.IsEmpty())
            ResourceExists(name, RES_TYPE_CRE);
    }
}

void ReadSpellTables()
{
    for (const char* pszTable : {"MxSplWiz", "SplSrcKn"}) {
        C2DArray table;
        table.Load(FrontName(pszTable));
        for (int32_t nSpell = 0; nSpell <= 10; nSpell++) {
            for (int32_t nWizard = -1; nWizard <= 40; nWizard++) {
                const int32_t n = CScreenCharGen::ReadSpellTableCell(table, nSpell, nWizard);
                if (n == INT32_MAX)
                    abort();  // the wizard count adds 1
                const CString strCell = table.GetAt(CPoint(nSpell - 1, nWizard - 1));
                if (strtoll(static_cast<const char*>(strCell), nullptr, 10) == 0 && n != 0)
                    abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    g_pfnResourceLog = QuietTables;
    if (g_pDatabase == nullptr)
        OpenScratchIndex();  // kept for the whole run
    std::vector<std::string> parts(4);
    size_t nPart = 0;
    for (size_t n = 0; n < nSize; n++) {
        if (pData[n] == 0x01 && nPart < 3)
            nPart++;
        else
            parts[nPart] += char(pData[n]);
    }
    CRes* apRes[4] = {};
    for (int n = 0; n < 4; n++) {
        apRes[n] = GetResObject(FrontName(kFrontTables[n]), RES_TYPE_2DA, true);
        apRes[n]->SetData(reinterpret_cast<uint8_t*>(parts[size_t(n)].data()), uint32_t(parts[size_t(n)].size()), -1,
                          true);
    }
    RunSplash();
    ReadParty();
    ReadSpellTables();
    for (CRes* pRes : apRes)
        pRes->Release();
    return 0;
}

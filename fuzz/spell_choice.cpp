// Feeds arbitrary text as the four tables of the wizard screen's stored-
// spell selection: the exclusions "CONTINGX", the condition and target
// tables and a table named after a memorised spell. The input is split at
// its first three bytes 0x01. The offered list is rebuilt at every level
// (the table's spell memorised among others), the rows are walked as the
// selection fills its lists, and the spell buttons are paged at every
// position. Every entry must be backed by a ready copy, counts must add up
// and the pages must stay inside the eleven buttons.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/resource_scratch_index.h"
#include "game/GameRules.h"
#include "resource/2DArray.h"
#include "screens/spells/StoredSpellChoice.h"

namespace {

void Quiet(const char*) {}

const char* const kTableNames[4] = {"CONTINGX", "CONTCOND", "CONTTARG", "OSMAG05"};

CResRef Named(const char* psz)
{
    CResRef name;
    name = psz;
    return name;
}

void CheckRows(const C2DArray& table)
{
    int32_t nRows = 0, nLast = -1;
    stored_spell_choice::ForEachValidRow(
        [&](uint16_t nRow, int32_t& nName, int32_t& nDescription) {
            CGameRules::Scan(table.GetAt(CPoint(0, nRow)), nName);
            CGameRules::Scan(table.GetAt(CPoint(1, nRow)), nDescription);
            return nName != 0 && nDescription != 0;
        },
        [&](int32_t nRow, int32_t nName) {
            if (nName == -1 || nRow <= nLast)
                abort();
            nLast = nRow;
            nRows++;
        });
    if (nRows > UINT16_MAX)
        abort();
}

void CheckPages(int32_t nEntries)
{
    for (int32_t p = -1; p <= nEntries + 10; p++) {
        const stored_spell_choice::CChoicePage page = stored_spell_choice::PageChoices(nEntries, p);
        if (page.nFirst < 11 || page.nFirst > 12 || page.nLast < page.nFirst || page.nLast > 21 || page.nPosition < 0)
            abort();
        if (page.bNext && int64_t(nEntries) - page.nPosition <= int64_t(page.nLast - page.nFirst + 1))
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    g_pfnResourceLog = Quiet;
    if (g_pDatabase == nullptr)
        OpenScratchIndex();  // kept for the whole run: the same four objects every input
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
        apRes[n] = GetResObject(Named(kTableNames[n]), RES_TYPE_2DA, true);
        apRes[n]->SetData(reinterpret_cast<uint8_t*>(parts[size_t(n)].data()), uint32_t(parts[size_t(n)].size()), -1, true);
    }
    {
        C2DArray exclusions;
        exclusions.Load(Named("CONTINGX"));
        std::vector<CResRef> ready = {Named("OSMAG01"), Named("OSMAG05"), Named("OSMAG01"), Named("OSMAG05"),
                                      Named("osmag06")};
        CStoredSpellChoiceList list;
        for (int32_t nLevel = -1; nLevel <= 9; nLevel++) {
            stored_spell_choice::Rebuild(list, ready, nLevel, exclusions);
            for (const CStoredSpellChoice& entry : list) {
                if (entry.m_nCount == 0 || entry.m_spell.IsEmpty())
                    abort();
                bool bBacked = false;
                for (const CResRef& spell : ready)
                    bBacked = bBacked || stored_spell_choice::SameSpell(spell, entry.m_source);
                if (!bBacked)
                    abort();
            }
            CheckPages(int32_t(list.size()));
        }
        for (const char* pszTable : {"CONTCOND", "CONTTARG"}) {
            C2DArray table;
            table.Load(Named(pszTable));
            CheckRows(table);
        }
    }
    for (CRes* pRes : apRes)
        pRes->Release();
    return 0;
}

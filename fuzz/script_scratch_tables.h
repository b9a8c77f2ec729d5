#pragma once

// The scratch resource index holding the generated installation's script
// symbol tables in memory, for the script fuzz targets and benchmarks. Lines
// may be added to one table, for the symbols a target needs beyond them.

#include <string>

#include "app/install/script_tables.h"
#include "resource_scratch_index.h"

inline void OpenScriptTablesIndex(const std::string& strExtendedTable = "", const std::string& strExtraLines = "")
{
    OpenScratchIndex();
    for (const std::string& table : install_writer::ScriptTableNames()) {
        std::string text = install_writer::ScriptTableText(table);
        if (table == strExtendedTable)
            text += strExtraLines;
        CResRef resRef;
        resRef = table.c_str();
        GetResObject(resRef, RES_TYPE_IDS, true)->SetData(text.data(), uint32_t(text.size()), 0, true);
    }
}

#pragma once

// A throw-away resource index for the resource fuzz targets: a database with
// the tables resources and types, so that readers can create resource objects
// and look up types. No folders, archives or options.

#include <string>

#include "libsql/sql.h"
#include "resource/Res.h"
#include "resource/ResRef.h"
#include "resource/ResourceIndex.h"

inline void QuietDatabase(const char*, ...) {}

inline void OpenScratchIndex()
{
    g_pDatabase = sql_open(nullptr, 0);
    sql_setmessagecallback(g_pDatabase, QuietDatabase);
    sql_exec(g_pDatabase, "CREATE TABLE resources( id unique, name string, type integer, nID integer, "
                          "override_id integer, zip_id integer, pRes TEMP integer );"
                          "CREATE TABLE types( ext string, type integer );");
    std::string rows = "INSERT INTO types ROWS(";
    for (const CResTypeRow& row : g_aResTypes)
        rows += " '" + std::string(row.m_pszExt) + "', " + std::to_string(row.m_nType) + ",";
    rows.back() = ')';
    rows += ";";
    sql_exec(g_pDatabase, rows.c_str());
}

inline void CloseScratchIndex()
{
    FreeResObjects();
    sql_close(g_pDatabase);
    g_pDatabase = nullptr;
}

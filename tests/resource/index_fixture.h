#pragma once

// A fresh database, installation folder and home folder for tests of the
// resource index. The installation folder becomes the current folder.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "foundation/Folders.h"
#include "libsql/sql.h"
#include "resource/KeyFile.h"
#include "resource/ResourceIndex.h"
#include "resource/ZipArchive.h"
#include "resource_fixture.h"

// Starts a statement and steps to its first row; 0 when there is none.
template <typename... Args>
int32_t StartQuery(sql_database* db, const char* pszText, Args... args)
{
    sql_query(db, pszText, args...);
    return sql_query(db, nullptr);
}

class ResourceIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char szCwd[4096];
        ASSERT_NE(getcwd(szCwd, sizeof szCwd), nullptr);
        m_strOldCwd = szCwd;
        const char* pszDocs = getenv("XDG_DOCUMENTS_DIR");
        m_bHadDocs = pszDocs != nullptr;
        if (m_bHadDocs)
            m_strOldDocs = pszDocs;
        setenv("XDG_DOCUMENTS_DIR", (m_dir / "docs").c_str(), 1);
        std::filesystem::create_directories(m_dir / "install");
        ASSERT_EQ(chdir((m_dir / "install").c_str()), 0);
        g_pDatabase = sql_open(nullptr, 0);
        sql_setmessagecallback(g_pDatabase, &ResourceIndexTest::OnMessage);
        s_messages.clear();
        Exec("CREATE TABLE options( section string, name string, value string, override TEMP string );");
    }

    void TearDown() override
    {
        if (HasFailure())
            std::fprintf(stderr, "database messages:\n%s", s_messages.c_str());
        g_archiveFiles.RemoveAll();
        ResetBifArchives();
        sql_close(g_pDatabase);
        g_pDatabase = nullptr;
        g_pfnReleaseResource = nullptr;
        snprintf(g_szLanguage, sizeof g_szLanguage, "en_US");
        EXPECT_EQ(chdir(m_strOldCwd.c_str()), 0);
        if (m_bHadDocs)
            setenv("XDG_DOCUMENTS_DIR", m_strOldDocs.c_str(), 1);
        else
            unsetenv("XDG_DOCUMENTS_DIR");
    }

    static void OnMessage(const char* pszFormat, ...)
    {
        char szText[2048];
        va_list args;
        va_start(args, pszFormat);
        vsnprintf(szText, sizeof szText, pszFormat, args);
        va_end(args);
        s_messages += szText;
    }

    void Exec(const char* pszText) { EXPECT_NE(sql_exec(g_pDatabase, pszText), 0) << s_messages; }

    void SetOption(const char* pszSection, const char* pszName, const char* pszValue, const char* pszOverride = "")
    {
        for (int32_t n = StartQuery(g_pDatabase, "INSERT INTO options( section, name, value, override ) VALUES( $1, $2, $3, $4 );",
                                   pszSection, pszName, pszValue, pszOverride);
             n != 0; n = sql_query(g_pDatabase, nullptr)) {
        }
    }

    // Runs a statement with one integer argument to its end.
    static void Run(const char* pszText, int32_t nValue)
    {
        for (int32_t n = StartQuery(g_pDatabase, pszText, nValue); n != 0; n = sql_query(g_pDatabase, nullptr)) {
        }
    }

    std::string Install(const std::string& rel) const { return m_dir / ("install/" + rel); }
    std::string Home(const std::string& rel) const
    {
        return m_dir / ("docs/" + std::string(g_pszProgramTitle) + "/" + rel);
    }

    // Where a resource's bytes come from: "override N", "zip N / override M",
    // "key LOCATOR", or "none"; the last row of that name and type wins.
    std::string Source(const char* pszName, int32_t nType)
    {
        std::string result = "none";
        for (int32_t n = StartQuery(g_pDatabase, "SELECT override_id, zip_id, nID FROM resources SEARCH name $1 WHERE type = ?2;",
                                   pszName, nType);
             n != 0; n = sql_query(g_pDatabase, nullptr)) {
            int32_t nOverride = sql_columnasint(g_pDatabase, 0);
            int32_t nZip = sql_columnasint(g_pDatabase, 1);
            char sz[64];
            if (nOverride == -1 && nZip == -1)
                snprintf(sz, sizeof sz, "key %08x", unsigned(sql_columnasint(g_pDatabase, 2)));
            else if (nZip != -1)
                snprintf(sz, sizeof sz, "override %d zip", nOverride);
            else
                snprintf(sz, sizeof sz, "override %d", nOverride);
            result = sz;
        }
        return result;
    }

    // The bytes LocateFile finds for a path, or "(missing)".
    static std::string Contents(const char* pszPath)
    {
        CMappedFile file;
        if (!file.Open(pszPath))
            return "(missing)";
        return std::string(reinterpret_cast<const char*>(file.GetData()), size_t(file.GetSize()));
    }

    CTempFolder m_dir;
    static inline std::string s_messages;

private:
    std::string m_strOldCwd;
    std::string m_strOldDocs;
    bool m_bHadDocs = false;
};

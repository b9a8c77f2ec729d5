#pragma once

// A fresh database and home folder for the options' tests: the documents
// folder points into a temporary folder and the home folder is made there.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/Options.h"
#include "foundation/Folders.h"
#include "foundation/platform_fixture.h"
#include "libsql/sql.h"
#include "libsql/sql_fixture.h"
#include "resource/ResourceIndex.h"

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        m_dir.MakeFolder("docs/" + std::string(g_pszProgramTitle));
        sqltest::Messages().clear();
        OpenDatabase();
    }

    void TearDown() override
    {
        if (HasFailure()) {
            for (const std::string& strLine : sqltest::Messages())
                std::fprintf(stderr, "database: %s", strLine.c_str());
        }
        sql_close(g_pDatabase);
        g_pDatabase = nullptr;
        g_nOptionsChanged = 0;
    }

    // Closes the database and opens an empty one, as a new run of the program.
    void Restart()
    {
        sql_close(g_pDatabase);
        OpenDatabase();
    }

    void OpenDatabase()
    {
        g_pDatabase = sql_open(nullptr, 0);
        ASSERT_NE(g_pDatabase, nullptr);
        sql_setmessagecallback(g_pDatabase, sqltest::CaptureMessage);
        g_nOptionsChanged = 0;
    }

    std::string Home(const std::string& rel) const
    {
        return m_dir / ("docs/" + std::string(g_pszProgramTitle) + "/" + rel);
    }
    void WriteHome(const std::string& rel, const std::string& text) const
    {
        m_dir.WriteFile("docs/" + std::string(g_pszProgramTitle) + "/" + rel, text);
    }
    std::string SettingsText() const { return CTempFolder::ReadFile(Home(g_pszSettingsFile)); }

    std::string ReadText(const char* pszSection, const char* pszName, int32_t nSize = 64)
    {
        std::string buffer(size_t(nSize), 'x');
        return ReadOptionString(pszSection, pszName, "(default)", buffer.data(), nSize);
    }

    CTempFolder m_dir;
    CScopedEnv m_docs{"XDG_DOCUMENTS_DIR", (m_dir / "docs").c_str()};
};

// Its tests that end the program in a forked child: such suites run alone, outside the shards.
using OptionsDeathTest = OptionsTest;

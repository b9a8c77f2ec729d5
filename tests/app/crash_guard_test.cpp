// The crash guard, driven in child processes that really crash.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/CrashGuard.h"
#include "app/MessageBox.h"
#include "foundation/Folders.h"
#include "foundation/platform_fixture.h"

namespace {

int s_nMessageFd = -1;  // where the child's message-box hook writes

int RecordMessage(EMessageBoxKind, const char* pszCaption, const char* pszText, SDL_Window*)
{
    std::string strLine = std::string(pszCaption) + "|" + pszText + "\n";
    [[maybe_unused]] ssize_t n = write(s_nMessageFd, strLine.data(), strLine.size());
    return 1;
}

void FaultOnProtectedPage()
{
    void* pPage = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(pPage) = 1;
}

volatile int s_nNeverReached = -1;

// Recursion that no optimiser turns into a loop.
int Overflow(int nDepth)
{
    if (nDepth == s_nNeverReached)
        return 0;
    volatile char buffer[1024];
    buffer[0] = char(nDepth);
    return Overflow(nDepth + 1) + buffer[0];
}

void OverflowTheStack()
{
    [[maybe_unused]] int n = Overflow(0);
}

class CrashGuardTest : public ::testing::Test {
protected:
    std::string Home(const std::string& rel) const
    {
        return m_dir / ("docs/" + std::string(g_pszProgramTitle) + "/" + rel);
    }
    std::string Report(int nNumber) const
    {
        char szName[64];
        snprintf(szName, sizeof szName, "crash/dump.1.2.0000.%04d.dmp", nNumber);
        return Home(szName);
    }

    // Runs pfnCrash in a child with the guard installed; returns the signal
    // that ended the child (0 when it exited) and the message it showed.
    int CrashChild(void (*pfnCrash)(), std::string& strMessage)
    {
        std::string strMessages = m_dir / "messages.txt";
        pid_t pid = fork();
        if (pid == 0) {
            s_nMessageFd = open(strMessages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            SetMessageBoxHook(RecordMessage);
            if (!InstallCrashGuard())
                _exit(3);
            pfnCrash();
            _exit(4);
        }
        int nStatus = 0;
        EXPECT_EQ(waitpid(pid, &nStatus, 0), pid);
        strMessage = CTempFolder::ReadFile(strMessages);
        return WIFSIGNALED(nStatus) ? WTERMSIG(nStatus) : 0;
    }

    CTempFolder m_dir;
    CScopedEnv m_docs{"XDG_DOCUMENTS_DIR", (m_dir / "docs").c_str()};
    CScopedEnv m_display{"DISPLAY", ":99"};  // the hook stands in for the screen
};

TEST_F(CrashGuardTest, SegfaultWritesReportWithNextFreeNumber)
{
    std::string strMessage;
    ASSERT_EQ(CrashChild(FaultOnProtectedPage, strMessage), SIGSEGV);
    std::string strReport = CTempFolder::ReadFile(Report(0));
    EXPECT_NE(strReport.find("signal: 11 (SIGSEGV)"), std::string::npos) << strReport;
    EXPECT_NE(strReport.find("backtrace:\n"), std::string::npos) << strReport;
    EXPECT_EQ(strMessage.rfind("Error|There was an error. A crash report was saved to:\n\n" + Report(0) + "\n\n", 0),
              0u)
        << strMessage;

    ASSERT_EQ(CrashChild(FaultOnProtectedPage, strMessage), SIGSEGV);
    EXPECT_NE(CTempFolder::ReadFile(Report(1)).find("(SIGSEGV)"), std::string::npos);
    EXPECT_NE(strMessage.find(Report(1)), std::string::npos) << strMessage;
    EXPECT_FALSE(CTempFolder::Exists(Report(2)));
}

TEST_F(CrashGuardTest, EveryGuardedSignalIsReportedAndEndsTheProcess)
{
    struct {
        void (*m_pfnCrash)();
        int m_nSignal;
        const char* m_pszLine;
    } const cases[] = {
        {OverflowTheStack, SIGSEGV, "signal: 11 (SIGSEGV)"},
        {[] { abort(); }, SIGABRT, "signal: 6 (SIGABRT)"},
        {[] { raise(SIGBUS); }, SIGBUS, "signal: 7 (SIGBUS)"},
        {[] { raise(SIGILL); }, SIGILL, "signal: 4 (SIGILL)"},
        {[] { raise(SIGFPE); }, SIGFPE, "signal: 8 (SIGFPE)"},
    };
    int nNumber = 0;
    for (const auto& c : cases) {
        std::string strMessage;
        EXPECT_EQ(CrashChild(c.m_pfnCrash, strMessage), c.m_nSignal) << c.m_pszLine;
        EXPECT_NE(CTempFolder::ReadFile(Report(nNumber++)).find(c.m_pszLine), std::string::npos) << c.m_pszLine;
    }
}

TEST_F(CrashGuardTest, FailedReportShowsTheErrorCode)
{
    // A file where the crash folder should be: the report cannot be created.
    m_dir.WriteFile("docs/" + std::string(g_pszProgramTitle) + "/crash", "in the way");
    std::string strMessage;
    EXPECT_EQ(CrashChild(FaultOnProtectedPage, strMessage), SIGSEGV);
    EXPECT_EQ(strMessage, "Error|There was an error, no info was save.msg (code:0x14).\n");
}

TEST_F(CrashGuardTest, NoBoxWithoutADisplay)
{
    CScopedEnv noDisplay("DISPLAY", nullptr);
    CScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
    std::string strMessage;
    EXPECT_EQ(CrashChild(FaultOnProtectedPage, strMessage), SIGSEGV);
    EXPECT_EQ(strMessage, "");
    EXPECT_TRUE(CTempFolder::Exists(Report(0)));
}

}  // namespace

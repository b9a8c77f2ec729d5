// The program itself, started in a subprocess on the generated installation
// with SDL's offscreen video driver: it logs each start-up step, runs
// frames, keeps the "--set" values out of its settings file and ends
// cleanly on SIGINT.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/install/install_writer.h"
#include "foundation/platform_fixture.h"

namespace {

using namespace std::chrono_literals;

std::string ReadAll(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        ASSERT_TRUE(install_writer::WriteInstallation(m_dir / "install", OSTREL_GLSL_FOLDER));
        m_dir.MakeFolder("docs/Vessaria II");
    }

    void TearDown() override
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (HasFailure())
            fprintf(stderr, "program log:\n%s\n", Log().c_str());
    }

    // Starts the program in the installation, its log going to a file.
    void Start(std::vector<std::string> args)
    {
        args.insert(args.begin(), "ostrel");
        std::vector<char*> argv;
        for (std::string& str : args)
            argv.push_back(str.data());
        argv.push_back(nullptr);
        std::string strLog = m_dir / "log.txt";
        std::string strInstall = m_dir / "install";
        std::string strDocs = m_dir / "docs";
        std::string strSuppressions = m_dir / "lsan.supp";
        // The driver's blocks made at the first draws of a frame hang off
        // those it made for the window.
        m_dir.WriteFile("lsan.supp", "leak:CVidMode::CreateWindow\nleak:DrawFlush\n");
        m_pid = fork();
        ASSERT_GE(m_pid, 0);
        if (m_pid == 0) {
            int fd = open(strLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            if (chdir(strInstall.c_str()) != 0)
                _exit(126);
            setenv("XDG_DOCUMENTS_DIR", strDocs.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            // The slow unwinder below takes the unwinder's lock and allocates
            // inside it; once the JIT driver registers the code of a shader
            // it compiles during a frame, the next allocation waits on that
            // lock for ever. The driver without a JIT draws the same.
            setenv("GALLIUM_DRIVER", "softpipe", 1);
            // Mesa's EGL driver, unloaded with the last window at shutdown,
            // leaves what it allocated for the window behind.
            // (Its frames have no frame pointers: only the slow unwinder
            // reaches the frame that the suppression names.)
            setenv("LSAN_OPTIONS", ("suppressions=" + strSuppressions).c_str(), 1);
            const char* pszAsan = getenv("ASAN_OPTIONS");
            setenv("ASAN_OPTIONS", (std::string(pszAsan != nullptr ? pszAsan : "") + ":fast_unwind_on_malloc=0").c_str(), 1);
            execv(OSTREL_PROGRAM, argv.data());
            _exit(127);
        }
    }

    std::string Log() const { return ReadAll(m_dir / "log.txt"); }

    // Waits for a text in the log; false after the time limit or when the
    // program ended.
    bool WaitForLog(const char* pszText, std::chrono::seconds limit)
    {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (Log().find(pszText) != std::string::npos)
                return true;
            int nStatus = 0;
            if (waitpid(m_pid, &nStatus, WNOHANG) == m_pid) {
                m_pid = -1;
                return Log().find(pszText) != std::string::npos;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // Waits for the program's end; its exit status, -1 after the time limit.
    int WaitForExit(std::chrono::seconds limit)
    {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int nStatus = 0;
            if (waitpid(m_pid, &nStatus, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

    CTempFolder m_dir;
    pid_t m_pid = -1;
};

TEST_F(ProgramTest, StartsRunsFramesAndEndsOnSigint)
{
    auto start = std::chrono::steady_clock::now();
    Start({"--set", "Program Options", "Maximum Frame Rate", "45", "--set", "Window", "x", "77"});
    ASSERT_TRUE(WaitForLog("Start-up: running frames at 45 per second", 60s));
    // The first frame builds what the menu draws with and can take seconds on a
    // loaded machine: the count starts once it has been shown.
    ASSERT_TRUE(WaitForLog("Start: the main menu shows", 60s));
    std::this_thread::sleep_for(3s);
    ASSERT_EQ(kill(m_pid, SIGINT), 0);
    EXPECT_EQ(WaitForExit(30s), 0);
    double fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::string strLog = Log();
    size_t nAt = 0;
    for (const char* pszStep : {"reading the settings file", "creating the screens", "starting the script console",
                                "opening the window", "1 song in the song list", "late init", "theme VSRA",
                                "starting the engines", "running frames", "Start: the main menu shows",
                                "Shutdown after"}) {
        size_t nFound = strLog.find(pszStep, nAt);
        EXPECT_NE(nFound, std::string::npos) << pszStep;
        nAt = nFound != std::string::npos ? nFound : nAt;
    }
    // Frames ran between the start and the signal, at most 45 a second.
    unsigned nFrames = 0;
    size_t nShutdown = strLog.find("Shutdown after ");
    ASSERT_NE(nShutdown, std::string::npos);
    sscanf(strLog.c_str() + nShutdown, "Shutdown after %u frames", &nFrames);
    EXPECT_GT(nFrames, 1u);
    EXPECT_LE(nFrames, 45 * fSeconds + 2) << fSeconds << " s";
    // The theme's resources were all found and ran without an SQL error.
    EXPECT_EQ(strLog.find("no resource"), std::string::npos);
    EXPECT_EQ(strLog.find("no gui resource"), std::string::npos);
    EXPECT_EQ(strLog.find("): ["), std::string::npos);

    // Whatever the program wrote, the command-line values are not in it.
    std::string strSettings = ReadAll(m_dir / "docs/Vessaria II/Ostrel.ini");
    EXPECT_EQ(strSettings.find("'45'"), std::string::npos) << strSettings;
    EXPECT_EQ(strSettings.find("'77'"), std::string::npos) << strSettings;
}

}  // namespace

namespace {

TEST_F(ProgramTest, OutsideAnInstallationSaysWhatIsMissingAndFails)
{
    std::filesystem::remove(m_dir / "install/mesoth.key");
    Start({});
    EXPECT_EQ(WaitForExit(30s), 1);
    std::string strLog = Log();
    size_t nMissing = strLog.find("the key file \"mesoth.key\" is missing");
    EXPECT_NE(nMissing, std::string::npos);
    EXPECT_EQ(strLog.find("Start-up: reading the settings file"), std::string::npos);
    EXPECT_EQ(strLog.find("shader"), std::string::npos);
}

TEST_F(ProgramTest, EndsOnSigtermWithoutAnErrorLine)
{
    Start({});
    ASSERT_TRUE(WaitForLog("Start-up: running frames", 60s));
    ASSERT_EQ(kill(m_pid, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(30s), 0);
    std::string strLog = Log();
    EXPECT_NE(strLog.find("Shutdown after"), std::string::npos);
    EXPECT_EQ(strLog.find("AL lib: (EE)"), std::string::npos);
    EXPECT_EQ(strLog.find("ERROR"), std::string::npos);
}

TEST_F(ProgramTest, MissingThemeLeavesTheMenusEmptyAndStartUpGoesOn)
{
    Start({"--set", "Graphics", "Theme", "NOSUCH"});
    ASSERT_TRUE(WaitForLog("Start-up: running frames", 60s));
    ASSERT_EQ(kill(m_pid, SIGINT), 0);
    EXPECT_EQ(WaitForExit(30s), 0);
    std::string strLog = Log();
    EXPECT_NE(strLog.find("no resource NOSUCH of type 1027"), std::string::npos);
    EXPECT_NE(strLog.find("no gui resource NOSUCH"), std::string::npos);
    // The schema still ran: nothing reported an SQL error ("unit(line): [kind] text").
    EXPECT_EQ(strLog.find("): ["), std::string::npos);
}

}  // namespace

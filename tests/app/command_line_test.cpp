// The argument switches and the "+" switches of the command-line text.
#include <gtest/gtest.h>

#include <SDL.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/Mesoth.h"
#include "options_fixture.h"

namespace {

// Builds the application object from an argument list, the program name first.
class CArgs {
public:
    CArgs(std::initializer_list<const char*> args)
    {
        m_strings.push_back("ostrel");
        m_strings.insert(m_strings.end(), args.begin(), args.end());
        for (std::string& str : m_strings)
            m_pointers.push_back(str.data());
        m_pointers.push_back(nullptr);
    }
    int Count() const { return int(m_pointers.size()) - 1; }
    char** Vector() { return m_pointers.data(); }

private:
    std::vector<std::string> m_strings;
    std::vector<char*> m_pointers;
};

struct CSession {
    bool m_bHost;
    bool m_bJoin;
    const char* m_pszAddress;
    const char* m_pszPort;
    const char* m_pszName;
    const char* m_pszPassword;
    bool m_bNewGame;
    bool m_bLoadGame;
    const char* m_pszSessionName;
    bool m_bLocation;
    const char* m_pszLocation;
    bool m_bExpansion;
    int32_t m_nMaxPlayers;
    const char* m_pszLeftOver;  // the command-line text after the parse
};

constexpr CSession kDefault = {false, false, "", "", "", "", false, false, "", false, "", false, 6, ""};

struct CSwitchCase {
    const char* m_pszText;  // the command-line text
    CSession m_session;     // the fields after ParseCommandLine
};

void PrintTo(const CSwitchCase& c, std::ostream* pOut)
{
    *pOut << "'" << c.m_pszText << "'";
}

CSession With(CSession s, void (*pfnChange)(CSession&))
{
    pfnChange(s);
    return s;
}

class SwitchTest : public ::testing::TestWithParam<CSwitchCase> {};

TEST_P(SwitchTest, FillsTheSessionFields)
{
    const CSwitchCase& c = GetParam();
    CArgs args({});
    CMesoth app(args.Count(), args.Vector());
    app.SetCommandLine(c.m_pszText);
    app.ParseCommandLine();

    const CSession& s = c.m_session;
    EXPECT_EQ(app.IsHost(), s.m_bHost);
    EXPECT_EQ(app.IsJoin(), s.m_bJoin);
    EXPECT_STREQ(app.GetAddress(), s.m_pszAddress);
    EXPECT_STREQ(app.GetPort(), s.m_pszPort);
    EXPECT_STREQ(app.GetPlayerName(), s.m_pszName);
    EXPECT_STREQ(app.GetPassword(), s.m_pszPassword);
    EXPECT_EQ(app.IsNewGame(), s.m_bNewGame);
    EXPECT_EQ(app.IsLoadGame(), s.m_bLoadGame);
    EXPECT_STREQ(app.GetSessionName(), s.m_pszSessionName);
    EXPECT_EQ(app.HasLocation(), s.m_bLocation);
    EXPECT_STREQ(app.GetLocation(), s.m_pszLocation);
    EXPECT_EQ(app.IsExpansion(), s.m_bExpansion);
    EXPECT_EQ(app.GetMaxPlayers(), s.m_nMaxPlayers);
    EXPECT_STREQ(app.GetCommandLine(), s.m_pszLeftOver);
    EXPECT_EQ(app.GetStartFlag(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, SwitchTest,
    ::testing::Values(
        CSwitchCase{"", kDefault},
        CSwitchCase{"+connect \"server:4000\" +name Guest", With(kDefault, [](CSession& s) {
                        s.m_bJoin = true, s.m_pszAddress = "server", s.m_pszPort = "4000", s.m_pszName = "Guest";
                    })},
        CSwitchCase{"+connect lan-host", With(kDefault, [](CSession& s) {
                        s.m_bJoin = true, s.m_pszAddress = "lan-host";
                    })},
        // The first of +host and +connect wins; the other's value is still read.
        CSwitchCase{"+host 4000 +connect x:1", With(kDefault, [](CSession& s) {
                        s.m_bHost = true, s.m_pszPort = "4000";
                    })},
        CSwitchCase{"+connect x:1 +host 4000", With(kDefault, [](CSession& s) {
                        s.m_bJoin = true, s.m_pszAddress = "x", s.m_pszPort = "1";
                    })},
        CSwitchCase{"+hostname Game +host 4000", With(kDefault, [](CSession& s) {
                        s.m_bHost = true, s.m_pszPort = "4000";
                    })},
        CSwitchCase{"+host 4000 +hostname \"Long Game\" +password s3cret", With(kDefault, [](CSession& s) {
                        s.m_bHost = true, s.m_pszPort = "4000", s.m_pszSessionName = "Long Game",
                        s.m_pszPassword = "s3cret";
                    })},
        CSwitchCase{"+loadgame +newgame", With(kDefault, [](CSession& s) { s.m_bLoadGame = true; })},
        CSwitchCase{"+newgame +loadgame +qlx", With(kDefault, [](CSession& s) {
                        s.m_bNewGame = true, s.m_bExpansion = true;
                    })},
        CSwitchCase{"+maxplayers 9", kDefault},
        CSwitchCase{"+maxplayers 0", kDefault},
        CSwitchCase{"+maxplayers 4", With(kDefault, [](CSession& s) { s.m_nMaxPlayers = 4; })},
        CSwitchCase{"+maxplayers 1 +maxplayers -3", With(kDefault, [](CSession& s) { s.m_nMaxPlayers = 1; })},
        CSwitchCase{"+location   AR0602", With(kDefault, [](CSession& s) {
                        s.m_bLocation = true, s.m_pszLocation = "AR0602";
                    })},
        // Case matters in "+" switches; unknown words are kept, each after a blank.
        CSwitchCase{"+Host 4000  -x", With(kDefault, [](CSession& s) { s.m_pszLeftOver = " +Host 4000 -x"; })},
        // An unclosed quote takes the rest of the text and its switch does nothing.
        CSwitchCase{"+name \"Open +newgame", kDefault},
        CSwitchCase{"+name \"\" tail", With(kDefault, [](CSession& s) { s.m_pszLeftOver = " tail"; })},
        // A switch at the very end reads an empty value.
        CSwitchCase{"+name", kDefault}));

TEST(CommandLineTest, UnknownArgumentsReachTheSwitchParser)
{
    CArgs args({"+host", "4000", "--exitonerror", "+hostname", "Long Game", "+qlx", "stray"});
    CMesoth app(args.Count(), args.Vector());
    EXPECT_TRUE(app.IsExitOnError());
    EXPECT_STREQ(app.GetCommandLine(), "+host 4000 +hostname \"Long Game\" +qlx stray");

    app.ParseCommandLine();
    EXPECT_TRUE(app.IsHost());
    EXPECT_STREQ(app.GetPort(), "4000");
    EXPECT_STREQ(app.GetSessionName(), "Long Game");
    EXPECT_TRUE(app.IsExpansion());
    EXPECT_STREQ(app.GetCommandLine(), " stray");
}

TEST_F(OptionsTest, SetOnTheCommandLineBeatsTheSettingsFile)
{
    WriteHome(g_pszSettingsFile, "CREATE TABLE options ( section string, name string, value string );\n"
                                 "INSERT INTO options ROWS ( 'Graphics', 'Width', '1024' );\n");
    LoadOptions(g_pszSettingsFile);

    CArgs args({"--SET", "Graphics", "Width", "1600", "--Set", "Mouse", "Speed", "7"});
    CMesoth app(args.Count(), args.Vector());
    EXPECT_FALSE(app.IsExitOnError());
    EXPECT_STREQ(app.GetCommandLine(), "");
    EXPECT_EQ(ReadOptionInt("Graphics", "Width", 0), 1600);
    EXPECT_EQ(ReadOptionInt("Mouse", "Speed", 0), 7);

    // A later value write neither beats the override nor saves it.
    WriteOption("Graphics", "Width", "800", false);
    EXPECT_EQ(ReadOptionInt("Graphics", "Width", 0), 1600);
    SaveOptions();
    std::string strText = SettingsText();
    EXPECT_EQ(strText.find("1600"), std::string::npos) << strText;
    EXPECT_EQ(strText.find("'7'"), std::string::npos) << strText;
}

// Collects the lines of SDL's log for one scope.
class CLogCapture {
public:
    CLogCapture()
    {
        SDL_LogGetOutputFunction(&m_pfnOld, &m_pOld);
        SDL_LogSetOutputFunction(Capture, this);
    }
    ~CLogCapture() { SDL_LogSetOutputFunction(m_pfnOld, m_pOld); }
    const std::string& Text() const { return m_strText; }

private:
    static void Capture(void* pSelf, int, SDL_LogPriority, const char* pszMessage)
    {
        static_cast<CLogCapture*>(pSelf)->m_strText += std::string(pszMessage) + "\n";
    }

    SDL_LogOutputFunction m_pfnOld = nullptr;
    void* m_pOld = nullptr;
    std::string m_strText;
};

TEST_F(OptionsTest, ShortSetIsReportedAndReadsNothingPastTheArguments)
{
    LoadOptions(g_pszSettingsFile);
    for (int nFollowing = 0; nFollowing < 3; nFollowing++) {
        const char* words[] = {"Graphics", "Width", "1600"};
        CArgs full({"--exitonerror", "--set", words[0], words[1], words[2]});
        // The vector ends right after the words that follow "--set".
        char** ppArgs = full.Vector();
        int nArgs = 3 + nFollowing;
        char* pSaved = ppArgs[nArgs];
        ppArgs[nArgs] = nullptr;

        CLogCapture log;
        CMesoth app(nArgs, ppArgs);
        ppArgs[nArgs] = pSaved;
        EXPECT_TRUE(app.IsExitOnError());
        EXPECT_STREQ(app.GetCommandLine(), "");
        EXPECT_EQ(ReadOptionInt("Graphics", "Width", -1), -1);
        EXPECT_NE(log.Text().find("\"--set\" needs a section, a name and a value"), std::string::npos)
            << nFollowing << ": " << log.Text();
    }
}

}  // namespace

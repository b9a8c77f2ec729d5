// Start-up: main's first steps, the late init, the UI scale, the game's
// application object and its resource classes.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "app/Mesoth.h"
#include "app/MessageBox.h"
#include "app/OstrelMesoth.h"
#include "app/StartUp.h"
#include "app/install/install_writer.h"
#include "resource/TlkTable.h"
#include "sound/SoundMixer.h"
#include "libsql/sql.h"
#include "options_fixture.h"
#include "resource/GameResources.h"
#include "resource/ResMedia.h"
#include "sound/ResWave.h"
#include "video/DrawLayer.h"
#include "video/ResCell.h"
#include "video/ResFont.h"
#include "video/ResMediaVideo.h"
#include "video/ResPVR.h"
#include "video/ResWebm.h"
#include "video/TileSet.h"
#include "video/VidMode.h"

namespace {

// The message boxes shown while one object lives.
class CBoxCapture {
public:
    struct CBox {
        std::string m_strCaption;
        std::string m_strText;
        SDL_Window* m_pParent;
    };

    // Every box is answered with nAnswer (1 OK or Yes, 0 No).
    explicit CBoxCapture(int nAnswer = 1) : m_nAnswer(nAnswer)
    {
        s_pCurrent = this, m_pfnOld = SetMessageBoxHook(Capture);
    }
    ~CBoxCapture() { SetMessageBoxHook(m_pfnOld), s_pCurrent = nullptr; }
    const std::vector<CBox>& Boxes() const { return m_boxes; }

private:
    static int Capture(EMessageBoxKind, const char* pszCaption, const char* pszText, SDL_Window* pParent)
    {
        s_pCurrent->m_boxes.push_back({pszCaption, pszText, pParent});
        return s_pCurrent->m_nAnswer;
    }

    static inline CBoxCapture* s_pCurrent = nullptr;
    MessageBoxHook m_pfnOld = nullptr;
    std::vector<CBox> m_boxes;
    int m_nAnswer;
};

// An engine that records the calls the start-up makes on it.
class CLogEngine : public CEngine {
public:
    CLogEngine(std::vector<std::string>& log, const char* pszName) : m_log(log), m_pszName(pszName) {}
    void EngineInitialized() override { m_log.push_back(std::string(m_pszName) + " initialized"); }
    void EngineActivated() override { m_log.push_back(std::string(m_pszName) + " activated"); }
    void InvalidateScreen() override { m_log.push_back(std::string(m_pszName) + " invalidated"); }

private:
    std::vector<std::string>& m_log;
    const char* m_pszName;
};

// main's first steps with a settings file of the test's choosing.
class ProgramDatabaseTest : public OptionsTest {
protected:
    void OpenProgram()
    {
        sql_close(g_pDatabase);
        OpenProgramDatabase(g_pszSettingsFile);
        ASSERT_NE(g_pDatabase, nullptr);
    }
    CScopedEnv m_video{"SDL_VIDEODRIVER", "offscreen"};
};

TEST_F(ProgramDatabaseTest, BrokenSettingsFileShowsOneBoxAndStartUpGoesOn)
{
    WriteHome(g_pszSettingsFile, "CREATE TABLE options( section string, name string, value string );\n"
                                 "INSERT INTO options VALUES('Graphics', 'Width', '640');\n"
                                 "INSERT INTO options VALUES('Graphics' 'Height', '480');\n");
    CBoxCapture boxes;
    OpenProgram();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].m_strCaption, "Vessaria II");
    EXPECT_EQ(boxes.Boxes()[0].m_pParent, nullptr);  // no window exists yet
    // None of the file ran; the options table and the C functions exist.
    EXPECT_EQ(ReadOptionInt("Graphics", "Width", 1024), 1024);
    WriteOption("Graphics", "Width", "800", true);
    EXPECT_EQ(ReadOptionInt("Graphics", "Width", 1024), 800);
    EXPECT_EQ(sql_exec(g_pDatabase, "INSERT INTO cfunctions( name, cfunction ) VALUES( 'x', 0 );"), 1);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(ProgramDatabaseTest, SetLanguageWritesTheLanguageAndTheSubtitles)
{
    OpenProgram();
    COstrelMesoth app(0, nullptr);
    CBoxCapture boxes;
    sql_exec(g_pDatabase, "SELECT .COstrelMesoth_SetLanguage( 'de_DE unused 1' );");
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].m_strText;
    EXPECT_EQ(ReadText("Language", "Text"), "de_DE");
    EXPECT_EQ(ReadOptionInt("Program Options", "Display Subtitles", 0), 1);
}

// Every way out of the program closes the sound device and its context first;
// a device left open makes the sound library complain at exit.
enum class EWayOut { ShutDown, Quit, WindowClose, TermSignal };

// Matches an output without an error line of the sound library.
class CNoSoundError : public ::testing::MatcherInterface<const std::string&> {
public:
    bool MatchAndExplain(const std::string& strOut, ::testing::MatchResultListener*) const override
    {
        return strOut.find("AL lib: (EE)") == std::string::npos;
    }
    void DescribeTo(std::ostream* pOut) const override { *pOut << "has no \"AL lib: (EE)\" line"; }
};

class WayOutDeathTest : public ProgramDatabaseTest, public ::testing::WithParamInterface<EWayOut> {};

TEST_P(WayOutDeathTest, ClosesTheSoundDeviceAndEndsWithZero)
{
    CScopedEnv drivers("ALSOFT_DRIVERS", "null");
    EXPECT_EXIT(
        {
            OpenProgram();
            COstrelMesoth app(0, nullptr);
            app.GetSoundMixer()->Initialize(8, 21);
            if (!app.GetSoundMixer()->IsInitialized())
                _exit(3);
            CBoxCapture yes(1);
            SDL_Event quit = {};
            quit.type = SDL_QUIT;
            switch (GetParam()) {
            case EWayOut::ShutDown: app.ShutDown(-1, nullptr, nullptr);
            case EWayOut::Quit: app.Quit(-1, nullptr, nullptr);
            case EWayOut::WindowClose: SDL_PushEvent(&quit); break;
            case EWayOut::TermSignal: raise(SIGTERM); break;
            }
            app.PumpEvents();
            _exit(4);
        },
        ::testing::ExitedWithCode(0), ::testing::Matcher<const std::string&>(new CNoSoundError));
}

INSTANTIATE_TEST_SUITE_P(Ways, WayOutDeathTest,
                         ::testing::Values(EWayOut::ShutDown, EWayOut::Quit, EWayOut::WindowClose,
                                           EWayOut::TermSignal));

int PrintBox(EMessageBoxKind, const char*, const char* pszText, SDL_Window*)
{
    fprintf(stderr, "box: %s\n", pszText);
    return 1;
}

TEST_F(OptionsDeathTest, AFolderWithoutTheKeyFileIsNoInstallation)
{
    CScopedEnv env("OSTREL_INSTALL", nullptr);
    const std::string strFolder = m_dir.Path();
    EXPECT_EXIT(
        {
            SetMessageBoxHook(PrintBox);
            if (chdir(strFolder.c_str()) != 0)
                _exit(5);
            RequireInstallation();
            _exit(0);
        },
        ::testing::ExitedWithCode(1),
        "box: No installation here: the key file \"mesoth.key\" is missing in the installation folder "
        "/.* OSTREL_INSTALL is not set");
    m_dir.WriteFile("MESOTH.KEY", "");  // letter case does not matter
    EXPECT_EXIT(
        {
            if (chdir(strFolder.c_str()) != 0)
                _exit(5);
            RequireInstallation();
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(OptionsTest, TheGeneratedInstallationHoldsEveryTextTheProgramShows)
{
    ASSERT_TRUE(install_writer::WriteInstallation(m_dir / "install", ""));
    CTlkTable table;
    ASSERT_TRUE(table.Open(0, (m_dir / "install/dialog.tlk").c_str()));
    for (uint32_t nStrref : {10236u, 10245u, 10246u, 20186u, 20714u, 20715u, 20716u}) {
        CTlkString text;
        ASSERT_TRUE(table.Fetch(nStrref, text));
        EXPECT_FALSE(text.m_szText.IsEmpty()) << nStrref;
        EXPECT_EQ(std::string(text.m_szText).find("Invalid"), std::string::npos) << nStrref;
    }
}

TEST(StartUpTest, VersionString)
{
    CString str;
    GetVersionString(str);
    EXPECT_STREQ(str, "v1.2.0000");
}

// ---- Late init without a theme ----

struct CCapCase {
    const char* m_pszValue;  // "Maximum Frame Rate" as the settings hold it
    uint32_t m_nCap;         // the cap after the late init
};

class LateInitTest : public OptionsTest, public ::testing::WithParamInterface<CCapCase> {
protected:
    void TearDown() override
    {
        g_nFrameRateCap = 30;
        OptionsTest::TearDown();
    }
};

TEST_P(LateInitTest, EmptyThemeStillStartsTheEnginesAndTheCapIsRead)
{
    LoadOptions(g_pszSettingsFile);
    WriteOption("Graphics", "Theme", "", false);
    WriteOption("Program Options", "Maximum Frame Rate", GetParam().m_pszValue, false);
    CBoxCapture boxes;
    std::vector<std::string> log;
    CMesoth app(0, nullptr);
    CLogEngine boot(log, "boot"), other(log, "other");
    app.AddEngine(&boot);
    app.AddEngine(&other);
    app.SetStartEngine(&boot);

    EXPECT_EQ(app.LateInit(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"boot initialized", "other initialized", "boot activated"}));
    EXPECT_EQ(app.GetActiveEngine(), &boot);
    EXPECT_TRUE(app.IsLateInitDone());
    EXPECT_EQ(g_nFrameRateCap, GetParam().m_nCap);
    // No theme script ran, so nothing was reported.
    EXPECT_TRUE(boxes.Boxes().empty());
    // The double-click window does not follow the cap.
    EXPECT_EQ(app.GetDoubleClickWindow(), 16u);
}

INSTANTIATE_TEST_SUITE_P(Caps, LateInitTest,
                         ::testing::Values(CCapCase{"9", 30}, CCapCase{"10", 10}, CCapCase{"90", 90},
                                           CCapCase{"91", 30}, CCapCase{"-5", 30}));

TEST_F(OptionsDeathTest, NoStartEngineShutsDown)
{
    LoadOptions(g_pszSettingsFile);
    WriteOption("Graphics", "Theme", "", false);
    EXPECT_EXIT(
        {
            CMesoth app(0, nullptr);
            app.LateInit();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(OptionsDeathTest, QuitSavesTheProgramOptionsAndEnds)
{
    LoadOptions(g_pszSettingsFile);
    g_nFrameRateCap = 45;
    EXPECT_EXIT(
        {
            COstrelMesoth app(0, nullptr);
            app.Init();  // the game object, whose options are written too
            app.Quit(-1, nullptr, nullptr);
        },
        ::testing::ExitedWithCode(0), "");
    g_nFrameRateCap = 30;
    std::string strText = SettingsText();
    EXPECT_NE(strText.find("'Maximum Frame Rate',\t'45'"), std::string::npos) << strText;
    EXPECT_NE(strText.find("'3D Acceleration',\t'1'"), std::string::npos) << strText;
    EXPECT_NE(strText.find("'Path Search Nodes',\t'32000'"), std::string::npos) << strText;
    EXPECT_NE(strText.find("'Backwards Compatible 3d',\t'0'"), std::string::npos) << strText;
    // Every program option is written, in this order (the settings were empty before).
    const char* keys[] = {"Font Name",          "Double Byte Character Support", "Drop Capitals",
                          "3D Acceleration",    "Maximum Frame Rate",            "Path Search Nodes",
                          "Tooltips",           "Translucent Shadows",           "Sprite Mirror",
                          "Gamma Correction",   "Brightness Correction",         "Backwards Compatible 3d",
                          "Volume Movie",       "Volume Music",                  "Volume Voices",
                          "Volume Ambients",    "Volume SFX"};
    size_t nAt = 0;
    for (const char* pszKey : keys) {
        size_t nFound = strText.find("'Program Options',\t'" + std::string(pszKey) + "'");
        ASSERT_NE(nFound, std::string::npos) << pszKey << "\n" << strText;
        EXPECT_GT(nFound, nAt) << pszKey << " out of order\n" << strText;
        nAt = nFound;
    }
}

// ---- UI scale ----

struct CScaleCase {
    int32_t m_nWidth, m_nHeight;              // asked for
    const char* m_pszScaleUI;                 // "Graphics" "Scale UI"
    int32_t m_nWindowWidth, m_nWindowHeight;  // the video object's window size after
    int32_t m_nUIWidth, m_nUIHeight;          // the UI size after
};

void PrintTo(const CScaleCase& c, std::ostream* pOut)
{
    *pOut << c.m_nWidth << "x" << c.m_nHeight << " scale " << c.m_pszScaleUI;
}

class UIScaleTest : public OptionsTest, public ::testing::WithParamInterface<CScaleCase> {
protected:
    void TearDown() override
    {
        g_draw.nUIWidth = 1024, g_draw.nUIHeight = 768;
        OptionsTest::TearDown();
    }
};

TEST_P(UIScaleTest, WindowAndUISize)
{
    const CScaleCase& c = GetParam();
    LoadOptions(g_pszSettingsFile);
    WriteOption("Graphics", "Scale UI", c.m_pszScaleUI, false);
    std::vector<std::string> log;
    CLogEngine engine(log, "screen");
    CMesoth app(0, nullptr);
    auto* pVidMode = new CVidMode;
    app.SetVideoMode(pVidMode);  // the application owns it from here

    g_draw.nUIWidth = 1;
    app.ApplyUIScale(c.m_nWidth, c.m_nHeight);  // no engine active: nothing happens
    EXPECT_EQ(g_draw.nUIWidth, 1);

    app.SelectEngine(&engine);
    log.clear();
    app.ApplyUIScale(c.m_nWidth, c.m_nHeight);
    EXPECT_EQ(pVidMode->m_nWindowWidth, c.m_nWindowWidth);
    EXPECT_EQ(pVidMode->m_nWindowHeight, c.m_nWindowHeight);
    EXPECT_EQ(g_draw.nUIWidth, c.m_nUIWidth);
    EXPECT_EQ(g_draw.nUIHeight, c.m_nUIHeight);
    EXPECT_EQ(log, std::vector<std::string>{"screen invalidated"});
}

INSTANTIATE_TEST_SUITE_P(Sizes, UIScaleTest,
                         ::testing::Values(CScaleCase{1920, 1080, "1", 1920, 1080, 1365, 768},
                                           CScaleCase{1920, 1080, "0", 1920, 1080, 1920, 1080},
                                           CScaleCase{1280, 720, "0", 1280, 720, 1365, 768},
                                           CScaleCase{1024, 1024, "1", 1280, 1024, 1280, 1024},
                                           CScaleCase{1600, 600, "1", 1560, 600, 1996, 768},
                                           CScaleCase{1024, 768, "1", 1024, 768, 1024, 768}));

// ---- The game's application ----

TEST_F(ProgramDatabaseTest, ResourceClassesByType)
{
    OpenProgram();
    COstrelMesoth app(0, nullptr);
    struct CTypeCase {
        int32_t m_nType;
        bool (*m_pfnIs)(CRes*);
    };
    auto isPlain = [](CRes* p) { return typeid(*p) == typeid(CRes); };
    auto isText = [](CRes* p) { return typeid(*p) == typeid(CResText); };
    const CTypeCase cases[] = {
        {RES_TYPE_2DA, isText},
        {RES_TYPE_SQL, isText},
        {RES_TYPE_GUI, isText},
        {RES_TYPE_IDS, isText},
        {RES_TYPE_GLSL, isText},
        {RES_TYPE_VVC, [](CRes* p) { return dynamic_cast<CResWFX*>(p) != nullptr; }},
        {RES_TYPE_WFX, [](CRes* p) { return dynamic_cast<CResWFX*>(p) != nullptr; }},
        {RES_TYPE_WAV, [](CRes* p) { return dynamic_cast<CResWave*>(p) != nullptr; }},
        {RES_TYPE_BAM, [](CRes* p) { return dynamic_cast<CResCell*>(p) != nullptr; }},
        {RES_TYPE_PVRZ, [](CRes* p) { return dynamic_cast<CResPVR*>(p) != nullptr; }},
        {RES_TYPE_CRE, [](CRes* p) { return dynamic_cast<CResCRE*>(p) != nullptr; }},
        {RES_TYPE_CHU, [](CRes* p) { return dynamic_cast<CResCHU*>(p) != nullptr; }},
        {RES_TYPE_TIS, [](CRes* p) { return dynamic_cast<CResTileSet*>(p) != nullptr; }},
        {RES_TYPE_MOS, [](CRes* p) { return dynamic_cast<CResMosaic*>(p) != nullptr; }},
        {RES_TYPE_BMP, [](CRes* p) { return dynamic_cast<CResBitmap*>(p) != nullptr; }},
        {RES_TYPE_FNT, [](CRes* p) { return dynamic_cast<CResFont*>(p) != nullptr; }},
        {RES_TYPE_WBM, [](CRes* p) { return dynamic_cast<CResWebm*>(p) != nullptr; }},
        {1025, isPlain},
        {1030, isPlain},
        {2, isPlain},
    };
    for (const CTypeCase& c : cases) {
        std::unique_ptr<CRes> pRes(app.AllocResObject(c.m_nType));
        ASSERT_NE(pRes, nullptr) << c.m_nType;
        EXPECT_TRUE(c.m_pfnIs(pRes.get())) << c.m_nType;
    }
}

TEST_F(ProgramDatabaseTest, QuitIsAskedThroughTheMessageBoxHook)
{
    OpenProgram();
    COstrelMesoth app(0, nullptr);
    for (int nAnswer : {0, 1}) {
        CBoxCapture boxes(nAnswer);
        EXPECT_EQ(app.ConfirmQuit(), nAnswer == 1);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].m_strCaption, "Vessaria II");
    }
}

TEST_F(ProgramDatabaseTest, ConstructionReadsTheProgramOptions)
{
    WriteHome(g_pszSettingsFile, "CREATE TABLE options( section string, name string, value string );\n"
                                 "INSERT INTO options ROWS( 'Program Options', 'Font Name', 'Serif',\n"
                                 " 'Program Options', 'Screen Position X', '40',\n"
                                 " 'GameSpy', 'Enabled', '0', 'GameSpy', 'Port', '6500',\n"
                                 " 'Multiplayer', 'Port', '4000' );\n");
    OpenProgram();
    COstrelMesoth app(0, nullptr);
    EXPECT_EQ(g_pOstrelMesoth, &app);
    EXPECT_STREQ(app.GetFontName(), "Serif");
    EXPECT_FALSE(app.IsDropCapitals());  // a font name turns drop capitals off
    EXPECT_EQ(app.GetScreenPosition().x, 40);
    EXPECT_EQ(app.GetScreenPosition().y, 200);
    EXPECT_EQ(app.GetGameSpyPort(), 0);  // disabled
    EXPECT_EQ(app.GetMultiplayerPort(), 4000);
    EXPECT_EQ(app.GetLastSoundChannel(), 21);
    CString str;
    app.GetScreenShotPrefix(str);
    EXPECT_STREQ(str, "Ostrl");
    app.GetServiceValue(str);
    EXPECT_EQ(str.GetLength(), 6);
}

}  // namespace

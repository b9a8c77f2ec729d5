// The UI manager: capture kinds, the tooltip timer and the interface movie
// with its subtitles.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <AL/al.h>

#include "app/Options.h"
#include "resource/Res.h"
#include "sound/SoundDevice.h"
#include "ui/GameCursor.h"
#include "ui/Menu.h"
#include "ui_fixture.h"
#include "video/ResWebm.h"

using uitest::CRecordingControl;

namespace {

using Log = std::vector<std::string>;

struct CaptureCase {
    const char* pszName;
    uint8_t nKind;
    Log down;     // a left button-down elsewhere (inside the panel's other control)
    Log up;       // left button-up
    Log dblclk;   // a double click on the other control
    Log rdown;    // right button-down on the other control
    Log rup;      // right button-up
    bool bKeyTaken;
};

void PrintTo(const CaptureCase& c, std::ostream* pOut) { *pOut << c.pszName; }

class ManagerCaptureKind : public UITest, public ::testing::WithParamInterface<CaptureCase> {};

}  // namespace

// The captured control c30 and another control c31 on panel 1 at (100, 50):
// what each pointer and key event reaches, and when the capture ends.
TEST_P(ManagerCaptureKind, EventsReachTheCaptureByKind)
{
    const CaptureCase& c = GetParam();
    CUIManager& manager = Load();
    CUIPanel* pPanel = manager.GetPanel(1);
    pPanel->SetPosition(CPoint(100, 50));
    auto* pCaptured = new CRecordingControl(pPanel, 30, CRect(0, 0, 10, 10), m_log);
    pPanel->AddControl(pCaptured);
    pPanel->AddControl(new CRecordingControl(pPanel, 31, CRect(50, 50, 60, 60), m_log));
    manager.SetCapture(pCaptured, c.nKind);
    EXPECT_EQ(Take(), Log{"c30 get"});

    manager.OnLButtonDown(155, 105);
    EXPECT_EQ(Take(), c.down);
    manager.OnLButtonDblClk(155, 105);
    EXPECT_EQ(Take(), c.dblclk);
    manager.OnRButtonDown(155, 105);
    EXPECT_EQ(Take(), c.rdown);
    EXPECT_EQ(manager.OnKeyDown(13), c.bKeyTaken);
    EXPECT_EQ(Take(), c.bKeyTaken ? Log{"c30 key 13"} : Log{});
    manager.OnRButtonUp(101, 51);
    EXPECT_EQ(Take(), c.rup);
    manager.OnLButtonUp(101, 51);
    EXPECT_EQ(Take(), c.up);
    EXPECT_EQ(manager.GetCapture() == nullptr, c.nKind != CUIManager::kCaptureKeyboard);

    // Another capture tells the keyboard control it lost it.
    if (manager.GetCapture() != nullptr) {
        manager.SetCapture(pPanel->GetControl(31), CUIManager::kCaptureLeft);
        EXPECT_EQ(Take(), (Log{"c30 lose", "c31 get"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ManagerCaptureKind,
    ::testing::Values(
        CaptureCase{"Left", CUIManager::kCaptureLeft, {"c30 down 55,55", "c31 down 55,55"}, {"c30 up 1,1", "c30 lose"},
                    {}, {}, {}, false},
        CaptureCase{"Right", CUIManager::kCaptureRight, {"c30 down 55,55", "c31 down 55,55"}, {}, {}, {},
                    {"c30 rup 1,1", "c30 lose"}, false},
        CaptureCase{"Keyboard", CUIManager::kCaptureKeyboard, {"c30 down 55,55", "c31 down 55,55"}, {},
                    {"c31 dblclk 55,55"}, {"c30 rdown 55,55", "c31 rdown 55,55"}, {}, true}),
    [](const auto& info) { return std::string(info.param.pszName); });

// With the delay at 0x7FFFFFFF nothing shows until the manager is armed;
// with a delay, the timer must reach it; every move restarts the wait.
TEST_F(UITest, ManagerTooltipTimerDelayAndArming)
{
    CUIManager& manager = Load();
    CUIPanel* pPanel = manager.GetPanel(1);
    pPanel->SetPosition(CPoint(100, 50));
    auto* pControl = new CRecordingControl(pPanel, 30, CRect(10, 10, 20, 20), m_log);
    pControl->SetToolTipStrref(11359);
    pPanel->AddControl(pControl);
    Pointer(115, 65);

    m_pGame->GetOptions().m_toolTips = CUIControlBase::kToolTipsOff;
    for (int i = 0; i < 20; ++i)
        manager.TimerUpdate();
    EXPECT_TRUE(Take().empty());
    manager.ArmToolTip();
    manager.TimerUpdate();
    EXPECT_EQ(Take(), Log{"c30 tooltip"});
    EXPECT_EQ(m_pApp->GetCursor()->GetToolTipOwner(), pControl);
    EXPECT_EQ(m_pGame->GetPointerState(), CUIManager::kPointerToolTip);

    // A move releases the owner and puts the pointer state back.
    m_screen.OnMouseMove(115, 65);
    EXPECT_EQ(m_pApp->GetCursor()->GetToolTipOwner(), nullptr);
    EXPECT_EQ(m_pGame->GetPointerState(), CUIManager::kPointerDefault);
    EXPECT_FALSE(pControl->IsToolTipShown());
    EXPECT_FALSE(manager.IsToolTipArmed());

    m_pGame->GetOptions().m_toolTips = 3;
    for (int i = 0; i < 3; ++i)
        manager.TimerUpdate();
    EXPECT_TRUE(Take().empty()) << "ticks 0, 1, 2 are below the delay";
    manager.TimerUpdate();
    EXPECT_EQ(Take(), Log{"c30 tooltip"});
    // Shown already while the tooltip pointer is current: not again.
    m_pApp->GetCursor()->SetCursor(CUIControlBase::kToolTipPointer, false, -1);
    manager.TimerUpdate();
    EXPECT_TRUE(Take().empty());
    pControl->ResetToolTip();
    manager.TimerUpdate();
    EXPECT_EQ(Take(), Log{"c30 tooltip"});
}

// A pressed control's tooltip waits until the pointer rests on another
// control; with "Fake Touch UI" on no tooltip shows at all.
TEST_F(UITest, ManagerTooltipTimerSuppressionAndTouch)
{
    CUIManager& manager = Load();
    CUIPanel* pPanel = manager.GetPanel(1);
    pPanel->SetPosition(CPoint(100, 50));
    auto* pPressed = new CRecordingControl(pPanel, 30, CRect(10, 10, 20, 20), m_log);
    pPanel->AddControl(pPressed);
    pPanel->AddControl(new CRecordingControl(pPanel, 31, CRect(40, 40, 50, 50), m_log));
    m_pGame->GetOptions().m_toolTips = 2;
    Pointer(115, 65);

    manager.SuppressToolTip(0, 30);
    for (int i = 0; i < 5; ++i)
        manager.TimerUpdate();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(manager.GetToolTipTimer(), 0);
    Pointer(145, 95);
    for (int i = 0; i < 3; ++i)
        manager.TimerUpdate();
    EXPECT_EQ(Take(), Log{"c31 tooltip"});
    EXPECT_TRUE(manager.GetToolTipWait());
    EXPECT_EQ(manager.GetSuppressedControl(), -1);

    manager.ClearToolTip();
    WriteOption("Program Options", "Fake Touch UI", "1", false);
    for (int i = 0; i < 5; ++i)
        manager.TimerUpdate();
    EXPECT_TRUE(Take().empty());
    WriteOption("Program Options", "Fake Touch UI", "0", false);
}

namespace {

std::string Fixture(const std::string& path)
{
    std::ifstream file(std::string(OSTREL_SOURCE_DIR) + "/tests/" + path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A movie current on the manager: a loopback OpenAL device for its sound.
class InterfaceMovieSubtitle : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        ASSERT_TRUE(soundUseLoopback(2, 22050));
        m_device = soundOpenDevice(nullptr);
        ASSERT_TRUE(m_device);
        m_context = soundCreateContext(m_device.get());
        alcMakeContextCurrent(m_context.get());
    }
    void WriteExtraFiles() override
    {
        WriteOverride("GTSOLID.wbm", Fixture("resource/data/webm/solid.webm"));
        WriteOverride("GTSOUND.wbm", Fixture("ui/data/sound_only.webm"));
    }
    void TearDown() override
    {
        Manager().SetMovie(nullptr);
        alcMakeContextCurrent(nullptr);
        m_context.reset();
        m_device.reset();
        soundSetDeviceOpenHook(nullptr);
        UITest::TearDown();
    }
    // A movie of the installation.
    static CResWebm* Movie(const char* pszName)
    {
        CResHelper<RES_TYPE_WBM> movie;
        CResRef name;
        name = pszName;
        movie.SetResRef(name);
        return dynamic_cast<CResWebm*>(movie.m_pRes);
    }
    uint32_t Pixel(int32_t x, int32_t y) { return glctx::ReadBack(x, y, 1, 1)[0] & 0xFFFFFF; }

    CAlcDevicePtr m_device;
    CAlcContextPtr m_context;
};

}  // namespace

// The movie and its subtitle box appear only while a menu is current; the
// box darkens the top of the movie's rectangle.
TEST_F(InterfaceMovieSubtitle, SubtitlesOnlyWithACurrentMenu)
{
    CUIManager& manager = Load(256, 256);
    manager.GetPanel(0)->SetActive(false);
    manager.GetPanel(0)->SetInactiveRender(false);
    manager.GetPanel(1)->SetActive(false);
    manager.GetPanel(1)->SetInactiveRender(false);
    CResWebm* pMovie = Movie("GTSOLID");
    ASSERT_NE(pMovie, nullptr);
    manager.SetMovie(pMovie);
    ASSERT_EQ(manager.GetMovie(), pMovie);
    pMovie->SetRect(0, 0, 64, 48 * 3);
    manager.TimerUpdate();
    EXPECT_EQ(manager.GetMovieFrame(), 1u);
    sql_exec(g_pDatabase, "CREATE TABLE MOVIES( movie string, start_frame integer, end_frame integer, "
                          "strref integer, halign integer, valign integer );");
    sql_execf(g_pDatabase, "INSERT INTO MOVIES( movie, start_frame, end_frame, strref, halign, valign ) "
                           "VALUES( '%s', 0, 9, 11359, 0, 0 );", pMovie->GetName());

    DrawClear();
    manager.Render();
    DrawFlush();
    EXPECT_EQ(Pixel(30, 100), 0u) << "no current menu: no movie";
    const CMenuDrawCall* pCalls = nullptr;
    EXPECT_EQ(MenuGetDrawCalls(&pCalls), 0);

    sql_exec(g_pDatabase, "INSERT INTO menus( id, name, panel, state ) VALUES( 44, 'SUBTITLE', -1, -1 ); "
                          "DEFINE menu AS 44;");
    DrawClear();
    manager.Render();
    DrawFlush();
    ASSERT_EQ(MenuGetDrawCalls(&pCalls), 1);
    EXPECT_EQ(pCalls[0].m_nMenu, 44);
    EXPECT_EQ(pCalls[0].m_nWidth, 256);
    // The movie stretched over 64 x 144; the box covers its top 32 rows at
    // least (no font: the text takes no height).
    const uint32_t nBelow = Pixel(30, 120), nBox = Pixel(30, 10);
    EXPECT_GT(nBelow & 0xFF, 150u) << std::hex << nBelow;
    EXPECT_LT(nBox & 0xFF, (nBelow & 0xFF) * 3 / 4) << std::hex << nBox;
}

// A menu's movie area shows the active screen's interface movie stretched
// into it; the movie keeps its own rectangle for the manager's drawing.
TEST_F(InterfaceMovieSubtitle, MenuPictureDrawMovieFillsItsArea)
{
    CUIManager& manager = Load(256, 256);
    CResWebm* pMovie = Movie("GTSOLID");
    ASSERT_NE(pMovie, nullptr);
    manager.SetMovie(pMovie);
    pMovie->SetRect(0, 0, 10, 10);
    manager.TimerUpdate();
    m_pApp->SelectEngine(&m_screen);
    MenuLoadScript(g_pDatabase, "menu { wind { \"SELECT 100 AS x, 50 AS y, 60 AS w, 40 AS h;\" movi { \"SELECT 1;\" } } }");
    int32_t nMenu = -1;
    sql_query(g_pDatabase, "SELECT id FROM controls SEARCH parent -1;");
    while (sql_query(g_pDatabase, nullptr) != 0)
        nMenu = sql_columnasint(g_pDatabase, 0);
    DrawClear();
    MenuDraw(g_pDatabase, nMenu, 0, 0, 256, 256);
    DrawFlush();
    EXPECT_GT(Pixel(130, 70) & 0xFF, 150u);
    EXPECT_EQ(Pixel(90, 70), 0u);
    EXPECT_EQ(Pixel(130, 95), 0u);
    EXPECT_EQ(Pixel(5, 5), 0u);
    EXPECT_EQ(pMovie->GetRect(), CRect(0, 0, 10, 10));
}

// A looping movie without video frames never decodes a frame: each tick
// pumps a few packets and returns, and the movie stays current.
TEST_F(InterfaceMovieSubtitle, LoopingMovieWithoutVideoFramesReturns)
{
    CUIManager& manager = Load();
    CResWebm* pMovie = Movie("GTSOUND");
    ASSERT_NE(pMovie, nullptr);
    pMovie->SetLooping(1);
    manager.SetMovie(pMovie);
    ASSERT_EQ(manager.GetMovie(), pMovie);
    for (int i = 0; i < 200; ++i)
        manager.TimerUpdate();
    EXPECT_EQ(manager.GetMovie(), pMovie);
    EXPECT_EQ(manager.GetMovieFrame(), 0u);
    EXPECT_GT(pMovie->GetSoundBytes(), 0u);

    // Without looping it ends and is let go.
    pMovie->SetLooping(0);
    for (int i = 0; i < 200 && manager.GetMovie() != nullptr; ++i)
        manager.TimerUpdate();
    EXPECT_EQ(manager.GetMovie(), nullptr);
}

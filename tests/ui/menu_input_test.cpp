// The menus' input walk through real SDL events pumped to a screen whose UI
// manager has a current menu: presses, releases and drags on buttons and
// pans, keys on buttons and edit fields, key capture for the key-binding
// menu, the menu functions, and panel controls named by OLD rows.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/install/install_writer.h"
#include "control_files.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "screens/connection/ScreenConnection.h"
#include "sound/SoundDevice.h"
#include "ui/GameCursor.h"
#include "ui/Menu.h"
#include "ui/MenuInput.h"
#include "ui/MenuLayout.h"
#include "ui/UIControlButton.h"
#include "ui_fixture.h"
#include "video/ResWebm.h"


namespace menu_input_test {

constexpr uint32_t kGreen = 0x00FF00;      // fills as layer colour words
constexpr int32_t kFillGreen = -16711936;  // 0xFF00FF00 as a row's integer

std::string Fill() { return "fill { \"SELECT " + std::to_string(kFillGreen) + ";\" }"; }
std::string Note(const std::string& what) { return "\"INSERT INTO log VALUES( '" + what + "' );\""; }

SDL_Event Key(uint32_t nType, int32_t nKey)
{
    SDL_Event event{};
    event.type = nType;
    event.key.state = nType == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = nKey;
    return event;
}

SDL_Event Text(const char* pszText)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    snprintf(event.text.text, sizeof event.text.text, "%s", pszText);
    return event;
}

// A motion with the left button held.
SDL_Event DragAt(int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    SDL_Event event = sdl_events::Motion(x, y);
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return event;
}

SDL_Event DownAt(int32_t x, int32_t y) { return sdl_events::Button(SDL_MOUSEBUTTONDOWN, x, y); }
SDL_Event UpAt(int32_t x, int32_t y) { return sdl_events::Button(SDL_MOUSEBUTTONUP, x, y); }


class MenuInputTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        m_window.emplace();
        sql_exec(g_pDatabase, install_writer::kSchema);
        sql_exec(g_pDatabase, install_writer::kThemeSql);
        sql_exec(g_pDatabase, "CREATE TABLE log( v string );");
        Load(256, 256);
        m_pApp->SelectEngine(&m_screen);
        m_off = Manager().GetPanelOffset();
    }
    // Events at menu positions: the current menu lies at the manager's offset.
    SDL_Event Down(int32_t x, int32_t y) const { return DownAt(x + m_off.x, y + m_off.y); }
    SDL_Event Up(int32_t x, int32_t y) const { return UpAt(x + m_off.x, y + m_off.y); }
    SDL_Event Drag(int32_t x, int32_t y, int32_t dx, int32_t dy) const
    {
        return DragAt(x + m_off.x, y + m_off.y, dx, dy);
    }
    void TearDown() override
    {
        sql_exec(g_pDatabase, "DELETE FROM touches;");
        m_window.reset();
        MenuFreeDrawState();
        UITest::TearDown();
    }

    // Compiles a script whose last top-level block becomes the current menu.
    int32_t Show(const std::string& script)
    {
        MenuLoadScript(g_pDatabase, script.c_str());
        const std::vector<std::string> menus = Rows("SELECT id FROM controls SEARCH parent -1;");
        const int32_t nMenu = menus.empty() ? -1 : std::stoi(menus.back());
        sql_query(g_pDatabase, "global('currentmenu', ?1);", nMenu);
        while (sql_query(g_pDatabase, nullptr) != 0) {
        }
        EXPECT_EQ(MenuGetCurrent(g_pDatabase), nMenu);
        return nMenu;
    }
    std::vector<uint32_t> Draw(int32_t nMenu)
    {
        DrawClear();
        MenuDraw(g_pDatabase, nMenu, m_off.x, m_off.y, 256, 256);
        DrawFlush();
        return glctx::ReadBack(0, 0, 256, 256);
    }
    std::vector<std::string> Rows(const char* pszQuery)
    {
        std::vector<std::string> rows;
        sql_query(g_pDatabase, pszQuery);
        while (sql_query(g_pDatabase, nullptr) != 0) {
            std::string row;
            for (int32_t c = 0; c < sql_columncount(g_pDatabase); c++)
                row += (c > 0 ? "|" : "") + std::string(sql_columnastext(g_pDatabase, c));
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<std::string> Log()
    {
        std::vector<std::string> rows = Rows("SELECT v FROM log;");
        sql_exec(g_pDatabase, "DELETE FROM log;");
        return rows;
    }
    // Offers one event to the current menu as the manager does; true when
    // a menu took it.
    bool Offer(SDL_Event event) { return Manager().OnEvent(&event); }
    void ExpectNoMessages()
    {
        const std::vector<std::string> messages = sqltest::Messages();
        EXPECT_TRUE(messages.empty()) << messages.front();
    }

    std::optional<uitest::CScopedWindow> m_window;  // window and UI both 256: no scaling
    CPoint m_off;                                   // where the current menu lies
};

class MenuPointerInput : public MenuInputTest {};
class MenuEditKeys : public MenuInputTest {};
class MenuKeyCapture : public MenuInputTest {};
class MenuOldControl : public MenuInputTest {};

// ---- Pointer ----

TEST_F(MenuPointerInput, PressAndReleaseFireOnDownThenOnUpWithThePressPosition)
{
    sql_exec(g_pDatabase, "CREATE TABLE at( x integer, y integer );");
    Show("menu { name 'MAIN' wind { \"SELECT 10 AS x, 10 AS y, 40 AS w, 20 AS h;\" butt { " + Fill() +
         " OnDown { " + Note("down") + " } OnUp { " + Note("up") + " \"INSERT INTO at VALUES( .x, .y );\" } } } }");
    Pump({Down(20, 15)});
    EXPECT_EQ(Log(), std::vector<std::string>{"down"});
    EXPECT_EQ(Rows("SELECT touch, x, y FROM touches;"), std::vector<std::string>{"1|" + std::to_string(20 + m_off.x) + "|" + std::to_string(15 + m_off.y)});
    EXPECT_TRUE(m_pApp->GetCursor()->IsPressed());
    Pump({Up(20, 15)});
    EXPECT_EQ(Log(), std::vector<std::string>{"up"});
    EXPECT_EQ(Rows("SELECT x, y FROM at;"), std::vector<std::string>{"10|5"}) << "relative to the area";
    EXPECT_TRUE(Rows("SELECT id FROM touches;").empty());
    EXPECT_FALSE(m_pApp->GetCursor()->IsPressed());
    // Outside the window nothing is reached and the panels get the press.
    EXPECT_FALSE(Offer(Down(100, 100)));
    EXPECT_FALSE(Offer(Up(100, 100)));
    EXPECT_TRUE(Log().empty());
    ExpectNoMessages();
}

TEST_F(MenuPointerInput, DragOverFourPixelsInsideAPanPansWithoutOnUp)
{
    const int32_t nMenu =
        Show("menu { name 'MAIN' wind { \"SELECT 0 AS x, 0 AS y, 100 AS w, 50 AS h;\" pan { "
             "\"SELECT 7 AS viewport, 0 AS panx, 0 AS pany;\" OnDrag { " + Note("drag") + " } "
             "wind { \"SELECT .panx AS x, .pany + 10 AS y, 40 AS w, 10 AS h;\" butt { " + Fill() +
             " OnDown { " + Note("down") + " } OnUp { " + Note("up") + " } } } } } }");
    // Content 200 high in a 50-high area.
    sql_exec(g_pDatabase, "INSERT INTO views( instance, x, y, width, height ) VALUES( 7, 0, 0, 100, 200 );");
    Pump({Down(10, 15)});
    EXPECT_EQ(Log(), std::vector<std::string>{"down"});
    // Three pixels: still the button's; then past four the pan takes it over.
    Pump({Drag(10, 18, 0, 3)});
    EXPECT_EQ(Rows("SELECT type FROM touches;"), std::vector<std::string>{"butt"});
    Pump({Drag(10, 25, 0, 7), Drag(10, 35, 0, 10)});
    EXPECT_EQ(Rows("SELECT type, user FROM touches;"), std::vector<std::string>{"pan|7"});
    EXPECT_EQ(Rows("SELECT y FROM views SEARCH instance 7;"), std::vector<std::string>{"10"});
    EXPECT_EQ(Log(), std::vector<std::string>{"drag"});
    Pump({Up(10, 35)});
    EXPECT_TRUE(Log().empty()) << "the button lost its OnUp to the pan";
    EXPECT_TRUE(Rows("SELECT id FROM touches;").empty());
    // The content is drawn where the view moved it: 10 lower.
    EXPECT_EQ(uitest::Extent(Draw(nMenu), kGreen), CRect(m_off.x, m_off.y + 20, m_off.x + 39, m_off.y + 29));
    ExpectNoMessages();
}

TEST_F(MenuPointerInput, EscapeAndReturnFireOnEscOnEachButtonsChain)
{
    Show("menu { name 'MAIN' wind { \"SELECT 0 AS x, 0 AS y, 100 AS w, 100 AS h;\" OnEsc { " + Note("shared") +
         " } butt { } butt { } butt { OnEsc { " + Note("own") + " } } } }");
    for (int32_t nKey : {int32_t(SDLK_ESCAPE), int32_t(SDLK_RETURN), 0x4000009E}) {
        SCOPED_TRACE(nKey);
        EXPECT_TRUE(Offer(Key(SDL_KEYDOWN, nKey)));
        std::vector<std::string> log = Log();
        std::sort(log.begin(), log.end());
        EXPECT_EQ(log, (std::vector<std::string>{"own", "shared", "shared"}));
    }
    EXPECT_FALSE(Offer(Key(SDL_KEYDOWN, 'q')));
    EXPECT_FALSE(Offer(Key(SDL_KEYUP, SDLK_ESCAPE)));
    EXPECT_TRUE(Log().empty());
    ExpectNoMessages();
}

TEST_F(MenuPointerInput, MosaicTakesPressesWhileSiblingsAboveStillSeeThem)
{
    Show("menu { name 'MAIN' mosa { \"SELECT 'GTBACK0';\" } wind { \"SELECT 0 AS x, 0 AS y, 50 AS w, 50 AS h;\" "
         "butt { OnDown { " + Note("down") + " } } } }");
    EXPECT_TRUE(Offer(Down(100, 100)));
    EXPECT_TRUE(Offer(Up(100, 100)));
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(Offer(Down(20, 20)));
    EXPECT_TRUE(Offer(Up(20, 20)));
    EXPECT_EQ(Log(), std::vector<std::string>{"down"});
    EXPECT_FALSE(Offer(Drag(100, 100, 1, 1))) << "a motion is not a press";
    ExpectNoMessages();
}

TEST_F(MenuPointerInput, WheelScrollsOnlyAPanWhoseContentIsTaller)
{
    Show("menu { name 'MAIN' wind { \"SELECT 0 AS x, 0 AS y, 100 AS w, 50 AS h;\" pan { "
         "\"SELECT 7 AS viewport, 0 AS panx, 0 AS pany;\" OnDrag { " + Note("drag") + " } } } }");
    struct Case {
        int32_t nHeight;  // the content's
        bool bTaken;
        const char* pszY;  // the view's y after two steps down
    };
    for (const Case& c : {Case{50, false, "0"}, Case{51, true, "-20"}}) {
        SCOPED_TRACE(c.nHeight);
        sql_exec(g_pDatabase, "DELETE FROM views;");
        sql_query(g_pDatabase, "INSERT INTO views( instance, x, y, width, height ) VALUES( 7, 0, 0, 100, ?1 );",
                  c.nHeight);
        while (sql_query(g_pDatabase, nullptr) != 0) {
        }
        EXPECT_EQ(Offer(sdl_events::Wheel(-2)), c.bTaken);
        EXPECT_EQ(Rows("SELECT y FROM views;"), std::vector<std::string>{c.pszY});
        EXPECT_EQ(Log().size(), c.bTaken ? 1u : 0u);
    }
    ExpectNoMessages();
}

TEST_F(MenuPointerInput, AHeldSliderHearsItsDragsFromWhereItWasPressed)
{
    sql_exec(g_pDatabase, "CREATE TABLE at( x integer, y integer );");
    Show("menu { name 'MAIN' wind { \"SELECT 0 AS x, 0 AS y, 50 AS w, 50 AS h;\" slid { \"SELECT 7 AS viewport;\" "
         "OnDrag { \"INSERT INTO at VALUES( .dx, .dy );\" } } } }");
    EXPECT_FALSE(Offer(Drag(10, 10, 0, 0))) << "no slider is held";
    EXPECT_TRUE(Rows("SELECT x FROM at;").empty());
    EXPECT_TRUE(Offer(Down(10, 10)));
    EXPECT_EQ(Rows("SELECT type, user FROM touches;"), std::vector<std::string>{"slid|7"});
    EXPECT_TRUE(Offer(Drag(15, 18, 5, 8)));
    EXPECT_TRUE(Offer(Drag(80, 2, 65, -16))) << "outside its area it is still held";
    EXPECT_EQ(Rows("SELECT x, y FROM at;"), (std::vector<std::string>{"5|8", "70|-8"}));
    EXPECT_TRUE(Offer(Up(80, 2)));
    EXPECT_TRUE(Rows("SELECT id FROM touches;").empty());
    ExpectNoMessages();
}

TEST_F(MenuPointerInput, ContainersPassPressesByTheirRows)
{
    struct Case {
        const char* pszOpen;  // the container around the button, opened
        size_t nDowns;        // OnDown runs for one press at (5, 5)
    };
    sql_exec(g_pDatabase, "CREATE TABLE empty( v integer );");
    const Case cases[] = {
        {"grou { \"SELECT 1; SELECT 1;\"", 2},  // per row
        {"grou { \"SELECT v FROM empty;\"", 0},
        {"if { \"SELECT 0; SELECT 1;\"", 1},     // rows whose first column is non-zero
        {"enable {", 0},                          // no statement: passes nothing
        {"enable { \"SELECT 1;\"", 1},
        {"colo {", 1},                            // no statement of its own to run
        {"view { \"SELECT 1;\"", 1},
        {"stac {", 1},                            // the occurrence the frame drew
        {"wind { \"SELECT 20 AS x, 20 AS y, 10 AS w, 10 AS h;\"", 0},  // not under the pointer
        {"frob {", 0},                            // other types hide their children
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszOpen);
        const int32_t nMenu = Show(std::string("menu { name 'MAIN' wind { \"SELECT 0 AS x, 0 AS y, 50 AS w, 50 AS h;\" ") +
                                   c.pszOpen + " wind { \"SELECT 0 AS x, 0 AS y, 30 AS w, 30 AS h;\" " + Fill() +
                                   " butt { OnDown { " + Note("down") + " } } } } } }");
        Draw(nMenu);
        EXPECT_EQ(Offer(Down(5, 5)), c.nDowns > 0);
        EXPECT_EQ(Log().size(), c.nDowns);
        Offer(Up(5, 5));
        sql_exec(g_pDatabase, "DELETE FROM touches;");
    }
    ExpectNoMessages();
}

TEST_F(MenuPointerInput, AMenuDeeperThanTheWalkCanGoEndsWithAMessage)
{
    // Colours walk their children without a statement of their own, so
    // each level holds one children query open.
    for (int32_t nDepth : {10, 65}) {
        SCOPED_TRACE(nDepth);
        std::string script = "menu { name 'MAIN' ";
        for (int32_t k = 0; k < nDepth - 1; k++)
            script += "colo { ";
        script += "butt { OnDown { " + Note("down") + " } } ";
        for (int32_t k = 0; k < nDepth - 1; k++)
            script += "} ";
        script += "}";
        Show(script);
        sqltest::Messages().clear();
        EXPECT_EQ(Offer(Down(5, 5)), nDepth == 10);
        Offer(Up(5, 5));
        EXPECT_EQ(Log().size(), nDepth == 10 ? 1u : 0u);
        EXPECT_EQ(sqltest::Messages().empty(), nDepth == 10);
        sqltest::Messages().clear();
        sql_exec(g_pDatabase, "DELETE FROM touches;");
    }
}

// ---- Edit fields ----

TEST_F(MenuEditKeys, KeysAndTextEditByCharactersAndTellOnlyOnChange)
{
    sql_exec(g_pDatabase, "CREATE TABLE edits( t string, c integer ); INSERT INTO edits VALUES( 'ab', 0 );");
    Show("menu { name 'MAIN' wind { \"SELECT 0 AS x, 0 AS y, 200 AS w, 20 AS h;\" edit { "
         "\"SELECT t AS edittext, c AS editcursor FROM edits;\" update { "
         "\"UPDATE edits SET t = ^edittext, c = .editcursor;\" " + Note("update") + " } } } }");
    struct Step {
        SDL_Event event;
        const char* pszRow;  // edits after it
        bool bTold;
    };
    const Step steps[] = {
        {Key(SDL_KEYDOWN, SDLK_BACKSPACE), "ab|0", false},
        {Key(SDL_KEYDOWN, 0x40000050), "ab|0", false},  // Left
        {Text("\xC3\xA9"), "\xC3\xA9" "ab|1", true},     // a two-byte character
        {Text("xy"), "\xC3\xA9xyab|2", true},            // the cursor moves by one whatever the length
        {Key(SDL_KEYDOWN, 0x40000050), "\xC3\xA9xyab|1", true},
        {Key(SDL_KEYDOWN, SDLK_BACKSPACE), "xyab|0", true},
        {Key(SDL_KEYDOWN, 'q'), "xyab|0", true},          // any other key: told, unchanged
        {Key(SDL_KEYUP, SDLK_BACKSPACE), "xyab|0", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.pszRow);
        EXPECT_FALSE(Offer(s.event)) << "an edit field never takes the event";
        EXPECT_EQ(Rows("SELECT t, c FROM edits;"), std::vector<std::string>{s.pszRow});
        EXPECT_EQ(Log().size(), s.bTold ? 1u : 0u);
    }
    // A press records a touch and starts text input.
    SDL_StopTextInput();
    Pump({Down(5, 5)});
    EXPECT_EQ(Rows("SELECT type FROM touches;"), std::vector<std::string>{"edit"});
    EXPECT_TRUE(SDL_IsTextInputActive());
    Pump({Up(5, 5)});
    SDL_StopTextInput();
    ExpectNoMessages();
}

TEST_F(MenuEditKeys, TextIsCutAt4095BytesAndACursorOutsideIsClamped)
{
    sql_exec(g_pDatabase, "CREATE TABLE edits( t string, c integer );");
    const std::string full(4095, 'a');
    sql_query(g_pDatabase, "INSERT INTO edits VALUES( $1, 5000 );", full.c_str());
    while (sql_query(g_pDatabase, nullptr) != 0) {
    }
    Show("menu { name 'MAIN' edit { \"SELECT t AS edittext, c AS editcursor FROM edits;\" update { "
         "\"UPDATE edits SET t = ^edittext, c = .editcursor;\" } } }");
    Offer(Text("b"));
    EXPECT_EQ(Rows("SELECT t, c FROM edits;"), std::vector<std::string>{full + "|4096"}) << "no room for the b";
    // Typed in the middle, the end is what is cut.
    sql_exec(g_pDatabase, "UPDATE edits SET c = 0;");
    Offer(Text("b"));
    EXPECT_EQ(Rows("SELECT t FROM edits;"), std::vector<std::string>{"b" + full.substr(1)});
    // A cursor below 0 stands at the start: Backspace does nothing.
    sql_exec(g_pDatabase, "UPDATE edits SET t = 'xy', c = -9;");
    Offer(Key(SDL_KEYDOWN, SDLK_BACKSPACE));
    EXPECT_EQ(Rows("SELECT t, c FROM edits;"), std::vector<std::string>{"xy|-9"});
    ExpectNoMessages();
}

TEST(MenuEditKeysText, Utf8CopyRangeCopiesWholeCharactersCutToTheRoom)
{
    struct Case {
        const char* pszSource;
        int32_t nSize, nFirst, nEnd;
        const char* pszCopy;
        int32_t nOffset;
    };
    const Case cases[] = {
        {"a\xC3\xA9z", 16, 1, 2, "\xC3\xA9", 3},
        {"a\xC3\xA9z", 16, 0, -1, "a\xC3\xA9z", 4},
        {"a\xC3\xA9z", 3, 0, -1, "a", 1},  // the two-byte character does not fit
        {"ab", 16, 5, -1, "", 2},
    };
    for (const Case& c : cases) {
        char szOut[16];
        EXPECT_EQ(Utf8CopyRange(szOut, c.nSize, c.pszSource, c.nFirst, c.nEnd), c.nOffset) << c.pszSource;
        EXPECT_STREQ(szOut, c.pszCopy);
    }
}

// ---- Key capture ----

class MenuKeyCaptureRows : public MenuKeyCapture {
protected:
    void SetUp() override
    {
        MenuKeyCapture::SetUp();
        // The theme's name strref of each binding, which a conflict reports.
        sql_exec(g_pDatabase, "ALTER TABLE keybindings ADD( name integer );"
                              "UPDATE keybindings SET name = 100 + id;"
                              "UPDATE keybindings SET key = 'A', binding = 0 SEARCH id 1;");
        Show("menu { name 'MAIN' butt { OnDown { " + Note("down") + " } } }");
        m_pGame->WriteKeymapEntry('a', "Keymap Party", "Open Journal", 0);
    }
    void Capture(int32_t nId)
    {
        sql_query(g_pDatabase, "global('keybinding', ?1);", nId);
        while (sql_query(g_pDatabase, nullptr) != 0) {
        }
        sql_exec(g_pDatabase, "SELECT .StartCapture( '' );");
        ASSERT_TRUE(MenuIsCapturing());
    }
    std::vector<uint32_t> Keymap()
    {
        std::vector<uint32_t> keys;
        for (int32_t n = 0; n < 190; n++)
            keys.push_back(m_pGame->GetKeymapKey(n));
        return keys;
    }
};

TEST_F(MenuKeyCaptureRows, KeyDownDoesNothingItsReleaseRebindsAndClearsTheConflict)
{
    Capture(2);
    EXPECT_TRUE(Offer(Key(SDL_KEYDOWN, 'a')));
    EXPECT_TRUE(Offer(Down(5, 5))) << "every event is swallowed";
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(m_pGame->GetKeymapKey(0), uint32_t('a'));
    EXPECT_TRUE(MenuIsCapturing());
    Pump({Key(SDL_KEYUP, 'a')});
    EXPECT_FALSE(MenuIsCapturing());
    EXPECT_EQ(m_pGame->GetKeymapKey(0), 0u) << "the conflicting binding is cleared";
    EXPECT_EQ(m_pGame->GetKeymapKey(1), uint32_t('a'));
    EXPECT_EQ(Rows("SELECT value FROM gui SEARCH key 'keybinding_conflict';"), std::vector<std::string>{"101"});
    EXPECT_EQ(Rows("SELECT value FROM gui SEARCH key 'keybinding';"), std::vector<std::string>{"0"});
    EXPECT_EQ(Rows("SELECT key FROM keybindings SEARCH id 1;"), std::vector<std::string>{""});
    // Capture over: presses reach the menu again.
    EXPECT_TRUE(Offer(Down(5, 5)));
    EXPECT_EQ(Log(), std::vector<std::string>{"down"});
    ExpectNoMessages();
}

TEST_F(MenuKeyCaptureRows, EscapeUnbinds)
{
    m_pGame->WriteKeymapEntry('l', "Keymap View", "Toggle Lanterns", 1);
    sql_exec(g_pDatabase, "UPDATE keybindings SET key = 'L', binding = 1 SEARCH id 2;");
    Capture(2);
    Pump({Key(SDL_KEYDOWN, SDLK_ESCAPE), Key(SDL_KEYUP, SDLK_ESCAPE)});
    EXPECT_FALSE(MenuIsCapturing());
    EXPECT_EQ(m_pGame->GetKeymapKey(1), 0u);
    EXPECT_EQ(Rows("SELECT key, binding FROM keybindings SEARCH id 2;"), std::vector<std::string>{"|0"});
    EXPECT_EQ(m_pGame->GetKeymapKey(0), uint32_t('a')) << "no other binding has Escape";
    ExpectNoMessages();
}

TEST_F(MenuKeyCaptureRows, IdsOutsideTheBindingsRebindNothing)
{
    sql_exec(g_pDatabase,
             "INSERT INTO keybindings( id, ini_name, keybinding_category_id, default_binding, key, binding, name ) "
             "VALUES( 0, 'Zero', 1, 0, '', 0, 0 );"
             "INSERT INTO keybindings( id, ini_name, keybinding_category_id, default_binding, key, binding, name ) "
             "VALUES( 191, 'Past', 1, 0, '', 0, 0 );"
             "INSERT INTO keybindings( id, ini_name, keybinding_category_id, default_binding, key, binding, name ) "
             "VALUES( 65537, 'Wraps', 1, 0, 'Q', 65536, 0 );");
    const std::vector<uint32_t> before = Keymap();
    for (int32_t nId : {0, 191, 65537}) {
        SCOPED_TRACE(nId);
        Capture(nId);
        Pump({Key(SDL_KEYUP, 'z')});
        EXPECT_FALSE(MenuIsCapturing());
        EXPECT_EQ(Keymap(), before);
    }
    // A conflict whose binding index is out of range clears nothing either.
    Capture(3);
    Pump({Key(SDL_KEYUP, 'q')});
    std::vector<uint32_t> expected = before;
    expected[2] = 'q';
    EXPECT_EQ(Keymap(), expected);
    ExpectNoMessages();
}

// ---- Panel controls named by OLD rows ----

TEST_F(MenuOldControl, EventsReachTheNamedControlAndMissingOnesAreSkipped)
{
    CUIPanel* pPanel = Manager().GetPanel(1);  // at (100, 50)
    ASSERT_NE(pPanel, nullptr);
    auto* pControl = new uitest::CRecordingControl(pPanel, 77, CRect(0, 0, 30, 30), m_log);
    pPanel->AddControl(pControl);
    Show("menu { name 'MAIN' old { \"SELECT 9, 9; SELECT 1, 99; SELECT 1, 77;\" } }");
    const CPoint at = pPanel->GetPosition();
    EXPECT_FALSE(Offer(DownAt(at.x + 10, at.y + 10)));
    EXPECT_FALSE(Offer(UpAt(at.x + 10, at.y + 10)));
    EXPECT_FALSE(Offer(sdl_events::Motion(at.x + 5, at.y + 5)));
    EXPECT_FALSE(Offer(sdl_events::Motion(at.x + 60, at.y + 60)));  // outside: no move
    EXPECT_EQ(Take(), (std::vector<std::string>{"c77 down 10,10", "c77 up 10,10", "c77 move 5,5"}));
    ExpectNoMessages();
}

// ---- The menu functions ----


// A button that records its clicks.
class CClickedButton : public CUIControlButton {
public:
    CClickedButton(CUIPanel* pPanel, uint32_t nId, std::vector<std::string>& log) : CUIControlButton(pPanel, nId), m_log(log) {}
    void OnLButtonClick(const CPoint& pt) override
    {
        m_log.push_back("click " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    }

private:
    std::vector<std::string>& m_log;
};

std::string Fixture(const std::string& path)
{
    std::ifstream file(std::string(OSTREL_SOURCE_DIR) + "/tests/" + path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return std::string(std::istreambuf_iterator<char>(file), {});
}


class MenuCFunction : public MenuInputTest {
protected:
    void WriteExtraFiles() override
    {
        WriteOverride("GTSOLID.wbm", Fixture("resource/data/webm/solid.webm"));
        WriteOverride("GTFONT.fnt", uitest::Text(WriteFnt(BoxGlyphFnt())));
    }
    void SetUp() override
    {
        MenuInputTest::SetUp();
        ASSERT_TRUE(soundUseLoopback(2, 22050));
        m_device = soundOpenDevice(nullptr);
        ASSERT_TRUE(m_device);
        m_context = soundCreateContext(m_device.get());
        alcMakeContextCurrent(m_context.get());
    }
    void TearDown() override
    {
        Manager().SetMovie(nullptr);
        alcMakeContextCurrent(nullptr);
        m_context.reset();
        m_device.reset();
        soundSetDeviceOpenHook(nullptr);
        MenuInputTest::TearDown();
    }
    // Runs a statement and gives its first column's text.
    std::string Call(const char* pszStatement)
    {
        const std::vector<std::string> rows = Rows(pszStatement);
        return rows.empty() ? "(none)" : rows.front();
    }

    CAlcDevicePtr m_device;
    CAlcContextPtr m_context;
};

TEST_F(MenuCFunction, AllElevenAreRegisteredInOrder)
{
    const std::vector<std::string> names = {"ReadOption", "CUIManager_InvalidateRect", "PlaySound", "UpdateFontsList",
                                            "StartCapture", "ClickButton", "RevertKeymap", "JoinMultiplayerGame",
                                            "RequestMultiplayerGameDetails", "SetCursorIcon", "PlayHelpMovie"};
    std::vector<std::string> registered;
    for (const std::string& row : Rows("SELECT name FROM cfunctions;"))
        if (std::find(names.begin(), names.end(), row) != names.end())
            registered.push_back(row);
    EXPECT_EQ(registered, names);
}

TEST_F(MenuCFunction, ReadOptionGivesTheValueOrItsDefault)
{
    WriteOption("Graphics", "GTWidth", "640", false);
    EXPECT_EQ(Call("SELECT ^ReadOption( 'Graphics GTWidth 5' );"), "640");
    EXPECT_EQ(Call("SELECT ^ReadOption( 'Graphics GTMissing seven' );"), "seven");
    EXPECT_EQ(Call("SELECT ^ReadOption( '' );"), "");
    ExpectNoMessages();
}

TEST_F(MenuCFunction, UpdateFontsListAddsEveryIndexedFontEachTime)
{
    sql_exec(g_pDatabase, "CREATE TABLE fonts( id integer, name string );");
    const size_t nFonts = Rows("SELECT id FROM resources WHERE type == 1024;").size();
    ASSERT_GT(nFonts, 0u);
    Call("SELECT .UpdateFontsList( '' );");
    Call("SELECT .UpdateFontsList( '' );");
    EXPECT_EQ(Rows("SELECT id FROM fonts;").size(), 2 * nFonts);
    EXPECT_EQ(Rows("SELECT id FROM fonts SEARCH name 'GTFONT';").size(), 2u);
    ExpectNoMessages();
}

TEST_F(MenuCFunction, ClickButtonClicksButtonsAtTheirCentreOnly)
{
    CUIPanel* pPanel = Manager().GetPanel(0);
    ASSERT_NE(pPanel, nullptr);
    auto* pButton = new CClickedButton(pPanel, 40, m_log);
    pButton->SetPosition(CPoint(20, 30));
    pButton->SetSize(CSize(11, 9));
    pPanel->AddControl(pButton);
    for (const char* pszCall : {"SELECT .ClickButton( '0 10' );",  // a label
                                "SELECT .ClickButton( '9 40' );",  // no such panel
                                "SELECT .ClickButton( '0 41' );", "SELECT .ClickButton( 'x' );",
                                "SELECT .ClickButton( '0 40' );"})
        EXPECT_EQ(Call(pszCall), "0") << pszCall;
    EXPECT_EQ(Take(), std::vector<std::string>{"click 25,34"});
    ExpectNoMessages();
}

TEST_F(MenuCFunction, PlayHelpMovieStartsARowsMovieAndMinusOneStopsIt)
{
    sql_exec(g_pDatabase, "CREATE TABLE tutorial_movies( id integer, filename string );"
                          "INSERT INTO tutorial_movies VALUES( 3, 'GTSOLID' );"
                          "INSERT INTO tutorial_movies VALUES( 4, 'GTNONE' );");
    Call("SELECT .PlayHelpMovie( '9' );");
    EXPECT_EQ(Manager().GetMovie(), nullptr) << "no row";
    Call("SELECT .PlayHelpMovie( '3' );");
    CResWebm* pMovie = Manager().GetMovie();
    ASSERT_NE(pMovie, nullptr);
    Call("SELECT .PlayHelpMovie( '4' );");
    EXPECT_EQ(Manager().GetMovie(), pMovie) << "a missing resource changes nothing";
    Call("SELECT .PlayHelpMovie( '99999999999' );");  // out of range: 0, no row
    EXPECT_EQ(Manager().GetMovie(), pMovie);
    Call("SELECT .PlayHelpMovie( '-1' );");
    EXPECT_EQ(Manager().GetMovie(), nullptr);
    ExpectNoMessages();
}

TEST_F(MenuCFunction, JoinMultiplayerGameHandsTheSessionToTheConnectionScreen)
{
    Show("menu { name 'MAIN' }");
    CScreenConnection* pScreen = m_pApp->GetConnectionScreen();
    ASSERT_NE(pScreen, nullptr);
    Call("SELECT .JoinMultiplayerGame( '12' );");
    EXPECT_EQ(pScreen->GetSelectedSession(), 12);
    EXPECT_EQ(pScreen->GetJoinRequests(), 1u);
    EXPECT_EQ(pScreen->GetMessageMode(), 4);
    EXPECT_EQ(pScreen->GetMessageText(), 20274);
    EXPECT_EQ(pScreen->GetMessageButton(0), 13727);
    EXPECT_EQ(pScreen->GetPopup(), 20);
    EXPECT_EQ(MenuGetCurrent(g_pDatabase), -1) << "the menu is left";
    ExpectNoMessages();
}

}  // namespace menu_input_test

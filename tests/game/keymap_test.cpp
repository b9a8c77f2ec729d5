// Key bindings: the table of keys, the keybindings rows and the options
// kept in step by loading, binding, writing and reverting.
#include "state_fixture.h"

#include "app/Options.h"
#include "libsql/sql.h"
#include "ui/Menu.h"

namespace {

class KeymapTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        StartGame();
    }
    // "key:binding" of the keybindings row of that id.
    static std::string Row(int32_t nId)
    {
        std::string row = "(none)";
        sql_query(g_pDatabase, "SELECT key, binding FROM keybindings SEARCH id ?1;", nId);
        while (sql_query(g_pDatabase, nullptr) != 0)
            row = std::string(sql_columnastext(g_pDatabase, 0)) + ":" + sql_columnastext(g_pDatabase, 1);
        return row;
    }
    std::vector<uint32_t> Keys() const
    {
        return {m_pGame->GetKeymapKey(0), m_pGame->GetKeymapKey(1), m_pGame->GetKeymapKey(2)};
    }
};

TEST_F(KeymapTest, LoadTakesOptionsOrDefaults)
{
    WriteOption("Keymap View", "Toggle Lanterns", "120", false);
    m_pGame->LoadKeymap();
    EXPECT_EQ(Keys(), (std::vector<uint32_t>{106, 120, 114}));
    EXPECT_EQ(Row(1), "J:1");
    EXPECT_EQ(Row(2), "X:1");
    EXPECT_EQ(m_pGame->GetKeymapCtrl(1), 0u);
}

TEST_F(KeymapTest, TwoBindingsOfOneKeyLeaveItToTheLaterRow)
{
    WriteOption("Keymap Party", "Open Journal", "97", false);
    WriteOption("Keymap Party", "Rest Party", "97", false);
    m_pGame->LoadKeymap();
    EXPECT_EQ(Keys(), (std::vector<uint32_t>{0, 108, 97}));
    EXPECT_EQ(Row(1), ":0");
    EXPECT_EQ(Row(3), "A:1");
}

TEST_F(KeymapTest, BindingAHeldKeyMovesIt)
{
    m_pGame->LoadKeymap();
    m_pGame->SetKeymapEntry(108, 0);
    EXPECT_EQ(Keys(), (std::vector<uint32_t>{108, 0, 114}));
    EXPECT_EQ(Row(2), ":0");
    EXPECT_EQ(Row(1), "L:1");
    EXPECT_EQ(ReadOptionInt("Keymap Party", "Open Journal", -1), -1);  // options untouched
}

TEST_F(KeymapTest, RowsBeyondTheTableAreSkipped)
{
    sql_exec(g_pDatabase, "INSERT INTO keybindings( id, ini_name, keybinding_category_id, default_binding, key, binding ) "
                          "VALUES( 191, 'Beyond', 1, 122, '', 1 );");
    sql_exec(g_pDatabase, "INSERT INTO keybindings( id, ini_name, keybinding_category_id, default_binding, key, binding ) "
                          "VALUES( 0, 'Nothing', 1, 121, '', 1 );");
    m_pGame->LoadKeymap();
    m_pGame->RevertKeymap();
    EXPECT_EQ(Row(191), ":1");
    EXPECT_EQ(Row(0), ":1");
    for (int32_t n = 0; n < CVisGame::kKeyBindings; n++)
        EXPECT_NE(m_pGame->GetKeymapKey(n), 122u);
}

TEST_F(KeymapTest, RevertWritesOnlyChangedOptions)
{
    m_pGame->LoadKeymap();
    sql_exec(g_pDatabase, "UPDATE keybindings SET key = 'Q', binding = 1;");
    g_nOptionsChanged = 0;
    m_pGame->RevertKeymap();
    EXPECT_EQ(g_nOptionsChanged, 0);
    EXPECT_EQ(Row(1), "J:1");
    EXPECT_EQ(Row(3), "R:1");

    m_pGame->WriteKeymapEntry(120, "Keymap Party", "Rest Party", 2);
    EXPECT_EQ(ReadOptionInt("Keymap Party", "Rest Party", -1), 120);
    EXPECT_EQ(m_pGame->GetKeymapKey(2), 120u);
    // The menus revert through the SQL function.
    sql_exec(g_pDatabase, "SELECT .RevertKeymap( '' );");
    EXPECT_EQ(ReadOptionInt("Keymap Party", "Rest Party", -1), 114);
    EXPECT_EQ(Keys(), (std::vector<uint32_t>{106, 108, 114}));
}

}  // namespace

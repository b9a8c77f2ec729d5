// The binding package as scripts meet it: argument tests and their
// messages, a second opening, the game options' fields and the clock's
// read-only fields, each refusal shown in the message window.

#include <cmath>

#include "console/OstrelLUA.h"
#include "console_fixture.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "game/GameOptions.h"

namespace {

class LuaBindingArgs : public ConsoleTest {};
class LuaPackageReopen : public ConsoleTest {};
class LuaOptionFields : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        if (HasFatalFailure())
            return;
        // Scripts reach no live game on their own; the tests hand one over.
        lua_State* L = LuaState();
        tolua_pushusertype(L, m_pGame, "CVisGame");
        lua_setglobal(L, "game");
        ASSERT_EQ(Run("opts = game:GetOptions() timer = game:GetWorldTimer()"), 0) << Joined();
    }
};

}  // namespace

TEST_F(LuaBindingArgs, RefusalsShowTheirMessageAndCallNothing)
{
    AddItem("OSPOTION");
    struct Case {
        const char* script;
        const char* message;  // the first line shown
    } cases[] = {
        {"C:CreateItem('OSPOTION', 'many')",
         "lua: toLua - argument 2 of function 'CreateItem' should be of type 'short'."},
        {"C:CreateItem('OSPOTION', 2, 'many')",
         "lua: toLua - argument 3 of function 'CreateItem' should be of type 'short'."},
        {"C:DisplayText()", "lua: toLua - argument 1 of function 'DisplayText' should be of type 'char*'."},
        {"C:DisplayText('a', 'b')", "lua: toLua - too many arguments to function 'DisplayText'."},
        {"CLUACheats.Midas(C)", "lua: toLua - 'self' is not appropriate to function 'Midas'."},
        {"C.DisplayText({}, 'x')", "lua: toLua - 'self' is not appropriate to function 'DisplayText'."},
        {"CLUAConsole:new(1)", "lua: toLua - too many arguments to function 'CLUAConsole'."},
        {"CLUACheats:new(C)", "lua: toLua - too many arguments to function 'CLUACheats'."},
        {"C:SetWeather('rain')", "lua: toLua - argument 1 of function 'SetWeather' should be of type 'char'."},
    };
    for (const Case& c : cases)
        ExpectRefused(c.script, c.message);
    // Nothing was created by the refused CreateItem.
    EXPECT_EQ(m_pMember->GetEquipment().m_items[18], nullptr);
}

TEST_F(LuaBindingArgs, DefaultsNumbersAsTextsAndTextsAsNumbers)
{
    AddItem("OSPOTION");
    ASSERT_EQ(Run("C:CreateItem('OSPOTION')"), 0) << Joined();
    const CItem* pItem = m_pMember->GetEquipment().m_items[18];
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->GetResRef().GetResRefStr(), CString("OSPOTION"));
    EXPECT_EQ(pItem->GetRawUsage(0), 1);
    EXPECT_EQ(pItem->GetRawUsage(1), 0);
    EXPECT_EQ(pItem->GetRawUsage(2), 0);

    // A text that reads as a number is one; a number is a text.
    ASSERT_EQ(Run("C:CreateItem('OSPOTION', '3', 2.9, -1.5)"), 0) << Joined();
    pItem = m_pMember->GetEquipment().m_items[19];
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->GetRawUsage(0), 3);
    EXPECT_EQ(pItem->GetRawUsage(1), 2);

    message_lines::Clear(*m_pWorld);
    ASSERT_EQ(Run("C:DisplayText(42) C:DisplayText(nil) C:DisplayText(CLUACheats and 'via' .. 1)"), 0) << Joined();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"42", "", "via1"}));
}

TEST_F(LuaPackageReopen, ValuesMadeBeforeASecondOpeningStillPass)
{
    lua_State* L = LuaState();
    ASSERT_EQ(Run("early = CLUAConsole:new() cheat = CLUACheats:new()"), 0) << Joined();
    const char* classes[] = {"OstrelLUA", "CLUAConsole", "CLUACheats", "CTimerWorld", "CVisGame", "CGameOptions",
                             "COstrelMesoth"};
    std::vector<int> tags;
    for (const char* pszClass : classes)
        tags.push_back(tolua_tag(L, pszClass));
    // Each class its own tag, in the order the package asks for them.
    for (size_t i = 1; i < tags.size(); ++i)
        EXPECT_GT(tags[i], tags[i - 1]);

    EXPECT_EQ(tolua_OstrelLUA_open(L), 1);
    for (size_t i = 0; i < tags.size(); ++i)
        EXPECT_EQ(tolua_tag(L, classes[i]), tags[i]) << classes[i];
    EXPECT_EQ(lua_gettop(L), 0);

    ASSERT_EQ(Run("early:DisplayText('after') C:DisplayText(CGAMEOPTIONS_GUIFEEDBACK_HIGHEST)"), 0) << Joined();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"after", "6"}));
    // A console value does not pass as a cheat value.
    EXPECT_EQ(Run("cheat.Midas(early)"), 1);
}

TEST_F(LuaOptionFields, WritesTruncateToTheFieldAndRefuseTexts)
{
    CGameOptions& options = m_pGame->GetOptions();
    options.m_gore = 7;
    EXPECT_EQ(Run("opts.m_gore = 'lots'"), 1);
    EXPECT_EQ(Lines().at(0), "lua: tolua: incompatible variable type.");
    EXPECT_EQ(options.m_gore, 7u);

    struct Case {
        const char* script;
        int64_t shown;
    } cases[] = {
        {"opts.m_scrollSpeed = 2.9", 2},
        {"opts.m_scrollSpeed = -2.9", -2},
        {"opts.m_nDifficultyMultiplier = -50", -50},
        {"opts.m_scrollSpeed = 0/0", 0},
        {"opts.m_scrollSpeed = 1e300", 0},
        {"opts.m_scrollSpeed = -math.huge", 0},
        {"opts.m_scrollSpeed = 2^32 + 5", 5},
        {"opts.m_nAreaEffectsDensity = 70000", 70000 - 65536},
        {"opts.m_nAreaEffectsRefreshProb = 40000", 40000 - 65536},
    };
    for (const Case& c : cases) {
        message_lines::Clear(*m_pWorld);
        const std::string field = std::string(c.script).substr(5, std::string(c.script).find(' ') - 5);
        ASSERT_EQ(Run(std::string(c.script) + " C:DisplayText(opts." + field + ")"), 0) << c.script << Joined();
        EXPECT_EQ(Lines(), (std::vector<std::string>{std::to_string(c.shown)})) << c.script;
    }
    EXPECT_EQ(options.m_nAreaEffectsDensity, 70000 - 65536);
    EXPECT_EQ(options.m_scrollSpeed, 5u);
}

TEST_F(LuaOptionFields, TheClockFieldsAreReadOnlyAndClassGlobalsReachNoObject)
{
    ASSERT_EQ(Run("C:DisplayText(timer.TIME_DUSK) C:DisplayText(CTimerWorld.TIME_DAWN)"), 0) << Joined();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"94500", "27000"}));

    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"timer.TIME_DAWN = 1", "lua: toLua - field 'TIME_DAWN' is read-only."},
        {"COstrelMesoth:GetObjectGame()", "lua: toLua - 'self' is not appropriate to function 'GetObjectGame'."},
        {"CVisGame:GetOptions()", "lua: toLua - 'self' is not appropriate to function 'GetOptions'."},
        {"CVisGame.GetWorldTimer(nil)", "lua: toLua - 'self' is not appropriate to function 'GetWorldTimer'."},
        {"CTimerWorld:AdvanceCurrentTime(5)",
         "lua: toLua - 'self' is not appropriate to function 'AdvanceCurrentTime'."},
        {"local x = CGameOptions.m_gore", "lua: toLua - 'self' is not appropriate to function 'm_gore'."},
        {"CGameOptions.m_gore = 1", "lua: toLua - 'self' is not appropriate to function 'm_gore'."},
        {"game:GetOptions(1)", "lua: toLua - too many arguments to function 'GetOptions'."},
    };
    for (const Case& c : cases)
        ExpectRefused(c.script, c.message);
    message_lines::Clear(*m_pWorld);
    ASSERT_EQ(Run("C:DisplayText(timer.TIME_DAWN)"), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"27000"}));
}

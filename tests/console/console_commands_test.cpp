// The console's start-up, its error hook's trace, and the console and cheat
// commands acting on the game on screen, read back from the message window
// and the game's state.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/install/script_tables.h"
#include "area/AreaTiles.h"
#include "console_fixture.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "console/LuaCommands.h"
#include "resource/TlkTable.h"
#include "script/Script.h"

namespace {

class LuaErrorTrace : public ConsoleTest {
protected:
    void WriteScriptFile(const std::string& name, const std::string& text) const
    {
        m_dir.WriteFile("install/" + name, text);
    }
};
class LuaStartupScript : public ConsoleTest {};
class LuaConsoleCommands : public ConsoleTest {};
class LuaCheatCommands : public ConsoleTest {};

}  // namespace

TEST_F(LuaErrorTrace, AnErrorInAFilesMainChunkNamesTheFileAndLine)
{
    WriteScriptFile("boom.lua", "local a = 1\nerror('boom')");
    EXPECT_EQ(Run("C:Exec('boom.lua')"), 0);
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 3u) << Joined();
    EXPECT_EQ(lines[0], "lua: boom.lua:2: boom");
    EXPECT_EQ(lines[1], "Active Stack:");
    EXPECT_EQ(lines[2], "main of boom.lua at line 2");
    // The console line that ran the file is the next level.
    ASSERT_GE(lines.size(), 5u) << Joined();
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4].rfind("main of [string \"C:Exec('boom.lua')\"] at line 1", 0), 0u) << lines[4];
}

TEST_F(LuaErrorTrace, AGlobalFunctionIsNamedWithItsFileInPlaceOfTheLine)
{
    WriteScriptFile("fn.lua", "function explode()\n  error('bang')\nend\n\nexplode()");
    WriteScriptFile("local.lua", "local f = function()\n  error('near')\nend\nf()");
    EXPECT_EQ(Run("C:Exec('fn.lua')"), 0);
    std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 5u) << Joined();
    EXPECT_EQ(lines[0], "lua: fn.lua:2: bang");
    EXPECT_EQ(lines[1], "Active Stack:");
    EXPECT_EQ(lines[2], "function explode [in file fn.lua]");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "main of fn.lua at line 5");

    // A function with no global name is described by where it was defined.
    message_lines::Clear(*m_pWorld);
    EXPECT_EQ(Run("C:Exec('local.lua')"), 0);
    lines = Lines();
    ASSERT_GE(lines.size(), 3u) << Joined();
    EXPECT_EQ(lines[2], "function (local.lua:1) at line 2");

    // A chunk that does not compile shows its message alone; the game goes on.
    message_lines::Clear(*m_pWorld);
    EXPECT_EQ(Run("C:DisplayText("), 1);
    lines = Lines();
    ASSERT_EQ(lines.size(), 1u) << Joined();
    EXPECT_EQ(lines[0].rfind("lua: [string \"C:DisplayText(\"]:1:", 0), 0u) << lines[0];
}

TEST_F(LuaStartupScript, StartsSilentlyWithoutTheScriptAndRunsItWhenThere)
{
    ASSERT_FALSE(std::filesystem::exists("luaAuto.cfg"));
    message_lines::Clear(*m_pWorld);
    EXPECT_EQ(InitLuaConsole(), 2);
    EXPECT_TRUE(Lines().empty()) << Joined();

    m_dir.WriteFile("install/luaAuto.cfg", "C:DisplayText('auto ' .. tostring(rawequal(C, CLUAConsole)))");
    EXPECT_EQ(InitLuaConsole(), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"auto true"}));

    // C and the class global are one value: the same command, the same line.
    message_lines::Clear(*m_pWorld);
    ASSERT_EQ(Run("C:GetGlobal('foo', 'GLOBAL') CLUAConsole:GetGlobal('foo', 'GLOBAL')"), 0) << Joined();
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], lines[1]);
}

TEST_F(LuaConsoleCommands, WaterAlphaIsTakenUnsignedAndCappedAt255)
{
    const uint8_t nBefore = g_nWaterAlpha;
    for (const auto& [script, alpha] : {std::pair{"C:SetWaterAlpha(300)", 255}, std::pair{"C:SetWaterAlpha(-1)", 255},
                                       std::pair{"C:SetWaterAlpha(100)", 100}}) {
        ASSERT_EQ(Run(script), 0) << Joined();
        EXPECT_EQ(g_nWaterAlpha, alpha) << script;
    }
    g_nWaterAlpha = nBefore;
    EXPECT_TRUE(Lines().empty()) << Joined();
}

TEST_F(LuaConsoleCommands, VariablesByScope)
{
    ASSERT_EQ(Run("C:GetGlobal('foo', 'global')"
                  " C:SetGlobal('foo', 'GLOBAL', 3) C:GetGlobal('Foo', 'global')"
                  " C:GetGlobal('foo', 'LOCALS')"
                  " C:SetGlobal('bar', 'OSTAR1', 9) C:GetGlobal('bar', 'ostar1')"
                  " C:SetGlobal('bar', 'NOAREA', 9) C:GetGlobal('bar', 'NOAREA')"),
              0)
        << Joined();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Global: FOO GLOBALDoes not exist", "Global: FOO GLOBAL set to 3",
                                                 "Global: FOO LOCALS", "Global: BAR OSTAR1 set to 9",
                                                 "Global: BAR NOAREA"}));
    EXPECT_EQ(m_pGame->GetGlobalVariables().Find("FOO")->m_nValue, 3);

    // A name beyond the record's 32 characters is cut to them, for storing
    // and for looking up alike.
    message_lines::Clear(*m_pWorld);
    const std::string longName(40, 'q');
    ASSERT_EQ(Run("C:SetGlobal('" + longName + "', 'GLOBAL', 4) C:GetGlobal('" + longName + "x', 'GLOBAL')"), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Global: " + std::string(32, 'Q') + " GLOBAL set to 4"}));
}

TEST_F(LuaConsoleCommands, MissingResourcesAreReportedAsTyped)
{
    ASSERT_EQ(Run("C:CreateItem('NoSuch') C:CreateCreature('nobody') C:MoveToArea('OSNONE') C:AddSpell('nospell')"),
              0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Error File NoSuch does not exist", "Error File nobody does not exist",
                                                 "Error File OSNONE does not exist",
                                                 "Error File nospell does not exist"}));
    for (int nSlot = 18; nSlot <= 33; ++nSlot)
        EXPECT_EQ(m_pMember->GetEquipment().m_items[nSlot], nullptr);
}

TEST_F(LuaConsoleCommands, EvalQueuesTheLastActionFirst)
{
    const std::string actions = install_writer::ScriptTableText("ACTION");
    WriteOverride("ACTION.ids", actions);
    RescanOverrides("*", "*");
    CGameAIObject* pRunner = m_pArea->GetScriptRunner();
    ASSERT_NE(pRunner, nullptr);
    ASSERT_EQ(m_pArea->GetObjectUnderCursor(), -1);
    ASSERT_EQ(Run("C:Eval('Pause(5)\\nKeepGoing()')"), 0) << Joined();
    const std::vector<int> queue = Queue(*pRunner);
    ASSERT_GE(queue.size(), 2u);
    EXPECT_EQ(queue[0], 36);
    EXPECT_EQ(queue[1], 63);
    EXPECT_TRUE(Lines().empty()) << Joined();

    // A text that does not compile is shown as the compiler's errors.
    ASSERT_EQ(Run("C:Eval('NoSuchAction()')"), 0);
    const std::vector<message_lines::CShownEntry> shown = message_lines::Shown(*m_pWorld);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].m_strName, CString("Action Errors:"));
    EXPECT_EQ(shown[0].m_nTextColor, 0xD7C8A0u);
    EXPECT_EQ(Queue(*pRunner).size(), queue.size());
}

TEST_F(LuaConsoleCommands, PlaySoundTakesItsDefaults)
{
    ASSERT_EQ(Run("C:PlaySound('OSNOISE')"), 0) << Joined();
    ASSERT_EQ(Run("C:PlaySound('OSNOISE', 50, 11025)"), 0) << Joined();
    EXPECT_TRUE(Lines().empty()) << Joined();
    EXPECT_EQ(Run("C:PlaySound('OSNOISE', 50, 11025, 1)"), 1);
    EXPECT_EQ(Lines().at(0), "lua: toLua - too many arguments to function 'PlaySound'.");
}

TEST_F(LuaConsoleCommands, WriteScriptKeepsScriptNamesInsideTheFolder)
{
    CGameAIObject* pRunner = m_pArea->GetScriptRunner();
    ASSERT_NE(pRunner, nullptr);
    auto* pScript = new CScript();
    CResRef name;
    name = "..\\x";
    pScript->SetResRef(name);
    pRunner->SetScript(0, pScript);
    ASSERT_EQ(Run("C:WriteScript('dump')"), 0) << Joined();
    const std::filesystem::path install = std::filesystem::path(m_dir / "install");
    EXPECT_TRUE(std::filesystem::exists(install / "dump" / "___X.baf") ||
                std::filesystem::exists(install / "dump" / "___x.baf"))
        << Joined();
    EXPECT_FALSE(std::filesystem::exists(install / "x.baf"));
    EXPECT_FALSE(std::filesystem::exists(install / "X.baf"));
    EXPECT_EQ(pScript->GetResRef(), name);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Wrote Area Scripts: OSTAR1"}));
}

TEST_F(LuaCheatCommands, FirstAidFillsTwoEmptySlotsWithThePotionsOnly)
{
    for (const char* pszName : {"potn08", "potn20", "scrlpet", "OSFILL"})
        AddItem(pszName);
    CGameSpriteEquipment& equipment = m_pMember->GetEquipment();
    CResRef fill;
    fill = "OSFILL";
    for (int nSlot = 18; nSlot <= 33; ++nSlot)
        if (nSlot != 21 && nSlot != 30)
            equipment.m_items[nSlot] = new CItem(fill, 1, 0, 0, 0, 0);
    ASSERT_EQ(Run("CLUACheats:FirstAid()"), 0) << Joined();
    ASSERT_NE(equipment.m_items[21], nullptr);
    ASSERT_NE(equipment.m_items[30], nullptr);
    EXPECT_EQ(equipment.m_items[21]->GetResRef().GetResRefStr(), CString("POTN08"));
    EXPECT_EQ(equipment.m_items[21]->GetRawUsage(0), 5);
    EXPECT_EQ(equipment.m_items[30]->GetResRef().GetResRefStr(), CString("POTN20"));
    EXPECT_EQ(equipment.m_items[30]->GetRawUsage(0), 5);
    EXPECT_TRUE(Lines().empty()) << Joined();
}

TEST_F(LuaCheatCommands, TheGreatPelkoPlacesTenCreaturesNearTheViewCentre)
{
    AddCreature("chickdef");
    const size_t nBefore = m_pArea->GetActors().size();
    ASSERT_EQ(Run("CLUACheats:TheGreatPelko()"), 0) << Joined();
    const auto& actors = m_pArea->GetActors();
    ASSERT_EQ(actors.size(), nBefore + 10);
    std::set<std::pair<int, int>> places;
    for (size_t i = nBefore; i < actors.size(); ++i) {
        const CPoint pt = actors[i]->GetPosition();
        EXPECT_EQ(actors[i]->GetResRef().GetResRefStr(), CString("CHICKDEF"));
        places.insert({pt.x, pt.y});
        // Each one a cell from the centre of the 640 x 480 view outward.
        EXPECT_LT(std::abs(pt.x - 320) + std::abs(pt.y - 240), 200) << pt.x << "," << pt.y;
    }
    EXPECT_EQ(places.size(), 10u);
    EXPECT_TRUE(Lines().empty()) << Joined();
}

TEST_F(LuaConsoleCommands, SwitchesCountersAndGold)
{
    const uint32_t nRealTime = m_pGame->GetRealTimeCounter();
    const uint32_t nGold = m_pGame->GetPartyGold();
    ASSERT_EQ(Run("C:StrrefOn() C:EnableCheatKeys() C:LogMessages() C:AdvanceRealTime(30) C:AddGold(25)"), 0)
        << Joined();
    EXPECT_TRUE(g_bStrrefOn);
    EXPECT_TRUE(m_pWorld->AreCheatKeysEnabled());
    EXPECT_EQ(g_bLuaLogMessages, 1);
    EXPECT_EQ(m_pGame->GetRealTimeCounter(), nRealTime + 30);
    EXPECT_EQ(m_pGame->GetPartyGold(), nGold + 25);
    ASSERT_EQ(Run("C:StrrefOff() C:EnableCheatKeys(0) C:LogMessages(0) CLUACheats:Midas()"), 0) << Joined();
    EXPECT_FALSE(g_bStrrefOn);
    EXPECT_FALSE(m_pWorld->AreCheatKeysEnabled());
    EXPECT_EQ(g_bLuaLogMessages, 0);
    EXPECT_EQ(m_pGame->GetPartyGold(), nGold + 525);
}

TEST_F(LuaCheatCommands, ToviSendsTheSelectionToThePointer)
{
    ASSERT_EQ(Run("CLUACheats:Tovi()"), 0) << Joined();
    RunMessages();
    const std::vector<int> queue = Queue(*m_pMember);
    EXPECT_NE(std::find(queue.begin(), queue.end(), 48), queue.end());
}

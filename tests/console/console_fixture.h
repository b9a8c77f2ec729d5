#pragma once

// The script console over a game in progress: the main game screen on the
// generated area "OSTAR1" with one party member, the console started, and
// the message window's entries read back as the player sees them.

#include <string>
#include <vector>

#include "console/LuaConsole.h"
#include "console/LuaRuntime.h"
#include "creature/itm_writer.h"
#include "resource/ResourceIndex.h"
#include "screens/message_lines.h"
#include "screens/world_screen_fixture.h"

class ConsoleTest : public world_screen_fixture::WorldScreenTest {
protected:
    void SetUp() override
    {
        WorldScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        Enter();
        if (HasFatalFailure())
            return;
        InitLuaConsole();
        message_lines::Clear(*m_pWorld);
    }

    // Writes an item resource and lets the running game find it.
    void AddItem(const std::string& name) const
    {
        const itm_writer::Bytes bytes = itm_writer::Write(itm_writer::Item());
        WriteOverride(name + ".itm", std::string(bytes.begin(), bytes.end()));
        RescanOverrides("*", "*");
    }
    void AddCreature(const std::string& name) const
    {
        WriteCreature(name, cre_writer::Creature());
        RescanOverrides("*", "*");
    }

    static int Run(const std::string& text) { return lua_dostring(text.c_str()); }

    // The message window's entries, each its text as shown: a line break
    // or tab that ends an entry shows as nothing.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (const message_lines::CShownEntry& entry : message_lines::Shown(*m_pWorld))
            lines.emplace_back(static_cast<const char*>(entry.m_strText));
        return lines;
    }
    // The script is refused: the chunk fails and the first line shown is the
    // message.
    void ExpectRefused(const std::string& script, const std::string& message)
    {
        message_lines::Clear(*m_pWorld);
        EXPECT_EQ(Run(script), 1) << script;
        const std::vector<std::string> lines = Lines();
        ASSERT_FALSE(lines.empty()) << script;
        EXPECT_EQ(lines[0], message) << script;
    }
    std::string Joined()
    {
        std::string all;
        for (const std::string& line : Lines())
            all += line + "|";
        return all;
    }
};

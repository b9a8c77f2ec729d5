#pragma once

// The application started over an installation whose override folder holds
// the rule-table fixture set, and whose talk table gives strref n the text
// "T<n>" (n up to 19700).

#include <filesystem>
#include <string>

#include "game/GameRules.h"
#include "game/game_fixture.h"
#include "game/rule_tables.h"
#include "resource/tlk_writer.h"

class RuleTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        for (const rule_tables::Table& table : rule_tables::FixtureSet())
            WriteOverride(table.file, table.text);
        std::vector<tlk_writer::Entry> strings;
        for (int i = 0; i <= 19700; i++)
            strings.emplace_back(1, "T" + std::to_string(i));
        tlk_writer::Bytes bytes = tlk_writer::MakeTalkFile(strings);
        m_dir.WriteFile("install/dialog.tlk", std::string(bytes.begin(), bytes.end()));
    }

    // Removes every rule table of the installation.
    void RemoveTables() const
    {
        std::filesystem::remove_all(m_dir / "install/override");
        m_dir.MakeFolder("install/override");
    }

    CGameRules& Rules() { return m_pGame->GetRules(); }

    // A creature built from a test record; the object table owns it.
    static CGameSprite* Creature(const cre_writer::Creature& c)
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "test");
        EXPECT_TRUE(pSprite->IsBuilt());
        return pSprite;
    }

    static cre_writer::Creature Klass(uint8_t nClass, uint32_t nKit = 0x4000, uint32_t nFlags = 0, uint8_t nRace = 1)
    {
        cre_writer::Creature c;
        c.klass = nClass, c.kit = nKit, c.flags = nFlags, c.race = nRace;
        return c;
    }

    static std::string Text(int n) { return "T" + std::to_string(n); }
};

// Compiled scripts and symbol tables read through the resource manager:
// from the override folder of an installation, and the generated
// installation's own tables and game script.
#include <gtest/gtest.h>

#include "app/install/install_writer.h"
#include "game/game_fixture.h"
#include "script/IdsTable.h"
#include "script/Script.h"

namespace {

class ScriptInstallationTest : public VisGameTest {};

CResRef Name(const char* psz)
{
    CResRef resRef;
    resRef = psz;
    return resRef;
}

TEST_F(ScriptInstallationTest, CompiledScriptReadsEitherForm)
{
    WriteOverride("PROBE.bcs", "SC\nCR\nCO\nCO\nRS\nRE\n50RE\nRS\nCR\nSC\n");
    WriteOverride("PROBE.bs", "SC\nCR\nRS\nRE\n7RE\nRE\n9RE\nRS\nCR\nSC\n");
    Start();
    CScript first(Name("PROBE"));
    ASSERT_EQ(first.GetBlocks().size(), 1u);
    EXPECT_EQ(first.GetBlocks()[0]->GetResponseSet().GetWeightSum(), 50);
    CScript second;
    second.Read(Name("PROBE"), 1);
    ASSERT_EQ(second.GetBlocks().size(), 1u);
    EXPECT_EQ(second.GetBlocks()[0]->GetResponseSet().GetWeightSum(), 16);
    second.Read(Name("ABSENT"), 0);
    EXPECT_TRUE(second.GetBlocks().empty());
    EXPECT_STREQ(reinterpret_cast<const char*>(second.GetResRef().GetBytes()), "ABSENT");
}

TEST_F(ScriptInstallationTest, GeneratedInstallationHoldsTheTablesAndTheGameScript)
{
    ASSERT_TRUE(install_writer::WriteInstallation(m_dir / "install", ""));
    Start();
    for (const std::string& table : install_writer::ScriptTableNames()) {
        CIdsTable ids;
        ids.Load(Name(table.c_str()), true);
        EXPECT_GT(ids.GetCount(), 0) << table;
    }
    CIdsTable actions(Name("ACTION"));
    EXPECT_EQ(actions.GetCount(), 32);  // kinds 1 to 30, kind 5 twice, one of no kind
    const CIdsEntry* pEntry = actions.FindByName("setscopedmark", false);
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->m_nId, 30);
    EXPECT_STREQ(pEntry->m_strText, "SetScopedMark(S:Name*,S:Scope*,I:Value*)");
    CIdsTable instant;
    instant.Load(Name("Instant"), true);
    EXPECT_TRUE(instant.IsIndexed());
    EXPECT_NE(instant.FindById(36), nullptr);

    CScript game(Name("OSTREL"));
    ASSERT_EQ(game.GetBlocks().size(), 2u);
    const CScriptBlock& block = *game.GetBlocks()[0];
    ASSERT_EQ(block.GetCondition().GetTriggers().size(), 3u);
    EXPECT_EQ(block.GetCondition().GetTriggers()[0]->GetId(), 0x4089);
    EXPECT_EQ(block.GetCondition().GetTriggers()[2]->GetObject().GetEnemyAlly(), 2);
    const auto& actionsRead = block.GetResponseSet().GetResponses()[0]->GetActions();
    ASSERT_EQ(actionsRead.size(), 2u);
    EXPECT_EQ(actionsRead[0]->GetActionId(), 30);
    EXPECT_STREQ(actionsRead[0]->GetString1(), "OSTREL_SEEN");
    EXPECT_TRUE(block.GetResponseSet().GetResponses()[0]->HasAction(36));
}

}  // namespace

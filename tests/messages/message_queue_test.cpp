// The queue: posting order, messages posted by a run wait for the next
// update, a run that flushes the queue ends its batch, and messages that
// never ran free what they own.
#include "message_fixture.h"

#include <functional>
#include <string>

#include "area/GameArea.h"
#include "effects/GameEffect.h"

namespace {

// Appends its name to a log when it runs, then does its extra step.
class CLogMessage : public CObjectMessage {
public:
    CLogMessage(std::string& log, char chName, std::function<void()> step = {})
        : CObjectMessage(-1, -1), m_log(log), m_chName(chName), m_step(std::move(step)) {}
    ~CLogMessage() override { m_log += '~'; }
    void Run() override
    {
        m_log += m_chName;
        if (m_step)
            m_step();
    }

private:
    std::string& m_log;
    char m_chName;
    std::function<void()> m_step;
};

TEST_F(MessageTest, MessageQueueRunsInOrderAndARunsMessageWaits)
{
    Start();
    std::string log;
    CObjectMessageHandler& handler = Handler();
    handler.AddMessage(new CLogMessage(log, 'a', [&] { handler.AddMessage(new CLogMessage(log, 'c'), false); }), false);
    handler.AddMessage(new CLogMessage(log, 'b'), false);
    EXPECT_EQ(log, "");  // never at once
    handler.Update();
    EXPECT_EQ(log, "a~b~");
    EXPECT_EQ(handler.GetQueuedCount(), 1);
    handler.Update();
    EXPECT_EQ(log, "a~b~c~");
    EXPECT_EQ(handler.GetQueuedCount(), 0);
}

TEST_F(MessageTest, MessageQueueFlushedByARunDropsTheRestOfTheBatch)
{
    Start();
    std::string log;
    CObjectMessageHandler& handler = Handler();
    // 'a' tears the game down the way a load does: the queue goes, and a
    // message it posts afterwards waits for the next update.
    handler.AddMessage(new CLogMessage(log, 'a', [&] {
                           handler.FlushQueue();
                           handler.AddMessage(new CLogMessage(log, 'z'), false);
                       }),
                       false);
    handler.AddMessage(new CLogMessage(log, 'b'), false);
    handler.AddMessage(new CLogMessage(log, 'c'), false);
    handler.Update();
    EXPECT_EQ(log, "a~~~");  // b and c deleted unrun, each once
    EXPECT_EQ(handler.GetQueuedCount(), 1);
    handler.Update();
    EXPECT_EQ(log, "a~~~z~");
}

TEST_F(MessageTest, MessageQueueFreesTheEffectOfAnUnrunMessage)
{
    Start();
    CItemEffectRecord record;
    InitItemEffect(record, 12);
    CGameEffect* pEffect = CGameEffect::DecodeEffect(record, CPoint(), -1, CPoint(), -1);
    ASSERT_NE(pEffect, nullptr);
    Handler().AddMessage(new CMessageAddEffect(pEffect, -1, -1), false);
    Handler().FlushQueue();  // the leak checker sees the effect go
    EXPECT_EQ(Handler().GetQueuedCount(), 0);
}

TEST_F(MessageTest, MessageQueueHandsTheEffectToItsTarget)
{
    Start();
    CGameSprite* pSprite = MakeSprite(0);
    CItemEffectRecord record;
    InitItemEffect(record, 0);  // armour class, for a while: still in its list after the pass it causes
    record.m_nTiming = 0;
    record.m_nDuration = 60;
    Handler().AddMessage(
        new CMessageAddEffect(CGameEffect::DecodeEffect(record, CPoint(), -1, CPoint(), -1), -1, pSprite->GetId()), false);
    Handler().Update();
    ASSERT_EQ(pSprite->GetTimedEffectList().size(), 1u);
    EXPECT_EQ(pSprite->GetTimedEffectList().front()->GetOpcode(), 0);
}

}  // namespace

namespace {

TEST_F(MessageTest, MessageQueueGoldMessageAddsWithAFloorOrSets)
{
    Start();
    struct {
        uint8_t bAdd;
        int32_t nAmount;
        uint32_t nExpected;
    } const cases[] = {{0, 500, 500}, {1, 250, 750}, {1, -100, 650}, {1, -1000, 0}, {0, 7, 7}};
    for (const auto& c : cases) {
        Handler().AddMessage(new CMessageChangePartyGold(1, c.bAdd, c.nAmount, -1, -1), false);
        Handler().Update();
        EXPECT_EQ(m_pGame->GetPartyGold(), c.nExpected) << c.nAmount;
    }
}

}  // namespace

namespace {

TEST_F(MessageTest, MessageQueueVariableMessagesSetAddAndCreate)
{
    Start();
    CVariableTable& globals = m_pGame->GetGlobalVariables();
    Handler().AddMessage(new CMessageSetVariable("BELLS_RUNG", "GLOBAL", 2, 0, -1, -1), false);
    Handler().AddMessage(new CMessageSetVariable("bells_rung", "GLOBAL", 3, 1, -1, -1), false);
    Handler().AddMessage(new CMessageSetVariable("BELLS_RUNG", "NOWHERE", 50, 0, -1, -1), false);
    CGameVariable record;
    record.SetName("LANTERN");
    record.m_nValue = 9;
    Handler().AddMessage(new CMessageSetVariableRecord("GLOBAL", record, -1, -1), false);
    Handler().Update();
    ASSERT_NE(globals.Find("BELLS_RUNG"), nullptr);
    EXPECT_EQ(globals.Find("BELLS_RUNG")->m_nValue, 5);
    ASSERT_NE(globals.Find("LANTERN"), nullptr);
    EXPECT_EQ(globals.Find("LANTERN")->m_nValue, 9);
}

}  // namespace

namespace {

// Each scope reaches its own table: the game's, the target creature's, the
// target's area (named or as "MYAREA"); a scope without a table here, or
// "LOCALS" of a target that is not a creature, sets nothing.
TEST_F(MessageTest, MessageQueueVariableScopesReachTheirTables)
{
    Start();
    auto* pArea = new CGameArea(2);
    CResRef name;
    name = "MOSSGATE";
    pArea->SetResRef(name);
    m_pGame->SetArea(2, pArea);
    CGameSprite* pSprite = MakeSprite(0);
    pSprite->SetArea(pArea);
    int32_t nId = pSprite->GetId();
    struct {
        const char* pszScope;
        int32_t nTarget;
        CVariableTable* pTable;
    } const cases[] = {
        {"GLOBAL", -1, &m_pGame->GetGlobalVariables()},
        {"LOCALS", nId, &pSprite->GetLocalVariables()},
        {"MYAREA", nId, &pArea->GetVariables()},
        {"mossgate", -1, &pArea->GetVariables()},
    };
    int32_t nValue = 10;
    for (const auto& c : cases) {
        Handler().AddMessage(new CMessageSetVariable("TIDE", c.pszScope, nValue, 0, -1, c.nTarget), false);
        Handler().Update();
        ASSERT_NE(c.pTable->Find("TIDE"), nullptr) << c.pszScope;
        EXPECT_EQ(c.pTable->Find("TIDE")->m_nValue, nValue) << c.pszScope;
        nValue++;
    }
    CGameVariable record;
    record.SetName("EBB");
    record.m_nValue = 4;
    Handler().AddMessage(new CMessageSetVariableRecord("LOCALS", record, -1, nId), false);
    Handler().AddMessage(new CMessageSetVariable("LOST", "LOCALS", 1, 0, -1, -1), false);
    Handler().AddMessage(new CMessageSetVariable("LOST", "FARSHORE", 1, 0, -1, nId), false);
    Handler().Update();
    ASSERT_NE(pSprite->GetLocalVariables().Find("EBB"), nullptr);
    EXPECT_EQ(pSprite->GetLocalVariables().Find("EBB")->m_nValue, 4);
    for (CVariableTable* pTable : {&m_pGame->GetGlobalVariables(), &pSprite->GetLocalVariables(), &pArea->GetVariables()})
        EXPECT_EQ(pTable->Find("LOST"), nullptr);
}

}  // namespace

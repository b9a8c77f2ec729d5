// The status-trigger dispatch: ids outside the range and ids without a test
// answer 0 on every kind of object that uses the base evaluator, and an
// evaluation never changes the script's own trigger record.
#include <gtest/gtest.h>

#include <vector>

#include "script/GameScriptRunner.h"
#include "script/trigger_fixture.h"

namespace {

// The ids of 0x400A..0x40DF that no base test answers.
std::vector<uint16_t> IdsWithoutTest()
{
    std::vector<uint16_t> ids = {0x4020, 0x4021, 0x4022, 0x4024, 0x4025, 0x4026, 0x402F, 0x4031, 0x4032, 0x4033,
                                 0x4036, 0x4039, 0x403A, 0x403B, 0x404A, 0x404B, 0x404C, 0x4062, 0x4063, 0x406D,
                                 0x406E, 0x406F, 0x4070, 0x4091, 0x4093, 0x4097, 0x40A1, 0x40A6, 0x40A7, 0x40C9,
                                 0x40CA, 0x40D6};
    for (uint16_t n = 0x4052; n <= 0x4060; n++)
        ids.push_back(n);
    for (uint16_t n = 0x4087; n <= 0x408F; n++)
        ids.push_back(n);
    for (uint16_t n = 0x40AA; n <= 0x40AF; n++)
        ids.push_back(n);
    for (uint16_t n = 0x40CC; n <= 0x40CF; n++)
        ids.push_back(n);
    return ids;
}

class StatusTriggerTest : public TriggerTest {};

TEST_F(StatusTriggerTest, IdsWithoutTestAnswerZeroOnEveryBaseObject)
{
    std::vector<uint16_t> ids = IdsWithoutTest();
    ASSERT_EQ(ids.size(), 66u);
    // Neighbours outside the range, the OR trigger and the object switch.
    ids.insert(ids.end(), {0x4009, 0x40E0, 0x40E1, 0x8000, 0x0002});
    // The game's runner stays with the object table, which frees it.
    CGameAIObject* objects[] = {Chest(),
                                Gate(),
                                Region(),
                                m_pArea->GetScriptRunner(),
                                CGameScriptRunner::Create(CGameObject::kTypeGameScriptRunner),
                                Register<CGameAIObject>()};
    for (CGameAIObject* pObject : objects) {
        ASSERT_NE(pObject, nullptr);
        for (uint16_t nId : ids) {
            // Every field set, and the object itself named: a test that ran
            // would have something to hold on.
            CScriptTrigger trigger = Trigger(nId, CObjectSpecifier::ActingObjectSpecifier(), 1, "GLOBALX", "GLOBAL");
            trigger.SetInt2(1);
            EXPECT_EQ(pObject->EvaluateStatusTrigger(trigger), 0)
                << "id 0x" << std::hex << nId << " on type 0x" << int(pObject->GetObjectType());
        }
    }
    // The same trigger with a test of its own does hold: the zeros above are
    // the dispatch's, not the object's.
    EXPECT_EQ(Chest()->EvaluateStatusTrigger(Trigger(0x400D, CObjectSpecifier::ActingObjectSpecifier())), 1);
}

TEST_F(StatusTriggerTest, ScriptRecordDecodesAfreshAtEveryEvaluation)
{
    // A specifier by name: decoding rewrites it into the named object's
    // identifiers, which must happen on the evaluator's copy only.
    CGameSprite* pSprite = MakeCreature(cre_writer::Creature{});
    SetVariable(m_pArea->GetNamedObjects(), "Wanderer", pSprite->GetId());
    CObjectSpecifier named = CObjectSpecifier::EmptySpecifier();
    named.SetName("Wanderer");
    CScriptCondition condition;
    condition.AddTrigger(Trigger(0x400D, named));
    condition.AddTrigger(Trigger(0x400D, CObjectSpecifier::ActingObjectSpecifier()));
    const CScriptTrigger& byName = *condition.GetTriggers()[0];
    const CScriptTrigger& byFunction = *condition.GetTriggers()[1];

    for (int nPass = 0; nPass < 2; nPass++) {
        EXPECT_EQ(Gate()->EvaluateStatusTrigger(byName), 1);
        EXPECT_EQ(Gate()->EvaluateStatusTrigger(byFunction), 1);
        EXPECT_TRUE(byName.GetObject().IdentifiersEqual(named));
        EXPECT_STREQ(byName.GetObject().GetName(), "Wanderer");
        EXPECT_TRUE(byFunction.GetObject().IdentifiersEqual(CObjectSpecifier::ActingObjectSpecifier()));
        EXPECT_EQ(byFunction.GetObject().GetSpecialCase(0), 1);
    }
    // The name is looked up again: once it names nothing the trigger fails.
    m_pArea->GetNamedObjects().Clear();
    EXPECT_EQ(Gate()->EvaluateStatusTrigger(byName), 0);
}

}  // namespace

// Conditions and scripts evaluated for an object: OR groups, the object
// switch, event triggers against the pending ones with negation, and the
// gathering of responses through Continue.
#include "object_fixture.h"

#include <map>

#include "creature/GameSprite.h"

namespace {

constexpr uint16_t kOr = 0x4089;
constexpr uint16_t kSwitch = 0x40E0;
constexpr uint16_t kA = 0x4010;
constexpr uint16_t kB = 0x4011;
constexpr uint16_t kC = 0x4012;

// Answers status triggers from a table and records who was asked; the
// object switch lands on a chosen object.
class CConditionProbe : public CScriptedProbe {
public:
    int32_t EvaluateStatusTrigger(const CScriptTrigger& trigger) override
    {
        m_asked.push_back(trigger.GetId());
        auto it = m_answers.find(trigger.GetId());
        return it != m_answers.end() && it->second;
    }
    void GetTriggerObject(const CScriptTrigger& trigger, CGameAIObject*& pObject) override
    {
        (void)trigger;
        pObject = m_pSwitchTo;
    }

    std::map<uint16_t, bool> m_answers;  // status answers by trigger id; missing ones false
    std::vector<uint16_t> m_asked;       // ids asked, in order
    CGameAIObject* m_pSwitchTo = nullptr;
};

// A trigger of the notation: an id with its int1 (the OR group size), '!'
// first for a negated one.
struct CTrig {
    uint16_t nId;
    int32_t nInt1 = 0;
    bool bNegated = false;
};

CScriptTrigger Make(const CTrig& t)
{
    CScriptTrigger trigger(t.nId, t.nInt1);
    trigger.SetFlags(t.bNegated ? 1 : 0);
    return trigger;
}

void Fill(CScriptCondition& condition, const std::vector<CTrig>& triggers)
{
    for (const CTrig& t : triggers)
        condition.AddTrigger(Make(t));
}

struct CHoldsCase {
    const char* pszName;
    std::vector<CTrig> triggers;
    std::vector<uint16_t> trueIds;  // status triggers that answer true
    bool bSwitchFinds;              // the switch lands on the other object
    bool bHolds;
};

// Appends a block of the triggers and one response of those actions; with
// bNoResponse the response set stays empty.
void AddBlock(CScript& script, const std::vector<CTrig>& triggers, const std::vector<uint16_t>& actions,
              bool bNoResponse = false)
{
    CScriptCondition condition;
    Fill(condition, triggers);
    CScriptResponseSet set;
    if (!bNoResponse) {
        CScriptResponse response;
        response.SetWeight(1);
        for (uint16_t nId : actions) {
            CScriptAction action;
            action.SetActionId(nId);
            response.AddAction(action);
        }
        set.AddResponse(response);
    }
    script.AddBlock(condition, set);
}

std::vector<int16_t> ActionIds(const CScriptResponse& response)
{
    std::vector<int16_t> ids;
    for (const auto& pAction : response.GetActions())
        ids.push_back(pAction->GetActionId());
    return ids;
}

}  // namespace

using ScriptEvalTest = ScriptObjectTest;

TEST_F(ScriptEvalTest, HoldsOverGroupsSwitchesAndNegation)
{
    StartGame();
    const std::vector<CHoldsCase> cases = {
        {"empty", {}, {}, false, true},
        {"single false", {{kA}}, {}, false, false},
        {"negated false", {{kA, 0, true}}, {}, false, true},
        // OR(2) A B C holds when (OR or A or B) and C.
        {"or: A and C", {{kOr, 2}, {kA}, {kB}, {kC}}, {kA, kC}, false, true},
        {"or: B and C", {{kOr, 2}, {kA}, {kB}, {kC}}, {kB, kC}, false, true},
        {"or: own result and C", {{kOr, 2}, {kA}, {kB}, {kC}}, {kOr, kC}, false, true},
        {"or: C alone", {{kOr, 2}, {kA}, {kB}, {kC}}, {kC}, false, false},
        {"or: A without C", {{kOr, 2}, {kA}, {kB}, {kC}}, {kA}, false, false},
        // As the last but one, the OR joins its own result and the last's.
        {"or last but one: own", {{kA}, {kOr, 2}, {kB}}, {kA, kOr}, false, true},
        {"or last but one: last", {{kA}, {kOr, 2}, {kB}}, {kA, kB}, false, true},
        {"or last but one: none", {{kA}, {kOr, 2}, {kB}}, {kA}, false, false},
        // A switch outside a group: found it counts as holding, not found
        // it fails the condition.
        {"switch found", {{kSwitch}, {kA}}, {}, true, false},
        {"switch not found", {{kSwitch}}, {}, false, false},
        // Inside a group a switch is no member; one that finds nothing
        // passes over the members after it.
        {"switch in group, none", {{kOr, 2}, {kSwitch}, {kA}, {kB}}, {kA, kB}, false, false},
        {"switch in group, own", {{kOr, 2}, {kSwitch}, {kA}, {kB}}, {kOr}, false, true},
        {"switch in group, found", {{kOr, 2}, {kSwitch}, {kA}, {kB}}, {kB}, true, true},
    };
    auto* pObject = Register<CConditionProbe>();
    auto* pOther = Register<CConditionProbe>();
    for (const CHoldsCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        pObject->m_answers.clear();
        for (uint16_t nId : c.trueIds)
            pObject->m_answers[nId] = true;
        pObject->m_pSwitchTo = c.bSwitchFinds ? pOther : nullptr;
        CScriptCondition condition;
        Fill(condition, c.triggers);
        EXPECT_EQ(condition.Holds(pObject->GetPendingTriggers(), pObject), c.bHolds);
    }
}

TEST_F(ScriptEvalTest, SwitchAppliesToTheNextTriggerOnly)
{
    StartGame();
    auto* pObject = Register<CConditionProbe>();
    auto* pOther = Register<CConditionProbe>();
    pObject->m_pSwitchTo = pOther;
    pObject->m_answers = {{kB, true}};
    pOther->m_answers = {{kA, true}};
    CScriptCondition condition;
    Fill(condition, {{kSwitch}, {kA}, {kB}});
    EXPECT_TRUE(condition.Holds(pObject->GetPendingTriggers(), pObject));
    EXPECT_EQ(pOther->m_asked, std::vector<uint16_t>{kA});
    EXPECT_EQ(pObject->m_asked, std::vector<uint16_t>{kB});
}

TEST_F(ScriptEvalTest, EventTriggersMatchPendingOnesOneByOne)
{
    StartGame();
    auto* pObject = Register<CConditionProbe>();
    pObject->ClearTriggers();
    CObjectSpecifier side30(30, 0, 0, 0, 0, 0, 0, -1);
    CObjectSpecifier side200(200, 0, 0, 0, 0, 0, 0, -1);
    const auto holds = [&](CScriptTrigger tested) {
        CScriptCondition condition;
        condition.AddTrigger(tested);
        return condition.Holds(pObject->GetPendingTriggers(), pObject);
    };
    CScriptTrigger attacked(2, 0);
    CScriptTrigger notAttacked(2, 0);
    notAttacked.SetFlags(1);
    // No pending trigger: neither the trigger nor its negation holds.
    EXPECT_FALSE(holds(attacked));
    EXPECT_FALSE(holds(notAttacked));

    pObject->AddTrigger(CScriptTrigger(2, side30, 5));
    EXPECT_TRUE(holds(attacked));
    EXPECT_FALSE(holds(notAttacked));
    EXPECT_TRUE(holds(CScriptTrigger(2, side30, 5)));
    EXPECT_FALSE(holds(CScriptTrigger(2, side30, 6)));  // int1 given and different
    EXPECT_FALSE(holds(CScriptTrigger(2, side200, 0)));  // object does not fit
    EXPECT_FALSE(holds(CScriptTrigger(7, 0)));

    // Negation applies per pending trigger: one that does not match is enough.
    pObject->AddTrigger(CScriptTrigger(7, 0));
    EXPECT_TRUE(holds(notAttacked));
    EXPECT_TRUE(pObject->m_asked.empty());
}

TEST_F(ScriptEvalTest, EvaluateGathersThroughContinueCountingEveryBlock)
{
    StartGame();
    auto* pObject = Register<CConditionProbe>();
    pObject->m_answers = {{kA, true}};
    const std::vector<CTrig> yes = {{kA}};
    const std::vector<CTrig> no = {{kB}};
    CScript script;
    AddBlock(script, no, {10});        // 1: fails
    AddBlock(script, yes, {11, 36});   // 2: holds and continues
    AddBlock(script, yes, {}, true);   // 3: holds with no response at all: passed over
    AddBlock(script, no, {12});        // 4: fails
    AddBlock(script, yes, {});         // 5: a response without actions: Continue still last
    AddBlock(script, yes, {13});       // 6: holds and stops
    AddBlock(script, yes, {14});       // 7: never reached
    std::unique_ptr<CScriptResponse> pResult = script.Evaluate(pObject->GetPendingTriggers(), pObject);
    EXPECT_EQ(ActionIds(*pResult), (std::vector<int16_t>{11, 36, 13}));
    EXPECT_EQ(pResult->GetBlockNumber(), 6);
    EXPECT_EQ(pResult->GetResponseNumber(), 1);
    EXPECT_EQ(pResult->GetWeight(), 1);

    // No block holds: nothing, every number unset.
    pObject->m_answers.clear();
    pResult = script.Evaluate(pObject->GetPendingTriggers(), pObject);
    EXPECT_TRUE(pResult->GetActions().empty());
    EXPECT_EQ(pResult->GetBlockNumber(), 0xFFFF);
    EXPECT_EQ(pResult->GetResponseNumber(), 0xFFFF);
}

TEST_F(ScriptEvalTest, TriggerObjectIsANamedCreatureWithIdentity)
{
    StartGame();
    std::vector<int32_t> party = MakeParty({0});
    auto* pObject = Register();
    auto* pContainerLike = Register();
    const auto switched = [&](const CObjectSpecifier& object) {
        CGameAIObject* pFound = pObject;
        pObject->GetTriggerObject(CScriptTrigger(kSwitch, object, 0), pFound);
        return pFound;
    };
    EXPECT_EQ(switched(Sprite(party[0])->GetAIType()), Sprite(party[0]));
    EXPECT_EQ(switched(pContainerLike->GetAIType()), nullptr);  // not a creature
    EXPECT_EQ(switched(CObjectSpecifier::NoObjectSpecifier()), nullptr);
}

TEST_F(ScriptEvalTest, EventObjectsAreDecodedWithoutChangingTheScript)
{
    StartGame();
    auto* pObject = Register();
    auto* pOther = Register();
    pObject->SetAIType(CObjectSpecifier(200, 0, 0, 0, 0, 0, 0, pObject->GetId()), 0);
    pOther->SetAIType(CObjectSpecifier(30, 0, 0, 0, 0, 0, 0, pOther->GetId()), 0);
    pObject->ClearTriggers();
    pObject->AddTrigger(CScriptTrigger(2, pObject->GetAIType(), 0));
    CScriptCondition condition;
    // The object function of the acting object itself, resolved per object.
    condition.AddTrigger(CScriptTrigger(2, CObjectSpecifier::ActingObjectSpecifier(), 0));
    EXPECT_TRUE(condition.Holds(pObject->GetPendingTriggers(), pObject));
    const CObjectSpecifier& kept = condition.GetTriggers().front()->GetObject();
    EXPECT_EQ(kept.GetSpecialCase(0), CObjectSpecifier::ActingObjectSpecifier().GetSpecialCase(0));
    EXPECT_EQ(kept.GetInstance(), -1);

    // For another object the same trigger names that object.
    pOther->ClearTriggers();
    pOther->AddTrigger(CScriptTrigger(2, pObject->GetAIType(), 0));
    EXPECT_FALSE(condition.Holds(pOther->GetPendingTriggers(), pOther));
}

// Identity and name triggers: the pattern tests through the specifier
// match (with its group values), the class test's dual-class split, plain
// race equality, names, kits, activity and the class-with-flag tests.
#include <gtest/gtest.h>

#include <functional>

#include "script/trigger_fixture.h"

namespace {

struct CIdentityCase {
    const char* pszWhat;
    uint16_t nId;
    int32_t nInt1;
    const char* pszString1;
    std::function<void(cre_writer::Creature&)> edit;  // the creature's record
    int32_t nExpected;
};

class IdentityTest : public TriggerTest {};

// A creature asks about itself (the acting-object function), so the
// decoded specifier is its own identifiers.
TEST_F(IdentityTest, CreatureAskedAboutItself)
{
    auto none = [](cre_writer::Creature&) {};
    const CIdentityCase cases[] = {
        {"side band 200 takes 255", 0x400B, 200, "", [](auto& c) { c.enemyAlly = 255; }, 1},
        {"side band 200 refuses the party's 2", 0x400B, 200, "", none, 0},
        {"alignment order group", 0x400A, 0x10, "", none, 1},
        {"alignment other value", 0x400A, 0x21, "", none, 0},
        {"general equal", 0x400E, 1, "", none, 1},
        {"gender differs", 0x404D, 2, "", none, 0},
        {"race is plain equality", 0x4017, 1, "", none, 1},
        {"race 0 is no wildcard", 0x4017, 0, "", none, 0},
        {"dual class, second not counted: second fails", 0x400C, 2, "",
         [](auto& c) { c.klass = 7, c.flags = 0x08, c.levels[0] = 1, c.levels[1] = 1; }, 0},
        {"dual class, second not counted: first holds", 0x400C, 1, "",
         [](auto& c) { c.klass = 7, c.flags = 0x08, c.levels[0] = 1, c.levels[1] = 1; }, 1},
        {"dual class, second counted: the pair's own value", 0x400C, 7, "",
         [](auto& c) { c.klass = 7, c.flags = 0x08, c.levels[0] = 5, c.levels[1] = 1; }, 1},
        {"single class", 0x400C, 2, "", none, 1},
        {"script name ignores case", 0x40A5, 0, "wANDERER", none, 1},
        {"script name differs", 0x40A5, 0, "Wanderers", none, 0},
        {"display name ignores case", 0x40BE, 0, "vessaria ii", [](auto& c) { c.nameStrRef = 1; }, 1},
        {"display name differs", 0x40BE, 0, "Vessaria", [](auto& c) { c.nameStrRef = 1; }, 0},
        {"kit as stored", 0x40BB, 0x40050, "", [](auto& c) { c.kit = 0x40050; }, 1},
        {"kit differs", 0x40BB, 0x4005, "", [](auto& c) { c.kit = 0x40050; }, 0},
        {"active creature", 0x40BD, 0, "", none, 1},
        {"class 12 without flag 0x400", 0x40BF, 0, "", [](auto& c) { c.klass = 12; }, 0},
        {"class 12 with flag 0x400", 0x40BF, 0, "", [](auto& c) { c.klass = 12, c.flags = 0x400; }, 1},
        {"class 12 as the part of a dual class", 0x40BF, 0, "",
         [](auto& c) { c.klass = 18, c.flags = 0x100 | 0x400; }, 1},
        {"class 6 with flag 0x200", 0x40C0, 0, "", [](auto& c) { c.klass = 6, c.flags = 0x200; }, 1},
        {"class 6 flag on another class", 0x40C0, 0, "", [](auto& c) { c.klass = 2, c.flags = 0x200; }, 0},
    };
    for (const CIdentityCase& test : cases) {
        cre_writer::Creature c;
        c.scriptName = "Wanderer";
        test.edit(c);
        CGameSprite* pSprite = MakeCreature(c);
        EXPECT_EQ(pSprite->EvaluateStatusTrigger(
                      Trigger(test.nId, CObjectSpecifier::ActingObjectSpecifier(), test.nInt1, test.pszString1)),
                  test.nExpected)
            << test.pszWhat;
    }
}

TEST_F(IdentityTest, OtherObjectsAndMissingOnes)
{
    CGameSprite* pSprite = MakeCreature(cre_writer::Creature{});
    // A bare pattern is compared as it stands: race 0 holds for race 0.
    EXPECT_EQ(Gate()->EvaluateStatusTrigger(Trigger(0x4017, CObjectSpecifier::EmptySpecifier(), 0)), 1);
    // Doors and containers that exist are active; the region is while its
    // trap is set and neither disabled nor spent.
    EXPECT_EQ(Gate()->EvaluateStatusTrigger(Trigger(0x40BD, ById(*Chest()))), 1);
    EXPECT_EQ(Chest()->EvaluateStatusTrigger(Trigger(0x40BD, ById(*Gate()))), 1);
    EXPECT_EQ(Gate()->EvaluateStatusTrigger(Trigger(0x40BD, ById(*Region()))), 1);
    Region()->SetFlags(Region()->GetFlags() | 0x100);
    EXPECT_EQ(Gate()->EvaluateStatusTrigger(Trigger(0x40BD, ById(*Region()))), 0);
    pSprite->SetActivityFlagB(false);
    EXPECT_EQ(Gate()->EvaluateStatusTrigger(Trigger(0x40BD, ById(*pSprite))), 0);
    // The trigger creature's specific value against the evaluating object's.
    CObjectSpecifier gate = Gate()->GetAIType();
    gate.SetSpecific(5);
    Gate()->SetAIType(gate, 0);
    EXPECT_EQ(Gate()->EvaluateStatusTrigger(Trigger(0x40B4, ById(*pSprite))), 0);
    CObjectSpecifier own = pSprite->GetAIType();
    own.SetSpecific(5);
    pSprite->SetAIType(own, 0);
    EXPECT_EQ(Gate()->EvaluateStatusTrigger(Trigger(0x40B4, ById(*pSprite))), 1);
    // Creature tests on objects that are not creatures, and on nothing.
    for (uint16_t nId : {0x400C, 0x40B4, 0x40BB, 0x40BE, 0x40BF})
        EXPECT_EQ(Chest()->EvaluateStatusTrigger(Trigger(nId, ById(*Gate()), 0, "Gate")), 0) << nId;
    for (uint16_t nId : {0x400D, 0x40A5, 0x40BD})
        EXPECT_EQ(Gate()->EvaluateStatusTrigger(Trigger(nId, CObjectSpecifier::NoObjectSpecifier())), 0) << nId;
    EXPECT_EQ(Chest()->EvaluateStatusTrigger(Trigger(0x40A5, ById(*Gate()), 0, "gate")), 1);
}

}  // namespace

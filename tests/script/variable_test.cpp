// Variable triggers: scopes, a missing variable counting 0 in comparisons
// and false in timer tests, unsigned timers against both clocks, the two-
// variable and death-counter tests, the "DLC" option and the party flag.
#include <gtest/gtest.h>

#include "app/Options.h"
#include "game/VisGame.h"
#include "script/trigger_fixture.h"

namespace {

struct CVariableCase {
    const char* pszWhat;
    uint16_t nId;
    int32_t nInt1;
    const char* pszString1;
    const char* pszString2;
    int32_t nDoor;      // expected when the gate evaluates
    int32_t nCreature;  // expected when a creature standing in the area evaluates
};

class VariableTest : public TriggerTest {
protected:
    void SetUp() override
    {
        TriggerTest::SetUp();
        m_pSprite = MakeCreature(cre_writer::Creature{});
        CVariableTable& globals = m_pGame->GetGlobalVariables();
        SetVariable(globals, "SEVEN", 7);
        SetVariable(globals, "ALSO_SEVEN", 7);
        SetVariable(globals, "SPRITE_IS_DEADFerrow", 2);
        SetVariable(globals, "SPRITE_IS_DEADNOBODY", 0);
        CVariableTable& locals = m_pSprite->GetLocalVariables();
        SetVariable(locals, "MINE", 3);
        SetVariable(locals, "LOW", 1);
        m_pGame->GetWorldTimer().SetGameTime(kNow);
        m_pGame->AdvancePlayCounter(kNow - m_pGame->GetRealTimeCounter());
        for (CVariableTable* pTable : {&globals, &locals, &m_pArea->GetVariables()}) {
            SetVariable(*pTable, "AT_NOW", int32_t(kNow));
            SetVariable(*pTable, "BEFORE", int32_t(kNow - 1));
            // Far beyond any clock when read unsigned; negative when signed.
            SetVariable(*pTable, "FAR_AHEAD", int32_t(0x80000000u));
        }
    }

    int32_t Evaluate(CGameAIObject& object, const CVariableCase& test)
    {
        return object.EvaluateStatusTrigger(
            Trigger(test.nId, CObjectSpecifier::EmptySpecifier(), test.nInt1, test.pszString1, test.pszString2));
    }

    static constexpr uint32_t kNow = 1000;
    CGameSprite* m_pSprite = nullptr;
};

TEST_F(VariableTest, ScopesComparisonsAndTimersOnDoorAndCreature)
{
    const CVariableCase cases[] = {
        {"missing global counts 0", 0x400F, 0, "GLOBALNOSUCH", "", 1, 1},
        {"missing global is not 1", 0x400F, 1, "GLOBALNOSUCH", "", 0, 0},
        {"missing global is above -1", 0x4034, -1, "GLOBALNOSUCH", "", 1, 1},
        {"global found, lower case written", 0x400F, 7, "globalseven", "", 1, 1},
        {"global greater", 0x4034, 6, "GLOBALSEVEN", "", 1, 1},
        {"global less", 0x4035, 7, "GLOBALSEVEN", "", 0, 0},
        {"own area", 0x400F, 8, "MYAREAOSTAR1_SEEN", "", 1, 1},
        {"area by name", 0x400F, 8, "OSTAR1OSTAR1_SEEN", "", 1, 1},
        {"area not loaded, even for 0", 0x400F, 0, "OSTAR9NOSUCH", "", 0, 0},
        {"area not loaded, less", 0x4035, 5, "OSTAR9NOSUCH", "", 0, 0},
        {"locals only for creatures", 0x400F, 3, "LOCALSMINE", "", 0, 1},
        {"locals missing only for creatures", 0x400F, 0, "LOCALSNOSUCH", "", 0, 1},
        {"global twin: whole name", 0x40C6, 7, "SEVEN", "", 1, 1},
        {"global twin: no scope word", 0x40C6, 7, "GLOBALSEVEN", "", 0, 0},
        {"global twin: missing counts 0", 0x40C8, 1, "NOSUCH", "", 1, 1},
        {"timer reached", 0x403F, 0, "AT_NOW", "GLOBAL", 1, 1},
        {"timer equal has not run out", 0x4040, 0, "AT_NOW", "GLOBAL", 0, 0},
        {"timer run out", 0x4040, 0, "BEFORE", "GLOBAL", 1, 1},
        {"timer far ahead runs, read unsigned", 0x4041, 0, "FAR_AHEAD", "myarea", 1, 1},
        {"missing timer has not run out", 0x4040, 0, "NOSUCH", "GLOBAL", 0, 0},
        {"missing timer is not running", 0x4041, 0, "NOSUCH", "GLOBAL", 0, 0},
        {"missing timer is not reached", 0x403F, 0, "NOSUCH", "GLOBAL", 0, 0},
        {"timer in locals", 0x403F, 0, "AT_NOW", "LOCALS", 0, 1},
        {"real-time timer, global", 0x40B5, 0, "AT_NOW", "GLOBAL", 1, 1},
        {"real-time timer, area", 0x40B6, 0, "BEFORE", "MYAREA", 1, 1},
        {"real-time timer, locals", 0x40B7, 0, "FAR_AHEAD", "LOCALS", 0, 1},
        {"two globals equal", 0x4098, 0, "SEVEN", "ALSO_SEVEN", 1, 1},
        {"two missing globals equal", 0x4098, 0, "NOSUCH", "NOTHING", 1, 1},
        {"global above a missing one", 0x4099, 0, "SEVEN", "NOSUCH", 1, 1},
        {"global less", 0x409A, 0, "SEVEN", "ALSO_SEVEN", 0, 0},
        {"two locals, door has none", 0x409B, 0, "NOSUCH", "NOTHING", 0, 1},
        {"local above local", 0x409C, 0, "MINE", "LOW", 0, 1},
        {"local below missing", 0x409D, 0, "NOSUCH", "LOW", 0, 1},
        {"deaths counted", 0x4051, 0, "Ferrow", "", 1, 1},
        {"deaths counted at 0", 0x4051, 0, "NOBODY", "", 0, 0},
        {"deaths never counted", 0x4051, 0, "Nobody Else", "", 0, 0},
        {"deaths equal", 0x4071, 2, "Ferrow", "", 1, 1},
        {"deaths above", 0x4072, 1, "Ferrow", "", 1, 1},
        {"missing deaths below 1", 0x4073, 1, "Nobody Else", "", 1, 1},
    };
    for (const CVariableCase& test : cases) {
        EXPECT_EQ(Evaluate(*Gate(), test), test.nDoor) << test.pszWhat << " (gate)";
        EXPECT_EQ(Evaluate(*m_pSprite, test), test.nCreature) << test.pszWhat << " (creature)";
    }
}

TEST_F(VariableTest, MyAreaIsTheObjectsOwnAreaNotTheShownOne)
{
    // A second area on screen, holding a value of the same name.
    area_writer::Area a;
    a.header.Ref(0x08, "OSTAR2").U16(0x10, 64).U16(0x12, 48);
    a.records[area_writer::kVariables].push_back(area_writer::Rec(84).Name(0, "OSTAR1_SEEN").U32(0x28, 99).b);
    area_writer::Bytes bytes = area_writer::Write(a);
    auto* pOther = new CGameArea(1);
    CResRef name;
    name = "OSTAR2";
    pOther->SetResRef(name);
    ASSERT_TRUE(pOther->LoadFromData(bytes.data(), uint32_t(bytes.size())));
    m_pGame->SetArea(1, pOther);
    m_pGame->SetVisibleArea(1);
    CVariableCase test = {"", 0x400F, 8, "MYAREAOSTAR1_SEEN", "", 1, 1};
    EXPECT_EQ(Evaluate(*Gate(), test), 1);
    test.pszString1 = "OSTAR2OSTAR1_SEEN";
    test.nInt1 = 99;
    EXPECT_EQ(Evaluate(*Gate(), test), 1);
    // An object in no area has no "MYAREA".
    test.pszString1 = "MYAREAOSTAR1_SEEN";
    test.nInt1 = 0;
    EXPECT_EQ(Evaluate(*Register<CGameAIObject>(), test), 0);
}

TEST_F(VariableTest, OptionFlagDefaultsToOn)
{
    CVariableCase test = {"", 0x40DE, 0, "Third Shore", "", 1, 1};
    EXPECT_EQ(Evaluate(*Chest(), test), 1);
    WriteOption("DLC", "Third Shore", "0", false);
    EXPECT_EQ(Evaluate(*Chest(), test), 0);
    WriteOption("DLC", "Third Shore", "1", false);
    EXPECT_EQ(Evaluate(*Chest(), test), 1);
}

TEST_F(VariableTest, HasBeenInPartyByExactDisplayName)
{
    cre_writer::Creature c;
    c.nameStrRef = 1;  // "Vessaria II"
    CGameSprite* pFormer = MakeCreature(c);
    CGameSprite* pNamesake = MakeCreature(c);
    CVariableCase test = {"", 0x40DF, 0, "Vessaria II", "", 1, 1};
    EXPECT_EQ(Evaluate(*Gate(), test), 0);  // not a global creature yet
    ASSERT_TRUE(m_pGame->AddGlobalCreature(pFormer->GetId()));
    ASSERT_TRUE(m_pGame->AddGlobalCreature(pNamesake->GetId()));
    EXPECT_EQ(Evaluate(*Gate(), test), 0);  // no flag
    SetVariable(pNamesake->GetLocalVariables(), "HasBeenInParty", 1);
    // Only the first creature of that name in the list is asked.
    EXPECT_EQ(Evaluate(*Gate(), test), 0);
    SetVariable(pFormer->GetLocalVariables(), "HasBeenInParty", 1);
    EXPECT_EQ(Evaluate(*Gate(), test), 1);
    test.pszString1 = "vessaria ii";
    EXPECT_EQ(Evaluate(*Gate(), test), 0);
    SetVariable(pFormer->GetLocalVariables(), "HasBeenInParty", 2);
    test.pszString1 = "Vessaria II";
    EXPECT_EQ(Evaluate(*Gate(), test), 0);
}

}  // namespace

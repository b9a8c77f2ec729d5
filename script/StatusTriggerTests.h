#pragma once

// Private to the status-trigger evaluator: one evaluation of one trigger,
// with the ways a test reaches the object the trigger names. The families of
// tests (identity, variables, ...) are members defined in their own files.
//
// The evaluation works on its own copy of the trigger, so decoding the
// copy's specifier never changes the script's record: the same record
// decodes afresh at every evaluation.

#include <cstdint>

#include "script/GameAIObject.h"
#include "script/Script.h"

class CGameSprite;
class CVariableTable;

class CStatusTriggerTest {
public:
    using Test = int32_t (CStatusTriggerTest::*)();
    static constexpr uint16_t kFirstId = 0x400A;
    static constexpr uint16_t kLastId = 0x40DF;

    CStatusTriggerTest(CGameAIObject& self, const CScriptTrigger& trigger) : m_self(self), m_trigger(trigger) {}

    // The answer of the trigger's test; 0 for ids without one.
    int32_t Run();

    // ---- The four ways to the trigger's object ----
    // The copy's specifier, decoded for the evaluating object.
    const CObjectSpecifier& DecodedSpecifier();
    // The object it names when of that kind (1 any scriptable, else exact);
    // null for none.
    CGameObject* DecodedObjectOfKind(uint8_t nKind);
    // The object it names of any kind; null for none.
    CGameObject* DecodedObject();
    // The creature it names, as the evaluating object's trigger-object
    // lookup finds it; null for none.
    CGameSprite* TriggerCreature();

    // ---- Identity and name tests (script/IdentityTests.cpp) ----
    int32_t TestAlignment();
    int32_t TestEnemyAlly();
    int32_t TestClass();
    int32_t TestExists();
    int32_t TestGeneral();
    int32_t TestRace();
    int32_t TestSpecific();
    int32_t TestGender();
    int32_t TestScriptName();
    int32_t TestSameSpecific();
    int32_t TestKit();
    int32_t TestActive();
    int32_t TestDisplayName();
    int32_t TestClass12Flag();
    int32_t TestClass6Flag();

    // ---- Variable tests (script/VariableTests.cpp) ----
    int32_t TestScopedEqual();
    int32_t TestScopedGreater();
    int32_t TestScopedLess();
    int32_t TestGlobalEqual();
    int32_t TestGlobalGreater();
    int32_t TestGlobalLess();
    int32_t TestTimerReached();
    int32_t TestTimerExpired();
    int32_t TestTimerRunning();
    int32_t TestRealTimerReached();
    int32_t TestRealTimerExpired();
    int32_t TestRealTimerRunning();
    int32_t TestGlobalsEqual();
    int32_t TestGlobalsGreater();
    int32_t TestGlobalsLess();
    int32_t TestLocalsEqual();
    int32_t TestLocalsGreater();
    int32_t TestLocalsLess();
    int32_t TestDeathCounted();
    int32_t TestDeathCountEqual();
    int32_t TestDeathCountGreater();
    int32_t TestDeathCountLess();
    int32_t TestDlcOption();
    int32_t TestHasBeenInParty();

private:
    // Identity tests: the decoded specifier against a pattern of one byte.
    int32_t MatchPattern(void (CObjectSpecifier::*pSet)(uint8_t));
    int32_t ClassWithFlag(uint8_t nClass, uint32_t nFlag);

    // Variable tests. A comparison of one value with int1 (-1, 0, 1 for
    // less, equal, greater).
    enum ECompare : int8_t { kLess = -1, kEqual = 0, kGreater = 1 };
    static int32_t Compare(int32_t nValue, int32_t nOther, ECompare compare);
    int32_t ScopedCompare(ECompare compare);
    int32_t GlobalCompare(ECompare compare);
    int32_t TimerCompare(uint32_t nClock, ECompare compare);
    int32_t TwoVariables(CVariableTable* pTable, ECompare compare);
    int32_t DeathCount(ECompare compare);
    // The value of a variable, 0 when it is missing.
    static int32_t ValueOrZero(const CVariableTable& table, const CString& strName);
    static uint32_t GameTime();
    static uint32_t RealTimeCounter();

    CGameAIObject& m_self;    // the evaluating object
    CScriptTrigger m_trigger;  // private copy; decoding changes only this
};

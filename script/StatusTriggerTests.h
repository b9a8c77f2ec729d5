#pragma once

// Private to the status-trigger evaluator: one evaluation of one trigger,
// with the ways a test reaches the object the trigger names. The families of
// tests (identity, variables, ...) are members defined in their own files.
//
// The evaluation works on its own copy of the trigger, so decoding the
// copy's specifier never changes the script's record: the same record
// decodes afresh at every evaluation.

#include <cstdint>

#include "script/Script.h"

class CGameAIObject;
class CGameArea;
class CGameSprite;
class CScreenWorld;
class CVariableTable;
class CVisGame;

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
    // The running game and its world screen; null without them.
    static CVisGame* Game();
    static CScreenWorld* WorldScreen();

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

    // ---- Creature statistic tests (script/StatisticTests.cpp) ----
    int32_t TestCreatureValue();     // hit points, morale, reputation, mood, level, statistic by id
    int32_t TestHitPointPercent();
    int32_t TestStateShares();
    int32_t TestStateSharesNone();
    int32_t TestExperience();
    int32_t TestReaction();
    int32_t TestProtectionFirst();
    int32_t TestProtectionSecond();

    // ---- Perception, distance and area tests (script/PerceptionTests.cpp) ----
    int32_t TestSight();
    int32_t TestRange();
    int32_t TestCountInView();
    int32_t TestSideInArea();
    int32_t TestInsideRegion();
    int32_t TestBetween();
    int32_t TestOnScreen();
    int32_t TestInShownArea();
    int32_t TestInOwnArea();
    int32_t TestNoticeableMember();
    int32_t TestInNamedArea();
    int32_t TestAreaName();
    int32_t TestAreaPrefix();
    int32_t TestAreaType();
    int32_t TestBattleCounters();
    int32_t TestInBattle();

    // ---- Party and item tests (script/PartyItemTests.cpp) ----
    int32_t TestPartyMember();
    int32_t TestPartyPosition();
    int32_t TestPartyCount();
    int32_t TestLivingCount();
    int32_t TestPartyLevel();
    int32_t TestSpellReady();
    int32_t TestPartyHasItem();
    int32_t TestPartyIdentified();
    int32_t TestPartyItemCount();
    int32_t TestHoldsItem();
    int32_t TestItemOutsidePack();
    int32_t TestItemEquipped();
    int32_t TestSlotsFull();
    int32_t TestSlotFilled();
    int32_t TestItemCount();
    int32_t TestContainerHolds();
    int32_t TestWeaponSelected();
    int32_t TestDoorOpen();

    // ---- Time, chance and game-state tests (script/TimeTests.cpp) ----
    int32_t TestHour();
    int32_t TestPeriod();
    int32_t TestDay();
    int32_t TestChance();
    int32_t TestPacing();
    int32_t TestIdle();
    int32_t TestCreatureIdle();
    int32_t TestGold();
    int32_t TestDifficulty();
    int32_t TestDialogReplier();
    int32_t TestTouchInterface();
    int32_t TestTrue();
    int32_t TestFalse();

private:
    // Identity tests: the decoded specifier against a pattern of one byte.
    int32_t MatchPattern(void (CObjectSpecifier::*pSet)(uint8_t));
    int32_t ClassWithFlag(uint8_t nClass, uint32_t nFlag);

    // Variable tests. A comparison of one value with int1 (-1, 0, 1 for
    // less, equal, greater).
    enum ECompare : int8_t { kLess = -1, kEqual = 0, kGreater = 1 };
    template <class TValue>
    static int32_t CompareAs(TValue nValue, TValue nOther, ECompare compare)
    {
        bool bHolds = compare == kLess ? nValue < nOther : compare == kGreater ? nValue > nOther : nValue == nOther;
        return bHolds ? 1 : 0;
    }
    static int32_t Compare(int32_t nValue, int32_t nOther, ECompare compare) { return CompareAs(nValue, nOther, compare); }
    static int32_t CompareUnsigned(uint32_t nValue, uint32_t nOther, ECompare compare)
    {
        return CompareAs(nValue, nOther, compare);
    }
    // The comparison that the trigger's id asks among a run of three ids
    // from nFirst: =, >, < (with bLessSecond =, <, >).
    ECompare CompareOfRun(uint16_t nFirst, bool bLessSecond = false) const;
    // The trigger's int1 against a value, by the comparison of the run.
    int32_t CompareRun(int32_t nValue, uint16_t nFirst) const
    {
        return Compare(nValue, m_trigger.GetInt1(), CompareOfRun(nFirst));
    }

    // Perception tests.
    void SightPass(CObjectSpecifier specifier, bool bSeesInvisible, int32_t& nAnswer);
    // The nearest object that matches the decoded specifier and is in
    // sight of the evaluating object, -1 for none.
    int32_t NearestInSight(const CObjectSpecifier& specifier, bool bSeesInvisible);
    // The area that the evaluating object's area tests read: the one on
    // screen for the game's script runner, else its own.
    CGameArea* TestedArea() const;
    // Party tests: a party member's creature by its id, null when it does
    // not resolve; the creature's items by its family.
    static CGameSprite* ResolveSprite(int32_t nId);
    static bool IsDead(const CGameSprite& sprite);
    bool MatchesDecoded(const CGameSprite& sprite);
    // Party tests walk the familiars after the members.
    int32_t FamiliarMatches(bool bLivingOnly);
    // Time tests: an object's idleness, with the open container panel.
    static bool IsIdle(const CGameAIObject& object, bool bIdleAction);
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

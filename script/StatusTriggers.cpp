// The base status-trigger evaluator: one dispatch over the trigger id. The
// tests themselves are told by family in the files beside this one. A
// creature answers a few ids itself and hands every other to this one.
#include "script/StatusTriggerTests.h"

#include <array>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"
#include "script/ObjectDecode.h"

namespace {

using Test = CStatusTriggerTest::Test;
using T = CStatusTriggerTest;

// Which family answers an id. Ids that are not listed answer 0 for every
// object (the creature answers some of them itself, and the OR trigger's
// meaning lies in the condition, not here).
enum class EFamily : uint8_t {
    kNone,        // no test
    kIdentity,    // who the object is
    kVariable,    // game variables
    kStatistic,   // a creature's numbers
    kPerception,  // sight, distance, counts and areas
    kParty,       // party membership and items
    kTime,        // time, chance and game state
};

struct CEntry {
    uint16_t nId;
    EFamily family;
    Test pTest;
};

// Every id of 0x400A..0x40DF that has a test, in id order.
constexpr CEntry kTests[] = {
    {0x400A, EFamily::kIdentity, &T::TestAlignment},
    {0x400B, EFamily::kIdentity, &T::TestEnemyAlly},
    {0x400C, EFamily::kIdentity, &T::TestClass},
    {0x400D, EFamily::kIdentity, &T::TestExists},
    {0x400E, EFamily::kIdentity, &T::TestGeneral},
    {0x400F, EFamily::kVariable, &T::TestScopedEqual},
    {0x4010, EFamily::kStatistic, &T::TestCreatureValue}, // hit points =
    {0x4011, EFamily::kStatistic, &T::TestCreatureValue}, // hit points >
    {0x4012, EFamily::kStatistic, &T::TestCreatureValue}, // hit points <
    {0x4013, EFamily::kPerception, &T::TestRange}, // in range and in sight
    {0x4014, EFamily::kStatistic, &T::TestCreatureValue}, // morale =
    {0x4015, EFamily::kStatistic, &T::TestCreatureValue}, // morale >
    {0x4016, EFamily::kStatistic, &T::TestCreatureValue}, // morale <
    {0x4017, EFamily::kIdentity, &T::TestRace},
    {0x4018, EFamily::kPerception, &T::TestRange}, // in range in the same area
    {0x4019, EFamily::kStatistic, &T::TestCreatureValue}, // reputation =
    {0x401A, EFamily::kStatistic, &T::TestCreatureValue}, // reputation >
    {0x401B, EFamily::kStatistic, &T::TestCreatureValue}, // reputation <
    {0x401C, EFamily::kPerception, &T::TestSight}, // sees the object
    {0x401D, EFamily::kIdentity, &T::TestSpecific},
    {0x401E, EFamily::kTime, &T::TestHour}, // hour =
    {0x401F, EFamily::kTime, &T::TestPeriod}, // time of day
    {0x4023, EFamily::kTime, &T::TestTrue}, // always true
    {0x4027, EFamily::kTime, &T::TestPacing}, // once in int1 passes
    {0x4028, EFamily::kPerception, &T::TestCountInView}, // objects in view =
    {0x4029, EFamily::kPerception, &T::TestCountInView}, // objects in view <
    {0x402A, EFamily::kPerception, &T::TestCountInView}, // objects in view >
    {0x402B, EFamily::kTime, &T::TestIdle}, // evaluating object idle
    {0x402C, EFamily::kStatistic, &T::TestHitPointPercent}, // hit-point percent =
    {0x402D, EFamily::kStatistic, &T::TestHitPointPercent}, // hit-point percent <
    {0x402E, EFamily::kStatistic, &T::TestHitPointPercent}, // hit-point percent >
    {0x4030, EFamily::kTime, &T::TestFalse}, // always false
    {0x4034, EFamily::kVariable, &T::TestScopedGreater},
    {0x4035, EFamily::kVariable, &T::TestScopedLess},
    {0x4037, EFamily::kStatistic, &T::TestStateShares}, // state flags share a bit
    {0x4038, EFamily::kStatistic, &T::TestStateSharesNone}, // state flags share none
    {0x403C, EFamily::kStatistic, &T::TestReaction}, // reaction =
    {0x403D, EFamily::kStatistic, &T::TestReaction}, // reaction >
    {0x403E, EFamily::kStatistic, &T::TestReaction}, // reaction <
    {0x403F, EFamily::kVariable, &T::TestTimerReached},
    {0x4040, EFamily::kVariable, &T::TestTimerExpired},
    {0x4041, EFamily::kVariable, &T::TestTimerRunning},
    {0x4042, EFamily::kParty, &T::TestPartyHasItem}, // party carries item
    {0x4043, EFamily::kParty, &T::TestPartyMember}, // living member or familiar
    {0x4044, EFamily::kStatistic, &T::TestCreatureValue}, // statistic int2 =
    {0x4045, EFamily::kStatistic, &T::TestCreatureValue}, // statistic int2 >
    {0x4046, EFamily::kStatistic, &T::TestCreatureValue}, // statistic int2 <
    {0x4047, EFamily::kTime, &T::TestChance}, // random =
    {0x4048, EFamily::kTime, &T::TestChance}, // random >
    {0x4049, EFamily::kTime, &T::TestChance}, // random <
    {0x404D, EFamily::kIdentity, &T::TestGender},
    {0x404E, EFamily::kTime, &T::TestGold}, // party gold =
    {0x404F, EFamily::kTime, &T::TestGold}, // party gold >
    {0x4050, EFamily::kTime, &T::TestGold}, // party gold <
    {0x4051, EFamily::kVariable, &T::TestDeathCounted},
    {0x4061, EFamily::kParty, &T::TestHoldsItem}, // object holds item
    {0x4064, EFamily::kParty, &T::TestWeaponSelected}, // weapon other than the fist
    {0x4065, EFamily::kStatistic, &T::TestCreatureValue}, // mood =
    {0x4066, EFamily::kStatistic, &T::TestCreatureValue}, // mood >
    {0x4067, EFamily::kStatistic, &T::TestCreatureValue}, // mood <
    {0x4068, EFamily::kTime, &T::TestHour}, // hour >
    {0x4069, EFamily::kTime, &T::TestHour}, // hour <
    {0x406A, EFamily::kParty, &T::TestPartyCount}, // party size =
    {0x406B, EFamily::kParty, &T::TestPartyCount}, // party size >
    {0x406C, EFamily::kParty, &T::TestPartyCount}, // party size <
    {0x4071, EFamily::kVariable, &T::TestDeathCountEqual},
    {0x4072, EFamily::kVariable, &T::TestDeathCountGreater},
    {0x4073, EFamily::kVariable, &T::TestDeathCountLess},
    {0x4074, EFamily::kPerception, &T::TestSight}, // sees, invisibility ignored
    {0x4075, EFamily::kParty, &T::TestContainerHolds}, // container holds item
    {0x4076, EFamily::kParty, &T::TestDoorOpen}, // door open state
    {0x4077, EFamily::kParty, &T::TestItemCount}, // item count on object =
    {0x4078, EFamily::kParty, &T::TestItemCount}, // item count on object >
    {0x4079, EFamily::kParty, &T::TestItemCount}, // item count on object <
    {0x407A, EFamily::kParty, &T::TestPartyItemCount}, // item count in party =
    {0x407B, EFamily::kParty, &T::TestPartyItemCount}, // item count in party >
    {0x407C, EFamily::kParty, &T::TestPartyItemCount}, // item count in party <
    {0x407D, EFamily::kPerception, &T::TestInsideRegion}, // inside the region
    {0x407E, EFamily::kPerception, &T::TestAreaName}, // area named string1
    {0x407F, EFamily::kParty, &T::TestItemOutsidePack}, // item outside general slots
    {0x4080, EFamily::kPerception, &T::TestCountInView}, // in view minus party =
    {0x4081, EFamily::kPerception, &T::TestCountInView}, // in view minus party <
    {0x4082, EFamily::kPerception, &T::TestCountInView}, // in view minus party >
    {0x4083, EFamily::kPerception, &T::TestBattleCounters}, // battle counters =
    {0x4084, EFamily::kPerception, &T::TestBattleCounters}, // battle counters <
    {0x4085, EFamily::kPerception, &T::TestBattleCounters}, // battle counters >
    {0x4086, EFamily::kPerception, &T::TestAreaType}, // area type flags
    {0x4090, EFamily::kParty, &T::TestPartyPosition}, // member in position int1
    {0x4092, EFamily::kPerception, &T::TestBetween}, // stands between
    {0x4094, EFamily::kStatistic, &T::TestCreatureValue}, // level =
    {0x4095, EFamily::kStatistic, &T::TestCreatureValue}, // level >
    {0x4096, EFamily::kStatistic, &T::TestCreatureValue}, // level <
    {0x4098, EFamily::kVariable, &T::TestGlobalsEqual},
    {0x4099, EFamily::kVariable, &T::TestGlobalsGreater},
    {0x409A, EFamily::kVariable, &T::TestGlobalsLess},
    {0x409B, EFamily::kVariable, &T::TestLocalsEqual},
    {0x409C, EFamily::kVariable, &T::TestLocalsGreater},
    {0x409D, EFamily::kVariable, &T::TestLocalsLess},
    {0x409E, EFamily::kTime, &T::TestCreatureIdle}, // trigger creature idle
    {0x409F, EFamily::kPerception, &T::TestOnScreen}, // on the screen
    {0x40A0, EFamily::kPerception, &T::TestInShownArea}, // in the shown area
    {0x40A2, EFamily::kTime, &T::TestDay}, // day =
    {0x40A3, EFamily::kTime, &T::TestDay}, // day >
    {0x40A4, EFamily::kTime, &T::TestDay}, // day <
    {0x40A5, EFamily::kIdentity, &T::TestScriptName},
    {0x40A8, EFamily::kPerception, &T::TestNoticeableMember}, // noticeable party member
    {0x40A9, EFamily::kParty, &T::TestPartyIdentified}, // party carries it identified
    {0x40B0, EFamily::kStatistic, &T::TestProtectionFirst}, // protection, first family
    {0x40B1, EFamily::kStatistic, &T::TestProtectionSecond}, // protection, second family
    {0x40B2, EFamily::kParty, &T::TestSlotFilled}, // item in slot int1
    {0x40B3, EFamily::kPerception, &T::TestRange}, // in range, sizes counted
    {0x40B4, EFamily::kIdentity, &T::TestSameSpecific},
    {0x40B5, EFamily::kVariable, &T::TestRealTimerReached},
    {0x40B6, EFamily::kVariable, &T::TestRealTimerExpired},
    {0x40B7, EFamily::kVariable, &T::TestRealTimerRunning},
    {0x40B8, EFamily::kParty, &T::TestLivingCount}, // living members =
    {0x40B9, EFamily::kParty, &T::TestLivingCount}, // living members >
    {0x40BA, EFamily::kParty, &T::TestLivingCount}, // living members <
    {0x40BB, EFamily::kIdentity, &T::TestKit},
    {0x40BC, EFamily::kTime, &T::TestDialogReplier}, // owns the running dialog
    {0x40BD, EFamily::kIdentity, &T::TestActive},
    {0x40BE, EFamily::kIdentity, &T::TestDisplayName},
    {0x40BF, EFamily::kIdentity, &T::TestClass12Flag},
    {0x40C0, EFamily::kIdentity, &T::TestClass6Flag},
    {0x40C1, EFamily::kParty, &T::TestSlotsFull}, // every slot filled
    {0x40C2, EFamily::kParty, &T::TestItemEquipped}, // item equipped
    {0x40C3, EFamily::kStatistic, &T::TestExperience}, // experience =
    {0x40C4, EFamily::kStatistic, &T::TestExperience}, // experience >
    {0x40C5, EFamily::kStatistic, &T::TestExperience}, // experience <
    {0x40C6, EFamily::kVariable, &T::TestGlobalEqual},
    {0x40C7, EFamily::kVariable, &T::TestGlobalGreater},
    {0x40C8, EFamily::kVariable, &T::TestGlobalLess},
    {0x40CB, EFamily::kPerception, &T::TestInOwnArea}, // in the evaluating area
    {0x40D0, EFamily::kTime, &T::TestDifficulty}, // difficulty =
    {0x40D1, EFamily::kTime, &T::TestDifficulty}, // difficulty >
    {0x40D2, EFamily::kTime, &T::TestDifficulty}, // difficulty <
    {0x40D3, EFamily::kParty, &T::TestPartyMember}, // member or familiar, any state
    {0x40D4, EFamily::kPerception, &T::TestInNamedArea}, // creature in area string1
    {0x40D5, EFamily::kPerception, &T::TestInBattle}, // area in battle
    {0x40D7, EFamily::kParty, &T::TestPartyLevel}, // average level =
    {0x40D8, EFamily::kParty, &T::TestPartyLevel}, // average level >
    {0x40D9, EFamily::kParty, &T::TestPartyLevel}, // average level <
    {0x40DA, EFamily::kParty, &T::TestSpellReady}, // member has spell ready
    {0x40DB, EFamily::kPerception, &T::TestAreaPrefix}, // area name begins AR30
    {0x40DC, EFamily::kPerception, &T::TestSideInArea}, // living side int1 in area
    {0x40DD, EFamily::kTime, &T::TestTouchInterface}, // touch interface simulated
    {0x40DE, EFamily::kVariable, &T::TestDlcOption},
    {0x40DF, EFamily::kVariable, &T::TestHasBeenInParty},
};
static_assert(sizeof kTests / sizeof kTests[0] == 148, "every id with a test is listed once");

constexpr size_t kRange = CStatusTriggerTest::kLastId - CStatusTriggerTest::kFirstId + 1;

// The tests by id - 0x400A: a lookup in place of a search on every
// evaluation. Null slots answer 0.
const std::array<Test, kRange>& TestsById()
{
    static const std::array<Test, kRange> s_tests = [] {
        std::array<Test, kRange> tests{};
        for (const CEntry& entry : kTests)
            tests[entry.nId - CStatusTriggerTest::kFirstId] = entry.pTest;
        return tests;
    }();
    return s_tests;
}

}  // namespace

int32_t CGameAIObject::EvaluateStatusTrigger(const CScriptTrigger& trigger)
{
    return CStatusTriggerTest(*this, trigger).Run();
}

int32_t CStatusTriggerTest::Run()
{
    // The id is read signed: ids with the top bit set are below the range.
    int32_t k = int32_t(int16_t(m_trigger.GetId())) - kFirstId;
    if (k < 0 || k >= int32_t(kRange))
        return 0;
    Test pTest = TestsById()[size_t(k)];
    return pTest != nullptr ? (this->*pTest)() : 0;
}

const CObjectSpecifier& CStatusTriggerTest::DecodedSpecifier()
{
    m_trigger.DecodeObject(&m_self);
    return m_trigger.GetObject();
}

CGameObject* CStatusTriggerTest::DecodedObjectOfKind(uint8_t nKind)
{
    return DecodedSpecifier().GetObjectOfType(&m_self, nKind, false);
}

CGameObject* CStatusTriggerTest::DecodedObject()
{
    return DecodedSpecifier().GetObject(&m_self, false);
}

CGameSprite* CStatusTriggerTest::TriggerCreature()
{
    CGameAIObject* pObject = nullptr;
    m_self.GetTriggerObject(m_trigger, pObject);
    return dynamic_cast<CGameSprite*>(pObject);
}

CVisGame* CStatusTriggerTest::Game()
{
    return ::Game();
}

CScreenWorld* CStatusTriggerTest::WorldScreen()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
}

CStatusTriggerTest::ECompare CStatusTriggerTest::CompareOfRun(uint16_t nFirst, bool bLessSecond) const
{
    switch (m_trigger.GetId() - nFirst) {
    case 0: return kEqual;
    case 1: return bLessSecond ? kLess : kGreater;
    default: return bLessSecond ? kGreater : kLess;
    }
}

CGameSprite* CStatusTriggerTest::ResolveSprite(int32_t nId)
{
    CGameObject* pObject = nullptr;
    return CObjectTable::GetObject(nId, pObject) == 0 ? dynamic_cast<CGameSprite*>(pObject) : nullptr;
}

bool CStatusTriggerTest::IsDead(const CGameSprite& sprite)
{
    return (sprite.GetActiveStats().m_generalState & CGameSprite::kStateDead) != 0;
}

// Status triggers that read game variables: comparisons with a number or
// with another variable, timers that hold a point in time, the death
// counters, and two flags. None changes a variable.
//
// A missing variable counts 0 in the comparisons, but a scope that names
// nothing (an area that is not loaded, "LOCALS" of anything but a creature)
// makes the test false whatever it compares. A timer is false while its
// variable is missing: an unset timer has neither run out nor started.
#include "script/StatusTriggerTests.h"

#include "app/OstrelMesoth.h"
#include "app/Options.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"
#include "script/VariableTable.h"

namespace {

constexpr int kTestedScopeLength = 6;                         // "GLOBAL", "LOCALS", "MYAREA" or an area name
const char kDeathCounterPrefix[] = "SPRITE_IS_DEAD";    // + script name: deaths of creatures so named
const char kPartyFlag[] = "HasBeenInParty";             // 1 in a creature's own table once it joined
const char kOptionSection[] = "DLC";

CVariableTable* GlobalTable()
{
    CVisGame* pGame = CStatusTriggerTest::Game();
    return pGame != nullptr ? &pGame->GetGlobalVariables() : nullptr;
}

CVariableTable* OwnTable(CGameAIObject& self)
{
    auto* pSprite = self.GetObjectType() == CGameObject::kTypeSprite ? dynamic_cast<CGameSprite*>(&self) : nullptr;
    return pSprite != nullptr ? &pSprite->GetLocalVariables() : nullptr;
}

}  // namespace

int32_t CStatusTriggerTest::ValueOrZero(const CVariableTable& table, const CString& strName)
{
    const CGameVariable* pVariable = table.Find(strName);
    return pVariable != nullptr ? pVariable->m_nValue : 0;
}

uint32_t CStatusTriggerTest::GameTime()
{
    return Game() != nullptr ? Game()->GetWorldTimer().GetGameTime() : 0;
}

uint32_t CStatusTriggerTest::RealTimeCounter()
{
    return Game() != nullptr ? Game()->GetRealTimeCounter() : 0;
}

// ---- Scope and name in string1: the first six characters name the scope ----

int32_t CStatusTriggerTest::ScopedCompare(ECompare compare)
{
    CString strText = m_trigger.GetString1();
    strText.MakeUpper();
    CVariableTable* pTable = m_self.GetVariableScope(strText.Left(kTestedScopeLength));
    if (pTable == nullptr)
        return 0;
    return Compare(ValueOrZero(*pTable, strText.Mid(kTestedScopeLength)), m_trigger.GetInt1(), compare);
}

int32_t CStatusTriggerTest::TestScopedEqual()
{
    return ScopedCompare(kEqual);
}

int32_t CStatusTriggerTest::TestScopedGreater()
{
    return ScopedCompare(kGreater);
}

int32_t CStatusTriggerTest::TestScopedLess()
{
    return ScopedCompare(kLess);
}

// ---- Global twins: all of string1 is a global name ----

int32_t CStatusTriggerTest::GlobalCompare(ECompare compare)
{
    CVariableTable* pTable = GlobalTable();
    if (pTable == nullptr)
        return 0;
    return Compare(ValueOrZero(*pTable, m_trigger.GetString1()), m_trigger.GetInt1(), compare);
}

int32_t CStatusTriggerTest::TestGlobalEqual()
{
    return GlobalCompare(kEqual);
}

int32_t CStatusTriggerTest::TestGlobalGreater()
{
    return GlobalCompare(kGreater);
}

int32_t CStatusTriggerTest::TestGlobalLess()
{
    return GlobalCompare(kLess);
}

// ---- Timers: string1 the name, string2 the scope; unsigned points in time ----

int32_t CStatusTriggerTest::TimerCompare(uint32_t nClock, ECompare compare)
{
    CString strScope = m_trigger.GetString2().Left(kTestedScopeLength);
    strScope.MakeUpper();
    CVariableTable* pTable = m_self.GetVariableScope(strScope);
    const CGameVariable* pTimer = pTable != nullptr ? pTable->Find(m_trigger.GetString1()) : nullptr;
    if (pTimer == nullptr)
        return 0;
    uint32_t nValue = uint32_t(pTimer->m_nValue);
    switch (compare) {
    case kLess: return nValue < nClock ? 1 : 0;  // run out
    case kGreater: return nClock < nValue ? 1 : 0;  // still running
    default: return nValue == nClock ? 1 : 0;
    }
}

int32_t CStatusTriggerTest::TestTimerReached()
{
    return TimerCompare(GameTime(), kEqual);
}

int32_t CStatusTriggerTest::TestTimerExpired()
{
    return TimerCompare(GameTime(), kLess);
}

int32_t CStatusTriggerTest::TestTimerRunning()
{
    return TimerCompare(GameTime(), kGreater);
}

int32_t CStatusTriggerTest::TestRealTimerReached()
{
    return TimerCompare(RealTimeCounter(), kEqual);
}

int32_t CStatusTriggerTest::TestRealTimerExpired()
{
    return TimerCompare(RealTimeCounter(), kLess);
}

int32_t CStatusTriggerTest::TestRealTimerRunning()
{
    return TimerCompare(RealTimeCounter(), kGreater);
}

// ---- Two variables of one table, each named by a whole string ----

int32_t CStatusTriggerTest::TwoVariables(CVariableTable* pTable, ECompare compare)
{
    if (pTable == nullptr)
        return 0;
    return Compare(ValueOrZero(*pTable, m_trigger.GetString1()), ValueOrZero(*pTable, m_trigger.GetString2()),
                   compare);
}

int32_t CStatusTriggerTest::TestGlobalsEqual()
{
    return TwoVariables(GlobalTable(), kEqual);
}

int32_t CStatusTriggerTest::TestGlobalsGreater()
{
    return TwoVariables(GlobalTable(), kGreater);
}

int32_t CStatusTriggerTest::TestGlobalsLess()
{
    return TwoVariables(GlobalTable(), kLess);
}

int32_t CStatusTriggerTest::TestLocalsEqual()
{
    return TwoVariables(OwnTable(m_self), kEqual);
}

int32_t CStatusTriggerTest::TestLocalsGreater()
{
    return TwoVariables(OwnTable(m_self), kGreater);
}

int32_t CStatusTriggerTest::TestLocalsLess()
{
    return TwoVariables(OwnTable(m_self), kLess);
}

// ---- Death counters: the global that the death bookkeeping raises ----

int32_t CStatusTriggerTest::DeathCount(ECompare compare)
{
    CVariableTable* pTable = GlobalTable();
    if (pTable == nullptr)
        return 0;
    return Compare(ValueOrZero(*pTable, CString(kDeathCounterPrefix) + m_trigger.GetString1()), m_trigger.GetInt1(),
                   compare);
}

int32_t CStatusTriggerTest::TestDeathCounted()
{
    CVariableTable* pTable = GlobalTable();
    const CGameVariable* pCounter =
        pTable != nullptr ? pTable->Find(CString(kDeathCounterPrefix) + m_trigger.GetString1()) : nullptr;
    return pCounter != nullptr && pCounter->m_nValue >= 1 ? 1 : 0;
}

int32_t CStatusTriggerTest::TestDeathCountEqual()
{
    return DeathCount(kEqual);
}

int32_t CStatusTriggerTest::TestDeathCountGreater()
{
    return DeathCount(kGreater);
}

int32_t CStatusTriggerTest::TestDeathCountLess()
{
    return DeathCount(kLess);
}

// ---- Flags ----

int32_t CStatusTriggerTest::TestDlcOption()
{
    // An option that was never set counts as on.
    return ReadOptionInt(kOptionSection, m_trigger.GetString1(), 1) == 1 ? 1 : 0;
}

int32_t CStatusTriggerTest::TestHasBeenInParty()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    const CTypedPtrList<intptr_t>& creatures = pGame->GetGlobalCreatures();
    for (POSITION pos = creatures.GetHeadPosition(); pos != nullptr;) {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(int32_t(creatures.GetNext(pos)), pObject) != 0)
            continue;
        auto* pSprite = dynamic_cast<CGameSprite*>(pObject);
        // The display name is compared exactly, case and all.
        if (pSprite == nullptr || pSprite->GetName() != m_trigger.GetString1())
            continue;
        const CGameVariable* pFlag = pSprite->GetLocalVariables().Find(kPartyFlag);
        return pFlag != nullptr && pFlag->m_nValue == 1 ? 1 : 0;
    }
    return 0;
}

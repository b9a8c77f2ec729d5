// Status triggers that read the world clock, draw on the evaluating
// object's random number of the tick, pace a script, ask whether an object
// is idle, and read game-wide values. None changes anything.
#include "script/StatusTriggerTests.h"

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameDialog.h"

namespace {

constexpr int16_t kActionNone = 0;
constexpr int16_t kActionIdleWait = 63;      // a creature waiting counts as idle for 0x409E

}  // namespace

int32_t CStatusTriggerTest::TestHour()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    ECompare compare = m_trigger.GetId() == 0x401E ? kEqual : m_trigger.GetId() == 0x4068 ? kGreater : kLess;
    return Compare(int32_t(pGame->GetWorldTimer().GetCurrentHour()), m_trigger.GetInt1(), compare);
}

int32_t CStatusTriggerTest::TestPeriod()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    const CTimerWorld& timer = pGame->GetWorldTimer();
    switch (m_trigger.GetInt1()) {
    case 0: return timer.IsDay() ? 1 : 0;
    case 1: return timer.IsDusk() ? 1 : 0;
    case 2: return timer.IsNight() ? 1 : 0;
    case 3: return timer.IsDawn() ? 1 : 0;
    default: return 0;
    }
}

int32_t CStatusTriggerTest::TestDay()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? CompareRun(uint16_t(pGame->GetWorldTimer().GetCurrentDay()), 0x40A2) : 0;
}

int32_t CStatusTriggerTest::TestChance()
{
    // A range of 0 or below has no number to draw: false rather than a
    // division by it.
    const int32_t nRange = m_trigger.GetInt1();
    if (nRange <= 0)
        return 0;
    const int32_t nRoll = int32_t(m_self.GetTickRandom() % uint32_t(nRange)) + 1;
    return Compare(nRoll, m_trigger.GetInt2(), CompareOfRun(0x4047));
}

int32_t CStatusTriggerTest::TestPacing()
{
    const int32_t nPeriod = m_trigger.GetInt1();
    if (nPeriod <= 0)
        return 0;
    return int64_t(m_self.GetScriptPasses() % uint32_t(nPeriod)) <= m_self.GetScriptSkipCounter() ? 1 : 0;
}

bool CStatusTriggerTest::IsIdle(const CGameAIObject& object, bool bIdleAction)
{
    if (object.GetQueueLength() != 0)
        return false;
    const int16_t nAction = object.GetCurrentAction().GetActionId();
    if (nAction != kActionNone && !(bIdleAction && nAction == kActionIdleWait))
        return false;
    // A creature whose container panel is open is never idle.
    CScreenWorld* pWorld = WorldScreen();
    CVisGame* pGame = Game();
    return !(pWorld != nullptr && pGame != nullptr && pWorld->GetModalPanelId() == CScreenWorld::kContainerPanelId &&
             pGame->GetLootingCreatureId() == object.GetId());
}

int32_t CStatusTriggerTest::TestIdle()
{
    return IsIdle(m_self, false) ? 1 : 0;
}

int32_t CStatusTriggerTest::TestCreatureIdle()
{
    CGameSprite* pSprite = TriggerCreature();
    return pSprite != nullptr && IsIdle(*pSprite, true) ? 1 : 0;
}

int32_t CStatusTriggerTest::TestGold()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    return CompareUnsigned(pGame->GetPartyGold(), uint32_t(m_trigger.GetInt1()), CompareOfRun(0x404E));
}

int32_t CStatusTriggerTest::TestDifficulty()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? CompareRun(int32_t(pGame->GetOptions().m_nDifficultyLevel), 0x40D0) : 0;
}

int32_t CStatusTriggerTest::TestDialogReplier()
{
    CScreenWorld* pWorld = WorldScreen();
    // A dialog runs while one is loaded.
    if (pWorld == nullptr || pWorld->GetDialog().GetResRef().IsEmpty())
        return 0;
    CGameObject* pObject = DecodedObjectOfKind(CGameObject::kTypeAIObject);
    if (pObject == nullptr)
        return 0;
    return uint32_t(pObject->GetId()) == pWorld->GetDialog().GetReplierId() ? 1 : 0;
}

int32_t CStatusTriggerTest::TestTouchInterface()
{
    return g_pMesoth != nullptr && g_pMesoth->IsFakeTouchUI() ? 1 : 0;
}

int32_t CStatusTriggerTest::TestTrue()
{
    return 1;
}

int32_t CStatusTriggerTest::TestFalse()
{
    return 0;
}

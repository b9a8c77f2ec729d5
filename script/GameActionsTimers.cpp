// Bodies that give scripts time and communication: script change, timers,
// waits and the signals sent to one object or to everyone within hearing.
#include "script/GameAIObject.h"

#include <vector>

#include "app/Mesoth.h"
#include "area/GameArea.h"
#include "game/GameServices.h"
#include "game/TimerWorld.h"
#include "messages/GameMessages.h"
#include "script/GameActionsLocal.h"

using namespace game_actions;

namespace {

constexpr uint16_t kTriggerSignalled = 36;
constexpr uint16_t kTriggerHeard = 47;
constexpr int16_t kSignalFar = 212;
constexpr int32_t kFarRange = 32767;
constexpr uint32_t kStateHasted = 0x8000;
constexpr uint32_t kStateSlowed = 0x10000;

}  // namespace

int16_t CGameAIObject::ChangeScriptAction()
{
    CResRef name;
    name = GetCurrentAction().GetString1();
    // A name without a compiled script still installs an empty script.
    SetScript(int16_t(GetCurrentAction().GetInt1()), new CScript(name));
    return kActionDone;
}

int16_t CGameAIObject::StartTimer()
{
    // Timers are named by the low byte alone: 257 restarts timer 1.
    const uint8_t nId = uint8_t(GetCurrentAction().GetInt1());
    for (CAITimer& timer : m_timers) {
        if (timer.m_nId == nId) {
            timer.m_nTicksRemaining = GetCurrentAction().GetInt2();
            return kActionDone;
        }
    }
    AddTimer(nId, GetCurrentAction().GetInt2());
    return kActionDone;
}

int16_t CGameAIObject::TriggerTargetAction(CGameObject* pTarget)
{
    if (pTarget == nullptr)
        return kActionFailed;
    CScriptTrigger trigger(kTriggerSignalled, GetAIType(), GetCurrentAction().GetInt1());
    PostObjectMessage(new CMessageAddTrigger(trigger, GetId(), pTarget->GetId()));
    return kActionDone;
}

int32_t CGameAIObject::GetWaitDecrement() const
{
    const CGameSprite* pSprite = GetObjectType() == kTypeSprite ? dynamic_cast<const CGameSprite*>(this) : nullptr;
    if (pSprite == nullptr)
        return 1;
    const uint32_t dwState = pSprite->GetActiveStats().m_generalState;
    if ((dwState & kStateHasted) != 0) {
        // A hasted creature counts only in frames of its own parity.
        const uint32_t nFrame = g_pMesoth != nullptr ? g_pMesoth->GetFrameCounter() : 0;
        return (nFrame & 1) == (uint32_t(GetId()) & 1) ? 1 : 0;
    }
    return (dwState & kStateSlowed) != 0 ? 2 : 1;
}

int16_t CGameAIObject::Wait()
{
    CScriptAction& action = GetCurrentAction();
    if (GetTicksInAction() == 0)
        action.SetInt1(WrapMul(action.GetInt1(), CTimerWorld::kTicksPerSecond));
    return WaitTicksAction();
}

int16_t CGameAIObject::WaitTicksAction()
{
    CScriptAction& action = GetCurrentAction();
    action.SetInt1(WrapAdd(action.GetInt1(), -GetWaitDecrement()));
    return action.GetInt1() <= 0 ? kActionDone : kActionInterruptible;
}

int16_t CGameAIObject::SignalHearersAction()
{
    const int16_t nRange = GetCurrentAction().GetActionId() == kSignalFar ? int16_t(kFarRange) : GetAudibleRange();
    AlertInRange(CScriptTrigger(kTriggerHeard, GetAIType(), GetCurrentAction().GetInt1()), nRange);
    return kActionDone;
}

void CGameAIObject::AlertInRange(const CScriptTrigger& trigger, int16_t nRange)
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return;
    std::vector<int32_t> ids;
    pArea->GetAllInRange(GetPosition(), CObjectSpecifier(), nRange, GetTerrainTable(), ids, false, 0);
    for (int32_t nId : ids)
        PostObjectMessage(new CMessageAddTrigger(trigger, GetId(), nId));
}

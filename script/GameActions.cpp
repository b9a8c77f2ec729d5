#include "script/GameAIObject.h"

#include "creature/GameSprite.h"

// Action bodies that act on the game, its clock, variables, the view and the
// flow of play. This file only routes each id to its body; the bodies live
// in the GameActions*.cpp files beside it.

namespace {

constexpr uint8_t kTypeCreatureCode = 49;
constexpr int kWishCountStat = 39;

}  // namespace

bool CGameAIObject::RunGameAction(int16_t nId, int16_t& nResult)
{
    switch (nId) {
    // Variables, gold and experience.
    case 30:
    case 307:
    case 364:
        nResult = SetVariableAction();
        return true;
    case 109:
        nResult = IncrementVariableAction();
        return true;
    case 115:
    case 268:
        nResult = SetTimerVariableAction();
        return true;
    case 117:
        nResult = TakePartyGoldAction();
        return true;
    case 118:
    case 171:
        nResult = GivePartyGoldAction();
        return true;
    case 141:
        nResult = GivePartyGoldByVariableAction();
        return true;
    case 165:
        nResult = AddPartyExperienceByVariableAction();
        return true;
    case 244:
        nResult = SetVariableFromPointAction();
        return true;
    case 245:
        nResult = SetVariableFromPositionAction(GetTargetObject());
        return true;
    case 255:
        nResult = AddGlobalToGlobalAction();
        return true;
    case 303:
    case 304:
    case 305:
        nResult = SetResurrectPointAction();
        return true;
    case 348:
        nResult = SetupWishPowers(m_currentAction.GetInt1(), m_currentAction.GetInt2());
        return true;
    case 349: {
        auto* pSprite = dynamic_cast<CGameSprite*>(GetTargetObjectOfType(kTypeCreatureCode));
        nResult = pSprite == nullptr
                      ? kActionFailed
                      : SetupWishPowers(pSprite->GetActiveStats().GetStat(kWishCountStat), m_currentAction.GetInt1());
        return true;
    }
    // Timers, waits, signals and script change.
    case 60:
        nResult = ChangeScriptAction();
        return true;
    case 61:
        nResult = StartTimer();
        return true;
    case 62:
        nResult = TriggerTargetAction(GetTargetObject());
        return true;
    case 63:
    case 205:
        nResult = Wait();
        return true;
    case 83:
        nResult = WaitTicksAction();
        return true;
    case 106:
    case 212:
        nResult = SignalHearersAction();
        return true;
    default:
        return RunWorldAction(nId, nResult) || RunFlowAction(nId, nResult) || RunViewAction(nId, nResult) ||
               RunTokenAction(nId, nResult);
    }
}

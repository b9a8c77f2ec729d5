// Stances a script or the action bar puts a creature in: the modal states,
// holding still, and the steps of a berserk rampage.
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "foundation/Saturate.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr uint16_t kFeedbackSearchStarted = 52;
constexpr uint16_t kActionEndlessWalk = 200;
constexpr uint16_t kActionRampageAttack = 3;
constexpr uint16_t kActionRampageWait = 63;
constexpr int32_t kRampageWaitSteps = 6;
// Out of 100 rampage steps, those that strike at anyone near, friend or foe.
constexpr int32_t kRampageBlindChance = 25;

}  // namespace

// ---- The modal states

// The leader of the selection while the player picks the target of an
// order keeps its stance: the order is about to come.
bool CGameSprite::LeadsWaitingOrder() const
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetSelectionGroup().GetLeader() == GetId() && pGame->GetInputState() != 0;
}

int16_t CGameSprite::StartModalState1()
{
    if (LeadsWaitingOrder())
        return kActionFailed;
    SetModalState(kModalSinging, true);
    return kActionDone;
}

int16_t CGameSprite::StartModalState2()
{
    if (LeadsWaitingOrder())
        return kActionFailed;
    FeedBack(kFeedbackSearchStarted, 0, 0, 0, uint32_t(-1), 0, CString());
    SetModalState(kModalSearching, true);
    return kActionDone;
}

int16_t CGameSprite::StartModalState4()
{
    if (LeadsWaitingOrder())
        return kActionFailed;
    SetModalState(kModalTurning, true);
    return kActionDone;
}

// ---- Holding still

int16_t CGameSprite::HoldStill()
{
    CVisGame* pGame = Game();
    const CScreenWorld* pWorld = WorldScreen();
    const bool bSequence = pGame != nullptr && pGame->GetGameMode().m_nSequenceCountdown >= 1;
    if (bSequence || (pWorld != nullptr && pWorld->IsActionHeld()))
        return kActionDone;
    const int32_t nId = GetId();
    if (GetTicksInAction() == 0) {
        PostMessage(new CMessageClearPath(nId, nId));
        PostMessage(new CMessageSetSequence(uint8_t(kSeqReady), nId, nId));
    }
    InsertAction(CScriptAction(kActionEndlessWalk, CPoint(-1, -1), 0, 0));
    return kActionDone;
}

// ---- A berserk rampage

int16_t CGameSprite::BerserkStep()
{
    CScriptAction& action = GetCurrentAction();
    // A count from a script: lowered in 64 bits, so that the lowest value
    // stays there and ends the rampage rather than wrapping to the highest.
    action.SetInt1(SaturateTo<int32_t>(int64_t(action.GetInt1()) - 1));
    if (GetBerserkFlag() == 0 || action.GetInt1() <= 0)
        return kActionDone;

    const bool bBlind = RandomRange(100) < kRampageBlindChance || GetActiveStats().m_stat144 != 0;
    // Anyone matches the empty specifier: the blind strike hits friends too.
    const CObjectSpecifier wanted = bBlind ? CObjectSpecifier::EmptySpecifier() : GetAIType().MakeEnemySpecifier();
    CGameArea* pArea = GetArea();
    const int32_t nFound =
        pArea != nullptr ? pArea->GetNearestObject(GetId(), wanted, int32_t(GetDefaultVisualRange()),
                                                   GetVisibleTerrainTable(), true, CanSeeInvisible(), 0, 0)
                         : -1;
    // With no one near the blind strike ends the rampage; an enemy rampage
    // waits and goes on.
    if (nFound == -1 && bBlind)
        return kActionDone;

    // The step goes back first, so that what is put before it runs first.
    const CScriptAction step = action;
    InsertAction(step);
    if (nFound == -1) {
        InsertAction(CScriptAction(kActionRampageWait, CPoint(-1, -1), kRampageWaitSteps, 0));
    } else {
        CObjectSpecifier target = CObjectSpecifier::EmptySpecifier();
        target.SetInstance(nFound);
        CScriptAction attack(kActionRampageAttack, target, 0, 0, 0);
        attack.SetDest(-1, -1);
        InsertAction(attack);
    }
    return kActionDone;
}

// The dialog actions: talking after a walk into reach (8, 265), the
// player's order to talk (139), a dialog at once (137 and its kin), setting
// the dialog (138) and the interaction dialog (168); and the alert that
// calls those within hearing (17). The conversation itself belongs to the
// world screen; these bodies decide whether it may start now, bring the
// speaker into reach, ask the host of a session, and record who talked.
#include <algorithm>
#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffect.h"
#include "game/GameMode.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/PacketAccess.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameDialog.h"

namespace {

constexpr int16_t kActionTalkTo = 8;
constexpr int16_t kActionTalkToAnyway = 265;
constexpr int16_t kActionPlayerTalkTo = 139;
constexpr int16_t kActionInteract = 168;
constexpr int16_t kActionDialogExtra = 334;

constexpr uint32_t kDialogFlagsNoPause = 0x7;
constexpr uint32_t kStateBit8 = 0x8;
constexpr uint32_t kStateConfused = 0x80000000;
constexpr uint16_t kTriggerHeard = 3;
constexpr uint16_t kTriggerTalkedTo = 7;
constexpr uint16_t kFeedbackCannotTalk = 67;
constexpr uint8_t kSoundSetUnhappy = 6;
constexpr int16_t kHappinessUnhappyDialog = -300;
constexpr int32_t kLineNotPermitted = 10945;
constexpr int32_t kLineNoAnswer = 32092;
constexpr uint16_t kOpcodeShowConcealed = 136;
constexpr uint16_t kOpcodeEndConcealment = 160;
constexpr int kSlotTalkRefusal = 62;
constexpr int kSlotsGreetingFirst = 26, kSlotsGreetingCount = 6;
constexpr int kSlotHostileRefusal = 61;

using packet_access::SessionOpen;

// A dialog with any of header flags 0..2 leaves the game running, unless
// the game forces every dialog to pause it.
bool DialogPausesGame(const CResRef& dialog)
{
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetOptions().m_bForceDialogPause != 0)
        return true;
    return (CGameDialog::GetDialogFlags(dialog) & kDialogFlagsNoPause) == 0;
}

bool IsConversationMode(int32_t nMode)
{
    return nMode == CGameMode::kModeDialog || nMode == CGameMode::kModeDialogPaused;
}

}  // namespace

// ---- The bodies

int16_t CGameSprite::TalkTo(CGameObject* pTarget)
{
    CGameSprite* pTalker = TalkTarget(pTarget);
    if (pTalker == nullptr)
        return kActionFailed;
    const int16_t nId = GetCurrentAction().GetActionId();
    if (IsDialogBusy(nId, DialogNameFor(nId, *pTalker)))
        return kActionRunning;
    if (!SpeakerCanTalk())
        return kActionFailed;
    int16_t nResult = FollowDialogRequest(nId, *pTalker);
    if (nResult != kDialogGoOn)
        return nResult;
    // A character made by a player and outside the party talks through the
    // shared joining dialog.
    if (m_resDialog.IsEmpty() && (m_baseStats.m_flags & kFlagPlayerMade) != 0 && !IsInParty(GetId()))
        m_resDialog = ResRefOf("MULTIJ");
    nResult = WalkIntoTalkReach(*pTalker);
    if (nResult != kDialogGoOn)
        return nResult;
    return OpenDialog(nId, DialogNameFor(nId, *pTalker), *pTalker);
}

int16_t CGameSprite::PlayerTalkTo(CGameObject* pTarget)
{
    CGameSprite* pTalker = TalkTarget(pTarget);
    if (pTalker == nullptr)
        return kActionFailed;
    if (pTalker->CheckStandFacing() == 0) {
        FeedBack(kFeedbackCannotTalk, 0, 0, 0, uint32_t(pTalker->GetNameStrRef()), 0, pTalker->GetName());
        return kActionFailed;
    }
    int32_t nLine = -1;
    if (!SpeakerCanTalk())
        return kActionFailed;
    const bool bTargetSpeaks = pTalker->CanSpeakInDialog(nLine);
    if (nLine >= 0 && nLine < kSoundSetSlots)
        pTalker->DisplaySpeech(-1, int32_t(pTalker->GetSoundSetEntry(uint8_t(nLine))), 255, 255);
    if (!bTargetSpeaks)
        return kActionFailed;
    const uint32_t nState = pTalker->GetActiveStats().m_generalState;
    if (pTalker->GetMoraleFailure() != 0 || (nState & (kStatePanic | kStateBit8)) != 0 ||
        ((nState & kStateBerserk) != 0 && m_bEnemyInSight != 0) || (nState & (kStateHelpless | kStateConfused)) != 0)
        return kActionFailed;
    const int16_t nResult = WalkIntoTalkReach(*pTalker);
    if (nResult != kDialogGoOn)
        return nResult;
    LeaveConcealmentToTalk();
    return OpenDialog(kActionPlayerTalkTo, DialogNameFor(kActionPlayerTalkTo, *pTalker), *pTalker);
}

int16_t CGameSprite::StartDialogNow(CGameObject* pTarget)
{
    CGameSprite* pTalker = TalkTarget(pTarget);
    if (pTalker == nullptr)
        return kActionFailed;
    const int16_t nId = GetCurrentAction().GetActionId();
    const CResRef dialog = DialogNameFor(nId, *pTalker);
    if (IsDialogBusy(nId, dialog))
        return kActionRunning;
    if (!SpeakerCanTalk())
        return kActionFailed;
    const int16_t nResult = FollowDialogRequest(nId, *pTalker);
    if (nResult != kDialogGoOn)
        return nResult;
    return OpenDialog(nId, dialog, *pTalker);
}

int16_t CGameSprite::SetDialogAction()
{
    m_resDialog = ResRefOf(GetCurrentAction().GetString1());
    if (SessionOpen())
        PostMessage(new CMessageSetDialog(m_resDialog, GetId(), GetId()));
    return kActionDone;
}

int16_t CGameSprite::Interact(CGameObject* pTarget)
{
    CGameSprite* pTalker = TalkTarget(pTarget);
    if (pTalker == nullptr)
        return kActionFailed;
    if (m_interactionDialog.IsEmpty())
        if (CVisGame* pGame = Game())
            m_interactionDialog = ResRefOf(pGame->GetRules().GetInteractionDialog(GetScriptName()));
    const CResRef dialog = m_interactionDialog;
    if (IsDialogBusy(kActionInteract, dialog))
        return kActionRunning;
    m_markedObject = pTalker->GetAIType();
    const int16_t nResult = FollowDialogRequest(kActionInteract, *pTalker);
    if (nResult != kDialogGoOn)
        return nResult;
    return OpenDialog(kActionInteract, dialog, *pTalker);
}

int16_t CGameSprite::NotifyListeners()
{
    AlertInRange(CScriptTrigger(kTriggerHeard, GetAIType(), 0), GetAudibleRange());
    return kActionDone;
}

// ---- The steps they share

CGameSprite* CGameSprite::TalkTarget(CGameObject* pTarget)
{
    if (pTarget == nullptr || pTarget->GetObjectType() != kTypeSprite)
        return nullptr;
    auto* pSprite = static_cast<CGameSprite*>(pTarget);
    return pSprite->IsActive() ? pSprite : nullptr;
}

CResRef CGameSprite::DialogNameFor(int16_t nId, const CGameSprite& target) const
{
    switch (nId) {
    case 137:
    case 266:
    case 293:
    case 294:
    case kActionDialogExtra:
        return ResRefOf(GetCurrentAction().GetString1());
    case kActionPlayerTalkTo:
        return target.m_resDialog;
    case kActionInteract:
        return m_interactionDialog;
    default:
        break;
    }
    if (m_resDialog.IsEmpty() && (m_baseStats.m_flags & kFlagPlayerMade) != 0 && !IsInParty(GetId()))
        return ResRefOf("MULTIG");
    return m_resDialog;
}

bool CGameSprite::IsDialogBusy(int16_t nId, const CResRef& dialog) const
{
    if (nId == kActionTalkToAnyway || DialogPausesGame(dialog))
        return false;
    return IsConversationMode(CObjectMessageHandler::GetControllerMode(*this));
}

bool CGameSprite::CanSpeakInDialog(int32_t& nLine)
{
    const uint8_t bWas = m_bSpeechCheck;
    m_bSpeechCheck = 1;
    const bool bSpeaks = CanSpeak(false, &nLine);
    m_bSpeechCheck = bWas;
    return bSpeaks;
}

// A creature held by another's will talks only while statistic 149 lets
// it.
bool CGameSprite::SpeakerCanTalk()
{
    int32_t nLine = -1;
    if (!CanSpeakInDialog(nLine))
        return false;
    const CDerivedStats& stats = GetActiveStats();
    const int16_t nId = GetCurrentAction().GetActionId();
    return nId == kActionPlayerTalkTo || (stats.m_generalState & kStateCharmed) == 0 || stats.m_stat149 != 0;
}

int16_t CGameSprite::FollowDialogRequest(int16_t nId, CGameSprite& target)
{
    switch (m_nDialogRequestState) {
    case 1:
        return kActionRunning;
    case 2:
        return DialogStarted(nId, target);
    case 3:
        return kActionFailed;
    default:
        return kDialogGoOn;
    }
}

// Reach in search cells by the larger of the two distances; a target two
// cells past it is still near enough.
int16_t CGameSprite::WalkIntoTalkReach(CGameSprite& target)
{
    const CPoint& here = GetPosition();
    const CPoint& there = target.GetPosition();
    const int64_t nCells = std::max(std::llabs(int64_t(there.x / 16) - here.x / 16),
                                    std::llabs(int64_t(there.y / 12) - here.y / 12));
    const int64_t nReach = ((int32_t(GetPersonalSpace()) - 1) >> 1) + ((int32_t(target.GetPersonalSpace()) - 1) >> 1) - 1;
    if (nCells * nCells > (nReach + 2) * (nReach + 2)) {
        const int16_t nWalk = MoveToObject(&target);
        if (nWalk == kActionDone)
            return kActionInterruptible;
        if (nWalk != kActionFailed)
            return nWalk;
        // A walk that cannot go on still talks across a clear line.
    }
    return HasTalkLine(target) ? kDialogGoOn : kActionFailed;
}

bool CGameSprite::HasTalkLine(const CGameSprite& target) const
{
    CGameArea* pArea = GetArea();
    return pArea != nullptr && target.GetArea() == pArea &&
           pArea->HasLineOfSight(target.GetPosition(), GetPosition(), GetTerrainTable(), false,
                                 int32_t(GetDefaultVisualRange()));
}

void CGameSprite::LeaveConcealmentToTalk()
{
    const int32_t nId = GetId();
    PostMessage(new CMessageClearPath(nId, nId));
    const CDerivedStats& stats = GetActiveStats();
    const auto addEffect = [&](uint16_t nOpcode, uint32_t nParam2) {
        CItemEffectRecord record;
        InitItemEffect(record, nOpcode);
        record.m_nParam2 = nParam2;
        if (CGameEffect* pEffect = CGameEffect::DecodeEffect(record, GetPosition(), nId, CPoint(-1, -1), -1))
            PostMessage(new CMessageAddEffect(pEffect, nId, nId));
    };
    if ((stats.m_generalState & kStateInvisible) != 0)
        addEffect(kOpcodeShowConcealed, 1);
    if (stats.m_stat63 != 0)
        addEffect(kOpcodeEndConcealment, 0);
}

int16_t CGameSprite::OpenDialog(int16_t nId, const CResRef& dialog, CGameSprite& target)
{
    SetLastTalkedTo(target.GetAIType());
    target.SetLastTalkedTo(GetAIType());
    const int16_t nResult = NegotiateDialog(nId, dialog, target);
    if (nResult != kDialogGoOn)
        return nResult;
    if (!StartDialogWith(nId, dialog, target))
        return nId == kActionPlayerTalkTo ? RefusedByPlayerTarget(target) : kActionFailed;
    return DialogStarted(nId, target);
}

// In a session a dialog that pauses the game needs the session's one
// conversation; one that does not, asked for a creature run elsewhere,
// goes to the host, and the request's state carries the answer.
int16_t CGameSprite::NegotiateDialog(int16_t nId, const CResRef& dialog, CGameSprite& target)
{
    if (!SessionOpen())
        return kDialogGoOn;
    if (DialogPausesGame(dialog)) {
        const uint8_t nAnswer =
            g_pOstrelMesoth->GetMultiplayerMessages().RequestDialog(nId == kActionPlayerTalkTo ? 1 : 0);
        switch (nAnswer) {
        case CMultiplayerMessages::kDialogGranted:
            return kDialogGoOn;
        case CMultiplayerMessages::kDialogWaiting:
            // An interaction is not worth the wait.
            return nId == kActionInteract ? kActionFailed : kActionRunning;
        default:
            if (nId == kActionPlayerTalkTo && nAnswer == CMultiplayerMessages::kDialogNotPermitted)
                DisplaySpeech(-1, kLineNotPermitted, 255, 255);
            return kActionFailed;
        }
    }
    if (IsLocallyControlled())
        return kDialogGoOn;
    PostMessage(new CMessageRequestDialog(dialog.GetResRefStr(), GetId(), target.GetId()));
    m_nDialogRequestState = 1;
    return kActionRunning;
}

bool CGameSprite::StartDialogWith(int16_t nId, const CResRef& dialog, CGameSprite& target)
{
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld == nullptr)
        return false;
    const CString strDialog = dialog.GetResRefStr();
    switch (nId) {
    case kActionPlayerTalkTo:
        return pWorld->StartDialog(this, &target, 1, 0, strDialog, 0, 0) != 0;
    case kActionInteract:
        return pWorld->StartDialog(&target, this, 0, 1, strDialog, 0, 0) != 0;
    case kActionDialogExtra:
        return pWorld->StartDialog(&target, this, 0, 0, strDialog, 1, 0) != 0;
    case 293:
    case 294:
        return pWorld->StartDialog(&target, this, 0, 0, strDialog, 0, uint32_t(GetCurrentAction().GetInt3())) != 0;
    default:
        return pWorld->StartDialog(&target, this, 0, 0, strDialog, 0, 0) != 0;
    }
}

// A target without a dialog for the player still answers by its sound set:
// its refusal or greeting lines end the order quietly, a hostile one's
// single line as well; a target with neither leaves the speaker to say that
// nobody answers.
int16_t CGameSprite::RefusedByPlayerTarget(const CGameSprite& target)
{
    if (target.CountValidSounds(kSlotTalkRefusal, 1) > 0 ||
        target.CountValidSounds(kSlotsGreetingFirst, kSlotsGreetingCount) > 0)
        return kActionDone;
    if (target.GetAIType().GetEnemyAlly() == kEnemyAllyEnemy && target.CountValidSounds(kSlotHostileRefusal, 1) > 0)
        return kActionDone;
    DisplaySpeech(-1, kLineNoAnswer, 255, 255);
    return kActionFailed;
}

// Party members do not count their own conversations.
int16_t CGameSprite::DialogStarted(int16_t nId, CGameSprite& target)
{
    const int32_t nSelf = GetId();
    if ((nId == kActionTalkTo || nId == kActionTalkToAnyway) && m_nHappiness <= kHappinessUnhappyDialog)
        PlaySoundSetEntry(kSoundSetUnhappy, 0, 1, 0);
    PostMessage(new CMessageStopTalkingAction(nSelf, target.GetId()));
    if ((GetActiveStats().m_generalState & kStateCharmed) == 0) {
        for (const CGameSprite* p : {static_cast<const CGameSprite*>(this), static_cast<const CGameSprite*>(&target)})
            if (p->GetAIType().GetEnemyAlly() != kEnemyAllyParty)
                PostMessage(new CMessageSetTimesTalkedTo(p->m_nTimesTalkedTo + 1, nSelf, p->GetId()));
    }
    PostMessage(new CMessageAddTrigger(CScriptTrigger(kTriggerTalkedTo, target.GetAIType(), 0), nSelf, nSelf));
    PostMessage(new CMessageAddTrigger(CScriptTrigger(kTriggerTalkedTo, GetAIType(), 0), nSelf, target.GetId()));
    return kActionDone;
}

// Running a conversation: starting states, entering a state with its
// offered replies, taking a reply, switching dialogs, and the messages that
// let every machine of a session show the same steps.
#include "script/GameDialog.h"

#include <list>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/GameJournal.h"
#include "game/GameMode.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameAIObject.h"
#include "script/GameActionsLocal.h"
#include "script/ScriptCompiler.h"
#include "sound/Sound.h"

using game_actions::AsSprite;

namespace {

constexpr uint16_t kInterruptionLock = 86;  // int1 0 takes the lock, 1 gives it back
constexpr uint8_t kSoundNoDialog = 34;      // the object will not talk
constexpr uint8_t kSoundNoDialogPlain = 20; // the same for a sound set without entry 62
constexpr uint8_t kSoundNoDialogCheck = 62;
constexpr uint16_t kDialogCounter = 75;     // the counter a taken reply sets
constexpr int32_t kSessionStepTicks = 10;   // a session counts down every tenth tick
constexpr int32_t kOwnerSearchRange = 400;  // pixels around the owner for a named dialog's owner

CGameObject* ObjectOfId(uint32_t nId)
{
    CGameObject* pObject = nullptr;
    return CObjectTable::GetObject(int32_t(nId), pObject) == 0 ? pObject : nullptr;
}

CGameAIObject* ResolveAI(uint32_t nId)
{
    CGameObject* pObject = ObjectOfId(nId);
    return pObject != nullptr && (pObject->GetObjectType() & 1) != 0 ? static_cast<CGameAIObject*>(pObject) : nullptr;
}

CString Fetch(uint32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(strText, nStrref);
    return strText;
}

// The speaker says the line aloud on the voice channel, and a creature
// speaker is brought into view.
void Speak(CGameAIObject& speaker, const CResRef& sound)
{
    if (sound.IsValid()) {
        CSound& voice = speaker.GetSound();
        voice.SetResRef(sound);
        voice.SetChannel(kSoundVoiceChannel, speaker.GetArea());
        voice.Play(false);
    }
    CVisGame* pGame = Game();
    if (pGame != nullptr && AsSprite(&speaker) != nullptr)
        pGame->CenterOn(speaker.GetId());
}

// Dialog conditions see status triggers only: they are evaluated with no
// pending triggers, so an event trigger in them never holds.
bool HoldsWithoutEvents(const CScriptCondition& condition, CGameAIObject* pObject)
{
    static const CScriptTriggerList kNoTriggers;
    return pObject != nullptr && condition.Holds(kNoTriggers, pObject);
}

bool IsConversationMode()
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetGameMode().GetMode() == CGameMode::kModeDialogPaused;
}

uint32_t OfferedColor(const CScreenWorld& world)
{
    return world.IsHighlightMode() ? CGameDialog::kHighlightColor : CGameDialog::kLineColor;
}

// The actions with the interruption lock around them, the weight kept:
// they run as one piece, nothing interrupts them.
std::unique_ptr<CScriptResponse> Framed(const CScriptResponse& actions)
{
    CScriptResponse framed;
    framed.AddAction(CScriptAction(kInterruptionLock, CObjectSpecifier(), 0, 0, 0));
    framed.AppendFrom(actions);
    framed.AddAction(CScriptAction(kInterruptionLock, CObjectSpecifier(), 1, 0, 0));
    auto pResult = std::make_unique<CScriptResponse>();
    pResult->CopyFrom(framed);
    pResult->SetWeight(actions.GetWeight());
    return pResult;
}

}  // namespace

// ---- Texts shared by states and replies ----

std::shared_ptr<const CScriptCondition> CGameDialogScript::Condition(const std::shared_ptr<CGameDialogScript>& pScript,
                                                                     const char* pszHeading, CScriptCompiler* pCompiler)
{
    if (pScript->m_pCondition == nullptr) {
        std::unique_ptr<CScriptCompiler> pOwn;
        if (pCompiler == nullptr)
            pCompiler = (pOwn = std::make_unique<CScriptCompiler>()).get();
        pCompiler->ParseTriggers(pScript->m_strText);
        CGameDialog::ShowCompileErrors(pszHeading, pCompiler->GetErrorText());
        pScript->m_pCondition = std::make_unique<CScriptCondition>();
        pScript->m_pCondition->CopyFrom(*pCompiler->GetPendingCondition());
    }
    // Shares the script's ownership: the condition lives while any holder does.
    return std::shared_ptr<const CScriptCondition>(pScript, pScript->m_pCondition.get());
}

std::shared_ptr<const CScriptResponse> CGameDialogScript::Actions(const std::shared_ptr<CGameDialogScript>& pScript)
{
    if (pScript->m_pActions == nullptr) {
        CScriptCompiler compiler;
        compiler.ParseActions(pScript->m_strText);
        CGameDialog::ShowCompileErrors("Action Errors:", compiler.GetErrorText());
        const CScriptResponse& compiled = *compiler.GetPendingResponse();
        if (compiled.GetActions().empty()) {
            pScript->m_pActions = std::make_unique<CScriptResponse>();
            pScript->m_pActions->CopyFrom(compiled);
        } else {
            pScript->m_pActions = Framed(compiled);
        }
    }
    return std::shared_ptr<const CScriptResponse>(pScript, pScript->m_pActions.get());
}

// ---- Replies ----

void CGameDialogReply::SetCondition(const CScriptCondition& condition)
{
    auto pCondition = std::make_shared<CScriptCondition>();
    pCondition->CopyFrom(condition);
    m_pCondition = std::move(pCondition);
}

void CGameDialogReply::SetActions(const CScriptResponse& actions)
{
    auto pActions = std::make_shared<CScriptResponse>();
    pActions->CopyFrom(actions);
    m_pActions = std::move(pActions);
}

bool CGameDialogReply::CheckCondition(CGameAIObject* pObject)
{
    if ((m_nFlags & kHasCondition) == 0)
        return true;
    if (m_bConditionPending != 0) {
        if (m_pConditionScript != nullptr) {
            m_pCondition = CGameDialogScript::Condition(m_pConditionScript, "Reply Condition Errors:");
        } else {
            CScriptCompiler compiler;
            compiler.ParseTriggers(m_strConditionText);
            CGameDialog::ShowCompileErrors("Reply Condition Errors:", compiler.GetErrorText());
            SetCondition(*compiler.GetPendingCondition());
        }
        m_bConditionPending = 0;
    }
    return m_pCondition == nullptr || HoldsWithoutEvents(*m_pCondition, pObject);
}

uint16_t CGameDialogReply::GetJournalKind() const
{
    if ((m_nFlags & kJournalKind1) != 0)
        return 1;
    if ((m_nFlags & kJournalKind4) != 0)
        return 4;
    if ((m_nFlags & kJournalKind2) != 0)
        return 2;
    return 4;
}

std::unique_ptr<CGameDialogTarget> CGameDialogReply::Take(CGameAIObject* pObject)
{
    int32_t nId = pObject != nullptr ? pObject->GetId() : -1;
    if ((m_nFlags & kHasActions) != 0) {
        if (m_bActionsPending != 0) {
            if (m_pActionScript != nullptr) {
                m_pActions = CGameDialogScript::Actions(m_pActionScript);
                m_bActionsFramed = m_pActions->GetActions().empty() ? 0 : 1;
            } else {
                CScriptCompiler compiler;
                compiler.ParseActions(m_strActionText);
                CGameDialog::ShowCompileErrors("Action Errors:", compiler.GetErrorText());
                SetActions(*compiler.GetPendingResponse());
            }
            m_bActionsPending = 0;
        }
        if (m_pActions != nullptr && !m_pActions->GetActions().empty()) {
            if (m_bActionsFramed == 0) {
                m_pActions = Framed(*m_pActions);
                m_bActionsFramed = 1;
            }
            std::vector<CScriptAction> actions;
            for (const auto& pAction : m_pActions->GetActions())
                actions.push_back(*pAction);
            PostObjectMessage(new CMessageQueueResponse(actions, 0, 0, nId, nId));
            PostObjectMessage(new CMessageSetCreatureAICounter(kDialogCounter, nId, nId));
        }
        PostObjectMessage(new CMessageSetCreatureAIValues(0, 0xFFFFFFFF, nId, nId));
    }
    if ((m_nFlags & kHasJournal) != 0) {
        if (CVisGame* pGame = Game())
            pGame->GetJournal().AddEntry(m_nJournalText, GetJournalKind());
    }
    if (m_posShownLine != nullptr) {
        if (CScreenWorld* pWorld = WorldScreen())
            pWorld->SetMessageEntryColor(m_posShownLine, CGameDialog::kLineColor);
    }
    if ((m_nFlags & kEndsDialog) != 0)
        return nullptr;
    auto pTarget = std::make_unique<CGameDialogTarget>();
    pTarget->m_dialog = m_nextDialog;
    pTarget->m_nState = m_nNextState;
    return pTarget;
}

// ---- States ----

bool CGameDialogState::CheckCondition(CGameAIObject* pObject)
{
    return m_pCondition != nullptr && HoldsWithoutEvents(*m_pCondition, pObject);
}

void CGameDialogState::OfferNumbered(CScreenWorld& world, CGameDialogReply& reply, int32_t n)
{
    CString strNumber;
    strNumber.Format("    %d:", int(n));
    reply.m_posShownLine = world.DisplayTextWithColors(strNumber, Fetch(reply.m_nText), OfferedColor(world),
                                                     OfferedColor(world), n, false);
    reply.m_nMarker = uint8_t(n);
    reply.m_bAutomatic = 0;
}

// The automatic reply goes on the dialog panel's button: the player picks
// it with the button (or its key), not by number.
void CGameDialogState::OfferAutomatic(CScreenWorld& world, int32_t nReply, bool bEnds)
{
    world.SetDialogEndChoice(int16_t(nReply));
    world.SetNumberedReplies(false);
    CString strText = nReply == CGameDialog::kEndReply ? CString()
                                                      : Fetch(bEnds ? CGameDialog::kEndText : CGameDialog::kContinueText);
    world.SetDialogButton(IsConversationMode(), strText);
    if (nReply >= 0 && size_t(nReply) < m_replies.size())
        m_replies[size_t(nReply)]->m_bAutomatic = 1;
}

void CGameDialogState::Enter(CGameAIObject* pObject, uint32_t nNameColor, const CString& strName)
{
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld == nullptr)
        return;
    (void)strName;
    CString strSpeaker;
    if (CGameSprite* pSprite = AsSprite(pObject))
        strSpeaker = pSprite->GetName();
    CTlkString line;
    if (g_pOstrelMesoth == nullptr || !g_pOstrelMesoth->GetTlkTable().Fetch(m_nText, line))
        line = CTlkString();
    pWorld->DisplayTextWithColors(strSpeaker, line.m_szText, nNameColor, CGameDialog::kLineColor, -1, true);
    Speak(*pObject, line.m_sound.m_resRef);
    pWorld->SetNumberedReplies(true);
    for (auto& pReply : m_replies) {
        pReply->m_nMarker = CGameDialogReply::kNotOffered;
        pReply->m_bAutomatic = 0;
        pReply->m_posShownLine = nullptr;
    }
    int32_t n = 0;
    // Pass A: the replies listed first.
    for (auto& pReply : m_replies) {
        if ((pReply->m_nFlags & CGameDialogReply::kFirstPass) == 0)
            continue;
        if (!pReply->CheckCondition(pObject))
            continue;
        n++;
        if ((pReply->m_nFlags & CGameDialogReply::kHasText) != 0)
            OfferNumbered(*pWorld, *pReply, n);
    }
    // Pass B: a holding reply without text that goes on continues at once.
    n = 0;
    for (size_t i = 0; i < m_replies.size(); i++) {
        CGameDialogReply& reply = *m_replies[i];
        uint32_t nFlags = reply.m_nFlags;
        if ((nFlags & (CGameDialogReply::kHasText | CGameDialogReply::kEndsDialog)) != 0 || !reply.CheckCondition(pObject))
            continue;
        n++;
        for (auto& pOther : m_replies) {
            if (pOther->m_posShownLine != nullptr) {
                pWorld->RemoveMessageEntry(pOther->m_posShownLine);
                pOther->m_posShownLine = nullptr;
                pOther->m_nMarker = CGameDialogReply::kNotOffered;
            }
        }
        OfferAutomatic(*pWorld, int32_t(i), false);
    }
    // Pass C: every holding reply, numbered or automatic.
    if (n == 0) {
        for (size_t i = 0; i < m_replies.size(); i++) {
            CGameDialogReply& reply = *m_replies[i];
            if (!reply.CheckCondition(pObject)) {
                reply.m_nMarker = CGameDialogReply::kNotOffered;
                continue;
            }
            n++;
            if ((reply.m_nFlags & CGameDialogReply::kHasText) == 0)
                OfferAutomatic(*pWorld, int32_t(i), (reply.m_nFlags & CGameDialogReply::kEndsDialog) != 0);
            else
                OfferNumbered(*pWorld, reply, n);
        }
    }
    if (n == 0) {
        pWorld->DisplayTextWithColors(CString(), "NO VALID REPLIES OR LINKS", CGameDialog::kHighlightColor,
                                      CGameDialog::kHighlightColor, -1, false);
        OfferAutomatic(*pWorld, CGameDialog::kEndReply, true);
    }
}

std::unique_ptr<CGameDialogTarget> CGameDialogState::TakeReply(CGameAIObject* pObject, int32_t nReply)
{
    if (nReply == CGameDialog::kNoReply) {
        m_bReplyTaken = 0;
        return nullptr;
    }
    m_bReplyTaken = 1;
    if (nReply < 0 || size_t(nReply) >= m_replies.size())
        return nullptr;
    return m_replies[size_t(nReply)]->Take(pObject);
}

void CGameDialogState::ShowChosenReply(int32_t nReply, uint32_t nNameColor, const CString& strName)
{
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld == nullptr)
        return;
    bool bShowAgain = false;
    for (size_t i = 0; i < m_replies.size(); i++) {
        CGameDialogReply& reply = *m_replies[i];
        if ((reply.m_nFlags & CGameDialogReply::kFirstPass) != 0 || reply.m_posShownLine == nullptr)
            continue;
        pWorld->RemoveMessageEntry(reply.m_posShownLine);
        reply.m_posShownLine = nullptr;
        if (int32_t(i) == nReply && reply.m_bAutomatic == 0)
            bShowAgain = true;
    }
    if (!bShowAgain)
        return;
    bool bHighlight = pWorld->IsHighlightMode();
    pWorld->DisplayTextWithColors(strName, Fetch(m_replies[size_t(nReply)]->m_nText), nNameColor,
                                  CGameDialog::kErrorColor, -1, !bHighlight);
    pWorld->SetScrollCancel(!bHighlight);
    pWorld->DisplayTextWithColors(CString(), CString(), nNameColor, CGameDialog::kErrorColor, -1, false);
}

// ---- The conversation ----

bool CGameDialog::ReadSpeaker()
{
    CGameObject* pObject = ObjectOfId(m_nFirstId);
    if (pObject == nullptr)
        return false;
    if (CGameSprite* pSprite = AsSprite(pObject)) {
        m_nNameColor = pSprite->GetNameColor();
        m_strName = pSprite->GetName();
    }
    return true;
}

CGameAIObject* CGameDialog::ResolveOwner() const
{
    return ResolveAI(m_nSecondId);
}

void CGameDialog::PostStateMessage(uint32_t nState, CGameAIObject* pObject)
{
    int32_t nId = pObject->GetId();
    PostObjectMessage(new CMessageDialogState(nState, 1, uint32_t(m_nSecondFlag), uint32_t(m_nLoadFlag), nId, nId));
}

bool CGameDialog::StartDialog(CGameAIObject* pObject)
{
    m_bTextSound = 0;
    if (pObject == nullptr)
        return false;
    CGameDialogState* pStart = nullptr;
    for (CGameDialogState* pState : m_orderedStates) {
        if (pState->CheckCondition(pObject)) {
            pStart = pState;
            break;
        }
    }
    int32_t nId = pObject->GetId();
    if (pStart == nullptr) {
        CGameSprite* pSprite = AsSprite(pObject);
        uint8_t nEntry = pSprite != nullptr && !pSprite->HasSoundSetEntry(kSoundNoDialogCheck) ? kSoundNoDialogPlain
                                                                                               : kSoundNoDialog;
        PostObjectMessage(new CMessagePlaySoundSetEntry(nEntry, 1, 0, nId, nId));
        m_bTextSound = 1;
        return false;
    }
    CTlkString text;
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetTlkTable().Fetch(pStart->m_nText, text) &&
        !text.m_sound.m_resRef.IsEmpty())
        m_bTextSound = 1;
    PostStateMessage(pStart->m_nStateNumber, pObject);
    return true;
}

bool CGameDialog::SetState(uint32_t nState, CGameAIObject* pObject, uint8_t nFlag, uint32_t nValueA,
                           uint32_t nValueB)
{
    (void)nFlag, (void)nValueA, (void)nValueB;
    CGameDialogState* pState = GetState(nState);
    if (pState == nullptr || pObject == nullptr) {
        m_nCurrentState = 0;
        return false;
    }
    m_nCurrentState = int32_t(nState);
    m_bStateEntered = 1;
    m_nChosenReply = kNoReply;
    pState->Enter(pObject, m_nNameColor, m_strName);
    return true;
}

void CGameDialog::ChooseReply(int32_t nReply)
{
    CScreenWorld* pWorld = WorldScreen();
    CGameDialogState* pState = GetState(uint32_t(m_nCurrentState));
    // A pick the state cannot have (a stale button, a damaged message) is
    // ignored: the player picks again.
    if (pState == nullptr || nReply < kEndReply || (nReply >= 0 && size_t(nReply) >= pState->m_replies.size()))
        return;
    if (pWorld != nullptr && pWorld->IsDialogButtonActive() && nReply >= 0 &&
        (pState->m_replies[size_t(nReply)]->m_nFlags & CGameDialogReply::kEndsDialog) != 0) {
        m_nChosenReply = pWorld->GetDialogEndChoice();
        return;
    }
    m_nChosenReply = nReply;
}

void CGameDialog::SetChosenReply(int32_t nNumber)
{
    CGameDialogState* pState = GetState(uint32_t(m_nCurrentState));
    if (pState == nullptr || nNumber < 0 || nNumber >= CGameDialogReply::kNotOffered)
        return;
    for (size_t n = 0; n < pState->m_replies.size(); n++) {
        if (pState->m_replies[n]->m_nMarker == nNumber) {
            ChooseReply(int32_t(n));
            return;
        }
    }
}

void CGameDialog::Step()
{
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld == nullptr)
        return;
    if (m_bStateEntered == 0) {
        if (!IsConversationMode())
            return;
        bool bSession = g_pOstrelMesoth->GetNetwork().IsSessionOpen();
        if (!bSession || ++m_nReplyCounter % kSessionStepTicks == 0)
            m_nReplyCountdown--;
        if (m_nReplyCountdown < 1) {
            m_nReplyCountdown = kReplyCountdown;
            pWorld->EndDialog(0, 1);
        }
        return;
    }
    m_nReplyCountdown = kReplyCountdown;
    CGameDialogState* pState = GetState(uint32_t(m_nCurrentState));
    CGameAIObject* pOwner = ResolveOwner();
    if (pState == nullptr || m_nChosenReply == kNoReply)
        return;
    int32_t nReply = m_nChosenReply;
    if (nReply < kEndReply || (nReply >= 0 && size_t(nReply) >= pState->m_replies.size())) {
        m_nChosenReply = kNoReply;
        return;
    }
    std::unique_ptr<CGameDialogTarget> pTarget = pState->TakeReply(pOwner, nReply);
    ReadSpeaker();
    int32_t nOwner = pOwner != nullptr ? pOwner->GetId() : int32_t(m_nSecondId);
    PostObjectMessage(new CMessageDialogReply(m_strName, uint32_t(m_nCurrentState), uint32_t(nReply), m_nNameColor, nOwner,
                                 nOwner));
    if (pTarget == nullptr) {
        pWorld->EndDialog(0, 1);
        return;
    }
    if (!SwitchTo(pTarget->m_dialog, pTarget->m_nState, pOwner)) {
        pWorld->EndDialog(0, 1);
        return;
    }
    if (CGameAIObject* pNewOwner = ResolveOwner()) {
        int32_t nId = pNewOwner->GetId();
        PostObjectMessage(new CMessageDialogState(pTarget->m_nState, 1, uint32_t(m_nSecondFlag), uint32_t(m_nLoadFlag), nId,
                                     nId));
    }
}

bool CGameDialog::SwitchTo(const CResRef& resRef, uint32_t nState, CGameAIObject* pObject)
{
    (void)nState;
    CGameAIObject* pOwner = ResolveOwner();
    if (pOwner == nullptr)
        pOwner = pObject;
    if (pOwner == nullptr)
        return false;
    CResRef dialog = resRef.IsEmpty() ? m_resRef : resRef;
    CString strName = dialog.GetResRefStr();
    // The owner keeps a dialog that is its own, and any dialog that is not
    // its interaction dialog; the interaction dialog of another name goes
    // to the nearest creature that owns it.
    CGameAIObject* pNewOwner = pOwner;
    CGameSprite* pSprite = AsSprite(pOwner);
    bool bSearched = !resRef.IsEmpty() && pSprite != nullptr && pSprite->GetDialog() != strName &&
                     pSprite->GetInteractionDialog() == strName;
    if (bSearched) {
        CGameArea* pArea = pSprite->GetArea();
        int32_t nFound =
            pArea != nullptr ? pArea->FindNearestCreatureByDialog(pSprite->GetId(), dialog, kOwnerSearchRange) : -1;
        pNewOwner = nFound != -1 ? ResolveAI(uint32_t(nFound)) : nullptr;
        if (pNewOwner == nullptr)
            return false;
    }
    if (pNewOwner != pOwner) {
        int32_t nNew = pNewOwner->GetId();
        PostObjectMessage(new CMessageMoveToDialogPoint(pNewOwner->GetPosition(), nNew, nNew));
        PostObjectMessage(new CMessageSetDialogMode(1, 1, nNew, nNew));
        if (CScreenWorld* pWorld = WorldScreen())
            pWorld->OnDialogObjectLeft(uint32_t(pOwner->GetId()));
        m_nSecondId = uint32_t(nNew);
        if (bSearched)
            PostObjectMessage(new CMessageClearActions(nNew, nNew));
    }
    int32_t nOwner = pNewOwner->GetId();
    PostObjectMessage(new CMessageStartDialog(strName, int32_t(m_nFirstId), 0, nOwner, nOwner));
    return true;
}

void CGameDialog::Stop()
{
    m_bStateEntered = 0;
    m_nChosenReply = kNoReply;
}

void CGameDialog::NotifyEnd()
{
    PostObjectMessage(new CMessageSetDialogMode(0, 1, int32_t(m_nSecondId), int32_t(m_nSecondId)));
    PostObjectMessage(new CMessageSetDialogMode(0, 2, int32_t(m_nFirstId), int32_t(m_nFirstId)));
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->OnDialogObjectLeft(m_nSecondId);
}

bool CGameDialog::PickStateText(const CResRef& resRef, CGameAIObject* pObject, int32_t& nIndex, CString& strText)
{
    if (pObject == nullptr)
        return false;
    uint32_t nId = uint32_t(pObject->GetId());
    Load(resRef, nId, nId, 0);
    std::vector<CGameDialogState*> holding;
    for (CGameDialogState* pState : m_orderedStates) {
        if (pState->CheckCondition(pObject))
            holding.push_back(pState);
    }
    if (holding.empty())
        return false;
    int32_t nCount = int32_t(holding.size());
    if (nIndex < 0)
        nIndex = RandomRange(nCount);
    else if (nIndex >= nCount)
        nIndex %= nCount;
    CGameDialogState* pState = holding[size_t(nIndex)];
    strText = Fetch(pState->m_nText);
    if (!pState->m_replies.empty()) {
        const CGameDialogReply& first = *pState->m_replies[0];
        CVisGame* pGame = Game();
        if ((first.m_nFlags & CGameDialogReply::kHasJournal) != 0 && pGame != nullptr)
            pGame->GetJournal().AddEntry(first.m_nJournalText, first.GetJournalKind());
    }
    nIndex++;
    return true;
}

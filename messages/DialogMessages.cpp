// The runs of the conversation's messages: each machine enters the same
// state, loads the same dialog and shows the same chosen reply, and the
// creatures that take part change their dialog state and AI values.
#include "messages/GameMessages.h"

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "messages/CreatureMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "game/ObjectTable.h"
#include "multiplayer/Network.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameDialog.h"

namespace {

CGameSprite* Sprite(int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(nId, pObject) != 0 || pObject->GetObjectType() != CGameObject::kTypeSprite)
        return nullptr;
    return static_cast<CGameSprite*>(pObject);
}

CGameDialog* WorldDialog()
{
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    return pWorld != nullptr ? &pWorld->GetDialog() : nullptr;
}

}  // namespace

// A state number that this machine's dialog lacks enters nothing (SetState
// checks it).
void CMessageDialogState::Run()
{
    CGameSprite* pSprite = Sprite(GetTarget());
    CGameDialog* pDialog = WorldDialog();
    if (pSprite != nullptr && pDialog != nullptr)
        pDialog->SetState(m_nState, pSprite, m_nFlag, m_nValueA, m_nValueB);
}

// The interaction screen does not exist yet: an interaction dialog loads
// into the world screen's dialog like any other.
void CMessageStartDialog::Run()
{
    CGameSprite* pTarget = Sprite(GetTarget());
    CGameSprite* pFirst = Sprite(m_nFirstObject);
    CGameDialog* pDialog = WorldDialog();
    if (pTarget == nullptr || pFirst == nullptr || pDialog == nullptr)
        return;
    pTarget->SetDialogPartner(pFirst->GetId());
    pFirst->SetDialogPartner(pTarget->GetId());
    CResRef dialog;
    dialog = m_strDialog;
    // With the world screen's panels loaded and no dialog running, the
    // message starts the whole dialog mode; the start's own message (and a
    // machine already in the dialog) only names the parties.
    CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
    if (pWorld != nullptr && !pWorld->IsInDialog() &&
        pWorld->GetManager()->GetPanel(uint32_t(CScreenWorld::GetDialogMessagePanelId())) != nullptr) {
        pWorld->StartDialog(pFirst, pTarget, 0, 0, m_strDialog, 0, m_nFlag);
        return;
    }
    pDialog->Load(dialog, uint32_t(pFirst->GetId()), uint32_t(pTarget->GetId()), 0);
}

void CMessageRequestDialog::Run()
{
    CGameSprite* pSpeaker = Sprite(GetSource());
    if (pSpeaker == nullptr)
        return;
    CGameSprite* pTarget = Sprite(GetTarget());
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    CNetwork* pNetwork = g_pOstrelMesoth != nullptr ? &g_pOstrelMesoth->GetNetwork() : nullptr;
    const bool bDecides = pNetwork == nullptr || !pNetwork->IsSessionOpen() || pNetwork->IsHost();
    CResRef dialog;
    dialog = m_str;
    const bool bStarted =
        bDecides && pWorld != nullptr && pWorld->StartDialog(pTarget, pSpeaker, 0, 0, m_str, 0, 0) != 0;
    const int32_t nSpeaker = pSpeaker->GetId();
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(
            new CMessageDialogRequestAnswer(
                bStarted ? CMessageDialogRequestAnswer::kGranted : CMessageDialogRequestAnswer::kRefused, nSpeaker,
                nSpeaker),
            false);
}

void CMessageDialogRequestAnswer::Run()
{
    CGameSprite* pSprite = Sprite(GetTarget());
    if (pSprite != nullptr && (m_value == kGranted || m_value == kRefused))
        pSprite->SetDialogRequestState(m_value);
}

void CMessageDialogReply::Run()
{
    CGameDialog* pDialog = WorldDialog();
    CGameDialogState* pState = pDialog != nullptr ? pDialog->GetState(m_nState) : nullptr;
    if (pState != nullptr)
        pState->ShowChosenReply(int32_t(m_nReply), m_nNameColor, m_strName);
}

void CMessageSetCreatureAICounter::Run()
{
    if (CGameSprite* pSprite = Sprite(GetTarget()))
        pSprite->SetRemoteOrderCountdown(int32_t(m_value));
}

void CMessageSetCreatureAIValues::Run()
{
    if (CGameSprite* pSprite = Sprite(GetTarget()))
    {
        pSprite->SetStandFacingTime(int32_t(m_nValue1));
        pSprite->SetStandFacingTarget(int32_t(m_nValue2));
    }
}

void CMessageSetDialogMode::Run()
{
    CGameSprite* pSprite = Sprite(GetTarget());
    if (pSprite == nullptr)
        return;
    pSprite->SetDialogState(m_nFlag, m_nMode);
    if (m_nFlag != 0)
        pSprite->CheckSighting();
}

void CMessageInterruptDialog::Run()
{
    if (CGameSprite* pSprite = Sprite(GetTarget()))
        pSprite->BreakDialog(m_value != 0);
}

void CMessageSetStoreMarker::Run()
{
    if (CGameSprite* pSprite = Sprite(GetTarget()))
        pSprite->SetPortraitIconFlag(m_value);
}

void CMessageMoveToDialogPoint::Run()
{
    CGameSprite* pSprite = Sprite(GetTarget());
    if (pSprite == nullptr)
        return;
    pSprite->SetPathTo(m_pt, 0);
    if (pSprite->IsLocallyControlled())
        pSprite->RequestStateSync();
}

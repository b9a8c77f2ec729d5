// A creature joining the party (or its waiting list), finishing a join from
// the waiting list, leaving the party, and a member's happiness speaking up
// or walking out.
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/PacketAccess.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameActionsLocal.h"
#include "script/VariableTable.h"

namespace {

constexpr uint32_t kFlagRemoveWhenDead = 0x2;
constexpr uint32_t kStatePetrified = 0x80;
constexpr uint8_t kAllyParty = 2;
constexpr uint8_t kAllyLeft = 0x80;
constexpr uint8_t kAllyLeftFrom = 0xFD;
constexpr uint8_t kAllyLeftTo = 0xFF;
constexpr uint16_t kTriggerJoined = 4;
constexpr uint16_t kTriggerLeft = 5;
constexpr int32_t kStatusJoined = 11;
constexpr int32_t kStatusLeft = 12;
constexpr int kLastSlot = 38;
constexpr uint32_t kItemHandedOnLeave = 0x1;
constexpr int16_t kLeaveSequenceSound = 9;
constexpr int16_t kActionLeaveLine = 92;
// The thresholds of happiness: the member walks out, is angry, is
// unhappy, is happy.
constexpr int16_t kHappinessLeave = -300;
constexpr int16_t kHappinessAngry = -160;
constexpr int16_t kHappinessUnhappyJoin = -80;
constexpr int16_t kHappinessHappy = 80;
constexpr uint8_t kEventHappy = 3, kEventUnhappy = 4, kEventAngry = 5, kEventLeaving = 6;

using packet_access::SessionOpen;

using game_actions::ResolveSprite;

CResRef ResRefOf(const CString& str)
{
    CResRef resRef;
    resRef = str;
    return resRef;
}

// The trigger naming the creature goes to every member of the party.
void TellParty(CVisGame& game, uint16_t nTrigger, CGameSprite& sprite)
{
    const CScriptTrigger trigger(nTrigger, sprite.GetAIType(), 0);
    for (int16_t n = 0; n < game.GetNumCharacters(); n++) {
        const int32_t nMember = game.GetPartyMemberId(n);
        if (nMember != -1)
            PostObjectMessage(new CMessageAddTrigger(trigger, sprite.GetId(), nMember));
    }
}

void SendMakeUp()
{
    if (SessionOpen() && g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetMultiplayerMessages().SendPartyJoinRequest();
}

void SendSettings()
{
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetMultiplayerMessages().SendSettings(CString());
}

}  // namespace

// ---- Shared steps

void CGameSprite::SetEnemyAllyEverywhere(uint8_t nValue)
{
    CObjectSpecifier typeAI = GetAIType();
    typeAI.SetEnemyAlly(nValue);
    SetAIType(typeAI, 0);
    m_typeAIBase.SetEnemyAlly(nValue);
    m_typeAIOriginal.SetEnemyAlly(nValue);
}

void CGameSprite::InstallPartyScripts(bool bDefault)
{
    SetScript(1, new CScript());
    SetScript(2, new CScript());
    SetScript(4, bDefault ? new CScript(ResRefOf("DEFAULT")) : new CScript());
    SetScript(5, new CScript());
    SetScript(6, new CScript());
    SetScript(7, new CScript(ResRefOf((m_baseStats.m_flags & kFlagPlayerMade) != 0 ? "DPLAYER3" : "DPLAYER2")));
}

void CGameSprite::SetJoinDialog(bool bTell)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const CGameRules& rules = pGame->GetRules();
    CString strDialog = rules.GetJoinDialog(GetScriptName());
    if (strDialog == rules.GetPartyDialogTable().GetDefault())
        strDialog = "MULTIG";
    m_resDialog = ResRefOf(strDialog);
    if (bTell && SessionOpen())
        PostMessage(new CMessageSetDialog(m_resDialog, GetId(), GetId()));
}

void CGameSprite::SetCharacterSlot(int32_t nSlot, int32_t nStatus, uint8_t bReady, uint8_t bReadyFlag)
{
    (void)bReadyFlag;
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
    settings.SetCharacterController(nSlot, 0);
    settings.SetCharacterStatus(nSlot, nStatus);
    settings.SetCharacterReady(nSlot, bReady);
}

// ---- Joining

int16_t CGameSprite::JoinParty()
{
    CVisGame* pGame = Game();
    CGameArea* pArea = GetArea();
    if (pGame == nullptr || pArea == nullptr)
        return kActionFailed;
    const int32_t nId = GetId();
    // One waiting for a slot counts as a member here: a second entry of the
    // same id would block the waiting list for good.
    if (pGame->GetPartySlot(nId) != -1 || pGame->IsJoinRequest(nId)) {
        SetJoinDialog(false);
        return kActionFailed;
    }
    if (m_bReplacementDone == 0)
        ApplyReplacement();
    SortMemorizedSpells();
    if ((m_baseStats.m_flags & kFlagBeenInParty) == 0) {
        const CDerivedStats current = GetActiveStats();
        RemoveClassAbilities(current);
        AddClassAbilities(current, 0);
    }
    m_bEvaluateEffects = 1;
    m_baseStats.m_flags |= kFlagBeenInParty;

    CTimerWorld& timer = pGame->GetWorldTimer();
    const bool bJoined = pGame->AddCharacterToParty(nId, -1);
    ClearActions(false);
    FreePath();
    m_nLastRestTime = timer.GetGameTime();
    m_baseStats.m_fatigue = 0;
    if (bJoined) {
        m_baseStats.m_reputation = 100;
        PostMessage(new CMessageChangePartyGold(1, 1, int32_t(m_baseStats.m_gold), nId, nId));
        m_baseStats.m_gold = 0;
        GetActiveStats().m_gold = 0;
        StartPartyStopwatch();
        CVisGame::ImportPortrait(*this);
        PostMessage(new CMessageSetMapViewer(1, nId, nId));
        pArea->OnPartyMemberEnter();
    } else {
        pGame->AddJoinRequest(nId);
    }
    SetEnemyAllyEverywhere(kAllyParty);
    InstallPartyScripts(bJoined);
    SetJoinDialog(true);
    SetDreamScript(new CScript(ResRefOf(pGame->GetRules().GetDreamScript(GetScriptName()))));
    if (bJoined) {
        for (int n = 0; n < kQuickItems; n++) {
            const CButtonList buttons = GetItemAbilityButtonList(CGameSpriteEquipment::kQuickItemFirst + n, 3, 0);
            // The first usable ability names its item; an empty list leaves
            // an empty button.
            SetQuickItemButton(n, !buttons.empty() ? buttons.front() : CButtonData());
        }
    }
    TellParty(*pGame, kTriggerJoined, *this);
    SendMakeUp();
    if (bJoined && IsSessionHost()) {
        for (int32_t n = 0; n < CVisGame::kMaxPartySize; n++)
            if (pGame->GetPartyOrderId(n) == nId)
                SetCharacterSlot(n, kStatusJoined, 1, 0);
        SendSettings();
    }

    CVariableTable& locals = GetLocalVariables();
    if (CGameVariable* pBeen = locals.Find("HasBeenInParty")) {
        pBeen->m_nValue = 1;
    } else {
        CGameVariable been;
        been.SetName("HasBeenInParty");
        been.m_nValue = 1;
        locals.Add(been);
    }
    if (m_baseStats.m_reputationOnJoin != 0)
        pGame->ChangeReputation(m_baseStats.m_reputationOnJoin, 0);
    return kActionDone;
}

void CGameSprite::CompleteJoin()
{
    CVisGame* pGame = Game();
    const int32_t nId = GetId();
    PostMessage(new CMessageSetMapViewer(1, nId, nId));
    if (CGameArea* pArea = GetArea())
        pArea->OnPartyMemberEnter();
    m_bEvaluateEffects = 1;
    SendMakeUp();
    StartPartyStopwatch();
    if (pGame != nullptr && IsSessionHost()) {
        const int16_t nSlot = pGame->GetPartyOrderSlot(nId);
        if (nSlot != -1)
            SetCharacterSlot(nSlot, kStatusJoined, 1, 0);
        SendSettings();
    }
}

// ---- Leaving

void CGameSprite::PlaceBesideProtagonist()
{
    CVisGame* pGame = Game();
    CGameSprite* pProtagonist = pGame != nullptr ? ResolveSprite(pGame->GetProtagonistId()) : nullptr;
    CGameArea* pTarget = pProtagonist != nullptr ? pProtagonist->GetArea() : nullptr;
    if (pProtagonist == nullptr || pProtagonist == this || pTarget == nullptr)
        return;
    const CPoint cell(pProtagonist->GetPosition().x / 16, pProtagonist->GetPosition().y / 12);
    CPoint open;
    pTarget->GetSearchMap().FindNearestOpenPoint(open, cell.x, cell.y, GetVisibleTerrainTable(), GetPersonalSpace(),
                                                 -1);
    const CPoint pt(open.x * 16 + 8, open.y * 12 + 6);
    // The droppable items stay on the ground where it lay; one lying in no
    // area drops them where it is placed, so that they reach the ground.
    const bool bInArea = GetArea() != nullptr;
    if (bInArea) {
        DropAllItems(0, 0);
        RemoveFromArea();
    }
    AddToArea(pTarget, pt, 0, m_animation.UsesBackListWhenDead() ? CGameArea::kListBack : CGameArea::kListFront);
    if (!bInArea)
        DropAllItems(0, 0);
    PlaySequenceSounds(kLeaveSequenceSound);
    SetDirection(GetDirectionTo(pProtagonist->GetPosition()));
}

int16_t CGameSprite::LeaveParty()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return kActionDone;
    const int32_t nId = GetId();
    const bool bHost = IsSessionHost();
    const int16_t nOrderSlot = bHost ? pGame->GetPartyOrderSlot(nId) : -1;
    const int16_t nPartySlot = pGame->GetPartySlot(nId);

    // Only a member is moved to the protagonist: a creature outside the
    // party that is not persistent is deleted when it leaves its area, and
    // it is used below.
    const bool bMember = nPartySlot != -1 || pGame->IsJoinRequest(nId);
    const int16_t nHitPoints = m_baseStats.m_hitPoints;
    if (bMember && nHitPoints >= -9 && nHitPoints <= 0 &&
        (GetActiveStats().m_generalState & (kStatePetrified | kStateFrozen)) == 0)
        PlaceBesideProtagonist();

    uint8_t bWasWaiting = 0;
    if (!pGame->RemoveCharacterFromParty(nId, bWasWaiting)) {
        const bool bGlobal = pGame->RemoveGlobalCreature(nId);
        const bool bSecond = pGame->RemoveGlobalCreature2(nId);
        if (bGlobal || bSecond)
            SetEnemyAllyEverywhere(GetAIType().GetEnemyAlly() == kAllyLeftFrom ? kAllyLeftTo : kAllyLeft);
    } else {
        CGameArea* pArea = GetArea();
        if (bWasWaiting == 0 && pArea != nullptr) {
            PostMessage(new CMessageSetMapViewer(0, nId, nId));
            pArea->OnPartyMemberLeave();
        }
        if (GetAIType().GetEnemyAlly() == kAllyLeftFrom) {
            SetEnemyAllyEverywhere(kAllyLeftTo);
        } else {
            SetEnemyAllyEverywhere(kAllyLeft);
            const CGameRules& rules = pGame->GetRules();
            CString strDialog = rules.GetPartyDialog(GetScriptName());
            if (strDialog == rules.GetPartyDialogTable().GetDefault())
                strDialog = "MULTIJ";
            m_resDialog = ResRefOf(strDialog);
            SetScript(1, new CScript());
            SetScript(2, new CScript());
            SetScript(4, new CScript());
            SetScript(5, new CScript());
            SetScript(6, new CScript(ResRefOf("WTASIGHT")));
        }

        TellParty(*pGame, kTriggerLeft, *this);
        if (!IsAlive() && (m_baseStats.m_flags & kFlagRemoveWhenDead) != 0)
            SetExpiryTime(int32_t(pGame->GetWorldTimer().GetGameTime()));
        SendMakeUp();
        if (bHost && nOrderSlot != -1)
            SetCharacterSlot(nOrderSlot, kStatusLeft, 0, 1);

        // The first waiting creature takes the freed slot; one that finds
        // the party full again goes back to the end and the rest wait.
        CObjectList& waiting = pGame->GetJoinRequests();
        while (waiting.GetSize() > 0) {
            const int32_t nWaiting = int32_t(reinterpret_cast<intptr_t>(waiting[0]));
            waiting.RemoveAt(0);
            // An id that no longer names a creature would never join and
            // would hold up the list; it is dropped.
            CGameSprite* pWaiting = nWaiting != -1 ? ResolveSprite(nWaiting) : nullptr;
            if (pWaiting == nullptr)
                continue;
            if (!pGame->AddCharacterToParty(nWaiting, -1)) {
                waiting.Add(reinterpret_cast<void*>(intptr_t(nWaiting)));
                break;
            }
            pWaiting->CompleteJoin();
        }

        CGameSprite* pProtagonist = ResolveSprite(pGame->GetProtagonistId());
        for (int nSlot = 0; nSlot <= kLastSlot && pProtagonist != nullptr; nSlot++) {
            CItem* pItem = m_equipment.m_items[nSlot];
            if (nSlot == CGameSpriteEquipment::kFistSlot || pItem == nullptr || (pItem->GetFlags() & kItemHandedOnLeave) == 0)
                continue;
            CMessageItemRecord record;
            pItem->GetItemRecord(reinterpret_cast<uint8_t*>(&record));
            PostMessage(new CMessageGiveItem(record, nId, pProtagonist->GetId()));
            EmptyDroppedSlot(nSlot);
            pGame->QueueObjectForDeletion(pItem);
        }
    }

    CGameArea* pArea = GetArea();
    if (pArea != nullptr && pArea->GetPartyMemberCount() == 0) {
        pGame->SelectCharacter(pGame->GetProtagonistId(), 0);
        pGame->UpdateButtonBarForSelection();
    }
    CEngine* pActive = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetActiveEngine() : nullptr;
    auto* pScreen = dynamic_cast<CScreenBase*>(pActive);
    if (pScreen != nullptr && pActive != g_pOstrelMesoth->GetWorldScreen() && nPartySlot != -1 &&
        pScreen->GetPortraitSelection() == nPartySlot)
        pScreen->SelectPortrait(pGame->GetPartySlot(pGame->GetProtagonistId()));

    if (m_baseStats.m_reputationOnLeave != 0)
        pGame->ChangeReputation(m_baseStats.m_reputationOnLeave, 0);
    return kActionDone;
}

// ---- Happiness

void CGameSprite::ChangeHappiness(int16_t nValue)
{
    m_nLastHappiness = m_nHappiness;
    m_nHappiness = nValue;
    m_bHappinessChanged = 1;
}

void CGameSprite::QueueHappinessLine(uint8_t nEvent, int32_t d, const CScriptAction* pAction)
{
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    const int32_t nSlot = PickSoundSetSlot(nEvent);
    if (pWorld == nullptr)
        return;
    CVoiceQueueEntry entry;
    entry.m_nSpeakerId = GetId();
    entry.m_nSlot = nSlot;
    entry.m_nDelay = (nSlot >= 0 ? FetchSoundSetEntry(nSlot) : 0) + uint32_t(d);
    if (pAction != nullptr) {
        entry.m_bHasAction = true;
        entry.m_action = *pAction;
    }
    pWorld->QueueVoiceLine(entry);
}

void CGameSprite::UpdateHappiness()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || !IsControllable(0) || pGame->GetProtagonistId() == GetId() ||
        (m_baseStats.m_flags & kFlagPlayerMade) != 0)
        return;
    const bool bSecondCampaign = pGame->IsExpansionCampaign() != 0;
    int32_t r = RandomRange(bSecondCampaign ? 100000 : 40000);
    if (m_bHappinessChanged != 0)
        r = 0;
    const int32_t d = RandomRange(300);
    if (r != 0 || (m_bHappinessChanged != 0 && m_nHappiness == m_nLastHappiness))
        return;

    const bool bChanged = m_bHappinessChanged != 0;
    m_bHappinessChanged = 0;
    if (bChanged && m_nHappiness > m_nLastHappiness) {
        QueueHappinessLine(kEventHappy, d, nullptr);
    } else if (m_nHappiness <= kHappinessLeave && !bSecondCampaign) {
        CScriptAction line;
        line.SetActionId(kActionLeaveLine);
        QueueHappinessLine(kEventLeaving, d, &line);
        LeaveParty();
    } else if (m_nHappiness <= kHappinessAngry) {
        QueueHappinessLine(kEventAngry, d, nullptr);
    } else if (bChanged || m_nHappiness <= kHappinessUnhappyJoin) {
        QueueHappinessLine(kEventUnhappy, d, nullptr);
    } else if (m_nHappiness >= kHappinessHappy) {
        QueueHappinessLine(kEventHappy, d, nullptr);
    }
}

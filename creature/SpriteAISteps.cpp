// The sub-steps of the creature's AI step: the game-over walk speed, the
// stand-still check, item expiry, the linked creature, the periodic state,
// morale and fatigue upkeep, and the small helpers the step calls in turn.
#include <algorithm>
#include <cmath>

#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffect.h"
#include "foundation/Numeric.h"
#include "game/GameMode.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketAccess.h"

namespace {

constexpr int32_t kModeGameOver = CGameMode::kModeGameOver;
constexpr uint32_t kStatePanicBit = 0x4;
constexpr uint32_t kStateHeldLink = 0x20;
constexpr uint32_t kStateLinked = 0x400000;
constexpr uint32_t kStateProtagonistMark = 0x80000;
constexpr int16_t kStatLinkKind = 139;
constexpr int16_t kStatLinkedBy = 140;
constexpr int16_t kStatFlag143 = 143;
constexpr int16_t kStatFlag144 = 144;
constexpr int16_t kStatLuck = 32;
constexpr uint32_t kIconHeld = 77;
constexpr uint32_t kIconFatigue = 39;
constexpr uint8_t kVisualLink = 2;
constexpr uint8_t kMoraleMiddle = 10;
constexpr uint32_t kTicksAwakeHour = 18000;
constexpr int kWeaponSlotFirst = 35;
constexpr int kWeaponSlotLast = 38;
constexpr uint16_t kSequenceWalking = 10;
constexpr uint16_t kActionPanic = 24;
constexpr uint16_t kActionFleeMorale = 354;
constexpr uint16_t kActionBerserkMorale = 124;
constexpr int32_t kMoraleActionForever = 0x7FFFFFFF;

// The item type of launcher that a launcher kind needs; 0 for none.
uint16_t LauncherType(uint8_t nKind)
{
    switch (nKind) {
    case 1: return 15;
    case 2: return 27;
    case 3: return 18;
    default: return 0;
    }
}

constexpr int kAbilityType = 0x00;
constexpr int kAbilityLauncherKind = 0x10;


uint16_t AbilityField(const uint8_t* p, int nOffset) { return uint16_t(p[nOffset] | p[nOffset + 1] << 8); }

// The actions that end standing still to talk: as the current action, and
// as the one announced to the other players (two more there).
bool EndsStandingAsCurrent(int16_t nAction)
{
    switch (nAction) {
    case 8: case 108: case 137: case 176: case 198: case 207: case 208: case 265: case 266: case 267: case 334:
        return true;
    default:
        return false;
    }
}

bool EndsStandingAsAnnounced(int16_t nAction)
{
    return nAction == 293 || nAction == 294 || EndsStandingAsCurrent(nAction);
}

}  // namespace

CGameEffect* MakeOwnEffect(const CGameSprite& self, uint16_t nOpcode, uint16_t nTiming, uint32_t nDuration,
                           uint32_t nParam1, uint32_t nParam2)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nTiming = nTiming;
    record.m_nDuration = nDuration;
    record.m_nParam1 = nParam1;
    record.m_nParam2 = nParam2;
    return CGameEffect::DecodeEffect(record, self.GetPosition(), self.GetId(), CPoint(-1, -1), -1);
}

// ---- Walk speed in the game-over mode

void CGameSprite::UpdateGameOverMoveScale()
{
    // Outside the game-over mode, with nothing to restore, there is nothing
    // to do, and this runs on every step of every creature.
    const bool bGameOver = CurrentGameMode() == kModeGameOver;
    if (!bGameOver && m_bGameOverMoveScale == 0)
        return;
    uint8_t nWanted = kGameOverWalkScale;
    if (!IsInParty(GetId())) {
        nWanted = m_animation.GetMoveScaleDefault();
        if (nWanted == 0)
            nWanted = kGameOverWalkScale;
    }
    if (bGameOver && m_bGameOverMoveScale == 0) {
        m_nSavedMoveScale = m_animation.GetMoveScale();
        m_bGameOverMoveScale = 1;
        m_animation.SetMoveScale(nWanted);
        if (m_nSavedMoveScale != nWanted)
            RecomputeWalkStep();
    } else if (bGameOver && m_animation.GetMoveScale() != nWanted) {
        m_bGameOverMoveScale = 1;
        m_animation.SetMoveScale(nWanted);
        RecomputeWalkStep();
    } else if (!bGameOver && m_bGameOverMoveScale != 0) {
        m_bGameOverMoveScale = 0;
        m_animation.SetMoveScale(m_nSavedMoveScale);
        SetEvaluateEffects(true);
        if (m_nSavedMoveScale != nWanted)
            RecomputeWalkStep();
    }
}

// ---- Standing still

uint32_t CGameSprite::CheckStandFacing()
{
    const int16_t a = GetCurrentAction().GetActionId();
    const int16_t b = m_nAnnouncedAction;
    const bool bEnds = m_bAreaExitMarker == 1 || EndsStandingAsCurrent(a) || EndsStandingAsAnnounced(b) ||
                       (!CanActAlone() && m_bInDialog == 0);
    if (!bEnds)
        return 1;
    m_nStandFacingTime = 0;
    return 0;
}

void CGameSprite::ClearHoldOnQueue()
{
    if (m_nStandFacingTime > 0 && GetQueueLength() > 0 &&
        (GetQueuedAction(0).GetActionId() == 2 || GetQueuedAction(0).GetActionId() == 32))
        m_nStandFacingTime = 0;
}

void CGameSprite::TakeNextActionIfIdle()
{
    if (GetCurrentAction().GetActionId() != 0)
        return;
    if (!IsQueueEmpty()) {
        CScriptAction next;
        SetCurrentAction(GetNextAction(next));
        SetInterrupt(false);
        if (GetCurrentAction().GetActionId() != 0)
            return;
    }
    SetScriptsDisabled(false);
    m_nRemoteOrderCountdown = 0;
}

void CGameSprite::SendPeriodicState()
{
    const uint32_t nId = uint32_t(GetId());
    const bool bDue = (m_nAIStepCount % 16 == nId % 16 && IsInParty(GetId())) ||
                      (packet_access::OpenNetwork() != nullptr && m_nAIStepCount % 32 == nId % 32) ||
                      m_nAIStepCount % 2048 == nId % 2048;
    if (!bDue || !IsLocallyControlled())
        return;
    // Planning a path to where it stands ends a party member's stuck walk.
    if (IsInParty(GetId()) && m_animation.GetSequence() != kSequenceWalking)
        SetPathTo(GetPosition(), 0);
    PostStateMessage();
}

// ---- Item expiry

void CGameSprite::ExpireItems()
{
    if (m_nItemExpiryCountdown > 0) {
        m_nItemExpiryCountdown--;
        return;
    }
    m_nItemExpiryCountdown = kItemExpiryPeriod;
    if (g_pMesoth != nullptr)
        if (auto* pScreen = dynamic_cast<CScreenBase*>(g_pMesoth->GetActiveEngine()))
            pScreen->OnCharacterItemsChanged(GetId());
    CVisGame* pGame = Game();
    const uint32_t nHours = pGame != nullptr ? pGame->GetWorldTimer().GetElapsedHours() : 0;
    for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots; nSlot++) {
        CItem* pItem = m_equipment.m_items[nSlot];
        // An expiry hour counts from 255 on: anything at or below it is
        // already due.
        if (pItem == nullptr || pItem->GetExpiry() == 0 || int64_t(pItem->GetExpiry()) - 255 > int64_t(nHours))
            continue;
        const bool bSelected = nSlot == m_equipment.m_selectedWeapon;
        if (!bSelected) {
            UnequipSlot(nSlot);
            for (int16_t nAbility = 0; nAbility < 3; nAbility++)
                AdjustQuickButtonCount(CAbilityId::OfItem(nSlot, nAbility), 0, false, false);
            RestoreButtonBar(255);
        } else {
            AdjustQuickButtonCount(CAbilityId::OfItem(nSlot, m_equipment.m_selectedWeaponAbility), 0, false, false);
            SelectWeaponAbility(CGameSpriteEquipment::kFistSlot, 0, 0, 1);
        }
        const CResRef replacement = pItem->GetReplacementItem();
        CResRef named;
        if (!replacement.IsEmpty()) {
            pItem->SetResRef(replacement);
            pItem->SetExpiry(0);
            named = replacement;
            if (!bSelected)
                EquipSlot(nSlot);
        } else {
            named = pItem->GetResRef();
            delete pItem;
            m_equipment.m_items[nSlot] = nullptr;
            if (nSlot >= kWeaponSlotFirst && nSlot <= kWeaponSlotLast)
                SetQuickWeaponButton(nSlot - kWeaponSlotFirst, CButtonData());
        }
        CScriptTrigger trigger(9, 0);
        trigger.SetString1(named.GetResRefStr());
        PostMessage(new CMessageAddTrigger(trigger, GetId(), GetId()));
        if (bSelected) {
            const int32_t nLauncher = GetLauncherSlot(m_equipment.m_selectedWeapon, m_equipment.m_selectedWeaponAbility);
            if (nLauncher >= 0)
                SelectQuiverForLauncher(nLauncher);
            else
                GetBestWeaponSlot();
        }
        RestoreButtonBar(101);
        RestoreButtonBar(255);
    }
}

// ---- Stat 143 and the linked creature

void CGameSprite::CheckStat143Effect()
{
    if (m_nAIStepCount % 100 != uint32_t(GetId()) % 100)
        return;
    const CDerivedStats& stats = GetActiveStats();
    if (stats.GetStat(kStatFlag143) == 0 || stats.GetStat(kStatFlag144) != 0)
        return;
    if (CGameEffect* pEffect = MakeOwnEffect(*this, 247, 0x1000, 45, 0, 1))
        AddEffect(pEffect, 1, 1, 1);
}

void CGameSprite::UpdateLinkedCreature()
{
    // Read by its field: this runs on every step of every creature.
    const CDerivedStats& stats = GetActiveStats();
    const int32_t idLinked = int32_t(stats.m_stat138);
    if (idLinked == -1)
        return;
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(idLinked, pObject) != 0 || pObject == nullptr)
        return;
    // A party member run elsewhere: its player is asked for its pairing of
    // this creature, so that the link reaches the same object there.
    CVisGame* pGame = Game();
    if (!pObject->IsLocallyControlled() && IsInParty(idLinked) && pGame != nullptr && g_pOstrelMesoth != nullptr) {
        const int32_t nPlayerSlot =
            pGame->GetMultiplayerSettings().GetCharacterController(pGame->GetPartyOrderSlot(idLinked));
        if (nPlayerSlot >= 0)
            g_pOstrelMesoth->GetMultiplayerMessages().SendObjectIdSync(
                g_pOstrelMesoth->GetNetwork().GetPlayerID(nPlayerSlot), GetId());
    }
    if (pObject->GetObjectType() != kTypeSprite)
        return;
    CGameSprite& linked = *static_cast<CGameSprite*>(pObject);
    if ((stats.m_generalState & kStateDead) != 0) {
        linked.m_pDerivedStats->SetStat(kStatLinkedBy, 0);
        RequestClearActions(1);
        linked.SetEvaluateEffects(true);
        return;
    }
    const int32_t nKind = stats.GetStat(kStatLinkKind);
    linked.m_pDerivedStats->SetStat(kStatLinkedBy, nKind);
    if (nKind == 1) {
        if (linked.GetVisualFlag(kVisualLink) == 0)
            PostMessage(new CMessageSetEffectVisual(kVisualLink, 1, linked.GetId(), linked.GetId()));
        linked.m_pDerivedStats->m_generalState |= kStateLinked;
        linked.SetVisualFlag(kVisualLink, true);
    } else if (nKind == 2) {
        linked.m_idLinkedController = GetId();
        if (linked.m_bCastDisrupted != 0) {
            RequestClearActions(1);
            linked.SetEvaluateEffects(true);
        } else {
            linked.m_pDerivedStats->SetStat(kStatHeld, 1);
            linked.m_pDerivedStats->m_generalState |= kStateHeldLink;
            linked.AddPortraitIcon(kIconHeld);
        }
    }
}

// ---- Upkeep helpers of the step

void CGameSprite::UpdateProtagonistScript()
{
    if ((m_baseStats.m_generalState & kStateProtagonistMark) != 0) {
        m_baseStats.m_generalState &= ~kStateProtagonistMark;
        if (!IsInParty(GetId()) && m_bActivityFlagB != 0)
            PostMessage(new CMessageSetActiveState(0, GetId(), GetId()));
    }
    // The first character keeps its own extra script; a missing resource
    // leaves it empty but present, so it is looked for once.
    CVisGame* pGame = Game();
    if (m_pProtagonistScript == nullptr && pGame != nullptr && pGame->GetCharacterId(0) == GetId()) {
        CResRef name;
        name = "PLAYER1D";
        m_pProtagonistScript = std::make_unique<CScript>(name);
    }
}

void CGameSprite::CheckGameOverRemoval()
{
    if (CurrentGameMode() != kModeGameOver)
        return;
    const uint8_t nGender = m_typeAI.GetGender();
    if (nGender == 8 || (nGender >= 10 && nGender <= 18))
        RequestClearActions(1);
}

// Only a session hands sight and allegiance between machines.
void CGameSprite::UpdateRemoteControl()
{
    const CNetwork* pNetwork = packet_access::OpenNetwork();
    if (pNetwork == nullptr)
        return;
    const bool bHere = IsLocallyControlled();
    const bool bParty = IsInParty(GetId());
    // Each machine reveals the map only round the creatures it runs.
    if (CGameArea* pArea = GetArea()) {
        CAreaVisibility& visibility = pArea->GetVisibility();
        const bool bViewer = visibility.HasViewer(GetId());
        const uint8_t nRange = uint8_t(std::clamp<int32_t>(GetVisualRange(), 0, 255));
        if (!bHere && bViewer)
            visibility.ClearViewer(GetPosition(), GetId(), 0, nRange, 0, 1);
        else if (bHere && !pNetwork->IsHost() && !bViewer && (bParty || GetActiveStats().m_stat148 != 0))
            visibility.AddViewer(GetPosition(), GetId(), GetTerrainTable(), nRange, 0);
    }
    // 253 marks a friend run elsewhere; taken back here, a party member on
    // the host rejoins by its own action, which sets its side again.
    bool bRejoin = false;
    for (CObjectSpecifier* p : {&m_typeAI, &m_typeAIBase, &m_typeAIOriginal}) {
        if (!bHere && p->GetEnemyAlly() < 31)
            p->SetEnemyAlly(253);
        else if (bHere && p->GetEnemyAlly() == 253) {
            if (!pNetwork->IsHost())
                p->SetEnemyAlly(2);
            else if (!bParty)
                p->SetEnemyAlly(255);
            else
                bRejoin = true;
        }
    }
    if (bRejoin) {
        CScriptAction rejoin;
        rejoin.SetActionId(21);
        PostMessage(new CMessageInsertAction(rejoin, GetId(), GetId()));
    }
}

bool CGameSprite::UpdateDeadState()
{
    const bool bDead = !IsAlive();
    // The fall's cry is heard once the body lies in its death sequence.
    const uint16_t nDeadSequence = m_animation.GetSequence();
    if (bDead && m_bDeathSoundPending != 0 && nDeadSequence != 5 && nDeadSequence != 9) {
        PlaySequenceSounds(9);
        m_bDeathSoundPending = 0;
    }
    if (m_nCorpseCountdown == 1)
        m_nCorpseCountdown = 0;
    else if (bDead && m_nCorpseCountdown >= 2) {
        m_nCorpseCountdown--;
        RequestStateSync();
    } else
        m_nCorpseCountdown = 0;
    if (!bDead || GetArea() != nullptr)
        return false;
    if (ProcessEffectList() != 0)
        RunInstantActions(true);
    return true;
}

void CGameSprite::CountDownStatList()
{
    UpdateContingencyCheck();
}

// ---- Morale

uint32_t CGameSprite::UpdateMorale()
{
    int32_t nMorale = std::min<int32_t>(m_baseStats.m_morale, 20);
    const CDerivedStats& stats = GetActiveStats();
    // The fields are read directly: this runs on every step of every creature.
    const int32_t nRecovery = int32_t(stats.m_moraleRecoveryTime);
    if (nRecovery == 0 || (stats.m_generalState & 0x80) != 0)
        nMorale = kMoraleMiddle;
    else if (m_nAIStepCount % uint32_t(nRecovery * 15) == 0)
        nMorale += nMorale > kMoraleMiddle ? -1 : nMorale < kMoraleMiddle ? 1 : 0;
    m_baseStats.m_morale = uint8_t(nMorale);
    const int32_t nBreak = int32_t(stats.m_moraleBreak);
    return nBreak != 0 && nMorale <= nBreak && IsFreeToAct() ? 0 : 1;
}

void CGameSprite::StartMoraleFailure()
{
    if (m_bMoraleFailure != 0)
        return;
    m_bMoraleFailure = 1;
    if (IsLocallyControlled())
        RequestStateSync();
    PlaySoundSetEntry(2);
    CScriptAction action;
    const uint32_t r = uint32_t(RandomRange(100));
    if (r < 10) {
        FeedBack(18, 0, 0, 0, uint32_t(-1), 0, CString());
        action.Set(kActionPanic, CPoint(-1, -1), 0, 0);
        m_baseStats.m_generalState |= kStatePanicBit;
    } else if (r < 90) {
        FeedBack(19, 0, 0, 0, uint32_t(-1), 0, CString());
        action.Set(kActionFleeMorale, kMoraleActionForever);
        m_baseStats.m_generalState |= kStatePanicBit;
    } else {
        FeedBack(20, 0, 0, 0, uint32_t(-1), 0, CString());
        m_bBerserk = 1;
        action.Set(kActionBerserkMorale, kMoraleActionForever);
    }
    ClearActions(true);
    SetInterrupt(true);
    InsertAction(action);
}

void CGameSprite::EndMoraleFailure()
{
    if (m_bMoraleFailure == 0)
        return;
    m_bMoraleFailure = 0;
    if (IsLocallyControlled())
        RequestStateSync();
    ClearActions(true);
    PostMessage(new CMessageClearPath(GetId(), GetId()));
    CScriptAction next;
    SetCurrentAction(GetNextAction(next));
    m_baseStats.m_generalState &= ~kStatePanicBit;
    m_pDerivedStats->m_generalState &= ~kStatePanicBit;
}

namespace {

constexpr uint8_t kOverrideFriendlyBand = 30;
constexpr uint8_t kOverrideSavedNeutral = 254;
constexpr uint8_t kOverrideSavedEnemy = 255;
constexpr int16_t kActionCharmedAttack = 134;

// Whether the action is 134 aimed at an object beyond the friendly band.
bool IsAimedBeyondFriends(const CScriptAction& action)
{
    if (action.GetActionId() != kActionCharmedAttack)
        return false;
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(action.GetTarget().GetInstance(), pObject) != 0 || pObject == nullptr)
        return false;
    return pObject->GetAIType().GetEnemyAlly() > kOverrideFriendlyBand;
}

}  // namespace

// The states that take the creature's will: berserk, stilled, confused and
// charmed. True when one of them took over.
bool CGameSprite::ApplyStateOverrides()
{
    const uint32_t nState = GetActiveStats().m_generalState;
    // None of the states and nothing to undo, the common case: false either way.
    if ((nState & (0x2 | 0x2000 | 0x100000 | 0x80000000)) == 0 && m_bOverridden == 0)
        return false;
    if (!IsFreeToAct())
        return false;
    auto force = [this](const CScriptAction& action) {
        ClearActions(true);
        FreePath();
        SetInterrupt(true);
        InsertAction(action);
        m_bOverridden = 1;
    };
    const int16_t nCurrent = GetCurrentAction().GetActionId();
    bool bApplied = true;
    if ((nState & 0x2) != 0 && m_bBerserk != 0) {
        if (nCurrent != 3 && nCurrent != 124) {
            CScriptAction action;
            action.SetActionId(124);
            action.SetInt1(0x7FFFFFFF);
            force(action);
        } else
            m_bOverridden = 1;
    } else if ((nState & 0x100000) != 0) {
        if (nCurrent != 0)
            force(CScriptAction());
        else
            m_bOverridden = 1;
    } else if ((nState & 0x80000000) != 0) {
        if (m_nAIStepCount % 100 == uint32_t(GetId()) % 100) {
            const uint32_t r = uint32_t(RandomRange(10));
            CScriptAction action;
            if (r <= 2) {
                action.SetActionId(354);
                action.SetInt1(0x7FFFFFFF);
            } else if (r >= 6) {
                action.SetActionId(94);
                action.SetTarget(CObjectSpecifier());
            }
            force(action);
        } else
            m_bOverridden = 1;
    } else if ((nState & 0x2000) != 0 && m_typeAI.GetEnemyAlly() <= kOverrideFriendlyBand &&
               m_typeAIOriginal.GetEnemyAlly() == kOverrideSavedNeutral) {
        // Charmed away from a neutral side: it stands idle.
        if (nCurrent != 0)
            force(CScriptAction());
        else
            m_bOverridden = 1;
    } else if ((nState & 0x2000) != 0 && m_typeAI.GetEnemyAlly() <= kOverrideFriendlyBand &&
               m_typeAIOriginal.GetEnemyAlly() == kOverrideSavedEnemy) {
        // Charmed away from the enemy: it keeps at whoever is beyond the
        // friendly band, and is sent at the friendly band's side when not.
        if (!IsAimedBeyondFriends(GetCurrentAction())) {
            CScriptAction action;
            action.SetActionId(kActionCharmedAttack);
            action.SetDest(-1, -1);
            CObjectSpecifier target;
            target.SetEnemyAlly(kOverrideFriendlyBand);
            action.SetTarget(target);
            force(action);
        } else
            m_bOverridden = 1;
    } else {
        bApplied = false;
    }
    if (!bApplied) {
        if (m_bOverridden != 0) {
            m_bOverridden = 0;
            if (nCurrent != 0)
                force(CScriptAction()), m_bOverridden = 0;
        }
        return false;
    }
    ProcessPendingTriggers();
    return true;
}

void CGameSprite::UpdateHelplessSequence()
{
    const uint32_t nState = GetActiveStats().m_generalState;
    const uint16_t nSequence = m_animation.GetSequence();
    // The list move waits for the creature's next update, as every other
    // list move does, so that the area's lists are never changed mid-walk.
    if ((nState & kStateLying) == 0 && IsAlive()) {
        if (GetListType() == CGameArea::kListBack) {
            PostMessage(new CMessageSetSequence(1, GetId(), GetId()));
            RequestFrontList();
        }
    } else if ((nState & kStateLying) != 0) {
        if (nSequence != 16)
            PostMessage(new CMessageSetSequence(16, GetId(), GetId()));
        // One still on its way up is not laid down again at once.
        if (GetListType() == CGameArea::kListFront && m_nFrontListTime <= 0)
            RequestBackList();
    }
}

// Party members tire when they stayed awake longer than their fatigue says.
void CGameSprite::CheckFatigue()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || m_nAIStepCount % 2051 != uint32_t(GetId()) % 2051 || !IsInParty(GetId()))
        return;
    const uint32_t nNow = pGame->GetWorldTimer().GetGameTime();
    int32_t nHours = int32_t((nNow - std::min(nNow, m_nLastRestTime)) / kTicksAwakeHour);
    nHours = std::max(0, nHours - pGame->GetRules().GetConBonusColumn(uint8_t(GetActiveStats().GetStat(kStatConstitution))));
    const int32_t nFatigue = m_baseStats.m_fatigue;
    const int32_t nMode = CurrentGameMode();
    const bool bQuietMode = nMode == 0x1016E || nMode == 0x182 || nMode == 0x502 || nMode == 0x3016E;
    if (nHours > nFatigue) {
        if (CGameEffect* pEffect = MakeOwnEffect(*this, 93, 1, 0, uint32_t(nHours), 1))
            PostMessage(new CMessageAddEffect(pEffect, GetId(), GetId()));
        const int32_t nLuck = ReadRuleCell("FATIGMOD", 0, nHours);
        m_pDerivedStats->SetStat(kStatLuck, m_pDerivedStats->GetStat(kStatLuck) + nLuck);
        if (nLuck != 0 && !bQuietMode && !HasPortraitIcon(kIconFatigue)) {
            AddPortraitIcon(kIconFatigue);
            FeedBack(68, 0, 0, 0, uint32_t(-1), 0, CString());
        }
        if (nHours > 6 && !bQuietMode)
            PostMessage(new CMessagePlaySoundSetEntry(8, 1, 1, GetId(), GetId()));
    } else if (nHours < nFatigue && !bQuietMode) {
        m_nLastRestTime = nNow - std::min<uint32_t>(nNow, uint32_t(nFatigue) * kTicksAwakeHour);
        if (nFatigue > 6)
            PostMessage(new CMessagePlaySoundSetEntry(8, 1, 1, GetId(), GetId()));
    }
}

// ---- Weapons

CItem* CGameSprite::GetLauncher(const uint8_t* pAbility, int32_t& nSlot) const
{
    nSlot = 0;
    if (pAbility == nullptr || pAbility[kAbilityType] != kAbilityRanged)
        return nullptr;
    const uint16_t nType = LauncherType(pAbility[kAbilityLauncherKind]);
    if (nType == 0)
        return nullptr;
    for (int n = kWeaponSlotFirst; n <= kWeaponSlotLast; n++) {
        nSlot = n;
        CItem* pItem = m_equipment.m_items[n];
        if (pItem != nullptr && pItem->GetItemType() == nType)
            return pItem;
    }
    return nullptr;
}

bool CGameSprite::IsMatchingLauncher(const uint8_t* pAbility, const CItem* pItem) const
{
    if (pAbility == nullptr)
        return false;
    const uint8_t nKind = pAbility[kAbilityLauncherKind];
    const uint16_t nType = LauncherType(nKind);
    if (pItem != nullptr)
        return nType != 0 && pItem->GetItemType() == nType;
    if (nKind == 0)
        return true;
    for (int n = kWeaponSlotFirst; n <= kWeaponSlotLast && nType != 0; n++) {
        const CItem* pWeapon = m_equipment.m_items[n];
        if (pWeapon != nullptr && pWeapon->GetItemType() == nType)
            return true;
    }
    return false;
}

int32_t CGameSprite::GetLauncherSlot(int nSlot, int nAbility) const
{
    if (nSlot < 0 || nSlot >= CGameSpriteEquipment::kSlots || m_equipment.m_items[nSlot] == nullptr)
        return -1;
    int32_t nLauncher = 0;
    if (GetLauncher(m_equipment.m_items[nSlot]->GetAbility(nAbility), nLauncher) == nullptr)
        return -1;
    return nLauncher;
}

bool CGameSprite::HasUsableWeapon() const
{
    const CItem* pItem = m_equipment.m_items[m_equipment.m_selectedWeapon];
    const uint8_t* pAbility = pItem != nullptr ? pItem->GetAbility(m_equipment.m_selectedWeaponAbility) : nullptr;
    if (pAbility == nullptr || pAbility[kAbilityType] == kAbilityLauncher)
        return false;
    return !(AbilityField(pAbility, kAbilityDepletion) == 3 &&
             pItem->GetUsageCount(m_equipment.m_selectedWeaponAbility) == 0 &&
             AbilityField(pAbility, kAbilityCharges) != 0);
}

bool CGameSprite::IsTargetInWeaponRange(const CScriptTrigger& trigger)
{
    if (!HasUsableWeapon() || GetArea() == nullptr)
        return false;
    CGameObject* pTarget = GetTargetObjectFor(trigger.GetObject(), kTypeSprite);
    if (pTarget == nullptr || pTarget->GetObjectType() != kTypeSprite)
        return false;
    const CGameSprite& target = *static_cast<CGameSprite*>(pTarget);
    const CItem* pItem = m_equipment.m_items[m_equipment.m_selectedWeapon];
    const uint8_t* pAbility = pItem->GetAbility(m_equipment.m_selectedWeaponAbility);
    const int64_t dx = target.GetPosition().x / 16 - GetPosition().x / 16;
    const int64_t dy = target.GetPosition().y / 12 - GetPosition().y / 12;
    int64_t nRange = int64_t(AbilityField(pAbility, kAbilityRange)) + 1;
    int64_t nDist;
    if (pAbility[kAbilityType] == kAbilityRanged) {
        nDist = dx * dx + dy * dy;
        int32_t nSlot;
        if (const CItem* pLauncher = GetLauncher(pAbility, nSlot))
            if (const uint8_t* pLaunch = pLauncher->GetAbility(0))
                nRange = std::max<int64_t>(nRange, int64_t(AbilityField(pLaunch, kAbilityRange)) + 1);
    } else {
        const int64_t m = std::max(std::llabs(dx), std::llabs(dy));
        nDist = m * m;
    }
    const int8_t nReach = int8_t(((GetPersonalSpace() - 1) >> 1) + ((target.GetPersonalSpace() - 1) >> 1) - 1);
    if (nDist > (nRange + nReach) * (nRange + nReach))
        return false;
    return GetArea()->HasLineOfSight(target.GetPosition(), GetPosition(), GetTerrainTable(), false,
                                     int32_t(GetDefaultVisualRange()));
}

// The first quiver whose ammunition the launcher in that slot shoots.
void CGameSprite::SelectQuiverForLauncher(int32_t nLauncherSlot)
{
    const CItem* pLauncher = nLauncherSlot >= 0 && nLauncherSlot < CGameSpriteEquipment::kSlots ? m_equipment.m_items[nLauncherSlot] : nullptr;
    if (pLauncher == nullptr)
        return;
    for (int n = CGameSpriteEquipment::kQuiverFirst; n <= CGameSpriteEquipment::kQuiverLast; n++) {
        const CItem* pItem = m_equipment.m_items[n];
        const uint8_t* pAbility = pItem != nullptr ? pItem->GetAbility(0) : nullptr;
        if (pAbility != nullptr && pAbility[kAbilityType] != kAbilityLauncher &&
            LauncherType(pAbility[kAbilityLauncherKind]) == pLauncher->GetItemType()) {
            SelectWeaponAbility(uint8_t(n), 0, 0, 1);
            return;
        }
    }
}

// The first weapon slot that can strike, else the fist: -1, or -2 when
// even the fist cannot.
int32_t CGameSprite::GetBestWeaponSlot()
{
    for (int n = kWeaponSlotFirst; n <= kWeaponSlotLast; n++) {
        const CItem* pItem = m_equipment.m_items[n];
        const uint8_t* pAbility = pItem != nullptr ? pItem->GetAbility(0) : nullptr;
        if (pAbility != nullptr && pAbility[kAbilityType] != kAbilityLauncher) {
            SelectWeaponAbility(uint8_t(n), 0, 0, 1);
            return -1;
        }
    }
    if (m_equipment.m_items[CGameSpriteEquipment::kFistSlot] == nullptr)
        return -2;
    SelectWeaponAbility(CGameSpriteEquipment::kFistSlot, 0, 0, 1);
    return -1;
}

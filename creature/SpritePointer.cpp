// How a creature answers the pointer: whether a point hits it, the cursor
// and tooltip over it, the clicks that select it or aim the selected
// group's orders at it, joining and leaving the selection, and the kit test
// of the character screens.
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SelectionGroup.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameActionsLocal.h"
#include "ui/GameCursor.h"

using game_actions::ResolveSprite;

namespace {

// Input states of the game.
constexpr int32_t kStateNormal = 0;
constexpr int32_t kStatePickObject = 2;
constexpr int32_t kStateFormation = 3;

// Cursor numbers of the game cursor.
constexpr int32_t kCursorNormal = 0;
constexpr int32_t kCursorFormation = 16;
constexpr int32_t kCursorTalk = 18;
constexpr int32_t kCursorSteal = 36;
constexpr int32_t kCursorUse = 40;
constexpr int32_t kCursorOtherPlayer = 46;
constexpr uint8_t kNoStateCursor = 255;

// Order kinds and actions.
constexpr uint16_t kActionEmpty = 0;
constexpr uint16_t kActionOnFormation = 87;
constexpr uint16_t kActionTalk = 139;
constexpr uint16_t kActionUseOn = 25;
constexpr uint16_t kActionFollow = 180;
constexpr uint32_t kHoldForTalkTicks = 150;
constexpr uint16_t kFeedbackTargetSpell = 70;
constexpr uint16_t kFeedbackTargetAttack = 71;

// Statistics and state bits.
constexpr int16_t kStatLinkedCreature = 138;
constexpr int16_t kStatPointerHidden = 169;
constexpr uint32_t kStateDeadFlags = 0x80;
constexpr uint32_t kRecordNameOnly = 0x1;
constexpr uint32_t kRecordNoHealth = 0x1000;

// Enemy-ally values.
constexpr uint8_t kLastFriendlyPointer = 15;
constexpr uint8_t kLastAlly = 30;
constexpr uint8_t kHostileAlone = 28;
constexpr uint8_t kFirstHostile = 200;

// Health words by what is left.
constexpr int32_t kHealthUnhurt = 38551;
constexpr int32_t kHealthScratched = 38552;
constexpr int32_t kHealthHurt = 38553;
constexpr int32_t kHealthBadlyHurt = 38554;
constexpr int32_t kHealthNearDeath = 38555;
constexpr int32_t kHealthDestroyed = 38043;
constexpr int32_t kHealthDead = 4670;

constexpr uint8_t kSelectionEvent = 20;

bool IsHostile(uint8_t nEnemyAlly)
{
    return nEnemyAlly >= kFirstHostile || nEnemyAlly == kHostileAlone;
}

CGameCursor* Cursor()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr;
}

void ShowCursor(int32_t nCursor, int32_t nFrame, bool bGreyed)
{
    if (CGameCursor* pCursor = Cursor()) {
        pCursor->SetCursor(nCursor, false, nFrame);
        pCursor->SetTooltipHighlight(bGreyed);
    }
}

// "Extra Feedback" on and the game paused on the main game screen.
bool ExtraFeedbackShown(CVisGame& game)
{
    const CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
    return game.GetOptions().m_bExtraFeedback != 0 && pWorld != nullptr && pWorld->IsPaused();
}

CScriptAction ActionOn(uint16_t nAction, const CGameObject& target)
{
    return CScriptAction(nAction, target.GetAIType(), 0, 0, 0);
}

// The health word of a creature other than a shown party member.
int32_t HealthWord(int32_t nHitPoints, int32_t nMaximum, uint32_t nRecordState)
{
    if (nHitPoints >= nMaximum)
        return kHealthUnhurt;
    const int32_t p = nHitPoints * 100 / std::max(nMaximum, 1);
    if (p >= 76)
        return kHealthScratched;
    if (p >= 51)
        return kHealthHurt;
    if (p >= 26)
        return kHealthBadlyHurt;
    if (nHitPoints >= 1)
        return kHealthNearDeath;
    return (nRecordState & kStateDeadFlags) != 0 ? kHealthDestroyed : kHealthDead;
}

}  // namespace

bool CGameSprite::IsOurs() const
{
    const CVisGame* pGame = Game();
    const int32_t nId = GetId();
    return pGame != nullptr &&
           (pGame->GetPartySlot(nId) != -1 || pGame->IsGlobalCreature(nId) || pGame->IsInCreatureList2(nId));
}

bool CGameSprite::IsOver(const CPoint& pt) const
{
    if (m_nSightedCountdown < 1 || m_bActivityFlagA == 0 || m_bActivityFlagB == 0 || m_bActivityFlagC == 0 ||
        !IsAlive())
        return false;
    const CDerivedStats& stats = GetActiveStats();
    if (m_bInvisibleShown != 0 && (stats.m_generalState & kStateInvisible) != 0 &&
        GetAIType().GetEnemyAlly() > kLastFriendlyPointer)
        return false;
    if (stats.GetStat(kStatPointerHidden) != 0)
        return false;
    // The holder only forwards; asking for the rectangle changes nothing.
    const CRect& r = const_cast<CGameAnimation&>(m_animation).GetEllipseRect();
    const int64_t dx = pt.x - GetPosition().x;
    const int64_t dy = pt.y - GetPosition().y;
    if (dx < r.left || dx > r.right || dy < r.top || dy > r.bottom)
        return false;
    const int64_t dyScaled = dy * 4 / 3;
    return dx * dx + dyScaled * dyScaled <= int64_t(r.right) * r.right;
}

void CGameSprite::SetCursor(uint32_t nHoverTicks)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    if (m_nSightedCountdown < 1 && pGame->GetRevealUnseen() == 0) {
        CGameObject::SetCursor(nHoverTicks);
        return;
    }
    const int32_t nState = pGame->GetInputState();
    const bool bTooltipDue = int64_t(nHoverTicks) >= int64_t(pGame->GetOptions().m_toolTips);
    const CSelectionGroup& group = pGame->GetSelectionGroup();
    const CGameButtonArray& bar = pGame->GetButtonArray();
    if (bar.GetState() == 0) {
        if (nState == kStateNormal && bTooltipDue)
            UpdateTooltip(0);
        else
            ShowCursor(kCursorNormal, -1, false);
        return;
    }
    const uint8_t nStateCursor = pGame->GetStateCursor();
    const int32_t nArgument = pGame->GetStateArgument();
    switch (nState) {
    case kStateNormal: {
        if (bTooltipDue) {
            UpdateTooltip(0);
            return;
        }
        if (group.IsEmpty()) {
            ShowCursor(kCursorNormal, -1, false);
            return;
        }
        const uint8_t nEnemyAlly = GetAIType().GetEnemyAlly();
        const bool bLocal = IsLocallyControlled();
        const bool bFriendlyLinked =
            GetActiveStats().GetStat(kStatLinkedCreature) != -1 && nEnemyAlly <= kLastFriendlyPointer;
        const bool bArenaStranger = pGame->GetGameMode().m_bArenaGame != 0 && !bLocal;
        if ((IsOurs() || bFriendlyLinked) && !bArenaStranger)
            ShowCursor(bLocal ? kCursorNormal : kCursorOtherPlayer, -1, false);
        else if (IsHostile(nEnemyAlly))
            ShowCursor(kCursorAttack, -1, false);
        else if (group.IsLeaderControllable() && bar.IsButtonTypeAllowed(CGameButtonArray::kTypeDialog))
            ShowCursor(kCursorTalk, -1, false);
        else
            ShowCursor(kCursorNormal, -1, false);
        return;
    }
    case kStatePickPoint:
        ShowCursor(nStateCursor == kNoStateCursor ? kCursorTarget : nStateCursor, nArgument, false);
        return;
    case kStatePickObject:
        switch (nStateCursor) {
        case kCursorAttack:
            ShowCursor(kCursorAttack, -1, IsSelected() && group.GetCount() == 1);
            return;
        case kCursorTalk:
            ShowCursor(kCursorTalk, -1, !group.IsLeaderControllable());
            return;
        case kCursorSteal:
        case kCursorUse:
            ShowCursor(kCursorUse, -1, IsSelected());
            return;
        case kNoStateCursor:
            ShowCursor(kCursorTarget, nArgument, false);
            return;
        default:
            ShowCursor(nStateCursor, nArgument, false);
            return;
        }
    case kStateFormation:
        ShowCursor(kCursorFormation, -1, false);
        return;
    default:
        return;
    }
}

void CGameSprite::UpdateTooltip(uint8_t bImmediate)
{
    // The pointer's tooltip shows as soon as it is set: the caller has
    // already waited for the delay, or asks for it at once.
    (void)bImmediate;
    m_nTooltipUpdates++;
    CGameCursor* pCursor = Cursor();
    CVisGame* pGame = Game();
    if (pCursor == nullptr || pGame == nullptr)
        return;
    const int32_t nHitPoints = GetHitPoints();
    const int32_t nMaximum = GetActiveStats().GetStat(kStatMaxHitPoints);
    const bool bMember = pGame->GetPartySlot(GetId()) != -1;
    if (bMember && IsPortraitStateShown()) {
        if (m_baseStats.m_nameStrref == uint32_t(-1)) {
            const CString strName = GetName();
            const char* pszName = strName;
            const int nLength = snprintf(nullptr, 0, "%s\n%d/%d", pszName, nHitPoints, nMaximum);
            std::string strText(size_t(std::max(nLength, 0)) + 1, '\0');
            snprintf(strText.data(), strText.size(), "%s\n%d/%d", pszName, nHitPoints, nMaximum);
            strText.resize(size_t(std::max(nLength, 0)));
            pCursor->SetToolTip(-1, nullptr, CString(strText.c_str()));
        } else {
            char szHealth[32];
            snprintf(szHealth, sizeof szHealth, "%d/%d", nHitPoints, nMaximum);
            pCursor->SetToolTip(int32_t(m_baseStats.m_nameStrref), nullptr, CString(szHealth));
        }
        return;
    }
    const uint8_t nEnemyAlly = GetAIType().GetEnemyAlly();
    CString strHealth;
    if ((m_baseStats.m_flags & kRecordNoHealth) == 0 && !(nEnemyAlly >= 31 && nEnemyAlly <= 199))
        g_pOstrelMesoth->FetchString(strHealth, uint32_t(HealthWord(nHitPoints, nMaximum, m_baseStats.m_generalState)));
    const uint32_t nName =
        (m_baseStats.m_flags & kRecordNameOnly) != 0 ? m_baseStats.m_nameStrref : m_baseStats.m_apparentNameStrref;
    if (nName != uint32_t(-1)) {
        pCursor->SetToolTip(int32_t(nName), nullptr, strHealth);
        return;
    }
    CString strText = GetDisplayName();
    if (!strHealth.IsEmpty()) {
        strText += "\n";
        strText += strHealth;
    }
    pCursor->SetToolTip(-1, nullptr, strText);
}

void CGameSprite::CancelPendingOrder() const
{
    CVisGame* pGame = Game();
    pGame->SetState(kStateNormal, 0);
    pGame->GetButtonArray().SetSelectedButton(CGameButtonArray::kNoButton);
    pGame->GetButtonArray().UpdateButtons();
}

void CGameSprite::SelectByClick()
{
    CVisGame* pGame = Game();
    pGame->SetLastClickPoint(CPoint(-1, -1));
    if (m_bYellowMark != 0)
        return;
    const CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
    const bool bKeep = pWorld != nullptr && (pWorld->IsCtrlDown() || pWorld->IsShiftDown());
    if (!bKeep)
        pGame->DeselectAll();
    pGame->SelectCharacter(GetId(), IsSelected() ? 0 : 1);
    pGame->UpdateButtonBarForSelection();
}

void CGameSprite::TakeAsTarget()
{
    CVisGame* pGame = Game();
    CSelectionGroup& group = pGame->GetSelectionGroup();
    if (group.IsEmpty()) {
        pGame->SetLastClickPoint(CPoint(-1, -1));
        PlaySoundSetEntry(kSelectionEvent, 1, 0, 0);
        return;
    }
    const uint8_t nEnemyAlly = GetAIType().GetEnemyAlly();
    if (!group.IsChanged() && pGame->GetTargetId() == GetId() && nEnemyAlly >= kFirstHostile)
        return;
    if (IsHostile(nEnemyAlly)) {
        group.ClearChanged();
        pGame->SetTargetId(GetId());
        group.OrderAttack(GetId());
        CGameSprite* pLeader = ResolveSprite(group.GetLeader());
        if (pLeader != nullptr && ExtraFeedbackShown(*pGame))
            pLeader->FeedBack(kFeedbackTargetAttack, 0, 0, 0, uint32_t(GetNameStrRef()), 0, CString());
        return;
    }
    if (!group.IsLeaderControllable() || !pGame->GetButtonArray().IsButtonTypeAllowed(CGameButtonArray::kTypeDialog))
        return;
    const int32_t nLeader = group.GetLeader();
    PostMessage(new CMessageSetCreatureAIValues(kHoldForTalkTicks, uint32_t(nLeader), nLeader, GetId()));
    const CScriptAction talk = ActionOn(kActionTalk, *this);
    group.QueueAction(CScriptAction(kActionEmpty, CPoint(-1, -1), 0, 0), true, &talk);
}

void CGameSprite::OnLeftClick(const CPoint& pt)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    if (m_nSightedCountdown < 1 && pGame->GetRevealUnseen() == 0) {
        CGameObject::OnLeftClick(pt);
        return;
    }
    CSelectionGroup& group = pGame->GetSelectionGroup();
    const int32_t nState = pGame->GetInputState();
    const bool bLocal = IsLocallyControlled();
    if (pGame->GetButtonArray().GetState() == 0 && nState == kStateNormal) {
        if (IsOurs() && bLocal)
            SelectByClick();
        return;
    }
    if (nState == kStateFormation) {
        if (GetArea() != nullptr) {
            pGame->SetLastClickPoint(CPoint(-1, -1));
            group.QueueAction(ActionOn(kActionOnFormation, *this), true, nullptr);
            GetArea()->SetFormationFacing(false);
        }
        CancelPendingOrder();
        return;
    }
    if (nState == kStatePickObject) {
        CGameSprite* pLeader = ResolveSprite(group.GetLeader());
        switch (pGame->GetStateCursor()) {
        case kCursorAttack:
            if (IsSelected() && group.GetCount() == 1)
                return;
            group.OrderAttack(GetId());
            if (pLeader != nullptr && ExtraFeedbackShown(*pGame))
                pLeader->FeedBack(kFeedbackTargetAttack, 0, 0, 0, uint32_t(GetNameStrRef()), 0, CString());
            break;
        case kCursorTalk: {
            if (!group.IsLeaderControllable())
                return;
            const int32_t nLeader = group.GetLeader();
            PostMessage(new CMessageSetCreatureAIValues(kHoldForTalkTicks, uint32_t(nLeader), nLeader, GetId()));
            const CScriptAction talk = ActionOn(kActionTalk, *this);
            group.QueueAction(CScriptAction::EmptyAction(), true, &talk);
            break;
        }
        case kCursorTarget:
        case kNoStateCursor: {
            const bool bIssued = pGame->UseStateTargets(GetId());
            if (pLeader != nullptr && ExtraFeedbackShown(*pGame)) {
                const CSpellLink spell(pLeader->GetCurrentButton().m_abilityId.m_resRef);
                pLeader->FeedBack(kFeedbackTargetSpell, 1, 0, 0, spell.GetGenericName(), 0, CString());
            }
            if (!bIssued)
                return;
            break;
        }
        case kCursorSteal:
        case kCursorUse: {
            if (IsSelected())
                return;
            const CScriptAction use = ActionOn(kActionUseOn, *this);
            group.QueueAction(CScriptAction::EmptyAction(), true, &use);
            break;
        }
        default:
            break;
        }
        CancelPendingOrder();
        return;
    }
    if (nState != kStateNormal)
        return;
    const uint8_t nEnemyAlly = GetAIType().GetEnemyAlly();
    const bool bStranger = !IsOurs() && (GetActiveStats().GetStat(kStatLinkedCreature) == -1 || nEnemyAlly > kLastAlly ||
                                         nEnemyAlly == kHostileAlone);
    if (bStranger || (!bLocal && pGame->GetGameMode().m_bArenaGame != 0)) {
        TakeAsTarget();
        return;
    }
    if (bLocal) {
        SelectByClick();
        return;
    }
    CGameArea* pArea = GetArea();
    if (!group.IsEmpty() && pArea != nullptr && pArea == pGame->GetVisibleArea()) {
        group.QueueAction(ActionOn(kActionFollow, *this), true, nullptr);
        return;
    }
    pGame->DeselectAll();
    pGame->UpdateButtonBarForSelection();
    if (pArea != nullptr)
        pGame->SwitchVisibleArea(uint8_t(pArea->GetAreaNumber()));
}

void CGameSprite::OnRightClick(const CPoint& pt)
{
    if (m_nSightedCountdown > 0) {
        PlaySoundSetEntry(kSelectionEvent, 1, 0, 1);
        return;
    }
    CGameObject::OnRightClick(pt);
}

void CGameSprite::Select()
{
    m_bSelected = 1;
    m_bCommandPending = 1;
    if (CVisGame* pGame = Game())
        pGame->GetSelectionGroup().AddMember(GetId());
    SetSelectionSoundPending(true);
    CGameSprite* pMarked = ResolveSprite(m_idMarkedTarget);
    if (pMarked != nullptr && IsControllable(0))
        pMarked->m_marker.SetPlain(0);
}

void CGameSprite::Unselect()
{
    m_bSelected = 0;
    if (CVisGame* pGame = Game())
        pGame->GetSelectionGroup().RemoveMember(GetId());
    if (CGameSprite* pMarked = ResolveSprite(m_idMarkedTarget))
        pMarked->m_marker.SetPlain(1);
}

bool CGameSprite::IsKitKind(int32_t nKind) const
{
    const uint32_t nKit = GetKit();
    if (nKind >= 1 && nKind <= 9)
        return (nKit & (0x40u << (nKind - 1))) != 0;
    if (nKind == 10)
        return (nKit & 0x80000000u) != 0;
    return false;
}

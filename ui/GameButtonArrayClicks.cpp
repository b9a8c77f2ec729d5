// The action bar's clicks: a left click gives the leader an order, opens a
// choice state, pages a list or picks an entry; a right click opens the
// choice of a quick slot or shows a spell's description.

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "screens/spells/ScreenPriestSpell.h"
#include "ui/GameButtonArray.h"

namespace {

using B = CGameButtonArray;

// The game's input states the clicks set, and their cursors.
constexpr int16_t kInputNormal = 0;
constexpr int16_t kInputTarget = 2;
constexpr int16_t kInputGuard = 3;
constexpr uint8_t kCursorAttack = 12;
constexpr uint8_t kCursorTalk = 18;
constexpr uint8_t kCursorSteal = 36;
constexpr uint8_t kCursorPickPocket = 40;  // the bard's thieving
constexpr uint8_t kClassBard = 5;
constexpr uint8_t kClassThief = 15;  // its ability list keeps "Thieving"

constexpr uint8_t kModalNone = 0;
constexpr uint8_t kModalSinging = 1;
constexpr uint8_t kModalSearching = 2;
constexpr uint8_t kModalHiding = 3;
constexpr uint8_t kModalTurning = 4;
constexpr uint16_t kActionHide = 18;
constexpr uint16_t kActionModal = 83;
constexpr uint16_t kFeedbackSearching = 52;
constexpr uint16_t kFeedbackWeaponLocked = 12;

constexpr int32_t kKindWeapon = 1, kKindSpell = 2, kKindItem = 3;
constexpr int32_t kCombinedPage = 9;  // entries a combined list pages by

bool InRange(int32_t nType, int32_t nFirst, int32_t nCount) { return nType >= nFirst && nType < nFirst + nCount; }

bool IsListState(int32_t nState)
{
    return (nState >= 102 && nState <= 105) || nState == 111 || nState == 113 || nState == 114;
}

// An order for the head of the leader's queue, sent as an object message
// from the leader to itself.
void InsertOwnAction(const CGameSprite& leader, uint16_t nAction, int32_t nInt1)
{
    if (g_pOstrelMesoth == nullptr)
        return;
    const CScriptAction action(nAction, CPoint(-1, -1), nInt1, -1);
    g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(
        new CMessageInsertAction(action, leader.GetId(), leader.GetId()), false);
}

void StartTargeting(CVisGame& game, uint8_t nCursor)
{
    game.SetState(kInputTarget, 0);
    game.SetStateCursor(nCursor);
}

bool IsTargeting(const CVisGame& game, uint8_t nCursor)
{
    return game.GetInputState() == kInputTarget && game.GetStateCursor() == nCursor;
}

size_t ChoiceCount() { return B::s_pChoiceList != nullptr ? B::s_pChoiceList->size() : 0; }

}  // namespace

bool CGameButtonArray::OnButtonClick(int32_t n)
{
    if (n < 0 || n >= kButtons)
        return false;
    CVisGame* pGame = Game();
    if (m_buttons[n].m_bDisabled != 0 || pGame == nullptr)
        return true;
    pGame->SetLastClickPoint(CPoint(-1, -1));
    pGame->SetTargetId(-1);
    const int32_t nType = m_nButtonType[n];
    if (m_nState == 107)
        ClickFormationChoice(n);
    else if (m_nState == 101)
        ClickWeaponChoice(n);
    else if (m_nState == 106)
        ClickSpecialList(n, nType);
    else if (IsListState(m_nState))
        ClickList(n, nType);
    else if (m_nState == 109)
        ClickGroup(nType);
    else
        ClickBase(n, nType);
    return true;
}

void CGameButtonArray::ClickFormationChoice(int32_t n)
{
    CVisGame* pGame = Game();
    pGame->SetQuickFormation(int16_t(m_nChoiceIndex), uint16_t(n));
    pGame->UseQuickFormation(int16_t(m_nChoiceIndex));
    SetState(m_nPreviousState);
}

void CGameButtonArray::ClickWeaponChoice(int32_t n)
{
    CButtonData entry;
    const bool bFound = FindEntry(n, entry);
    if (bFound) {
        StoreQuickButton(entry, m_nChoiceIndex, kKindWeapon);
        UseQuickSlot(m_nChoiceIndex, kKindWeapon);
    }
    LeaveList(bFound);
}

void CGameButtonArray::LeaveList(bool bUsed)
{
    FreeChoiceList();
    SetState(m_nPreviousState);
    if (!bUsed) {
        m_nSelectedType = kNoButton;
        UpdateButtons();
    }
}

bool CGameButtonArray::FindEntry(int64_t nPosition, CButtonData& entry) const
{
    if (s_pChoiceList == nullptr || nPosition < 0 || nPosition >= int64_t(s_pChoiceList->size()))
        return false;
    // A copy: using an entry may rebuild the bar, which frees the list.
    entry = (*s_pChoiceList)[size_t(nPosition)];
    return true;
}

bool CGameButtonArray::PageList(int32_t nType, int32_t nPageSize)
{
    const int64_t nLastTop = int64_t(ChoiceCount()) - nPageSize;
    if (nType == kTypePreviousPage) {
        if (m_nListTop > 0) {
            m_nListTop = std::max(0, m_nListTop - nPageSize);
            UpdateButtons();
        }
        return true;
    }
    if (nType == kTypeNextPage) {
        if (m_nListTop < nLastTop) {
            m_nListTop = int32_t(std::min<int64_t>(nLastTop, int64_t(m_nListTop) + nPageSize));
            UpdateButtons();
        }
        return true;
    }
    return false;
}

void CGameButtonArray::ClickSpecialList(int32_t n, int32_t nType)
{
    const bool bThief = m_nPreviousState == kClassThief;
    if (s_pChoiceList != nullptr && PageList(nType, bThief ? 9 : 10))
        return;
    if (s_pChoiceList != nullptr && InRange(nType, kTypeListEntry, kButtons)) {
        const int32_t nFirst = (ChoiceCount() > size_t(kButtons) ? 1 : 0) + (bThief ? 1 : 0);
        CButtonData entry;
        const bool bFound = FindEntry(int64_t(m_nListTop) + n - nFirst, entry);
        if (bFound)
            UseAbilityButton(entry);
        LeaveList(bFound);
    } else if (s_pChoiceList != nullptr && nType == kTypeThieving) {
        StartTargeting(*Game(), kCursorSteal);
        FreeChoiceList();
        SetState(m_nPreviousState);
    } else {
        m_nSelectedType = kNoButton;
        UpdateButtons();
    }
}

void CGameButtonArray::ClickList(int32_t n, int32_t nType)
{
    const bool bCombined = m_nState == 113 || m_nState == 114;
    if (s_pChoiceList != nullptr && PageList(nType, bCombined ? kCombinedPage : 10))
        return;
    if (s_pChoiceList != nullptr && (nType == kTypeToFirstPart || nType == kTypeToSecondPart)) {
        m_bListFirstPart = m_bListFirstPart != 0 ? 0 : 1;
        if (nType == kTypeToFirstPart) {
            m_nButtonType[1] = kTypeToSecondPart;
            m_nListTop = 0;
        } else {
            m_nButtonType[1] = kTypeToFirstPart;
            const int64_t nLastTop = int64_t(ChoiceCount()) - kCombinedPage;
            if (m_nListTop < m_nListSplit)
                m_nListTop = int32_t(std::max<int64_t>(0, std::min<int64_t>(m_nListSplit, nLastTop)));
        }
        UpdateButtons();
        return;
    }
    if (s_pChoiceList == nullptr || !InRange(nType, kTypeListEntry, kButtons)) {
        m_nSelectedType = kNoButton;
        UpdateButtons();
        return;
    }
    const int32_t nFirst = ChoiceCount() <= size_t(kButtons) ? 0 : bCombined ? 2 : 1;
    CButtonData entry;
    const bool bFound = FindEntry(int64_t(m_nListTop) + n - nFirst, entry);
    if (bFound)
        UseListEntry(entry);
    LeaveList(bFound);
}

void CGameButtonArray::UseListEntry(const CButtonData& entry)
{
    switch (m_nState) {
    case 104: {
        // An entry with nothing left to use empties the slot.
        const bool bSpent = entry.m_bSecondFlag == 0 && entry.m_nCount == 0;
        StoreQuickButton(bSpent ? CButtonData() : entry, m_nChoiceIndex, kKindItem);
        if (!bSpent)
            UseItemButton(entry, false);
        break;
    }
    case 102:
    case 114:
        StoreQuickButton(entry, m_nChoiceIndex, kKindSpell);
        UseSpellButton(entry, false);
        break;
    case 105: UseItemButton(entry, true); break;
    case 111: UseSpecialButton(entry, true); break;
    default: UseSpellButton(entry, true); break;
    }
}

void CGameButtonArray::ToggleOrder(int32_t nType)
{
    CVisGame& game = *Game();
    if (nType == kTypeGuard) {
        const bool bOn = game.GetInputState() == kInputGuard;
        game.SetState(bOn ? kInputNormal : kInputGuard, 0);
        m_nSelectedType = bOn ? kNoButton : nType;
        return;
    }
    const uint8_t nCursor = nType == kTypeDialog ? kCursorTalk : kCursorAttack;
    if (IsTargeting(game, nCursor)) {
        game.SetState(kInputNormal, 0);
        m_nSelectedType = kNoButton;
    } else {
        StartTargeting(game, nCursor);
        m_nSelectedType = nType;
    }
}

void CGameButtonArray::ClickGroup(int32_t nType)
{
    CVisGame& game = *Game();
    if (nType == kTypeDialog || nType == kTypeGroupAttack || nType == kTypeGuard) {
        ToggleOrder(nType);
    } else if (nType == kTypeGroupStop) {
        game.SetState(kInputNormal, 0);
        m_nSelectedType = kNoButton;
        game.GetSelectionGroup().FreePaths();
    } else if (InRange(nType, kTypeFormationSlot, 5)) {
        game.UseQuickFormation(int16_t(nType - kTypeFormationSlot));
    }
    UpdateButtons();
}

int32_t CGameButtonArray::CastListState(const CGameSprite& leader)
{
    const CObjectSpecifier& type = leader.GetAIType();
    const uint8_t nClass = type.GetClass();
    if (nClass != 14 && nClass != 17)
        return 103;
    uint8_t nFirst = 0, nSecond = 0;
    type.SplitMultiClass(nFirst, nSecond);
    const CDerivedStats& stats = leader.GetActiveStats();
    return nFirst == nSecond || stats.GetClassLevel(nClass, nFirst) > stats.GetClassLevel(nClass, nSecond) ? 113 : 103;
}

void CGameButtonArray::ClickModal(CGameSprite& leader, int32_t nType)
{
    const uint8_t nModal = nType == kTypeBattleSong     ? kModalSinging
                           : nType == kTypeTurnUndead   ? kModalTurning
                           : nType == kTypeTrapDetection ? kModalSearching
                                                        : kModalHiding;
    if (leader.GetModalState() == nModal) {
        // A second click ends the modal state.
        if (nModal == kModalHiding)
            leader.SetStealthFlag(false);
        leader.SetModalState(kModalNone, false);
        m_nSelectedType = kNoButton;
    } else {
        if (nModal == kModalSearching)
            leader.FeedBack(kFeedbackSearching, 0, 0, 0, uint32_t(-1), 0, CString());
        leader.SetModalState(nModal, false);
        m_nSelectedType = nType;
        if (nModal == kModalSinging || nModal == kModalTurning) {
            CScreenBase::PlayGUISound(nModal == kModalSinging ? "ACT_01" : "ACT_06");
            InsertOwnAction(leader, kActionModal, 1);
        } else if (nModal == kModalHiding) {
            InsertOwnAction(leader, kActionHide, 0);
        }
    }
    Game()->SetState(kInputNormal, 0);
    UpdateButtons();
}

void CGameButtonArray::ClickQuickSlot(CGameSprite& leader, int32_t n, int32_t nType)
{
    CVisGame& game = *Game();
    if (m_nSelectedType == nType) {
        // The second click on the slot whose use waits for a target.
        game.SetState(kInputNormal, 0);
        m_nSelectedType = kNoButton;
        UpdateButtons();
        return;
    }
    if (InRange(nType, kTypeWeaponSlot, 4)) {
        const int32_t k = nType - kTypeWeaponSlot;
        if (!leader.CanSwitchWeapon() && !leader.IsQuickWeaponEquipped(k)) {
            leader.FeedBack(kFeedbackWeaponLocked, 0, 0, 0, uint32_t(-1), 0, CString());
            return;
        }
    }
    game.SetState(kInputNormal, 0);
    m_nSelectedType = nType;
    leader.SetModalState(kModalNone, false);
    if (InRange(nType, kTypeItemSlot, 3))
        UseQuickSlot(nType - kTypeItemSlot, kKindItem);
    else if (InRange(nType, kTypeSpellSlot, 3) && m_buttons[n].m_nCount > 0)
        UseQuickSlot(nType - kTypeSpellSlot, kKindSpell);
    else if (InRange(nType, kTypeWeaponSlot, 4))
        UseQuickSlot(nType - kTypeWeaponSlot, kKindWeapon);
    if (game.GetInputState() == kInputNormal)
        m_nSelectedType = kNoButton;
    SetState(m_nState);
}

void CGameButtonArray::ClickBase(int32_t n, int32_t nType)
{
    CGameSprite* pLeader = GetLeader();
    if (pLeader == nullptr)
        return;
    CVisGame& game = *Game();
    const auto leaveModal = [&] {
        pLeader->SetModalState(kModalNone, false);
        UpdateButtons();
    };
    switch (nType) {
    case kTypeBattleSong:
    case kTypeTurnUndead:
    case kTypeTrapDetection:
    case kTypeStealth: ClickModal(*pLeader, nType); return;
    case kTypeDialog:
    case kTypeGroupAttack:
    case kTypeGuard:
        ToggleOrder(nType);
        leaveModal();
        return;
    case kTypeThieving:
        if (IsTargeting(game, kCursorSteal) || IsTargeting(game, kCursorPickPocket)) {
            game.SetState(kInputNormal, 0);
            m_nSelectedType = kNoButton;
        } else {
            StartTargeting(game, pLeader->GetAIType().GetClass() == kClassBard ? kCursorPickPocket : kCursorSteal);
            m_nSelectedType = nType;
        }
        leaveModal();
        return;
    case kTypeCastSpell:
        game.SetState(kInputNormal, 0);
        RestoreState();
        m_nSelectedType = nType;
        leaveModal();
        SetState(CastListState(*pLeader));
        return;
    case kTypeSpecialAbilities:
    case kTypeUseItem:
        if (nType == kTypeSpecialAbilities && m_nState != kClassThief && !HasEntryOfKind(pLeader, kLocationSpecial))
            return;
        game.SetState(kInputNormal, 0);
        m_nSelectedType = nType;
        leaveModal();
        SetState(nType == kTypeUseItem ? 105 : 106);
        return;
    default: break;
    }
    if (InRange(nType, kTypeItemSlot, 10))
        ClickQuickSlot(*pLeader, n, nType);
}

bool CGameButtonArray::SetQuickSlot(int32_t n)
{
    if (n < 0 || n >= kButtons)
        return false;
    const bool bDescribes = m_nState == 103 || m_nState == 106;
    if ((m_buttons[n].m_bDisabled != 0 && !bDescribes) || Game() == nullptr || m_nState == 101 || m_nState == 107)
        return true;
    const int32_t nType = m_nButtonType[n];
    if (bDescribes) {
        if (InRange(nType, kTypeListEntry, kButtons))
            ShowDescription(nType - kTypeListEntry);
    } else if (m_nState == 109) {
        if (InRange(nType, kTypeFormationSlot, 5)) {
            m_nChoiceIndex = nType - kTypeFormationSlot;
            SetState(107);
        }
    } else if (InRange(nType, kTypeItemSlot, 10)) {
        OpenSlotChoice(nType);
    }
    return true;
}

void CGameButtonArray::ShowDescription(int32_t nShown)
{
    CGameSprite* pLeader = GetLeader();
    CScreenPriestSpell* pScreen = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetPriestSpellScreen() : nullptr;
    if (pLeader == nullptr || pScreen == nullptr)
        return;
    // A fresh list: the shown one may hold fewer entries than the leader has.
    const int32_t nKind = m_nState == 103 ? kLocationCastSpell : kLocationSpecial;
    const CButtonList list = pLeader->GetSpellButtonList(nKind, false);
    const int64_t nEntry = int64_t(m_nListTop) + nShown;
    if (nEntry >= int64_t(list.size()))
        return;
    pScreen->SetInfoSpell(list[size_t(nEntry)].m_abilityId.m_resRef);
    pScreen->OpenPopup(CScreenPriestSpell::kPopupDescription);
    pScreen->SetReturnToGame(true);
    g_pOstrelMesoth->SelectEngine(pScreen);
}

void CGameButtonArray::OpenSlotChoice(int32_t nType)
{
    Game()->SetState(kInputNormal, 0);
    m_nSelectedType = kNoButton;
    CGameSprite* pLeader = GetLeader();
    if (pLeader == nullptr)
        return;
    pLeader->SetModalState(kModalNone, false);
    int32_t nChoice = -1;
    if (InRange(nType, kTypeItemSlot, 3)) {
        const int32_t k = nType - kTypeItemSlot;
        if (pLeader->GetItemAbilityButtonList(kItemInventorySlot + k, kLocationItem, kEveryAbility).size() >= 2)
            nChoice = 104, m_nChoiceIndex = k;
    } else if (InRange(nType, kTypeSpellSlot, 3)) {
        if (HasEntryOfKind(pLeader, kLocationCastSpell))
            nChoice = CastListState(*pLeader) == 113 ? 114 : 102, m_nChoiceIndex = nType - kTypeSpellSlot;
    } else {
        const int32_t k = nType - kTypeWeaponSlot;
        if (pLeader->GetItemAbilityButtonList(kWeaponInventorySlot + k, kLocationWeapon, kEveryAbility).size() >= 2)
            nChoice = 101, m_nChoiceIndex = k;
    }
    if (nChoice < 0) {
        UpdateButtons();
        return;
    }
    m_nSelectedType = nType;
    SetState(nChoice);
}

// ---- The leader's side

bool CGameButtonArray::UseItemButton(const CButtonData& entry, bool bImmediate)
{
    CGameSprite* pLeader = GetLeader();
    if (pLeader == nullptr)
        return false;
    pLeader->UseItemButton(entry, !bImmediate);
    return true;
}

bool CGameButtonArray::UseSpellButton(const CButtonData& entry, bool bImmediate)
{
    CGameSprite* pLeader = GetLeader();
    if (pLeader == nullptr)
        return false;
    pLeader->UseSpellButton(entry, !bImmediate);
    return true;
}

bool CGameButtonArray::UseAbilityButton(const CButtonData& entry) { return UseSpellButton(entry, true); }

bool CGameButtonArray::UseSpecialButton(const CButtonData& entry, bool bImmediate)
{
    CGameSprite* pLeader = GetLeader();
    if (pLeader == nullptr)
        return false;
    pLeader->UseAbilityButton(entry, !bImmediate);
    return true;
}

void CGameButtonArray::UseQuickSlot(int32_t nSlot, int32_t nKind)
{
    CGameSprite* pLeader = GetLeader();
    if (pLeader == nullptr)
        return;
    if (nKind == kKindWeapon)
        pLeader->SelectQuickWeapon(nSlot);
    else if (nKind == kKindSpell)
        pLeader->UseQuickSpell(nSlot, false);
    else if (nKind == kKindItem)
        pLeader->UseQuickItem(nSlot, false);
}

void CGameButtonArray::StoreQuickButton(const CButtonData& entry, int32_t nSlot, int32_t nKind)
{
    CGameSprite* pLeader = GetLeader();
    if (pLeader == nullptr)
        return;
    if (nKind == kKindWeapon)
        pLeader->SetQuickWeaponButton(nSlot, entry);
    else if (nKind == kKindSpell)
        pLeader->SetQuickSpellButton(nSlot, entry);
    else if (nKind == kKindItem)
        pLeader->SetQuickItemButton(nSlot, entry);
}

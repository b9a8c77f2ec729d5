// The main game screen's keyboard: the UI manager's focused control first,
// then the player's key bindings, then the fixed keys; the rest request,
// the quick save and the quick load that only keys and buttons reach.
#include <algorithm>

#include "app/OstrelMesoth.h"
#include "screens/common/ScreenKeyCodes.h"
#include "area/GameArea.h"
#include "area/SelectionGroup.h"
#include "area/Vistaron.h"
#include "creature/GameSprite.h"
#include "effects/GameEffectList.h"
#include "game/GameOptions.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/journal/ScreenJournal.h"
#include "screens/record/ScreenRecord.h"
#include "screens/spells/ScreenWizSpell.h"
#include "screens/map/ScreenMap.h"
#include "screens/options/ScreenOptions.h"
#include "screens/spells/ScreenPriestSpell.h"
#include "screens/start/ScreenStart.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameDialog.h"
#include "ui/GameButtonArray.h"
#include "ui/UIControl.h"
#include "ui/UIControlEditLuaConsole.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace {

using namespace screen_keys;
constexpr uint32_t KeyPad(uint32_t n) { return kKeyPad1 + n - 1; }

constexpr uint32_t kHiddenSceneA = 0x1016E, kHiddenSceneB = 0x3016E;
constexpr uint32_t kModeFullInput = 0x1, kModeUIFirst = 0x2;
constexpr int32_t kBarPanel = 3, kDialogPanel = 9;
constexpr uint16_t kKeyTrigger = 33;
constexpr uint16_t kEffectSpellList = 280;  // the effect that keeps a spell choice up
constexpr uint8_t kOwnCursor = 4;
constexpr uint32_t kQuickSaved = 10237;
constexpr uint32_t kSaveRefusedColor = 0xFF, kSavedColor = 0xCFF3F;

// Bindings by number.
enum : int32_t {
    kBindCharacterArbitration = 8, kBindFirstBarClick = 9, kBindThieving = 15, kBindEquipMelee = 21,
    kBindEquipRanged = 22, kBindQuickLoad = 23, kBindHideInterface = 24, kBindRightInterface = 25,
    kBindChat = 26, kBindLocation = 27, kBindQuickSave = 28, kBindToggleAI = 29, kBindLeftInterface = 30,
    kBindRest = 31, kBindHardPause = 32, kBindFirstSlot = 33, kBindFirstSpell = 48, kBindLastSpell = 173,
    kBindNoName = 174, kBindFirstMember = 175, kBindFirstGroup = 181, kBindAllInArea = 186, kBindZoomOut = 187,
    kBindZoomIn = 188, kBindLast = 189,
};

// The bar's button type that bindings 9-22 click.
constexpr int32_t kBarClickTypes[] = {7, 13, 2, 3, 14, 5, 12, 11, 4, 15, 8, 10};

// A scroll key's part: the direction it leads to from each current one
// (-1 stays), and what releasing it leaves.
struct CScrollKey {
    uint32_t nKey, nPadKey;
    int8_t press[9];
    int8_t release[9];
};
constexpr CScrollKey kScrollKeys[] = {
    {kKeyRight, KeyPad(6), {3, 2, -1, -1, -1, 4, -1, -1, -1}, {-1, -1, 1, 0, 5, -1, -1, -1, -1}},
    {kKeyLeft, KeyPad(4), {7, 8, -1, -1, -1, 6, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, 5, 0, 1}},
    {kKeyDown, KeyPad(2), {5, -1, -1, 4, -1, -1, -1, 6, -1}, {-1, -1, -1, -1, 3, 0, 7, -1, -1}},
    {kKeyUp, KeyPad(8), {1, -1, -1, 2, -1, -1, -1, 8, -1}, {-1, 0, 3, -1, -1, -1, -1, -1, 7}},
};
// Keypad 1, 3, 7 and 9 set their diagonal whatever the direction was.
constexpr std::pair<uint32_t, int32_t> kDiagonalKeys[] = {{1, 6}, {3, 4}, {7, 8}, {9, 2}};

bool IsHiddenScene(uint32_t nMode) { return nMode == kHiddenSceneA || nMode == kHiddenSceneB; }

uint32_t GameModeWord()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? uint32_t(pGame->GetGameMode().GetMode()) : 0;
}

CGameSprite* ResolveCreature(int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0)
        return nullptr;
    return dynamic_cast<CGameSprite*>(pObject);
}

CGameArea* ShownArea()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
}

CGameSprite* SelectionLeader()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? ResolveCreature(pGame->GetSelectionGroup().GetLeader()) : nullptr;
}

// The new direction after a scroll key; the current one when it is none.
int32_t ScrollAfter(uint32_t nKey, int32_t nDirection, bool bPress)
{
    if (nDirection < 0 || nDirection > 8)
        return nDirection;
    for (const CScrollKey& key : kScrollKeys) {
        if (nKey != key.nKey && nKey != key.nPadKey)
            continue;
        const int8_t nNext = (bPress ? key.press : key.release)[nDirection];
        return nNext < 0 ? nDirection : nNext;
    }
    for (const auto& [nPad, nDiagonal] : kDiagonalKeys) {
        if (nKey == KeyPad(nPad))
            return bPress ? nDiagonal : nDirection == nDiagonal ? 0 : nDirection;
    }
    return nDirection;
}

bool IsScrollKey(uint32_t nKey)
{
    return (nKey >= kKeyRight && nKey <= kKeyUp) || (nKey >= KeyPad(1) && nKey <= KeyPad(9) && nKey != KeyPad(5));
}

// The quick-save slot's folder name: 4 with the expansion's world map, else 1.
CString QuickSaveName(const CVisGame& game)
{
    CString strName;
    return CVisGame::GetSaveSlotName(strName, game.IsExpansionWorldMap() ? 4 : 1);
}

}  // namespace

bool CScreenWorld::IsSessionOpen() { return g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetNetwork().IsSessionOpen(); }


int32_t CScreenWorld::FindKeyBinding(uint32_t nKey) const
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return -1;
    const uint32_t bCtrl = m_bCtrlKey != 0 ? 1 : 0;
    for (int32_t j = 0; j < CVisGame::kKeyBindings; j++) {
        if (pGame->GetKeymapKey(j) == nKey && (pGame->GetKeymapCtrl(j) != 0 ? 1u : 0u) == bCtrl)
            return j;
    }
    return -1;
}

void CScreenWorld::OnKeyDown(int32_t nKeys)
{
    const uint32_t nMode = GameModeWord();
    if (IsHiddenScene(nMode)) {
        if (CGameArea* pArea = ShownArea())
            pArea->SetKeyScrollDirection(0);
        return;
    }
    const int32_t nCount = std::clamp<int32_t>(nKeys, 0, kKeyCount);
    for (int32_t i = 0; i < nCount; i++) {
        if ((nMode & kModeFullInput) == 0)
            RestrictedKeyDown(m_pressedKeys[i]);
        else if (!FullKeyDown(m_pressedKeys[i]))
            return;
    }
}

void CScreenWorld::RestrictedKeyDown(uint32_t nKey)
{
    if ((GameModeWord() & kModeUIFirst) != 0 && m_manager.OnKeyDown(int32_t(nKey)))
        return;
    if (nKey == kKeyTab) {
        TabKeyDown(false);
    } else if (nKey == kKeyPrintScreen) {
        if (CVidMode* pVidMode = g_pMesoth != nullptr ? g_pMesoth->GetVideoMode() : nullptr)
            pVidMode->RequestScreenShot();
    } else if (nKey == kKeyReturn || nKey == kKeyPadEnter) {
        if (ActiveControl(kDialogPanel, 0) != nullptr)
            ClickControl(kDialogPanel, 0);
    } else if (FindKeyBinding(nKey) == kBindChat) {
        OpenChat();
        FocusChatEditBox();
    } else if ((nKey >= '1' && nKey <= '9') || (nKey >= KeyPad(1) && nKey <= KeyPad(9))) {
        ReplyDigit(nKey);
    } else if ((nKey == kKeyPageDown || nKey == kKeyPageUp) && !m_manager.IsHidden()) {
        SizeButtonKey(nKey == kKeyPageDown);
    }
}

void CScreenWorld::ReplyDigit(uint32_t nKey)
{
    const uint8_t nDigit = uint8_t(nKey >= KeyPad(1) ? nKey - KeyPad(1) + 1 : nKey - '0');
    if (!IsInDialog() || ActiveControl(kDialogPanel, 0) != nullptr || m_pMessageText == nullptr)
        return;
    const int32_t nPanel = int32_t(m_pMessageText->GetPanel()->GetId());
    if (nPanel != GetPanel29Id() && nPanel != GetPanel13Id() && nPanel != GetPanel14Id())
        return;
    m_pDialog->SetChosenReply(nDigit);
}

void CScreenWorld::SizeButtonKey(bool bDown)
{
    // The size buttons of the message and dialog windows, in the order the
    // key tries them.
    const std::pair<int32_t, uint32_t> down[] = {{7, 0}, {18, 0}, {12, 3}, {22, 3}, {13, 0}, {30, 0}};
    const std::pair<int32_t, uint32_t> up[] = {{4, 2}, {12, 0}, {22, 0}, {14, 0}, {31, 0}};
    auto release = [this](int32_t nPanel, uint32_t nControl) {
        CUIPanel* pPanel = m_manager.GetPanel(uint32_t(nPanel));
        if (pPanel == nullptr || !pPanel->IsActive())
            return false;
        if (CUIControlBase* pControl = ActiveControl(uint32_t(nPanel), nControl))
            pControl->OnLButtonUp(pControl->GetPosition());
        return true;
    };
    if (bDown) {
        for (const auto& [nPanel, nControl] : down)
            if (release(nPanel, nControl))
                return;
    } else {
        for (const auto& [nPanel, nControl] : up)
            if (release(nPanel, nControl))
                return;
    }
}

bool CScreenWorld::FullKeyDown(uint32_t nKey)
{
    if ((GameModeWord() & kModeUIFirst) != 0 && m_manager.OnKeyDown(int32_t(nKey)))
        return true;
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return true;
    pGame->GetSelectionGroup().AddTriggerToAll(CScriptTrigger(kKeyTrigger, int32_t(nKey & ~0x20u)));
    UpdateCheatKeysEnabled();
    if (m_bCheatKeysEnabled != 0 && m_bCtrlKey != 0) {
        OnDebugKey(nKey);
        return false;
    }
    const int32_t nBinding = FindKeyBinding(nKey);
    if (nBinding != -1) {
        BindingKeyDown(nBinding);
        return true;
    }
    return FixedKeyDown(nKey);
}

void CScreenWorld::UpdateCheatKeysEnabled()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    m_bCheatKeysEnabled = pGame->GetOptions().m_bDebugMode != 0 ? 1 : 0;
    if (IsSessionOpen() && pGame->GetLocalPermissions().m_permissions[6] == 0)
        m_bCheatKeysEnabled = 0;
}

CUIControlBase* CScreenWorld::ActiveControl(uint32_t nPanel, uint32_t nControl) const
{
    CUIPanel* pPanel = const_cast<CUIManager&>(m_manager).GetPanel(nPanel);
    CUIControlBase* pControl = pPanel != nullptr ? pPanel->GetControl(nControl) : nullptr;
    return pControl != nullptr && pControl->IsActive() ? pControl : nullptr;
}

void CScreenWorld::ClickControl(uint32_t nPanel, uint32_t nControl)
{
    CUIControlBase* pControl = ActiveControl(nPanel, nControl);
    if (pControl != nullptr && pControl->OnLButtonDown(CPoint(0, 0)))
        pControl->OnLButtonUp(CPoint(0, 0));
}

bool CScreenWorld::IsPointerOverEmptyView(CGameArea& area) const
{
    if (area.GetObjectUnderCursor() != -1 || g_pMesoth == nullptr)
        return false;
    const CPoint pt = g_pMesoth->GetLastMousePosition();
    const CRect& r = area.GetAreaView().GetViewRect();
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

void CScreenWorld::TabKeyDown(bool bFixed)
{
    CGameArea* pArea = ShownArea();
    if (pArea == nullptr)
        return;
    const bool bEmpty = IsPointerOverEmptyView(*pArea);
    if (!bFixed) {
        // The restricted keyboard only arms the tooltip away from the ground.
        if (!bEmpty)
            m_manager.ArmToolTip();
        return;
    }
    if (bEmpty)
        pArea->SetTabHeld(true);
    m_manager.ArmToolTip();
    if (CVisGame* pGame = Game())
        pArea->SetToolTipDelay(pGame->GetOptions().m_toolTips);
}

void CScreenWorld::ClickBarType(int32_t nType)
{
    CGameButtonArray& bar = Game()->GetButtonArray();
    const int32_t n = bar.FindButton(nType);
    if (n != -1)
        bar.OnButtonClick(n);
}

void CScreenWorld::SlotBinding(int32_t nType)
{
    CGameButtonArray& bar = Game()->GetButtonArray();
    const int32_t n = bar.FindButton(nType);
    if (n == -1)
        return;
    if (m_bShiftKey != 0)
        bar.SetQuickSlot(n);
    else
        bar.OnButtonClick(n);
}

void CScreenWorld::BindingKeyDown(int32_t j)
{
    CVisGame& game = *Game();
    CUIPanel* pBar = m_manager.GetPanel(kBarPanel);
    const bool bBarUp = pBar != nullptr && pBar->IsActive();
    static constexpr int32_t kTabs[] = {3, 4, 0, 2, 1, 5, 6, 7};
    if (j < kBindCharacterArbitration) {
        SwitchToTab(kTabs[j]);
    } else if (j == kBindCharacterArbitration) {
        if (ActiveControl(0, 8) != nullptr)
            SwitchToTab(8);
    } else if (j >= kBindFirstBarClick && j <= kBindEquipRanged && !bBarUp) {
        return;
    } else if (j == kBindThieving) {
        CGameButtonArray& bar = game.GetButtonArray();
        if (bar.FindButton(12) == -1) {
            ClickBarType(10);
            if (bar.FindButton(12) == -1) {
                game.UpdateButtonBarForSelection();
                return;
            }
        }
        ClickBarType(12);
    } else if (j >= kBindFirstBarClick && j <= 20) {
        ClickBarType(kBarClickTypes[j - kBindFirstBarClick]);
    } else if (j == kBindEquipMelee || j == kBindEquipRanged) {
        EquipLeader(j == kBindEquipRanged);
    } else if (j == kBindChat) {
        OpenChat();
        FocusChatEditBox();
    } else if (j == kBindLocation) {
        ShowLocation();
    } else if (j == kBindRest) {
        OnRestButtonClick();
    } else if (j == kBindHardPause) {
        if (game.GetWorldTimer().IsActive())
            TogglePauseGame(1, 1, 0);
    } else if (j >= kBindFirstSlot && j < kBindFirstSpell) {
        if (bBarUp)
            SlotBinding(j <= 39 ? j - 9 : j <= 42 ? j - 19 : j - 27);
    } else if ((j >= kBindFirstSpell && j <= kBindLastSpell) || j == kBindNoName || j == kBindLast) {
        QuickCast(j);
    } else if (j >= kBindFirstMember && j < kBindFirstGroup) {
        PartyMemberKey(j - kBindFirstMember);
    } else if (j >= kBindFirstGroup && j < kBindAllInArea) {
        GroupKey(j);
    } else if (j == kBindAllInArea) {
        if (!game.SelectAllInArea(1))
            game.CenterOnLeader();
    } else if (j == kBindZoomOut || j == kBindZoomIn) {
        ZoomKey(j == kBindZoomOut ? -0.05f : 0.05f);
    }
    // 23-25 and 28-30 act on release.
}

void CScreenWorld::EquipLeader(bool bRanged)
{
    if (Game()->GetButtonArray().FindButton(27) == -1)
        return;
    CGameSprite* pLeader = SelectionLeader();
    if (pLeader == nullptr)
        return;
    if (bRanged)
        pLeader->EquipRangedWeapon();
    else
        pLeader->EquipBestMeleeWeapon();
}

void CScreenWorld::ShowLocation()
{
    CGameArea* pArea = ShownArea();
    if (pArea == nullptr)
        return;
    const CPoint pt = pArea->GetPointerPos();
    CString strText;
    // The point's members are 32-bit: formatted as what they are.
    strText.Format("Mouse Position: x=%d, y=%d  ", int(pt.x), int(pt.y));
    strText += " Area: ";
    strText += pArea->GetResRef().GetResRefStr();
    DisplayText(CString(), strText, -1, 0);
}

void CScreenWorld::QuickCast(int32_t j)
{
    CVisGame& game = *Game();
    CUIPanel* pBar = m_manager.GetPanel(kBarPanel);
    CGameButtonArray& bar = game.GetButtonArray();
    // 174 and 189 name no spell: they go through the same steps with the
    // special abilities' button and an empty name, which readies nothing.
    const bool bNamed = j >= kBindFirstSpell && j <= kBindLastSpell;
    const int32_t nType = bNamed ? CGameButtonArray::kTypeCastSpell : 10;
    CGameSprite* pLeader = SelectionLeader();
    if (pBar == nullptr || !pBar->IsActive() || bar.FindButton(nType) == -1 || pLeader == nullptr)
        return;
    game.SetState(0, 0);
    bar.SetSelectedButton(nType);
    pLeader->SetModalState(0, true);
    if (bNamed) {
        const CResRef& spell = CGameButtonArray::GetSpellHotKeySpell(j - kBindFirstSpell);
        for (const CButtonData& entry : pLeader->GetSpellButtonList(CGameButtonArray::kLocationCastSpell, false)) {
            if (entry.m_abilityId.m_resRef == spell) {
                pLeader->UseSpellButton(entry, false);
                break;
            }
        }
    }
    if (game.GetInputState() == 0)
        bar.SetSelectedButton(CGameButtonArray::kNoButton);
    game.SetPointerState(kOwnCursor);
    bar.RefreshState();
}

void CScreenWorld::PartyMemberKey(int32_t n)
{
    CVisGame& game = *Game();
    const int32_t nId = game.GetPartyMemberId(n);
    CGameSprite* pMember = ResolveCreature(nId);
    if (pMember == nullptr)
        return;  // no such member: the selection stays as it is
    CSelectionGroup& group = game.GetSelectionGroup();
    if (game.GetInputState() == 0) {
        if (group.GetCount() == 1 && group.GetLeader() == nId) {
            game.CenterOnCharacter(n);
            return;
        }
        if (m_bCtrlKey == 0 && m_bShiftKey == 0)
            game.DeselectAll();
        game.SelectCharacter(nId, 1);
        game.UpdateButtonBarForSelection();
        return;
    }
    CGameArea* pArea = ShownArea();
    if (pArea == nullptr || pMember->GetArea() != pArea)
        return;
    if (game.GetInputState() == 1)
        pArea->OnGroundClick(pMember->GetPosition());
    else
        pMember->OnLeftClick(pMember->GetPosition());
}

void CScreenWorld::GroupKey(int32_t j)
{
    CVisGame& game = *Game();
    static constexpr int32_t kFirst[] = {0, 2, 4, 0, 3};
    const int32_t b = kFirst[j - kBindFirstGroup];
    const int32_t s = j < 184 ? 2 : 3;
    const int32_t nMembers = game.GetNumCharacters();
    if (nMembers <= b)
        return;
    const int32_t c = std::min(s, nMembers - b);
    const std::vector<int32_t>& ids = game.GetSelectionGroup().GetIdArray();
    bool bSame = int32_t(ids.size()) == c;
    for (int32_t k = 0; bSame && k < c; k++)
        bSame = ids[size_t(k)] == game.GetPartyMemberId(b + k);
    if (bSame) {
        game.CenterOnCharacter(b);
        return;
    }
    if (m_bCtrlKey == 0 && m_bShiftKey == 0)
        game.DeselectAll();
    game.SelectCharacter(game.GetPartyMemberId(b), 1);
    for (int32_t k = 1; k < c; k++)
        game.SelectCharacter(game.GetPartyMemberId(b + k), 0);
    game.UpdateButtonBarForSelection();
}

void CScreenWorld::ZoomKey(float fStep)
{
    CGameArea* pArea = ShownArea();
    if (pArea == nullptr || !pArea->GetAreaView().IsZoomEnabled())
        return;
    CVistaron& view = pArea->GetAreaView();
    view.AdjustZoom(fStep);
    view.SetZoom(std::clamp(view.GetZoom(), CVistaron::kZoomMin, CVistaron::kZoomMax));
    view.UpdateZoomedView();
}

bool CScreenWorld::FixedKeyDown(uint32_t nKey)
{
    CVisGame& game = *Game();
    if (nKey == kKeyPrintScreen) {
        if (CVidMode* pVidMode = g_pMesoth != nullptr ? g_pMesoth->GetVideoMode() : nullptr)
            pVidMode->RequestScreenShot();
    } else if (nKey == kKeyEscape) {
        EscapeKey();
    } else if (nKey == kKeyReturn) {
        if (m_nModalPanelId != -1)
            BottomPanelKey();
    } else if (nKey == kKeyTab) {
        TabKeyDown(true);
    } else if (nKey == kKeySpace) {
        const CGameOptions& options = game.GetOptions();
        if ((options.m_bCheatsEnabled != 0 || options.m_bDebugMode != 0) && m_bCtrlKey != 0)
            ToggleConsole(false);
        else
            TogglePauseGame(1, 1, 0);
    } else if (IsScrollKey(nKey)) {
        if (CGameArea* pArea = ShownArea())
            pArea->SetKeyScrollDirection(ScrollAfter(nKey, pArea->GetKeyScrollDirection(), true));
    } else if (nKey == kKeyPageDown || nKey == kKeyPageUp) {
        if (!m_manager.IsHidden())
            SizeButtonKey(nKey == kKeyPageDown);
    } else if (nKey >= kKeyF1 && nKey <= kKeyF12) {
        CUIPanel* pBar = m_manager.GetPanel(kBarPanel);
        if (pBar != nullptr && pBar->IsActive()) {
            if (m_bShiftKey != 0)
                game.GetButtonArray().SetQuickSlot(int32_t(nKey - kKeyF1));
            else
                game.GetButtonArray().OnButtonClick(int32_t(nKey - kKeyF1));
        }
    } else {
        return false;
    }
    return true;
}

void CScreenWorld::EscapeKey()
{
    if (m_nModalPanelId != -1) {
        BottomPanelKey();
        return;
    }
    CVisGame& game = *Game();
    CGameButtonArray& bar = game.GetButtonArray();
    if (game.GetInputState() != 0) {
        game.SetState(0, 0);
        bar.SetSelectedButton(CGameButtonArray::kNoButton);
        bar.RefreshState();
        game.SetPointerState(kOwnCursor);
    } else if (bar.IsStateOverridden()) {
        bar.SetSelectedButton(CGameButtonArray::kNoButton);
        bar.RestoreState();
        if (CGameSprite* pLeader = SelectionLeader()) {
            pLeader->GetTimedEffectList().RemoveFirstEffect(*pLeader, kEffectSpellList, nullptr);
            pLeader->GetEquippedEffectList().RemoveFirstEffect(*pLeader, kEffectSpellList, nullptr);
            pLeader->SetEvaluateEffects(true);
        }
    }
}

void CScreenWorld::BottomPanelKey()
{
    if (m_nModalPanelId == GetPanel29Id())
        ChooseDialogReply();
    else
        CloseModalPanel();
}

void CScreenWorld::ToggleConsole(bool bAtPointer)
{
    if (m_manager.IsHidden())
        return;
    m_bConsoleOpen = m_bConsoleOpen != 0 ? 0 : 1;
    if (m_bConsoleOpen == 0) {
        if (m_nModalPanelId == kConsolePanel)
            CloseConsolePanel();
        return;
    }
    OpenConsolePanel();
    CUIPanel* pPanel = m_manager.GetPanel(kConsolePanel);
    auto* pEdit = pPanel != nullptr ? dynamic_cast<CUIControlEditLuaConsole*>(pPanel->GetControl(0)) : nullptr;
    if (pEdit == nullptr)
        return;
    CGameArea* pArea = ShownArea();
    if (bAtPointer) {
        pEdit->SetTarget(1, pArea != nullptr ? pArea->GetObjectUnderCursor() : -1);
    } else {
        pEdit->SetTarget(0, -1);
        if (m_bShiftKey != 0)
            pEdit->SetText(CString());
    }
}

void CScreenWorld::OnKeyUp(int32_t nKeys)
{
    const int32_t nCount = std::clamp<int32_t>(nKeys, 0, kKeyCount);
    for (int32_t i = 0; i < nCount; i++) {
        const uint32_t nMode = GameModeWord();
        CGameArea* pArea = ShownArea();
        if (IsHiddenScene(nMode)) {
            if (pArea != nullptr)
                pArea->SetKeyScrollDirection(0);
            return;
        }
        const uint32_t nKey = m_pressedKeys[i];
        if (IsScrollKey(nKey)) {
            if (pArea != nullptr)
                pArea->SetKeyScrollDirection(ScrollAfter(nKey, pArea->GetKeyScrollDirection(), false));
            continue;
        }
        if (nKey == kKeyTab) {
            if (pArea != nullptr)
                pArea->SetTabHeld(false);
            continue;
        }
        if ((m_nModalPanelId != -1 && m_nModalPanelId != kContainerPanelId) || IsChatEditBoxTyping())
            continue;
        if (m_nModalPanelId != kConsolePanel && nMode == 0xFFFFFFFFu)
            BindingKeyUp(FindKeyBinding(nKey));
    }
}

void CScreenWorld::BindingKeyUp(int32_t j)
{
    switch (j) {
    case kBindQuickLoad: QuickLoad(); break;
    case kBindHideInterface:
        m_nTimeStopCount = 0;
        m_nModeHideCount = 0;
        if (IsInterfaceHidden()) {
            ShowInterface();
        } else {
            HideInterface();
            m_manager.ClearToolTip();
        }
        break;
    case kBindRightInterface:
        ClickControl(1, 8);
        m_manager.ClearToolTip();
        break;
    case kBindQuickSave: QuickSave(); break;
    case kBindToggleAI: ClickControl(1, 6); break;
    case kBindLeftInterface:
        ClickControl(0, 10);
        m_manager.ClearToolTip();
        break;
    default: break;
    }
}

void CScreenWorld::OnRestButtonClick()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    uint32_t nStrref = 0;
    if (pGame->ArePartyMembersTogether(nStrref, 0)) {
        pGame->RequestRest(255, 1, 0, 1, 0);
        return;
    }
    CString strText;
    g_pOstrelMesoth->FetchString(strText, nStrref);
    DisplayTextWithColors(CString(), strText, 0xFFFFFF, 0xFF, -1, false);
}

void CScreenWorld::QuickSave()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    uint32_t nStrref = 0;
    const bool bAllowed = pGame->CanSaveGame(nStrref, false, false);
    CGameArea* pArea = pGame->GetVisibleArea();
    CString strText;
    if (!bAllowed) {
        g_pOstrelMesoth->FetchString(strText, nStrref);
        DisplayTextWithColors(CString(), strText, 0, kSaveRefusedColor, -1, false);
        return;
    }
    if (pArea != nullptr && pArea->GetActivationCountdown() > 0) {
        DisplayTextWithColors(CString(), CString(kQuickSaveTooSoon), 0, kSaveRefusedColor, -1, false);
        return;
    }
    pGame->SetSaveName(QuickSaveName(*pGame));
    if (!pGame->SaveGame(true, false, true))
        return;
    g_pOstrelMesoth->FetchString(strText, kQuickSaved);
    DisplayTextWithColors(CString(), strText, 0, kSavedColor, -1, false);
    // The save stopped the music; the area's song of the time of day again.
    if (pArea != nullptr)
        pArea->SetSong(pGame->GetWorldTimer().IsNight() ? CGameArea::kSongNight : CGameArea::kSongDay, 0, true);
}

void CScreenWorld::QuickLoad()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || IsSessionOpen())
        return;
    const CString strName = QuickSaveName(*pGame);
    if (!pGame->GetSaveGameFolderPath(strName, 0))
        return;
    pGame->DestroyGame(1, 0);
    pGame->SetSaveName(strName);
    if (pGame->LoadGame(true, false)) {
        SelectEngine(g_pOstrelMesoth->GetWorldScreen());
        return;
    }
    // A refused save leaves an empty game: nothing to show it over.
    CScreenStart* pStart = g_pOstrelMesoth->GetStartScreen();
    pStart->SetMode(CScreenStart::kModeSinglePlayer);
    SelectEngine(pStart);
}

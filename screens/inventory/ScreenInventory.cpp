// The inventory screen's life: game start, activation with the pause it
// keeps, the tick, the pointer buttons and the keys.

#include "screens/inventory/ScreenInventory.h"

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "game/ClassParts.h"
#include "game/GameOptions.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "screens/common/ScreenKeyCodes.h"
#include "screens/inventory/InventoryControls.h"
#include "screens/world/ScreenWorld.h"
#include "ui/GameCursor.h"
#include "ui/UIControl.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace inventory_screen {

constexpr uint32_t kFirstPopup = 3, kLastPopup = 9;
constexpr int32_t kRestBinding = 31, kFirstMemberBinding = 175, kLastMemberBinding = 180;
constexpr uint32_t kPausedText = 16321, kLeftWithItemText = 11328, kPausedColor = 0xFF;
// The side-bar entry of each screen binding 0-8.
constexpr int32_t kBindingTabs[] = {0, 4, 0, 2, 1, 5, 6, 7, 8};
constexpr uint32_t kKeyPlus = '+', kKeyMinus = '-', kKeyPadPlus = 0x40000057, kKeyPadMinus = 0x40000056;

}  // namespace inventory_screen

CScreenInventory::CScreenInventory() { RegisterInventoryControlClasses(); }

CScreenInventory::~CScreenInventory()
{
    delete m_pItemInHand;
    m_pItemInHand = nullptr;
}

void CScreenInventory::SetHeldObject(COwnedObject* pObject)
{
    CItem* pItem = dynamic_cast<CItem*>(pObject);
    if (pItem == nullptr)
        delete pObject;
    if (pItem != m_pItemInHand)
        delete m_pItemInHand;
    m_pItemInHand = pItem;
}

CGameSprite* CScreenInventory::Sprite(int32_t nPartyIndex) const
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || nPartyIndex < 0 || nPartyIndex >= pGame->GetNumCharacters())
        return nullptr;
    return class_parts::FindCreature(pGame->GetPartyMemberId(nPartyIndex));
}

// ---- Game start, activation, the tick ----

void CScreenInventory::EngineGameInit()
{
    using namespace inventory_screen;
    RegisterInventoryControlClasses();
    CResRef name;
    name = "GUIINV";
    GetManager()->LoadScreen(this, name);
    SetWheelTarget(nullptr);
    SetHeldObject(nullptr);
    m_nPopupSlot = -1;
    m_nItemSourceCharacter = -1;
    m_nItemSourceSlot = -1;
    m_nGroundScroll = 0;
    m_lPopupPanels.RemoveAll();
    // The first refresh of the description panel sets both button texts.
    m_nUseButtonMode = -1;
    m_nAbilityButtonMode = -1;
    m_nLearnCountdown = -1;
    m_nUseButtonMode = -1;
    m_nAbilityButtonMode = -1;
    if (!GetManager()->IsLoaded())
        return;
    for (uint32_t n = kFirstPopup; n <= kLastPopup; n++) {
        if (CUIPanel* pPanel = Panel(n))
            pPanel->SetActive(false);
    }
    if (CUIPanel* pMain = Panel(kMainPanel)) {
        const uint32_t tips[][2] = {{0x10000038, 17183}, {0x10000039, 17184}, {0x1000003A, 17378}};
        for (const auto& tip : tips) {
            if (CUIControlBase* pLabel = pMain->GetControl(tip[0]))
                pLabel->SetToolTipStrref(int32_t(tip[1]));
        }
    }
}

void CScreenInventory::EngineActivated()
{
    using namespace inventory_screen;
    CResRef font;
    font = "TREVAN";
    m_fontTitle.SetResRef(font);
    font = "STONESML";
    m_fontText.SetResRef(font);
    font = "TOOLFONT";
    m_fontTool.SetResRef(font);
    // Without its panels the screen leaves the pause as it finds it, also
    // when it is left.
    m_bWasPaused = 1;
    if (!GetManager()->IsLoaded())
        return;
    UpdateControllable();
    if (CUIPanel* pTop = GetTopPopup())
        RefreshPopup(pTop->GetId());
    else
        UpdateMainPanel(true);
    CScreenWorld* pWorld = WorldScreen();
    if (!IsSessionOpen() && pWorld != nullptr) {
        m_bWasPaused = pWorld->IsPaused() ? 1 : 0;
        if (m_bWasPaused == 0) {
            pWorld->TogglePauseGame(0, 1, 0);
            ShowMessage(int32_t(kPausedText), kPausedColor);
        }
    }
    if (m_bShowLeaveMessage != 0) {
        ShowMessage(int32_t(kLeftWithItemText), kWhite);
        m_bShowLeaveMessage = 0;
    }
    UpdateCursor();
    UpdatePortraits(kPortraitPanel);
    UpdateScreenButtons();
    m_nGroundScroll = 0;
    for (int n = 0; n < kMaxPortraits; n++) {
        m_bGroundPileChecked[n] = 0;
        m_groundPileId[n] = -1;
    }
    UpdateGroundScrollBar();
    GetManager()->InvalidateRect(nullptr);
}

void CScreenInventory::EngineDeactivated()
{
    CScreenWorld* pWorld = WorldScreen();
    if (!IsSessionOpen() && pWorld != nullptr && m_bWasPaused == 0)
        pWorld->TogglePauseGame(0, 1, 0);
    ReleaseCapture();
}

void CScreenInventory::OnOpenedFromGame()
{
    CVisGame* pGame = Game();
    if (!IsSessionOpen() && pGame != nullptr && pGame->GetOptions().m_nDifficultyMultiplier >= 0)
        ShowMessage(int32_t(inventory_screen::kPausedText), inventory_screen::kPausedColor);
    InvalidateScreen();
}

void CScreenInventory::TimerSynchronousUpdate()
{
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->TimerUpdateWorld(false);
    CheckLearning();
    UpdateCursor();
    GetManager()->TimerUpdate();
    if (CGameCursor* pCursor = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr)
        pCursor->UpdatePointer();
}

void CScreenInventory::SelectPortrait(int32_t nSlot)
{
    // The stored selection: the getter would reset it first.
    const bool bChanged = nSlot != m_nPortraitSelection;
    CScreenBase::SelectPortrait(nSlot);
    if (!bChanged)
        return;
    m_nGroundScroll = 0;
    UpdateControllable();
    UpdateCursor();
    if (GetManager()->IsLoaded() && m_lPopupPanels.IsEmpty())
        UpdateMainPanel(true);
}

void CScreenInventory::UpdateControllable()
{
    m_bControllable = 0;
    CGameSprite* pSprite = ShownSprite();
    if (pSprite == nullptr || !pSprite->IsControllable(1))
        return;
    m_bControllable = 1;
    if (pSprite->IsLocallyControlled())
        return;
    CVisGame* pGame = Game();
    const CNetwork& network = g_pMesoth->GetNetwork();
    const bool bPermitted =
        network.IsHost() || pGame->GetMultiplayerSettings().GetPermission(network.GetLocalPlayerSlot(), 6);
    m_bControllable = network.IsSessionOpen() && bPermitted ? 1 : 0;
}

void CScreenInventory::UpdateMainPanel(bool bAll)
{
    (void)bAll;
    // With the main panel up the wheel scrolls the ground slots.
    if (CUIPanel* pMain = Panel(kMainPanel))
        SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(pMain->GetControl(kGroundScrollBar)));
    UpdateGroundScrollBar();
    RedrawSlots();
}

void CScreenInventory::RedrawSlots()
{
    if (CUIPanel* pMain = Panel(kMainPanel))
        pMain->InvalidateRect(nullptr);
}

// ---- The pointer buttons ----

void CScreenInventory::OnMouseMove(int32_t x, int32_t y)
{
    m_ptMouse = CPoint(x, y);
    CScreenBase::OnMouseMove(x, y);
}

void CScreenInventory::OnLButtonDown(int32_t x, int32_t y)
{
    m_ptMouse = CPoint(x, y);
    screen_common::PressAndForwardLButton(m_manager, x, y);
}

void CScreenInventory::OnLButtonUp(int32_t x, int32_t y)
{
    m_ptMouse = CPoint(x, y);
    screen_common::ReleaseAndForwardLButton(m_manager, x, y);
}

void CScreenInventory::OnLButtonDblClk(int32_t x, int32_t y)
{
    m_ptMouse = CPoint(x, y);
    CScreenBase::OnLButtonDblClk(x, y);
}

void CScreenInventory::OnRButtonDown(int32_t x, int32_t y)
{
    m_ptMouse = CPoint(x, y);
    screen_common::PressAndForwardRButton(m_manager, x, y);
}

void CScreenInventory::OnRButtonUp(int32_t x, int32_t y)
{
    m_ptMouse = CPoint(x, y);
    screen_common::ReleaseAndForwardRButton(m_manager, x, y);
}

void CScreenInventory::OnMouseWheel(bool bUp, int32_t nCount, int32_t nAmount, int32_t nUnused)
{
    CUIControlScrollBar* pTarget = GetWheelTarget();
    CUIPanel* pMain = Panel(kMainPanel);
    const bool bGround = pTarget != nullptr && pMain != nullptr && pTarget == pMain->GetControl(kGroundScrollBar);
    if (!bGround) {
        CScreenBase::OnMouseWheel(bUp, nCount, nAmount, nUnused);
        return;
    }
    if (nAmount == 0 || !pMain->IsActive())
        return;
    for (int32_t i = 0; i < nCount; i++)
        ScrollGroundBy(bUp, nAmount);
}

// ---- Keys ----

void CScreenInventory::OnKeyDown(int32_t nKeys)
{
    using namespace screen_keys;
    using namespace inventory_screen;
    for (int32_t i = 0; i < nKeys && i < m_keys.kCount; i++) {
        const uint32_t nKey = m_keys.m_buffer[i];
        CUIControlBase* pCapture = GetManager()->GetCapture();
        if (pCapture != nullptr && GetManager()->GetCaptureKind() == CUIManager::kCaptureKeyboard) {
            GetManager()->OnKeyDown(int32_t(nKey));
            continue;
        }
        const bool bPopup = !m_lPopupPanels.IsEmpty();
        if (nKey == kKeyTab) {
            GetManager()->ArmToolTip();
        } else if (nKey == kKeyReturn || nKey == kKeyPadEnter) {
            if (bPopup)
                OnPopupDone();
        } else if (nKey == kKeyEscape) {
            if (bPopup)
                OnPopupCancel();
            else if (g_pOstrelMesoth != nullptr)
                SelectEngine(g_pOstrelMesoth->GetWorldScreen());
        } else if (nKey == kKeyPlus || nKey == kKeyPadPlus || nKey == kKeyMinus || nKey == kKeyPadMinus) {
            if (GetTopPopupId() == kSplitPanel)
                StepSplitCount(nKey == kKeyPlus || nKey == kKeyPadPlus ? 1 : -1);
        } else if (nKey == kKeyPrintScreen) {
            if (CVidMode* pVidMode = g_pMesoth != nullptr ? g_pMesoth->GetVideoMode() : nullptr)
                pVidMode->RequestScreenShot();
        } else if (!bPopup) {
            ActOnKeyBinding(nKey);
        }
    }
}

// The first binding of the key whose Ctrl flag is the Ctrl state now.
void CScreenInventory::ActOnKeyBinding(uint32_t nKey)
{
    using namespace inventory_screen;
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    for (int32_t n = 0; n < CVisGame::kKeyBindings; n++) {
        if (pGame->GetKeymapKey(n) != nKey || (pGame->GetKeymapCtrl(n) != 0) != (m_nModifierState != 0))
            continue;
        CScreenBase* pActive = g_pMesoth != nullptr ? dynamic_cast<CScreenBase*>(g_pMesoth->GetActiveEngine()) : nullptr;
        if (pActive == nullptr)
            pActive = this;
        if (n < 8) {
            pActive->SwitchToTab(kBindingTabs[n]);
        } else if (n == 8) {
            CUIPanel* pSide = Panel(kSidePanel);
            CUIControlBase* pButton = pSide != nullptr ? pSide->GetControl(kMultiplayerButton) : nullptr;
            if (pButton != nullptr && pButton->IsActive())
                pActive->SwitchToTab(kBindingTabs[8]);
        } else if (n == kRestBinding) {
            OnRest();
        } else if (n >= kFirstMemberBinding && n <= kLastMemberBinding) {
            SelectPortrait(n - kFirstMemberBinding);
        }
        return;
    }
}

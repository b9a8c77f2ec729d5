// The spell screens' shared book: the main panel, memorising and
// unmemorising, the level choice, the flash, keys, pointer and lifecycle.

#include "screens/spells/ScreenSpellBook.h"
#include "screens/common/ScreenKeyCodes.h"

#include <SDL.h>

#include <cassert>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "sound/Sound.h"
#include "ui/GameCursor.h"
#include "game/GameOptions.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"
#include "resource/TlkTable.h"
#include "screens/spells/SpellControls.h"
#include "screens/world/ScreenWorld.h"
#include "ui/GameButtonArray.h"
#include "ui/UIControlLabel.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace {

using namespace screen_keys;
constexpr int32_t kBindSideBarLast = 8, kBindRest = 31, kBindFirstMember = 175, kBindFirstGroup = 181;
constexpr int32_t kLevelStrref = 12137;
constexpr int32_t kUnmemorizeQuestion = 11824, kUnmemorizeYes = 17507, kRestQuestion = 15358, kRestYes = 17199;
constexpr int32_t kNoStrref = 13727;
constexpr uint32_t kFlagCannotCastA = 0x200, kFlagCannotCastB = 0x400;

CString BookText(int32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr && nStrref >= 0)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    return strText;
}

bool IsSession() { return g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetNetwork().IsSessionOpen(); }

bool OverConfirm()
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetOptions().m_bOverConfirmEverything != 0;
}

CResRef KnownName(const CKnownSpell* pKnown)
{
    CResRef name;
    if (pKnown != nullptr)
        name.CopyResRef(reinterpret_cast<const uint8_t*>(pKnown->m_resRef));
    return name;
}

CResRef MemorizedName(const CMemorizedSpell* pCopy)
{
    CResRef name;
    if (pCopy != nullptr)
        name.CopyResRef(reinterpret_cast<const uint8_t*>(pCopy->m_resRef));
    return name;
}

void SetLabel(CUIControlLabel* pLabel, const CString& strText)
{
    if (pLabel != nullptr && !(pLabel->GetText() == strText)) {
        pLabel->SetText(strText);
        pLabel->InvalidateRect(nullptr);
    }
}

void SetLabel(CUIPanel* pPanel, uint32_t nId, const CString& strText)
{
    SetLabel(dynamic_cast<CUIControlLabel*>(pPanel != nullptr ? pPanel->GetControl(nId) : nullptr), strText);
}

}  // namespace

CScreenSpellBook::CScreenSpellBook(const CBookLayout& layout) : m_layout(layout)
{
    assert(layout.nKnownControls <= kMaxKnown && layout.nLevels <= kMaxLevels);
    RegisterSpellControlClasses();
}

CScreenSpellBook::~CScreenSpellBook() = default;

// ---- Lifecycle ----

void CScreenSpellBook::EngineGameInit()
{
    ForgetBookControls();
    m_nLevelTextLevel = -1;
    CResRef name;
    name = m_layout.pszPanelFile;
    m_manager.LoadScreen(this, name);
    m_nPortraitSelection = 0;
    SetWheelTarget(nullptr);
    m_nSpellLevel = 0;
    m_bMemorizeFlash = m_bUnmemorizeFlash = m_bFlashRunning = 0;
    m_pFlashTarget = m_pFlashSource = m_pFlashDestination = nullptr;
    m_infoSpell = CResRef();
    m_lPopups.RemoveAll();
    if (!m_manager.IsLoaded())
        return;
    HidePopupPanels();
    name = "FLASHBR";
    m_vcFlash.m_cResCell.SetResRef(name);
    SetSpellLevel(0);
}

void CScreenSpellBook::HidePopupPanels()
{
    for (uint32_t nId : {kDescriptionPanel, m_layout.nMessagePanel, m_layout.nQuestionPanel}) {
        if (CUIPanel* pPanel = Panel(nId))
            pPanel->SetActive(false);
    }
}

void CScreenSpellBook::EngineGameUninit()
{
    // The panels go: nothing may keep pointing at them.
    ForgetBookControls();
    m_lPopups.RemoveAll();
    m_bMemorizeFlash = m_bUnmemorizeFlash = m_bFlashRunning = 0;
    m_pFlashTarget = m_pFlashSource = m_pFlashDestination = nullptr;
    m_manager.UnloadPanels();
}

void CScreenSpellBook::ForgetBookControls()
{
    for (CBookControls& controls : m_bookControls)
        controls = CBookControls();
}

const CScreenSpellBook::CBookControls& CScreenSpellBook::BookControls(CUIPanel& panel)
{
    CBookControls& controls = m_bookControls[panel.GetId() == kMainPanel ? 0 : 1];
    if (controls.pPanel == &panel)
        return controls;
    controls = CBookControls();
    controls.pPanel = &panel;
    const CTypedPtrList<CUIControlBase*>& list = panel.GetControls();
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        CUIControlBase* pControl = list.GetNext(pos);
        const uint32_t nId = pControl->GetId();
        if (nId >= kFirstKnown && nId < kFirstKnown + uint32_t(m_layout.nKnownControls))
            controls.apKnown[nId - kFirstKnown] = dynamic_cast<CUIControlButtonBookSpell*>(pControl);
        else if (nId >= kFirstSlot && nId < kFirstSlot + uint32_t(kSlots))
            controls.apSlots[nId - kFirstSlot] = dynamic_cast<CUIControlButtonBookSpell*>(pControl);
        if (nId >= m_layout.nFirstToggle && nId < m_layout.nFirstToggle + uint32_t(m_layout.nLevels))
            controls.apToggles[nId - m_layout.nFirstToggle] = dynamic_cast<CUIControlButton*>(pControl);
        if (nId == kNameLabel || nId == kLevelLabel)
            (nId == kNameLabel ? controls.pName : controls.pLevel) = dynamic_cast<CUIControlLabel*>(pControl);
    }
    return controls;
}

void CScreenSpellBook::EngineActivated()
{
    // Without its panels the screen shows nothing and leaves the pause as
    // it finds it, also when it is left.
    m_bWasPaused = 1;
    if (!m_manager.IsLoaded())
        return;
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    if (!IsSession() && pWorld != nullptr) {
        m_bWasPaused = pWorld->IsPaused() ? 1 : 0;
        if (m_bWasPaused == 0)
            pWorld->TogglePauseGame(0, 1, 0);
    }
    CResRef font;
    font = "TREVAN";
    m_fontTitle.SetResRef(font);
    font = "STONESML";
    m_fontText.SetResRef(font);
    font = "TOOLFONT";
    m_fontTip.SetResRef(font);
    UpdateMayChange();
    RefreshOnActivate();
    ApplyCursorState(0);
    UpdatePortraits(kPortraitPanel);
    UpdateScreenButtons();
    m_manager.InvalidateRect(nullptr);
}

void CScreenSpellBook::EngineDeactivated()
{
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    if (!IsSession() && pWorld != nullptr && m_bWasPaused == 0 && pWorld->IsPaused())
        pWorld->TogglePauseGame(0, 1, 0);
    ReleaseCapture();
}

void CScreenSpellBook::Render()
{
    screen_common::RenderSidePanelScreen(*this);
    UpdateFlash();
}

// ---- Pointer and keys ----

void CScreenSpellBook::OnMouseMove(int32_t x, int32_t y)
{
    if (!IsFlashing())
        m_manager.OnMouseMove(x, y);
}

void CScreenSpellBook::OnLButtonDblClk(int32_t x, int32_t y)
{
    if (!IsFlashing())
        m_manager.OnLButtonDblClk(x, y);
}

void CScreenSpellBook::OnLButtonDown(int32_t x, int32_t y)
{
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetPressed(true);
    if (!IsFlashing())
        m_manager.OnLButtonDown(x, y);
}

void CScreenSpellBook::OnLButtonUp(int32_t x, int32_t y)
{
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetPressed(false);
    if (!IsFlashing())
        m_manager.OnLButtonUp(x, y);
}

void CScreenSpellBook::OnRButtonDown(int32_t x, int32_t y)
{
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetPressed(true);
    if (!IsFlashing())
        m_manager.OnRButtonDown(x, y);
}

void CScreenSpellBook::OnRButtonUp(int32_t x, int32_t y)
{
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetPressed(false);
    if (!IsFlashing())
        m_manager.OnRButtonUp(x, y);
}

void CScreenSpellBook::OnKeyDown(int32_t nKeys)
{
    if (IsFlashing())
        return;
    const int32_t nCount = nKeys < 0 ? 0 : nKeys > m_keys.kCount ? m_keys.kCount : nKeys;
    for (int32_t i = 0; i < nCount; i++) {
        const uint32_t nKey = m_keys.m_buffer[i];
        if (m_manager.OnKeyDown(int32_t(nKey)))
            continue;
        if (nKey == kKeyPrintScreen) {
            if (g_pVidMode != nullptr)
                g_pVidMode->m_bScreenShot = 1;
        } else if (nKey == kKeyTab) {
            m_manager.ArmToolTip();
        } else if (nKey == kKeyReturn) {
            if (GetTopPopup() != nullptr)
                OnPopupDone();
        } else if (nKey == kKeyEscape) {
            if (GetTopPopup() != nullptr)
                OnPopupCancel();
            else if (g_pOstrelMesoth != nullptr)
                SelectEngine(g_pOstrelMesoth->GetWorldScreen());
        } else if (nKey == kKeyPageUp || nKey == kKeyPageDown) {
            m_manager.ClearToolTip();
            StepSpellLevel(nKey == kKeyPageUp ? 1 : -1);
        } else if (GetTopPopup() == nullptr) {
            BindingKeyDown(nKey);
        }
        if (g_pMesoth != nullptr && g_pMesoth->GetActiveEngine() != this)
            return;
    }
}

void CScreenSpellBook::BindingKeyDown(uint32_t nKey)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const uint32_t bCtrl = m_bCtrlKey != 0 ? 1 : 0;
    int32_t j = 0;
    while (j < CVisGame::kKeyBindings &&
           !(pGame->GetKeymapKey(j) == nKey && (pGame->GetKeymapCtrl(j) != 0 ? 1u : 0u) == bCtrl))
        j++;
    if (j >= kBindFirstGroup)
        return;
    if (j < kBindSideBarLast) {
        SwitchToTab(m_layout.sideBarEntries[j]);
    } else if (j == kBindSideBarLast) {
        CUIPanel* pSide = Panel(kSidePanel);
        CUIControlBase* pButton = pSide != nullptr ? pSide->GetControl(kMultiplayerButton) : nullptr;
        if (pButton != nullptr && pButton->IsActive())
            SwitchToTab(m_layout.sideBarEntries[j]);
    } else if (j == kBindRest) {
        OnRestButtonClick();
    } else if (j >= kBindFirstMember) {
        SelectPortrait(j - kBindFirstMember);
    }
}

// ---- Characters ----

CGameSprite* CScreenSpellBook::GetSelectedSprite() const
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return nullptr;
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(pGame->GetPartyMemberId(m_nPortraitSelection), pObject) != 0 || pObject == nullptr ||
        pObject->GetObjectType() != CGameObject::kTypeSprite)
        return nullptr;
    return static_cast<CGameSprite*>(pObject);
}

bool CScreenSpellBook::IsLocallyControlled() const
{
    CGameSprite* pSprite = GetSelectedSprite();
    return pSprite != nullptr && pSprite->IsLocallyControlled();
}

void CScreenSpellBook::UpdateMayChange()
{
    m_bMayChange = 1;
    m_bLocallyControlledFlag = 0;
    CGameSprite* pSprite = GetSelectedSprite();
    if (pSprite == nullptr)
        return;
    m_bMayChange = 0;
    if (!pSprite->IsControllable(1))
        return;
    if (pSprite->IsLocallyControlled()) {
        m_bMayChange = 1;
        m_bLocallyControlledFlag = 1;
        return;
    }
    if (!IsSession())
        return;
    CVisGame* pGame = Game();
    const bool bLeader = pGame != nullptr && pGame->GetLocalPermissions().m_permissions[6] != 0;
    m_bMayChange = g_pOstrelMesoth->GetNetwork().IsHost() || bLeader ? 1 : 0;
}

void CScreenSpellBook::SelectPortrait(int32_t nSlot)
{
    if (IsFlashing())
        return;
    CVisGame* pGame = Game();
    if (pGame == nullptr || nSlot < 0 || nSlot >= pGame->GetNumCharacters())
        return;
    const int32_t nOld = m_nPortraitSelection;
    m_nPortraitSelection = nSlot;
    UpdateMayChange();
    ApplyCursorState(0);
    UpdateMainPanel();
    OnCharacterSelected();
    if (CUIPanel* pMain = Panel(GetMainPanelId()))
        pMain->InvalidateRect(nullptr);
    if (CUIPanel* pPortraits = Panel(kPortraitPanel)) {
        for (int32_t n : {nOld, nSlot}) {
            if (CUIControlBase* pControl = pPortraits->GetControl(uint32_t(n)))
                pControl->InvalidateRect(nullptr);
        }
    }
}

void CScreenSpellBook::OnRestButtonClick()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    uint32_t nStrref = uint32_t(-1);
    if (!pGame->ArePartyMembersTogether(nStrref, 0)) {
        m_nPopupKind = kPopupMessage;
        m_nPopupText = int32_t(nStrref);
        m_nPopupButtonTexts[0] = kDoneStrref;
        OpenPopup(m_layout.nMessagePanel);
    } else if (OverConfirm()) {
        AskQuestion(kPopupRest, kRestQuestion, kRestYes, kNoStrref);
    } else {
        pGame->RequestRest(255, 1, 0, 1, 0);
        OnRested();
    }
}

void CScreenSpellBook::RedrawPortraitOf(int32_t nObjectId)
{
    CScreenBase::RedrawPortraitOf(nObjectId);
    CVisGame* pGame = Game();
    if (pGame != nullptr && nObjectId == pGame->GetPartyMemberId(m_nPortraitSelection))
        RefreshOnCharacterChange();
}

void CScreenSpellBook::OnLeaveEngine() { CloseAllPopups(); }

// ---- The main panel ----

void CScreenSpellBook::UpdateMainPanel()
{
    CGameSprite* pSprite = GetSelectedSprite();
    if (pSprite == nullptr)
        return;
    PrepareMainPanel(*pSprite);
    CUIPanel* pPanel = Panel(GetMainPanelId());
    if (pPanel == nullptr)
        return;
    const CBookControls& controls = BookControls(*pPanel);
    const CCreatureFileHeader& base = pSprite->GetBaseStats();
    CString strName;
    if (base.m_nameStrref == uint32_t(-1))
        strName = pSprite->GetName();
    else
        strName = BookText(int32_t(base.m_nameStrref));
    SetLabel(controls.pName, strName);
    // The level's text is made once per level shown, not at every rebuild.
    if (g_pOstrelMesoth != nullptr && m_nLevelTextLevel != m_nSpellLevel) {
        CString strLevel;
        strLevel.Format("%d", m_nSpellLevel + 1);
        g_pOstrelMesoth->GetTlkTable().SetToken("LEVEL", strLevel);
        m_strLevelText = BookText(kLevelStrref);
        m_nLevelTextLevel = m_nSpellLevel;
    }
    SetLabel(controls.pLevel, m_strLevelText);

    const bool bCanCast = CanCast(*pSprite);
    const uint16_t nBook = m_layout.nBook;
    const CDerivedStats& stats = pSprite->GetDerivedStats();
    const CMemorizationInfo& limit =
        nBook == 0 ? stats.m_priestMemorization[m_nSpellLevel] : stats.m_wizardMemorization[m_nSpellLevel];
    int32_t nSlots = limit.m_wNumMemorizable;
    if (!bCanCast || pSprite->GetMemorizationInfo(nBook, m_nSpellLevel) == nullptr)
        nSlots = 0;
    const bool bMayChange = m_bMayChange != 0;
    const bool bListKnown = m_layout.bKnownWithoutSlots || nSlots >= 1;
    for (int32_t n = 0; n < m_layout.nKnownControls; n++) {
        CUIControlButtonBookSpell* pButton = controls.apKnown[n];
        if (pButton == nullptr)
            continue;
        pButton->SetFrame(false);
        const CKnownSpell* pKnown = nBook == 0 ? pSprite->GetKnownSpellPriest(m_nSpellLevel, n)
                                               : pSprite->GetKnownSpellMage(m_nSpellLevel, n);
        pButton->SetSpell(pKnown != nullptr && bMayChange && bListKnown ? KnownName(pKnown) : CResRef());
    }
    const bool bShown = bMayChange && pSprite->IsLocallyControlled();
    for (int32_t n = 0; n < kSlots; n++) {
        CUIControlButtonBookSpell* pButton = controls.apSlots[n];
        if (pButton == nullptr)
            continue;
        pButton->SetFrame(n < nSlots && bShown);
        const CMemorizedSpell* pCopy = nBook == 0 ? pSprite->GetMemorizedSpellPriest(m_nSpellLevel, n)
                                                  : pSprite->GetMemorizedSpellMage(m_nSpellLevel, n);
        if (pCopy != nullptr && bShown) {
            pButton->SetSpell(MemorizedName(pCopy));
            pButton->SetReady((pCopy->m_wFlags & CGameSprite::kCastable) != 0);
        } else {
            pButton->SetSpell(CResRef());
        }
    }
    const bool bUsable = bCanCast && base.m_hitPoints >= 1 && bMayChange;
    for (int32_t n = 0; n < m_layout.nLevels; n++) {
        if (CUIControlButton* pToggle = controls.apToggles[n])
            pToggle->SetEnabled(bUsable);
    }
    // Under a popup the panel stays disabled: only the top popup takes input.
    pPanel->SetEnabled(bUsable && m_lPopups.IsEmpty());
}

void CScreenSpellBook::SetSpellLevel(int32_t nLevel)
{
    if (nLevel < 0 || nLevel >= m_layout.nLevels)
        return;
    m_nSpellLevel = nLevel;
    CUIPanel* pPanel = Panel(GetMainPanelId());
    if (pPanel != nullptr) {
        pPanel->InvalidateRect(nullptr);
        for (int32_t n = 0; n < m_layout.nLevels; n++) {
            if (auto* pToggle = dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(LevelToggle(n))))
                pToggle->SetSelected(n == nLevel);
        }
    }
    UpdateMainPanel();
    if (pPanel != nullptr)
        pPanel->InvalidateRect(nullptr);
}

void CScreenSpellBook::StepSpellLevel(int32_t nDelta)
{
    if (GetTopPopup() != nullptr)
        return;
    const int32_t nLevel = m_nSpellLevel + nDelta;
    if (nLevel < 0 || nLevel >= m_layout.nLevels)
        return;
    SetSpellLevel(nLevel);
    PlayGUISound(m_layout.pszLevelSound);
}

// ---- Memorising ----

void CScreenSpellBook::OnSlotClick(uint32_t nControlId)
{
    if (nControlId >= kFirstKnown) {
        MemorizeKnownSpell(nControlId);
        return;
    }
    CGameSprite* pSprite = GetSelectedSprite();
    if (pSprite != nullptr && nControlId >= kFirstSlot && nControlId < kFirstSlot + uint32_t(kSlots))
        UnmemorizeSlot(*pSprite, int32_t(nControlId - kFirstSlot));
}

void CScreenSpellBook::MemorizeKnownSpell(uint32_t nControlId)
{
    CGameSprite* pSprite = GetSelectedSprite();
    if (pSprite == nullptr || !pSprite->IsLocallyControlled() || !IsBookChangeable() || nControlId < kFirstKnown)
        return;
    const int n = int(nControlId - kFirstKnown);
    const uint16_t nBook = m_layout.nBook;
    if ((nBook == 0 ? pSprite->GetKnownSpellPriest(m_nSpellLevel, n) : pSprite->GetKnownSpellMage(m_nSpellLevel, n)) ==
        nullptr)
        return;
    int nIndex = -1;
    const bool bDone = nBook == 0 ? pSprite->MemorizeSpellPriest(m_nSpellLevel, n, nIndex)
                                  : pSprite->MemorizeSpellMage(m_nSpellLevel, n, nIndex);
    if (!bDone)
        return;
    CUIPanel* pPanel = Panel(GetMainPanelId());
    CUIControlBase* pSource = pPanel != nullptr ? pPanel->GetControl(nControlId) : nullptr;
    StartMemorizeFlash(pSource, SlotControl(nIndex));
    if (pSource != nullptr)
        pSource->InvalidateRect(nullptr);
    PlayGUISound("GAM_24");
}

void CScreenSpellBook::UnmemorizeSlot(CGameSprite& sprite, int32_t nSlot)
{
    if (!sprite.IsLocallyControlled() || !IsBookChangeable())
        return;
    m_nPendingSlot = nSlot;
    const CMemorizedSpell* pCopy = m_layout.nBook == 0 ? sprite.GetMemorizedSpellPriest(m_nSpellLevel, nSlot)
                                                       : sprite.GetMemorizedSpellMage(m_nSpellLevel, nSlot);
    if (pCopy != nullptr && (pCopy->m_wFlags & CGameSprite::kCastable) != 0 && OverConfirm()) {
        AskQuestion(kPopupUnmemorize, kUnmemorizeQuestion, kUnmemorizeYes, kNoStrref);
        return;
    }
    UnmemorizeNow(sprite, nSlot);
    OnUnmemorizedAtOnce();
}

void CScreenSpellBook::UnmemorizeNow(CGameSprite& sprite, int32_t nSlot)
{
    const uint16_t nBook = m_layout.nBook;
    const CMemorizedSpell* pCopy =
        nBook == 0 ? sprite.GetMemorizedSpellPriest(m_nSpellLevel, nSlot) : sprite.GetMemorizedSpellMage(m_nSpellLevel, nSlot);
    if (pCopy != nullptr && (pCopy->m_wFlags & CGameSprite::kCastable) != 0) {
        sprite.AdjustQuickButtonCount(CAbilityId::OfSpell(MemorizedName(pCopy)), -1, false, false);
        sprite.RestoreButtonBar(255);
    }
    const bool bDone = nBook == 0 ? sprite.UnmemorizeSpellPriest(m_nSpellLevel, nSlot)
                                  : sprite.UnmemorizeSpellMage(m_nSpellLevel, nSlot);
    if (!bDone)
        return;
    CUIControlBase* pSlot = SlotControl(nSlot);
    StartUnmemorizeFlash(pSlot);
    if (pSlot != nullptr)
        pSlot->InvalidateRect(nullptr);
    PlayGUISound("GAM_44");
}

CUIControlBase* CScreenSpellBook::SlotControl(int32_t nSlot) const
{
    CUIPanel* pPanel = Panel(GetMainPanelId());
    if (pPanel == nullptr || nSlot < 0 || nSlot >= kSlots)
        return nullptr;
    return pPanel->GetControl(kFirstSlot + uint32_t(nSlot));
}

// ---- The flash ----

void CScreenSpellBook::StartMemorizeFlash(CUIControlBase* pSource, CUIControlBase* pDestination)
{
    m_bMemorizeFlash = 1;
    m_pFlashSource = m_pFlashTarget = pSource;
    m_pFlashDestination = pDestination;
    m_bFlashRunning = 1;
    m_vcFlash.FrameSet(0);
}

void CScreenSpellBook::StartUnmemorizeFlash(CUIControlBase* pSlot)
{
    m_bUnmemorizeFlash = 1;
    m_pFlashTarget = m_pFlashDestination = pSlot;
    m_bFlashRunning = 1;
    m_vcFlash.FrameSet(0);
}

void CScreenSpellBook::UpdateFlash()
{
    if (m_bFlashRunning == 0)
        return;
    if (m_vcFlash.GetCurrentFrameId() + 1 < int32_t(m_vcFlash.GetCurrentSequenceLength()))
        m_vcFlash.FrameAdvance();
    else
        m_bFlashRunning = 0;
    if (m_pFlashTarget != nullptr)
        m_pFlashTarget->InvalidateRect(nullptr);
    if (m_bFlashRunning != 0)
        return;
    if (m_bUnmemorizeFlash != 0) {
        m_bUnmemorizeFlash = 0;
        UpdateMainPanel();
        if (CUIPanel* pMain = Panel(GetMainPanelId()))
            pMain->InvalidateRect(nullptr);
    } else if (m_bMemorizeFlash != 0 && m_pFlashTarget == m_pFlashSource) {
        UpdateMainPanel();
        m_pFlashTarget = m_pFlashDestination;
        m_bFlashRunning = 1;
        m_vcFlash.FrameSet(0);
        if (m_pFlashTarget != nullptr)
            m_pFlashTarget->InvalidateRect(nullptr);
    } else if (m_bMemorizeFlash != 0) {
        m_bMemorizeFlash = 0;
    }
}

void CScreenSpellBook::DrawFlashIfTarget(CUIControlBase* pControl)
{
    if (m_bFlashRunning == 0 || pControl == nullptr || pControl != m_pFlashTarget)
        return;
    CSize size;
    CPoint ptCentre;
    if (!m_vcFlash.GetFrameSize(0xFFFF, -1, size) || !m_vcFlash.GetFrameCenterPoint(0xFFFF, -1, ptCentre))
        return;
    const CRect rControl = pControl->GetScreenRect();
    CPoint pt(rControl.left, rControl.top);
    if (rControl.Width() > size.cx)
        pt.x += (rControl.Width() - size.cx) / 2;
    if (rControl.Height() > size.cy)
        pt.y += (rControl.Height() - size.cy) / 2;
    CRect rDraw(pt.x, pt.y, pt.x + size.cx, pt.y + size.cy);
    if (!rDraw.IntersectWith(pControl->GetClipRect()) || (g_pVidMode != nullptr && g_pVidMode->SetDrawRect(rDraw) == 0))
        return;
    m_vcFlash.Render(pt.x + ptCentre.x, pt.y + ptCentre.y, rDraw, nullptr, 0, CUIControlButton::kDrawPlain, -1);
}

// ---- Popups ----

CUIPanel* CScreenSpellBook::GetTopPopup() const
{
    return m_lPopups.IsEmpty() ? nullptr : const_cast<CTypedPtrList<CUIPanel*>&>(m_lPopups).GetTail();
}

uint32_t CScreenSpellBook::GetPopup() const
{
    CUIPanel* pTop = GetTopPopup();
    return pTop != nullptr ? pTop->GetId() : kNoPopup;
}

void CScreenSpellBook::SetMainPanelsEnabled(bool bEnabled)
{
    for (uint32_t nId : {GetMainPanelId(), kSidePanel, kPortraitPanel}) {
        if (CUIPanel* pPanel = Panel(nId))
            pPanel->SetEnabled(bEnabled);
    }
}

void CScreenSpellBook::OpenPopup(uint32_t nPanel)
{
    CUIPanel* pPanel = Panel(nPanel);
    if (pPanel == nullptr) {
        SDL_Log("Spells: %s has no panel %u", m_layout.pszPanelFile, nPanel);
        return;
    }
    ReleaseCapture();
    if (m_lPopups.IsEmpty()) {
        SetMainPanelsEnabled(false);
        UpdatePortraits(kPortraitPanel);
        UpdateScreenButtons();
    } else {
        GetTopPopup()->SetEnabled(false);
    }
    m_lPopups.AddTail(pPanel);
    FillPopup(nPanel);
    pPanel->SetActive(true);
    pPanel->SetInactiveRender(true);
    pPanel->InvalidateRect(nullptr);
    PlayGUISound("GAM_03");
    pPanel->SetEnabled(true);
    RefreshPopup(nPanel);
    m_manager.ClearToolTip();
}

void CScreenSpellBook::ClosePopup()
{
    ReleaseCapture();
    if (m_lPopups.IsEmpty())
        return;
    CUIPanel* pOld = m_lPopups.RemoveTail();
    pOld->SetActive(false);
    pOld->SetInactiveRender(false);
    if (CUIPanel* pMain = Panel(GetMainPanelId()))
        pMain->InvalidateRect(nullptr);
    if (CUIPanel* pTop = GetTopPopup()) {
        pTop->SetActive(true);
        pTop->SetInactiveRender(true);
        pTop->InvalidateRect(nullptr);
        PlayGUISound("GAM_03");
        pTop->SetEnabled(true);
        RefreshPopup(pTop->GetId());
        return;
    }
    SetMainPanelsEnabled(true);
    PlayGUISound("GAM_04");
    UpdatePortraits(kPortraitPanel);
    UpdateScreenButtons();
    UpdateMainPanel();
}

void CScreenSpellBook::CloseAllPopups()
{
    while (!m_lPopups.IsEmpty())
        OnPopupCancel();
}

void CScreenSpellBook::FillPopup(uint32_t nPanel)
{
    CUIPanel* pPanel = Panel(nPanel);
    if (pPanel == nullptr)
        return;
    if (nPanel == kDescriptionPanel)
        ShowSpellInfo(*pPanel);
    else if (nPanel == m_layout.nMessagePanel || nPanel == m_layout.nQuestionPanel)
        FillMessagePopup(*pPanel);
}

void CScreenSpellBook::RefreshPopup(uint32_t nPanel)
{
    CUIPanel* pPanel = Panel(nPanel);
    if (pPanel == nullptr || nPanel != kDescriptionPanel)
        return;
    SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(4)));
    if (auto* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(5)))
        pDone->SetEnabled(true);
}

void CScreenSpellBook::ShowSpellInfo(CUIPanel& panel)
{
    CSpellLink spell(m_infoSpell);
    SetLabel(&panel, 0x10000000, BookText(int32_t(spell.GetGenericName())));
    if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(panel.GetControl(3))) {
        pText->RemoveAll();
        TextDisplayAppend(pText, BookText(int32_t(spell.GetDescription())), -1, false);
    }
    if (auto* pIcon = dynamic_cast<CUIControlButtonStoreP14C2*>(panel.GetControl(2)))
        pIcon->SetSpell(m_infoSpell);
}

void CScreenSpellBook::FillMessagePopup(CUIPanel& panel)
{
    m_nPopupButtonCount = panel.GetId() == m_layout.nMessagePanel ? 1 : 2;
    CTlkString text;
    if (g_pOstrelMesoth != nullptr && m_nPopupText >= 0)
        g_pOstrelMesoth->GetTlkTable().Fetch(uint32_t(m_nPopupText), text);
    if (!text.m_sound.m_resRef.IsEmpty()) {
        CSound sound(text.m_sound.m_resRef, 0, 0, false, 0x7FFFFFFF);
        sound.SetChannel(0, nullptr);
        sound.SetLooping(1);
        sound.SetFireAndForget(1);
        sound.Play(false);
    }
    if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(panel.GetControl(3))) {
        pText->RemoveAll();
        TextDisplayAppend(pText, text.m_szText, -1, false);
    }
    for (int32_t n = 0; n < m_nPopupButtonCount; n++) {
        if (auto* pButton = dynamic_cast<CUIControlButton*>(panel.GetControl(uint32_t(n))))
            pButton->SetText(BookText(m_nPopupButtonTexts[n]));
    }
}

void CScreenSpellBook::AskQuestion(int32_t nKind, int32_t nText, int32_t nYes, int32_t nNo)
{
    m_nPopupKind = nKind;
    m_nPopupText = nText;
    m_nPopupButtonTexts[0] = nYes;
    m_nPopupButtonTexts[1] = nNo;
    OpenPopup(m_layout.nQuestionPanel);
}

void CScreenSpellBook::OnPopupButton(int32_t nIndex)
{
    CGameSprite* pSprite = GetSelectedSprite();
    if (pSprite == nullptr || nIndex < 0 || nIndex > 1 || (nIndex == 1 && m_nPopupKind == kPopupMessage))
        return;
    ClosePopup();
    if (nIndex == 1)
        return;
    if (m_nPopupKind == kPopupRest) {
        if (CVisGame* pGame = Game())
            pGame->RequestRest(255, 1, 0, 1, 0);
        UpdateMainPanel();
    } else if (m_nPopupKind == kPopupUnmemorize) {
        UnmemorizeNow(*pSprite, m_nPendingSlot);
        UpdateMainPanel();
    } else if (m_nPopupKind != kPopupMessage) {
        OnQuestionAnswered(m_nPopupKind);
    }
}

void CScreenSpellBook::DescribeSpell(const CResRef& spell, uint32_t nControlId)
{
    (void)nControlId;
    if (spell.IsEmpty())
        return;
    SetInfoSpell(spell);
    OpenPopup(kDescriptionPanel);
}

// The record screen's lifecycle, keys, per-tick update and the choice of
// the shown character.

#include "screens/record/ScreenRecord.h"

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/ClassParts.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/record/RecordControls.h"
#include "screens/record/RecordChoiceControls.h"
#include "screens/record/RecordLevelUpControls.h"
#include "screens/world/ScreenWorld.h"
#include "ui/GameCursor.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace record_keys {

constexpr uint32_t kEscape = 27, kReturn = 13, kTab = 9, kPrintScreen = 0x40000046, kDown = 0x40000051,
                   kUp = 0x40000052;
constexpr uint32_t kFirstPopup = 3, kLastPopup = 24;
constexpr int32_t kRestBinding = 31, kFirstMemberBinding = 175, kLastMemberBinding = 180;
constexpr uint32_t kCustomPortraitWheel = 4;

}  // namespace record_keys

bool CScreenRecord::InSession() { return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen(); }

CScreenRecord::CScreenRecord() { m_pLevelUpText = new CStringList; }

CScreenRecord::~CScreenRecord()
{
    DropLevelUpCopies();
    delete m_pLevelUpText;
    while (!m_lCandidateSpells.IsEmpty())
        delete m_lCandidateSpells.RemoveTail();
    delete m_pScriptList;
}

CGameSprite* CScreenRecord::ShownCreature() const
{
    if (m_bFromCharGen) {
        CScreenCharGen* pCharGen = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCharGenScreen() : nullptr;
        return pCharGen != nullptr ? class_parts::FindCreature(pCharGen->GetCreatureId()) : nullptr;
    }
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return nullptr;
    return class_parts::FindCreature(pGame->GetPartyMemberId(const_cast<CScreenRecord*>(this)->GetPortraitSelection()));
}

// ---- Lifecycle ----

void CScreenRecord::EngineActivated()
{
    CResRef font;
    font = "TREVAN";
    m_fontTitle.SetResRef(font);
    font = "STONESML";
    m_fontText.SetResRef(font);
    font = "TOOLFONT";
    m_fontTool.SetResRef(font);
    if (!GetManager()->IsLoaded())
        return;
    if (m_bFromCharGen) {
        CScreenCharGen* pCharGen = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCharGenScreen() : nullptr;
        if (pCharGen != nullptr)
            m_nPortraitSelection = pCharGen->GetCreatureId();
        if (CGameSprite* pCreature = ShownCreature()) {
            if (m_lPopupPanels.IsEmpty())
                ShowPopup(kLevelUpPanel, pCreature);
            else
                UpdatePopupPanel(kLevelUpPanel, pCreature);
        }
        return;
    }
    UpdateCharacterAccess();
    if (m_lPopupPanels.IsEmpty())
        UpdateMainPanel(false);
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    if (!InSession() && pWorld != nullptr) {
        m_bPausedAtEntry = pWorld->IsPaused() ? 1 : 0;
        if (m_bPausedAtEntry == 0)
            pWorld->TogglePauseGame(0, 1, 0);
    }
    ApplyCursorState(0);
    UpdatePortraits(kPortraitPanel);
    UpdateScreenButtons();
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetCursor(0, false, -1);
    GetManager()->InvalidateRect(nullptr);
}

void CScreenRecord::EngineDeactivated()
{
    ReleaseCapture();
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    if (!InSession() && m_bPausedAtEntry == 0 && pWorld != nullptr && !m_bFromCharGen)
        pWorld->TogglePauseGame(0, 1, 0);
}

void CScreenRecord::EngineGameInit()
{
    RegisterRecordControlClasses();
    RegisterRecordLevelUpControlClasses();
    RegisterRecordChoiceControlClasses();
    CResRef name;
    name = "GUIREC";
    GetManager()->LoadScreen(this, name);
    SetPortraitSelection(0);
    SetWheelTarget(nullptr);
    delete m_pScriptList;
    m_pScriptList = nullptr;
    m_nScriptChoice = -1;
    m_pExportNames = nullptr;
    m_pCustomPortraitList = nullptr;
    m_pSoundSetList = nullptr;
    DropLevelUpCopies();
    m_nSavedCompanionValue = 0;
    m_nSchoolPicks = 0;
    m_lPopupPanels.RemoveAll();
    if (!GetManager()->IsLoaded())
        return;
    for (uint32_t n = record_keys::kFirstPopup; n <= record_keys::kLastPopup; n++) {
        if (CUIPanel* pPanel = Panel(n))
            pPanel->SetActive(false);
    }
    if (CUIPanel* pMain = Panel(kMainPanel)) {
        const uint32_t tips[][2] = {{kArmorClassLabel, 17183}, {kHitPointsLabel, 17184}, {kMaxHitPointsLabel, 17378}};
        for (const auto& tip : tips) {
            if (CUIControlBase* pControl = pMain->GetControl(tip[0]))
                pControl->SetToolTipStrref(int32_t(tip[1]));
        }
    }
    // Each scroll bar's hit area reaches back to the control beside it.
    const uint32_t bars[][3] = {{3, 108, 112}, {3, 109, 120}, {7, 26, 5}, {15, 78, 66}, {16, 1, 2}};
    for (const auto& bar : bars) {
        if (CUIPanel* pPanel = Panel(bar[0]))
            pPanel->ExtendScrollBarArea(bar[1], bar[2]);
    }
}

void CScreenRecord::EngineGameUninit()
{
    DropLevelUpCopies();
    while (!m_lCandidateSpells.IsEmpty())
        delete m_lCandidateSpells.RemoveTail();
    m_lPopupPanels.RemoveAll();
    GetManager()->UnloadPanels();
}

// ---- Per tick ----

void CScreenRecord::TimerSynchronousUpdate()
{
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    if (!m_bFromCharGen && pWorld != nullptr)
        pWorld->TimerUpdateWorld(false);
    ApplyCursorState(0);
    GetManager()->TimerUpdate();
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->UpdatePointer();
}

// ---- Keys ----

void CScreenRecord::OnKeyDown(int32_t nKeys)
{
    using namespace record_keys;
    for (int32_t i = 0; i < nKeys && i < m_keys.kCount; i++) {
        const uint32_t nKey = m_pPressedKeys[i];
        if (GetManager()->OnKeyDown(int32_t(nKey)))
            continue;
        CUIPanel* pTop = GetTopPopup();
        if (nKey == kEscape) {
            if (pTop == nullptr) {
                if (g_pOstrelMesoth != nullptr)
                    SelectEngine(g_pOstrelMesoth->GetWorldScreen());
            } else {
                OnCancelButtonClick();
            }
            continue;
        }
        if (nKey == kReturn && pTop != nullptr && pTop->GetId() != kBiographyEditPanel) {
            OnDoneButtonClick();
            continue;
        }
        if (nKey == kTab) {
            GetManager()->ArmToolTip();
        } else if (nKey == kPrintScreen) {
            if (CVidMode* pVidMode = g_pMesoth != nullptr ? g_pMesoth->GetVideoMode() : nullptr)
                pVidMode->RequestScreenShot();
        } else if (nKey == kDown || nKey == kUp) {
            if (pTop == nullptr || pTop->GetId() != kCustomPortraitPanel)
                continue;
            // The wheel on the first list moves the first choice; the
            // choosing operation keeps the upper bound.
            CUIPanel* pPanel = Panel(kCustomPortraitPanel);
            const bool bFirst = pPanel != nullptr && GetWheelTarget() != nullptr &&
                                static_cast<CUIControlBase*>(GetWheelTarget()) == pPanel->GetControl(kCustomPortraitWheel);
            int32_t& nChoice = m_customPortraitChoices[bFirst ? 0 : 1];
            nChoice = nKey == kDown ? nChoice + 1 : (nChoice > 0 ? nChoice - 1 : 0);
        } else if (pTop == nullptr) {
            ActOnKeyBinding(nKey);
        }
    }
}

// The first binding of the key whose Ctrl flag is the Ctrl state now.
void CScreenRecord::ActOnKeyBinding(uint32_t nKey)
{
    using namespace record_keys;
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    for (int32_t n = 0; n < CVisGame::kKeyBindings; n++) {
        if (pGame->GetKeymapKey(n) != nKey || (pGame->GetKeymapCtrl(n) != 0) != m_bCtrlKey)
            continue;
        // The side-panel tab of each screen binding 0-8.
        constexpr int32_t kTabs[] = {3, 0, 0, 2, 1, 5, 6, 7, 8};
        if (n < 8) {
            SwitchToTab(kTabs[n]);
        } else if (n == 8) {
            CUIPanel* pSide = Panel(kSidePanel);
            CUIControlBase* pButton = pSide != nullptr ? pSide->GetControl(kMultiplayerButton) : nullptr;
            if (pButton != nullptr && pButton->IsActive())
                SwitchToTab(kTabs[8]);
        } else if (n == kRestBinding) {
            OnRestButtonClick();
        } else if (n >= kFirstMemberBinding && n <= kLastMemberBinding) {
            SelectCharacter(n - kFirstMemberBinding);
        }
        return;
    }
}

// ---- The shown character ----

void CScreenRecord::SelectCharacter(int32_t nIndex)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || nIndex < 0 || nIndex >= pGame->GetNumCharacters())
        return;
    const int32_t nOld = m_nPortraitSelection;
    m_nPortraitSelection = nIndex;
    const int32_t nMemberId = pGame->GetPartyMemberId(nIndex);
    if (InSession()) {
        for (int32_t nSlot = 0; nSlot < kMaxPortraits; nSlot++) {
            if (pGame->GetCharacterId(nSlot) == nMemberId)
                g_pOstrelMesoth->GetMultiplayerMessages().RequestCharacterData(false, nSlot, false);
        }
    }
    UpdateCharacterAccess();
    ApplyCursorState(0);
    UpdateMainPanel(true);
    if (CUIPanel* pPortraits = Panel(kPortraitPanel)) {
        for (int32_t n : {nOld, nIndex}) {
            if (CUIControlBase* pPortrait = n >= 0 ? pPortraits->GetControl(uint32_t(n)) : nullptr)
                pPortrait->InvalidateRect(nullptr);
        }
    }
    GetManager()->InvalidateRect(nullptr);
    CGameSprite* pCreature = class_parts::FindCreature(nMemberId);
    if (pCreature != nullptr && pCreature->HasPendingWizardPicks())
        ShowMessage(kMessageSpellPicks, 31973, 13912, 13913);
}

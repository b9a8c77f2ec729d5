// Character generation's lifecycle: construction, the start of a new
// character, the step counter, the two initialisations, activation, the
// tick, drawing, the pointer and the keys.

#include "screens/chargen/ScreenCharGen.h"

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "creature/CreatureResource.h"
#include "creature/GameSprite.h"
#include "game/ClassParts.h"
#include "game/GameOptions.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "screens/chargen/CharGenControls.h"
#include "screens/common/ScreenKeyCodes.h"
#include "sound/SoundMixer.h"
#include "ui/GameCursor.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace chargen_screen {

constexpr uint32_t kKeyEight = '8', kKeyPad5 = 0x4000005D;
constexpr int32_t kStatusIn = 1;
constexpr int32_t kSongPlain = 33, kSongExpansion = 81;
constexpr uint32_t kAcceptText = 11962, kExportText = 13956;
// The panels kept hidden until a step opens them; 25 stays as loaded.
constexpr uint32_t kHiddenPanels[] = {1, 2, 4, 3, 5, 6, 7, 16, 17, 8, 9, 10, 12, 11, 13, 14, 15, 18, 19, 20, 21, 22, 23, 24};

CMultiplayerSettings* Settings()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr ? &pGame->GetMultiplayerSettings() : nullptr;
}

// Each scroll bar's hit area reaches back over the rows it scrolls.
void ExtendBar(CUIPanel* pPanel, uint32_t nBar, uint32_t nRows)
{
    if (pPanel != nullptr)
        pPanel->ExtendScrollBarArea(nBar, nRows);
}

}  // namespace chargen_screen

CScreenCharGen::CScreenCharGen() = default;

CScreenCharGen::~CScreenCharGen()
{
    while (!m_lSpellChoices.IsEmpty())
        delete m_lSpellChoices.RemoveTail();
    delete m_pFileList;
    delete m_pPortraitNames;
    delete m_pPathList;
    delete m_pSoundSets;
    FreeSnapshot();
}

CGameSprite* CScreenCharGen::Creature() const { return class_parts::FindCreature(m_nCharacterId); }

void CScreenCharGen::FreeList(CStringList*& pList)
{
    delete pList;
    pList = nullptr;
}

void CScreenCharGen::SetFileList(CStringList* pList)
{
    if (pList != m_pFileList)
        delete m_pFileList;
    m_pFileList = pList;
}

// ---- The creature and the steps ----

bool CScreenCharGen::StartCharGen(int32_t nSlot, int32_t nMode)
{
    m_nStarts++;
    m_nCharacterSlot = nSlot;
    m_nMode = nMode;
    m_nLowestStep = 0;
    m_nCurrentStep = 0;
    m_bStartFailed = 0;
    CGameSprite* pCreature = BuildCreatureFromResource("CHARBASE");
    if (pCreature == nullptr) {
        // Without a creature no step can be taken: the caller's screen
        // takes over again on the next tick.
        SDL_Log("character generation: no creature from \"CHARBASE\"; back to the screen that started it");
        m_nCharacterId = -1;
        m_bStartFailed = 1;
        return false;
    }
    m_nCharacterId = pCreature->GetId();
    ResetCreatureRecord(*pCreature);
    SetControlTextStrref(kMainPanel, kAcceptButton,
                         int32_t(nMode == 4 ? chargen_screen::kExportText : chargen_screen::kAcceptText));
    return true;
}

void CScreenCharGen::AdvanceStep()
{
    if (m_nCurrentStep < kLastStep)
        m_nCurrentStep++;
}

void CScreenCharGen::StepBack()
{
    if (m_nCurrentStep > m_nLowestStep)
        m_nCurrentStep--;
}

void CScreenCharGen::EnableMainPanel(bool bEnable)
{
    CUIPanel* pMain = Panel(kMainPanel);
    const auto enable = [pMain](uint32_t nId, bool b) {
        if (auto* pButton = pMain != nullptr ? dynamic_cast<CUIControlButton*>(pMain->GetControl(nId)) : nullptr)
            pButton->SetEnabled(b);
    };
    if (bEnable) {
        PlayGUISound("GAM_04");
        enable(kCancelButton, true);
        enable(kImportButton, true);
    } else {
        enable(kCancelButton, false);
        enable(kImportButton, false);
        enable(kBiographyButton, false);
    }
    if (pMain != nullptr)
        pMain->SetEnabled(bEnable);
}

void CScreenCharGen::FreeSnapshot()
{
    ::operator delete(m_pSavedBaseStats);
    ::operator delete(m_pSavedDerivedStats);
    m_pSavedBaseStats = nullptr;
    m_pSavedDerivedStats = nullptr;
    m_nSavedExtra = 0;
}

void CScreenCharGen::DeleteCharacter()
{
    if (CGameSprite* pCreature = Creature()) {
        // The table frees the slot; the object is the screen's to destroy.
        CObjectTable::Delete(m_nCharacterId);
        delete pCreature;
    }
    m_nCharacterId = -1;
}

void CScreenCharGen::EndCharGen()
{
    FreeSnapshot();
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (m_nMode == 4) {
        if (pGame != nullptr)
            pGame->DestroyGame(0, 0);
    } else if (CMultiplayerSettings* pSettings = chargen_screen::Settings()) {
        if (pSettings->GetCharacterStatus(m_nCharacterSlot) != chargen_screen::kStatusIn)
            pSettings->SetCharacterStatus(m_nCharacterSlot, CMultiplayerSettings::kActionJoin);
    }
    m_nCharacterSlot = -1;
    m_nMode = 0;
}

void CScreenCharGen::AbandonCharacter()
{
    FreeSnapshot();
    DeleteCharacter();
    if (m_nMode != 4) {
        CMultiplayerSettings* pSettings = chargen_screen::Settings();
        if (pSettings != nullptr && pSettings->GetCharacterStatus(m_nCharacterSlot) != chargen_screen::kStatusIn)
            pSettings->SetCharacterStatus(m_nCharacterSlot, CMultiplayerSettings::kActionEmpty);
    }
    m_nCharacterSlot = -1;
    m_nMode = 0;
}

// ---- Lifecycle ----

void CScreenCharGen::EngineInitialized()
{
    RegisterCharGenControlClasses();
    CResRef name;
    name = "GUICG";
    GetManager()->LoadScreen(this, name);
    SetWheelTarget(nullptr);
    if (!GetManager()->IsLoaded())
        return;
    for (uint32_t nPanel : chargen_screen::kHiddenPanels) {
        if (CUIPanel* pPanel = Panel(nPanel))
            pPanel->SetActive(false);
    }
    chargen_screen::ExtendBar(Panel(kThiefSkillPanel), 32, 21);
    chargen_screen::ExtendBar(Panel(kProficiencyPanel), 78, 69);
    chargen_screen::ExtendBar(Panel(kHatedRacePanel), 1, 6);
}

void CScreenCharGen::EngineGameInit()
{
    m_nSchoolPicks = 0;
    m_nSchoolMemorized = 0;
    m_nImportedMaxHP = 0;
    m_nDualOldClass = 0;
    m_nDualKit = kNoKit;
    m_bDualOldClassActive = 0;
    if (!GetManager()->IsLoaded())
        return;
    chargen_screen::ExtendBar(Panel(kProficiencyPanel), 78, 69);
    chargen_screen::ExtendBar(Panel(kStartPanel), 23, 14);
}

void CScreenCharGen::EngineGameUninit()
{
    while (!m_lSpellChoices.IsEmpty())
        delete m_lSpellChoices.RemoveTail();
}

void CScreenCharGen::EngineActivated()
{
    CGameSprite* pCreature = Creature();
    CResRef font;
    font = "TREVAN";
    m_fontHeading.SetResRef(font);
    font = "STONESML";
    m_fontStoneSmall.SetResRef(font);
    font = "TOOLFONT";
    m_fontTool.SetResRef(font);
    if (pCreature != nullptr)
        UpdateMainPanel(pCreature);
    ApplyCursorState(0);
    if (GetManager()->IsLoaded())
        GetManager()->InvalidateRect(nullptr);
    if (g_pSoundMixer != nullptr && g_pSoundMixer->GetCurrentSong() < 0) {
        CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
        const bool bExpansion = pGame != nullptr && pGame->IsExpansionCampaign() != 0;
        g_pSoundMixer->StartSong(bExpansion ? chargen_screen::kSongExpansion : chargen_screen::kSongPlain, 1, true);
    }
    if (m_nCurrentStep >= 1 || !GetManager()->IsLoaded())
        return;
    if (m_nMode == 4) {
        while (!m_lPopups.IsEmpty())
            PopPopup(m_nCharacterId);
        ShowPopupPanelOverMain(kStartPanel, false);
        EnableMainPanel(true);
    } else if (GetTopPanelId() != kStartPanel) {
        PushPopup(kStartPanel, m_nCharacterId);
    }
}

// ---- Per tick and drawing ----

void CScreenCharGen::TimerSynchronousUpdate()
{
    if (g_pOstrelMesoth == nullptr)
        return;
    COstrelMesoth& app = *g_pOstrelMesoth;
    if (m_bStartFailed != 0) {
        m_bStartFailed = 0;
        if (app.GetActiveEngine() == this) {
            LeaveScreen();
            return;
        }
    }
    if (app.GetNetwork().IsSessionOpen() && app.GetNetwork().MakeAllPlayersVisible() && app.GetNetwork().IsHost())
        app.GetMultiplayerMessages().SendSettings(CString());
    ApplyCursorState(0);
    GetManager()->TimerUpdate();
    if (app.GetCursor() != nullptr)
        app.GetCursor()->UpdatePointer();
}

void CScreenCharGen::Render()
{
    CScreenBase::Render();
    if (g_pVidMode != nullptr)
        g_pVidMode->Flip(true);
}

// ---- The pointer and the keys ----

void CScreenCharGen::OnMouseMove(int32_t x, int32_t y)
{
    m_bHelpHovered = 0;
    CScreenBase::OnMouseMove(x, y);
    if (GetTopPanelId() != kLearnSpellPanel || m_bHelpHovered != 0 || m_nDefaultHelp == m_nShownHelp)
        return;
    SetControlTextStrref(kLearnSpellPanel, kSpellHelpText, int32_t(m_nDefaultHelp));
    m_nShownHelp = m_nDefaultHelp;
}

void CScreenCharGen::OnKeyDown(int32_t nKeys)
{
    using namespace screen_keys;
    for (int32_t i = 0; i < nKeys && i < m_keys.kCount; i++) {
        const uint32_t nKey = m_pPressedKeys[i];
        if (GetManager()->OnKeyDown(int32_t(nKey)))
            continue;
        CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
        const bool bDebug = pGame != nullptr && pGame->GetOptions().m_bDebugMode != 0 && m_bCtrlDown != 0;
        CUIPanel* pTop = GetTopPopup();
        if (nKey == kKeyEscape) {
            if (pTop != nullptr)
                OnCancelButtonClick();
        } else if (nKey == kKeyReturn) {
            if (pTop != nullptr && pTop->GetId() != kBiographyPanel)
                OnDoneButtonClick();
        } else if (nKey == chargen_screen::kKeyEight) {
            CGameSprite* pCreature = Creature();
            if (!bDebug || pCreature == nullptr || pTop == nullptr || pTop->GetId() != kAbilityPanel)
                continue;
            CCreatureFileHeader& base = pCreature->GetBaseStats();
            base.m_STR = base.m_DEX = base.m_CON = base.m_INT = base.m_WIS = base.m_CHR = 18;
            base.m_STRExtra = 100;
            UpdatePopupPanel(kAbilityPanel, pCreature);
        } else if (nKey == chargen_screen::kKeyPad5) {
            if (bDebug && pTop == nullptr)
                CreatePrebuiltParty();
        } else if (nKey == kKeyDown || nKey == kKeyUp) {
            if (pTop == nullptr || pTop->GetId() != kCustomPortraitPanel)
                continue;
            const bool bLarge = GetWheelTarget() != nullptr && GetWheelTarget()->GetTargetId() == 2;
            int32_t& nChoice = bLarge ? m_nLargePortrait : m_nSmallPortrait;
            const int32_t nCount = m_pPathList != nullptr ? m_pPathList->GetCount() : 0;
            if (nKey == kKeyDown && nChoice + 1 < nCount)
                nChoice++;
            else if (nKey == kKeyUp && nChoice > 0)
                nChoice--;
            UpdatePopupPanel(kCustomPortraitPanel, Creature());
        } else if (nKey == kKeyTab) {
            GetManager()->ArmToolTip();
        } else if (nKey == kKeyPrintScreen) {
            if (g_pVidMode != nullptr)
                g_pVidMode->RequestScreenShot();
        }
    }
}

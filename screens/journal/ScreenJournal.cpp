// The journal screen's lifecycle, keys, chapter view and popup stack.

#include "screens/journal/ScreenJournal.h"

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/ClassParts.h"
#include "game/GameJournal.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "multiplayer/Network.h"
#include "resource/ResRef.h"
#include "resource/ResourceIndex.h"
#include "resource/TlkTable.h"
#include "screens/chapter/ScreenChapter.h"
#include "screens/common/ScreenKeyCodes.h"
#include "screens/world/ScreenWorld.h"
#include "ui/GameCursor.h"
#include "ui/UIControl.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace journal_keys {
constexpr int32_t kRestBinding = 31, kFirstMemberBinding = 175, kLastMemberBinding = 180;
constexpr uint32_t kMultiplayerTab = 8;
}  // namespace journal_keys

namespace {

void JournalRunSql(const char* pszStatement, int32_t nValue)
{
    if (g_pDatabase == nullptr)
        return;
    sql_query(g_pDatabase, pszStatement, nValue);
    while (sql_query(g_pDatabase, nullptr) != 0) {
    }
}

CScreenWorld* JournalWorld() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr; }

}  // namespace

bool CScreenJournal::InSession() { return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen(); }

void CScreenJournal::SetCurrentChapter(int32_t nChapter)
{
    m_nCurrentChapter = nChapter;
    JournalRunSql("global('current_quest_chapter', ?1);", nChapter);
}

CUIControlTextDisplay* CScreenJournal::GetTextArea()
{
    CUIPanel* pPanel = m_manager.GetPanel(kMainPanel);
    return pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(kEntries)) : nullptr;
}

CUIControlTextDisplay* CScreenJournal::GetTitle()
{
    CUIPanel* pPanel = m_manager.GetPanel(kMainPanel);
    return pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(kTitle)) : nullptr;
}

// ---- Lifecycle ----

void CScreenJournal::EngineInitialized()
{
    RegisterJournalControlClasses();
    CResRef name;
    name = "GUIJRNL";
    GetManager()->LoadScreen(this, name);
    SetPortraitSelection(0);
    SetWheelTarget(nullptr);
    CVisGame* pGame = Game();
    // Stored without publishing: at start-up no game runs yet, and a theme
    // without menus has no 'global' to call.
    m_nCurrentChapter = std::clamp<int32_t>(pGame != nullptr ? pGame->GetCurrentChapter() : 0, 0, kLastChapter);
    if (!GetManager()->IsLoaded())
        return;
    for (uint32_t n : {kOneButtonPopup, kTwoButtonPopup, kNotesPopup}) {
        if (CUIPanel* pPanel = Panel(n))
            pPanel->SetActive(false);
    }
    if (CUIControlTextDisplay* pEntries = GetTextArea())
        pEntries->SetSeparator(CString());
}

void CScreenJournal::EngineActivated()
{
    CResRef font;
    font = "TREVAN";
    m_fontTitle.SetResRef(font);
    font = "TOOLFONT";
    m_fontTool.SetResRef(font);
    if (!GetManager()->IsLoaded())
        return;
    CScreenWorld* pWorld = JournalWorld();
    if (!InSession() && pWorld != nullptr) {
        m_bWasPaused = pWorld->IsPaused() ? 1 : 0;
        if (m_bWasPaused == 0)
            pWorld->TogglePauseGame(0, 1, 0);
    }
    RefreshChapter();
    ApplyCursorState(0);
    UpdatePortraits(kPortraitPanel);
    UpdateScreenButtons();
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetCursor(0, false, -1);
    GetManager()->InvalidateRect(nullptr);
    m_nClickedLine = -1;
    m_nSelectedEntry = 0xFFFFFFFF;
    m_nSortMode = 0;
    if (pWorld != nullptr) {
        CVisGame* pGame = Game();
        CGameSprite* pProtagonist = nullptr;
        if (pGame != nullptr && pGame->GetNumCharacters() > 0)
            pProtagonist = class_parts::FindCreature(pGame->GetProtagonistId());
        pWorld->SetTextTokens(pProtagonist);
    }
}

void CScreenJournal::EngineDeactivated()
{
    CScreenWorld* pWorld = JournalWorld();
    if (pWorld != nullptr) {
        CUIPanel* pSide = pWorld->GetManager()->IsLoaded() ? pWorld->GetManager()->GetPanel(kSidePanel) : nullptr;
        if (auto* pTab = pSide != nullptr ? dynamic_cast<CUIControlButtonToggle*>(pSide->GetControl(2)) : nullptr)
            pTab->SetSelected(false);
        if (!InSession() && m_bWasPaused == 0)
            pWorld->TogglePauseGame(0, 1, 0);
    }
    ReleaseCapture();
}

// ---- Keys ----

void CScreenJournal::OnKeyDown(int32_t nKeys)
{
    using namespace screen_keys;
    for (int32_t i = 0; i < nKeys && i < m_keys.kCount; i++) {
        const uint32_t nKey = m_keys.m_buffer[i];
        if (GetManager()->OnKeyDown(int32_t(nKey)))
            continue;
        CUIPanel* pTop = GetTopPopup();
        if (nKey == kKeyPrintScreen) {
            if (CVidMode* pVidMode = g_pMesoth != nullptr ? g_pMesoth->GetVideoMode() : nullptr)
                pVidMode->RequestScreenShot();
        } else if (nKey == kKeyTab) {
            GetManager()->ArmToolTip();
        } else if (nKey == kKeyReturn) {
            if (pTop != nullptr)
                ConfirmPopup();
        } else if (nKey == kKeyEscape) {
            if (pTop != nullptr)
                CancelPopup();
            else if (g_pOstrelMesoth != nullptr)
                SelectEngine(g_pOstrelMesoth->GetWorldScreen());
        } else if (pTop != nullptr) {
            continue;
        } else if (nKey == kKeyPageUp) {
            GetManager()->ClearToolTip();
            NextChapter();
        } else if (nKey == kKeyPageDown) {
            GetManager()->ClearToolTip();
            PreviousChapter();
        } else {
            ActOnKeyBinding(nKey);
        }
    }
}

// The first binding of the key whose Ctrl flag is the Ctrl state now.
void CScreenJournal::ActOnKeyBinding(uint32_t nKey)
{
    using namespace journal_keys;
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    for (int32_t n = 0; n < CVisGame::kKeyBindings; n++) {
        if (pGame->GetKeymapKey(n) != nKey || (pGame->GetKeymapCtrl(n) != 0) != (m_bCtrlKey != 0))
            continue;
        // The side-bar entry of each screen binding 0-8.
        constexpr int32_t kTabs[] = {3, 4, 0, 0, 1, 5, 6, 7, 8};
        if (n < 8) {
            SwitchToTab(kTabs[n]);
        } else if (n == 8) {
            CUIPanel* pSide = Panel(kSidePanel);
            CUIControlBase* pButton = pSide != nullptr ? pSide->GetControl(kMultiplayerTab) : nullptr;
            if (pButton != nullptr && pButton->IsActive())
                SwitchToTab(kTabs[8]);
        } else if (n == kRestBinding) {
            OnRestKey();
        } else if (n >= kFirstMemberBinding && n <= kLastMemberBinding) {
            SelectCharacter(n - kFirstMemberBinding);
        }
        return;
    }
}

void CScreenJournal::SelectCharacter(int32_t nIndex)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || nIndex < 0 || nIndex >= pGame->GetNumCharacters())
        return;
    m_nPortraitSelection = nIndex;
    if (CUIPanel* pPortraits = Panel(kPortraitPanel))
        pPortraits->InvalidateRect(nullptr);
    GetManager()->InvalidateRect(nullptr);
}

// ---- Chapters ----

void CScreenJournal::PreviousChapter()
{
    if (m_nCurrentChapter <= 1)
        return;
    SetCurrentChapter(m_nCurrentChapter - 1);
    if (CVisGame* pGame = Game())
        pGame->GetJournal().SortChapter(uint32_t(m_nCurrentChapter));
    RefreshChapter();
    PlayGUISound("GAM_06");
}

void CScreenJournal::NextChapter()
{
    CVisGame* pGame = Game();
    const int32_t nLimit = std::min<int32_t>(pGame != nullptr ? pGame->GetCurrentChapter() : 0, kLastChapter);
    if (m_nCurrentChapter >= nLimit)
        return;
    SetCurrentChapter(m_nCurrentChapter + 1);
    pGame->GetJournal().SortChapter(uint32_t(m_nCurrentChapter));
    RefreshChapter();
    PlayGUISound("GAM_06");
}

void CScreenJournal::RefreshChapter()
{
    CVisGame* pGame = Game();
    CUIPanel* pMain = Panel(kMainPanel);
    if (pGame == nullptr || pMain == nullptr)
        return;
    CGameJournal& journal = pGame->GetJournal();
    journal.SortChapter(uint32_t(m_nCurrentChapter));
    SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(pMain->GetControl(kScrollBar)));
    // The title: column "0" of the chapter's text table.
    CString strTitle;
    CResRef table;
    CString strTable;
    strTable.Format("CHPTXT%d", m_nCurrentChapter);
    table = strTable;
    CResRef power;
    CDWordList* pStrrefs = pGame->GetRules().GetChapterTexts(table, 1, 2, 10, power);
    if (pStrrefs != nullptr) {
        if (!pStrrefs->IsEmpty()) {
            CTlkString entry;
            g_pOstrelMesoth->GetTlkTable().Fetch(pStrrefs->GetHead(), entry);
            strTitle = entry.m_szText;
        }
        delete pStrrefs;
    }
    if (CUIControlTextDisplay* pTitle = GetTitle()) {
        pTitle->RemoveAll();
        pTitle->SetSeparator(" ");
        const int nCapital = DropCapitalLength(strTitle);
        pTitle->DisplayStringDefaultColors(strTitle.Left(nCapital), strTitle.Mid(nCapital), -1, false);
    }
    for (uint32_t n = kFirstToggle; n <= kLastToggle; n++) {
        if (auto* pToggle = dynamic_cast<CUIControlButtonToggle*>(pMain->GetControl(n)))
            pToggle->SetSelected(n - 5 == m_nCurrentFilter);
    }
    if (auto* pAdd = dynamic_cast<CUIControlButton*>(pMain->GetControl(kAddNote))) {
        if (m_nCurrentFilter == 4) {
            pAdd->SetText(chapter_screen::Text(kAddNoteText));
            if (auto* pLabel = dynamic_cast<CUIControlLabel*>(pMain->GetControl(kNoteLabel)))
                pLabel->SetText(CString());
            pAdd->SetActive(true);
        } else {
            pAdd->SetActive(false);
            pAdd->SetInactiveRender(false);
        }
    }
    CUIControlTextDisplay* pEntries = GetTextArea();
    if (pEntries != nullptr) {
        journal.ShowChapter(uint32_t(m_nCurrentChapter), pEntries, m_nCurrentFilter);
        pEntries->SetTopLineByIndex(m_nClickedLine == -1 ? 0 : m_nClickedLine);
        if (CUIControlBase* pBar = pMain->GetControl(kScrollBar))
            pBar->SetActive(m_nClickedLine <= pEntries->GetLineCount() - pEntries->GetMaxLines());
    }
    pMain->InvalidateRect(nullptr);
}

void CScreenJournal::SetQuestStateFilter(uint8_t nFilter)
{
    m_nCurrentFilter = std::clamp<uint8_t>(nFilter, 1, 4);
}

void CScreenJournal::ChooseQuestStateFilter(uint8_t nFilter)
{
    SetQuestStateFilter(nFilter);
    JournalRunSql("global('current_quest_state', ?1);", m_nCurrentFilter);
    RefreshChapter();
}

// ---- Popups ----

CUIPanel* CScreenJournal::GetTopPopup() const
{
    return m_lPopupPanels.IsEmpty() ? nullptr : const_cast<CTypedPtrList<CUIPanel*>&>(m_lPopupPanels).GetTail();
}

void CScreenJournal::OpenPopup(uint32_t nPanel)
{
    CUIPanel* pPanel = Panel(nPanel);
    if (pPanel == nullptr)
        return;
    ReleaseCapture();
    if (CUIPanel* pTop = GetTopPopup()) {
        EnablePanel(pTop->GetId(), false);
    } else {
        for (uint32_t n : {kMainPanel, kSidePanel, kPortraitPanel})
            EnablePanel(n, false);
    }
    m_lPopupPanels.AddTail(pPanel);
    if (nPanel == kNotesPopup)
        InitNotesPopup(*pPanel);
    else
        InitMessagePopup(*pPanel);
    ShowPopupPanel(nPanel, true);
    EnablePanel(nPanel, true);
    if (nPanel == kNotesPopup)
        SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(kEditorScrollBar)));
}

void CScreenJournal::ClosePopup()
{
    CUIPanel* pTop = GetTopPopup();
    if (pTop == nullptr)
        return;
    ReleaseCapture();
    m_lPopupPanels.RemoveTail();
    ShowPopupPanel(pTop->GetId(), false);
    if (CUIPanel* pNext = GetTopPopup()) {
        ShowPopupPanel(pNext->GetId(), true);
        EnablePanel(pNext->GetId(), true);
        if (pNext->GetId() == kNotesPopup)
            SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(pNext->GetControl(kEditorScrollBar)));
        return;
    }
    PlayGUISound("GAM_04");
    for (uint32_t n : {kMainPanel, kSidePanel, kPortraitPanel})
        EnablePanel(n, true);
    RefreshChapter();
}

void CScreenJournal::CloseAllPopups()
{
    while (GetTopPopup() != nullptr)
        ClosePopup();
}

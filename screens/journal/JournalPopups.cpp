// The journal screen's message popups, the rest binding and the notes
// editor.

#include "app/OstrelMesoth.h"
#include "game/GameJournal.h"
#include "game/GameOptions.h"
#include "game/VisGame.h"
#include "resource/TlkTable.h"
#include "screens/journal/ScreenJournal.h"
#include "sound/Sound.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIControlTextEditor.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

constexpr uint32_t kJournalNoEntry = 0xFFFFFFFF;

CGameJournal* JournalOfGame()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? &pGame->GetJournal() : nullptr;
}

}  // namespace

bool CScreenJournal::ConfirmEverything() const
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetOptions().m_bOverConfirmEverything != 0;
}

void CScreenJournal::SetPopupButtonStrref(uint32_t nButton, uint32_t nStrref)
{
    if (nButton < 2)
        m_popupButtonStrrefs[nButton] = nStrref;
}

uint32_t CScreenJournal::GetPopupButtonStrref(uint32_t nButton) const
{
    return nButton < 2 ? m_popupButtonStrrefs[nButton] : 0;
}

void CScreenJournal::ConfirmPopup()
{
    CUIPanel* pTop = GetTopPopup();
    if (pTop != nullptr && (pTop->GetId() == kOneButtonPopup || pTop->GetId() == kTwoButtonPopup))
        OnPopupButton(0);
}

void CScreenJournal::InitMessagePopup(CUIPanel& panel)
{
    m_nPopupButtons = panel.GetId() == kOneButtonPopup ? 1 : 2;
    CTlkString text;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetTlkTable().Fetch(m_nPopupMessage, text);
    if (!text.m_sound.m_resRef.IsEmpty()) {
        CSound sound(text.m_sound.m_resRef, 0, 0, false, 0x7FFFFFFF);
        sound.SetChannel(0, nullptr);
        sound.SetFireAndForget(1);
        sound.Play(false);
    }
    if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(panel.GetControl(kMessageText))) {
        pText->RemoveAll();
        TextDisplayAppendf(pText, "%s", static_cast<const char*>(text.m_szText));
    }
    for (uint32_t n = 0; n < m_nPopupButtons; n++)
        SetControlTextStrref(panel.GetId(), n, int32_t(m_popupButtonStrrefs[n]));
}

void CScreenJournal::OnPopupButton(uint32_t nButton)
{
    const uint32_t nMode = m_nPopupMode;
    ClosePopup();
    if (nButton != 0)
        return;
    if (nMode == 1) {
        if (CVisGame* pGame = Game())
            pGame->RequestRest(255, 1, 0, 1, 0);
    } else if (nMode == 2) {
        if (CGameJournal* pJournal = JournalOfGame()) {
            pJournal->ChangeShownUserEntry(m_nPendingDelete, CString());
            RefreshChapter();
        }
    }
}

void CScreenJournal::OnRestKey()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    uint32_t nReason = 0;
    if (!pGame->ArePartyMembersTogether(nReason, 0)) {
        SetPopupMode(0);
        SetPopupMessage(nReason);
        SetPopupButtonStrref(0, kSaveText);
        OpenPopup(kOneButtonPopup);
    } else if (!ConfirmEverything()) {
        pGame->RequestRest(255, 1, 0, 1, 0);
    } else {
        SetPopupMode(1);
        SetPopupMessage(kRestQuestion);
        SetPopupButtonStrref(0, kRestText);
        SetPopupButtonStrref(1, kCancelText);
        OpenPopup(kTwoButtonPopup);
    }
}

// ---- The notes editor ----

uint32_t CScreenJournal::EditedEntry() const
{
    CGameJournal* pJournal = JournalOfGame();
    if (pJournal == nullptr)
        return kJournalNoEntry;
    return uint32_t(pJournal->FindEntryIndex(m_nSelectedEntry, m_nCurrentFilter, CGameJournal::kShownChapter));
}

void CScreenJournal::InitNotesPopup(CUIPanel& panel)
{
    auto* pEditor = dynamic_cast<CUIControlTextEditor*>(panel.GetControl(kEditor));
    if (pEditor != nullptr) {
        pEditor->SetColors(kEditorTextColor, kEditorSecondColor);
        GetManager()->SetCapture(pEditor, 2);
    }
    CGameJournal* pJournal = JournalOfGame();
    const uint32_t nEntry = EditedEntry();
    CString strText, strDate;
    if (pJournal != nullptr && !IsNewNote())
        pJournal->GetShownEntryText(strText, nEntry);
    if (pJournal != nullptr)
        pJournal->GetEntryDate(strDate, nEntry);
    if (pEditor != nullptr)
        pEditor->SetText(strText);
    if (auto* pDate = dynamic_cast<CUIControlLabel*>(panel.GetControl(kDateLabel)))
        pDate->SetText(strDate);
    const uint32_t kTexts[] = {kSaveText, kCancelText, kRestoreText, kDeleteText};
    for (uint32_t n = 1; n <= 4; n++) {
        SetControlTextStrref(panel.GetId(), n, int32_t(kTexts[n - 1]));
        if (auto* pButton = dynamic_cast<CUIControlButton*>(panel.GetControl(n)))
            pButton->SetEnabled(true);
    }
    const auto disable = [&panel](uint32_t nButton) {
        if (auto* pButton = dynamic_cast<CUIControlButton*>(panel.GetControl(nButton)))
            pButton->SetEnabled(false);
    };
    if (IsNewNote() || pJournal == nullptr) {
        disable(3);
        disable(4);
        return;
    }
    switch (pJournal->GetEntryType(nEntry)) {
    case CGameJournal::kNote: disable(3); break;
    case CGameJournal::kOpenQuest:
    case CGameJournal::kFinishedQuest:
    case CGameJournal::kInformation:
        disable(4);
        if (!pJournal->HasUserText(nEntry))
            disable(3);
        break;
    default: break;
    }
}

void CScreenJournal::OnNotesButton(uint32_t nButton)
{
    CGameJournal* pJournal = JournalOfGame();
    CUIPanel* pPanel = Panel(kNotesPopup);
    if (pJournal == nullptr || pPanel == nullptr)
        return;
    const uint32_t nEntry = EditedEntry();
    switch (nButton) {
    case 1: {
        auto* pEditor = dynamic_cast<CUIControlTextEditor*>(pPanel->GetControl(kEditor));
        const CString strText = pEditor != nullptr ? pEditor->GetText() : CString();
        if (IsNewNote())
            pJournal->AddUserEntryNow(strText, m_nSelectedEntry, CGameJournal::kNote);
        else
            pJournal->ChangeShownUserEntry(nEntry, strText);
        ClosePopup();
        break;
    }
    case 3:
        if (!IsNewNote())
            pJournal->RevertEntryText(nEntry);
        ClosePopup();
        break;
    case 4:
        if (IsNewNote())
            break;
        SetPendingDelete(nEntry);
        if (ConfirmEverything()) {
            SetPopupMode(2);
            SetPopupMessage(kDeleteQuestion);
            SetPopupButtonStrref(0, kDeleteText);
            SetPopupButtonStrref(1, kCancelText);
            ClosePopup();
            OpenPopup(kTwoButtonPopup);
        } else {
            pJournal->ChangeShownUserEntry(nEntry, CString());
            ClosePopup();
        }
        break;
    default: ClosePopup(); break;
    }
}

void CScreenJournal::OnEntryLineClicked(int32_t nLine)
{
    auto* pEntries = dynamic_cast<CUIControlTextDisplayJournalP2C1*>(GetTextArea());
    if (pEntries == nullptr || (m_nCurrentFilter != 4 && pEntries->GetLineCount() == 0))
        return;
    const uint32_t nEntry = pEntries->GetEntryAtLine(nLine);
    if (m_nCurrentFilter == 4 || !IsNewNote()) {
        m_nClickedLine = nLine;
        m_nSelectedEntry = nEntry;
        OpenPopup(kNotesPopup);
    } else {
        SetNewNote(false);
    }
}

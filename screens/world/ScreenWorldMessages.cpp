// The world screen's message window: one line list that every feedback
// line of the game enters, shown by the small window (panel 4) until a long
// entry or the chat opens the large one, and the chat box of the session's
// message panels with the half-typed line that moves from screen to screen.
#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControl.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

constexpr uint8_t kKeyboardCapture = 2;
constexpr uint32_t kLongEntryLines = 3;  // an entry this long opens the large window

CVisGame* MessageGame()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
}

}  // namespace

bool CScreenWorld::IsMessageGameInProgress() const
{
    CVisGame* pGame = MessageGame();
    return pGame != nullptr && pGame->IsGameInProgress() != 0;
}

void CScreenWorld::SetMessageText(CUIControlTextDisplay* pText)
{
    m_pMessageText = pText;
    m_pWheelTarget = nullptr;
    if (pText == nullptr || pText->GetScrollBarId() == CUIControlTextDisplay::kNoScrollBar)
        return;
    if (CUIPanel* pPanel = pText->GetPanel())
        m_pWheelTarget = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(pText->GetScrollBarId()));
}

bool CScreenWorld::SwitchToLargeMessageWindow()
{
    CUIPanel* pLarge = Panel(uint32_t(GetLargeMessagePanelId()));
    auto* pText = pLarge != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pLarge->GetControl(kMessagePanelControl))
                                    : nullptr;
    if (pText == nullptr)
        return false;
    if (CUIPanel* pSmall = Panel(kMessagePanel))
        pSmall->SetActive(false);
    pLarge->SetActive(true);
    CUIControlTextDisplay* pOld = m_pMessageText;
    SetMessageText(pText);
    if (pOld != nullptr && pOld != pText)
        pText->ShareLinesFrom(pOld);
    return true;
}

void CScreenWorld::EnsureMessageText()
{
    // A game starts with the small message window receiving the lines.
    if (m_pMessageText != nullptr)
        return;
    if (CUIPanel* pPanel = Panel(kMessagePanel))
        SetMessageText(dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(kMessageControl)));
}

POSITION CScreenWorld::ShowMessage(const CString& strName, const CString& strText, uint32_t nNameColor,
                                   uint32_t nTextColor, int32_t nMarker, uint8_t bScrollToTop)
{
    EnsureMessageText();
    m_strLastName = strName;
    m_strLastText = strText;
    if (m_pMessageText == nullptr)
        return nullptr;
    const POSITION pos = m_pMessageText->DisplayString(strName, strText, nNameColor, nTextColor, nMarker,
                                                       bScrollToTop != 0);
    const CUIPanel* pSmall = Panel(kMessagePanel);
    if (pos != nullptr && m_pMessageText->GetEntryLineCount(pos) >= kLongEntryLines && pSmall != nullptr &&
        pSmall->IsActive() && !IsInterfaceHidden())
        SwitchToLargeMessageWindow();
    return pos;
}

POSITION CScreenWorld::DisplayText(const CString& strName, const CString& strText, int32_t nMarker,
                                   uint8_t bScrollToTop)
{
    CVisGame* pGame = MessageGame();
    if (pGame == nullptr || pGame->GetOptions().m_bDisableDisplayText != 0)
        return nullptr;
    if (m_bSuppressNextTopScroll != 0 && bScrollToTop != 0)
        bScrollToTop = 0, m_bSuppressNextTopScroll = 0;
    if (pGame->IsGameInProgress() == 0)
        return nullptr;
    EnsureMessageText();
    const uint32_t nName = m_pMessageText != nullptr ? m_pMessageText->GetNameColor() : 0;
    const uint32_t nText = m_pMessageText != nullptr ? m_pMessageText->GetTextColor() : 0;
    return ShowMessage(strName, strText, nName, nText, nMarker, bScrollToTop);
}

POSITION CScreenWorld::DisplayTextWithColors(const CString& strName, const CString& strText, uint32_t nNameColor,
                                             uint32_t nTextColor, int32_t nMarker, bool bScrollTo)
{
    CVisGame* pGame = MessageGame();
    if (pGame != nullptr && pGame->GetOptions().m_bDisableDisplayText != 0)
        return nullptr;
    if (bScrollTo && m_bSuppressNextTopScroll != 0) {
        bScrollTo = false;
        m_bSuppressNextTopScroll = 0;
    }
    if (pGame == nullptr || pGame->IsGameInProgress() == 0)
        return nullptr;
    CUIControlTextDisplay* pBefore = m_pMessageText;
    const POSITION pos = ShowMessage(strName, strText, nNameColor, nTextColor, nMarker, bScrollTo ? 1 : 0);
    if (pos != nullptr && pBefore != nullptr && m_pMessageText != pBefore)
        m_pMessageText->SetTopLine(pos);
    return pos;
}

bool CScreenWorld::IsMessageEntry(POSITION posEntry) const
{
    // A dialog keeps its replies' positions while other lines arrive; the
    // oldest entries go at the area's limit, and a position kept that long
    // must not reach the list again.
    if (posEntry == nullptr || m_pMessageText == nullptr || !IsMessageGameInProgress())
        return false;
    const CUITextDisplayLines* pLines = m_pMessageText->GetLines();
    if (pLines == nullptr)
        return false;
    for (POSITION pos = pLines->GetHeadPosition(); pos != nullptr;) {
        POSITION at = pos;
        if (pLines->GetNext(pos)->m_posEntry == at && at == posEntry)
            return true;
    }
    return false;
}

void CScreenWorld::RemoveMessageEntry(POSITION posEntry)
{
    if (IsMessageEntry(posEntry))
        m_pMessageText->RemoveEntry(posEntry);
}

void CScreenWorld::SetMessageEntryMarker(POSITION posEntry, int32_t nMarker)
{
    if (IsMessageEntry(posEntry))
        m_pMessageText->SetEntryMarker(posEntry, nMarker);
}

void CScreenWorld::SetMessageEntryColor(POSITION posEntry, uint32_t nTextColor)
{
    if (IsMessageEntry(posEntry))
        m_pMessageText->SetEntryColor(posEntry, nTextColor);
}

POSITION CScreenWorld::GetMessageTopLine() const
{
    if (!IsMessageGameInProgress() || m_pMessageText == nullptr)
        return nullptr;
    return m_pMessageText->GetTopLine();
}

void CScreenWorld::SetMessageTopLine(POSITION posLine)
{
    if (IsMessageGameInProgress() && m_pMessageText != nullptr && posLine != nullptr)
        m_pMessageText->SetTopLine(posLine);
}

int32_t CScreenWorld::GetActiveMessagePanel() const
{
    const int32_t order[] = {GetPanel29Id(), GetPanel7Id(), GetLargeMessagePanelId(), GetPanel14Id(),
                             GetPanel13Id()};
    for (int32_t nId : order) {
        const CUIPanel* pPanel = Panel(uint32_t(nId));
        if (pPanel != nullptr && pPanel->IsActive())
            return nId;
    }
    return int32_t(kMessagePanel);
}

int32_t CScreenWorld::GetChatEditControlId(int32_t nPanelId)
{
    switch (nPanelId) {
    case 18:
        return 3;
    case 22:
        return 4;
    case 30:
    case 31:
        return 5;
    default:
        return -1;
    }
}

CUIControlEdit* CScreenWorld::ChatEditBox(int32_t nPanelId, bool bActiveOnly) const
{
    const int32_t nControl = GetChatEditControlId(nPanelId);
    CUIPanel* pPanel = nControl >= 0 ? Panel(uint32_t(nPanelId)) : nullptr;
    if (pPanel == nullptr || (bActiveOnly && !pPanel->IsActive()))
        return nullptr;
    return dynamic_cast<CUIControlEdit*>(pPanel->GetControl(uint32_t(nControl)));
}

void CScreenWorld::CopyChatEditBox(int32_t nFromPanel, int32_t nToPanel)
{
    CUIControlEdit* pTo = ChatEditBox(nToPanel, false);
    if (pTo == nullptr)
        return;
    CUIControlEdit* pFrom = ChatEditBox(nFromPanel, false);
    if (pFrom == nullptr) {
        pTo->SetText(CString());
        return;
    }
    pTo->SetText(pFrom->GetText());
    if (m_manager.GetCapture() == pFrom)
        m_manager.SetCapture(pTo, kKeyboardCapture);
}

void CScreenWorld::OpenChat()
{
    const CUIPanel* pSmall = Panel(kMessagePanel);
    if (!IsSessionOpen() || pSmall == nullptr || !pSmall->IsActive())
        return;
    if (IsInterfaceHidden()) {
        m_nTimeStopCount = 0;
        ShowInterface();
    }
    if (!SwitchToLargeMessageWindow())
        return;
    if (CUIControlEdit* pBox = ChatEditBox(GetLargeMessagePanelId(), false))
        pBox->SetText(CString());
}

void CScreenWorld::FocusChatEditBox()
{
    if (!IsSessionOpen())
        return;
    const std::pair<int32_t, uint32_t> order[] = {
        {GetPartyArbitrationPanelId(), 12}, {GetPanel29Id(), 3}, {GetPanel7Id(), 3},
        {GetLargeMessagePanelId(), 4},      {GetPanel13Id(), 5}, {GetPanel14Id(), 5},
    };
    for (const auto& [nPanel, nControl] : order) {
        CUIPanel* pPanel = Panel(uint32_t(nPanel));
        CUIControlBase* pControl = pPanel != nullptr && pPanel->IsActive() ? pPanel->GetControl(nControl) : nullptr;
        if (pControl != nullptr) {
            m_manager.SetCapture(pControl, kKeyboardCapture);
            return;
        }
    }
}

void CScreenWorld::GetChatEditBoxStatus(CString& strText, int32_t& nState)
{
    CUIControlEdit* pBox = ChatEditBox(GetActiveMessagePanel(), false);
    strText = pBox != nullptr ? pBox->GetText() : CString();
    nState = pBox != nullptr && m_manager.GetCapture() == pBox ? 1 : 0;
}

void CScreenWorld::SetChatEditBoxStatus(const CString& strText, int32_t nState)
{
    if (!strText.IsEmpty() || nState != 0)
        OpenChat();
    CUIControlEdit* pBox = ChatEditBox(GetActiveMessagePanel(), false);
    if (pBox == nullptr)
        return;
    pBox->SetText(strText);
    if (nState != 0)
        m_manager.SetCapture(pBox, kKeyboardCapture);
}

bool CScreenWorld::IsChatEditBoxTyping()
{
    CUIControlEdit* pBox = ChatEditBox(GetActiveMessagePanel(), true);
    return pBox != nullptr && m_manager.GetCapture() == pBox;
}

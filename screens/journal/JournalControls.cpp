// The control classes of the panel file "GUIJRNL".

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "game/GameJournal.h"
#include "game/VisGame.h"
#include "screens/journal/ScreenJournal.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIPanel.h"

namespace {

CScreenJournal* JournalScreenOfApp()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetJournalScreen() : nullptr;
}

}  // namespace

CUIControlButtonJournalChapter::CUIControlButtonJournalChapter(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft, 1)
{
}

void CUIControlButtonJournalChapter::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenJournal* pScreen = JournalScreenOfApp();
    if (pScreen == nullptr)
        return;
    if (GetId() == 3)
        pScreen->PreviousChapter();
    else
        pScreen->NextChapter();
}

void CUIControlButtonJournalChapter::OnLButtonDoubleClick(const CPoint& pt) { OnLButtonClick(pt); }

CUIControlButtonJournalQuestState::CUIControlButtonJournalQuestState(CUIPanel* pPanel,
                                                                     const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record, kClickLeft, 1)
{
}

void CUIControlButtonJournalQuestState::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenJournal* pScreen = JournalScreenOfApp())
        pScreen->ChooseQuestStateFilter(uint8_t(std::min<uint32_t>(GetId() - 5, 255)));
}

void CUIControlTextDisplayJournalP2C1::OnClickAt(const CPoint& pt)
{
    CScreenJournal* pScreen = JournalScreenOfApp();
    if (pScreen == nullptr || GetFontHeight() <= 0)
        return;
    const int32_t x = pt.x - GetPosition().x, y = pt.y - GetPosition().y;
    if (x < 0 || x > GetSize().cx || y < 0 || y > GetSize().cy)
        return;
    pScreen->OnEntryLineClicked(y / GetFontHeight() + GetTopLineIndex());
}

uint32_t CUIControlTextDisplayJournalP2C1::GetEntryAtLine(int32_t nLine)
{
    CScreenJournal* pScreen = JournalScreenOfApp();
    const CUITextDisplayLines* pLines = GetLines();
    if (pLines == nullptr || pLines->IsEmpty()) {
        if (pScreen != nullptr)
            pScreen->SetNewNote(true);
        return 0;
    }
    int32_t nStarts = 0, nIndex = 0;
    bool bEmpty = true;
    for (POSITION pos = pLines->GetHeadPosition(); pos != nullptr && nIndex <= nLine; nIndex++) {
        const CUITextDisplayLine* pLine = pLines->GetNext(pos);
        // The date before a note's text sits in the name of its first
        // line, which moves the text's indent: the first line of an entry
        // with a name or a text starts it.
        const bool bBlank = pLine->m_strText.IsEmpty() && pLine->m_strName.IsEmpty();
        if (pLine->m_nLineNumber == 0 && !bBlank)
            nStarts++;
        bEmpty = bBlank;
    }
    // A line past the end reads as an empty one: a new note at the end.
    if (nIndex <= nLine)
        bEmpty = true;
    if (pScreen != nullptr)
        pScreen->SetNewNote(bEmpty);
    return uint32_t(std::max<int32_t>(nStarts - 1, 0));
}

CUIControlButtonJournalP2C10::CUIControlButtonJournalP2C10(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft, 1)
{
}

void CUIControlButtonJournalP2C10::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    CScreenJournal* pScreen = JournalScreenOfApp();
    CVisGame* pGame = Game();
    if (pScreen == nullptr || pGame == nullptr)
        return;
    const uint32_t nChapter = uint32_t(std::max<int32_t>(pScreen->GetCurrentChapter(), 0));
    if (pScreen->GetCurrentFilter() == 4) {
        pScreen->SetSelectedEntry(0xFFFFFFFF);
        pScreen->SetClickedLine(-1);
        pScreen->SetNewNote(true);
        pScreen->OpenPopup(CScreenJournal::kNotesPopup);
        pGame->GetJournal().SortChapter(nChapter);
    } else {
        pScreen->SetSortFlag(pScreen->GetSortMode() == 1 ? 0 : 1);
        pGame->GetJournal().SortChapter(nChapter);
        pScreen->RefreshChapter();
    }
}

CUIControlButtonJournalP7::CUIControlButtonJournalP7(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft, 1)
{
}

void CUIControlButtonJournalP7::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenJournal* pScreen = JournalScreenOfApp())
        pScreen->OnPopupButton(GetId());
}

CUIControlButtonJournalP9C1::CUIControlButtonJournalP9C1(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft, 0)
{
}

void CUIControlButtonJournalP9C1::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (!IsEnabled())
        return;
    if (CScreenJournal* pScreen = JournalScreenOfApp())
        pScreen->OnNotesButton(GetId());
}

void RegisterJournalControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonJournalChapter);
    OSTREL_REGISTER_CONTROL(CUIControlButtonJournalQuestState);
    OSTREL_REGISTER_CONTROL(CUIControlTextDisplayJournalP2C1);
    OSTREL_REGISTER_CONTROL(CUIControlButtonJournalP2C10);
    OSTREL_REGISTER_CONTROL(CUIControlButtonJournalP7);
    OSTREL_REGISTER_CONTROL(CUIControlButtonJournalP9C1);
}

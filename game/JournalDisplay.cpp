// The journal screen's side of the journal: a chapter in its text area
// under a filter, single entries of the chapter it shows, and the players'
// note edits.

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "game/GameJournal.h"
#include "game/GameServices.h"
#include "game/JournalInt.h"
#include "game/VisGame.h"
#include "screens/journal/ScreenJournal.h"
#include "ui/UIControl.h"

using namespace journal_int;

namespace {

// Filters of the journal screen.
constexpr uint8_t kFilterOpen = 1;
constexpr uint8_t kFilterFinished = 2;
constexpr uint8_t kFilterInformation = 3;
constexpr uint8_t kFilterNotes = 4;

uint32_t GameTime()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr ? pGame->GetWorldTimer().GetGameTime() : 0;
}

bool MatchesFilter(const CGameJournalEntry* pEntry, uint8_t nFilter)
{
    switch (nFilter) {
    case kFilterOpen: return (pEntry->m_type & 1) != 0;
    case kFilterFinished: return (pEntry->m_type & 2) != 0;
    case kFilterInformation: return (pEntry->m_type & 4) != 0;
    case kFilterNotes: return pEntry->m_type == 0;
    default: return false;
    }
}

}  // namespace

void CGameJournal::AddUserEntryNow(const CString& strText, uint32_t nPosition, uint16_t nKind)
{
    CScreenJournal* pScreen = JournalScreen();
    int32_t nChapter = pScreen != nullptr ? pScreen->GetCurrentChapter() : 0;
    AddUserEntry(strText, nPosition, uint32_t(std::clamp<int32_t>(nChapter, 0, int32_t(kLastChapter))), GameTime(),
                 LocalPartyMask(), nKind, kNoStrref);
}

void CGameJournal::ChangeShownUserEntry(uint32_t nIndex, const CString& strText)
{
    ChangeUserEntry(nIndex, strText, ShownChapter(), LocalPartyMask());
}

CGameJournalEntry* CGameJournal::GetShownEntry(uint32_t nIndex) const
{
    CEntryList* pList = GetChapter(int(ShownChapter()));
    if (pList->IsEmpty())
        return nullptr;
    POSITION pos = pList->FindIndex(int(std::min<uint32_t>(nIndex, uint32_t(pList->GetCount() - 1))));
    return pList->GetAt(pos);
}

void CGameJournal::RevertEntryText(uint32_t nIndex)
{
    CGameJournalEntry* pEntry = GetShownEntry(nIndex);
    if (pEntry == nullptr || pEntry->m_type == kNote || g_pOstrelMesoth == nullptr)
        return;
    CString strText;
    if (g_pOstrelMesoth->GetTlkTable().GetOverrideString(pEntry->m_strref, strText))
        g_pOstrelMesoth->GetTlkTable().DeleteOverrideString(pEntry->m_strref);
}

void CGameJournal::ShowChapter(uint32_t nChapter, CUIControlTextDisplay* pText, uint8_t nFilter)
{
    if (pText == nullptr)
        return;
    CEntryList* pList = GetChapter(int(std::min(nChapter, kLastChapter)));
    pText->RemoveAll();
    uint8_t nMask = LocalPartyMask();
    CScreenJournal* pScreen = JournalScreen();
    if (nFilter < kFilterOpen || nFilter > kFilterNotes)
        nFilter = pScreen != nullptr ? pScreen->GetCurrentFilter() : 0;
    uint32_t nSelected = pScreen != nullptr ? pScreen->GetSelectedEntry() : 0;
    uint32_t k = 0;
    uint32_t nLinesAfter = 0;
    POSITION selectedLine = nullptr;
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
        const CGameJournalEntry* pEntry = pList->GetNext(pos);
        if ((pEntry->m_visibleTo & nMask) == 0)
            continue;
        // The quest lists come from the quest tables; the text area shows
        // information and notes.
        if (nFilter == kFilterOpen || nFilter == kFilterFinished)
            continue;
        if ((nFilter == kFilterInformation || nFilter == kFilterNotes) && !MatchesFilter(pEntry, nFilter))
            continue;
        POSITION first = DisplayEntry(pEntry, pText, nMask);
        if (nSelected == k)
            selectedLine = first;
        if (nSelected <= k)
            nLinesAfter += pText->GetItemLines(first);
        k++;
    }
    if (selectedLine != nullptr && uint32_t(pText->GetLineCount() - pText->GetMaxLines()) <= nLinesAfter)
        pText->SetTopLine(selectedLine);
    else
        pText->ScrollToEnd();
}

POSITION CGameJournal::DisplayEntry(const CGameJournalEntry* pEntry, CUIControlTextDisplay* pText, uint8_t nMask)
{
    (void)nMask;
    CString strText = FetchText(pEntry->m_strref);
    CString strDate;
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetObjectGame() != nullptr)
        g_pOstrelMesoth->GetObjectGame()->GetWorldTimer().SetTimeTokens(pEntry->m_time, kDateFormatStrref, &strDate);
    CString strName;
    CString strBody;
    uint32_t nNameColor;
    if (pEntry->m_type == kOpenQuest || pEntry->m_type == kFinishedQuest) {
        // A quest's first line is its title; without a line break the whole
        // text is the body under an empty title.
        int nBreak = -1;
        for (int i = 0; i < strText.GetLength() && nBreak < 0; i++)
            nBreak = strText[i] == '\r' || strText[i] == '\n' ? i : -1;
        strName = nBreak >= 0 ? strText.Left(nBreak) : CString();
        strBody = strDate + (nBreak >= 0 ? strText.Mid(nBreak) : strText);
        nNameColor = kQuestTitleColor;
    } else {
        strName = strDate;
        strBody = strText;
        nNameColor = kDateColor;
    }
    POSITION first = pText->DisplayString(strName, strBody, nNameColor, kEntryTextColor, -1, false);
    pText->DisplayString(CString(), CString(), nNameColor, kEntryTextColor, -1, false);
    return first;
}

int32_t CGameJournal::FindEntryIndex(uint32_t n, uint8_t nFilter, uint32_t nChapter) const
{
    if (nChapter == kShownChapter)
        nChapter = ShownChapter();
    CEntryList* pList = GetChapter(int(std::min(nChapter, kLastChapter)));
    int32_t nIndex = 0;
    uint32_t nMatched = 0;
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr; nIndex++) {
        if (MatchesFilter(pList->GetNext(pos), nFilter) && nMatched++ == n)
            return nIndex;
    }
    return pList->GetCount() - 1;
}

void CGameJournal::GetShownEntryText(CString& strText, uint32_t nIndex)
{
    CGameJournalEntry* pEntry = GetShownEntry(nIndex);
    if (pEntry == nullptr) {
        strText = CString();
        return;
    }
    if ((pEntry->m_type & 1) != 0)
        pEntry->m_unreadBy &= uint8_t(~LocalPartyMask());
    strText = FetchText(pEntry->m_strref);
}

uint16_t CGameJournal::GetEntryType(uint32_t nIndex) const
{
    const CGameJournalEntry* pEntry = GetShownEntry(nIndex);
    return pEntry != nullptr ? pEntry->m_type : kNote;
}

void CGameJournal::GetEntryDate(CString& strDate, uint32_t nIndex) const
{
    const CGameJournalEntry* pEntry = GetShownEntry(nIndex);
    strDate = CString();
    if (pEntry != nullptr && g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetObjectGame() != nullptr)
        g_pOstrelMesoth->GetObjectGame()->GetWorldTimer().SetTimeTokens(pEntry->m_time, kDateFormatStrref, &strDate);
}

bool CGameJournal::HasUserText(uint32_t nIndex) const
{
    const CGameJournalEntry* pEntry = GetShownEntry(nIndex);
    CString strText;
    return pEntry != nullptr && g_pOstrelMesoth != nullptr &&
           g_pOstrelMesoth->GetTlkTable().GetOverrideString(pEntry->m_strref, strText);
}

#pragma once

// The last 30 chat lines of a multiplayer session, so that every screen with
// a chat box can show the lines it has not shown yet. The history owns the
// strings in its lists.

#include <cstdint>

#include "foundation/CString.h"
#include "foundation/PtrList.h"

class CChatHistory {
public:
    static constexpr int kMaxLines = 30;
    static constexpr uint32_t kLineColor = 0xDCA06E;  // name and text colour of replayed lines

    CChatHistory() = default;
    ~CChatHistory();
    CChatHistory(const CChatHistory&) = delete;
    CChatHistory& operator=(const CChatHistory&) = delete;

    // Keeps copies of both parts; beyond 30 lines the oldest goes.
    void AddLine(const CString& strName, const CString& strText);
    // Drops every line and starts the count again at 0.
    void Clear();

    // Appends to a text area the lines added since a screen's shown count
    // (at most the lines still kept) and returns the total, which the screen
    // keeps as its new shown count. TTextArea is the text-area control:
    // DisplayString(name, text, name colour, text colour, marker, jump).
    template <class TTextArea>
    int32_t ShowNewLines(TTextArea* pTextArea, int32_t nShown);
    // The same, as the chat boxes of the multiplayer screens call it.
    template <class TTextArea>
    int32_t AppendNewLines(TTextArea* pTextArea, int32_t nShown)
    {
        return ShowNewLines(pTextArea, nShown);
    }

    int32_t GetTotal() const { return m_nTotal; }
    int GetCount() const { return m_lTexts.GetCount(); }

private:
    CTypedPtrList<CString*> m_lNames{10};  // sender of each kept line, oldest first
    CTypedPtrList<CString*> m_lTexts{10};  // text of each kept line, same order
    int32_t m_nTotal = 0;                  // lines added since the last clear; not reduced by drops
};

template <class TTextArea>
int32_t CChatHistory::ShowNewLines(TTextArea* pTextArea, int32_t nShown)
{
    int64_t nNew = int64_t(m_nTotal) - nShown;
    if (nNew > GetCount())
        nNew = GetCount();
    if (nNew < 1)
        return m_nTotal;
    POSITION posName = m_lNames.FindIndex(m_lNames.GetCount() - int(nNew));
    POSITION posText = m_lTexts.FindIndex(m_lTexts.GetCount() - int(nNew));
    for (int64_t i = 0; i < nNew; i++) {
        CString strName = posName != nullptr ? *m_lNames.GetNext(posName) : CString();
        CString strText = posText != nullptr ? *m_lTexts.GetNext(posText) : CString();
        pTextArea->DisplayString(strName, strText, kLineColor, kLineColor, -1, 0);
    }
    return m_nTotal;
}

#include "app/ChatHistory.h"

CChatHistory::~CChatHistory()
{
    Clear();
}

void CChatHistory::AddLine(const CString& strName, const CString& strText)
{
    m_lNames.AddTail(new CString(strName));
    m_lTexts.AddTail(new CString(strText));
    if (m_lTexts.GetCount() > kMaxLines) {
        delete m_lNames.RemoveHead();
        delete m_lTexts.RemoveHead();
    }
    m_nTotal++;
}

void CChatHistory::Clear()
{
    m_lNames.DeleteAll();
    m_lTexts.DeleteAll();
    m_nTotal = 0;
}

#include "screens/ScreenJournal.h"

#include "libsql/sql.h"
#include "resource/ResourceIndex.h"
#include "ui/UIControl.h"
#include "ui/UIPanel.h"

void CScreenJournal::SetCurrentChapter(int32_t nChapter)
{
    m_nCurrentChapter = nChapter;
    if (g_pDatabase == nullptr)
        return;
    sql_query(g_pDatabase, "global('current_quest_chapter', ?1);", nChapter);
    while (sql_query(g_pDatabase, nullptr) != 0) {
    }
}

CUIControlTextDisplay* CScreenJournal::GetTextArea()
{
    CUIPanel* pPanel = m_manager.GetPanel(2);
    return pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(1)) : nullptr;
}

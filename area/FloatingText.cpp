#include "area/FloatingText.h"

#include "area/GameArea.h"
#include "game/ObjectTable.h"

void AreaObject_RemoveFromArea(CGameObject* pObject)
{
    if (pObject != nullptr)
        pObject->RemoveAndDelete();
}

namespace {

int32_t CountLines(const CString& strText)
{
    int32_t nLines = 1;
    for (int n = strText.Find('\n'); n >= 0; n = strText.Find('\n', n + 1))
        nLines++;
    return nLines;
}

}  // namespace

CGameFloatingText::CGameFloatingText(CGameArea* pArea, const CPoint& pt, int32_t nHeight, int32_t nTime,
                                     int32_t nSecondTime, const CString& strText, uint8_t bTimeAsGiven)
{
    SetText(pt, nHeight, nTime, nSecondTime, strText, bTimeAsGiven);
    int32_t nId;
    if (CObjectTable::Add(nId, this) != 0)
        return;
    AddToArea(pArea, pt, nHeight, kListType);
}

void CGameFloatingText::SetText(const CPoint& pt, int32_t nHeight, int32_t nTime, int32_t nSecondTime,
                                const CString& strText, uint8_t bTimeAsGiven)
{
    // A text that moves stays in its list: only its point changes.
    SetPosition(pt);
    m_strText = strText;
    m_nHeight = nHeight;
    // Longer texts stay longer: one time per line and one more.
    m_nTime = bTimeAsGiven != 0 ? nTime : (CountLines(strText) + 1) * nTime;
    m_nSecondTime = nSecondTime;
}

void CGameFloatingText::AIUpdate()
{
    if (--m_nTime > 0)
        return;
    AreaObject_RemoveFromArea(this);
}

bool CGameFloatingText::PassTime(uint32_t nTicks)
{
    (void)nTicks;
    AreaObject_RemoveFromArea(this);
    return false;
}

#include "ui/UIControlEncumbrance.h"

#include "foundation/CString.h"

void CUIControlEncumbrance::SetWeight(int32_t nWeight, int32_t nCapacity)
{
    if (nWeight == m_nWeight && nCapacity == m_nCapacity && !m_strText.IsEmpty())
        return;
    m_nWeight = nWeight;
    m_nCapacity = nCapacity;
    CString strText;
    strText.Format("%d/%d", nWeight, nCapacity);
    m_strText = strText;
    InvalidateRect(nullptr);
}

void CUIControlEncumbrance::SetSlots(int32_t nUsed, int32_t nTotal)
{
    if (nUsed == m_nUsedSlots && nTotal == m_nTotalSlots)
        return;
    m_nUsedSlots = nUsed;
    m_nTotalSlots = nTotal;
    InvalidateRect(nullptr);
}

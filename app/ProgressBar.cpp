#include "app/ProgressBar.h"

void CProgressBar::Reset()
{
    m_nMode = 255;
    m_nProgress = 0;
    m_nTotal = 0;
    m_bWaiting = 0;
    m_strRefText = 0;
    m_bLoad = 0;
    m_bRemote = 0;
    m_bActive = 0;
    for (int i = 0; i < kPlayers; i++) {
        m_bPlayerFlag[i] = 0;
        m_nPlayerProgress[i] = 0;
        m_nPlayerTotal[i] = 0;
        m_strRefPlayerText[i] = 0;
    }
}

void CProgressBar::SetPlayerFlag(int nSlot, uint8_t bFlag)
{
    if (ValidSlot(nSlot))
        m_bPlayerFlag[nSlot] = bFlag;
}

void CProgressBar::SetPlayerProgress(int nSlot, int32_t nProgress)
{
    if (ValidSlot(nSlot))
        m_nPlayerProgress[nSlot] = nProgress;
}

void CProgressBar::SetPlayerTotal(int nSlot, int32_t nTotal)
{
    if (ValidSlot(nSlot))
        m_nPlayerTotal[nSlot] = nTotal;
}

void CProgressBar::SetPlayerTextStrRef(int nSlot, uint32_t strRef)
{
    if (ValidSlot(nSlot))
        m_strRefPlayerText[nSlot] = strRef;
}

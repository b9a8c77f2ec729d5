#include "ui/GameCursor.h"

void CGameCursor::SetCursor(int32_t nCursor, bool bForce, int32_t nFrame)
{
    if (nCursor == m_nCursor && nFrame == m_nFrame && !bForce)
        return;
    m_nCursor = nCursor;
    m_nFrame = nFrame;
    m_nChanges++;
}

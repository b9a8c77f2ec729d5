#include "screens/ScreenMultiPlayer.h"

void CScreenMultiPlayer::SetMode(int32_t nMode)
{
    m_nMode = nMode;
    // The panels of each mode show once the screen's layout is loaded.
    InvalidateScreen();
}

void CScreenMultiPlayer::Reset()
{
    m_nMode = 0;
}

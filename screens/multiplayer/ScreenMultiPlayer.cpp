#include "screens/multiplayer/ScreenMultiPlayer.h"

void CScreenMultiPlayer::SetEngineState(int32_t nState)
{
    m_nMode = nState;
    // The panels of each state show once the screen's layout is loaded.
    InvalidateScreen();
}

void CScreenMultiPlayer::Reset()
{
    m_nMode = 0;
}

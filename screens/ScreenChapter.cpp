#include "screens/ScreenChapter.h"

#include "sound/SoundMixer.h"

void CScreenChapter::RestartMusic()
{
    if (m_nSong < 0 || g_pSoundMixer == nullptr)
        return;
    g_pSoundMixer->StartSong(m_nSong, 1, true);
}

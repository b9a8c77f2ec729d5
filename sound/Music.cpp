#include "sound/Music.h"

#include "sound/SoundLib.h"

namespace {

bool g_bEnabled     = false;
int  g_nMusicVolume = kSoundMaxVolume;

} // namespace

int musicInit(AudioKindHook kindHook)
{
    audioInit(kindHook);
    g_bEnabled = true;
    return kMusicOk;
}

void musicShutdown()
{
    if (!g_bEnabled)
        return;
    audioShutdown();
    g_bEnabled = false;
}

bool musicIsEnabled()
{
    return g_bEnabled;
}

void musicSetVolume(int nVolume)
{
    g_nMusicVolume = nVolume & 0xffff;
}

int musicGetVolume()
{
    return g_nMusicVolume;
}

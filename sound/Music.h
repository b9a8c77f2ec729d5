// The music player: songs of parts streamed through one voice of the sound library.
// Library-wide state; the game thread only.  So far it holds the start, the shutdown
// and the music volume; the songs come with the playlists.
#pragma once

#include "sound/AudioFile.h"

// Result codes of the music functions.
enum : int {
    kMusicOk         = 0,
    kMusicNotEnabled = 1,
};

// Starts the audio files with the kind hook; the player is enabled.  Returns 0.
int  musicInit(AudioKindHook kindHook);
// When enabled: stops the audio files; the player is disabled.
void musicShutdown();
bool musicIsEnabled();
// 0..32767; kept while no voice plays.
void musicSetVolume(int nVolume);
int  musicGetVolume();

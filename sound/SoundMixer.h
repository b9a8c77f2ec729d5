// The sound mixer: the OpenAL device and context, the listener, the master volume, the
// channels, and the bookkeeping of every sound that holds a source (playing, suspended
// and looping).  Sound objects ask it for room before they start a source and report
// to it when they start; the music is driven through its music operations.
//
// Without a device, or with "Disable Sound" set, the mixer stays uninitialised and
// every operation does nothing.  Game thread only.
#pragma once

#include "foundation/Geometry.h"

class CPtrArray;
class CSound;
class CSoundMixer;
class CSoundMixerImp;

// The application's song-list operation, run by Initialize once the library and the
// music started: it loads the song list and sets up the channels.
using SoundSonglistFn = void (*)(CSoundMixer& mixer);
void SetSoundSonglistHook(SoundSonglistFn hook);  // null: none

class CSoundMixer
{
public:
    CSoundMixer();
    ~CSoundMixer();
    CSoundMixer(const CSoundMixer&) = delete;
    CSoundMixer& operator=(const CSoundMixer&) = delete;

    // Lifecycle and listener.
    void Initialize(int nMaxSources, int nLastChannel);
    void CleanUp();
    bool IsInitialized() const;
    int  SetMasterVolume(int nVolume);
    int  GetMasterVolume() const;
    // The OpenAL listener always sits at z = -200, whatever z is given.
    void SetListenPosition(int x, int y, int z);
    void GetListenPosition(CPoint& point, int& z) const;
    void SetActiveArea(void* pArea);
    void* GetActiveArea() const;

    // Channels.
    CPtrArray& GetChannels();
    int  GetLastChannel() const;
    int  GetChannelMode(int nChannel) const;
    int  GetChannelVolume(int nChannel, bool bExempt);
    int  SetChannelMode(int nChannel, int nMode);
    int  SetChannelVolume(int nChannel, int nPercent);
    int  SetChannelMaxVolume(int nChannel, int nCeiling);
    void DimChannels(bool bOn);
    int  GetDimCount() const;
    void UpdateDimming();

    // Sound bookkeeping.
    void AddPlaying(CSound* pSound);
    // 1 when the sound had a record, which now plays on without it.
    int  DetachSound(CSound* pSound);
    // Takes the sound off every list and queue; its records play on detached.
    void ForgetSound(CSound* pSound);
    int  FindPlaying(CSound* pSound);
    int  MakeRoom(int nPriority);
    int  IsChannelBusy(int nChannel);
    int  StopChannel(int nChannel);
    void PlayNextQueued();
    void AddLooping(CSound* pSound);
    void RemoveLooping(CSound* pSound);
    bool IsLooping(CSound* pSound) const;
    bool IsSuspended(CSound* pSound) const;
    void RemoveSuspended(CSound* pSound);
    int  GetPlayingCount() const;
    void UpdateSoundList();
    void RefreshVolumes();
    int  StopAllSounds();

    // Music.
    void InitSonglist(int nCount, const char* const* ppNames);
    void SetMusicVolume(int nPercent);
    int  GetMusicVolume() const;
    int  StartSong(int nSong, int nMode, bool bFromStart);
    void StopMusic(bool bAtOnce);
    void UpdateMusic();
    void DimMusic(bool bOn);
    bool IsMusicNotDimmed() const;
    int  GetCurrentSong() const;

    // Environment: kept for the application, no effect on the sound.
    int  SetEnvironment(int nIndex);
    int  SetEnvironmentByName(const char* pszName);
    int  SetEnvironmentParams(int a, int b, int c, int d);
    void GetEnvironmentParams(int* pOut) const;

    CSoundMixerImp* m_pImp;  // owned
};

// The application's mixer, which the sound objects use; null before it exists.
extern CSoundMixer* g_pSoundMixer;

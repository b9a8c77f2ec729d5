// The state behind the CSoundMixer handle.
#pragma once

#include "foundation/PtrArray.h"
#include "foundation/PtrList.h"
#include "sound/SoundDevice.h"

#include <cstdint>

class CSound;
class CSoundChannel;

// One started source.  Owned by the playing list.  A record whose sound object was
// destroyed while it played on (fire-and-forget) keeps the buffer and source and
// releases them itself.
class CPlayingSound
{
public:
    CPlayingSound() = default;
    ~CPlayingSound();  // releases the source; undims once when it dimmed
    CPlayingSound(const CPlayingSound&) = delete;
    CPlayingSound& operator=(const CPlayingSound&) = delete;

    void Attach(CSound* pSound);  // copies the sound's channel, priority and source
    bool IsPlaying() const;
    void StopSource() const;

    CSound*  m_pSound    = nullptr;     // null once detached
    uint32_t m_nBuffer   = 0;           // kept for a detached sound
    uint32_t m_nSource   = 0;
    int      m_nChannel  = -1;
    int      m_nPriority = 2147483647;
    bool     m_bDims     = false;       // this sound dims the other channels
};

struct CSongPosition
{
    int m_nSong;    // song index
    int m_nPart;    // part where it was left
    int m_nOffset;  // byte offset in that part
};

class CSoundMixerImp
{
public:
    CSoundMixerImp() = default;
    ~CSoundMixerImp();

    CSoundChannel* Channel(int nChannel) const;  // null outside 0..last
    void DestroyChannels();
    void DestroyRecord(POSITION pos);            // removes and destroys
    void EvictRecord(POSITION pos);              // suspends a looping sound, then destroys
    // Destroys a record that ended, evicts one of another area; true when it went.
    bool DropIfGone(POSITION pos);
    bool InOtherArea(CSound* pSound) const;      // belongs to an area that is not active
    void Suspend(CSound* pSound);
    void ReleaseSuspended();
    // The song's remembered position; a song without one gets (song, 0, 0).
    CSongPosition& SongPosition(int nSong);

    CAlcContextPtr m_context;                  // destroyed before the device
    CAlcDevicePtr  m_device;
    bool  m_bInitialized  = false;             // device and context exist
    bool  m_bLibrary      = false;             // sound library and music started
    bool  m_bInRefresh    = false;             // re-entrancy guards
    bool  m_bInUpkeep     = false;
    bool  m_bInQueueWalk  = false;
    bool  m_bInLoopWalk   = false;
    int   m_nCurrentSong  = -1;
    int   m_nMusicVolume  = 32767;             // 0..32767
    int   m_nSavedMusicVolume = 0;             // while dimmed; 0 when not dimmed
    void* m_pActiveArea   = nullptr;
    int   m_nDimCount     = 0;
    int   m_nMaxSources   = 8;
    CTypedPtrList<CPlayingSound*> m_lPlaying;  // newest first; owns the records
    CTypedPtrList<CSound*> m_lSuspended;       // looping sounds waiting for room; newest first
    CTypedPtrList<CSound*> m_lLooping;         // started looping sounds, each once
    CPtrArray m_aChannels;                     // CSoundChannel*, owned
    int   m_nLastChannel  = -1;
    int   m_nMasterVolume = 100;
    int   m_nListenX = 0, m_nListenY = 0, m_nListenZ = 0;
    CTypedPtrList<CSongPosition*> m_lSongPositions;  // owned
    int   m_aEnvironment[4] = {};
};
